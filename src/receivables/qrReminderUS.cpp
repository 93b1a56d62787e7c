#include "qrReminderUS.h"

namespace receivables {

namespace {

ReminderLayout::Design designUS()
{
    return {
        .reportName = QStringLiteral("qrReminderUS"),
        .paper = QPageSize::Letter,
        .titleHeight = 63.5,
        .shortName = { 10.4, 2.2 },
        .addressLeft = 77.2,
        .customerTop = 26.5,
        .addressTops = { 32.9, 39.2 },
        .dateValueLeft = 10.4,
        .yourReferenceTop = 51.6,
        .ourReferenceTop = 57.1,
        .foldLeft = 177.5,
        .foldTop = 57.3,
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

TfmqrReminderUS::TfmqrReminderUS(shell::ProgramContext &context)
    : ReminderLayout(designUS(), context)
    , qrReminderUS(m_report)
{
    FormCreate(77.2);
}

} // namespace receivables
