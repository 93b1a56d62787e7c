/*
 * Asks which printer, which pages and how many copies to print. The constructor only builds the
 * controls. On the first non-spontaneous show, FormShow fills the printer list from m_printers,
 * picking preselectedPrinter when it is in range, else the default, and puts the copies and the 1
 * to page count range in place. OK stores copies and, for a range, the parsed first and last page;
 * both stay 0 when All is chosen. Abort rejects without touching them.
 */
#include "qrselect.h"

#include "FormParts.h"
#include "Printers.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>

#include <stdexcept>

namespace printouts {

namespace {

// Both page boxes start disabled to match the All button checked in the constructor;
// AllPagesRbClick switches them with the Pages button.
QLineEdit *pageEdit(QWidget *parent, const QString &name, const QRect &place)
{
    QLineEdit *edit = ui::placeEdit(parent, name, place);
    edit->setEnabled(false); // only for a range of pages
    return edit;
}

// A page box holds digits only; the text still has to be a number the program can count with.
int pageNumber(const QString &text)
{
    bool ok = false;
    // toInt fails for an empty text and for digits beyond int range, such as "3000000000". "0"
    // converts to 0 and is not refused here.
    const int number = text.toInt(&ok);
    // The guarded call in BitBtn1Click catches this, and the dialog then stays open.
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return number;
}

} // namespace

// The printer list is not filled here but on showing, so copies and preselectedPrinter set between
// construction and show take effect. m_printers may be null.
TfrmSelectPrinter::TfrmSelectPrinter(ui::ModalRunner &runner,
                                     const ui::PrinterList *printers,
                                     int pageCount,
                                     QWidget *parent)
    : ui::Form(runner, QStringLiteral("TfrmSelectPrinter"), parent)
    , m_printers(printers)
    , m_pageCount(pageCount)
{
    setWindowTitle(QStringLiteral("Print"));
    setCentredOnScreen(true);
    setFixedSize(414, 203);

    Label1 = ui::placeLabel(this, QStringLiteral("Label1"), QStringLiteral("&Printer"),
                            QRect(8, 12, 48, 16));
    cbPrinters = new QComboBox(this);
    cbPrinters->setObjectName(QStringLiteral("cbPrinters"));
    cbPrinters->setGeometry(56, 9, 273, 22);
    cbPrinters->setEditable(false);
    // The & in the label text makes Alt+P move focus to the printer list.
    Label1->setBuddy(cbPrinters);

    GroupBox1 = new QGroupBox(QStringLiteral("Print range"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 42, 185, 112);
    AllPagesRb = new QRadioButton(QStringLiteral("&All"), GroupBox1);
    AllPagesRb->setObjectName(QStringLiteral("AllPagesRb"));
    AllPagesRb->setGeometry(10, 22, 165, 20);
    AllPagesRb->setChecked(true);
    RangeRb = new QRadioButton(QStringLiteral("Pages"), GroupBox1);
    RangeRb->setObjectName(QStringLiteral("RangeRb"));
    RangeRb->setGeometry(10, 48, 165, 20);
    Label2 = ui::placeLabel(GroupBox1, QStringLiteral("Label2"), QStringLiteral("&from:"),
                            QRect(28, 80, 32, 16));
    FromEdt = pageEdit(GroupBox1, QStringLiteral("FromEdt"), QRect(60, 77, 40, 22));
    Label2->setBuddy(FromEdt);
    Label3 = ui::placeLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("&to:"),
                            QRect(110, 80, 22, 16));
    ToEdt = pageEdit(GroupBox1, QStringLiteral("ToEdt"), QRect(132, 77, 40, 22));
    Label3->setBuddy(ToEdt);

    GroupBox2 = new QGroupBox(QStringLiteral("Copies"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(200, 42, 129, 112);
    Label4 = ui::placeLabel(GroupBox2, QStringLiteral("Label4"),
                            QStringLiteral("Number of &copies:"), QRect(10, 26, 112, 16));
    CopiesSe = new QSpinBox(GroupBox2);
    CopiesSe->setObjectName(QStringLiteral("CopiesSe"));
    CopiesSe->setGeometry(10, 48, 60, 22);
    // FormShow's copies value is clamped into 1..99 by the spin box, so 150 shows as 99.
    CopiesSe->setRange(1, 99);
    CopiesSe->setValue(1);
    Label4->setBuddy(CopiesSe);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(337, 8, 70, 25);
    // Enter presses OK.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("&Abort"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(337, 40, 70, 25);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setGeometry(4, 172, 406, 26);
    StatusLbl
        = ui::placeLabel(this, QStringLiteral("StatusLbl"), QString(), QRect(10, 177, 394, 16));

    // toggled fires on both check and uncheck, so choosing All again also disables the page boxes.
    on(RangeRb, &QRadioButton::toggled, [this] { AllPagesRbClick(); });
    on(FromEdt, &QLineEdit::textChanged, [this] { FromEdtChange(FromEdt); });
    on(ToEdt, &QLineEdit::textChanged, [this] { FromEdtChange(ToEdt); });
    // This is blocked while FormShow fills the list, so it runs once afterwards, not once per
    // printer added.
    on(cbPrinters, &QComboBox::currentIndexChanged, [this] { cbPrintersChange(); });
    on(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The index is into the list's order, because the combo is filled from names(). It is -1 when the
// combo is empty, such as when m_printers is null.
int TfrmSelectPrinter::chosenPrinter() const
{
    return cbPrinters->currentIndex();
}

void TfrmSelectPrinter::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (!event->spontaneous()) // not when the window manager merely shows it again
        guarded([this] { FormShow(); });
}

void TfrmSelectPrinter::FormShow()
{
    StatusLbl->setText(QStringLiteral("Wait..."));
    // A count of 0 or less becomes 1.
    if (copies <= 0)
        copies = 1;
    CopiesSe->setValue(copies);

    {
        // the printer is tested once the list is filled, not for every item added
        const QSignalBlocker filling(cbPrinters);
        cbPrinters->clear();
        if (m_printers) {
            // A combo index is passed straight to m_printers->at, so names() must come in the
            // list's own order.
            cbPrinters->addItems(m_printers->names());
            // An out-of-range choice, such as -1, or 5 with three printers, falls back to
            // defaultIndex.
            const bool known = preselectedPrinter >= 0 && preselectedPrinter < m_printers->count();
            cbPrinters->setCurrentIndex(known ? preselectedPrinter : m_printers->defaultIndex());
        }
    }

    // With 5 pages this reads "All 5 pages".
    AllPagesRb->setText(m_pageCount == 1 ? QStringLiteral("All (1 page)")
                                         : QStringLiteral("All %1 pages").arg(m_pageCount));
    FromEdt->setText(QStringLiteral("1"));
    // This fires textChanged on the disabled box too, and the digit check passes. A page count of
    // 0 gives "0".
    ToEdt->setText(QString::number(m_pageCount));

    QApplication::processEvents(); // "Wait..." is seen while the printer answers
    // Called by hand because the change signal was blocked while the list was filled.
    cbPrintersChange();
}

void TfrmSelectPrinter::cbPrintersChange()
{
    // Without a printer list, or when at gives no printer, the single-printouts text is shown.
    const ui::Printer *printer = m_printers ? m_printers->at(cbPrinters->currentIndex()) : nullptr;
    StatusLbl->setText(printer && printer->canMakeCopies()
                           ? QStringLiteral("Printer can handle multiple printouts")
                           : QStringLiteral("Printer can only handle single printouts"));
}

void TfrmSelectPrinter::AllPagesRbClick()
{
    FromEdt->setEnabled(RangeRb->isChecked());
    // The To box follows the From box, so the two are always enabled together.
    ToEdt->setEnabled(FromEdt->isEnabled());
}

void TfrmSelectPrinter::FromEdtChange(QLineEdit *edit)
{
    const QString text = edit->text();
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            // One non-digit clears the whole box: "12a" and "-1" both become empty. The clear
            // fires textChanged again with empty text, which passes the loop.
            edit->clear();
            return;
        }
    }
}

void TfrmSelectPrinter::BitBtn1Click()
{
    // Reset first, so choosing All leaves 0 in both pages.
    firstPage = 0;
    lastPage = 0;
    // Read before the range is checked, so copies keeps the new value even when the dialog stays
    // open.
    copies = CopiesSe->value();
    // A page box left empty cannot be converted: the error is shown and the window stays open,
    // so a range the user asked for is never printed as the whole report or as nothing.
    if (RangeRb->isChecked() && !guarded([this] {
            firstPage = pageNumber(FromEdt->text());
            lastPage = pageNumber(ToEdt->text());
        })) {
        // Both are zeroed even if the first page parsed and only the last failed.
        firstPage = 0;
        lastPage = 0;
        return;
    }
    accept();
}

} // namespace printouts
