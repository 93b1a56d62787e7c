#pragma once

#include "ListLayout.h"

namespace printouts {

// The customers' sales list: registration, last invoice, the period's and earlier sales.
class TfmqrCustOutSales : public ListLayout
{
public:
    explicit TfmqrCustOutSales(shell::ProgramContext &context);

    reports::Report &qrCustOutSales;
};

} // namespace printouts
