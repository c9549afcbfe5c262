#pragma once

#include "platform/foundation/TimeInterval.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;

// One entry of the web-link map: a key, an old address of the product site it replaces
// (stored without a trailing "/"), and the current address.
struct UrlMapItem
{
    QString key;
    QString v1Url;
    QString url;

    bool isValid() const { return !key.isEmpty() && !url.isEmpty(); }
};

// The map from short keys to web pages (help, home page, what is new). It starts from the bundled
// map (":/links/orvella_default_links.xml"), which names the keys but no address, and, at most
// once a day when a link is opened, fetches a map from the address the user set (the setting
// "WebLinkMapURL", empty by default: then nothing is ever fetched). The fetch runs in the
// background with a short time-out: the link being opened is resolved with the map already
// loaded, never held up by the network. Only http and https addresses are kept, whatever a map
// holds.
class UrlRedirector : public QObject
{
    Q_OBJECT

public:
    static const QString ProductSiteRoot;
    static const QString UrlMapAddressKey; // "WebLinkMapURL"
    // Keys the application opens.
    static const QString HelpKey; // "support-mac"
    static const QString HomeKey; // "home"
    static const QString NewFeaturesKey; // "new-features-mac"
    // Time-out of a download without progress.
    static constexpr int DownloadTimeoutMilliseconds = 4000;
    // A larger answer is no link map; it is dropped unread.
    static constexpr qint64 MaximumUrlMapSize = 1 << 20;
    static constexpr double SyncInterval = 86400.0;

    static UrlRedirector &instance();

    // Null clock: the system clock. The network manager is made on first download when none is
    // given; a given one is not owned.
    explicit UrlRedirector(Clock *clock = nullptr, QNetworkAccessManager *network = nullptr,
                           QObject *parent = nullptr);
    ~UrlRedirector() override;

    bool loadDefaultUrlMap();
    // False, leaving the map as it was, for data that is not XML or whose root is not
    // "url-map" (any letter case); otherwise the map becomes the document's valid entries.
    bool loadUrlMapDocument(const QByteArray &xml);

    static QString normalizeV1Url(const QString &url);
    // Null when there is no entry.
    QString urlForV1Url(const QString &url) const;
    QString urlForKey(const QString &key) const;

    // Starts the download of the current map when the sync time has passed, none runs and an
    // address is set (https, or http to this machine's loopback interface).
    void syncedUrlMapNeeded();
    // Opens the key's address; an unknown key is reported as an editor notification.
    void openUrlByKey(const QString &key);
    // A clicked link into the product's site: opens its current page (or the link itself) and
    // answers true; any other link is left to the caller (false).
    bool handleOpenUrl(const QString &link);
    QUrl syncedUrlByKey(const QString &key);

    TimeInterval nextSyncTime() const { return m_nextSyncTime; }
    void setNextSyncTime(TimeInterval time) { m_nextSyncTime = time; }
    const QList<UrlMapItem> &urlMap() const { return m_urlMap; }
    bool isDownloading() const { return !m_reply.isNull(); }
    // The setting; empty when none is set.
    static QUrl urlMapAddress();
    static void setUrlMapAddress(const QUrl &address);
    static bool isAcceptableUrlMapAddress(const QUrl &address);
    // Tests shorten the time-out.
    void setDownloadTimeout(int milliseconds) { m_downloadTimeout = milliseconds; }

Q_SIGNALS:
    // After each download; `replaced` tells whether the downloaded map took over.
    void urlMapSyncFinished(bool replaced);

private:
    void downloadFinished();
    static bool isWebAddress(const QString &url);

    Clock *m_clock;
    QNetworkAccessManager *m_network;
    QNetworkAccessManager *m_ownNetwork = nullptr;
    QPointer<QNetworkReply> m_reply;
    QList<UrlMapItem> m_urlMap;
    TimeInterval m_nextSyncTime = 0;
    int m_downloadTimeout = DownloadTimeoutMilliseconds;
};
