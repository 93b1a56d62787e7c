#pragma once

#include "ListLayout.h"

namespace printouts {

// The products' sales list.
class TfmqrArtUtForsalj : public ListLayout
{
public:
    explicit TfmqrArtUtForsalj(shell::ProgramContext &context);

    reports::Report &qrArtUtForsalj;
};

} // namespace printouts
