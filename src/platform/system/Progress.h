#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace sys {

// How far a long piece of work is: the step it is at and how much of it is done.
struct ProgressStep
{
    QString what; // "Building the indexes of IHead"
    qint64 done = 0;
    qint64 total = 0; // 0: how far is not known
    bool canStop = false; // stopping here leaves everything whole
};

// The seam long work takes to tell whoever shows it how far it is. The answer is false when the
// user asked to stop and the step can stop: the work then stops there, leaving everything whole.
// Called from the thread the work runs in.
using Progress = std::function<bool(const ProgressStep &step)>;

// Tells a progress that may be empty; true: go on.
inline bool tell(const Progress &progress, const ProgressStep &step)
{
    return !progress || progress(step);
}

// Thrown by work the user stopped, once it has left everything whole: whoever started the work
// catches it and says no more than that it stopped.
class Stopped : public std::runtime_error
{
public:
    Stopped()
        : std::runtime_error("Stopped at the user's request")
    {
    }
};

} // namespace sys
