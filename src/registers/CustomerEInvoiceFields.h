#pragma once

#include "Table.h"
#include "TablePasswords.h"

#include <QString>

#include <array>
#include <functional>

class QGroupBox;
class QLineEdit;
class QRect;
class QWidget;

namespace registers {

// The customer register's section "E-invoice": what an electronic invoice says of the customer
// beyond the Customers table (VAT id, country code, Peppol address, buyer reference), kept in the
// table CustomerEInvoice under the customer's number. The register shows the record of the
// customer shown and saves it when it saves the customer.
class CustomerEInvoiceFields
{
public:
    // Opens CustomerEInvoice in the register's session (which holds the customers' password),
    // creating it first in a folder of an earlier release.
    CustomerEInvoiceFields(QWidget *parent,
                           const QRect &place,
                           db::Session &session,
                           const QString &dataFolder,
                           const data::TablePasswords &passwords);
    ~CustomerEInvoiceFields();
    CustomerEInvoiceFields(const CustomerEInvoiceFields &) = delete;
    CustomerEInvoiceFields &operator=(const CustomerEInvoiceFields &) = delete;

    // Fills the edits from the customer's record; empty for a customer without one.
    void show(const QString &customerNo);
    // Writes what was typed into the customer's record (made when there is none).
    void save(const QString &customerNo);
    // Shows the customer's record again, dropping what was typed (the register cancelled).
    void discard(const QString &customerNo);
    // Removes the record of a deleted customer.
    void remove(const QString &customerNo);

    // Runs when the user types into an edit (the register starts editing its record).
    std::function<void()> onEdited;

    QGroupBox *gbEInvoice = nullptr;
    QLineEdit *edVatId = nullptr;
    QLineEdit *edCountryCode = nullptr;
    QLineEdit *edAddressScheme = nullptr;
    QLineEdit *edElectronicAddress = nullptr;
    QLineEdit *edBuyerReference = nullptr;

private:
    std::array<std::pair<QLineEdit *, QString>, 5> fields() const;

    db::Table m_table;
    bool m_changed = false;
    QString m_shown; // the customer number whose record the edits show
};

} // namespace registers
