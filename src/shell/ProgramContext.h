#pragma once

#include "DataFolderLock.h"
#include "Drives.h"
#include "TablePasswords.h"

#include <QDate>
#include <QString>

#include <memory>

namespace ui {
class HelpSystem;
class ModalRunner;
class PrinterList;
} // namespace ui

namespace shell {

// The own company's data, printed on every printout.
struct CompanyData
{
    QString Name;
    QString Shortname;
    QString Address;
    QString City;
    QString Zip;
    QString State;
    QString Phone;
    QString Fax;
    QString Email;
    QString Bank;
};

// The one program-wide record: filled at start-up, read by every window and print layout.
// The invoice settings at the end are filled by the windows that read them.
struct ProgramContext
{
    QString CountryCode;
    QString ProgramFolder;
    QString DataFolder;
    QString HelpFolder;
    QString EnvelopeSide = QStringLiteral("Right side");
    int TopMargin = 10; // millimetres
    int BottomMargin = 15; // millimetres
    CompanyData Company;

    int Terms = 0;
    bool Autonum = false;
    bool Rounding = false;
    QDate LastDate;
    int LastNo = 0;
    bool AutoCust = false;
    int LastCustNo = 0;

    // What the windows are given by the shell.
    ui::ModalRunner *runner = nullptr; // every modal run and message box
    ui::HelpSystem *help = nullptr; // help topics and contexts
    ui::PrinterList *printers = nullptr; // the printers the user can choose
    data::TablePasswords passwords; // the table passwords (settings; never shown)
    sys::DriveFolders drives; // the drive names "A:", "C:", "D:" as folders
    // The lock on the data folder: shared from start-up on; backup, restore and repair take it
    // exclusively while they work.
    std::shared_ptr<sys::DataFolderLock> dataLock = std::make_shared<sys::DataFolderLock>();

    QString helpFile() const { return HelpFolder + QStringLiteral("/Orvalen.hlp"); }
    bool usLayout() const { return CountryCode == QLatin1String("US"); }
};

} // namespace shell
