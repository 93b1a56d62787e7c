/*
 * Describes the Letter-size reminder for ReminderLayout to build. It has two address rows, a
 * shorter head and body than the A4 design, the shared FooterPlacesUS for its footer, and a fold
 * placed with FoldAt::Left instead of at the band edge.
 */
#include "qrReminderUS.h"

namespace receivables {

namespace {

ReminderLayout::Design designUS()
{
    return {
        .reportName = QStringLiteral("qrReminderUS"),
        .paper = QPageSize::Letter,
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
            .addressRows = { QStringLiteral("qrlbAddressRow1"), QStringLiteral("qrlbAddressRow2") },
            .addressRowTops = { 32.9, 39.2 },
            .dateTitle = { 0.2, 33.5 },
            .dateValue = { 10.4, 33.5 },
            .withDueDate = false,
            .dueDateTitle = {},
            .dueDateValue = {},
            .referenceValueLeft = 26.5,
            .yourReferenceTop = 51.6,
            .ourReferenceTop = 57.1,
            .foldAt = shell::LetterHeadPlaces::FoldAt::Left,
            .fold = { 177.5, 57.3 },
        },
        .bodyHeight = 34.4,
        .headingTop = 10.6,
        .valueTop = 15.9,
        .memoTop = 28.0,
        .footer = shell::FooterPlacesUS,
        .bankTop = 1.8,
        .bankHeight = 12.6,
    };
}

} // namespace

// The design names only two address rows, so, unlike the A4 layout, there is no third row to
// expose; the report is reached as qrReminderUS.
TfmqrReminderUS::TfmqrReminderUS(shell::ProgramContext &context)
    : ReminderLayout(designUS(), context)
    , qrReminderUS(m_report)
{
}

} // namespace receivables
