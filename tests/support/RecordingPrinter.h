#pragma once

#include "Printers.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A printer for tests: keeps every document it is given instead of printing it. Whether it makes
// copies itself is set by the test; so is an error it raises instead of printing. It tells the
// progress each page, and keeps nothing when stopped.
class RecordingPrinter : public ui::Printer
{
public:
    struct Print
    {
        reports::Pages pages;
        int copies = 0;
        QString documentName;

        // The texts of each printed page, in order.
        QList<QStringList> pageTexts() const
        {
            QList<QStringList> texts;
            for (const reports::Page &page : pages.pages)
                texts << page.textLines();
            return texts;
        }
    };

    explicit RecordingPrinter(QString name = QStringLiteral("Recording printer"),
                              bool makesCopiesItself = true)
        : makesCopies(makesCopiesItself)
        , m_name(std::move(name))
    {
    }

    QString name() const override { return m_name; }
    bool canMakeCopies() const override { return makesCopies; }
    void print(const reports::Pages &pages,
               int copies,
               const QString &documentName,
               const sys::Progress &progress = {}) override
    {
        if (whilePrinting)
            whilePrinting();
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        // each page is told as a printer tells it; stopped, nothing is kept
        for (qsizetype i = 0; i < pages.pages.size(); ++i)
            if (!sys::tell(
                    progress,
                    { QStringLiteral("Printing page %1").arg(i + 1), i, pages.pages.size(), true }))
                throw sys::Stopped();
        prints.append(Print { pages, copies, documentName });
    }

    // Every page printed, over all prints, as its texts.
    QList<QStringList> allPageTexts() const
    {
        QList<QStringList> texts;
        for (const Print &p : prints)
            texts += p.pageTexts();
        return texts;
    }

    bool makesCopies;
    QString failure; // not empty: print() raises this text
    std::function<void()> whilePrinting; // runs inside each print, before it is recorded
    QList<Print> prints;

private:
    QString m_name;
};
