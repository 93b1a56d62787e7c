#include "qrArtUtPris.h"

namespace printouts {

TfmqrArtUtPris::TfmqrArtUtPris(shell::ProgramContext &context)
    : ListLayout(context,
                 QStringLiteral("qrArtUtPris"),
                 QStringLiteral("Products - price"),
                 ProductListPaper,
                 10.6)
    , qrArtUtPris(m_report)
{
    addDetail(9.4);
    field(QStringLiteral("Code"), 0.0, 0.0);
    field(QStringLiteral("Description"), 55.8, 0.0);
    label(QStringLiteral("Unit"), 4.3, 4.3);
    field(QStringLiteral("Unit"), 12.3, 4.3);
    label(QStringLiteral("Price"), 33.8, 4.3);
    field(QStringLiteral("Price"), 42.1, 4.3);
    FormCreate();
}

} // namespace printouts
