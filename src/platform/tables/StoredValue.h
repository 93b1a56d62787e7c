#pragma once

#include "FieldDefs.h"
#include "Sqlite.h"

#include <QVariant>

namespace db {

// The value a stored column has in a field of this type: what Field::normalize makes of
// Statement::value, read straight from the column for the forms the tables store (a text, a
// number, an ISO date), without the detour through an untyped value.
QVariant storedFieldValue(const Statement &statement, int column, const FieldDef &def);

} // namespace db
