/*
 * Turns short keys and old site addresses into current web addresses and hands them to the link
 * policy to open. The entry points for opening first call syncedUrlMapNeeded, which may start a
 * download, and then look up the map already in memory, so a fresh map serves later links. The
 * download ends in downloadFinished, which swaps the map through loadUrlMapDocument and moves the
 * next sync time forward. The reply pointer doubles as the flag for a running download.
 */
#include "app/editor/UrlRedirector.h"

#include "app/kit/LinkOpeningPolicy.h"
#include "core/model/FeedbackCenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <pugixml.hpp>

#include <algorithm>
#include <memory>

const QString UrlRedirector::ProductSiteRoot = QStringLiteral("https://orvella.app/");
const QString UrlRedirector::UrlMapAddressKey = QStringLiteral("WebLinkMapURL");
const QString UrlRedirector::HelpKey = QStringLiteral("support-mac");
const QString UrlRedirector::HomeKey = QStringLiteral("home");
const QString UrlRedirector::NewFeaturesKey = QStringLiteral("new-features-mac");

namespace {

// Owned by the application object, so that its network manager goes before Qt does.
QPointer<UrlRedirector> &sharedSlot()
{
    // The QPointer clears itself when the application object deletes the redirector, so instance()
    // tests for null and does not hand out a dangling reference.
    static QPointer<UrlRedirector> shared;
    return shared;
}

QString attribute(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_attribute value = node.attribute(name);
    return value ? QString::fromUtf8(value.value()) : QString();
}

} // namespace

UrlRedirector &UrlRedirector::instance()
{
    QPointer<UrlRedirector> &shared = sharedSlot();
    if (!shared)
        shared = new UrlRedirector(nullptr, nullptr, QCoreApplication::instance());
    return *shared;
}

UrlRedirector::UrlRedirector(Clock *clock, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? clock : Clock::systemClock())
    , m_network(network)
{
    // The first link opened after launch fetches the map.
    m_nextSyncTime = m_clock->currentTimeInterval();
    loadDefaultUrlMap();
}

UrlRedirector::~UrlRedirector()
{
    // The order matters: abort() emits finished at once, and without the disconnect
    // downloadFinished would run on an object being destroyed. The reply belongs to the network
    // manager, which may outlive this object, so it is deleted here.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply.data();
    }
}

bool UrlRedirector::loadDefaultUrlMap()
{
    QFile file(QStringLiteral(":/links/orvella_default_links.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadUrlMapDocument(file.readAll());
}

bool UrlRedirector::isWebAddress(const QString &url)
{
    // Strict parsing refuses malformed addresses, and the host test drops forms such as
    // "https:page" that name no server.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool UrlRedirector::loadUrlMapDocument(const QByteArray &xml)
{
    if (xml.isEmpty())
        return false;
    pugi::xml_document document;
    // Default parsing: no DOCTYPE, no entity expansion beyond the predefined ones.
    if (!document.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default))
        return false;
    const pugi::xml_node root = document.document_element();
    if (!root
        || QString::fromUtf8(root.name()).compare(QLatin1String("url-map"), Qt::CaseInsensitive)
            != 0)
        return false;
    // Entries are gathered aside and replace the map in one step at the end. A well-formed
    // document without a usable entry still succeeds and leaves the map empty; an entry with a key
    // but no url is dropped this way.
    QList<UrlMapItem> items;
    for (const pugi::xml_node &node : root.children("url")) {
        UrlMapItem item {attribute(node, "key"), attribute(node, "v1url"), attribute(node, "url")};
        if (!item.v1Url.isEmpty())
            item.v1Url = normalizeV1Url(item.v1Url);
        // Maps come from the network: an address that is not a web page is never opened.
        if (item.isValid() && isWebAddress(item.url))
            items.append(item);
    }
    m_urlMap = items;
    return true;
}

QString UrlRedirector::normalizeV1Url(const QString &url)
{
    if (url.size() >= 2 && url.endsWith(QLatin1Char('/')))
        return url.chopped(1);
    return url;
}

QString UrlRedirector::urlForV1Url(const QString &url) const
{
    if (url.isEmpty())
        return {};
    const QString normalized = normalizeV1Url(url);
    // The first match wins, so of two entries with the same old address the earlier one in the
    // document counts.
    for (const UrlMapItem &item : m_urlMap)
        if (!item.v1Url.isEmpty() && item.v1Url.compare(normalized, Qt::CaseInsensitive) == 0)
            return item.url;
    return {};
}

QString UrlRedirector::urlForKey(const QString &key) const
{
    if (key.isEmpty())
        return {};
    for (const UrlMapItem &item : m_urlMap)
        if (item.key.compare(key, Qt::CaseInsensitive) == 0)
            return item.url;
    return {};
}

QUrl UrlRedirector::urlMapAddress()
{
    return QUrl(UserDefaults::standardUserDefaults().stringForKey(UrlMapAddressKey).trimmed());
}

void UrlRedirector::setUrlMapAddress(const QUrl &address)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (address.isEmpty())
        defaults.removeObjectForKey(UrlMapAddressKey);
    else
        defaults.setString(address.toString(), UrlMapAddressKey);
}

bool UrlRedirector::isAcceptableUrlMapAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // A map from plain http could send links anywhere; only this machine may serve one.
    if (address.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress host(address.host());
    return !host.isNull() && host.isLoopback();
}

void UrlRedirector::syncedUrlMapNeeded()
{
    // The sync time moves forward after a successful load and not here, so a failed download is
    // tried again with the next link. The reply test keeps two downloads from overlapping.
    if (m_clock->currentTimeInterval() <= m_nextSyncTime || m_reply)
        return;
    const QUrl address = urlMapAddress();
    if (!isAcceptableUrlMapAddress(address))
        return;
    if (!m_network) {
        m_ownNetwork = new QNetworkAccessManager(this);
        m_network = m_ownNetwork;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(m_downloadTimeout);
    // Never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    // The total is -1 when the server does not announce a size, so the received count is checked
    // as well. The abort leads to downloadFinished with an error, which keeps the old map.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > MaximumUrlMapSize || total > MaximumUrlMapSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, &UrlRedirector::downloadFinished);
}

void UrlRedirector::downloadFinished()
{
    QNetworkReply *reply = m_reply.data();
    // Cleared before the signal goes out, so a listener sees isDownloading() as false and may
    // start another download.
    m_reply.clear();
    if (!reply)
        return;
    // This runs inside the reply's own finished signal, so the deletion has to wait for the event
    // loop.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool replaced = false;
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        // Reading one byte past the limit tells a body of exactly 1048576 bytes, which is
        // accepted, from a longer one, which is refused without being parsed.
        const QByteArray data = reply->read(MaximumUrlMapSize + 1);
        if (data.size() <= MaximumUrlMapSize && loadUrlMapDocument(data)) {
            m_nextSyncTime = m_clock->currentTimeInterval() + SyncInterval;
            replaced = true;
        }
    }
    Q_EMIT urlMapSyncFinished(replaced);
}

void UrlRedirector::openUrlByKey(const QString &key)
{
    syncedUrlMapNeeded();
    const QString url = urlForKey(key);
    if (url.isEmpty()) {
        FeedbackCenter::feedbackCenter().showEditorNotification(
            QStringLiteral("openURLByKey"),
            formatWithArguments(QStringLiteral("No URL found for key:\n%@"), {key}), 2);
        return;
    }
    LinkOpeningPolicy::openUrl(QUrl(url));
}

bool UrlRedirector::handleOpenUrl(const QString &link)
{
    // Older maps link to the site under its earlier forms too.
    static const QString roots[] = {
        ProductSiteRoot,
        QStringLiteral("http://orvella.app/"),
        QStringLiteral("https://www.orvella.app/"),
        QStringLiteral("http://www.orvella.app/"),
    };
    // The roots end in "/", so a host that merely begins with the site's name does not match. A
    // link to the bare site without the slash is left to the caller too.
    const bool ours = std::any_of(std::begin(roots), std::end(roots), [&link](const QString &root) {
        return link.startsWith(root, Qt::CaseInsensitive);
    });
    if (!ours)
        return false;
    syncedUrlMapNeeded();
    const QString redirected = urlForV1Url(link);
    LinkOpeningPolicy::openUrl(QUrl(redirected.isEmpty() ? link : redirected));
    return true;
}

QUrl UrlRedirector::syncedUrlByKey(const QString &key)
{
    // As in openUrlByKey the answer comes from the map in memory, but an unknown key gives an
    // empty QUrl and no notification.
    syncedUrlMapNeeded();
    const QString url = urlForKey(key);
    return url.isEmpty() ? QUrl() : QUrl(url);
}
