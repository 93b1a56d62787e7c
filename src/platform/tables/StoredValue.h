#pragma once

#include "FieldDefs.h"
#include "Sqlite.h"

#include <QDate>
#include <QVariant>

namespace db {

// The value a stored column has in a field of this type: what Field::normalize makes of
// Statement::value, read straight from the column for the forms the tables store (a text, a
// number, an ISO date), without the detour through an untyped value.
QVariant storedFieldValue(const Statement &statement, int column, const FieldDef &def);

// A date written "yyyy-MM-dd" exactly, as the tables and the server write one; false for anything
// else, which is left to the general reading. A day that does not exist gives an invalid date.
bool readIsoDate(const char *text, int size, QDate &date);

} // namespace db
