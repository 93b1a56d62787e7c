#pragma once

#include "Report.h"

namespace shell {
struct ProgramContext;
}

namespace registers {

// The printed list of tax rates: the company's name and logotype, "Taxes (used in invoicing)",
// and one line per rate of the tax register's table. Letter paper in the United States, A4
// elsewhere.
class TfmqrTaxPrint
{
public:
    explicit TfmqrTaxPrint(const shell::ProgramContext &context);

    reports::Report &report() { return qrTaxPrint; }

    reports::Report qrTaxPrint { QStringLiteral("qrTaxPrint") };
    reports::Picture *Logga = nullptr;
    reports::Label *qrlCompanyname = nullptr;
    reports::DataText *qrdbDescription = nullptr;
    reports::DataText *qrdbPercent = nullptr;

    // The rates printed: the tax register's table.
    void setDataset(db::Dataset *taxes);

private:
    void setUpPage(const shell::ProgramContext &context); // paper and margins
    void loadLogo(const shell::ProgramContext &context);
};

} // namespace registers
