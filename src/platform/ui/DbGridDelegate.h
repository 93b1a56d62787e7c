#pragma once

#include <QStyledItemDelegate>

namespace ui {

class DbGrid;

// The cell editor of a data grid: a line edit on the field's text. Its keys and its focus go to
// the grid first, because leaving a cell writes the field, and the grid decides when that is.
class DbGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DbGridDelegate(DbGrid &grid);

    QWidget *createEditor(QWidget *parent,
                          const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // Fills the editor with the field's text, unless the user has typed into it.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Nothing: the grid writes the field itself when the cell is left.
    void setModelData(QWidget *editor,
                      QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DbGrid &m_grid;
};

} // namespace ui
