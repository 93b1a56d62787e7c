#pragma once

#include "MenuForm.h"

#include <QUrl>

class QFrame;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;

namespace shell {
struct ProgramContext;
}

namespace maintenance {

// Prepares the embedded browser; call it before the application object is made. The browser's
// sandbox cannot run for the root user, so it is switched off then.
void prepareBrowser();

// The update site's address: a deployment setting ("OrvalenP.ini" in the program folder, section
// "Update", key "Address"), else the vendor's home page.
QUrl updateAddress(const QString &programFolder);

// The program update page: a browser that shows the vendor's site, from which a newer version
// can be downloaded. The program installs nothing itself: a download is saved where the user
// chooses and never run. A progress bar moves once a second while a page loads.
class TfmUpdate : public ui::MenuForm
{
    Q_OBJECT

public:
    explicit TfmUpdate(shell::ProgramContext &context, QWidget *parent = nullptr);
    ~TfmUpdate() override;

    void btnABandBAClick();
    void btnAvbrytClick();
    void WebBrowser1BeforeNavigate2();
    void WebBrowser1DocumentComplete();
    void Timer1Timer();
    void ProgressBar1Exit();

    const QUrl &address() const { return m_address; }

    QMenuBar *&Hemsidemeny = MainMenu1; // the menu bar, by the design's name
    QFrame *Panel1 = nullptr;
    QPushButton *btnABandBA = nullptr;
    QPushButton *btnAvbryt = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QFrame *Panel2 = nullptr;
    QWebEngineView *WebBrowser1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void saveDownload(QWebEngineDownloadRequest *download);

    shell::ProgramContext &m_context;
    QUrl m_address;
    QWebEngineProfile *m_profile
        = nullptr; // the window's own, without a cache; owned by the window
};

} // namespace maintenance
