/*
 * Lists every stored invoice head through the editor's own IHead data source so the user can
 * reopen one. The grid and the navigator share the editor's dsIHead, so moving here moves the
 * editor's dbIHead record. Rows are coloured by headColour from the Printed and Archived fields,
 * and a title click changes dbIHead's index. Fetching asks the editor to open the current head,
 * then closes.
 */
#include "GetInv.h"

#include "DbGrid.h"
#include "DbNavigator.h"
#include "Invoice.h"
#include "ProgramContext.h"

#include <QLabel>
#include <QVBoxLayout>

namespace invoicing {

namespace {
enum Column { Document, InvoiceDate, CustomerNo, Customer };
} // namespace

TfmGetInv::TfmGetInv(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::PickerForm(*context.runner, QStringLiteral("TfmGetInv"), parent)
    , m_editor(editor)
{
    setWindowTitle(QStringLiteral("Orvalen - get invoice"));
    setHelpContext(26);
    setHelpFile(context.helpFile());
    QVBoxLayout *layout = addMenu(context.help, context.helpFile(), QStringLiteral("IDH_GetInv"));

    lbForklar = new QLabel(QStringLiteral("Blue = unprinted, gray = archived"), this);
    lbForklar->setObjectName(QStringLiteral("lbForklar"));
    lbForklar->setAlignment(Qt::AlignCenter);

    addPickerGrid(
        m_editor.dsIHead, QStringLiteral("gdFaktsok"), QStringLiteral("Doubleclick to fetch"),
        {
            { .fieldName = QStringLiteral("Document"), .title = QStringLiteral("Document") },
            { .fieldName = QStringLiteral("Invoice date"),
              .title = QStringLiteral("Invoice date") },
            { .fieldName = QStringLiteral("Customer no"), .title = QStringLiteral("Customer no") },
            { .fieldName = QStringLiteral("Customer"), .title = QStringLiteral("Customer") },
        });
    db::Table &heads = m_editor.dbIHead;
    // The colour callback holds the editor's table by reference and looks up each field's position
    // for every row it colours.
    gdFaktsok->setRowTextColor([&heads](int, const QList<QVariant> &values) {
        return headColour(values.value(heads.fieldIndex(QStringLiteral("Printed"))),
                          values.value(heads.fieldIndex(QStringLiteral("Archived"))));
    });
    addNavigator(m_editor.dsIHead);

    layout->addWidget(lbForklar);
    layout->addWidget(gdFaktsok, 1);
    layout->addWidget(dbnfaktsok);

    placeOverMainWindow(0, 1); // where the main window is, as large
}

TfmGetInv::~TfmGetInv() = default;

QColor TfmGetInv::headColour(const QVariant &printed, const QVariant &archived)
{
    // A null Printed counts as unprinted. Example: Printed true with Archived null gives black;
    // Printed true with a valid Archived date gives gray.
    if (printed.isNull() || !printed.toBool())
        return QColor(Qt::blue);
    if (archived.isNull() || !archived.toDate().isValid())
        return QColor(Qt::black);
    return QColor(Qt::gray);
}

void TfmGetInv::gdFaktsokTitleClick(int column)
{
    // the order stays for the editor's life; storing finds heads by ID, whatever the order
    const char *index = column == CustomerNo ? "Customer no"
        : column == Customer                 ? "Customer"
                                             : "Invoice date";
    // Document, and any column not named above, falls back to the invoice-date index.
    m_editor.dbIHead.setIndexName(QString::fromLatin1(index));
}

void TfmGetInv::FetchInvoice()
{
    m_editor.OpenInvoice();
    accept();
}

} // namespace invoicing
