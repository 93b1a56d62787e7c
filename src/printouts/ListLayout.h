#pragma once

#include "Report.h"

#include <QList>
#include <QSizeF>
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

// The items of an address that print by the country of the program context: the second address
// line, the zip or postcode, the state or county.
enum class CountryItem { None, Line2, Zip, State };

// One text of a list's detail block, in millimetres from the band's top left corner.
struct ListText
{
    enum Kind {
        Caption, // Arial 8 italic
        LeadCaption, // Arial 8 bold: the block's first caption
        Field, // a field of the print table in Arial 10; an empty field prints nothing
        BoldField,
    };
    Kind kind;
    QString text; // the caption, or the field's name
    double left;
    double top;
    CountryItem country = CountryItem::None;
};

// Where one list puts its texts (a table of places, plain data).
struct ListPlaces
{
    QString reportName;
    QString title;
    QSizeF paper; // width and height in millimetres
    double footerHeight; // the page footer band's
    double detailHeight; // one record's block
    QList<ListText> texts; // printed in this order
};

// The page every customer and product list is: at the top of every page a title band with the
// logotype, the list's title, the company name and today's date above a line; one detail block
// per record of the print table "Printfil", its texts at the places of the list; the page number
// at the foot. Each list (TfmqrCustOutPhone, TfmqrArtUtPris, ...) is this layout with its table
// of places.
//
// Positions and sizes are millimetres from the band's top left corner.
class ListLayout
{
public:
    virtual ~ListLayout();
    ListLayout(const ListLayout &) = delete;
    ListLayout &operator=(const ListLayout &) = delete;

    reports::Report &report() { return m_report; }

    // The window's binding step: the company name once more and the report on the print table.
    void bind(db::Dataset &printTable);

    reports::Picture *Logga = nullptr;
    reports::Label *lbTitle = nullptr;
    reports::Label *lbForetagsNamn = nullptr;
    reports::SystemDate *qrDate = nullptr;
    reports::PageNumber *qrPageNumber = nullptr;

    // The address items that depend on the country of the program context, in the lists that
    // print them (null in the others). A hidden item prints nothing and leaves its place blank.
    reports::Label *lbAdressLine2 = nullptr;
    reports::DataText *AddressLine2 = nullptr;
    reports::Label *lbZip = nullptr;
    reports::DataText *Zip = nullptr;
    reports::Label *lbState = nullptr;
    reports::DataText *State = nullptr;

protected:
    // Builds the list at its places, with the set-up of the program context.
    ListLayout(shell::ProgramContext &context, const ListPlaces &places);

    shell::ProgramContext &m_context;
    reports::Report m_report;

private:
    void addTitle(const QString &title, double width);
    void addDetail(const ListPlaces &places);
    void addText(reports::Band &detail, const ListText &text);
    // The report form's set-up: the logotype from the data folder when there is one, the
    // company name, the margins of the program context.
    void FormCreate();
    void setAddressItems();
    QRectF textBox(double left, double top, const reports::FontSpec &font) const;

    reports::Band *m_detail = nullptr;
    double m_bandWidth = 0;
};

} // namespace printouts
