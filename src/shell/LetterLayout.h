#pragma once

#include "LayoutKit.h"

namespace shell {

struct CompanyData;
struct ProgramContext;

// What every printout on the company's letter paper shares: where the envelope's window puts
// the customer's address, and the company's footer at the foot of every page.

// The envelope side of the program context: "Right side", "Left side", or any other text,
// which keeps the designed places.
reports::EnvelopeWindow envelopeWindow(const ProgramContext &context);

// The company's city line: the city, ", ", the state, ", " and the zip; without a state the
// city, ", " and the zip, unless the state is always printed (the US layouts).
QString companyCityLine(const CompanyData &company, bool alwaysWithState);

// Where the footer's middle and right columns stand, in millimetres from the band's left edge.
struct CompanyFooterPlaces
{
    double contactLeft; // "Phone", "Fax." and the e-mail
    double contactValueLeft; // the phone and fax numbers
    double bankLeft; // "Bank"
    double bankValueLeft; // the bank text, wrapped in bankWidth
    double bankWidth;
};
inline constexpr CompanyFooterPlaces FooterPlacesM { 69.5, 78.7, 130.3, 138.5, 35.5 };
inline constexpr CompanyFooterPlaces FooterPlacesUS { 76.5, 85.8, 135.6, 144.2, 36.6 };

// The page footer band with the company's data, Times New Roman 8 pt under a line: name,
// address and city line stacked at the left; phone, fax and e-mail in the middle; the bank text
// at the right, over as many lines as it needs. A layout holds one (as a base, so its labels
// keep their names).
class CompanyFooter
{
public:
    reports::Label *qrlbName = nullptr;
    reports::Label *qrlbAddress = nullptr;
    reports::Label *qrlbCity = nullptr;
    reports::Label *qrlbPhone1 = nullptr;
    reports::Label *qrlbPhone2 = nullptr;
    reports::Label *qrlbFax1 = nullptr;
    reports::Label *qrlbFax2 = nullptr;
    reports::Label *qrlbEmail = nullptr;
    reports::Label *qrlbBank1 = nullptr;
    reports::Memo *qrlbBank2 = nullptr; // a box that grows with a long bank text

    static constexpr double Height = 15.4; // mm

    // Fills the texts from the company's data.
    void fillCompanyFooter(const CompanyData &company, bool alwaysWithState);
    // "Phone", "Fax." and "Bank" print only with a text after them.
    void showFilledFooterTitles();

protected:
    // Adds the footer band to the report.
    reports::Band &addCompanyFooter(reports::Report &report,
                                    const QString &bandName,
                                    const CompanyFooterPlaces &places);
};

} // namespace shell
