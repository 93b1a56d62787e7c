/*
 * Turns the version strings that the build defines as macros into a fixed list of ten name and
 * value pairs, and filters that list down to its non-empty values in order. The #error makes a
 * build that leaves any one of the macros undefined fail to compile.
 */
#include "VersionInfo.h"

// The build passes every value as a string definition (see src/CMakeLists.txt).
#if !defined(ORVALEN_VERSION_COMPANY_NAME) || !defined(ORVALEN_VERSION_FILE_DESCRIPTION)           \
    || !defined(ORVALEN_VERSION_FILE_VERSION) || !defined(ORVALEN_VERSION_INTERNAL_NAME)           \
    || !defined(ORVALEN_VERSION_LEGAL_COPYRIGHT) || !defined(ORVALEN_VERSION_LEGAL_TRADEMARKS)     \
    || !defined(ORVALEN_VERSION_ORIGINAL_FILENAME) || !defined(ORVALEN_VERSION_PRODUCT_NAME)       \
    || !defined(ORVALEN_VERSION_PRODUCT_VERSION) || !defined(ORVALEN_VERSION_COMMENTS)
#error "The version information must be given by the build"
#endif

namespace sys {

QList<VersionValue> versionInfo()
{
    const auto value = [](const char *name, const char *text) {
        // The names are ASCII literals read as Latin-1, while the values are decoded as UTF-8, so
        // a sign such as © in a macro comes through intact.
        return VersionValue { QString::fromLatin1(name), QString::fromUtf8(text) };
    };
    return {
        value("CompanyName", ORVALEN_VERSION_COMPANY_NAME),
        value("FileDescription", ORVALEN_VERSION_FILE_DESCRIPTION),
        value("FileVersion", ORVALEN_VERSION_FILE_VERSION),
        value("InternalName", ORVALEN_VERSION_INTERNAL_NAME),
        value("LegalCopyright", ORVALEN_VERSION_LEGAL_COPYRIGHT),
        value("LegalTradeMarks", ORVALEN_VERSION_LEGAL_TRADEMARKS),
        value("OriginalFilename", ORVALEN_VERSION_ORIGINAL_FILENAME),
        value("ProductName", ORVALEN_VERSION_PRODUCT_NAME),
        value("ProductVersion", ORVALEN_VERSION_PRODUCT_VERSION),
        value("Comments", ORVALEN_VERSION_COMMENTS),
    };
}

QStringList presentVersionValues(const QList<VersionValue> &info)
{
    QStringList values;
    for (const VersionValue &entry : info) {
        // Empty values are skipped and the names are dropped, so the ten entries can give fewer
        // lines, in the order of versionInfo.
        if (!entry.value.isEmpty())
            values.append(entry.value);
    }
    return values;
}

} // namespace sys
