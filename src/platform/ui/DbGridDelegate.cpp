/*
 * Supplies the grid's cell editor: createEditor makes a frameless line edit aligned as the cell,
 * capped at a text field's size, and hands it to the grid before returning it. setEditorData fills
 * it from the field's text, setModelData writes nothing, and the event filter passes key presses
 * and focus loss to the grid, which decides when a cell is written.
 */
#include "DbGridDelegate.h"

#include "DbGrid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

DbGridDelegate::DbGridDelegate(DbGrid &grid)
    : QStyledItemDelegate(&grid)
    , m_grid(grid)
{
}

QWidget *DbGridDelegate::createEditor(QWidget *parent,
                                      const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>()));
    // Only a text field with a positive size limits the length; other types and a size of 0 take
    // any length.
    if (const db::FieldDef *def = m_grid.gridModel().fieldDef(index.column());
        def && def->type == db::FieldType::Text && def->size > 0)
        editor->setMaxLength(def->size);
    m_grid.editorCreated(editor, index);
    return editor;
}

void DbGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *lineEdit = qobject_cast<QLineEdit *>(editor);
    // Qt may refresh an open editor from the model; once the user has typed, the typed text is
    // kept.
    if (lineEdit && !lineEdit->isModified())
        lineEdit->setText(index.data(Qt::EditRole).toString());
}

void DbGridDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

bool DbGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QLineEdit *>(object);
    if (!editor)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // True means the key was handled by the grid and the line edit never sees it.
        return m_grid.editorKeyPress(editor, static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut:
        m_grid.editorFocusOut(static_cast<QFocusEvent *>(event)->reason());
        // The grid is only told; the line edit still handles its own focus loss.
        return false;
    default:
        return false;
    }
}

} // namespace ui
