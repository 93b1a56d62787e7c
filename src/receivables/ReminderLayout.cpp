#include "ReminderLayout.h"

#include "DateText.h"
#include "MoneyText.h"
#include "PageRenderer.h"
#include "SettingsKeys.h"
#include "qrReminderM.h"
#include "qrReminderUS.h"

#include <QFileInfo>

namespace receivables {

db::Currency reminderBalance(bool restIsNull, db::Currency rest, db::Currency total)
{
    return !restIsNull && rest > db::Currency() ? rest : total;
}

std::unique_ptr<ReminderLayout> createReminderLayout(shell::ProgramContext &context)
{
    if (context.usLayout())
        return std::make_unique<TfmqrReminderUS>(context);
    return std::make_unique<TfmqrReminderM>(context);
}

ReminderLayout::ReminderLayout(const Design &design, shell::ProgramContext &context)
    : m_context(context)
{
    m_report.name = design.reportName;
    m_report.title = QStringLiteral("Reminder");
    m_report.page.paper = design.paper;
    m_report.page.landscape = false;
    m_report.page.margins = QMarginsF(25, 10, 10, 15); // left, top, right, bottom
    m_report.beforePrint = [this](reports::Report &, bool &) { qrReminderBeforePrint(); };
    m_report.afterPrint = [this](reports::Report &) {
        if (onPrinted)
            onPrinted();
    };
    addTitle(design);
    addBody(design);
    addFooter(design);
}

ReminderLayout::~ReminderLayout() = default;

// ---- building ---------------------------------------------------------------------------------

void ReminderLayout::addTitle(const Design &design)
{
    reports::Band &title = m_report.addBand(reports::BandType::Title, QStringLiteral("QRBand1"),
                                            design.titleHeight);
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"), QRectF(1.3, 1.1, 50.3, 25.1));
    Logga->stretch = true;
    qrlbShortName = addLabel(title, QStringLiteral("qrlbShortName"), design.shortName.x(),
                             design.shortName.y(), QString(), arial(14, true));
    const auto centred = [&title](const QString &name, double left, double top,
                                  const reports::FontSpec &font) {
        auto *label = title.add<reports::Label>(
            name, QRectF(left, top, 44.1, reports::textSize(QStringLiteral("X"), font).height()));
        label->font = font;
        label->alignment = Qt::AlignHCenter | Qt::AlignTop;
        return label;
    };
    qrlbInvoice = centred(QStringLiteral("qrlbInvoice"), 114.7, 2.2, arial(14, true));
    qrlbInvoiceNo = centred(QStringLiteral("qrlbInvoiceNo"), 114.9, 8.4, arial(10));
    qrlbCustNo1 = addLabel(title, QStringLiteral("qrlbCustNo1"), 105.4, 14.3,
                           QStringLiteral("Customer no:"));
    qrlbCustNo2 = addLabel(title, QStringLiteral("qrlbCustNo2"), 128.5, 14.3);
    qrlbCust = addLabel(title, QStringLiteral("qrlbCust"), design.addressLeft, design.customerTop,
                        QString(), arial(12, true));
    for (int row = 0; row < design.addressTops.size(); ++row)
        m_addressRows << addLabel(title, QStringLiteral("qrlbAddressRow%1").arg(row + 1),
                                  design.addressLeft, design.addressTops[row], QString(), arial(12));
    qrlbAddressRow1 = m_addressRows.value(0);
    qrlbAddressRow2 = m_addressRows.value(1);
    qrlbDate1 = addLabel(title, QStringLiteral("qrlbDate1"), 0.2, 33.5, QStringLiteral("Date:"));
    qrlbDate2 = addLabel(title, QStringLiteral("qrlbDate2"), design.dateValueLeft, 33.5);
    qrlbYourReference1 = addLabel(title, QStringLiteral("qrlbYourReference1"), 0,
                                  design.yourReferenceTop, QStringLiteral("Your reference:"));
    qrlbYourReference2
        = addLabel(title, QStringLiteral("qrlbYourReference2"), 26.5, design.yourReferenceTop);
    qrlbOurReference1 = addLabel(title, QStringLiteral("qrlbOurReference1"), 0,
                                 design.ourReferenceTop, QStringLiteral("Our reference:"));
    qrlbOurReference2
        = addLabel(title, QStringLiteral("qrlbOurReference2"), 26.5, design.ourReferenceTop);
    if (design.foldLeft < 0) {
        const double width = 20;
        qrlbFold = addLabel(title, QStringLiteral("qrlbFold"), bandWidth() - width, design.foldTop,
                            QStringLiteral("<"));
        qrlbFold->geometry.setWidth(width);
        qrlbFold->alignment = Qt::AlignRight | Qt::AlignTop;
    } else {
        qrlbFold = addLabel(title, QStringLiteral("qrlbFold"), design.foldLeft, design.foldTop,
                            QStringLiteral("<"));
    }
}

void ReminderLayout::addBody(const Design &design)
{
    // The one band of the body prints once, after the title: the report has no records, so it is
    // the summary band.
    reports::Band &body = m_report.addBand(reports::BandType::Summary, QStringLiteral("QRBand2"),
                                           design.bodyHeight);
    body.frame.top = true;
    const reports::FontSpec heading = arial(8, true);
    const double lefts[] = { 0, 30.0, 52.9, 79.4 };
    const QString headings[] = { QStringLiteral("Invoice"), QStringLiteral("Date"),
                                 QStringLiteral("Balance"), QStringLiteral("Due") };
    for (int i = 0; i < 4; ++i)
        addLabel(body, QStringLiteral("qrlbHeading%1").arg(i + 1), lefts[i], design.headingTop,
                 headings[i], heading);
    qrlbInvNo = addLabel(body, QStringLiteral("qrlbInvNo"), lefts[0], design.valueTop);
    qrlbInvDate = addLabel(body, QStringLiteral("qrlbInvDate"), lefts[1], design.valueTop);
    qrlbInvTot = addLabel(body, QStringLiteral("qrlbInvTot"), lefts[2], design.valueTop);
    qrlbInvDue = addLabel(body, QStringLiteral("qrlbInvDue"), lefts[3], design.valueTop);
    const reports::FontSpec font = arial(10);
    PsQRMemo1 = body.add<reports::Memo>(
        QStringLiteral("PsQRMemo1"),
        QRectF(0, design.memoTop, bandWidth(), reports::textSize(QStringLiteral("X"), font).height()));
    PsQRMemo1->font = font;
}

void ReminderLayout::addFooter(const Design &design)
{
    reports::Band &footer
        = m_report.addBand(reports::BandType::PageFooter, QStringLiteral("QRBand4"), 15.4);
    footer.frame.top = true;
    footer.alignToBottom = true;
    reports::FontSpec font;
    font.family = QStringLiteral("Times New Roman");
    font.pointSize = 8;
    qrlbName = addLabel(footer, QStringLiteral("qrlbName"), 0, 2.2, QString(), font);
    qrlbAddress = addLabel(footer, QStringLiteral("qrlbAddress"), 0, 6.4, QString(), font);
    qrlbCity = addLabel(footer, QStringLiteral("qrlbCity"), 0, 10.6, QString(), font);
    qrlbPhone1
        = addLabel(footer, QStringLiteral("qrlbPhone1"), 76.5, 1.8, QStringLiteral("Phone"), font);
    qrlbPhone2 = addLabel(footer, QStringLiteral("qrlbPhone2"), 85.8, 1.8, QString(), font);
    qrlbFax1 = addLabel(footer, QStringLiteral("qrlbFax1"), 76.5, 6.4, QStringLiteral("Fax."), font);
    qrlbFax2 = addLabel(footer, QStringLiteral("qrlbFax2"), 85.8, 6.4, QString(), font);
    qrlbEmail = addLabel(footer, QStringLiteral("qrlbEmail"), 76.5, 10.6, QString(), font);
    qrlbBank1 = addLabel(footer, QStringLiteral("qrlbBank1"), design.bankCaptionLeft,
                         design.bankCaptionTop, QStringLiteral("Bank"), font);
    qrlbBank2 = footer.add<reports::Memo>(QStringLiteral("qrlbBank2"), design.bankBox);
    qrlbBank2->font = font;
}

void ReminderLayout::FormCreate(double addressLeftForRightSide)
{
    struct Place
    {
        reports::Printable *printable;
        double rightSide; // mm from the band's left edge
        double leftSide;
    };
    QList<Place> places = {
        { qrlbDate1, 0, 132.3 },
        { qrlbDate2, 17.6, 149.9 },
        { qrlbInvoice, 114.7, 11.0 },
        { qrlbInvoiceNo, 114.7, 11.0 },
        { qrlbShortName, 11.0, 121.3 },
        { Logga, 1.1, 121.3 },
        { qrlbYourReference1, 0, 97.0 },
        { qrlbOurReference1, 0, 97.0 },
        { qrlbYourReference2, 26.5, 123.5 },
        { qrlbOurReference2, 26.5, 123.5 },
        { qrlbCustNo1, 105.8, 4.4 },
        { qrlbCustNo2, 129.0, 27.6 },
        { qrlbCust, addressLeftForRightSide, 0 },
    };
    for (reports::Label *row : m_addressRows)
        places.append({ row, addressLeftForRightSide, 0 });

    const bool right = m_context.EnvelopeSide == shell::settings::EnvelopeRightSide;
    const bool left = m_context.EnvelopeSide == shell::settings::EnvelopeLeftSide;
    if (right || left)
        for (const Place &place : places)
            place.printable->geometry.moveLeft(right ? place.rightSide : place.leftSide);

    m_report.page.margins.setTop(m_context.TopMargin);
    m_report.page.margins.setBottom(m_context.BottomMargin);
}

// ---- filling ----------------------------------------------------------------------------------

void ReminderLayout::setValues(const ReminderPrintValues &values)
{
    const QString level = QString::number(values.level);
    qrlbInvoice->caption = QStringLiteral("REMINDER ") + level;
    qrlbInvoiceNo->caption = values.invoiceNo + QStringLiteral("-R") + level;
    m_report.title = qrlbInvoice->caption + QLatin1Char(' ') + qrlbInvoiceNo->caption;
    qrlbDate2->caption = sys::formatShortDate(values.today);

    qrlbCustNo2->caption = values.customerNo;
    qrlbYourReference2->caption = values.yourReference;
    qrlbOurReference2->caption = values.ourReference;
    qrlbCust->caption = values.customer;
    const QString rows[] = { values.addressLine1, values.addressLine2, values.addressLine3 };
    for (int row = 0; row < m_addressRows.size(); ++row)
        m_addressRows[row]->caption = rows[row];
    qrlbInvNo->caption = values.headInvoiceNo;
    qrlbInvDate->caption = sys::formatShortDate(values.invoiceDate);
    qrlbInvTot->caption = sys::currencyText(values.balance);
    qrlbInvDue->caption = sys::formatShortDate(values.due);
    PsQRMemo1->lines = values.text;

    const shell::CompanyData &company = m_context.Company;
    qrlbShortName->caption = company.Shortname;
    const QString logo = m_context.DataFolder + QStringLiteral("/Logo.bmp");
    if (QFileInfo::exists(logo)) {
        const QImage picture(logo);
        // A file that is no picture leaves the short name in its place.
        if (!picture.isNull()) {
            Logga->image = picture;
            qrlbShortName->enabled = false;
        }
    }

    const QString separator = QStringLiteral(", ");
    qrlbName->caption = company.Name;
    qrlbAddress->caption = company.Address;
    qrlbCity->caption = company.State.isEmpty()
        ? company.City + separator + company.Zip
        : company.City + separator + company.State + separator + company.Zip;
    qrlbPhone2->caption = company.Phone;
    qrlbFax2->caption = company.Fax;
    qrlbEmail->caption = company.Email;
    qrlbBank2->lines = company.Bank.isEmpty() ? QStringList() : company.Bank.split(QLatin1Char('\n'));
}

// ---- handlers ---------------------------------------------------------------------------------

// A caption prints only beside a value.
void ReminderLayout::qrReminderBeforePrint()
{
    qrlbYourReference1->enabled = !qrlbYourReference2->caption.isEmpty();
    qrlbOurReference1->enabled = !qrlbOurReference2->caption.isEmpty();
    qrlbCustNo1->enabled = !qrlbCustNo2->caption.isEmpty();
    qrlbPhone1->enabled = !qrlbPhone2->caption.isEmpty();
    qrlbFax1->enabled = !qrlbFax2->caption.isEmpty();
    qrlbBank1->enabled = !qrlbBank2->lines.join(QString()).trimmed().isEmpty();
}

// ---- helpers ----------------------------------------------------------------------------------

reports::FontSpec ReminderLayout::arial(double points, bool bold)
{
    reports::FontSpec font;
    font.family = QStringLiteral("Arial");
    font.pointSize = points;
    font.bold = bold;
    return font;
}

reports::Label *ReminderLayout::addLabel(reports::Band &band, const QString &name, double left,
                                         double top, const QString &caption,
                                         const reports::FontSpec &font)
{
    auto *label = band.add<reports::Label>(
        name, QRectF(left, top, 40, reports::textSize(QStringLiteral("X"), font).height()), caption);
    label->font = font;
    label->autoSize = true;
    return label;
}

double ReminderLayout::bandWidth() const
{
    const QMarginsF &margins = m_report.page.margins;
    return m_report.page.paperSize().width() - margins.left() - margins.right();
}

} // namespace receivables
