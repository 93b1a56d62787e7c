/*
 * Lays out the all-data product list by handing ListLayout one constant table: report name, title,
 * the product list paper, footer and detail heights, and the captions and fields to place. The
 * class adds nothing but a reference to the base's report under the report's own name.
 */
#include "qrArtUtAllt.h"

namespace printouts {

namespace {

// Each text is a kind, a name and two offsets. A caption and the field it labels share the second
// offset: the Unit caption sits at 4.3 and its field at 12.3, both on 4.3. The largest second
// offset, 9.4, stays under the 15.1 detail height.
const ListPlaces Places {
    .reportName = QStringLiteral("qrArtUtAllt"),
    .title = QStringLiteral("Products - all data"),
    .paper = ProductListPaper,
    .footerHeight = 10.6,
    .detailHeight = 15.1,
    .texts = {
        { ListText::Field, QStringLiteral("Code"), 0.0, 0.0 },
        { ListText::Field, QStringLiteral("Description"), 55.8, 0.0 },
        { ListText::Caption, QStringLiteral("Unit"), 4.3, 4.3 },
        { ListText::Field, QStringLiteral("Unit"), 12.3, 4.3 },
        { ListText::Caption, QStringLiteral("Price"), 33.8, 4.3 },
        { ListText::Field, QStringLiteral("Price"), 42.1, 4.3 },
        { ListText::Caption, QStringLiteral("Total sales"), 4.0, 9.4 },
        { ListText::Field, QStringLiteral("Total sales"), 19.8, 9.4 },
        { ListText::Caption, QStringLiteral("Periods:"), 47.8, 9.4 },
        { ListText::Field, QStringLiteral("Periods sales"), 58.0, 9.4 },
        { ListText::Caption, QStringLiteral("Registered"), 93.9, 9.4 },
        { ListText::Field, QStringLiteral("Registered"), 109.2, 9.4 },
        { ListText::Caption, QStringLiteral("Last invoice"), 133.8, 9.4 },
        { ListText::Field, QStringLiteral("Last invoice"), 150.1, 9.4 },
    },
};

} // namespace

// The reference is bound after the ListLayout base is built, so m_report exists when it is taken.
TfmqrArtUtAllt::TfmqrArtUtAllt(shell::ProgramContext &context)
    : ListLayout(context, Places)
    , qrArtUtAllt(m_report)
{
}

} // namespace printouts
