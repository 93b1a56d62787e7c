#include "qrReminderM.h"

namespace receivables {

namespace {

ReminderLayout::Design designM()
{
    return {
        .reportName = QStringLiteral("qrReminderM"),
        .paper = QPageSize::A4,
        .titleHeight = 69.7,
        .shortName = { 11.5, 4.4 },
        .addressLeft = 84.9,
        .customerTop = 25.4,
        .addressTops = { 31.8, 38.1, 44.5 },
        .dateValueLeft = 10.8,
        .yourReferenceTop = 57.1,
        .ourReferenceTop = 62.6,
        .foldLeft = -1, // on the band's right edge
        .foldTop = 66.1,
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

TfmqrReminderM::TfmqrReminderM(shell::ProgramContext &context)
    : ReminderLayout(designM(), context)
    , qrReminderM(m_report)
{
    qrlbAddressRow3 = m_addressRows.value(2);
    FormCreate(84.9);
}

} // namespace receivables
