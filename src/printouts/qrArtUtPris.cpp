/*
 * Lays out the product price list as one constant table for ListLayout. The class only names the
 * base's report.
 */
#include "qrArtUtPris.h"

namespace printouts {

namespace {

// Code and description on the first row, then Unit and Price pairs on 4.3, under a 9.4 detail
// height.
const ListPlaces Places {
    .reportName = QStringLiteral("qrArtUtPris"),
    .title = QStringLiteral("Products - price"),
    .paper = ProductListPaper,
    .footerHeight = 10.6,
    .detailHeight = 9.4,
    .texts = {
        { ListText::Field, QStringLiteral("Code"), 0.0, 0.0 },
        { ListText::Field, QStringLiteral("Description"), 55.8, 0.0 },
        { ListText::Caption, QStringLiteral("Unit"), 4.3, 4.3 },
        { ListText::Field, QStringLiteral("Unit"), 12.3, 4.3 },
        { ListText::Caption, QStringLiteral("Price"), 33.8, 4.3 },
        { ListText::Field, QStringLiteral("Price"), 42.1, 4.3 },
    },
};

} // namespace

TfmqrArtUtPris::TfmqrArtUtPris(shell::ProgramContext &context)
    : ListLayout(context, Places)
    , qrArtUtPris(m_report)
{
}

} // namespace printouts
