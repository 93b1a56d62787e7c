/*
 * Lays out the product sales list as one constant table for ListLayout. The class only names the
 * base's report.
 */
#include "qrArtUtForsalj.h"

namespace printouts {

namespace {

// Same paper, first row and footer as the all-data list, but without its Unit and Price row. The
// sales row therefore moves up to 3.8, within a 9.4 detail height.
const ListPlaces Places {
    .reportName = QStringLiteral("qrArtUtForsalj"),
    .title = QStringLiteral("Products - sales"),
    .paper = ProductListPaper,
    .footerHeight = 10.6,
    .detailHeight = 9.4,
    .texts = {
        { ListText::Field, QStringLiteral("Code"), 0.0, 0.0 },
        { ListText::Field, QStringLiteral("Description"), 55.8, 0.0 },
        { ListText::Caption, QStringLiteral("Total sales"), 4.0, 3.8 },
        { ListText::Field, QStringLiteral("Total sales"), 19.8, 3.8 },
        { ListText::Caption, QStringLiteral("Periods:"), 47.8, 3.8 },
        { ListText::Field, QStringLiteral("Periods sales"), 58.6, 3.8 },
        { ListText::Caption, QStringLiteral("Registered"), 89.2, 3.8 },
        { ListText::Field, QStringLiteral("Registered"), 104.5, 3.8 },
        { ListText::Caption, QStringLiteral("Last invoice"), 130.0, 3.8 },
        { ListText::Field, QStringLiteral("Last invoice"), 147.2, 3.8 },
    },
};

} // namespace

// Bound after the base is built, so m_report already exists.
TfmqrArtUtForsalj::TfmqrArtUtForsalj(shell::ProgramContext &context)
    : ListLayout(context, Places)
    , qrArtUtForsalj(m_report)
{
}

} // namespace printouts
