#include "qrArtUtForsalj.h"

namespace printouts {

TfmqrArtUtForsalj::TfmqrArtUtForsalj(shell::ProgramContext &context)
    : ListLayout(context,
                 QStringLiteral("qrArtUtForsalj"),
                 QStringLiteral("Products - sales"),
                 ProductListPaper,
                 10.6)
    , qrArtUtForsalj(m_report)
{
    addDetail(9.4);
    field(QStringLiteral("Code"), 0.0, 0.0);
    field(QStringLiteral("Description"), 55.8, 0.0);
    label(QStringLiteral("Total sales"), 4.0, 3.8);
    field(QStringLiteral("Total sales"), 19.8, 3.8);
    label(QStringLiteral("Periods:"), 47.8, 3.8);
    field(QStringLiteral("Periods sales"), 58.6, 3.8);
    label(QStringLiteral("Registered"), 89.2, 3.8);
    field(QStringLiteral("Registered"), 104.5, 3.8);
    label(QStringLiteral("Last invoice"), 130.0, 3.8);
    field(QStringLiteral("Last invoice"), 147.2, 3.8);
    FormCreate();
}

} // namespace printouts
