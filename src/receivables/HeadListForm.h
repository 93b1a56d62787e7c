#pragma once

#include "DbGrid.h"
#include "MenuForm.h"
#include "Query.h"
#include "Session.h"

#include <QList>

#include <functional>

namespace shell {
struct ProgramContext;
}

namespace receivables {

// A window over a list of invoice heads (finance charging, reminders): the menu (Back, Help),
// the client area under it with the list's grid across its top two thirds, and the heads'
// session, which holds the heads' password from opening until the window closes, when its
// queries close too.
class HeadListForm : public ui::MenuForm
{
    Q_OBJECT

public:
    HeadListForm(shell::ProgramContext &context,
                 const QString &formName,
                 const QString &sessionName,
                 QWidget *parent = nullptr);
    ~HeadListForm() override;

    void mnBackClick();

    QWidget *client = nullptr; // everything below the menu

    db::Session &session() { return m_session; }

protected:
    // The window's title, size, menu and client area; Help opens the topic.
    void addClient(const QString &title, const QString &helpTopic);
    // The read-only grid of the list in the client area.
    ui::DbGrid *
    addList(ui::DataSource &source, const QString &name, const QList<ui::DbGridColumn> &columns);
    // A column of the list titled with its field's name (width -1: as wide as the field), a date
    // column showing the short date.
    static ui::DbGridColumn column(const QString &field, int width = -1);
    static ui::DbGridColumn dateColumn(const QString &field, int width);
    int listHeight() const;

    // Whether the query shows no head (or is not open).
    static bool isEmpty(db::Query &list);
    // Runs "UPDATE IHEAD SET <assignment> WHERE ID = :ID" for one head in the query; `bind`
    // sets the assignment's own parameters.
    static void updateHead(db::Query &query,
                           const QString &assignment,
                           qint64 id,
                           const std::function<void(db::Query &)> &bind = {});

    // The queries closed, in this order, when the window closes.
    void closeOnClose(const QList<db::Query *> &queries) { m_queries = queries; }
    void FormClose();
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    // Places the client's controls for its size.
    virtual void layOut() = 0;

    shell::ProgramContext &m_context;

private:
    db::Session m_session;
    QList<db::Query *> m_queries;
    bool m_closed = false;
};

} // namespace receivables
