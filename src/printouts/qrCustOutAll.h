#pragma once

#include "ListLayout.h"

namespace printouts {

// Everything about the customers, the address items by the country of the program context.
class TfmqrCustOutAll : public ListLayout
{
public:
    explicit TfmqrCustOutAll(shell::ProgramContext &context);

    reports::Report &qrCustOutAll;
    reports::Label *lbAdressLine2 = nullptr;
    reports::DataText *AddressLine2 = nullptr;
    reports::Label *lbZip = nullptr;
    reports::DataText *Zip = nullptr;
    reports::Label *lbState = nullptr;
    reports::DataText *State = nullptr;
};

} // namespace printouts
