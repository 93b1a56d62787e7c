#pragma once

#include "Pages.h"
#include "Progress.h"

#include <QString>

#include <memory>
#include <vector>

namespace ui {

// A printer the user can choose: one of the system's (CUPS) or the built-in PDF printer.
class Printer
{
public:
    virtual ~Printer() = default;
    virtual QString name() const = 0;
    // Whether the printer makes several copies of a document itself; when it cannot, the
    // preview prints the report as many times as copies are wanted.
    virtual bool canMakeCopies() const = 0;
    // Prints the pages as one document; copies > 1 only on a printer that makes copies.
    // Throws std::runtime_error with a clear text when the document cannot be printed. The
    // progress hears each page; the user may stop before any page: then nothing is printed (the
    // print job is cancelled, a PDF file begun is removed) and sys::Stopped is thrown.
    virtual void print(const reports::Pages &pages,
                       int copies,
                       const QString &documentName,
                       const sys::Progress &progress = {})
        = 0;
};

// The system's printer of that name, through Qt's print support.
class SystemPrinter : public Printer
{
public:
    explicit SystemPrinter(const QString &name);
    QString name() const override { return m_name; }
    bool canMakeCopies() const override;
    void print(const reports::Pages &pages,
               int copies,
               const QString &documentName,
               const sys::Progress &progress = {}) override;

private:
    QString m_name;
};

// Writes every print into a new PDF file in a folder, named after the document and the time.
class PdfPrinter : public Printer
{
public:
    explicit PdfPrinter(const QString &folder);
    static QString defaultFolder(); // "Printouts" in the user's documents folder
    QString name() const override { return QStringLiteral("PDF file"); }
    bool canMakeCopies() const override { return true; }
    // The file is written under a name of its own (ending ".part") and takes its final name only
    // once every page is in it, so a file of the folder ending ".pdf" is always whole.
    void print(const reports::Pages &pages,
               int copies,
               const QString &documentName,
               const sys::Progress &progress = {}) override;
    const QString &folder() const { return m_folder; }
    const QString &lastFile() const { return m_lastFile; } // the file written last

private:
    QString m_folder;
    QString m_lastFile;
};

// The installed printers, in the system's order, then the PDF printer.
class PrinterList
{
public:
    PrinterList() = default;
    // The system's printers and a PDF printer writing into pdfFolder.
    static std::unique_ptr<PrinterList> installed(const QString &pdfFolder);

    void add(std::unique_ptr<Printer> printer) { m_printers.push_back(std::move(printer)); }
    int count() const { return int(m_printers.size()); }
    Printer *at(int index) const;
    QStringList names() const;
    int defaultIndex() const { return m_defaultIndex; } // the system's default printer, else 0
    void setDefaultIndex(int index) { m_defaultIndex = index; }

private:
    std::vector<std::unique_ptr<Printer>> m_printers;
    int m_defaultIndex = 0;
};

} // namespace ui
