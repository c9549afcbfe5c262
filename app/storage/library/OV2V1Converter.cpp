/*
 * Offers the set-up once, behind two guards: a flag in the user defaults and a marker file in the
 * documents folder. The flag is set first, then the folder and the marker are checked, and the
 * runner is called last, so it has to be registered before the conversion is run.
 */
#include "app/storage/library/OV2V1Converter.h"

#include "core/support/AppPaths.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>

namespace {

OV2V1Converter::SetupRunner &setupRunner()
{
    static OV2V1Converter::SetupRunner runner;
    return runner;
}

} // namespace

void OV2V1Converter::setSetupRunner(SetupRunner runner)
{
    setupRunner() = std::move(runner);
}

QString OV2V1Converter::lockFileName()
{
    const QString folder = AppPaths::instance().documentsDirectory();
    return folder.isEmpty() ? QString()
                            : QDir(folder).filePath(QStringLiteral("v1-store-converted-lock.txt"));
}

void OV2V1Converter::createLockFile()
{
    const QString path = lockFileName();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray(BundleIdentifier));
}

int OV2V1Converter::runV1Conversion()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString key = QString::fromLatin1(ConvertedKey);
    if (defaults.boolForKey(key))
        return 0;
    // Set ahead of the checks below, so a start that leaves early also uses up the offer for these
    // defaults.
    defaults.setBool(true, key);
    const AppPaths &paths = AppPaths::instance();
    if (paths.documentsDirectory().isEmpty() || paths.documentsDirectoryCreated())
        return 0;
    const QString lock = lockFileName();
    if (QFile::exists(lock))
        return 0;
    // Written before the runner starts, so a set-up that is broken off still leaves its marker.
    createLockFile();
    const SetupRunner &runner = setupRunner();
    if (!runner)
        return 0;
    // An answer of 1 becomes 2 and every other answer 1, which keeps 0 free for "not run".
    return runner() == 1 ? 2 : 1;
}
