#pragma once

#include "ListLayout.h"

namespace printouts {

// Everything about the products.
class TfmqrArtUtAllt : public ListLayout
{
public:
    explicit TfmqrArtUtAllt(shell::ProgramContext &context);

    reports::Report &qrArtUtAllt;
};

} // namespace printouts
