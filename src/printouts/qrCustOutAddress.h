#pragma once

#include "ListLayout.h"

namespace printouts {

// The customers' address list, its address items by the country of the program context.
class TfmqrCustOutAddress : public ListLayout
{
public:
    explicit TfmqrCustOutAddress(shell::ProgramContext &context);

    reports::Report &qrCustOutAddress;
};

} // namespace printouts
