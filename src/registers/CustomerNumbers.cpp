#include "CustomerNumbers.h"

#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <algorithm>

namespace registers {

namespace keys = shell::settings;

CustomerNumbers::CustomerNumbers(QString iniPath, int &counter)
    : m_iniPath(std::move(iniPath))
    , m_counter(counter)
{}

int CustomerNumbers::take()
{
    shell::SettingsFile ini(m_iniPath);
    const int stored = ini.readInteger(keys::InvoiceSection, keys::LastCustNoKey, keys::LastCustNoDefault);
    const int next = std::max(stored, m_counter) + 1;
    ini.writeInteger(keys::InvoiceSection, keys::LastCustNoKey, next);
    ini.save();
    m_counter = next;
    return next;
}

void CustomerNumbers::giveBack(int number)
{
    shell::SettingsFile ini(m_iniPath);
    const int stored = ini.readInteger(keys::InvoiceSection, keys::LastCustNoKey, keys::LastCustNoDefault);
    if (stored != number || m_counter != number)
        return;
    ini.writeInteger(keys::InvoiceSection, keys::LastCustNoKey, number - 1);
    ini.save();
    m_counter = number - 1;
}

} // namespace registers
