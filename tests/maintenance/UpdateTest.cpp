/*
 * Tests the update window against a local web server. The fixture writes an ini file whose
 * [Update] Address names the server, so the window's embedded browser loads that page. Connect
 * shows the progress bar and starts the one-second timer until the page finishes. Abort hides the
 * bar and stops the timer but lets the load go on. Each timer tick steps the bar. The server
 * counts home-page requests, which lets a test prove that a finished page is not fetched again.
 */
#include "Update.h"

#include "MaintenanceFixture.h"
#include "WindowPicture.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

using namespace maintenance;

namespace {

// A small web site on the loopback address: it answers every page after a delay, and counts the
// requests for its home page.
class LocalSite : public QObject
{
public:
    LocalSite()
    {
        // Port 0 lets the system pick a free port; url() reads it back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may cover several pending connections, so the loop drains them all.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
    }
    int homePageRequests = 0;
    int delay = 0; // milliseconds before a page is answered

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A request can arrive in pieces. Bytes gather per socket until the blank line that ends
        // the headers, and any body is ignored. Only "GET / " counts as the home page; every other
        // path gets an empty 404.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_requests[socket] += socket->readAll();
            const QByteArray request = m_requests[socket];
            if (!request.contains("\r\n\r\n"))
                return;
            m_requests.remove(socket);
            const bool home = request.startsWith("GET / ");
            homePageRequests += home ? 1 : 0;
            const QByteArray body = home
                ? QByteArray("<html><head><title>Orvalen updates</title></head>"
                             "<body><h1>Orvalen 2.1 is here</h1></body></html>")
                : QByteArray();
            const QByteArray status = home ? "200 OK" : "404 Not Found";
            // The answer waits delay milliseconds. The timer's context is the socket, so the
            // answer is dropped if the socket is deleted first. Connection: close and the
            // disconnect mean each request needs a fresh connection.
            QTimer::singleShot(delay, socket, [socket, body, status] {
                socket->write(
                    "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

class UpdateTest : public MaintenanceTest
{
protected:
    UpdateTest()
    {
        // Base members are built first, then site, then this body, so site.url() already holds the
        // real port here.
        writeFile(program.file(QStringLiteral("OrvalenP.ini")),
                  "[Update]\nAddress=" + site.url().toEncoded() + "\n");
    }

    LocalSite site;
};

// Generous, so a slow machine does not fail the QTRY waits.
const int LoadTimeout = 30000; // milliseconds; a page of the local site loads in well under one

} // namespace

TEST_F(UpdateTest, OpensIdleWithTheInstructionsNamingTheSite)
{
    TfmUpdate window(context);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Update program"));
    EXPECT_EQ(window.helpContext(), 63);
    EXPECT_EQ(window.address(), site.url());
    // The instructions name the site's address exactly twice.
    EXPECT_EQ(window.Memo1->toPlainText().count(site.url().toDisplayString()), 2);
    EXPECT_TRUE(window.ProgressBar1->isHidden());
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 1000);
    // the instructions are longer than the box: it scrolls
    window.show();
    EXPECT_TRUE(window.Memo1->verticalScrollBar()->isVisible());
    EXPECT_FALSE(window.Memo1->horizontalScrollBar()->isVisible());
    saveWindowPicture(window, QStringLiteral("TfmUpdate"));
}

TEST_F(UpdateTest, TheBarStepsOnceASecondAndStartsAgainPastTheEnd)
{
    TfmUpdate window(context);
    // Each tick adds 10: 90 goes to 100, a tick past the end starts again at 0, and the next gives
    // 10.
    window.ProgressBar1->setValue(90);
    window.Timer1Timer();
    EXPECT_EQ(window.ProgressBar1->value(), 100);
    window.Timer1Timer();
    EXPECT_EQ(window.ProgressBar1->value(), 0);
    window.Timer1Timer();
    EXPECT_EQ(window.ProgressBar1->value(), 10);
}

TEST_F(UpdateTest, ConnectShowsTheSiteOnceWithTheBarWhileItLoads)
{
    // An 800 ms delay keeps the load running long enough to see the bar and the active timer.
    site.delay = 800;
    TfmUpdate window(context);
    window.show();
    for (int connect = 1; connect <= 2; ++connect) {
        SCOPED_TRACE(connect);
        // The second pass clicks Connect again, so the home-page count must reach exactly 2.
        window.btnABandBAClick();
        QTRY_VERIFY_WITH_TIMEOUT(!window.ProgressBar1->isHidden() && window.Timer1->isActive(),
                                 LoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(window.ProgressBar1->isHidden(), LoadTimeout);
        EXPECT_FALSE(window.Timer1->isActive());
        EXPECT_EQ(window.WebBrowser1->title(), QStringLiteral("Orvalen updates"));
        // the completed page is not loaded again
        QTest::qWait(1500);
        EXPECT_EQ(site.homePageRequests, connect);
        EXPECT_TRUE(window.ProgressBar1->isHidden());
    }
}

TEST_F(UpdateTest, AbortEndsTheProgressDisplayOnly)
{
    TfmUpdate window(context);
    // Abort with nothing loading must leave the bar hidden.
    window.btnAvbrytClick(); // nothing loads: nothing changes
    EXPECT_TRUE(window.ProgressBar1->isHidden());

    // A three-second delay keeps the page loading while Abort is pressed.
    site.delay = 3000;
    window.show();
    window.btnABandBAClick();
    QTRY_VERIFY_WITH_TIMEOUT(!window.ProgressBar1->isHidden(), LoadTimeout);
    window.btnAvbrytClick();
    EXPECT_TRUE(window.ProgressBar1->isHidden());
    EXPECT_FALSE(window.Timer1->isActive());
    // the page itself still arrives
    QTRY_COMPARE_WITH_TIMEOUT(window.WebBrowser1->title(), QStringLiteral("Orvalen updates"),
                              LoadTimeout);
    EXPECT_TRUE(window.ProgressBar1->isHidden());
}
