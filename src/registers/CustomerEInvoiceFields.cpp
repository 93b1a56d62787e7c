/*
 * Keeps the customer register's "E-invoice" group box in step with a CustomerEInvoice record keyed
 * by the customer's number. The constructor lays five labelled edits out left to right, has the
 * table created when the folder lacks it, and opens it on the customer-number index. show loads
 * the edits for a number, save writes them back, appending a record for the number when there is
 * none, discard reloads, and remove deletes. m_changed, set by typing, decides whether show may
 * overwrite the edits and whether save writes anything, and m_shown holds the number whose record
 * is on screen.
 */
#include "CustomerEInvoiceFields.h"

#include "FormParts.h"
#include "FreshInstallation.h"
#include "TableDefs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace registers {

CustomerEInvoiceFields::CustomerEInvoiceFields(QWidget *parent,
                                               const QRect &place,
                                               db::Session &session,
                                               const QString &dataFolder,
                                               const data::TablePasswords &passwords)
    : m_table(session)
{
    gbEInvoice = new QGroupBox(QStringLiteral("E-invoice"), parent);
    gbEInvoice->setObjectName(QStringLiteral("gbEInvoice"));
    gbEInvoice->setGeometry(place);
    int left = 8;
    const int top = 20;
    const auto add = [&](QLineEdit *&edit, const QString &name, const QString &caption, int width,
                         const QString &tip) {
        // The label's name is the edit's with "ed" replaced by "lb": edVatId gives lbVatId.
        QLabel *label = ui::placeLabel(gbEInvoice, QStringLiteral("lb") + name.mid(2), caption,
                                       QPoint(left, top + 3));
        label->adjustSize();
        // Each label is followed 4 pixels later by its edit, and each edit by 12 pixels of space
        // before the next label.
        left += label->width() + 4;
        edit = ui::placeEdit(gbEInvoice, name, QRect(left, top, width, 21));
        edit->setToolTip(tip);
        label->setBuddy(edit);
        left += width + 12;
        // textEdited fires only for the user's typing, not for setText in show, so loading a
        // record leaves m_changed false.
        QObject::connect(edit, &QLineEdit::textEdited, [this] {
            m_changed = true;
            if (onEdited)
                onEdited();
        });
    };
    add(edVatId, QStringLiteral("edVatId"), QStringLiteral("VAT id:"), 110,
        QStringLiteral("The customer's VAT identifier, with its country prefix"));
    add(edCountryCode, QStringLiteral("edCountryCode"), QStringLiteral("Country code:"), 28,
        QStringLiteral("Two letters, e.g. BE, FR, DE, GB"));
    edCountryCode->setMaxLength(2);
    add(edAddressScheme, QStringLiteral("edAddressScheme"), QStringLiteral("Address:"), 40,
        QStringLiteral("The Peppol scheme of the electronic address, e.g. 0208, 0009, 9925"));
    edAddressScheme->setMaxLength(4);
    // The 12-pixel gap after the scheme becomes 4, as between a label and its edit.
    left -= 8; // the address's identifier stands right beside its scheme
    add(edElectronicAddress, QStringLiteral("edElectronicAddress"), QString(), 130,
        QStringLiteral("The customer's electronic address (Peppol participant identifier)"));
    add(edBuyerReference, QStringLiteral("edBuyerReference"), QStringLiteral("Buyer reference:"),
        90, QStringLiteral("The reference the customer wants on every invoice (Leitweg-ID, ...)"));

    // a folder of an earlier release gets the table, empty; the session holds its password,
    // which is the customers' own
    data::addNewTables(dataFolder, passwords);
    m_table.setDatabaseName(dataFolder);
    m_table.setTableName(data::Tables::CustomerEInvoice);
    // findKey searches this index with the customer's number.
    m_table.setIndexName(QStringLiteral("Customer no."));
    m_table.open();
}

CustomerEInvoiceFields::~CustomerEInvoiceFields() = default;

std::array<std::pair<QLineEdit *, QString>, 5> CustomerEInvoiceFields::fields() const
{
    // Pairs each edit with its field; show and save walk the same list.
    return { {
        { edVatId, QStringLiteral("VAT id") },
        { edCountryCode, QStringLiteral("Country code") },
        { edAddressScheme, QStringLiteral("Address scheme") },
        { edElectronicAddress, QStringLiteral("Electronic address") },
        { edBuyerReference, QStringLiteral("Buyer reference") },
    } };
}

void CustomerEInvoiceFields::show(const QString &customerNo)
{
    // the register reads its record again as it starts editing: what was typed stays
    if (m_changed && customerNo == m_shown)
        return;
    m_shown = customerNo;
    // An empty number, as for a record just inserted, is never looked up and clears the edits.
    const bool found = !customerNo.isEmpty() && m_table.findKey({ customerNo });
    for (const auto &[edit, field] : fields()) {
        edit->setText(found ? m_table.fieldByName(field).asString() : QString());
        // Long values show their beginning.
        edit->setCursorPosition(0);
    }
    m_changed = false;
}

void CustomerEInvoiceFields::save(const QString &customerNo)
{
    // With nothing typed, or no customer number, no record is written.
    if (!m_changed || customerNo.isEmpty())
        return;
    if (m_table.findKey({ customerNo })) {
        m_table.edit();
    } else {
        m_table.append();
        // The key field is "Cust. no", while the index is named "Customer no.".
        m_table.fieldByName(QStringLiteral("Cust. no")).setAsString(customerNo);
    }
    for (const auto &[edit, field] : fields()) {
        QString text = edit->text().trimmed();
        if (edit == edCountryCode)
            text = text.toUpper();
        m_table.fieldByName(field).setAsString(text);
    }
    m_table.post();
    m_changed = false;
}

void CustomerEInvoiceFields::discard(const QString &customerNo)
{
    // Cleared first: otherwise show would keep the typed text, because the number is the one
    // already shown.
    m_changed = false;
    show(customerNo);
}

void CustomerEInvoiceFields::remove(const QString &customerNo)
{
    // With an empty number or no record for it, nothing is deleted.
    if (!customerNo.isEmpty() && m_table.findKey({ customerNo }))
        m_table.deleteRecord();
}

} // namespace registers
