#pragma once

#include "Form.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ui {
class PrinterList;
}

namespace printouts {

// Asks on which printer to print, all pages or a range, and how many copies; tells whether the
// chosen printer makes copies itself. It only collects the choice: the preview prints.
class TfrmSelectPrinter : public ui::Form
{
    Q_OBJECT

public:
    // printers: the installed printers (not owned; may be null when there are none);
    // pageCount: the pages of the printout.
    TfrmSelectPrinter(ui::ModalRunner &runner,
                      const ui::PrinterList *printers,
                      int pageCount,
                      QWidget *parent = nullptr);

    // Set before showing.
    int preselectedPrinter = 0; // index of the printer selected when the window opens

    // Read after OK.
    int copies = 0; // at least 1 once shown
    int firstPage = 0; // 0 for all pages
    int lastPage = 0; // 0 for all pages
    int chosenPrinter() const; // index in the printer list; -1 when there is none

    QLabel *Label1 = nullptr;
    QComboBox *cbPrinters = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *AllPagesRb = nullptr;
    QRadioButton *RangeRb = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *FromEdt = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *ToEdt = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label4 = nullptr;
    QSpinBox *CopiesSe = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QFrame *Bevel1 = nullptr;
    QLabel *StatusLbl = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void cbPrintersChange();
    void AllPagesRbClick();
    void FromEdtChange(QLineEdit *edit);
    void BitBtn1Click();

    const ui::PrinterList *m_printers;
    int m_pageCount;
};

} // namespace printouts
