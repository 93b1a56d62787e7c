#pragma once

#include "DataSource.h"

#include <QLabel>
#include <QPointer>

namespace ui {

// A label showing one field of a data source's current record.
class DbText : public QLabel
{
    Q_OBJECT

public:
    DbText(DataSource &source, const QString &fieldName, QWidget *parent = nullptr);

    const QString &fieldName() const { return m_fieldName; }

private:
    void showField();

    QPointer<DataSource> m_source; // a data source may go before its controls
    QString m_fieldName;
    QString m_spokenName; // the accessible name this control gave itself; a caller's stays
};

} // namespace ui
