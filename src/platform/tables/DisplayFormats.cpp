/*
 * Keeps one process-wide DisplayFormats that setDisplayFormats replaces as a whole; displayText
 * formats a non-null currency field through it and leaves every other field to Field::asString.
 */
#include "DisplayFormats.h"

#include "Field.h"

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

QString displayText(const Field &field)
{
    if (field.type() == FieldType::Currency && !field.isNull())
        return formats().currency(field.asCurrency());
    return field.asString();
}

} // namespace db
