#pragma once

#include "TestLayout.h"

namespace shell {

// The test page of the M layout, on A4: the invoice head with three address rows.
class TfmqrTestM : public TestLayout
{
public:
    // Builds the page and places it for the envelope side and margins of the program context.
    explicit TfmqrTestM(const ProgramContext &context);

    reports::Report &qrtestM;
    reports::Label *qrlbAddressRow2;
    reports::Label *qrlbAddressRow3;
};

} // namespace shell
