#pragma once

#include "ReminderLayout.h"

namespace receivables {

// The reminder on A4, for every country but the United States: three address rows.
class TfmqrReminderM : public ReminderLayout
{
public:
    // Builds the layout and places it for the envelope side and margins of the program context.
    explicit TfmqrReminderM(shell::ProgramContext &context);

    reports::Report &qrReminderM;
    reports::Label *qrlbAddressRow3;
};

} // namespace receivables
