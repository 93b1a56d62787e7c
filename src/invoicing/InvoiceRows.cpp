// The rows of the document: the grid on TRow, its keys, the row arithmetic and the total.
#include "Invoice.h"

#include "DbGrid.h"
#include "DisplayFormats.h"
#include "FormParts.h"
#include "ProgramContext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cfenv>
#include <cmath>

namespace invoicing {

namespace {

enum Column { Item, Code, Description, Qty, Price, Unit, Discount, Sum };

const QString CodeField = QStringLiteral("Code");
const QString UnitField = QStringLiteral("Unit");
const QString QtyField = QStringLiteral("Qty");
const QString PriceField = QStringLiteral("Price");
const QString SumField = QStringLiteral("Sum");

const QString ProductHint = QStringLiteral("Alt for taxes, F10  or SPACE for products");

// Rounds to the nearest whole number, halves to the even neighbour, in extended precision.
std::int64_t roundHalfEven(long double value)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(value);
    std::fesetround(mode);
    return std::int64_t(rounded);
}

// Quantity times price to whole cents, computed on the price's ten-thousandths.
db::Currency rowSum(double qty, db::Currency price)
{
    const std::int64_t cents = roundHalfEven((long double)qty * price.scaled() / 100.0L);
    return db::Currency::fromScaled(cents * 100);
}

// Percent of a base, kept to ten-thousandths (a tax amount is not rounded to cents).
db::Currency taxSum(double percent, db::Currency base)
{
    return db::Currency::fromScaled(roundHalfEven((long double)percent * base.scaled() / 100.0L));
}

} // namespace

void TfmInvoice::createGrid()
{
    dsTRow.setDataset(&dbTRow);
    gdInvoiceRows = new ui::DbGrid(dsTRow, runner(), pnlDetail);
    gdInvoiceRows->setObjectName(QStringLiteral("gdInvoiceRows"));
    gdInvoiceRows->setGeometry(2, 2, pnlDetail->width() - 4, pnlDetail->height() - 4);
    gdInvoiceRows->setAccessibleName(QStringLiteral("Invoice rows"));
    gdInvoiceRows->horizontalHeader()->setAccessibleName(QStringLiteral("Column titles"));
    gdInvoiceRows->verticalHeader()->setAccessibleName(QStringLiteral("Row indicator"));
    if (auto *corner = gdInvoiceRows->findChild<QAbstractButton *>())
        corner->setAccessibleName(QStringLiteral("Select all rows"));
    ui::setHelpContext(gdInvoiceRows, 25);
    // a narrow face one step larger than the program's font, so the rows read well and fit
    QFont font = ui::largerFont(gdInvoiceRows->font());
    font.setFamily(QStringLiteral("Liberation Sans Narrow"));
    gdInvoiceRows->setFont(font);
    gdInvoiceRows->setRowIndicator(true);
    gdInvoiceRows->setFitColumns(false);

    const auto number = [](const QVariant &value) {
        return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
    };
    gdInvoiceRows->setColumns({
        // the short text columns narrow enough that Sum shows without scrolling
        { .fieldName = QStringLiteral("Item"), .title = QStringLiteral("Item"), .width = 40 },
        { .fieldName = CodeField, .title = QStringLiteral("Code"), .width = 85 },
        { .fieldName = QStringLiteral("Description"),
          .title = QStringLiteral("Description"),
          .width = 285 },
        { .fieldName = QtyField,
          .title = QStringLiteral("Qty"),
          .width = 59,
          .displayText = number },
        { .fieldName = PriceField, .title = QStringLiteral("Price"), .width = 75 },
        { .fieldName = UnitField, .title = QStringLiteral("Unit"), .width = 40 },
        { .fieldName = QStringLiteral("Discount"),
          .title = QStringLiteral("Discount"),
          .visible = false },
        { .fieldName = SumField, .title = QStringLiteral("Sum"), .width = 100 },
    });

    gdInvoiceRows->keyDown
        = [this](QKeyEvent &event, bool &handled) { gdInvoiceRowsKeyDown(event, handled); };
    connect(gdInvoiceRows, &ui::DbGrid::columnExited, this,
            [this](int column) { gdInvoiceRowsColExit(column); });
    connect(gdInvoiceRows, &ui::DbGrid::columnEntered, this,
            [this](int column) { gdInvoiceRowsColEnter(column); });
    gdInvoiceRows->viewport()->installEventFilter(this);

    // a typed or fetched value is the user's change; the recomputation's are not
    connect(&dsTRow, qOverload<db::DatasetEvent, int>(&ui::DataSource::datasetEvent), this,
            [this](db::DatasetEvent event, int) {
                if (event == db::DatasetEvent::FieldChanged)
                    markChanged();
            });
    // tax rows keep their amounts until the next column exit
    dbTRow.afterDelete = [this](db::Dataset &) {
        markChanged();
        Totalsums();
    };
}

void TfmInvoice::gdInvoiceRowsColEnter(int column)
{
    gdInvoiceRows->setToolTip(column == Code ? ProductHint : QString());
}

void TfmInvoice::gdInvoiceRowsKeyDown(QKeyEvent &event, bool &handled)
{
    const int column = gdInvoiceRows->selectedColumn();
    const auto open = [&](const std::function<void()> &picker) {
        handled = true;
        if (picker)
            picker();
    };
    switch (event.key()) {
    case Qt::Key_Control:
        if (column == Item) {
            handled = true;
            btnPrint->setFocus();
        }
        break;
    case Qt::Key_Alt:
        if (column == Code)
            open(showTaxPicker);
        break;
    case Qt::Key_F10:
    case Qt::Key_Space:
        if (column == Code)
            open(showProductPicker);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        handled = true;
        if (column >= Item && column <= Price) {
            gdInvoiceRows->setSelectedColumn(column + 1);
        } else if (column == Unit) {
            gdInvoiceRows->setSelectedColumn(Sum); // past the hidden Discount
        } else if (column == Sum) {
            // leaving Sum on the new row opens the next one (the column exit appends)
            if (!gdInvoiceRows->commitEditor())
                return;
            if (dbTRow.state() != db::DatasetState::Insert)
                dbTRow.append();
            gdInvoiceRows->setSelectedColumn(Item);
        }
        break;
    default:
        break;
    }
}

void TfmInvoice::AllRows()
{
    Quiet quiet(*this);
    const bool adding = dbTRow.state() == db::DatasetState::Insert;
    const db::Bookmark current = adding ? db::NoBookmark : dbTRow.bookmark();
    db::Currency base;
    dbTRow.disableControls();
    try {
        dbTRow.first(); // posts a row being edited or added; drops an untouched new one
        while (!dbTRow.eof()) {
            dbTRow.edit();
            const bool tax = dbTRow.fieldByName(CodeField).asString() == QLatin1String("Tax")
                && dbTRow.fieldByName(UnitField).asString() == QLatin1String("%");
            const double qty = dbTRow.fieldByName(QtyField).asFloat();
            db::Currency sum;
            if (tax) {
                dbTRow.fieldByName(PriceField).setAsCurrency(base);
                sum = taxSum(qty, base);
                base = db::Currency();
            } else {
                sum = rowSum(qty, dbTRow.fieldByName(PriceField).asCurrency());
                base += sum;
            }
            if (sum == db::Currency())
                dbTRow.fieldByName(SumField).clear();
            else
                dbTRow.fieldByName(SumField).setAsCurrency(sum);
            dbTRow.next();
        }
        if (dbTRow.state() != db::DatasetState::Browse)
            dbTRow.post();
        // A row that was being added has been posted and is now the last row: stand there
        // (past the rows the user had), so that leaving its Sum opens the next one.
        m_pastEnd = adding;
        if (adding)
            dbTRow.last();
        else if (current != db::NoBookmark && dbTRow.bookmarkValid(current))
            dbTRow.gotoBookmark(current);
    } catch (...) {
        dbTRow.enableControls();
        throw;
    }
    dbTRow.enableControls();
}

void TfmInvoice::Totalsums()
{
    dbq1.close();
    dbq1.setSql({ QStringLiteral("SELECT Sum(\"Sum\")AS Total FROM TRow") });
    dbq1.open();
    const db::Field total = dbq1.fieldByName(QStringLiteral("Total"));
    InvoiceTotal = total.isNull() ? db::Currency() : db::Currency::fromDouble(total.asFloat());
    dbq1.close();
    if (cbDocument->currentText() == QLatin1String("Credit invoice"))
        InvoiceTotal = -InvoiceTotal;
    // the shown (and printed) total may be rounded; the stored one stays exact
    const db::Currency shown = m_context.Rounding ? InvoiceTotal.rounded(0) : InvoiceTotal;
    edTotal->setText(db::displayFormats().currency(shown));
}

bool TfmInvoice::commitRows()
{
    if (!gdInvoiceRows->commitEditor())
        return false;
    AllRows();
    Totalsums();
    return true;
}

void TfmInvoice::gdInvoiceRowsColExit(int column)
{
    AllRows();
    Totalsums();

    const auto reject = [this](const QString &message, const QString &field, int selectColumn) {
        beep();
        information(message);
        Quiet quiet(*this);
        if (dbTRow.state() == db::DatasetState::Browse)
            dbTRow.edit();
        dbTRow.fieldByName(field).clear();
        dbTRow.post();
        // the row's sum and the total follow the cleared field at once
        AllRows();
        Totalsums();
        gdInvoiceRows->setSelectedColumn(selectColumn);
        gdInvoiceRows->setFocus();
    };
    if (!dbTRow.isEmpty()) {
        const double qty = dbTRow.fieldByName(QtyField).asFloat();
        const db::Currency price = dbTRow.fieldByName(PriceField).asCurrency();
        const db::Currency limit5 = db::Currency::fromScaled(99999 * db::Currency::Scale);
        const db::Currency limit6 = db::Currency::fromScaled(999999 * db::Currency::Scale);
        if (column == Qty && qty > 999999) {
            reject(QStringLiteral("Please, not more than 999 999"), QtyField, Description);
            return;
        }
        if (column == Price && price > limit5 && qty > 99999) {
            reject(QStringLiteral("Please, not more than 99 999:-"), PriceField, Qty);
            return;
        }
        if (column == Price && price > limit6) {
            reject(QStringLiteral("Please, not more than 999 999:-"), PriceField, Qty);
            return;
        }
    }
    if (column == Sum && m_pastEnd)
        dbTRow.append();
}

} // namespace invoicing
