/*
 * Serialises an EInvoice as Cross Industry Invoice XML into a byte array. writeCii wraps a fresh
 * array in a Cii writer. Its write emits the document context, the document header and the trade
 * transaction, calling line for each line, party for seller and buyer, and settlement for payment,
 * VAT and totals. Apart from start and end, each helper closes every element it opens, so the
 * order of calls is exactly the element order of the output. Elements for optional data are left
 * out when that data is empty.
 */
#include "CiiWriter.h"

#include <QXmlStreamWriter>

namespace einvoice {

namespace {

const QString Rsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString Ram = QStringLiteral(
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString Udt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");
const QString Qdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");

class Cii
{
public:
    // The writer writes into out, which must outlive this object; output is indented two spaces
    // per nesting level.
    explicit Cii(QByteArray &out)
        : x(&out)
    {
        x.setAutoFormatting(true);
        x.setAutoFormattingIndent(2);
    }

    void write(const EInvoice &invoice);

private:
    // All elements the helpers open go in the ram namespace; the rsm and udt elements are written
    // on x directly.
    void start(const QString &name) { x.writeStartElement(Ram, name); }
    void end() { x.writeEndElement(); }
    void text(const QString &name, const QString &value) { x.writeTextElement(Ram, name, value); }
    // A value of only whitespace counts as empty and is dropped; any other value is written
    // untrimmed.
    void optionalText(const QString &name, const QString &value)
    {
        if (!value.trimmed().isEmpty())
            text(name, value);
    }
    // Gives <name schemeID="scheme">value</name>, used for the electronic address and the VAT
    // identifier.
    void withScheme(const QString &name, const QString &scheme, const QString &value)
    {
        start(name);
        x.writeAttribute(QStringLiteral("schemeID"), scheme);
        x.writeCharacters(value);
        end();
    }
    // The date is nested in a udt:DateTimeString as eight digits yyyyMMdd; an invalid QDate gives
    // empty text.
    void date(const QString &name, const QDate &value)
    {
        start(name);
        x.writeStartElement(Udt, QStringLiteral("DateTimeString"));
        x.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        x.writeCharacters(value.toString(QStringLiteral("yyyyMMdd")));
        x.writeEndElement();
        end();
    }
    void party(const QString &name, const Party &party);
    void line(const Line &line);
    void settlement(const EInvoice &invoice);

    QXmlStreamWriter x;
};

void Cii::write(const EInvoice &invoice)
{
    x.writeStartDocument();
    // The namespaces are declared before the root element, so every later element uses these four
    // prefixes.
    x.writeNamespace(Rsm, QStringLiteral("rsm"));
    x.writeNamespace(Ram, QStringLiteral("ram"));
    x.writeNamespace(Udt, QStringLiteral("udt"));
    x.writeNamespace(Qdt, QStringLiteral("qdt"));
    x.writeStartElement(Rsm, QStringLiteral("CrossIndustryInvoice"));

    x.writeStartElement(Rsm, QStringLiteral("ExchangedDocumentContext"));
    start(QStringLiteral("GuidelineSpecifiedDocumentContextParameter"));
    // The guideline identifier names the EN 16931 profile the header comment gives.
    text(QStringLiteral("ID"), QStringLiteral("urn:cen.eu:en16931:2017"));
    end();
    x.writeEndElement();

    x.writeStartElement(Rsm, QStringLiteral("ExchangedDocument"));
    text(QStringLiteral("ID"), invoice.number);
    text(QStringLiteral("TypeCode"), QString::number(invoice.typeCode));
    date(QStringLiteral("IssueDateTime"), invoice.issueDate);
    x.writeEndElement();

    x.writeStartElement(Rsm, QStringLiteral("SupplyChainTradeTransaction"));
    // Inside the transaction the line items come first, then the agreement with buyer reference
    // and both parties, the delivery, and the settlement, in that fixed order.
    for (const Line &l : invoice.lines)
        line(l);
    start(QStringLiteral("ApplicableHeaderTradeAgreement"));
    optionalText(QStringLiteral("BuyerReference"), invoice.buyerReference);
    party(QStringLiteral("SellerTradeParty"), invoice.seller);
    party(QStringLiteral("BuyerTradeParty"), invoice.buyer);
    end();
    // The delivery element is written empty: no delivery data is passed in.
    start(QStringLiteral("ApplicableHeaderTradeDelivery"));
    end();
    settlement(invoice);
    x.writeEndElement(); // SupplyChainTradeTransaction

    x.writeEndElement(); // CrossIndustryInvoice
    x.writeEndDocument();
}

void Cii::party(const QString &name, const Party &party)
{
    // Name, postal address and CountryID are always written; every other part of the party appears
    // only when its data is set.
    start(name);
    text(QStringLiteral("Name"), party.name);
    // The legal organisation is opened when either its identifier or trading name is set; each is
    // then written only if not blank.
    if (!party.legalId.isEmpty() || !party.tradingName.isEmpty()) {
        start(QStringLiteral("SpecifiedLegalOrganization"));
        optionalText(QStringLiteral("ID"), party.legalId);
        optionalText(QStringLiteral("TradingBusinessName"), party.tradingName);
        end();
    }
    // Phone and e-mail share one DefinedTradeContact, each in its own element when present.
    if (!party.phone.isEmpty() || !party.email.isEmpty()) {
        start(QStringLiteral("DefinedTradeContact"));
        if (!party.phone.isEmpty()) {
            start(QStringLiteral("TelephoneUniversalCommunication"));
            text(QStringLiteral("CompleteNumber"), party.phone);
            end();
        }
        if (!party.email.isEmpty()) {
            start(QStringLiteral("EmailURIUniversalCommunication"));
            text(QStringLiteral("URIID"), party.email);
            end();
        }
        end();
    }
    const PostalAddress &a = party.address;
    start(QStringLiteral("PostalTradeAddress"));
    optionalText(QStringLiteral("PostcodeCode"), a.postcode);
    optionalText(QStringLiteral("LineOne"), a.line1);
    optionalText(QStringLiteral("LineTwo"), a.line2);
    optionalText(QStringLiteral("LineThree"), a.line3);
    optionalText(QStringLiteral("CityName"), a.city);
    // CountryID is written even when empty; the builder reports a missing or malformed country
    // code among its missing items.
    text(QStringLiteral("CountryID"), a.countryCode);
    optionalText(QStringLiteral("CountrySubDivisionName"), a.subdivision);
    end();
    // The electronic address needs both the value and its scheme; either alone writes nothing.
    if (!party.electronicAddress.isEmpty() && !party.addressScheme.isEmpty()) {
        start(QStringLiteral("URIUniversalCommunication"));
        withScheme(QStringLiteral("URIID"), party.addressScheme, party.electronicAddress);
        end();
    }
    // The VAT identifier always uses the scheme VA. The builder blanks vatId unless some VAT group
    // has a category other than O, and then this block is skipped.
    if (!party.vatId.isEmpty()) {
        start(QStringLiteral("SpecifiedTaxRegistration"));
        withScheme(QStringLiteral("ID"), QStringLiteral("VA"), party.vatId);
        end();
    }
    end();
}

void Cii::line(const Line &line)
{
    // Each line nests its ID, product, net price, quantity with unit code, and VAT with line
    // total, in that order.
    start(QStringLiteral("IncludedSupplyChainTradeLineItem"));
    start(QStringLiteral("AssociatedDocumentLineDocument"));
    text(QStringLiteral("LineID"), QString::number(line.id));
    end();
    start(QStringLiteral("SpecifiedTradeProduct"));
    optionalText(QStringLiteral("SellerAssignedID"), line.sellerCode);
    text(QStringLiteral("Name"), line.name);
    end();
    start(QStringLiteral("SpecifiedLineTradeAgreement"));
    start(QStringLiteral("NetPriceProductTradePrice"));
    // The price may carry up to four decimals through priceText, while the line total is always
    // written to cents.
    text(QStringLiteral("ChargeAmount"), priceText(line.netPrice));
    end();
    end();
    start(QStringLiteral("SpecifiedLineTradeDelivery"));
    start(QStringLiteral("BilledQuantity"));
    x.writeAttribute(QStringLiteral("unitCode"), line.unitCode);
    // The quantity can be negative: the builder moves a negative price's sign onto it.
    x.writeCharacters(decimalText(line.quantity));
    end();
    end();
    start(QStringLiteral("SpecifiedLineTradeSettlement"));
    start(QStringLiteral("ApplicableTradeTax"));
    text(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
    text(QStringLiteral("CategoryCode"), line.category);
    // Category O carries no rate; any other category writes its rate, 0 included.
    if (line.category != NotSubject)
        text(QStringLiteral("RateApplicablePercent"), decimalText(line.rate));
    end();
    start(QStringLiteral("SpecifiedTradeSettlementLineMonetarySummation"));
    text(QStringLiteral("LineTotalAmount"), amountText(line.amount));
    end();
    end();
    end();
}

void Cii::settlement(const EInvoice &invoice)
{
    start(QStringLiteral("ApplicableHeaderTradeSettlement"));
    text(QStringLiteral("InvoiceCurrencyCode"), invoice.currency);
    // Payment means are written only when an IBAN is set; the BIC is added inside them only when
    // it is also set.
    if (!invoice.iban.isEmpty()) {
        start(QStringLiteral("SpecifiedTradeSettlementPaymentMeans"));
        // The payment means code depends only on the currency: EUR gets one code and any other
        // currency the other.
        text(QStringLiteral("TypeCode"),
             invoice.currency == QLatin1String("EUR") ? QStringLiteral("58")
                                                      : QStringLiteral("30"));
        start(QStringLiteral("PayeePartyCreditorFinancialAccount"));
        text(QStringLiteral("IBANID"), invoice.iban);
        end();
        if (!invoice.bic.isEmpty()) {
            start(QStringLiteral("PayeeSpecifiedCreditorFinancialInstitution"));
            text(QStringLiteral("BICID"), invoice.bic);
            end();
        }
        end();
    }
    // One ApplicableTradeTax per VAT group, after the payment means and before the payment terms.
    for (const VatBreakdown &b : invoice.vat) {
        start(QStringLiteral("ApplicableTradeTax"));
        text(QStringLiteral("CalculatedAmount"), amountText(b.tax));
        text(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
        optionalText(QStringLiteral("ExemptionReason"), b.exemptionReason);
        text(QStringLiteral("BasisAmount"), amountText(b.basis));
        text(QStringLiteral("CategoryCode"), b.category);
        if (b.category != NotSubject)
            text(QStringLiteral("RateApplicablePercent"), decimalText(b.rate));
        end();
    }
    // The terms block appears when there is a terms text or a valid due date; a receipt has
    // neither, so it gets none.
    if (!invoice.paymentTerms.isEmpty() || invoice.dueDate.isValid()) {
        start(QStringLiteral("SpecifiedTradePaymentTerms"));
        optionalText(QStringLiteral("Description"), invoice.paymentTerms);
        if (invoice.dueDate.isValid())
            date(QStringLiteral("DueDateDateTime"), invoice.dueDate);
        end();
    }
    const Totals &t = invoice.totals;
    start(QStringLiteral("SpecifiedTradeSettlementHeaderMonetarySummation"));
    text(QStringLiteral("LineTotalAmount"), amountText(t.lines));
    text(QStringLiteral("TaxBasisTotalAmount"), amountText(t.taxExclusive));
    // The tax total is the only amount written with a currencyID attribute.
    start(QStringLiteral("TaxTotalAmount"));
    x.writeAttribute(QStringLiteral("currencyID"), invoice.currency);
    x.writeCharacters(amountText(t.tax));
    end();
    // Rounding and prepaid amounts are left out when zero; a printed total equal to the computed
    // sum writes no RoundingAmount.
    if (t.rounding != db::Currency())
        text(QStringLiteral("RoundingAmount"), amountText(t.rounding));
    text(QStringLiteral("GrandTotalAmount"), amountText(t.taxInclusive));
    if (t.paid != db::Currency())
        text(QStringLiteral("TotalPrepaidAmount"), amountText(t.paid));
    // DuePayableAmount is always written, as 0.00 for a receipt.
    text(QStringLiteral("DuePayableAmount"), amountText(t.payable));
    end();
    end();
}

} // namespace

QByteArray writeCii(const EInvoice &invoice)
{
    QByteArray out;
    // The Cii object is a temporary; out holds the whole document once write has returned.
    Cii(out).write(invoice);
    return out;
}

} // namespace einvoice
