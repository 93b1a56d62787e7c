#include "PickerForm.h"

#include "DataSource.h"
#include "DbGrid.h"
#include "Session.h"
#include "Table.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ui {

PickerForm::PickerForm(ModalRunner &runner, const QString &formName, QWidget *parent)
    : Form(runner, formName, parent)
{
}

PickerForm::~PickerForm() = default;

DbGrid *PickerForm::addPickerGrid(DataSource &source,
                                  const QString &name,
                                  const QString &hint,
                                  const QList<DbGridColumn> &columns,
                                  bool readOnly)
{
    auto *grid = new DbGrid(source, runner(), this);
    grid->setObjectName(name);
    grid->setReadOnly(readOnly);
    grid->setToolTip(hint);
    grid->setColumns(columns);
    on(grid, &QAbstractItemView::doubleClicked, [this] { fetch(); });
    grid->keyDown = [this](QKeyEvent &event, bool &handled) {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
            handled = true;
            guarded([this] { fetch(); });
        }
    };
    return grid;
}

QFrame *PickerForm::addSortPanel(db::Table &searched, const QString &orderShown)
{
    m_searched = &searched;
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
    on(edSok, &QLineEdit::returnPressed, [this] { focusNextChild(); });
    return pnlSort;
}

void PickerForm::edSokChange()
{
    if (!m_searched || !m_searched->isActive())
        return;
    if (edSok->text().isEmpty())
        m_searched->first();
    else
        m_searched->findNearest({ edSok->text() });
}

void PickerForm::sortBy(const QString &index, const QString &orderShown)
{
    m_searched->setIndexName(index);
    if (lbSortorder2)
        lbSortorder2->setText(orderShown);
}

void PickerForm::openWhileShown(db::Session &session,
                                db::Table &table,
                                const QString &password,
                                const QString &index)
{
    m_open = OpenWhileShown { &session, &table, password, index };
}

void PickerForm::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (!m_open.table || m_open.table->isActive())
        return;
    guarded([this] {
        m_open.session->addPassword(m_open.password);
        m_open.table->setIndexName(m_open.index);
        m_open.table->open();
    });
}

void PickerForm::done(int result)
{
    if (m_open.table)
        guarded([this] {
            m_open.table->close();
            m_open.session->removePassword(m_open.password);
        });
    Form::done(result);
}

void PickerForm::placeOverMainWindow(int leftNumerator, int leftDenominator)
{
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main)
        return;
    const QRect area = main->geometry();
    const int left = area.width() * leftNumerator / leftDenominator;
    setGeometry(area.left() + left, area.top(), area.width() - left, area.height());
}

} // namespace ui
