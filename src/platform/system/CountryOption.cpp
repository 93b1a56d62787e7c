/*
 * Reads the country number option from the command line, in the separate-value form or the equals
 * form. Each occurrence sets both the number and the message, replacing what an earlier one set,
 * so the last occurrence alone decides the result.
 */
#include "CountryOption.h"

namespace sys {

namespace {

QString badValueMessage(const QString &value)
{
    return QStringLiteral("The country given with %1 must be a country number such as 1 or 44, "
                          "not \"%2\".")
        .arg(CountryOptionName, value);
}

} // namespace

std::optional<int> countryNumberOption(const QStringList &arguments, QString *error)
{
    std::optional<int> number;
    QString message;
    const QString withValue = CountryOptionName + QLatin1Char('=');
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString value;
        if (argument == CountryOptionName) {
            // An option at the very end with no value resets the number, so a good value given
            // earlier does not survive.
            if (i + 1 >= arguments.size()) {
                number.reset();
                message = QStringLiteral("The option %1 needs a country number, such as %1 44.")
                              .arg(CountryOptionName);
                continue;
            }
            // The pre-increment consumes the value, so it is not read again as an argument of its
            // own.
            value = arguments.at(++i);
        } else if (argument.startsWith(withValue)) {
            value = argument.mid(withValue.size());
        } else {
            continue;
        }
        bool ok = false;
        // Trimming lets " 44 " parse as 44; "-1" parses but is refused by the sign check below,
        // giving the bad-value message.
        const int parsed = value.trimmed().toInt(&ok);
        if (ok && parsed >= 0) {
            number = parsed;
            message.clear();
        } else {
            number.reset();
            message = badValueMessage(value);
        }
    }
    if (error)
        *error = message;
    return number;
}

} // namespace sys
