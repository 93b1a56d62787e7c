/*
 * Turns a stored invoicing document, the company data and the seller's and buyer's e-invoice
 * settings into an EInvoice. Rather than stopping at the first problem, it lists every required
 * item that is missing. buildEInvoice fills the header. buildLines turns ordinary rows into lines,
 * using taxRows to find each row's tax row. buildBreakdown groups the lines by category and rate
 * and computes each group's tax. sellerParty and buyerParty include VAT identifiers only when some
 * group is outside category O. Checks then run on the built data, and the totals come from lines
 * and groups, with the stored total setting the payable amount.
 */
#include "EInvoiceBuilder.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace einvoice {

namespace {

// Window names quoted in the missing-item messages, so each item says where to enter it.
const QString CompanyWindow = QStringLiteral("Company data, E-invoice");
const QString CustomerWindow = QStringLiteral("Customers, E-invoice");

// A tax row is recognised only by the exact, case-sensitive code "Tax" and unit "%"; its quantity
// is its percent.
bool isTaxRow(const invoicing::DocumentRow &row)
{
    return row.code == QLatin1String("Tax") && row.unit == QLatin1String("%");
}

bool isCountryCode(const QString &code)
{
    // Only exactly two uppercase ASCII letters pass, so "de" or "DEU" are reported as missing.
    static const QRegularExpression twoLetters(QStringLiteral("^[A-Z]{2}$"));
    return twoLetters.match(code).hasMatch();
}

// The tax row that taxes an ordinary row: the next tax row below it; none under the last one.
QList<const invoicing::DocumentRow *> taxRows(const QList<invoicing::DocumentRow> &rows)
{
    QList<const invoicing::DocumentRow *> taxes(rows.size(), nullptr);
    const invoicing::DocumentRow *below = nullptr;
    // Walking upward carries the nearest tax row below, and a tax row maps to itself. For rows A,
    // Tax 24, B, Tax 10, C: A gets Tax 24, B gets Tax 10, and C gets none.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (isTaxRow(rows[i]))
            below = &rows[i];
        taxes[i] = below;
    }
    return taxes;
}

// A row's category: its tax code's, else standard-rated above 0 % and the untaxed one otherwise.
QString categoryOf(const invoicing::DocumentRow *tax, const SellerSettings &seller)
{
    // The tax row's description, trimmed and lowercased, looks up a named category, so " Reduced "
    // looks up "reduced". With no name found, a rate above 0 gives S; a rate of 0 or no tax row
    // gives the seller's untaxed category.
    const double rate = tax ? tax->qty.value_or(0) : 0;
    const QString named
        = tax ? seller.taxCategories.value(tax->description.trimmed().toLower()) : QString();
    if (!named.isEmpty())
        return named;
    return rate > 0 ? StandardRated : seller.untaxedCategory;
}

QList<Line> buildLines(const invoicing::Document &document, const SellerSettings &seller)
{
    const QList<const invoicing::DocumentRow *> taxes = taxRows(document.rows);
    QList<Line> lines;
    for (qsizetype i = 0; i < document.rows.size(); ++i) {
        const invoicing::DocumentRow &row = document.rows[i];
        // A row with a price but no quantity is kept, with quantity 0.
        if (isTaxRow(row) || (!row.qty && !row.price))
            continue; // a tax row is the breakdown's; a text row bills nothing
        Line line;
        // Line IDs count kept lines from 1, so skipped rows leave no gaps.
        line.id = int(lines.size()) + 1;
        // The name falls back from description to code to "Row n", where n is the row's 1-based
        // position among all rows.
        line.name = row.description.trimmed().isEmpty() ? row.code : row.description;
        if (line.name.trimmed().isEmpty())
            line.name = QStringLiteral("Row %1").arg(i + 1);
        line.sellerCode = row.code;
        line.quantity = row.qty.value_or(0);
        line.netPrice = row.price.value_or(db::Currency());
        // Quantity 2 at price -5.00 becomes quantity -2 at 5.00; the amount stays the row's stored
        // sum either way.
        if (line.netPrice < db::Currency()) { // a price is never negative: the quantity is
            line.netPrice = -line.netPrice;
            line.quantity = -line.quantity;
        }
        line.unitCode = seller.unitCode(row.unit);
        // The amount is the stored row sum, not recomputed, so it matches the printout; a row
        // without a sum gives 0.
        line.amount = row.sum.value_or(db::Currency());
        line.rate = taxes[i] ? taxes[i]->qty.value_or(0) : 0;
        line.category = categoryOf(taxes[i], seller);
        lines << line;
    }
    return lines;
}

QList<VatBreakdown> buildBreakdown(const QList<Line> &lines, const SellerSettings &seller)
{
    QList<VatBreakdown> vat;
    for (const Line &line : lines) {
        // Groups match on category and exact double rate: 24 and 24.0 join, but 23.99 starts its
        // own group.
        auto it = std::find_if(vat.begin(), vat.end(), [&line](const VatBreakdown &b) {
            return b.category == line.category && b.rate == line.rate;
        });
        if (it == vat.end()) {
            VatBreakdown b;
            b.category = line.category;
            b.rate = line.rate;
            // For E and O the seller's own reason replaces the default text; AE and G get fixed
            // texts, and S and Z get none.
            if (line.category == Exempt)
                b.exemptionReason = seller.exemptionReason.isEmpty()
                    ? QStringLiteral("Exempt from VAT")
                    : seller.exemptionReason;
            else if (line.category == NotSubject)
                b.exemptionReason = seller.exemptionReason.isEmpty()
                    ? QStringLiteral("Not subject to VAT")
                    : seller.exemptionReason;
            else if (line.category == ReverseCharge)
                b.exemptionReason = QStringLiteral("Reverse charge");
            else if (line.category == Export)
                b.exemptionReason = QStringLiteral("Export outside the EU");
            vat << b;
            // The iterator is taken again after appending, as appending can invalidate the old
            // one.
            it = vat.end() - 1;
        }
        it->basis += line.amount;
    }
    // Tax is computed once per group on the summed basis, not per line. For example, a basis of
    // 100.05 at 24 % gives 24.012, which rounds to 24.01.
    for (VatBreakdown &b : vat)
        b.tax = db::Currency::fromScaled(std::llround(double(b.basis.scaled()) * b.rate / 100.0))
                    .rounded(2);
    return vat;
}

Party sellerParty(const shell::CompanyData &company, const SellerSettings &seller, bool withVatId)
{
    Party party;
    // Without a full name the short name is the legal name; the trading name is set only when it
    // differs, so it is not repeated.
    party.name = company.Name.trimmed().isEmpty() ? company.Shortname : company.Name;
    if (company.Shortname != party.name)
        party.tradingName = company.Shortname;
    party.vatId = withVatId ? seller.vatId : QString();
    party.legalId = seller.legalId;
    party.addressScheme = seller.addressScheme;
    party.electronicAddress = seller.electronicAddress;
    party.address.line1 = company.Address;
    party.address.city = company.City;
    party.address.postcode = company.Zip;
    party.address.subdivision = company.State;
    party.address.countryCode = seller.countryCode;
    party.phone = company.Phone;
    party.email = company.Email;
    return party;
}

Party buyerParty(const invoicing::DocumentHead &head, const BuyerData &buyer, bool withVatId)
{
    Party party;
    party.name = head.customer;
    party.vatId = withVatId ? buyer.vatId : QString();
    party.addressScheme = buyer.addressScheme;
    party.electronicAddress = buyer.electronicAddress;
    // A registered buyer's address comes from the register; otherwise the three invoice address
    // lines are used, with no city or postcode. The country code always comes from the buyer data.
    if (buyer.registered) {
        party.address = buyer.address;
    } else {
        party.address.line1 = head.addressLine1;
        party.address.line2 = head.addressLine2;
        party.address.line3 = head.addressLine3;
    }
    party.address.countryCode = buyer.countryCode;
    party.phone = buyer.phone;
    party.email = buyer.email;
    return party;
}

} // namespace

BuildResult buildEInvoice(const invoicing::Document &document,
                          const shell::CompanyData &company,
                          const SellerSettings &seller,
                          const BuyerData &buyer,
                          bool roundedTotal)
{
    BuildResult result;
    EInvoice &invoice = result.invoice;
    const invoicing::DocumentHead &head = document.head;
    QStringList &missing = result.missing;

    invoice.number = head.invoiceNo.trimmed();
    if (invoice.number.isEmpty())
        missing << QStringLiteral("the invoice number (the invoice's number field)");
    // Only a credit document becomes a credit note; every other kind, receipts included, is a
    // commercial invoice.
    invoice.typeCode = head.document == invoicing::KindCredit ? CreditNote : CommercialInvoice;
    invoice.issueDate = head.invoiceDate;
    const bool receipt = head.document == invoicing::KindReceipt;
    // A receipt gets no due date or terms. For other documents the terms count the days from issue
    // to due date, e.g. "14 days net".
    if (!receipt && head.due.isValid()) {
        invoice.dueDate = head.due;
        const qint64 days = head.invoiceDate.daysTo(head.due);
        invoice.paymentTerms = QStringLiteral("%1 days net").arg(days);
    }
    invoice.currency = seller.currencyToUse();
    // The e-invoice record's buyer reference wins; the invoice's "your reference" fills in when it
    // is blank.
    invoice.buyerReference = buyer.buyerReference.trimmed().isEmpty() ? head.yourReference.trimmed()
                                                                      : buyer.buyerReference;
    invoice.iban = seller.iban;
    invoice.bic = seller.bic;

    invoice.lines = buildLines(document, seller);
    invoice.vat = buildBreakdown(invoice.lines, seller);

    // Any category other than O counts as taxed, so an invoice whose rows are all zero-rated still
    // needs the seller's VAT identifier.
    const bool anyTaxed
        = std::any_of(invoice.vat.begin(), invoice.vat.end(),
                      [](const VatBreakdown &b) { return b.category != NotSubject; });
    const bool anyNotSubject
        = std::any_of(invoice.vat.begin(), invoice.vat.end(),
                      [](const VatBreakdown &b) { return b.category == NotSubject; });
    invoice.seller = sellerParty(company, seller, anyTaxed);
    invoice.buyer = buyerParty(head, buyer, anyTaxed);

    if (invoice.seller.name.trimmed().isEmpty())
        missing << QStringLiteral("the company's name (Company data)");
    if (!isCountryCode(seller.countryCode))
        missing
            << QStringLiteral("the company's country code, two letters (%1)").arg(CompanyWindow);
    if (invoice.currency.size() != 3)
        missing << QStringLiteral("the currency of the invoices, three letters (%1)")
                       .arg(CompanyWindow);
    if (anyTaxed && seller.vatId.isEmpty())
        missing << QStringLiteral("the company's VAT identifier (%1)").arg(CompanyWindow);
    const QStringList untaxedCategories { ZeroRated, Exempt, NotSubject };
    const QStringList categories { StandardRated, ZeroRated, Exempt,
                                   ReverseCharge, Export,    NotSubject };
    // Each group is checked once. An unknown category is reported without a rate check; S needs a
    // rate above 0, and every other category needs exactly 0.
    for (const VatBreakdown &b : std::as_const(invoice.vat)) {
        if (!categories.contains(b.category))
            missing << QStringLiteral("a VAT category S, Z, E, AE, G or O instead of \"%1\" "
                                      "(OrvalenC.ini, E-invoice tax categories)")
                           .arg(b.category);
        else if (b.category == StandardRated && b.rate <= 0)
            missing << QStringLiteral("a rate above 0 % for the standard-rated rows (the "
                                      "invoice's tax rows)");
        else if (b.category != StandardRated && b.rate != 0)
            missing << QStringLiteral("a rate of 0 % for the rows of VAT category %1 (the "
                                      "invoice's tax rows)")
                           .arg(b.category);
        // Reverse charge needs the buyer's VAT identifier; this is checked apart from the category
        // and rate checks above.
        if (b.category == ReverseCharge && buyer.vatId.isEmpty())
            missing << QStringLiteral("the customer's VAT identifier, as the invoice is reverse "
                                      "charged (%1)")
                           .arg(CustomerWindow);
    }
    // Mixing O groups with taxed groups is reported only when the untaxed-category setting is
    // itself Z, E or O.
    if (!untaxedCategories.contains(seller.untaxedCategory))
        missing
            << QStringLiteral("the category of untaxed rows: Z, E or O (%1)").arg(CompanyWindow);
    else if (anyTaxed && anyNotSubject)
        missing << QStringLiteral("untaxed rows in category Z or E, as the invoice also has taxed "
                                  "rows (%1)")
                       .arg(CompanyWindow);
    if (invoice.buyer.name.trimmed().isEmpty())
        missing << QStringLiteral("the customer's name (the invoice's customer)");
    if (!isCountryCode(buyer.countryCode))
        missing
            << QStringLiteral("the customer's country code, two letters (%1)").arg(CustomerWindow);
    if (invoice.lines.isEmpty())
        missing << QStringLiteral("a row with a quantity or price (the invoice's rows)");

    Totals &totals = invoice.totals;
    for (const Line &line : invoice.lines)
        totals.lines += line.amount;
    for (const VatBreakdown &b : invoice.vat)
        totals.tax += b.tax;
    // The tax-exclusive total is the line sum; the tax-inclusive total adds the sum of the group
    // taxes.
    totals.taxExclusive = totals.lines;
    totals.taxInclusive = totals.lines + totals.tax;
    // a credit invoice stores its total negative and is written with positive amounts
    const db::Currency stored = invoice.typeCode == CreditNote ? -head.total : head.total;
    const db::Currency printed = stored.rounded(roundedTotal ? 0 : 2);
    // With roundedTotal, a stored total of 100.01 against sums of 100.01 prints as 100 and gives a
    // rounding amount of -0.01.
    totals.rounding = printed - totals.taxInclusive;
    // A receipt is paid in full, so the paid amount is the printed total and nothing is payable;
    // otherwise the printed total is payable.
    if (receipt) {
        totals.paid = printed;
        totals.payable = db::Currency();
    } else {
        totals.payable = printed;
    }
    return result;
}

QString missingDataMessage(const QStringList &missing)
{
    // Each missing item becomes its own line starting with "- ", under the heading and above the
    // closing question.
    return QStringLiteral("The electronic invoice cannot be made. It lacks:\n- %1\n\nPrint the "
                          "invoice without the electronic invoice?")
        .arg(missing.join(QStringLiteral("\n- ")));
}

} // namespace einvoice
