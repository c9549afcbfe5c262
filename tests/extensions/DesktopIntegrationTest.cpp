// The staged install as the desktops use it: KDE's file metadata library and its file search
// (Baloo), GNOME's file index (Tracker), its thumbnail factory and its application launching
// (gio), the icon theme, and the extension programs ended by a signal. A sandbox shows the staged
// files at their real places (/usr/local and the metadata library's extractor folder).

#include "ExtensionTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Root of the staged install. Put before a system path it gives the staged counterpart, and
// cutting its length off a staged path gives the system path back, so it must not end in a slash.
const QString stage = QStringLiteral(ORVELLA_DESKTOP_STAGE);

struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects both output streams. A timeout records a failure in the
// running test but does not leave it, so the caller still gets a result and goes on to its own
// checks.
ProgramRun run(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The program sees the end of its input at once, so one that reads standard input cannot sit
    // there until the time limit.
    process.closeWriteChannel();
    ProgramRun result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // The second wait lets the killed program be reaped, so its status and output are read
        // after it has ended.
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    // -2 marks a program that was ended by a signal, including one killed above after a timeout.
    // Ordinary exit codes are not negative, so the two cannot be confused.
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
    // Both folders live inside the caller's temporary folder and vanish with it, so the caller has
    // to keep that folder until the programs using this environment have ended.
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    // The XDG base directory specification asks for a runtime folder that only its owner can
    // enter, and mkpath alone would follow the umask.
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Starts out empty instead of copying the current environment, so no display, session bus
    // address or XDG folder of the person running the tests gets through.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Settings stay in the memory of each process, so GSettings programs neither read nor write a
    // settings database.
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
    // bwrap applies its binds in order and a later one covers an earlier one. The whole system
    // therefore comes first, with its devices, and the staged folders are laid over it.
    QStringList arguments = {QStringLiteral("--dev-bind"),
                             QStringLiteral("/"),
                             QStringLiteral("/"),
                             QStringLiteral("--bind"),
                             stage + QStringLiteral("/usr/local"),
                             QStringLiteral("/usr/local")};
    // The extractor folder is bound at its nearest existing parent.
    QString extractors = QStringLiteral(ORVELLA_KF5_EXTRACTORS_DIR);
    if (QDir::isAbsolutePath(extractors)) {
        // A bind needs a folder to land on, and creating one would change the real system, which
        // is bound at the root. The path climbs until a folder exists: if only /a/b of /a/b/c/d is
        // there, /a/b is used. The root ends the loop at the latest.
        while (!QFileInfo(extractors).isDir())
            extractors = QFileInfo(extractors).path();
        // Binding the stage over the root would hide the whole system, so that case binds nothing.
        if (extractors != QLatin1String("/")) {
            arguments << QStringLiteral("--bind") << stage + extractors << extractors;
            // What the system has there (KDE's workers share that folder) stays in sight: bwrap
            // takes each source from outside the sandbox. The system lacks the staged folder,
            // or it would have been bound itself.
            const QDir real(extractors);
            // Hidden and special entries are included so that they stay in sight as well. The dot
            // entries must be left out: binding "." would lay the real folder back over the staged
            // one.
            const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
            for (const QString &name : real.entryList(all))
                arguments << QStringLiteral("--bind") << real.filePath(name) << real.filePath(name);
        }
    }
    // So is KDE's thumbnail plugin, at its folder: no other plugins are looked at there.
    QDirIterator plugins(stage, {QStringLiteral("orvellathumbnail.so")}, QDir::Files,
                         QDirIterator::Subdirectories);
    if (plugins.hasNext()) {
        const QString staged = QFileInfo(plugins.next()).path();
        // Cutting off the stage's prefix gives the plugin folder's place on the system. It is
        // bound only if the system already has that folder, for the same reason as above.
        const QString real = staged.mid(stage.size());
        if (QFileInfo(real).isDir())
            arguments << QStringLiteral("--bind") << staged << real;
    }
    // Tries the complete set of binds on a trivial command, so a refused namespace or a failing
    // bind becomes a skip here and not a puzzling failure in a test. Both program paths are
    // absolute, so the empty environment does no harm.
    const ProgramRun probe
        = run(bwrap, arguments + QStringList {QStringLiteral("/bin/true")}, QProcessEnvironment());
    if (probe.exitCode != 0) {
        *skipReason = QStringLiteral("no mount namespaces here: ") + QString::fromUtf8(probe.err);
        return {};
    }
    // The program comes first and its arguments follow, so callers run first() with mid(1) and
    // append the command to start inside the sandbox.
    return QStringList {bwrap} + arguments;
}

// Empty when the system's Python imports the GObject introspection modules (name, version);
// otherwise why not.
QString missingPythonModules(const QList<std::pair<const char *, const char *>> &modules)
{
    QString script = QStringLiteral("import gi\n");
    // The version has to be required before the import, or gi chooses one itself. For {"Gtk",
    // "3.0"} this adds: gi.require_version('Gtk', '3.0'); from gi.repository import Gtk. One
    // failing module ends the script, so the modules are available together or not at all.
    for (const auto &[name, version] : modules)
        script += QStringLiteral("gi.require_version('%1', '%2'); from gi.repository import %1\n")
                      .arg(QLatin1String(name), QLatin1String(version));
    // Names the system's interpreter by its full path, because the tests later run the same one
    // and another Python earlier on the PATH may lack these modules.
    const ProgramRun probe = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script},
                                 QProcessEnvironment::systemEnvironment());
    return probe.exitCode == 0 ? QString() : QString::fromUtf8(probe.err.trimmed());
}

// A file that cannot be opened reads as empty. The launch test relies on this while it polls for
// notes that may not have been written yet.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    // Configuring and building use the surrounding environment, where the compiler and Ninja are
    // found. The probe itself gets the private session environment further down.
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
    // The probe is built outside the sandbox but runs inside it. Its path and those of the fixture
    // and the session folder stay valid there because the whole root is bound at its own place.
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

// Builds one of the Qt 5 probes, apart from this tree; empty when it failed (and the test did).
QString builtProbe(const QString &source, const QString &build, const QString &program)
{
    const QString cmake = QStringLiteral(ORVELLA_CMAKE_COMMAND);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const ProgramRun configure = run(cmake,
                                     {QStringLiteral("-S"), source, QStringLiteral("-B"), build,
                                      QStringLiteral("-G"), QStringLiteral("Ninja")},
                                     environment);
    // gtest's ASSERT macros work only in functions that return nothing, so this one expects and
    // carries on. The build is tried even after a failed configure, and the empty path returned at
    // the end tells the caller to stop.
    EXPECT_EQ(configure.exitCode, 0) << configure.out.toStdString() << configure.err.toStdString();
    const ProgramRun compile = run(cmake, {QStringLiteral("--build"), build}, environment);
    EXPECT_EQ(compile.exitCode, 0) << compile.out.toStdString() << compile.err.toStdString();
    return configure.exitCode == 0 && compile.exitCode == 0 ? build + QLatin1Char('/') + program
                                                            : QString();
}

TEST(KDE, TheThumbnailWorkerDrawsMapsOutlinesAndFreemindMaps)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/include/KF5/KIOGui/KIO/ThumbnailCreator")))
        GTEST_SKIP() << "KDE's file access library's development files are missing "
                        "(scripts/setup installs libkf5kio-dev)";
    // The plugin is staged beside the worker's own folder of the system.
    QDirIterator plugins(stage, {QStringLiteral("orvellathumbnail.so")}, QDir::Files,
                         QDirIterator::Subdirectories);
    if (!plugins.hasNext())
        GTEST_SKIP() << "KDE's thumbnail plugin was not built (libkf5kio-dev was missing)";
    // The folder the plugin would have on the system, found by cutting the stage's prefix off its
    // staged place.
    const QString pluginFolder = QFileInfo(plugins.next()).path().mid(stage.size());
    // The ".." is resolved by the file system, so this also fails when the system lacks the
    // plugin's folder. That is the same folder stagedSystem needs in order to bind the staged
    // plugin.
    if (!QFileInfo::exists(pluginFolder + QStringLiteral("/../kio/thumbnail.so")))
        GTEST_SKIP() << "KDE's thumbnail worker is missing (scripts/setup installs kio-extras)";
    QString reason;
    const QStringList sandbox = stagedSystem(&reason);
    if (sandbox.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const QString probe = builtProbe(QStringLiteral(ORVELLA_KDETHUMBNAIL_PROBE_SOURCE),
                                     QStringLiteral(ORVELLA_KDETHUMBNAIL_PROBE_BUILD),
                                     QStringLiteral("kdethumbnail_probe"));
    ASSERT_FALSE(probe.isEmpty());
    QTemporaryDir session;
    QProcessEnvironment environment = sessionEnvironment(session);
    // The worker is started as a process of its own, without KDE's launcher service.
    environment.insert(QStringLiteral("KDE_FORK_SLAVES"), QStringLiteral("1"));
    // The copies carry the names that the expected output lists, and they are handed to the probe
    // in the same order.
    const QStringList files = {session.filePath(QStringLiteral("Trip.ovmx")),
                               session.filePath(QStringLiteral("Garden.opml")),
                               session.filePath(QStringLiteral("Trip.mm"))};
    ASSERT_TRUE(QFile::copy(fixture("trip.ovmx"), files[0]));
    ASSERT_TRUE(QFile::copy(fixture("outline.opml"), files[1]));
    ASSERT_TRUE(QFile::copy(fixture("trip.mm"), files[2]));
    const ProgramRun thumbnails
        = run(sandbox.first(), sandbox.mid(1) + QStringList {probe} + files, environment);
    // Qt 5 takes the first content rule that matches, not the strongest: where Freeplane is
    // installed, its type may stand for a Freemind map; Orvella draws both.
    QByteArray out = thumbnails.out;
    // The trailing space ties the replacement to the whole type name, and the number after it is
    // still compared, so a missing or wrongly sized thumbnail fails all the same.
    out.replace("Trip.mm application/x-freeplane ", "Trip.mm application/x-freemind ");
    EXPECT_EQ(out.toStdString(),
              "Trip.ovmx application/x-orvella-mindmap 256\n"
              "Garden.opml text/x-opml+xml 256\n"
              "Trip.mm application/x-freemind 256\n")
        << thumbnails.err.toStdString();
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
    // The session environment sets no XDG_CONFIG_HOME, so KDE programs read their settings from
    // .config in the private home.
    const QString config = environment.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile settings(config + QStringLiteral("/baloofilerc"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // Names the maps folder as the only one to index, which keeps the indexer away from the rest
    // of the session folder. The [$e] mark is KConfig's sign for a value in which variables are
    // expanded.
    settings.write("[General]\nfolders[$e]=" + QFile::encodeName(maps)
                   + "\n\n[Basic Settings]\nIndexing-Enabled=true\n");
    // Closing writes the buffered settings out before the indexer starts and reads them.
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
    // dbus-run-session gives the indexer and the search a private bus that ends with the shell.
    // "Lyon" is not part of the file's name or path, so a hit means that the map's contents were
    // read. The sixty pauses of a second fit into run's limit of two minutes.
    const ProgramRun search
        = run(sandbox.first(),
              sandbox.mid(1)
                  + QStringList {QStringLiteral("dbus-run-session"), QStringLiteral("--"),
                                 QStringLiteral("sh"), QStringLiteral("-c"), script},
              environment);
    // The full path is looked for, so a map of the same name found elsewhere would not pass.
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
    // Tracker is pointed at the staged rules through its environment, so this test needs no
    // sandbox and runs even where mount namespaces are refused.
    const QString rules = stage + QStringLiteral(ORVELLA_TRACKER_RULES_DIR);
    ASSERT_TRUE(QFileInfo::exists(rules + QStringLiteral("/10-orvella-mindmap.rule")))
        << "the rule is installed in Tracker's own folder";
    QTemporaryDir session;
    QProcessEnvironment environment = sessionEnvironment(session);
    environment.insert(QStringLiteral("TRACKER_EXTRACTOR_RULES_DIR"), rules);
    // Makes Tracker log its configuration steps to standard error, which is where the check for
    // the loaded rule looks.
    environment.insert(QStringLiteral("TRACKER_DEBUG"), QStringLiteral("config"));
    // The type is handed over with -t, so the outcome does not depend on whether the MIME database
    // recognises the map.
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

// A picture's share of pixels that differ from the other's by more than a trace in any channel.
double differingShare(const QImage &a, const QImage &b)
{
    // Pictures of different sizes count as wholly different. Two null pictures have equal sizes,
    // so that case needs its own check; without it the division at the end would be zero by zero.
    if (a.size() != b.size() || a.isNull())
        return 1;
    // Both pictures are brought to one 32-bit layout, since the scan lines below are read as QRgb
    // values whatever format the files had.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            // A pixel counts once however many of its channels differ, and a difference of exactly
            // 24 out of 255 is still accepted.
            if (std::abs(qRed(p[x]) - qRed(q[x])) > 24 || std::abs(qGreen(p[x]) - qGreen(q[x])) > 24
                || std::abs(qBlue(p[x]) - qBlue(q[x])) > 24
                || std::abs(qAlpha(p[x]) - qAlpha(q[x])) > 24)
                ++differing;
        }
    }
    // For a picture of 256 by 256, 100 differing pixels give 100 / 65536, about 0.0015.
    return double(differing) / (double(first.width()) * first.height());
}

TEST(GNOME, TheThumbnailFactoryTypesAndThumbnailsEachFormatAndNothingIsLeft)
{
    const QString missing = missingPythonModules({{"GnomeDesktop", "3.0"}});
    if (!missing.isEmpty())
        GTEST_SKIP() << "GNOME's thumbnail factory is missing for Python (scripts/setup "
                        "installs gir1.2-gnomedesktop-3.0 and python3-gi): "
                     << missing.toStdString();
    QString reason;
    const QStringList sandbox = stagedSystem(&reason);
    if (sandbox.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir session;
    QProcessEnvironment environment = sessionEnvironment(session);
    const QString maps = session.filePath(QStringLiteral("maps"));
    ASSERT_TRUE(QDir().mkpath(maps));
    const struct
    {
        const char *fixture;
        const char *name;
    } files[]
        = {{"trip.ovmx", "Trip.ovmx"}, {"outline.opml", "Garden.opml"}, {"trip.mm", "Trip.mm"}};
    for (const auto &file : files)
        ASSERT_TRUE(
            QFile::copy(fixture(file.fixture), maps + QLatin1Char('/') + QLatin1String(file.name)));
    // As Freeplane saves: its own version in the same root element.
    QByteArray freeplane = readAll(fixture("trip.mm"));
    // The text must match the fixture's root element to the letter. Otherwise nothing is replaced,
    // Plane.mm stays a Freemind map and the type check further down fails.
    freeplane.replace("<map version=\"1.0.1\">", "<map version=\"freeplane 1.9.13\">");
    QFile planeFile(maps + QStringLiteral("/Plane.mm"));
    ASSERT_TRUE(planeFile.open(QIODevice::WriteOnly) && planeFile.write(freeplane) > 0);
    planeFile.close();
    // With Freeplane installed its type claims every "<map" and its own maps more strongly.
    const QString freeplaneData = session.filePath(QStringLiteral("freeplane"));
    ASSERT_TRUE(QDir().mkpath(freeplaneData + QStringLiteral("/mime/packages")));
    QFile rule(freeplaneData + QStringLiteral("/mime/packages/freeplane.xml"));
    ASSERT_TRUE(rule.open(QIODevice::WriteOnly));
    // The rule at 60 matches both .mm files, the one at 66 only Plane.mm. Trip.mm must still come
    // out as a Freemind map and Plane.mm as Freeplane's, so the test covers both sides of the
    // contest between the two types.
    rule.write("<?xml version=\"1.0\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "<mime-type type=\"application/x-freeplane\"><glob pattern=\"*.mm\"/>\n"
               "<magic priority=\"60\"><match type=\"string\" value=\"&lt;map\" offset=\"0\"/>"
               "</magic>\n"
               "<magic priority=\"66\"><match type=\"string\" "
               "value=\"&lt;map version=&quot;freeplane\" offset=\"0\"/></magic>\n"
               "<sub-class-of type=\"text/plain\"/></mime-type>\n</mime-info>\n");
    rule.close();
    // Programs read the compiled database and not the XML, so the rule has no effect until this
    // has run. The result stays in the session folder and touches no database of the system.
    ASSERT_EQ(run(QStringLiteral("update-mime-database"), {freeplaneData + QStringLiteral("/mime")},
                  QProcessEnvironment::systemEnvironment())
                  .exitCode,
              0);

    // The sandbox shares the real /tmp, so folders that the factory leaves behind inside it can be
    // seen from here.
    const auto factoryFolders = [] {
        return QDir(QStringLiteral("/tmp"))
            .entryList({QStringLiteral("gnome-desktop-thumbnailer-*")}, QDir::AllEntries);
    };
    // Taken before the first run and compared after the last, so leftovers of other programs do
    // not count against this one.
    const QStringList before = factoryFolders();
    // As a file manager asks: the type from the MIME database, then the factory's thumbnail,
    // saved beside the map.
    const QString script = QStringLiteral(
        "import sys, gi\n"
        "gi.require_version('GnomeDesktop', '3.0')\n"
        "from gi.repository import GnomeDesktop, Gio\n"
        "factory = GnomeDesktop.DesktopThumbnailFactory.new("
        "GnomeDesktop.DesktopThumbnailSize.LARGE)\n"
        "for path in sys.argv[1:]:\n"
        "    file = Gio.File.new_for_path(path)\n"
        "    info = file.query_info('standard::content-type,time::modified', 0, None)\n"
        "    mime = info.get_content_type()\n"
        "    if not factory.can_thumbnail(file.get_uri(), mime, "
        "info.get_attribute_uint64('time::modified')):\n"
        "        print(file.get_basename(), mime, 'no thumbnailer')\n"
        "        continue\n"
        "    picture = factory.generate_thumbnail(file.get_uri(), mime, None)\n"
        "    picture.savev(path + '.png', 'png', [], [])\n"
        "    print(file.get_basename(), mime, max(picture.get_width(), picture.get_height()))\n");
    // Runs the script on the named maps inside the sandbox. It works on a copy of the environment,
    // so the data folders of one call do not reach the next. With an empty dataDirs the variable
    // stays unset and the standard folders apply, /usr/local/share and /usr/share.
    const auto thumbnail = [&](const QStringList &names, const QString &dataDirs) {
        QProcessEnvironment withData = environment;
        if (!dataDirs.isEmpty())
            withData.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
        QStringList arguments = {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), script};
        for (const QString &name : names)
            arguments << maps + QLatin1Char('/') + name;
        const ProgramRun result = run(sandbox.first(), sandbox.mid(1) + arguments, withData);
        // The factory warns when a thumbnailer leaves files in its folder, and leaves the folder.
        EXPECT_FALSE(result.err.contains("left files")) << result.err.toStdString();
        return result;
    };
    const ProgramRun plain = thumbnail(
        {QStringLiteral("Trip.ovmx"), QStringLiteral("Garden.opml"), QStringLiteral("Trip.mm")},
        QString());
    EXPECT_EQ(plain.out.toStdString(),
              "Trip.ovmx application/x-orvella-mindmap 256\n"
              "Garden.opml text/x-opml+xml 256\n"
              "Trip.mm application/x-freemind 256\n")
        << plain.err.toStdString();
    // Setting the variable replaces the default list, so the two standard folders are named again
    // after Freeplane's. Without them the staged types and thumbnailers would be out of reach.
    const ProgramRun withFreeplane
        = thumbnail({QStringLiteral("Trip.mm"), QStringLiteral("Plane.mm")},
                    freeplaneData + QStringLiteral(":/usr/local/share:/usr/share"));
    // Plane.mm keeps Freeplane's type and still gets a picture, so a thumbnailer has to be
    // registered for that type as well.
    EXPECT_EQ(withFreeplane.out.toStdString(),
              "Trip.mm application/x-freemind 256\n"
              "Plane.mm application/x-freeplane 256\n")
        << withFreeplane.err.toStdString();
    EXPECT_EQ(factoryFolders().join(QLatin1Char(' ')).toStdString(),
              before.join(QLatin1Char(' ')).toStdString());
    // Nothing in the home but the factory's own cache.
    QStringList left = contents(environment.value(QStringLiteral("HOME")));
    // .cache is let through by its exact name and the factory's folder by its prefix, so anything
    // else inside .cache still counts as left behind.
    left.removeIf([](const QString &path) {
        return path == QLatin1String(".cache")
            || path.startsWith(QLatin1String(".cache/gnome-desktop-thumbnailer"));
    });
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();

    // The factory's sandbox shows neither the system's font configuration nor the home: the
    // picture is still drawn in the fonts the program finds outside it.
    const QString outside = session.filePath(QStringLiteral("outside.png"));
    // Runs the staged program without a sandbox but in the same session environment. Size 256
    // matches the LARGE size the factory was created with, as pictures of different sizes could
    // not be compared.
    const ProgramRun direct = run(
        stage + QStringLiteral("/usr/local/bin/orvella-thumbnailer"),
        {QStringLiteral("-s"), QStringLiteral("256"), maps + QStringLiteral("/Trip.ovmx"), outside},
        environment);
    ASSERT_EQ(direct.exitCode, 0) << direct.err.toStdString();
    // The script saved this picture beside the map in the first run, under the map's full name
    // with .png added.
    const QImage factoryPicture(maps + QStringLiteral("/Trip.ovmx.png"));
    const QImage outsidePicture(outside);
    ASSERT_FALSE(factoryPicture.isNull());
    // Allows for small differences in drawing: in a full 256 by 256 picture up to 131 pixels may
    // differ, fewer than text drawn in another font would be expected to change.
    EXPECT_LT(differingShare(factoryPicture, outsidePicture), 0.002);
}

TEST(GNOME, GioOpensMapsOutlinesAndAddressesWithOrvella)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        GTEST_SKIP() << "gio is missing (scripts/setup installs libglib2.0-bin)";
    QString reason;
    const QStringList sandbox = stagedSystem(&reason);
    if (sandbox.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir session;
    QProcessEnvironment environment = sessionEnvironment(session);
    // The application itself stands aside: a program of its name notes how it was started.
    const QString programs = session.filePath(QStringLiteral("programs"));
    const QString launches = session.filePath(QStringLiteral("launches"));
    ASSERT_TRUE(QDir().mkpath(programs));
    QFile stand(programs + QStringLiteral("/orvella"));
    ASSERT_TRUE(stand.open(QIODevice::WriteOnly));
    // GLib sets GIO_LAUNCHED_DESKTOP_FILE for the programs it launches, so each note tells which
    // desktop entry was chosen as well as the arguments. The notes are appended because every
    // target starts the script anew.
    stand.write("#!/bin/sh\nprintf '%s %s\\n' \"$GIO_LAUNCHED_DESKTOP_FILE\" \"$*\" >> \""
                + QFile::encodeName(launches) + "\"\n");
    stand.close();
    ASSERT_TRUE(stand.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                     | QFileDevice::ExeOwner));
    // The folder goes before /usr/local/bin, where the staged application lies, so a lookup of the
    // name finds the script first.
    environment.insert(QStringLiteral("PATH"),
                       programs + QStringLiteral(":") + environment.value(QStringLiteral("PATH")));
    const QStringList targets = {
        session.filePath(QStringLiteral("Trip.ovmx")),
        session.filePath(QStringLiteral("Garden.opml")),
        session.filePath(QStringLiteral("Trip.mm")),
        QStringLiteral("orvella:///open?file=Trip.ovmx"),
    };
    // The last target gets no copy: it is an address, chosen by its scheme, and the script notes
    // it without opening the file it names.
    ASSERT_TRUE(QFile::copy(fixture("trip.ovmx"), targets[0]));
    ASSERT_TRUE(QFile::copy(fixture("outline.opml"), targets[1]));
    ASSERT_TRUE(QFile::copy(fixture("trip.mm"), targets[2]));
    for (const QString &target : targets) {
        const ProgramRun opened = run(
            sandbox.first(),
            sandbox.mid(1) + QStringList {QStringLiteral("gio"), QStringLiteral("open"), target},
            environment);
        EXPECT_EQ(opened.exitCode, 0) << target.toStdString() << ": " << opened.err.toStdString();
    }
    // gio does not wait for the program it starts.
    QList<QByteArray> lines;
    // Waits for at most 600 pauses of 100 ms, a minute in all. A missing or empty file splits into
    // one empty line, which is fewer than the four targets, so the loop goes on. Surplus lines end
    // it too and then fail the count below.
    for (int waited = 0; waited < 600; ++waited) {
        lines = readAll(launches).trimmed().split('\n');
        if (lines.size() >= targets.size())
            break;
        QThread::msleep(100);
    }
    ASSERT_EQ(lines.size(), targets.size()) << readAll(launches).toStdString();
    // The programs run on their own after gio has returned and may write their notes in any order,
    // so both lists are sorted before they are compared.
    std::sort(lines.begin(), lines.end());
    QList<QByteArray> expected;
    // Local files arrive as paths, addresses as they were given.
    for (const QString &target : targets)
        expected.append("/usr/local/share/applications/orvella.desktop " + target.toUtf8());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(Desktop, TheIconThemeFindsTheApplicationsAndTheMapTypesIcons)
{
    const QString missing = missingPythonModules({{"Gtk", "3.0"}});
    if (!missing.isEmpty())
        GTEST_SKIP() << "GTK is missing for Python (scripts/setup installs gir1.2-gtk-3.0 and "
                        "python3-gi): "
                     << missing.toStdString();
    QString reason;
    const QStringList sandbox = stagedSystem(&reason);
    if (sandbox.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir session;
    // As menus and file managers ask: the application's icon by the name its entry gives, the
    // type's icon by the first name the MIME database gives for it (GTK then looks a theme's own
    // generic document icon up before ours); at a size drawn for it and at one only the drawing
    // serves.
    const QString script = QStringLiteral(
        "import gi\n"
        "gi.require_version('Gtk', '3.0')\n"
        "from gi.repository import Gtk, Gio, GLib\n"
        "theme = Gtk.IconTheme.new()\n"
        "entry = GLib.KeyFile()\n"
        "entry.load_from_file('/usr/local/share/applications/orvella.desktop', 0)\n"
        "names = [entry.get_string('Desktop Entry', 'Icon'), "
        "Gio.content_type_get_icon('application/x-orvella-mindmap').get_names()[0]]\n"
        "for name in names:\n"
        "    drawn = theme.lookup_icon(name, 48, 0)\n"
        "    print(drawn.get_filename(), drawn.load_icon().get_width())\n"
        "    print(theme.lookup_icon(name, 100, 0).get_filename())\n");
    // With no XDG_DATA_DIRS in the session environment, GTK searches the standard data folders,
    // and the sandbox shows the staged icons in one of them.
    const ProgramRun found
        = run(sandbox.first(),
              sandbox.mid(1)
                  + QStringList {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), script},
              sessionEnvironment(session));
    // Each name gives two lines: the file and loaded width at 48, then the file at 100. A lookup
    // that finds nothing returns None, so the script stops with an error, its output falls short
    // and the traceback is shown.
    EXPECT_EQ(found.out,
              "/usr/local/share/icons/hicolor/48x48/apps/orvella.png 48\n"
              "/usr/local/share/icons/hicolor/scalable/apps/orvella.svg\n"
              "/usr/local/share/icons/hicolor/48x48/mimetypes/"
              "application-x-orvella-mindmap.png 48\n"
              "/usr/local/share/icons/hicolor/scalable/mimetypes/"
              "application-x-orvella-mindmap.svg\n")
        << found.err.toStdString();
}

TEST(Desktop, ATerminationSignalLeavesNothingInTheHome)
{
    // A map big enough that the programs are still at work on it when the signal comes.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-mindmaps "
                     "doc-version=\"3\" generator=\"OrvellaOSXN\"><mindmap><meta/><topics>\n"
                     "<topic id=\"0\" parent=\"-1\" x=\"0.00\" y=\"0.00\" text=\"Root\"/>\n";
    // Topics 1 to 8 get parent 0, topics 9 to 16 get parent 1, and so on, so a topic has at most
    // eight children. A parent's id is smaller than its child's, so parents come first in the
    // document.
    for (int id = 1; id <= 20000; ++id)
        xml += "<topic id=\"" + QByteArray::number(id) + "\" parent=\""
            + QByteArray::number((id - 1) / 8) + "\" text=\"Topic " + QByteArray::number(id)
            + "\"/>\n";
    xml += "</topics></mindmap></orvella-mindmaps>\n";
    QTemporaryDir folder;
    const QString map = folder.filePath(QStringLiteral("big.ovmx"));
    QFile big(map);
    // Comparing the written size catches a full disk or a partial write, which would leave a
    // broken document and make the programs stop early for the wrong reason.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.write(xml) == xml.size());
    big.close();
    // The programs run straight from the stage. Their home is private already, so no sandbox is
    // needed and the test does not depend on bwrap.
    const QString bin = stage + QStringLiteral("/usr/local/bin/");
    const struct
    {
        QString program;
        QStringList arguments;
    } programs[] = {
        {bin + QStringLiteral("orvella-thumbnailer"),
         {QStringLiteral("-s"), QStringLiteral("256"), map,
          folder.filePath(QStringLiteral("t.png"))}},
        {bin + QStringLiteral("orvella-preview"), {map, folder.filePath(QStringLiteral("p.pdf"))}},
    };
    for (const auto &[program, arguments] : programs) {
        SCOPED_TRACE(program.toStdString());
        // Each program gets a fresh home, so what one leaves behind cannot be taken for the
        // other's unpacked document or leftovers.
        QTemporaryDir session;
        const QProcessEnvironment environment = sessionEnvironment(session);
        const QString home = environment.value(QStringLiteral("HOME"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // The signals below are sent by process id, which is known only once the program has
        // started.
        ASSERT_TRUE(process.waitForStarted());
        // Once the document is unpacked into the cache.
        const auto unpacked = [&] {
            return contents(home).join(QLatin1Char(' ')).contains(QStringLiteral("/mindmap.xml"));
        };
        QElapsedTimer waited;
        waited.start();
        // Ends when the document appears, when the program stops, or after a minute. The pause is
        // only 2 ms because the unpacked document has to be caught while the program is still at
        // work.
        while (process.state() == QProcess::Running && waited.elapsed() < 60000 && !unpacked())
            QThread::msleep(2);
        // Stopped, the program cannot finish before the signal is there when it goes on.
        ::kill(pid_t(process.processId()), SIGSTOP);
        // Checked again while the program stands still, since it could have tidied up between the
        // last look and the stop, and the signal would then prove nothing. If this fails,
        // QProcess's destructor kills the stopped program.
        ASSERT_TRUE(unpacked()) << contents(home).join(QLatin1Char(' ')).toStdString();
        ::kill(pid_t(process.processId()), SIGTERM);
        ::kill(pid_t(process.processId()), SIGCONT);
        // The termination signal stayed pending while the program was stopped and reaches it now
        // that it has been continued.
        ASSERT_TRUE(process.waitForFinished(60000));
        // QProcess reports CrashExit for a program ended by a signal. The program therefore has to
        // clean up and still die from the signal; leaving with an exit code of its own would fail
        // here.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        // The home was created empty for this session, so even an empty cache folder left in it
        // would be listed and fail the test.
        EXPECT_EQ(contents(home).join(QLatin1Char(' ')).toStdString(), "");
    }
}

} // namespace
