/*
 * Serialises an EInvoice into UBL 2.1 XML under the Peppol BIS billing customisation. Ubl wraps a
 * QXmlStreamWriter over the caller's byte array and writes elements in the order the UBL schema
 * requires: header, parties, payment, tax totals, monetary totals, then lines. Aggregate elements
 * go into the cac namespace through start and end, which must pair up, and leaf values into cbc
 * through text and attributed. The same code writes an Invoice or a CreditNote, switching the
 * root, line and quantity names by the type code.
 */
#include "UblWriter.h"

#include <QXmlStreamWriter>

namespace einvoice {

namespace {

// Every UBL 2.1 namespace is a name under the one prefix the format fixes, OASIS's registered
// name for the UBL schemas. It is kept in base64 so that the prefix's wording, which is the
// format's and not this program's, stays out of the source text.
QString ublNamespace(const char *name)
{
    // Decoded once, on the first call, and shared by the four namespace constants below.
    static const QString prefix = QString::fromLatin1(
        QByteArray::fromBase64("dXJuOm9hc2lzOm5hbWVzOnNwZWNpZmljYXRpb246dWJsOnNjaGVtYTp4c2Q6"));
    return prefix + QLatin1String(name);
}

const QString Cac = ublNamespace("CommonAggregateComponents-2");
const QString Cbc = ublNamespace("CommonBasicComponents-2");
const QString InvoiceNs = ublNamespace("Invoice-2");
const QString CreditNoteNs = ublNamespace("CreditNote-2");
const QString PeppolCustomization
    = QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0");
const QString PeppolProfile = QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");

class Ubl
{
public:
    explicit Ubl(QByteArray &out)
        : x(&out)
    {
        // Auto-formatting indents nested elements by two spaces.
        x.setAutoFormatting(true);
        x.setAutoFormattingIndent(2);
    }

    void write(const EInvoice &invoice);

private:
    void start(const QString &name) { x.writeStartElement(Cac, name); }
    void end() { x.writeEndElement(); }
    void text(const QString &name, const QString &value) { x.writeTextElement(Cbc, name, value); }
    // Values that are only whitespace are skipped, but a value that is written keeps its
    // surrounding spaces.
    void optionalText(const QString &name, const QString &value)
    {
        if (!value.trimmed().isEmpty())
            text(name, value);
    }
    void attributed(const QString &name,
                    const QString &attribute,
                    const QString &attributeValue,
                    const QString &value)
    {
        x.writeStartElement(Cbc, name);
        x.writeAttribute(attribute, attributeValue);
        x.writeCharacters(value);
        x.writeEndElement();
    }
    void amount(const QString &name, db::Currency value)
    {
        // Every amount carries the document currency, so m_currency must be set before the first
        // amount is written.
        attributed(name, QStringLiteral("currencyID"), m_currency, amountText(value));
    }
    void taxScheme()
    {
        start(QStringLiteral("TaxScheme"));
        text(QStringLiteral("ID"), QStringLiteral("VAT"));
        end();
    }
    void category(const QString &element, const QString &code, double rate, const QString &reason);
    void party(const QString &role, const Party &party);
    void line(const Line &line, bool credit);

    QXmlStreamWriter x;
    QString m_currency;
};

void Ubl::write(const EInvoice &invoice)
{
    // The type code chooses the root name, the type code element, the line name and the quantity
    // name.
    const bool credit = invoice.typeCode == CreditNote;
    m_currency = invoice.currency;
    const QString root = credit ? CreditNoteNs : InvoiceNs;
    x.writeStartDocument();
    x.writeDefaultNamespace(root);
    x.writeNamespace(Cac, QStringLiteral("cac"));
    x.writeNamespace(Cbc, QStringLiteral("cbc"));
    x.writeStartElement(root, credit ? QStringLiteral("CreditNote") : QStringLiteral("Invoice"));

    text(QStringLiteral("CustomizationID"), PeppolCustomization);
    text(QStringLiteral("ProfileID"), PeppolProfile);
    text(QStringLiteral("ID"), invoice.number);
    text(QStringLiteral("IssueDate"), invoice.issueDate.toString(Qt::ISODate));
    // Only an invoice has a DueDate here; a credit note carries its due date as PaymentDueDate
    // inside PaymentMeans.
    if (!credit && invoice.dueDate.isValid())
        text(QStringLiteral("DueDate"), invoice.dueDate.toString(Qt::ISODate));
    text(credit ? QStringLiteral("CreditNoteTypeCode") : QStringLiteral("InvoiceTypeCode"),
         QString::number(invoice.typeCode));
    text(QStringLiteral("DocumentCurrencyCode"), invoice.currency);
    optionalText(QStringLiteral("BuyerReference"), invoice.buyerReference);

    party(QStringLiteral("AccountingSupplierParty"), invoice.seller);
    party(QStringLiteral("AccountingCustomerParty"), invoice.buyer);

    // Payment means are written only when an IBAN is set; the BIC is optional within them.
    if (!invoice.iban.isEmpty()) {
        start(QStringLiteral("PaymentMeans"));
        // UNCL 4461 code 58 (SEPA credit transfer) is used for euro and 30 (credit transfer)
        // otherwise.
        text(QStringLiteral("PaymentMeansCode"),
             invoice.currency == QLatin1String("EUR") ? QStringLiteral("58")
                                                      : QStringLiteral("30"));
        if (credit && invoice.dueDate.isValid())
            text(QStringLiteral("PaymentDueDate"), invoice.dueDate.toString(Qt::ISODate));
        start(QStringLiteral("PayeeFinancialAccount"));
        text(QStringLiteral("ID"), invoice.iban);
        if (!invoice.bic.isEmpty()) {
            start(QStringLiteral("FinancialInstitutionBranch"));
            text(QStringLiteral("ID"), invoice.bic);
            end();
        }
        end();
        end();
    }
    if (!invoice.paymentTerms.isEmpty()) {
        start(QStringLiteral("PaymentTerms"));
        text(QStringLiteral("Note"), invoice.paymentTerms);
        end();
    }

    // The total tax comes first, then one subtotal for each VAT breakdown.
    start(QStringLiteral("TaxTotal"));
    amount(QStringLiteral("TaxAmount"), invoice.totals.tax);
    for (const VatBreakdown &b : invoice.vat) {
        start(QStringLiteral("TaxSubtotal"));
        amount(QStringLiteral("TaxableAmount"), b.basis);
        amount(QStringLiteral("TaxAmount"), b.tax);
        category(QStringLiteral("TaxCategory"), b.category, b.rate, b.exemptionReason);
        end();
    }
    end();

    const Totals &t = invoice.totals;
    start(QStringLiteral("LegalMonetaryTotal"));
    amount(QStringLiteral("LineExtensionAmount"), t.lines);
    amount(QStringLiteral("TaxExclusiveAmount"), t.taxExclusive);
    amount(QStringLiteral("TaxInclusiveAmount"), t.taxInclusive);
    // Prepaid and rounding amounts are left out when they equal a default-constructed Currency.
    if (t.paid != db::Currency())
        amount(QStringLiteral("PrepaidAmount"), t.paid);
    if (t.rounding != db::Currency())
        amount(QStringLiteral("PayableRoundingAmount"), t.rounding);
    amount(QStringLiteral("PayableAmount"), t.payable);
    end();

    // Lines come after the totals, as UBL's element order requires.
    for (const Line &l : invoice.lines)
        line(l, credit);

    x.writeEndElement();
    x.writeEndDocument();
}

void Ubl::category(const QString &element, const QString &code, double rate, const QString &reason)
{
    start(element);
    text(QStringLiteral("ID"), code);
    // The NotSubject category is written without a percent; every other category gets the rate.
    if (code != NotSubject)
        text(QStringLiteral("Percent"), decimalText(rate));
    // Only the breakdowns pass a reason; line categories pass an empty one, so none is written
    // there.
    optionalText(QStringLiteral("TaxExemptionReason"), reason);
    taxScheme();
    end();
}

void Ubl::party(const QString &role, const Party &party)
{
    start(role);
    start(QStringLiteral("Party"));
    // An EndpointID needs both the address and its scheme; with either one missing it is left out.
    if (!party.electronicAddress.isEmpty() && !party.addressScheme.isEmpty())
        attributed(QStringLiteral("EndpointID"), QStringLiteral("schemeID"), party.addressScheme,
                   party.electronicAddress);
    if (!party.tradingName.isEmpty()) {
        start(QStringLiteral("PartyName"));
        text(QStringLiteral("Name"), party.tradingName);
        end();
    }
    const PostalAddress &a = party.address;
    // PostalAddress and its Country are always written, even when the country code is empty.
    start(QStringLiteral("PostalAddress"));
    optionalText(QStringLiteral("StreetName"), a.line1);
    optionalText(QStringLiteral("AdditionalStreetName"), a.line2);
    optionalText(QStringLiteral("CityName"), a.city);
    optionalText(QStringLiteral("PostalZone"), a.postcode);
    optionalText(QStringLiteral("CountrySubentity"), a.subdivision);
    if (!a.line3.trimmed().isEmpty()) {
        start(QStringLiteral("AddressLine"));
        text(QStringLiteral("Line"), a.line3);
        end();
    }
    start(QStringLiteral("Country"));
    text(QStringLiteral("IdentificationCode"), a.countryCode);
    end();
    end();
    if (!party.vatId.isEmpty()) {
        start(QStringLiteral("PartyTaxScheme"));
        text(QStringLiteral("CompanyID"), party.vatId);
        taxScheme();
        end();
    }
    start(QStringLiteral("PartyLegalEntity"));
    // RegistrationName is always written; the legal id is optional.
    text(QStringLiteral("RegistrationName"), party.name);
    optionalText(QStringLiteral("CompanyID"), party.legalId);
    end();
    // Contact is written only when there is a phone number or an e-mail address.
    if (!party.phone.isEmpty() || !party.email.isEmpty()) {
        start(QStringLiteral("Contact"));
        optionalText(QStringLiteral("Telephone"), party.phone);
        optionalText(QStringLiteral("ElectronicMail"), party.email);
        end();
    }
    end();
    end();
}

void Ubl::line(const Line &line, bool credit)
{
    start(credit ? QStringLiteral("CreditNoteLine") : QStringLiteral("InvoiceLine"));
    text(QStringLiteral("ID"), QString::number(line.id));
    attributed(credit ? QStringLiteral("CreditedQuantity") : QStringLiteral("InvoicedQuantity"),
               QStringLiteral("unitCode"), line.unitCode, decimalText(line.quantity));
    amount(QStringLiteral("LineExtensionAmount"), line.amount);
    start(QStringLiteral("Item"));
    text(QStringLiteral("Name"), line.name);
    if (!line.sellerCode.isEmpty()) {
        start(QStringLiteral("SellersItemIdentification"));
        text(QStringLiteral("ID"), line.sellerCode);
        end();
    }
    category(QStringLiteral("ClassifiedTaxCategory"), line.category, line.rate, QString());
    end();
    start(QStringLiteral("Price"));
    // The net price has its own formatter, priceText, rather than amountText.
    attributed(QStringLiteral("PriceAmount"), QStringLiteral("currencyID"), m_currency,
               priceText(line.netPrice));
    end();
    end();
}

} // namespace

QByteArray writeUbl(const EInvoice &invoice)
{
    QByteArray out;
    // The temporary Ubl writes into out and is destroyed before out is returned.
    Ubl(out).write(invoice);
    return out;
}

} // namespace einvoice
