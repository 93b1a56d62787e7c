/*
 * Gives the US form's places, in design pixels on Letter paper with two address rows, to
 * TestLayout, which builds and places the test page. The constructor then exposes the base report
 * and the second address-row label under this form's own names.
 */
#include "qrTestUS.h"

namespace shell {

namespace {

const TestPagePlaces PlacesUS {
    .reportName = QStringLiteral("qrTestUS"),
    .paper = QPageSize::Letter,
    .width = 820,
    .titleHeight = 356,
    .shortName = { 47, 10 },
    .customer = { 350, 120 },
    .addressRows = { QStringLiteral("qrlbAddressRow1"), QStringLiteral("qrlbAddressrow2") },
    .date1 = { 1, 152 },
    .date2 = { 71, 152 },
    .dueDate1 = { 0, 175 },
    .dueDate2 = { 70, 175 },
    .yourReferenceTop = 234,
    .ourReferenceTop = 259,
    .foldTop = 260,
    .columnTitlesTop = 288,
    .termsDays = QStringLiteral("days net"),
    .total1Left = 576,
    .total2Left = 632,
    .memoTop = 34,
    .footer = FooterPlacesUS,
};

} // namespace

// The base is fully built before these members, so m_report and m_addressRows are filled when they
// bind.
TfmqrTestUS::TfmqrTestUS(const ProgramContext &context)
    : TestLayout(context, PlacesUS)
    , qrTestUS(m_report)
    , qrlbAddressrow2(m_addressRows.value(1))
{
}

} // namespace shell
