#pragma once

#include "HelpSystem.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace ui {

// The help viewer: the pages of a help file with contents, back and forward, and search.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(const HelpFile &file, QWidget *parent = nullptr);

    void setHelpFile(const HelpFile &file);
    void showPage(const QString &page); // a page of the file, optionally with "#anchor"
    QString currentPage() const;
    // Pages whose text holds every word of the query, as "title" with the page as item data.
    QStringList search(const QString &query);

    QTextBrowser *browser() const { return m_browser; }
    QListWidget *contentsList() const { return m_contents; }
    QListWidget *searchResults() const { return m_results; }
    QLineEdit *searchEdit() const { return m_searchEdit; }

private:
    void fillContents();
    QString pageTitle(const QString &page) const;
    QString pageText(const QString &page) const;
    void updateButtons();

    HelpFile m_file;
    QTextBrowser *m_browser;
    QListWidget *m_contents;
    QListWidget *m_results;
    QLineEdit *m_searchEdit;
    QToolButton *m_back;
    QToolButton *m_forward;
    QToolButton *m_home;
};

} // namespace ui
