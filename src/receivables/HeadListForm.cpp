/*
 * Provides the shared base for windows that list invoice heads. The constructor adds the heads'
 * password to a named session, addClient builds the menu and an empty client area, and addList
 * puts a read-only grid into that area. A derived window passes its queries to closeOnClose.
 * FormClose, reached through done, closes those queries in order and removes the password once,
 * guarded by m_closed. If FormClose never ran, the destructor removes the password itself.
 * Resizing calls the derived layOut only once addClient has created the client area.
 */
#include "HeadListForm.h"

#include "DateText.h"
#include "ProgramContext.h"

#include <QVBoxLayout>

namespace receivables {

HeadListForm::HeadListForm(shell::ProgramContext &context,
                           const QString &formName,
                           const QString &sessionName,
                           QWidget *parent)
    : ui::MenuForm(*context.runner, formName, parent)
    , m_context(context)
    , m_session(sessionName)
{
    // The password is removed exactly once, either by FormClose or, if that never ran, by the
    // destructor.
    m_session.addPassword(m_context.passwords.iHead);
    setHelpFile(m_context.helpFile());
}

HeadListForm::~HeadListForm()
{
    // the derived window's queries are gone by now and closed themselves
    if (!m_closed)
        m_session.removePassword(m_context.passwords.iHead);
}

void HeadListForm::addClient(const QString &title, const QString &helpTopic)
{
    setWindowTitle(title);
    resize(800, 571);
    QVBoxLayout *layout = addMenu(m_context.help, m_context.helpFile(), helpTopic);
    client = new QWidget(this);
    layout->addWidget(client, 1);
}

ui::DbGrid *HeadListForm::addList(ui::DataSource &source,
                                  const QString &name,
                                  const QList<ui::DbGridColumn> &columns)
{
    auto *grid = new ui::DbGrid(source, runner(), client);
    grid->setObjectName(name);
    grid->setReadOnly(true);
    grid->setColumns(columns);
    return grid;
}

ui::DbGridColumn HeadListForm::column(const QString &field, int width)
{
    return { .fieldName = field, .title = field, .width = width };
}

ui::DbGridColumn HeadListForm::dateColumn(const QString &field, int width)
{
    ui::DbGridColumn date = column(field, width);
    // The lambda captures nothing, so the column stays usable apart from this form.
    date.displayText = [](const QVariant &value) { return sys::formatShortDate(value.toDate()); };
    return date;
}

int HeadListForm::listHeight() const
{
    // Integer arithmetic: a client area 450 pixels high gives 450 * 2 / 3 = 300.
    return client->height() * 2 / 3;
}

bool HeadListForm::isEmpty(db::Query &list)
{
    // A closed query counts as empty, so callers need not check isActive first.
    return !list.isActive() || list.isEmpty();
}

void HeadListForm::updateHead(db::Query &query,
                              const QString &assignment,
                              qint64 id,
                              const std::function<void(db::Query &)> &bind)
{
    // The assignment is pasted into the SQL text as it stands; only :ID and whatever `bind` sets
    // are bound as parameters.
    query.setSql({ QStringLiteral("UPDATE IHEAD"), QStringLiteral("SET ") + assignment,
                   QStringLiteral("WHERE ID = :ID") });
    if (bind)
        bind(query);
    // ID is set after `bind`, so a `bind` that also sets :ID is overridden.
    query.paramByName(QStringLiteral("ID")).setAsInteger(id);
    query.execSql();
}

void HeadListForm::FormClose()
{
    // m_closed makes repeated calls do nothing and tells the destructor that the password is
    // already gone.
    if (m_closed)
        return;
    m_closed = true;
    for (db::Query *query : m_queries)
        query->close();
    m_session.removePassword(m_context.passwords.iHead);
}

void HeadListForm::done(int result)
{
    // The queries close before the base class ends the dialog.
    FormClose();
    ui::MenuForm::done(result);
}

void HeadListForm::resizeEvent(QResizeEvent *event)
{
    ui::MenuForm::resizeEvent(event);
    // A resize can arrive before addClient has created the client area; layOut is skipped until
    // then.
    if (client)
        layOut();
}

void HeadListForm::mnBackClick()
{
    // reject goes through the overridden done, so Back also closes the queries and removes the
    // password.
    reject();
}

} // namespace receivables
