#pragma once

#include "FieldDefs.h"
#include "Progress.h"
#include "Table.h"

#include <QSet>
#include <QString>

namespace ui {
class DbGrid;
class Form;
} // namespace ui

namespace printouts {

// "Printfil": the records picked for a customer or product list, copied into the process's
// in-memory database, so that the working copy belongs to this running copy of the program
// alone and never lands in the shared data folder.
class PrintTable
{
public:
    static QString name() { return QStringLiteral("Printfil"); }

    // Makes "Printfil" afresh with the fields of the source table. One left by an earlier list
    // is dropped first: it may hold the other register's fields.
    static void create(const db::TableStructure &source);
    static bool exists();
    static void drop(); // when it exists

    // Copies the rows selected in the grid into the print table, in the grid's current order.
    // Shows "Nothing to print" and returns false when the source is empty or no row is selected.
    // The progress hears how far the copy is; stopped, it returns false with the print table
    // empty. The selection stays as it is.
    static bool gather(ui::Form &window,
                       db::Table &source,
                       ui::DbGrid &grid,
                       db::Table &print,
                       const sys::Progress &progress = {});

    // Empties the open print table and copies the picked records of the source into it, in the
    // order of the source's view; the source's current record stays where it was. The progress
    // hears how many records are copied; stopped, the print table is left empty and
    // sys::Stopped is thrown.
    static void copy(db::Table &source,
                     const QSet<db::Bookmark> &picked,
                     db::Table &print,
                     const sys::Progress &progress = {});
};

} // namespace printouts
