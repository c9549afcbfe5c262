// The staged install as the desktops use it: KDE's file metadata library and its file search
// (Baloo), GNOME's file index (Tracker) and its thumbnail factory. A sandbox shows the staged
// files at their real places (/usr/local and the metadata library's extractor folder).

#include "ExtensionTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString stage = QStringLiteral(ORVELLA_DESKTOP_STAGE);

struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun run(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.closeWriteChannel();
    ProgramRun result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A desktop session's environment of its own: a private home and runtime folder in `folder`,
// the programs of /usr/local first, and the offscreen platform in place of a display (Baloo's
// own extractor needs one). Leak checking stops the sanitizer builds of our programs inside the
// desktops' sandboxes, which forbid it.
QProcessEnvironment sessionEnvironment(const QTemporaryDir &folder)
{
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return environment;
}

// bwrap's arguments that show the staged files where the install put them; empty (and the test
// skipped with the reason) when the sandbox cannot be made here.
QStringList stagedSystem(QString *skipReason)
{
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    if (bwrap.isEmpty()) {
        *skipReason = QStringLiteral("bubblewrap is missing (scripts/setup installs it)");
        return {};
    }
    QStringList arguments = {QStringLiteral("--dev-bind"),
                             QStringLiteral("/"),
                             QStringLiteral("/"),
                             QStringLiteral("--bind"),
                             stage + QStringLiteral("/usr/local"),
                             QStringLiteral("/usr/local")};
    // The extractor folder is bound at its nearest existing parent.
    QString extractors = QStringLiteral(ORVELLA_KF5_EXTRACTORS_DIR);
    if (QDir::isAbsolutePath(extractors)) {
        while (!QFileInfo(extractors).isDir())
            extractors = QFileInfo(extractors).path();
        if (extractors != QLatin1String("/"))
            arguments << QStringLiteral("--bind") << stage + extractors << extractors;
    }
    const ProgramRun probe
        = run(bwrap, arguments + QStringList {QStringLiteral("/bin/true")}, QProcessEnvironment());
    if (probe.exitCode != 0) {
        *skipReason = QStringLiteral("no mount namespaces here: ") + QString::fromUtf8(probe.err);
        return {};
    }
    return QStringList {bwrap} + arguments;
}

TEST(KDE, TheFileMetadataLibraryFindsTheImporterAndReadsAMap)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/include/KF5/KFileMetaData")))
        GTEST_SKIP()
            << "KFileMetaData's development files are missing (scripts/setup installs them)";
    QString reason;
    const QStringList sandbox = stagedSystem(&reason);
    if (sandbox.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // The probe is a Qt 5 program: built with its own CMake, apart from this tree.
    const QString build = QStringLiteral(ORVELLA_KFILEMETADATA_PROBE_BUILD);
    const QString cmake = QStringLiteral(ORVELLA_CMAKE_COMMAND);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const ProgramRun configure
        = run(cmake,
              {QStringLiteral("-S"), QStringLiteral(ORVELLA_KFILEMETADATA_PROBE_SOURCE),
               QStringLiteral("-B"), build, QStringLiteral("-G"), QStringLiteral("Ninja")},
              environment);
    ASSERT_EQ(configure.exitCode, 0) << configure.out.toStdString() << configure.err.toStdString();
    const ProgramRun compile = run(cmake, {QStringLiteral("--build"), build}, environment);
    ASSERT_EQ(compile.exitCode, 0) << compile.out.toStdString() << compile.err.toStdString();

    QTemporaryDir session;
    const ProgramRun probe
        = run(sandbox.first(),
              sandbox.mid(1)
                  + QStringList {build + QStringLiteral("/kfilemetadata_probe"),
                                 fixture("trip.ovmx"), QStringLiteral("Summer trip"),
                                 QStringLiteral("Hotel in Lyon"), QStringLiteral("Guide books")},
              sessionEnvironment(session));
    EXPECT_EQ(probe.exitCode, 0) << probe.out.toStdString() << probe.err.toStdString();
    EXPECT_TRUE(probe.out.contains("document: 1")) << probe.out.toStdString();
}

TEST(KDE, BalooFindsAMapByAWordOnlyInside)
{
    if (QStandardPaths::findExecutable(QStringLiteral("baloo_file")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        GTEST_SKIP()
            << "Baloo or D-Bus is missing (scripts/setup installs baloo-kf5 and dbus-daemon)";
    QString reason;
    const QStringList sandbox = stagedSystem(&reason);
    if (sandbox.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir session;
    const QProcessEnvironment environment = sessionEnvironment(session);
    const QString maps = session.filePath(QStringLiteral("maps"));
    ASSERT_TRUE(QDir().mkpath(maps));
    ASSERT_TRUE(QFile::copy(fixture("trip.ovmx"), maps + QStringLiteral("/trip.ovmx")));
    const QString config = environment.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile settings(config + QStringLiteral("/baloofilerc"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nfolders[$e]=" + QFile::encodeName(maps)
                   + "\n\n[Basic Settings]\nIndexing-Enabled=true\n");
    settings.close();
    // The indexer runs until the search finds the map, for a minute at most.
    const QString script = QStringLiteral("baloo_file >/dev/null 2>&1 & indexer=$!\n"
                                          "for second in $(seq 60); do\n"
                                          "  sleep 1\n"
                                          "  found=$(baloosearch Lyon 2>/dev/null)\n"
                                          "  case \"$found\" in *trip.ovmx*) break;; esac\n"
                                          "done\n"
                                          "kill $indexer; wait $indexer\n"
                                          "echo \"$found\"\n");
    const ProgramRun search
        = run(sandbox.first(),
              sandbox.mid(1)
                  + QStringList {QStringLiteral("dbus-run-session"), QStringLiteral("--"),
                                 QStringLiteral("sh"), QStringLiteral("-c"), script},
              environment);
    EXPECT_TRUE(search.out.contains((maps + QStringLiteral("/trip.ovmx")).toUtf8()))
        << search.out.toStdString() << search.err.toStdString();
}

TEST(GNOME, TheFileIndexLoadsTheRule)
{
    const QString extract = QStringLiteral("/usr/libexec/tracker-extract-3");
    if (!QFileInfo(extract).isExecutable()
        || QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        GTEST_SKIP() << "Tracker or D-Bus is missing (scripts/setup installs tracker-extract and "
                        "dbus-daemon)";
    const QString rules = stage + QStringLiteral(ORVELLA_TRACKER_RULES_DIR);
    ASSERT_TRUE(QFileInfo::exists(rules + QStringLiteral("/10-orvella-mindmap.rule")))
        << "the rule is installed in Tracker's own folder";
    QTemporaryDir session;
    QProcessEnvironment environment = sessionEnvironment(session);
    environment.insert(QStringLiteral("TRACKER_EXTRACTOR_RULES_DIR"), rules);
    environment.insert(QStringLiteral("TRACKER_DEBUG"), QStringLiteral("config"));
    const ProgramRun extracted
        = run(QStringLiteral("dbus-run-session"),
              {QStringLiteral("--"), extract, QStringLiteral("-f"), fixture("trip.ovmx"),
               QStringLiteral("-t"), QStringLiteral("application/x-orvella-mindmap")},
              environment);
    EXPECT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    EXPECT_TRUE(extracted.err.contains("Loaded rule '10-orvella-mindmap.rule'"))
        << extracted.err.toStdString();
    EXPECT_FALSE(extracted.err.contains("Could not load extractor rule"));
}

TEST(GNOME, TheThumbnailFactoryMakesAThumbnailAndNothingIsLeft)
{
    const ProgramRun gi = run(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import gi; gi.require_version('GnomeDesktop', "
                                              "'3.0'); from gi.repository import GnomeDesktop")},
                              QProcessEnvironment::systemEnvironment());
    if (gi.exitCode != 0)
        GTEST_SKIP() << "GNOME's thumbnail factory is missing for Python (scripts/setup "
                        "installs gir1.2-gnomedesktop-3.0 and python3-gi)";
    QString reason;
    const QStringList sandbox = stagedSystem(&reason);
    if (sandbox.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir session;
    const QProcessEnvironment environment = sessionEnvironment(session);
    const QString map = session.filePath(QStringLiteral("Trip.ovmx"));
    ASSERT_TRUE(QFile::copy(fixture("trip.ovmx"), map));
    const auto factoryFolders = [] {
        return QDir(QStringLiteral("/tmp"))
            .entryList({QStringLiteral("gnome-desktop-thumbnailer-*")}, QDir::AllEntries);
    };
    const QStringList before = factoryFolders();
    // As a file manager asks: the type from the MIME database, then the factory's thumbnail.
    const QString script = QStringLiteral(
        "import sys, gi\n"
        "gi.require_version('GnomeDesktop', '3.0')\n"
        "from gi.repository import GnomeDesktop, Gio\n"
        "file = Gio.File.new_for_path(sys.argv[1])\n"
        "info = file.query_info('standard::content-type,time::modified', 0, None)\n"
        "mime = info.get_content_type()\n"
        "factory = GnomeDesktop.DesktopThumbnailFactory.new("
        "GnomeDesktop.DesktopThumbnailSize.LARGE)\n"
        "assert factory.can_thumbnail(file.get_uri(), mime, "
        "info.get_attribute_uint64('time::modified')), mime\n"
        "picture = factory.generate_thumbnail(file.get_uri(), mime, None)\n"
        "print(mime, picture.get_width(), picture.get_height())\n");
    const ProgramRun thumbnail = run(
        sandbox.first(),
        sandbox.mid(1)
            + QStringList {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), script, map},
        environment);
    EXPECT_EQ(thumbnail.out.trimmed(), "application/x-orvella-mindmap 256 256")
        << thumbnail.err.toStdString();
    // The factory warns when a thumbnailer leaves files in its folder, and leaves the folder.
    EXPECT_FALSE(thumbnail.err.contains("left files")) << thumbnail.err.toStdString();
    EXPECT_EQ(factoryFolders().join(QLatin1Char(' ')).toStdString(),
              before.join(QLatin1Char(' ')).toStdString());
    // Nothing in the home but the factory's own cache.
    QStringList left = contents(environment.value(QStringLiteral("HOME")));
    left.removeIf([](const QString &path) {
        return path == QLatin1String(".cache")
            || path.startsWith(QLatin1String(".cache/gnome-desktop-thumbnailer"));
    });
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

} // namespace
