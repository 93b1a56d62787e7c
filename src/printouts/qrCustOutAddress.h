#pragma once

#include "ListLayout.h"

namespace printouts {

// The customers' address list, its address items by the country of the program context.
class TfmqrCustOutAddress : public ListLayout
{
public:
    explicit TfmqrCustOutAddress(shell::ProgramContext &context);

    reports::Report &qrCustOutAddress;
    reports::Label *lbAdressLine2 = nullptr;
    reports::DataText *AddressLine2 = nullptr;
    reports::Label *lbZip = nullptr;
    reports::DataText *Zip = nullptr;
    reports::Label *lbState = nullptr;
    reports::DataText *State = nullptr;
};

} // namespace printouts
