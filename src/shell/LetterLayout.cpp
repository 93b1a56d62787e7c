#include "LetterLayout.h"

#include "ProgramContext.h"
#include "SettingsKeys.h"

namespace shell {

reports::EnvelopeWindow envelopeWindow(const ProgramContext &context)
{
    if (context.EnvelopeSide == settings::EnvelopeRightSide)
        return reports::EnvelopeWindow::Right;
    if (context.EnvelopeSide == settings::EnvelopeLeftSide)
        return reports::EnvelopeWindow::Left;
    return reports::EnvelopeWindow::Neither;
}

QString companyCityLine(const CompanyData &company, bool alwaysWithState)
{
    const QString separator = QStringLiteral(", ");
    if (company.State.isEmpty() && !alwaysWithState)
        return company.City + separator + company.Zip;
    return company.City + separator + company.State + separator + company.Zip;
}

reports::Band &CompanyFooter::addCompanyFooter(reports::Report &report,
                                               const QString &bandName,
                                               const CompanyFooterPlaces &places)
{
    reports::Band &footer = report.addBand(reports::BandType::PageFooter, bandName, Height);
    footer.frame.top = true;
    footer.alignToBottom = true;
    const reports::FontSpec font = reports::timesNewRoman(8);
    const auto label = [&](const QString &name, double left, double top, const QString &caption) {
        return reports::addLabel(footer, name, left, top, caption, font);
    };
    qrlbName = label(QStringLiteral("qrlbName"), 0, 2.2, QString());
    qrlbAddress = label(QStringLiteral("qrlbAddress"), 0, 6.4, QString());
    qrlbCity = label(QStringLiteral("qrlbCity"), 0, 10.6, QString());
    qrlbPhone1
        = label(QStringLiteral("qrlbPhone1"), places.contactLeft, 1.8, QStringLiteral("Phone"));
    qrlbPhone2 = label(QStringLiteral("qrlbPhone2"), places.contactValueLeft, 1.8, QString());
    qrlbFax1 = label(QStringLiteral("qrlbFax1"), places.contactLeft, 6.4, QStringLiteral("Fax."));
    qrlbFax2 = label(QStringLiteral("qrlbFax2"), places.contactValueLeft, 6.4, QString());
    qrlbEmail = label(QStringLiteral("qrlbEmail"), places.contactLeft, 10.6, QString());
    qrlbBank1 = label(QStringLiteral("qrlbBank1"), places.bankLeft, 1.8, QStringLiteral("Bank"));
    qrlbBank2
        = reports::addMemo(footer, QStringLiteral("qrlbBank2"),
                           QRectF(places.bankValueLeft, 1.8, places.bankWidth, Height - 1.8), font);
    return footer;
}

void CompanyFooter::fillCompanyFooter(const CompanyData &company, bool alwaysWithState)
{
    qrlbName->caption = company.Name;
    qrlbAddress->caption = company.Address;
    qrlbCity->caption = companyCityLine(company, alwaysWithState);
    qrlbPhone2->caption = company.Phone;
    qrlbFax2->caption = company.Fax;
    qrlbEmail->caption = company.Email;
    qrlbBank2->lines = QStringList { company.Bank };
}

void CompanyFooter::showFilledFooterTitles()
{
    qrlbPhone1->enabled = !qrlbPhone2->caption.isEmpty();
    qrlbFax1->enabled = !qrlbFax2->caption.isEmpty();
    qrlbBank1->enabled = !qrlbBank2->lines.join(QString()).isEmpty();
}

} // namespace shell
