#include "DisplayFormats.h"

namespace db {

namespace {

DisplayFormats &formats()
{
    static DisplayFormats instance;
    return instance;
}

} // namespace

void setDisplayFormats(const DisplayFormats &newFormats)
{
    formats() = newFormats;
}

const DisplayFormats &displayFormats()
{
    return formats();
}

} // namespace db
