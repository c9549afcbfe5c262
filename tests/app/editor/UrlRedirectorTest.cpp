/*
 * Tests how link keys and clicked addresses are turned into pages to open, and how the map behind
 * them is refreshed over HTTP. A redirector gets a manual clock and a network manager from the
 * fixture, opens pages through a recording opener and reports unknown keys to a recording
 * delegate, so no browser or dialog is needed. A loopback server supplies the downloads and counts
 * requests. The map address is static and outlives a redirector, which is why the fixture clears
 * it before and after a test.
 */
#include "app/editor/UrlRedirector.h"

#include "app/kit/LinkOpeningPolicy.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/ServiceFakes.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Answers every request on the loopback interface with one canned response.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The header can arrive in pieces, so bytes are gathered until the blank line
                    // that ends it. The buffer is shared by all sockets, which works as long as
                    // requests come one after another.
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    request.clear();
                    ++requests;
                    // Status and body are read at the moment of answering, so a test can change
                    // them between two requests.
                    socket->write("HTTP/1.1 " + status
                                  + "\r\nContent-Type: text/xml\r\n"
                                    "Connection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Bytes still waiting to be written are sent before the socket closes, and the
                    // disconnected signal then deletes it.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl address() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/links.xml").arg(server.serverPort()));
    }

    QTcpServer server;
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray request;
    int requests = 0;
};

class RecordingLinkOpener : public LinkOpener
{
public:
    RecordingLinkOpener()
        : m_registration(this)
    { }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
    QStringList opened;

private:
    // Declared after opened, so it is constructed once the list exists and destroyed before the
    // list goes.
    ScopedServiceRegistration<LinkOpener> m_registration;
};

// Entries are inserted as they are, so they have to be well-formed XML. Another root name makes a
// document that parses but may not count as a link map.
QByteArray mapWith(const QByteArray &entries, const QByteArray &root = "url-map")
{
    return "<?xml version=\"1.0\"?><" + root + ">" + entries + "</" + root + ">";
}

struct RedirectorFixture : ::testing::Test
{
    RedirectorFixture()
    {
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        UrlRedirector::setUrlMapAddress(QUrl());
    }
    // The destructor body runs before the members are destroyed, so the delegate is detached while
    // feedback still exists.
    ~RedirectorFixture() override
    {
        UrlRedirector::setUrlMapAddress(QUrl());
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
    }

    // Opens a key and waits for the download it starts, if any.
    bool openAndSync(UrlRedirector &redirector, const QString &key)
    {
        // The spy has to exist before the key is opened, or an early signal would be missed. False
        // means either that no download was started or that it failed; tests that care which one
        // it was compare the server's request count.
        QSignalSpy finished(&redirector, &UrlRedirector::urlMapSyncFinished);
        redirector.openUrlByKey(key);
        if (!redirector.isDownloading())
            return false;
        EXPECT_TRUE(finished.wait(10000));
        return !finished.isEmpty() && finished.first().first().toBool();
    }

    ManualClock clock;
    RecordingLinkOpener opener;
    RecordingFeedbackDelegate feedback;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(RedirectorFixture, ReadsOnlyValidWebEntriesInDocumentOrder)
{
    UrlRedirector redirector(&clock, &network);
    // The bundled map names the keys the application opens, but no address of a site.
    QFile bundled(QStringLiteral(":/links/orvella_default_links.xml"));
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    const QByteArray bundledMap = bundled.readAll();
    for (const char *key : {"support-mac", "home", "new-features-mac", "use-mindmap-explorer"}) {
        EXPECT_TRUE(bundledMap.contains("key=\"" + QByteArray(key) + '"')) << key;
        EXPECT_TRUE(redirector.urlForKey(QString::fromLatin1(key)).isNull()) << key;
    }
    EXPECT_TRUE(redirector.urlMap().isEmpty());

    // Three of the eight elements stay: a, A and old. The second key remains in the list, but a
    // lookup stops at the first match in document order. The root is written URL-Map to show that
    // its case does not matter.
    ASSERT_TRUE(redirector.loadUrlMapDocument(
        mapWith("<url key='a' url='https://one.example/'/>"
                "<url key='A' url='https://two.example/'/>" // same key: never used
                "<url key='nourl'/>" // dropped
                "<url url='https://nokey.example/'/>" // dropped
                "<url key='script' url='javascript:alert(1)'/>" // not a web page
                "<url key='file' url='file:///etc/passwd'/>" // not a web page
                "<url key='old' v1url='HTTP://Old.Example/Page/' url='http://new.example/page'/>"
                "<other key='x' url='https://x.example/'/>",
                "URL-Map")));
    ASSERT_EQ(redirector.urlMap().size(), 3);
    EXPECT_EQ(redirector.urlForKey(QStringLiteral("a")), QStringLiteral("https://one.example/"));
    EXPECT_TRUE(redirector.urlForKey(QStringLiteral("script")).isNull());
    EXPECT_TRUE(redirector.urlForKey(QString()).isNull());
    // The stored old address loses its final slash but keeps its case. The lookups below ignore
    // case and a final slash in the question, so both spellings find the entry.
    EXPECT_EQ(redirector.urlMap().last().v1Url, QStringLiteral("HTTP://Old.Example/Page"));
    EXPECT_EQ(redirector.urlForV1Url(QStringLiteral("http://old.example/page")),
              QStringLiteral("http://new.example/page"));
    EXPECT_EQ(redirector.urlForV1Url(QStringLiteral("http://old.example/page/")),
              QStringLiteral("http://new.example/page"));

    // Documents that are not link maps leave the map alone.
    for (const QByteArray &bad :
         {QByteArray(), QByteArray("not xml <"), mapWith("<url key='b' url='https://b/'/>", "map")})
        EXPECT_FALSE(redirector.loadUrlMapDocument(bad));
    EXPECT_EQ(redirector.urlMap().size(), 3);
    // A map without valid entries still replaces the old one.
    EXPECT_TRUE(redirector.loadUrlMapDocument(mapWith("<url key='only'/>")));
    // The return value speaks for the document and not for its entries: the root was right, so the
    // call succeeded with nothing to keep.
    EXPECT_TRUE(redirector.urlMap().isEmpty());

    // A single final slash is removed, so two become one, and a lone slash stays because removing
    // it would leave nothing.
    const std::pair<const char *, const char *> normalized[] = {{"/", "/"},
                                                                {"http://a/b/", "http://a/b"},
                                                                {"http://a/b//", "http://a/b/"},
                                                                {"http://a/b", "http://a/b"},
                                                                {"", ""}};
    for (const auto &[in, out] : normalized)
        EXPECT_EQ(UrlRedirector::normalizeV1Url(QString::fromLatin1(in)), QString::fromLatin1(out));
}

TEST_F(RedirectorFixture, DownloadsTheMapAtMostOnceADayWhenLinksOpen)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.server.isListening());
    server.body = mapWith("<url key='home' url='https://fresh.example/'/>");
    UrlRedirector redirector(&clock, &network);
    ASSERT_TRUE(
        redirector.loadUrlMapDocument(mapWith("<url key='home' url='https://old.example/'/>")));

    // No address set: however often links open, nothing is requested.
    clock.advance(1);
    // Two days pass in each round, so a sync is due every time and the missing address is the sole
    // reason that none starts.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(openAndSync(redirector, QStringLiteral("home")));
        EXPECT_TRUE(redirector.syncedUrlByKey(QStringLiteral("home")).isValid());
        EXPECT_FALSE(redirector.handleOpenUrl(QStringLiteral("https://elsewhere.example/")));
        EXPECT_TRUE(redirector.handleOpenUrl(QStringLiteral("https://orvella.app/pricing")));
        clock.advance(2 * 86400);
    }
    QTest::qWait(50);
    EXPECT_EQ(server.requests, 0);
    // An address the map could not be trusted from is no address either.
    UrlRedirector::setUrlMapAddress(QUrl(QStringLiteral("http://links.example/map.xml")));
    EXPECT_FALSE(openAndSync(redirector, QStringLiteral("home")));

    UrlRedirector::setUrlMapAddress(server.address());
    // The sync time equals the current time here. That does not count as passed; one second later
    // it does.
    redirector.setNextSyncTime(clock.currentTimeInterval());
    // Right after a sync the sync time has not passed yet.
    EXPECT_FALSE(openAndSync(redirector, QStringLiteral("home")));
    EXPECT_EQ(server.requests, 0);

    // The link opens at once with the loaded map; the download replaces it for the next one.
    clock.advance(1);
    EXPECT_TRUE(openAndSync(redirector, QStringLiteral("home")));
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(opener.opened.last(), QStringLiteral("https://old.example/"));
    EXPECT_DOUBLE_EQ(redirector.nextSyncTime(), clock.currentTimeInterval() + 86400);
    EXPECT_FALSE(openAndSync(redirector, QStringLiteral("home")));
    EXPECT_EQ(opener.opened.last(), QStringLiteral("https://fresh.example/"));
    // 86000 seconds are still short of the 86400 set by the download. The next 1000 bring the
    // total to 87000, which is 600 past the due time.
    clock.advance(86000);
    EXPECT_FALSE(openAndSync(redirector, QStringLiteral("home")));
    EXPECT_EQ(server.requests, 1);

    // A day later: answers that are no link map change nothing and are tried again next time.
    clock.advance(1000);
    const TimeInterval due = redirector.nextSyncTime();
    // Each answer fails for one reason: a wrong root name, an error status around a valid map, and
    // a body over the size limit. The last is well-formed, with blanks filling the limit and the
    // root tags going beyond it; if it were accepted, it would empty the map.
    const std::pair<QByteArray, QByteArray> failures[] = {
        {"200 OK", mapWith("<url key='home' url='https://wrong.example/'/>", "links")},
        {"500 Internal Server Error", mapWith("<url key='home' url='https://wrong.example/'/>")},
        {"200 OK", mapWith(QByteArray(UrlRedirector::MaximumUrlMapSize, ' '))},
    };
    int expectedRequests = 1;
    for (const auto &[status, body] : failures) {
        server.status = status;
        server.body = body;
        EXPECT_FALSE(openAndSync(redirector, QStringLiteral("home"))) << status.constData();
        // The clock stands still in this loop, so a further request shows that the failure left
        // the sync due.
        EXPECT_EQ(server.requests, ++expectedRequests);
        EXPECT_DOUBLE_EQ(redirector.nextSyncTime(), due);
        EXPECT_EQ(redirector.urlForKey(QStringLiteral("home")),
                  QStringLiteral("https://fresh.example/"));
    }
}

TEST_F(RedirectorFixture, UnknownKeysAndClickedLinks)
{
    UrlRedirector redirector(&clock, &network);
    ASSERT_TRUE(redirector.loadUrlMapDocument(
        mapWith("<url key='help-old' v1url='http://www.orvella.app/support/' "
                "url='https://orvella.app/help/'/>")));
    redirector.openUrlByKey(QStringLiteral("no-such-key"));
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown.first()->title(), QStringLiteral("openURLByKey"));
    EXPECT_EQ(feedback.shown.first()->message(),
              QStringLiteral("No URL found for key:\nno-such-key"));
    EXPECT_EQ(feedback.shown.first()->state(), 2u);
    EXPECT_TRUE(opener.opened.isEmpty());

    // The host decides, not the text of the address: orvella.app appears here in the path alone.
    // False means nothing was opened.
    EXPECT_FALSE(
        redirector.handleOpenUrl(QStringLiteral("https://elsewhere.example/orvella.app/")));
    EXPECT_FALSE(redirector.handleOpenUrl(QString()));
    // Matches the v1url entry despite its case and final slash, so the new address opens. The next
    // link has no entry but is on the site's own host and opens unchanged.
    EXPECT_TRUE(redirector.handleOpenUrl(QStringLiteral("HTTP://WWW.orvella.app/Support/")));
    EXPECT_TRUE(redirector.handleOpenUrl(QStringLiteral("https://orvella.app/pricing")));
    EXPECT_EQ(opener.opened,
              (QStringList {QStringLiteral("https://orvella.app/help/"),
                            QStringLiteral("https://orvella.app/pricing")}));
}

// A server that takes the request and never answers must not keep the download open.
TEST_F(RedirectorFixture, ASilentServerEndsTheDownloadAfterTheTimeOut)
{
    // Nothing takes connections from this server, so a client can connect and send but gets no
    // reply.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    UrlRedirector redirector(&clock, &network);
    ASSERT_TRUE(
        redirector.loadUrlMapDocument(mapWith("<url key='home' url='https://orvella.app/'/>")));
    UrlRedirector::setUrlMapAddress(
        QUrl(QStringLiteral("http://127.0.0.1:%1/links.xml").arg(silent.serverPort())));
    // Has to end well before the ten seconds openAndSync() waits, or the helper's own check would
    // fail first.
    redirector.setDownloadTimeout(200);
    // Taken before the clock moves, to show that a timed-out download does not push the next
    // attempt back by a day. The link itself still opens from the loaded map.
    const TimeInterval due = redirector.nextSyncTime();
    clock.advance(1);
    EXPECT_FALSE(openAndSync(redirector, QStringLiteral("home")));
    EXPECT_FALSE(redirector.isDownloading());
    EXPECT_DOUBLE_EQ(redirector.nextSyncTime(), due);
    EXPECT_EQ(opener.opened, QStringList {QStringLiteral("https://orvella.app/")});
}
