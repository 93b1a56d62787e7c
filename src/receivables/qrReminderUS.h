#pragma once

#include "ReminderLayout.h"

namespace receivables {

// The reminder on Letter paper, for the United States: two address rows.
class TfmqrReminderUS : public ReminderLayout
{
public:
    // Builds the layout and places it for the envelope side and margins of the program context.
    explicit TfmqrReminderUS(shell::ProgramContext &context);

    reports::Report &qrReminderUS;
};

} // namespace receivables
