/*
 * Gathers what the e-invoice builder needs from a data folder: the buyer from the customer tables,
 * the rounding and e-invoicing switches from the settings files, and the seller via
 * SellerSettings. It also finds a stored printed invoice by its number. Every table is reached
 * through OpenTable, which holds a session's password only while the table is open. Each OpenTable
 * sits in its own block, so one table is closed before the next is opened.
 */
#include "EInvoiceSource.h"

#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "Table.h"
#include "TableDefs.h"

#include <QDir>
#include <QFileInfo>

namespace einvoice {

namespace keys = shell::settings;

namespace {

// A table of the folder opened on an index, in a session holding its password while it lives.
class OpenTable
{
public:
    // The password is added to the session before the names are set and the table is opened.
    OpenTable(const QString &folder,
              const QString &name,
              const QString &password,
              const QString &index)
    {
        m_session.addPassword(password);
        m_table.setDatabaseName(folder);
        m_table.setTableName(name);
        m_table.setIndexName(index);
        m_table.open();
    }
    // Closes the table before dropping the passwords that opened it.
    ~OpenTable()
    {
        m_table.close();
        m_session.removeAllPasswords();
    }
    OpenTable(const OpenTable &) = delete;
    OpenTable &operator=(const OpenTable &) = delete;

    db::Table &table() { return m_table; }
    // Every field read this way is trimmed of surrounding whitespace.
    QString text(const char *field)
    {
        return m_table.fieldByName(QString::fromLatin1(field)).asString().trimmed();
    }

private:
    // m_session is declared before m_table because m_table is built from it, and members are
    // constructed in declaration order.
    db::Session m_session { QStringLiteral("sEInvoice") };
    db::Table m_table { m_session };
};

// Used for the CustomerEInvoice table, which a folder may lack.
bool tableExists(const QString &folder, const QString &name)
{
    return QFileInfo::exists(db::Session::tableFilePath(folder, name));
}

} // namespace

BuyerData readBuyerData(const QString &dataFolder,
                        const data::TablePasswords &passwords,
                        const QString &customerNo)
{
    BuyerData buyer;
    // An empty customer number returns an unregistered, empty buyer without opening any table.
    if (customerNo.isEmpty())
        return buyer;
    {
        // The Customers table is closed at the end of this block, before CustomerEInvoice is
        // opened in the same kind of session.
        OpenTable customers(dataFolder, data::Tables::Customers, passwords.customers,
                            QStringLiteral("Customer no."));
        if (customers.table().findKey({ customerNo })) {
            buyer.registered = true;
            buyer.address.line1 = customers.text("Address line 1");
            buyer.address.line2 = customers.text("Address line 2");
            buyer.address.city = customers.text("City");
            buyer.address.postcode = customers.text("Zip");
            buyer.address.subdivision = customers.text("State");
            buyer.phone = customers.text("Phone");
            buyer.email = customers.text("E-mail");
        }
    }
    // Without the e-invoice table the buyer keeps the address read above, but has no VAT id,
    // endpoint or reference.
    if (!tableExists(dataFolder, data::Tables::CustomerEInvoice))
        return buyer;
    // The e-invoice records are opened with the customers' password, not a password of their own.
    OpenTable records(dataFolder, data::Tables::CustomerEInvoice, passwords.customers,
                      QStringLiteral("Customer no."));
    if (records.table().findKey({ customerNo })) {
        buyer.vatId = records.text("VAT id");
        buyer.addressScheme = records.text("Address scheme");
        buyer.electronicAddress = records.text("Electronic address");
        buyer.countryCode = records.text("Country code").toUpper();
        buyer.buyerReference = records.text("Buyer reference");
    }
    return buyer;
}

bool totalsRounded(const QString &dataFolder)
{
    const shell::SettingsFile ini(QDir(dataFolder).filePath(keys::InvoiceFileName));
    return ini.readBool(keys::InvoiceSection, keys::RoundingKey, keys::RoundingDefault);
}

bool eInvoicingOn(const QString &dataFolder)
{
    const shell::SettingsFile ini(QDir(dataFolder).filePath(keys::InvoiceFileName));
    // The default depends on the seller's country code, so this reads the company settings file as
    // well as the invoice one.
    return ini.readBool(keys::InvoiceSection, keys::EInvoiceKey,
                        keys::eInvoiceDefault(readSellerSettings(dataFolder).countryCode));
}

BuildResult buildFromFolder(const invoicing::Document &document,
                            const QString &dataFolder,
                            const data::TablePasswords &passwords)
{
    // Reads the folder afresh on each call; nothing is cached between invoices.
    return buildEInvoice(document, readCompanyData(dataFolder), readSellerSettings(dataFolder),
                         readBuyerData(dataFolder, passwords, document.head.customerNo),
                         totalsRounded(dataFolder));
}

std::optional<invoicing::Document> openStoredInvoice(const QString &dataFolder,
                                                     const data::TablePasswords &passwords,
                                                     const QString &invoiceNo)
{
    qint64 id = 0;
    {
        // The heads table is closed at the end of this block, before InvoiceStore opens the
        // folder.
        OpenTable heads(dataFolder, data::Tables::IHead, passwords.iHead,
                        QStringLiteral("Invoice no"));
        db::Table &table = heads.table();
        // Several heads can share a number, so the loop walks on from the first key match while
        // the number stays equal. Each printed one overwrites id, so the last printed head in
        // index order wins; for three heads numbered "1001" with only the second printed, that
        // head's ID is used.
        for (bool found = table.findKey({ invoiceNo }); found && !table.eof(); table.next()) {
            if (table.fieldByName(QStringLiteral("Invoice no")).asString() != invoiceNo)
                break;
            if (table.fieldByName(QStringLiteral("Printed")).asBoolean())
                id = table.fieldByName(QStringLiteral("ID")).asInteger();
        }
    }
    // An id still 0 means no head with this number was printed.
    if (id == 0)
        return std::nullopt;
    invoicing::InvoiceStore store(dataFolder, passwords);
    return store.open(id);
}

} // namespace einvoice
