#include "DateText.h"

namespace sys {

namespace {

// Rewrites the runs of one format letter outside quoted literal text ('...'); replace gets the
// run (such as "yy") and returns its new text.
template<typename Replace> QString rewriteRuns(const QString &format, QChar letter, Replace replace)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            result += c;
            ++i;
        } else if (!quoted && c == letter) {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == letter)
                ++end;
            result += replace(format.mid(i, end - i));
            i = end;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

} // namespace

QString shortDateFormat(const QLocale &locale)
{
    return rewriteRuns(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('y'),
                       [](const QString &) { return QStringLiteral("yyyy"); });
}

QString formatShortDate(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return {};
    return locale.toString(date, shortDateFormat(locale));
}

QDate parseShortDate(const QString &text, const QLocale &locale)
{
    // "dd" and "MM" demand two digits when parsing; "d" and "M" take one or two, so a user may
    // type 1/2/2026 as well as 01/02/2026 in a dd/MM/yyyy locale. Longer runs (day and month
    // names) stay as they are.
    const auto oneOrTwoDigits
        = [](const QString &run) { return run.size() == 2 ? run.left(1) : run; };
    QString format = rewriteRuns(shortDateFormat(locale), QLatin1Char('d'), oneOrTwoDigits);
    format = rewriteRuns(format, QLatin1Char('M'), oneOrTwoDigits);
    return locale.toDate(text.trimmed(), format);
}

} // namespace sys
