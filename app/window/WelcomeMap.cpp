/*
 * Builds the first-launch map and hands it out as a recovery file. produce checks whether the map
 * is due, has createData load the variant for the locale, adapt it and pack it again through a
 * document storage, then sets the user default and writes the file. A failure on the way to the
 * data shows up as empty bytes.
 */
#include "app/window/WelcomeMap.h"

#include "app/storage/OV2DocumentStorage.h"
#include "app/storage/OV2Provider.h"
#include "app/window/GettingStartedMindMapCreator.h"
#include "core/formats/MindMapFormats.h"
#include "core/model/MindMap.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>

namespace {

const QString resourceName = QStringLiteral("getting_started_mind_map.ovmx");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

const QString WelcomeMap::createdKey = QStringLiteral("ov2.welcome_created");

QString WelcomeMap::resourcePath(const QLocale &locale, const QString &root)
{
    const QString name = locale.name(); // "pt_BR"
    // For "pt_BR" the second candidate is "pt". The "C" locale names no language and goes straight
    // to the fallback.
    const QString candidates[] = {name, name.section(u'_', 0, 0)};
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty() || candidate == QLatin1String("C"))
            continue;
        const QString path = root + u'/' + candidate + u'/' + resourceName;
        if (QFile::exists(path))
            return path;
    }
    return root + u'/' + resourceName;
}

bool WelcomeMap::isDue(const UserDefaults &defaults, bool force)
{
    return force || !defaults.boolForKey(createdKey);
}

QByteArray WelcomeMap::createData(const QLocale &locale)
{
    const QByteArray resource = readAll(resourcePath(locale));
    // Declared before the storage so that a provider made just for this call outlives it.
    std::shared_ptr<OV2Provider> ownProvider;
    OV2Provider *provider = OV2Provider::instance();
    if (!provider) {
        ownProvider = OV2Provider::createDefault();
        provider = ownProvider.get();
    }
    const auto storage
        = std::dynamic_pointer_cast<OV2DocumentStorage>(provider->createStorage(QString()));
    if (!storage)
        return QByteArray();
    QByteArray data;
    if (storage->open(resource)) {
        // The map uses the storage's image store, so its scope ends before the storage is closed,
        // and the commit happens while both are still there.
        MindMap map(storage->imageStore());
        if (map.readFromData(readAll(storage->mindMapFileUrl()), QString(),
                             ImportFormatNativeXML)) {
            GettingStartedMindMapCreator::customizeMindMap(&map);
            map.setSelectedNode(map.mainCentralTheme());
            data = storage->commitMindMapSlides(&map, nullptr);
        }
        storage->close();
    }
    storage->dispose();
    return data;
}

std::unique_ptr<RecoveryFile> WelcomeMap::produce(UserDefaults &defaults, bool force,
                                                  const QLocale &locale, Error *error)
{
    if (!isDue(defaults, force))
        return nullptr;
    const QByteArray data = createData(locale);
    if (data.isEmpty())
        return nullptr;
    // Set only once there is data, so a failed build leaves the map due at the next launch.
    defaults.setBool(true, createdKey);
    // Nobody's work until it is changed: a crash leaves nothing to offer.
    return RecoveryFile::create(data, localized("getting_started_getting_started"),
                                QStringLiteral("ovmx"), error, RecoveryFile::Offer::Never);
}
