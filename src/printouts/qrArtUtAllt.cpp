#include "qrArtUtAllt.h"

namespace printouts {

TfmqrArtUtAllt::TfmqrArtUtAllt(shell::ProgramContext &context)
    : ListLayout(context,
                 QStringLiteral("qrArtUtAllt"),
                 QStringLiteral("Products - all data"),
                 ProductListPaper,
                 10.6)
    , qrArtUtAllt(m_report)
{
    addDetail(15.1);
    field(QStringLiteral("Code"), 0.0, 0.0);
    field(QStringLiteral("Description"), 55.8, 0.0);
    label(QStringLiteral("Unit"), 4.3, 4.3);
    field(QStringLiteral("Unit"), 12.3, 4.3);
    label(QStringLiteral("Price"), 33.8, 4.3);
    field(QStringLiteral("Price"), 42.1, 4.3);
    label(QStringLiteral("Total sales"), 4.0, 9.4);
    field(QStringLiteral("Total sales"), 19.8, 9.4);
    label(QStringLiteral("Periods:"), 47.8, 9.4);
    field(QStringLiteral("Periods sales"), 58.0, 9.4);
    label(QStringLiteral("Registered"), 93.9, 9.4);
    field(QStringLiteral("Registered"), 109.2, 9.4);
    label(QStringLiteral("Last invoice"), 133.8, 9.4);
    field(QStringLiteral("Last invoice"), 150.1, 9.4);
    FormCreate();
}

} // namespace printouts
