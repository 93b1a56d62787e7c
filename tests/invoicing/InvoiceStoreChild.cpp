// A second running copy of the program for the invoice store's tests, as a process of its own:
//   invoice_store_child store FOLDER
//       stores 20-row invoices for customer "C1" without end; says "ready" after the first one
//   invoice_store_child share FOLDER COUNT
//       COUNT times: adds 1.00 to customer "C1"'s Total sales through its record, as a register
//       does, and stores a 10.00 invoice for C1 that counts its sales; a record lock not had is
//       tried again. At the end prints "locked N": how often the lock message came.
//   invoice_store_child number FOLDER COUNT
//       COUNT times: takes the next automatic invoice number of the day and stores a printed
//       10.00 invoice under it that counts its sales, for customer "C1" and "C2" in turn.
// As the program does, it finds its tables on the database server that an OrvalenP.ini in FOLDER
// names in its [Database] section, if there is one.
#include "EngineError.h"
#include "InvoiceNumbering.h"
#include "InvoiceStore.h"
#include "ServerMigration.h"
#include "Session.h"
#include "SettingsKeys.h"
#include "Table.h"
#include "TablePasswords.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>

namespace {

invoicing::Document invoice(int rows, db::Currency price)
{
    invoicing::Document document;
    document.head.invoiceNo = QStringLiteral("1");
    document.head.invoiceDate = QDate(2026, 12, 1);
    document.head.due = QDate(2026, 12, 31);
    document.head.customerNo = QStringLiteral("C1");
    document.head.customer = QStringLiteral("Acme");
    document.head.printed = true;
    for (int i = 0; i < rows; ++i) {
        invoicing::DocumentRow row;
        row.code = QStringLiteral("P1");
        row.description = QStringLiteral("Row %1").arg(i + 1);
        row.qty = 1;
        row.price = price;
        row.sum = price;
        document.rows << row;
        document.head.total += price;
    }
    return document;
}

int storeForever(const QString &folder)
{
    invoicing::InvoiceStore store(folder, data::TablePasswords());
    const invoicing::Document document = invoice(20, db::Currency::fromDouble(1.5));
    store.store(document, 0, true);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        store.store(document, 0, true);
}

int share(const QString &folder, int count)
{
    const data::TablePasswords passwords;
    invoicing::InvoiceStore store(folder, passwords);
    // short waits, as many of them as the program's 15 of 100 ms
    store.session().setLockWaitTime(5);
    store.session().setLockRetryCount(300);
    db::Session session(QStringLiteral("sCustReg"));
    session.addPassword(passwords.customers);
    session.setLockWaitTime(5);
    session.setLockRetryCount(300);
    db::Table customers(session);
    customers.setDatabaseName(folder);
    customers.setTableName(QStringLiteral("Customers"));
    customers.setIndexName(QStringLiteral("Customer no."));
    customers.open();

    const invoicing::Document document = invoice(1, db::Currency::fromDouble(10));
    int locked = 0;
    const auto untilDone = [&locked](const std::function<void()> &work) {
        for (;;) {
            try {
                work();
                return;
            } catch (const db::EngineError &e) {
                if (e.code() != db::ErrorCode::RecordLocked)
                    throw;
                ++locked;
            }
        }
    };
    for (int i = 0; i < count; ++i) {
        untilDone([&] {
            if (!customers.findKey({ QStringLiteral("C1") }))
                throw std::runtime_error("customer C1 is gone");
            customers.edit();
            db::Field total = customers.fieldByName(QStringLiteral("Total sales"));
            total.setAsCurrency(total.asCurrency() + db::Currency::fromDouble(1));
            customers.post();
        });
        untilDone([&] { store.store(document, 0, true); });
    }
    std::printf("locked %d\n", locked);
    return 0;
}

int number(const QString &folder, int count)
{
    invoicing::InvoiceStore store(folder, data::TablePasswords());
    store.session().setLockWaitTime(5);
    store.session().setLockRetryCount(300);
    invoicing::InvoiceCounter counter(QDir(folder).filePath(shell::settings::InvoiceFileName),
                                      folder);
    const QDate today(2026, 12, 16);
    invoicing::Document document = invoice(1, db::Currency::fromDouble(10));
    int last = 0;
    for (int i = 0; i < count; ++i) {
        last = counter.next(today, last);
        document.head.invoiceNo = invoicing::automaticInvoiceNumber(today, last, QLocale::c());
        document.head.customerNo = i % 2 == 0 ? QStringLiteral("C1") : QStringLiteral("C2");
        for (;;) {
            try {
                store.store(document, 0, true);
                break;
            } catch (const db::EngineError &e) {
                if (e.code() != db::ErrorCode::RecordLocked)
                    throw;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() >= 3)
            db::Session::setServer(data::programServerSetting(
                                       { QDir(args[2]).filePath(QStringLiteral("OrvalenP.ini")) }),
                                   args[2]);
        if (args.size() == 3 && args[1] == QLatin1String("store"))
            return storeForever(args[2]);
        if (args.size() == 4 && args[1] == QLatin1String("share"))
            return share(args[2], args[3].toInt());
        if (args.size() == 4 && args[1] == QLatin1String("number"))
            return number(args[2], args[3].toInt());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: invoice_store_child store FOLDER | share FOLDER COUNT | number "
                 "FOLDER COUNT\n");
    return 2;
}
