#pragma once

#include "Report.h"

namespace shell {
struct ProgramContext;
}

namespace registers {

class TfmCustInvoices;

// The printed list of one customer's invoices: the customer's number and company in the column
// header of every page, one line per invoice of the list window's query.
class TfmqrCustInv
{
public:
    // Prints the list window's query; the window prints through it until it goes.
    TfmqrCustInv(const shell::ProgramContext &context, TfmCustInvoices &list);
    ~TfmqrCustInv();
    TfmqrCustInv(const TfmqrCustInv &) = delete;
    TfmqrCustInv &operator=(const TfmqrCustInv &) = delete;

    reports::Report &report() { return qrCustInv; }

    reports::Report qrCustInv { QStringLiteral("qrCustInv") };
    reports::Picture *Logga = nullptr;
    reports::Label *lbForetagsNamn = nullptr;
    reports::Label *qrlbCustomerNo = nullptr;
    reports::Label *qrlbCompany = nullptr;
    reports::DataText *qrdbInvNo = nullptr;
    reports::DataText *qrdbInvDate = nullptr;
    reports::DataText *qrdbInvTotal = nullptr;
    reports::DataText *qrdbINvDue = nullptr;
    reports::DataText *qrdbINvPaid = nullptr;
    reports::DataText *qrdbInvDelay = nullptr;

private:
    void FormCreate(const shell::ProgramContext &context);

    TfmCustInvoices &m_list;
};

} // namespace registers
