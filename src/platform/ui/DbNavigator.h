#pragma once

#include "DataSource.h"
#include "ModalRunner.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace ui {

// Buttons that move a data source's cursor: first, prior, next and last record. The buttons
// that cannot move (at the first or the last record, or on an empty dataset) are disabled.
class DbNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button { First, Prior, Next, Last };

    DbNavigator(DataSource &source, ModalRunner &runner, QWidget *parent = nullptr);

    QToolButton *button(Button which) const { return m_buttons[which]; }

private:
    void move(Button which);
    void updateButtons();

    QPointer<DataSource> m_source; // a data source may go before its controls
    ModalRunner &m_runner;
    QToolButton *m_buttons[4] = {};
};

} // namespace ui
