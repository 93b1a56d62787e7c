#pragma once

#include "FieldDefs.h"
#include "Session.h"

namespace db {

// The fields of an attached table as its file declares them, in file order. An auto-increment
// field is the row id; its name goes to autoIncField when asked. Throws the structure error for a
// declared type the engine does not know.
QList<FieldDef>
readFieldDefs(const TableRef &ref, const QString &tableName, QString *autoIncField = nullptr);

// A window states the fields it relies on; a table whose field is missing, or has another type
// or text size, is refused here with the structure error naming the field, the type and size
// expected and the one found, before it could fail later with an SQL error or cut texts.
// Names match without regard to case; fields the window does not name are not checked.
void checkExpectedFields(const QString &tableName,
                         const QList<FieldDef> &found,
                         const QList<FieldDef> &expected);

} // namespace db
