/*
 * Hands out customer numbers from a counter stored in an ini file and keeps a counter held by
 * reference in step with it. It also builds an import's numbering from a data folder's settings.
 * take and takeBlock raise the stored counter, and giveBack lowers it by one.
 */
#include "CustomerNumbers.h"

#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <QDir>

#include <algorithm>
#include <memory>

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
    return takeBlock(1);
}

int CustomerNumbers::takeBlock(int count)
{
    int first = 0;
    shell::SettingsFile::update(m_iniPath, [&](shell::SettingsFile &ini) {
        const int stored
            = ini.readInteger(keys::InvoiceSection, keys::LastCustNoKey, keys::LastCustNoDefault);
        // The higher of the two counters wins, so a stale file or a stale window never repeats a
        // number: with 41 stored, 40 in memory and count 3, first is 42, and 44 is written and
        // kept.
        first = std::max(stored, m_counter) + 1;
        ini.writeInteger(keys::InvoiceSection, keys::LastCustNoKey, first + count - 1);
    });
    m_counter = first + count - 1;
    return first;
}

void CustomerNumbers::giveBack(int number)
{
    shell::SettingsFile::update(m_iniPath, [&](shell::SettingsFile &ini) {
        const int stored
            = ini.readInteger(keys::InvoiceSection, keys::LastCustNoKey, keys::LastCustNoDefault);
        // Both counters must still end at the returned number; if either has moved past it, a
        // later number was taken and nothing changes.
        if (stored != number || m_counter != number)
            return;
        ini.writeInteger(keys::InvoiceSection, keys::LastCustNoKey, number - 1);
        m_counter = number - 1;
    });
}

data::CustomerNumbering importNumbering(const QString &dataFolder)
{
    const QString iniPath = QDir(dataFolder).filePath(keys::InvoiceFileName);
    data::CustomerNumbering numbering;
    numbering.automatic = shell::SettingsFile(iniPath).readBool(
        keys::InvoiceSection, keys::AutoCustKey, keys::AutoCustDefault);
    if (numbering.automatic) {
        // The counter in memory starts below any number: the file's counter decides.
        auto counter = std::make_shared<int>(0);
        auto numbers = std::make_shared<CustomerNumbers>(iniPath, *counter);
        numbering.take = [counter, numbers](int count) { return numbers->takeBlock(count); };
    }
    return numbering;
}

} // namespace registers
