#pragma once

#include "ListLayout.h"

namespace printouts {

// The products' price list.
class TfmqrArtUtPris : public ListLayout
{
public:
    explicit TfmqrArtUtPris(shell::ProgramContext &context);

    reports::Report &qrArtUtPris;
};

} // namespace printouts
