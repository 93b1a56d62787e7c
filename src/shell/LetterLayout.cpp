/*
 * Builds the shared parts of the letter-paper printouts from plain tables of places.
 * `envelopeWindow` turns the context's envelope-side text into a window side, and
 * `companyCityLine` joins the company's city, state and zip. `LetterHead` adds the title band and
 * keeps a pointer to each label, and `placeHeadBySide` later moves those same labels, so it must
 * run after `addLetterHead`. `TermsAndTotal` adds the boxed summary band. `CompanyFooter` adds the
 * footer band; `fillCompanyFooter` must set its captions before `showFilledFooterTitles` reads
 * them.
 */
#include "LetterLayout.h"

#include "ProgramContext.h"
#include "SettingsKeys.h"

namespace shell {

// The comparisons are exact QString comparisons, so they are case-sensitive: a setting that
// differs from a constant only in letter case falls through to Neither.
reports::EnvelopeWindow envelopeWindow(const ProgramContext &context)
{
    if (context.EnvelopeSide == settings::EnvelopeRightSide)
        return reports::EnvelopeWindow::Right;
    if (context.EnvelopeSide == settings::EnvelopeLeftSide)
        return reports::EnvelopeWindow::Left;
    return reports::EnvelopeWindow::Neither;
}

// Example: City "Town", State "" and Zip "12345" give "Town, 12345" when alwaysWithState is false,
// and "Town, , 12345" when it is true, because the empty state is still joined between its two
// separators.
QString companyCityLine(const CompanyData &company, bool alwaysWithState)
{
    const QString separator = QStringLiteral(", ");
    if (company.State.isEmpty() && !alwaysWithState)
        return company.City + separator + company.Zip;
    return company.City + separator + company.State + separator + company.Zip;
}

reports::Band &LetterHead::addLetterHead(reports::Report &report,
                                         const QString &bandName,
                                         const LetterHeadPlaces &at)
{
    using reports::addLabel;
    using reports::arial;
    using FoldAt = LetterHeadPlaces::FoldAt;
    // Every printable below is added to this band, and its pointer is stored in a member so that
    // placeHeadBySide and the layouts can reach it later.
    reports::Band &title = report.addBand(reports::BandType::Title, bandName, at.height);
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"), at.logo);
    Logga->stretch = true;
    // The value labels start with an empty caption and get their text after the band is built.
    qrlbShortName = addLabel(title, QStringLiteral("qrlbShortName"), at.shortName.x(),
                             at.shortName.y(), QString(), arial(14, true));
    qrlbInvoice = reports::addCentredLabel(title, QStringLiteral("qrlbInvoice"), at.invoice.left,
                                           at.invoice.top, at.invoice.width, at.invoiceCaption,
                                           arial(14, true));
    qrlbInvoiceNo
        = reports::addCentredLabel(title, QStringLiteral("qrlbInvoiceNo"), at.invoiceNo.left,
                                   at.invoiceNo.top, at.invoiceNo.width);
    qrlbCustNo1 = addLabel(title, QStringLiteral("qrlbCustNo1"), at.custNoTitle.x(),
                           at.custNoTitle.y(), QStringLiteral("Customer no:"));
    qrlbCustNo2
        = addLabel(title, QStringLiteral("qrlbCustNo2"), at.custNoValue.x(), at.custNoValue.y());
    qrlbCust = addLabel(title, QStringLiteral("qrlbCust"), at.customer.x(), at.customer.y(),
                        QString(), arial(12, true));
    // The customer's designed left is kept because placeHeadBySide uses it as the right-side place
    // of the customer and of every address row.
    m_addressLeft = at.customer.x();
    // addressRows and addressRowTops are read at the same index, so addressRowTops needs at least
    // as many entries as addressRows. Each row gets the name given in the table.
    for (qsizetype row = 0; row < at.addressRows.size(); ++row)
        m_addressRows << addLabel(title, at.addressRows[row], m_addressLeft, at.addressRowTops[row],
                                  QString(), arial(12));
    // value(0) yields nullptr when the table names no address rows, so qrlbAddressRow1 then stays
    // null.
    qrlbAddressRow1 = m_addressRows.value(0);
    qrlbDate1 = addLabel(title, QStringLiteral("qrlbDate1"), at.dateTitle.x(), at.dateTitle.y(),
                         QStringLiteral("Date:"));
    qrlbDate2 = addLabel(title, QStringLiteral("qrlbDate2"), at.dateValue.x(), at.dateValue.y());
    // Without a due date both due-date pointers stay null; placeHeadBySide tests qrlbDueDate1 for
    // exactly this case.
    if (at.withDueDate) {
        qrlbDueDate1 = addLabel(title, QStringLiteral("qrlbDueDate1"), at.dueDateTitle.x(),
                                at.dueDateTitle.y(), QStringLiteral("Due date:"));
        qrlbDueDate2 = addLabel(title, QStringLiteral("qrlbDueDate2"), at.dueDateValue.x(),
                                at.dueDateValue.y());
    }
    // Both reference titles stand at x 0, the band's left edge. Only their values use
    // referenceValueLeft.
    qrlbYourReference1 = addLabel(title, QStringLiteral("qrlbYourReference1"), 0,
                                  at.yourReferenceTop, QStringLiteral("Your reference:"));
    qrlbYourReference2 = addLabel(title, QStringLiteral("qrlbYourReference2"),
                                  at.referenceValueLeft, at.yourReferenceTop);
    qrlbOurReference1 = addLabel(title, QStringLiteral("qrlbOurReference1"), 0, at.ourReferenceTop,
                                 QStringLiteral("Our reference:"));
    qrlbOurReference2 = addLabel(title, QStringLiteral("qrlbOurReference2"), at.referenceValueLeft,
                                 at.ourReferenceTop);
    const QString fold = QStringLiteral("<");
    // Example with fold at (150, 40): Left puts the mark's left edge at x 150; Right puts its
    // right edge at x 150; BandEdge ignores 150 and puts the right edge at the band's width.
    if (at.foldAt == FoldAt::Left)
        qrlbFold = addLabel(title, QStringLiteral("qrlbFold"), at.fold.x(), at.fold.y(), fold);
    else
        qrlbFold = reports::addRightAlignedLabel(
            title, QStringLiteral("qrlbFold"),
            at.foldAt == FoldAt::Right ? at.fold.x() : reports::bandWidth(report), at.fold.y(),
            fold);
    return title;
}

void LetterHead::placeHeadBySide(const LetterHeadSides &sides, reports::EnvelopeWindow side)
{
    // Each entry pairs a printable with its left edge for the right-side window and for the
    // left-side window. The customer and the address rows use m_addressLeft and 0: a customer
    // designed at x 110 stays at 110 for the right side and moves to the band's left edge for the
    // left side.
    QList<reports::SidePlace> places = {
        { qrlbDate1, sides.dateTitles.rightSide, sides.dateTitles.leftSide },
        { qrlbDate2, sides.dateValues.rightSide, sides.dateValues.leftSide },
        { qrlbInvoice, sides.invoice.rightSide, sides.invoice.leftSide },
        { qrlbInvoiceNo, sides.invoiceNo.rightSide, sides.invoiceNo.leftSide },
        { qrlbShortName, sides.shortName.rightSide, sides.shortName.leftSide },
        { Logga, sides.logo.rightSide, sides.logo.leftSide },
        { qrlbYourReference1, sides.referenceTitles.rightSide, sides.referenceTitles.leftSide },
        { qrlbOurReference1, sides.referenceTitles.rightSide, sides.referenceTitles.leftSide },
        { qrlbYourReference2, sides.referenceValues.rightSide, sides.referenceValues.leftSide },
        { qrlbOurReference2, sides.referenceValues.rightSide, sides.referenceValues.leftSide },
        { qrlbCustNo1, sides.custNoTitle.rightSide, sides.custNoTitle.leftSide },
        { qrlbCustNo2, sides.custNoValue.rightSide, sides.custNoValue.leftSide },
        { qrlbCust, m_addressLeft, 0 },
    };
    // The due-date labels exist only when the head was built with a due date. They reuse the date
    // columns so that they line up under "Date:".
    if (qrlbDueDate1) {
        places.append({ qrlbDueDate1, sides.dateTitles.rightSide, sides.dateTitles.leftSide });
        places.append({ qrlbDueDate2, sides.dateValues.rightSide, sides.dateValues.leftSide });
    }
    for (reports::Label *row : m_addressRows)
        places.append({ row, m_addressLeft, 0 });
    reports::placeBySide(places, side);
}

reports::Band &TermsAndTotal::addTermsAndTotal(reports::Report &report,
                                               const QString &bandName,
                                               const TermsAndTotalPlaces &at)
{
    using reports::addLabel;
    reports::Band &summary = report.addBand(reports::BandType::Summary, bandName, at.height);
    // Framing all four sides draws the summary as a closed box.
    summary.frame.top = summary.frame.bottom = summary.frame.left = summary.frame.right = true;
    summary.alignToBottom = true;
    qrlbTerms1 = addLabel(summary, QStringLiteral("qrlbTerms1"), at.termsTitleLeft, at.termsTop,
                          QStringLiteral("Terms:"));
    qrlbTerms2 = addLabel(summary, QStringLiteral("qrlbTerms2"), at.termsValueLeft, at.termsTop);
    qrlbTerms3 = addLabel(summary, QStringLiteral("qrlbTerms3"), at.termsDaysLeft, at.termsTop,
                          at.termsDays);
    qrlbTotal1 = addLabel(summary, QStringLiteral("qrlbTotal1"), at.totalTitleLeft, at.totalTop,
                          QStringLiteral("Total:"), reports::arial(12));
    // The font is copied so that underline can be switched on for the total value alone.
    reports::FontSpec totalFont = reports::arial(12, true);
    totalFont.underline = true;
    qrlbTotal2 = addLabel(summary, QStringLiteral("qrlbTotal2"), at.totalValueLeft, at.totalTop,
                          QString(), totalFont);
    QRMemo1 = reports::addMemo(summary, QStringLiteral("QRMemo1"), at.memo);
    QRMemo1->alignment = Qt::AlignHCenter | Qt::AlignTop;
    return summary;
}

reports::Band &CompanyFooter::addCompanyFooter(reports::Report &report,
                                               const QString &bandName,
                                               const CompanyFooterPlaces &places)
{
    reports::Band &footer = report.addBand(reports::BandType::PageFooter, bandName, Height);
    footer.frame.top = true;
    footer.alignToBottom = true;
    const reports::FontSpec font = reports::timesNewRoman(8);
    // The lambda captures the footer band and the font, so every footer label is Times New Roman 8
    // without repeating either argument.
    const auto label = [&](const QString &name, double left, double top, const QString &caption) {
        return reports::addLabel(footer, name, left, top, caption, font);
    };
    // The left column stands at tops 2.2, 6.4 and 10.6, which is 4.2 mm apart. Phone and Bank
    // start higher, at 1.8; fax and e-mail share the 6.4 and 10.6 rows.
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
    // The bank memo runs from its top at 1.8 to the band's bottom, so its box is 15.4 − 1.8 = 13.6
    // mm high.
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
    // The whole bank text goes in as a single line; the memo's box does the wrapping.
    qrlbBank2->lines = QStringList { company.Bank };
}

void CompanyFooter::showFilledFooterTitles()
{
    // The titles follow the captions set by fillCompanyFooter, so this must run after it. A bank
    // memo holding only an empty line joins to "", which disables "Bank".
    qrlbPhone1->enabled = !qrlbPhone2->caption.isEmpty();
    qrlbFax1->enabled = !qrlbFax2->caption.isEmpty();
    qrlbBank1->enabled = !qrlbBank2->lines.join(QString()).isEmpty();
}

} // namespace shell
