#include "Table.h"

#include "Sqlite.h"

namespace db {

QList<Bookmark> Table::viewBookmarks()
{
    checkActive();
    // The order's index holds the row ids: the records themselves are not read.
    Statement select(*m_ref.connection,
                     QLatin1String("SELECT ") + m_entry + QLatin1String(" FROM ") + sourceName()
                         + QLatin1String(" WHERE ") + m_viewWhere + QLatin1String(" ORDER BY ")
                         + orderBy(false));
    bindView(select);
    QList<Bookmark> bookmarks;
    while (select.step())
        bookmarks.append(select.integer(0));
    return bookmarks;
}

void Table::readStoredRecords(const QStringList &fields,
                              const std::function<bool(const Statement &row)> &each)
{
    checkActive();
    QString columns = m_entry;
    for (const QString &name : fields) {
        if (m_structure.fieldIndex(name) < 0)
            throw EngineError(ErrorCode::FieldNotFound,
                              QStringLiteral("Field '%1' not found").arg(name));
        columns += QLatin1String(", ") + column(name);
    }
    // In the order of storage every page of the file is read and decrypted once; in an index's
    // order each record would be looked up on its own.
    Statement select(*m_ref.connection,
                     QLatin1String("SELECT ") + columns + QLatin1String(" FROM ") + sourceName());
    while (select.step() && each(select)) {}
}

} // namespace db
