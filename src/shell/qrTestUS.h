#pragma once

#include "TestLayout.h"

namespace shell {

// The test page of the US layout, on Letter: the invoice head with two address rows.
class TfmqrTestUS : public TestLayout
{
public:
    // Builds the page and places it for the envelope side and margins of the program context.
    explicit TfmqrTestUS(const ProgramContext &context);

    reports::Report &qrTestUS;
    reports::Label *qrlbAddressrow2;
};

} // namespace shell
