#pragma once

#include "RegisterImport.h"

#include <QString>

namespace registers {

// The automatic customer numbers: the last number handed out is the counter "LastCustNo" of
// section "Invoice" in OrvalenI.ini. Several copies of the program may number customers on one
// data folder, so every step reads the counter as the file holds it now and writes back that
// one key only: a number handed out is never handed out again.
class CustomerNumbers
{
public:
    // counter: the program context's LastCustNo, kept equal to what this window last saw.
    CustomerNumbers(QString iniPath, int &counter);

    // The next number: one above the file's counter and the one in memory, stored at once.
    int take();
    // The first of `count` consecutive numbers, all taken at once.
    int takeBlock(int count);
    // A number taken by a customer that was abandoned goes back, but only while it is still the
    // last one handed out: once another number followed it, it stays used.
    void giveBack(int number);

private:
    QString m_iniPath;
    int &m_counter;
};

// The automatic customer numbers of a data folder as an import takes them: on when the folder's
// OrvalenI.ini says so.
data::CustomerNumbering importNumbering(const QString &dataFolder);

} // namespace registers
