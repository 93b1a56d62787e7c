#pragma once

#include "ListLayout.h"

namespace printouts {

// Everything about the customers, the address items by the country of the program context.
class TfmqrCustOutAll : public ListLayout
{
public:
    explicit TfmqrCustOutAll(shell::ProgramContext &context);

    reports::Report &qrCustOutAll;
};

} // namespace printouts
