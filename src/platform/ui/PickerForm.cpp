/*
 * Provides the base for picker windows: a grid, with an optional navigator, over a data source. A
 * double click or Enter in the grid calls fetch(), and a title click calls titleClick(). A picker
 * made with OwnTable holds an Own: an optional named session, a table in that session or the
 * default one, and a DataSource over the table. The session(), table() and source() accessors
 * assert that it exists. listRegister stores the password and index and adds the sort panel.
 * showEvent then opens the table, and done closes it and removes the password, each inside
 * guarded.
 */
#include "PickerForm.h"

#include "DataSource.h"
#include "DbGrid.h"
#include "DbNavigator.h"
#include "Session.h"
#include "Table.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ui {

// The picker's own table, in its own session or in the default one, and the source over it.
struct PickerForm::Own
{
    // The declaration order matters: ownSession is built before table, so the table can be created
    // in it, and it is destroyed after the table. With an empty name, the table uses the default
    // session.
    explicit Own(const QString &sessionName)
        : ownSession(sessionName.isEmpty() ? nullptr : std::make_unique<db::Session>(sessionName))
        , table(ownSession ? *ownSession : db::Session::defaultSession())
    {
        source.setDataset(&table);
    }

    std::unique_ptr<db::Session> ownSession;
    db::Table table;
    DataSource source;
};

PickerForm::PickerForm(ModalRunner &runner, const QString &formName, QWidget *parent)
    : MenuForm(runner, formName, parent)
{
}

PickerForm::PickerForm(ModalRunner &runner,
                       const QString &formName,
                       const OwnTable &own,
                       QWidget *parent)
    : MenuForm(runner, formName, parent)
    , m_own(std::make_unique<Own>(own.sessionName))
{
}

PickerForm::~PickerForm() = default;

db::Session &PickerForm::session() const
{
    // Only a picker made with a named session may call this; in the default session the assertion
    // fails.
    Q_ASSERT(m_own && m_own->ownSession);
    return *m_own->ownSession;
}

db::Table &PickerForm::table() const
{
    Q_ASSERT(m_own);
    return m_own->table;
}

DataSource &PickerForm::source() const
{
    Q_ASSERT(m_own);
    return m_own->source;
}

DbNavigator *PickerForm::addNavigator(DataSource &source)
{
    navigator = new DbNavigator(source, runner(), this);
    return navigator;
}

DbGrid *PickerForm::addPickerGrid(DataSource &source,
                                  const QString &name,
                                  const QString &hint,
                                  const QList<DbGridColumn> &columns,
                                  bool readOnly)
{
    grid = new DbGrid(source, runner(), this);
    grid->setObjectName(name);
    grid->setReadOnly(readOnly);
    grid->setToolTip(hint);
    grid->setColumns(columns);
    on(grid, &QAbstractItemView::doubleClicked, [this] { fetch(); });
    // Return and keypad Enter both fetch. Setting handled stops the grid from treating the key
    // itself, and guarded reports any error from fetch.
    grid->keyDown = [this](QKeyEvent &event, bool &handled) {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
            handled = true;
            guarded([this] { fetch(); });
        }
    };
    connect(grid, &DbGrid::titleClicked, this, [this](int column) { titleClick(column); });
    return grid;
}

void PickerForm::listRegister(const QString &folder,
                              const QString &tableName,
                              const QString &password,
                              const QString &index,
                              const QString &orderShown)
{
    table().setDatabaseName(folder);
    table().setTableName(tableName);
    table().setReadOnly(true);
    // This flag is what makes showEvent open the table and done close it.
    m_openWhileShown = true;
    m_password = password;
    m_index = index;
    addSortPanel(orderShown);
}

void PickerForm::addSortPanel(const QString &orderShown)
{
    pnlSort = new QFrame(this);
    pnlSort->setObjectName(QStringLiteral("pnlSort"));
    lbSortorder1 = new QLabel(QStringLiteral("Sorted after:"), pnlSort);
    lbSortorder1->setObjectName(QStringLiteral("lbSortorder1"));
    lbSortorder2 = new QLabel(orderShown, pnlSort);
    lbSortorder2->setObjectName(QStringLiteral("lbSortorder2"));
    edSok = new QLineEdit(pnlSort);
    edSok->setObjectName(QStringLiteral("edSok"));
    auto *row = new QHBoxLayout(pnlSort);
    row->addWidget(lbSortorder1);
    row->addWidget(lbSortorder2);
    row->addStretch();
    row->addWidget(edSok);
    on(edSok, &QLineEdit::textChanged, [this] { edSokChange(); });
    // Enter in the search edit moves focus on to the next control rather than fetching.
    on(edSok, &QLineEdit::returnPressed, [this] { focusNextChild(); });
}

void PickerForm::edSokChange()
{
    // Typing does nothing before the panel exists or while the table is closed.
    if (!pnlSort || !table().isActive())
        return;
    if (edSok->text().isEmpty())
        table().first();
    else
        table().findNearest({ edSok->text() });
}

void PickerForm::sortBy(const QString &index, const QString &orderShown)
{
    // This changes the index on table() directly, so it needs a picker with its own table.
    table().setIndexName(index);
    if (lbSortorder2)
        lbSortorder2->setText(orderShown);
}

void PickerForm::showEvent(QShowEvent *event)
{
    MenuForm::showEvent(event);
    // A table that is already open is not reopened, so the password is not added a second time.
    if (!m_openWhileShown || table().isActive())
        return;
    guarded([this] {
        // The password is added before open so the session can use it when opening.
        session().addPassword(m_password);
        table().setIndexName(m_index);
        table().open();
    });
}

void PickerForm::done(int result)
{
    // This runs on every close of a register picker, even when the table never opened.
    if (m_openWhileShown)
        guarded([this] {
            table().close();
            session().removePassword(m_password);
        });
    MenuForm::done(result);
}

void PickerForm::placeOverMainWindow(int leftNumerator, int leftDenominator)
{
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main)
        return;
    const QRect area = main->geometry();
    // The multiplication comes before the integer division. For a main window 1200 wide at x=100
    // with 1/2, left is 600, so the picker gets x=700 and width 600; 0/1 gives the whole width.
    const int left = area.width() * leftNumerator / leftDenominator;
    setGeometry(area.left() + left, area.top(), area.width() - left, area.height());
}

} // namespace ui
