#pragma once

#include "Report.h"
#include "Table.h"

namespace shell {
struct ProgramContext;
}

namespace receivables {

// The list of chosen invoices, "From Invoice database": each head of the working table Printhead
// (kind, number, date, customer, total) followed by its rows from Printrow; a head without rows
// gets one empty row line. Filled by the invoice register just before it prints; a layout lives
// for one printout.
class TfmqrInvList
{
public:
    explicit TfmqrInvList(shell::ProgramContext &context);
    ~TfmqrInvList();
    TfmqrInvList(const TfmqrInvList &) = delete;
    TfmqrInvList &operator=(const TfmqrInvList &) = delete;

    reports::Report &report() { return qrInvList; }

    // A code longer than ten characters gets a space after its tenth, so that it wraps in its
    // narrow column.
    static QString wrappableCode(const QString &code);

    reports::Report qrInvList { QStringLiteral("qrInvList") };
    db::Table dbPrintHead;
    db::Table dbPrintRow;

    reports::Picture *Logga = nullptr;
    reports::Label *qrlbHeading = nullptr;
    reports::Label *qrlbCompanyName = nullptr;
    reports::SystemDate *qrDate = nullptr;
    reports::Label *qrlbCode = nullptr;

private:
    void FormCreate();
    void buildBands();
    void QRSubDetail1BeforePrint();

    shell::ProgramContext &m_context;
};

} // namespace receivables
