#include "DateText.h"

#include <QList>
#include <QPair>
#include <QStringList>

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

// The unquoted runs of format letters in order, as (letter, length).
QList<QPair<QChar, qsizetype>> letterRuns(const QString &format)
{
    QList<QPair<QChar, qsizetype>> runs;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
        } else if (!quoted && c.isLetter()) {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == c)
                ++end;
            runs.append({ c, end - i });
            i = end;
        } else {
            ++i;
        }
    }
    return runs;
}

// Day, month and year in digits, in the order of the locale's format, for a format that spells
// a month or a weekday ("d MMM yyyy"): a date typed, stored in settings or turned into an
// invoice number must be digits. The separator is the format's when it is one of / - . and a
// slash otherwise (a space would stay in the invoice numbers made from the date).
QString numericFormat(const QString &format)
{
    QString order;
    for (const auto &[letter, length] : letterRuns(format)) {
        const bool field = (letter == QLatin1Char('d') && length <= 2) || letter == QLatin1Char('M')
            || letter == QLatin1Char('y');
        if (field && !order.contains(letter))
            order += letter;
    }
    for (const QChar letter : { QLatin1Char('d'), QLatin1Char('M'), QLatin1Char('y') })
        if (!order.contains(letter))
            order += letter;

    QChar separator = QLatin1Char('/');
    for (const QChar c : format)
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            separator = c;
            break;
        }

    QStringList parts;
    for (const QChar letter : order)
        parts << (letter == QLatin1Char('d')       ? QStringLiteral("dd")
                      : letter == QLatin1Char('M') ? QStringLiteral("MM")
                                                   : QStringLiteral("yyyy"));
    return parts.join(separator);
}

bool spellsNames(const QString &format)
{
    for (const auto &[letter, length] : letterRuns(format))
        if ((letter == QLatin1Char('d') || letter == QLatin1Char('M')) && length >= 3)
            return true;
    return false;
}

} // namespace

QString shortDateFormat(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    if (spellsNames(format))
        return numericFormat(format);
    return rewriteRuns(format, QLatin1Char('y'),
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
    const QDate date = locale.toDate(text.trimmed(), format);
    return date.isValid() && date.year() >= 1 ? date
                                              : QDate(); // a four-digit year is never negative
}

} // namespace sys
