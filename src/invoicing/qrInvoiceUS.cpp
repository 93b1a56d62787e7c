/*
 * Describes where each field of the Letter-size invoice goes and builds the invoice layout from
 * that description. `placesUS` fills one `InvoicePlaces` value, which `InvoiceLayoutBase` builds
 * the report from. The constructor then keeps the report and the second address label under their
 * own names. The head, summary and footer places differ from the A4 layout.
 */
#include "qrInvoiceUS.h"

namespace invoicing {

namespace {

// Only two address row names and two tops are given, in matching order. The fold is placed from
// the left, and the city line always carries the state.
InvoicePlaces placesUS()
{
    return {
        .reportName = QStringLiteral("qrInvoiceUS"),
        .paper = QPageSize::Letter,
        .codeTop = 0.0,
        .head = {
            .height = 63.5,
            .logo = { 1.3, 1.1, 50.3, 25.1 },
            .shortName = { 10.4, 2.2 },
            .invoice = { 114.7, 2.2, 44.1 },
            .invoiceCaption = QString(),
            .invoiceNo = { 114.9, 8.4, 44.1 },
            .custNoTitle = { 105.4, 14.3 },
            .custNoValue = { 128.5, 14.3 },
            .customer = { 77.2, 26.5 },
            .addressRows = { QStringLiteral("qrlbAddressRow1"), QStringLiteral("qrlbAddressrow2") },
            .addressRowTops = { 32.9, 39.2 },
            .dateTitle = { 0.2, 33.5 },
            .dateValue = { 15.7, 33.5 },
            .withDueDate = true,
            .dueDateTitle = { 0, 38.6 },
            .dueDateValue = { 15.4, 38.6 },
            .referenceValueLeft = 26.5,
            .yourReferenceTop = 51.6,
            .ourReferenceTop = 57.1,
            .foldAt = shell::LetterHeadPlaces::FoldAt::Left,
            .fold = { 177.5, 57.3 },
        },
        .summary = {
            .height = 24.5,
            .termsTop = 1.8,
            .termsTitleLeft = 1.1,
            .termsValueLeft = 13.0,
            .termsDaysLeft = 20.7,
            .termsDays = QStringLiteral("days net"),
            .totalTop = 2.0,
            .totalTitleLeft = 127.0,
            .totalValueLeft = 139.3,
            .memo = { 1.0, 7.5, 0, 16.0 },
        },
        .footer = shell::FooterPlacesUS,
        .cityLineAlwaysWithState = true,
    };
}

} // namespace

// `value(1)` yields nullptr rather than failing if the base has made only one address label. The
// label is looked up by index, so it does not depend on the second name's spelling.
TfmqrInvoiceUS::TfmqrInvoiceUS(shell::ProgramContext &context, db::Table &trow)
    : InvoiceLayoutBase(placesUS(), context, trow)
    , qrInvoiceUS(m_report)
    , qrlbAddressrow2(m_addressRows.value(1))
{
}

} // namespace invoicing
