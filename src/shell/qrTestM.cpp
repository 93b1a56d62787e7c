/*
 * Gives the M form's places, in design pixels on A4 paper with three address rows, to TestLayout.
 * TestLayout builds the test page and places it for the envelope side and margins. The constructor
 * then exposes the base report and the second and third address-row labels under this form's own
 * names.
 */
#include "qrTestM.h"

namespace shell {

namespace {

const TestPagePlaces PlacesM {
    .reportName = QStringLiteral("qrtestM"),
    .paper = QPageSize::A4,
    .width = 793,
    .titleHeight = 372,
    .shortName = { 52, 20 },
    .customer = { 385, 115 },
    .addressRows = { QStringLiteral("qrlbAddressRow1"), QStringLiteral("qrlbAddressRow2"),
                     QStringLiteral("qrlbAddressRow3") },
    .date1 = { 1, 152 },
    .date2 = { 81, 152 },
    .dueDate1 = { 1, 172 },
    .dueDate2 = { 81, 172 },
    .yourReferenceTop = 259,
    .ourReferenceTop = 284,
    .foldTop = 300,
    .columnTitlesTop = 316,
    .termsDays = QStringLiteral("days net."),
    .total1Left = 544,
    .total2Left = 595,
    .memoTop = 35,
    .footer = FooterPlacesM,
};

} // namespace

// TestLayout is fully built before these members, so m_report and m_addressRows are filled when
// they bind.
TfmqrTestM::TfmqrTestM(const ProgramContext &context)
    : TestLayout(context, PlacesM)
    , qrtestM(m_report)
    , qrlbAddressRow2(m_addressRows.value(1))
    , qrlbAddressRow3(m_addressRows.value(2))
{
}

} // namespace shell
