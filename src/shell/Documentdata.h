#pragma once

#include "SettingsForm.h"

#include <QLocale>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace shell {

class TestLayout;
class TfmqrTestM;
class TfmqrTestUS;

// The program setup: every invoicing, reminder, finance charging, customer numbering and
// printing setting of OrvalenI.ini, and a test page that shows where an invoice sits on the
// letter paper. Closing the window, in any way, stores every value: a box that does not hold a
// number gets its fallback, nothing is refused. When the file cannot be written the error is
// shown and the window stays open.
class TfmDocumentdata : public SettingsForm
{
    Q_OBJECT

public:
    explicit TfmDocumentdata(ProgramContext &context, QWidget *parent = nullptr);
    ~TfmDocumentdata() override;

    void cbAutoCustNoClick();
    void rgEnvelopeClick();
    void edTopMarginExit();
    void edBottomMarginExit();
    void btnTestPrintClick();
    // Checks and stores every value and writes the file.
    void FormClose() override;

    // Fill a test page with sample values, the company's data and the free text as typed.
    void SetTestValuesM(TfmqrTestM &layout) const;
    void SetTestValuesUS(TfmqrTestUS &layout) const;

    // Decimal numbers are checked in the user's number format; tests set another.
    void setNumberLocale(const QLocale &locale) { m_numberLocale = locale; }

    QFrame *pnlInvoice = nullptr;
    QGroupBox *rgEnvelope = nullptr;
    QRadioButton *rgEnvelopeLeftSide = nullptr; // the items of the radio group
    QRadioButton *rgEnvelopeRightSide = nullptr;
    QCheckBox *cbAuto = nullptr;
    QCheckBox *cbRound = nullptr;
    QCheckBox *cbEInvoice = nullptr; // electronic invoices with the PDF printer
    QLineEdit *edTerms = nullptr;
    QPlainTextEdit *mFreeText = nullptr;

    QFrame *pnlReminder = nullptr;
    QLineEdit *edRemind1Days = nullptr;
    QLineEdit *edRemind2Days = nullptr;
    QLineEdit *edRemind3Days = nullptr;
    QPlainTextEdit *mRemind1Text = nullptr;
    QPlainTextEdit *mRemind2Text = nullptr;
    QPlainTextEdit *mRemind3Text = nullptr;

    QFrame *pnlCustomer = nullptr;
    QCheckBox *cbAutoCustNo = nullptr;
    QLabel *lbNextCustNo = nullptr;
    QLineEdit *edNextCustNo = nullptr;

    QFrame *pnlInterest = nullptr;
    QLineEdit *edInterestrate = nullptr;
    QLineEdit *edInvCharge = nullptr;
    QLineEdit *edThreshold = nullptr;

    QFrame *pnlPrinting = nullptr;
    QLineEdit *edTopMargin = nullptr;
    QLineEdit *edBottomMargin = nullptr;
    QPushButton *btnTestPrint = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildInvoicePanel(QWidget *client);
    void buildReminderPanel(QWidget *client);
    void buildCustomerPanel(QWidget *client);
    void buildInterestPanel(QWidget *client);
    void buildPrintingPanel(QWidget *client);
    void FormCreate();
    void setTestValues(TestLayout &layout, const QString &invoiceNo) const;
    void showNextCustNo(bool visible);
    QString envelopeText() const;

    std::array<QLineEdit *, 3> reminderDays() const;
    std::array<QPlainTextEdit *, 3> reminderTexts() const;

    QLocale m_numberLocale = QLocale::system();
    bool m_eInvoiceDefault = false;
    bool m_eInvoiceKeyExists = false;
};

} // namespace shell
