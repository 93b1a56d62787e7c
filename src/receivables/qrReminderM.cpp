/*
 * Describes the A4 reminder as a ReminderLayout::Design with three address rows and no due date,
 * and builds the layout from it. The constructor exposes the built report and the third address
 * row under the names qrReminderM and qrlbAddressRow3.
 */
#include "qrReminderM.h"

namespace receivables {

namespace {

ReminderLayout::Design designM()
{
    return {
        .reportName = QStringLiteral("qrReminderM"),
        .paper = QPageSize::A4,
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
            .dateValue = { 10.8, 33.5 },
            .withDueDate = false,
            .dueDateTitle = {},
            .dueDateValue = {},
            .referenceValueLeft = 26.5,
            .yourReferenceTop = 57.1,
            .ourReferenceTop = 62.6,
            .foldAt = shell::LetterHeadPlaces::FoldAt::BandEdge,
            .fold = { 0, 66.1 },
        },
        .bodyHeight = 42.3,
        .headingTop = 15.9,
        .valueTop = 21.2,
        .memoTop = 35.3,
        .footer = { 76.5, 85.8, 135.6, 144.4, 30.4 },
        .bankTop = 0.7,
        .bankHeight = 14.6,
    };
}

} // namespace

// The base class is constructed before these members, so m_report and m_addressRows already exist
// when they are bound. Index 2 is the third of the three rows named in the design.
TfmqrReminderM::TfmqrReminderM(shell::ProgramContext &context)
    : ReminderLayout(designM(), context)
    , qrReminderM(m_report)
    , qrlbAddressRow3(m_addressRows.value(2))
{
}

} // namespace receivables
