#pragma once

#include "ListLayout.h"

namespace printouts {

// The customers' phone list: number, company, reference, phone, mobile and fax.
class TfmqrCustOutPhone : public ListLayout
{
public:
    explicit TfmqrCustOutPhone(shell::ProgramContext &context);

    reports::Report &qrCustOutPhone;
};

} // namespace printouts
