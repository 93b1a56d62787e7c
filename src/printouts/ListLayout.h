#pragma once

#include "Report.h"

#include <QString>

namespace db {
class Dataset;
}

namespace shell {
struct ProgramContext;
}

namespace printouts {

// The customer lists print on 210 x 279.4 mm in every country, the product lists on A4.
inline const QSizeF CustomerListPaper { 210, 279.4 };
inline const QSizeF ProductListPaper { 210, 297 };

// The page every customer and product list shares: at the top of every page a title band with
// the logotype, the list's title, the company name and today's date above a line; one detail
// block per record of the print table "Printfil"; the page number at the foot. Each list builds
// its detail band at its own positions with label() and field().
//
// Positions and sizes are millimetres from the band's top left corner.
class ListLayout
{
public:
    virtual ~ListLayout();
    ListLayout(const ListLayout &) = delete;
    ListLayout &operator=(const ListLayout &) = delete;

    reports::Report &report() { return m_report; }

    // The report form's set-up: the logotype from the data folder when there is one, the
    // company name, the margins of the program context.
    void FormCreate();
    // The window's binding step: the company name once more and the report on the print table.
    void bind(db::Dataset &printTable);

    reports::Picture *Logga = nullptr;
    reports::Label *lbTitle = nullptr;
    reports::Label *lbForetagsNamn = nullptr;
    reports::SystemDate *qrDate = nullptr;
    reports::PageNumber *qrPageNumber = nullptr;

protected:
    // paper: width and height in millimetres; footerHeight: the page footer band's height.
    ListLayout(shell::ProgramContext &context,
               const QString &reportName,
               const QString &title,
               const QSizeF &paper,
               double footerHeight);

    reports::Band &addDetail(double height);

    // The address items that depend on the country of the program context. A hidden item
    // prints nothing and leaves its place blank.
    struct AddressItems
    {
        reports::Label *line2Label;
        reports::DataText *line2;
        reports::Label *zipLabel;
        reports::DataText *zip;
        reports::Label *stateLabel;
        reports::DataText *state;
    };
    void setAddressItems(const AddressItems &items);

    // A caption in Arial 8 italic (bold for the leading "Customer no.").
    reports::Label *label(const QString &caption, double left, double top, bool bold = false);
    // A field of the print table in Arial 10 (bold on request); an empty
    // field prints nothing. Dates print in the short date format, money with two decimals.
    reports::DataText *field(const QString &fieldName, double left, double top, bool bold = false);
    QRectF textBox(double left, double top, const reports::FontSpec &font) const;

    shell::ProgramContext &m_context;
    reports::Report m_report;

private:
    reports::Band *m_detail = nullptr;
    double m_bandWidth = 0;
};

} // namespace printouts
