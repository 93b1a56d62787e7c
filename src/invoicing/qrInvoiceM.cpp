/*
 * Describes where each field of the A4 invoice goes and builds the invoice layout from that
 * description. `placesM` gathers every position and size into one `InvoicePlaces` value. The
 * constructor passes it to `InvoiceLayoutBase`, which builds the report. The constructor then
 * exposes the report and the second and third address labels under their own names.
 */
#include "qrInvoiceM.h"

namespace invoicing {

namespace {

// The head has three address row names with three tops, given in the same order. The fold mark
// sits at the band edge, and the terms text ends with a full stop.
InvoicePlaces placesM()
{
    return {
        .reportName = QStringLiteral("qrInvoiceM"),
        .paper = QPageSize::A4,
        .codeTop = 0.4,
        .head = {
            .height = 69.7,
            .logo = { 1.3, 1.1, 50.3, 25.1 },
            .shortName = { 11.5, 4.4 },
            .invoice = { 114.7, 2.2, 44.1 },
            .invoiceCaption = QString(),
            .invoiceNo = { 114.9, 8.4, 44.1 },
            .custNoTitle = { 105.4, 14.3 },
            .custNoValue = { 128.5, 14.3 },
            .customer = { 84.9, 25.4 },
            .addressRows = { QStringLiteral("qrlbAddressRow1"), QStringLiteral("qrlbAddressRow2"),
                             QStringLiteral("qrlbAddressRow3") },
            .addressRowTops = { 31.8, 38.1, 44.5 },
            .dateTitle = { 0.2, 33.5 },
            .dateValue = { 17.9, 33.5 },
            .withDueDate = true,
            .dueDateTitle = { 0.2, 37.9 },
            .dueDateValue = { 17.9, 37.9 },
            .referenceValueLeft = 26.5,
            .yourReferenceTop = 57.1,
            .ourReferenceTop = 62.6,
            .foldAt = shell::LetterHeadPlaces::FoldAt::BandEdge,
            .fold = { 0, 66.1 },
        },
        .summary = {
            .height = 21.2,
            .termsTop = 1.8,
            .termsTitleLeft = 1.1,
            .termsValueLeft = 13.0,
            .termsDaysLeft = 20.7,
            .termsDays = QStringLiteral("days net."),
            .totalTop = 2.0,
            .totalTitleLeft = 119.9,
            .totalValueLeft = 131.2,
            .memo = { 1.0, 7.7, 0, 12.5 },
        },
        .footer = shell::FooterPlacesM,
        .cityLineAlwaysWithState = false,
    };
}

} // namespace

// `placesM()` must be complete before the base is built, because the base builds from it.
// `QList::value` gives nullptr, not an out-of-range read, if fewer labels exist than indices asked
// for. The first address row gets no member of its own here.
TfmqrInvoiceM::TfmqrInvoiceM(shell::ProgramContext &context, db::Table &trow)
    : InvoiceLayoutBase(placesM(), context, trow)
    , qrInvoiceM(m_report)
    , qrlbAddressRow2(m_addressRows.value(1))
    , qrlbAddressRow3(m_addressRows.value(2))
{
}

} // namespace invoicing
