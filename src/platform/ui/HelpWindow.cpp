/*
 * Shows a help file's pages in a window, with a contents tab and a search tab on the left, a text
 * browser on the right, and Contents, Back and Forward buttons above. A page is a file name
 * relative to the help file's folder, optionally with "#anchor". List items keep that name in
 * Qt::UserRole, and clicking or activating one hands it to showPage, which turns it into a local
 * file URL for the browser. The browser's sourceChanged signal drives updateButtons, so Back and
 * Forward follow the browser's own history. setHelpFile sets the search paths and fills the
 * contents, so it must run before any page is shown.
 */
#include "HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {

HelpWindow::HelpWindow(const HelpFile &file, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_file(file)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // The width matches the splitter sizes set below: 240 for the tabs plus 660 for the page gives
    // 900.
    resize(900, 640);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("btnBack"));
    m_back->setText(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("btnForward"));
    m_forward->setText(QStringLiteral("Forward"));
    m_forward->setAccessibleName(QStringLiteral("Forward"));
    m_home = new QToolButton(this);
    m_home->setObjectName(QStringLiteral("btnContents"));
    m_home->setText(QStringLiteral("Contents"));
    m_home->setAccessibleName(QStringLiteral("Contents"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_home);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    // Links inside a page are followed by the browser itself, so they enter its history and Back
    // and Forward can retrace them.
    m_browser->setOpenLinks(true);

    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("lstContents"));
    m_contents->setAccessibleName(QStringLiteral("Contents"));

    auto *searchPage = new QWidget(this);
    m_searchEdit = new QLineEdit(searchPage);
    m_searchEdit->setObjectName(QStringLiteral("edSearch"));
    m_searchEdit->setAccessibleName(QStringLiteral("Search for"));
    m_searchEdit->setPlaceholderText(QStringLiteral("Words to find"));
    auto *find = new QPushButton(QStringLiteral("Find"), searchPage);
    find->setObjectName(QStringLiteral("btnFind"));
    m_results = new QListWidget(searchPage);
    m_results->setObjectName(QStringLiteral("lstResults"));
    m_results->setAccessibleName(QStringLiteral("Pages found"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchEdit);
    searchRow->addWidget(find);
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(m_results);

    auto *tabs = new QTabWidget(this);
    tabs->addTab(m_contents, QStringLiteral("Contents"));
    tabs->addTab(searchPage, QStringLiteral("Search"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(m_browser);
    // Only the browser (index 1) takes extra width when the window grows; the tabs keep their
    // size.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 240, 660 });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    // m_file.contents is read at click time, so after a later setHelpFile the button opens the new
    // file's contents page.
    connect(m_home, &QToolButton::clicked, this, [this] { showPage(m_file.contents); });
    // Link clicks and backward/forward steps never pass through showPage, so this signal is what
    // keeps the buttons current for them.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { updateButtons(); });
    // Both lists store the page name under Qt::UserRole, so one handler serves contents and
    // results alike.
    const auto openItem
        = [this](QListWidgetItem *item) { showPage(item->data(Qt::UserRole).toString()); };
    connect(m_contents, &QListWidget::itemActivated, this, openItem);
    connect(m_contents, &QListWidget::itemClicked, this, openItem);
    connect(m_results, &QListWidget::itemActivated, this, openItem);
    connect(m_results, &QListWidget::itemClicked, this, openItem);
    const auto runSearch = [this] { search(m_searchEdit->text()); };
    connect(m_searchEdit, &QLineEdit::returnPressed, this, runSearch);
    connect(find, &QPushButton::clicked, this, runSearch);

    // This runs last because it uses m_browser and m_contents, which must exist by then.
    setHelpFile(file);
}

void HelpWindow::setHelpFile(const HelpFile &file)
{
    m_file = file;
    // A file without a title gets the caption "Help".
    setWindowTitle(file.title.isEmpty() ? QStringLiteral("Help") : file.title);
    // Relative links and images inside a page then resolve against the help file's folder.
    m_browser->setSearchPaths({ file.folder() });
    fillContents();
}

QString HelpWindow::pageText(const QString &page) const
{
    // An unreadable or missing page gives an empty string. pageTitle then falls back to the page
    // name, and search finds no words in it.
    QFile f(QDir(m_file.folder()).filePath(page));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString HelpWindow::pageTitle(const QString &page) const
{
    // The lazy ".*?" stops at the first closing tag, and DotMatchesEverything lets a title span
    // lines. For example, "<TITLE>\n Sales \n</TITLE>" gives "Sales" after trimming.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const auto match = title.match(pageText(page));
    // With no title or no readable file, the item shows the page name itself, e.g. "index.htm".
    return match.hasMatch() ? match.captured(1).trimmed() : page;
}

void HelpWindow::fillContents()
{
    m_contents->clear();
    for (const QString &page : std::as_const(m_file.pages)) {
        auto *item = new QListWidgetItem(pageTitle(page), m_contents);
        item->setData(Qt::UserRole, page);
    }
}

void HelpWindow::showPage(const QString &page)
{
    // For "sales.htm#totals", name is "sales.htm" and anchor is "totals". Without a '#', anchor is
    // empty and no fragment is set. section(…, 1) keeps everything after the first '#', so "a#b#c"
    // gives the anchor "b#c".
    const QString name = page.section(QLatin1Char('#'), 0, 0);
    const QString anchor = page.section(QLatin1Char('#'), 1);
    QUrl url = QUrl::fromLocalFile(QDir(m_file.folder()).filePath(name));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
    updateButtons();
}

// This reverses showPage but keeps only the file name: a browser source of ".../help/sales.htm"
// with fragment "totals" gives "sales.htm#totals".
QString HelpWindow::currentPage() const
{
    const QUrl url = m_browser->source();
    QString page = QFileInfo(url.toLocalFile()).fileName();
    if (url.hasFragment())
        page += QLatin1Char('#') + url.fragment();
    return page;
}

QStringList HelpWindow::search(const QString &query)
{
    // Results are cleared first, so a blank query leaves the list empty as well as returning an
    // empty list.
    m_results->clear();
    // Runs of whitespace separate words, and SkipEmptyParts drops leading and trailing gaps, so "
    // net   total " gives two words.
    const QStringList words
        = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList titles;
    if (words.isEmpty())
        return titles;
    for (const QString &page : std::as_const(m_file.pages)) {
        QTextDocument document;
        // Each page is parsed as HTML and searched as plain text, so tags and attributes never
        // match; it is read from disk again on every search.
        document.setHtml(pageText(page));
        const QString text = document.toPlainText();
        // A page matches only if it contains every word, case-insensitively and as a substring. So
        // "pay" matches "Payment", and "net total" needs both words somewhere on the page.
        const bool all = std::all_of(words.begin(), words.end(), [&text](const QString &w) {
            return text.contains(w, Qt::CaseInsensitive);
        });
        if (!all)
            continue;
        auto *item = new QListWidgetItem(pageTitle(page), m_results);
        item->setData(Qt::UserRole, page);
        // Titles come back in the order of m_file.pages, the same order as the items in m_results.
        titles << item->text();
    }
    return titles;
}

void HelpWindow::updateButtons()
{
    // Both states come from the browser's own history.
    m_back->setEnabled(m_browser->isBackwardAvailable());
    m_forward->setEnabled(m_browser->isForwardAvailable());
}

} // namespace ui
