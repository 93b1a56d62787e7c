/*
 * Builds a row of four tool buttons that move a data source's cursor, and keeps each button
 * enabled only while its move can go somewhere. A click runs the dataset's first, prior, next or
 * last inside the runner's guard, parented to this widget. Every dataset event of the source
 * recomputes the enabled state. The source is held weakly: once it, or its dataset, is gone or
 * inactive, a click does nothing and every button is disabled.
 */
#include "DbNavigator.h"

#include "Messages.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace ui {

DbNavigator::DbNavigator(DataSource &source, ModalRunner &runner, QWidget *parent)
    : QWidget(parent)
    , m_source(&source)
    , m_runner(runner)
{
    struct Look
    {
        const char *name;
        QStyle::StandardPixmap icon;
    };
    const Look looks[] = { { "First", QStyle::SP_MediaSkipBackward },
                           { "Prior", QStyle::SP_MediaSeekBackward },
                           { "Next", QStyle::SP_MediaSeekForward },
                           { "Last", QStyle::SP_MediaSkipForward } };
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The loop index is also the Button value, so the order of looks must match the enum (First,
    // Prior, Next, Last); i is cast to Button and indexes m_buttons.
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(looks[i].name);
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setAccessibleName(name);
        button->setToolTip(name);
        button->setIcon(style()->standardIcon(looks[i].icon, nullptr, button));
        connect(button, &QToolButton::clicked, this, [this, i] { move(Button(i)); });
        layout->addWidget(button);
        m_buttons[i] = button;
    }
    setAccessibleName(QStringLiteral("Record navigator"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the buttons stay together
    connect(&source, qOverload<db::DatasetEvent, int>(&DataSource::datasetEvent), this,
            &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::move(Button which)
{
    db::Dataset *dataset = (m_source ? m_source->dataset() : nullptr);
    if (!dataset || !dataset->isActive())
        return;
    // A failing move goes to the standard error box through the runner instead of leaving the
    // slot.
    runGuarded(
        m_runner,
        [&] {
            switch (which) {
            case First:
                dataset->first();
                break;
            case Prior:
                dataset->prior();
                break;
            case Next:
                dataset->next();
                break;
            case Last:
                dataset->last();
                break;
            }
        },
        this);
}

void DbNavigator::updateButtons()
{
    db::Dataset *dataset = (m_source ? m_source->dataset() : nullptr);
    bool canGoBack = false;
    bool canGoOn = false;
    if (dataset && dataset->isActive()) {
        // Example: on record 3 of 3, recNo equals count, so Next and Last go off while First and
        // Prior stay on. While inserting, recNo is 0, so only bof and eof decide, and an insert
        // into an empty dataset does not count as empty.
        const int recNo = dataset->recNo(); // 0 on a record being inserted
        const int count = dataset->recordCount();
        const bool empty = count == 0 && dataset->state() != db::DatasetState::Insert;
        canGoBack = !empty && !dataset->bof() && recNo != 1;
        canGoOn = !empty && !dataset->eof() && (recNo == 0 || recNo != count);
    }
    m_buttons[First]->setEnabled(canGoBack);
    m_buttons[Prior]->setEnabled(canGoBack);
    m_buttons[Next]->setEnabled(canGoOn);
    m_buttons[Last]->setEnabled(canGoOn);
}

} // namespace ui
