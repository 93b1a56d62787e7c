// Reads a Factur-X PDF with factur-x-kit and prints what it found as JSON on standard output: the
// profile, the invoice number and the document's totals.
import { readFile } from 'node:fs/promises';
import { FacturX } from 'factur-x-kit';

const pdf = await readFile(process.argv[2]);
const invoice = (await FacturX.fromPDF(new Uint8Array(pdf))).object;
const totals = invoice.totals;
console.log(JSON.stringify({
    profile: invoice.profile,
    number: invoice.document?.id,
    net: totals.netTotal,
    tax: totals.taxTotal?.[0]?.amount,
    gross: totals.grossTotal,
    due: totals.openAmount,
}));
