#include "CustomerNumbers.h"

#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <algorithm>

namespace registers {

namespace keys = shell::settings;

CustomerNumbers::CustomerNumbers(QString iniPath, int &counter)
    : m_iniPath(std::move(iniPath))
    , m_counter(counter)
{
}

// Both steps read and write the counter under the settings file's write lock, so no other
// window or workstation reads it between.
int CustomerNumbers::take()
{
    int next = 0;
    shell::SettingsFile::update(m_iniPath, [&](shell::SettingsFile &ini) {
        const int stored
            = ini.readInteger(keys::InvoiceSection, keys::LastCustNoKey, keys::LastCustNoDefault);
        next = std::max(stored, m_counter) + 1;
        ini.writeInteger(keys::InvoiceSection, keys::LastCustNoKey, next);
    });
    m_counter = next;
    return next;
}

void CustomerNumbers::giveBack(int number)
{
    shell::SettingsFile::update(m_iniPath, [&](shell::SettingsFile &ini) {
        const int stored
            = ini.readInteger(keys::InvoiceSection, keys::LastCustNoKey, keys::LastCustNoDefault);
        if (stored != number || m_counter != number)
            return;
        ini.writeInteger(keys::InvoiceSection, keys::LastCustNoKey, number - 1);
        m_counter = number - 1;
    });
}

} // namespace registers
