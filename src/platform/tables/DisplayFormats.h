#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>

#include <functional>

namespace db {

// How values are shown to the user: the dates and amounts of the grids and the printouts. The
// program sets the user's formats once at start-up (sys::applyUserFormats); until then a date
// shows as an ISO date and an amount with two decimals and a point.
struct DisplayFormats
{
    std::function<QString(const QDate &)> date
        = [](const QDate &d) { return d.toString(Qt::ISODate); };
    std::function<QString(Currency)> currency = [](Currency v) { return v.toText(2); };
};
void setDisplayFormats(const DisplayFormats &formats);
const DisplayFormats &displayFormats();

class Field;
// A field's value as a data-bound box or label shows it: an amount in the money format, anything
// else as the field's own text (dates in the user's short date format).
QString displayText(const Field &field);

} // namespace db
