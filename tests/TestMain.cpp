// Shared main of the test executables: an offscreen QGuiApplication, and HOME and the XDG
// folders pointed at a fresh temporary folder so that no test touches the real home.

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <ftw.h>

#ifdef ORVELLA_TEST_CORE_SERVICES
#include "core/formats/OvmxMindMapWriter.h"
#include "core/layout/CoreServices.h"
#endif

// The widget tests need a QApplication; the other executables stay free of Widgets.
#ifdef ORVELLA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication;
#endif

namespace {

// The test home is removed when the process ends, after the static objects that were made while
// the tests ran: the settings write their file once more on their way out.
std::string &homeToRemove()
{
    static std::string path;
    return path;
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

void removeHome()
{
    if (!homeToRemove().empty())
        ::nftw(homeToRemove().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

#ifdef ORVELLA_TEST_CORE_SERVICES
// A topic whose saved form changed without its mark would be left out of undo. Every snapshot of
// a test run checks every topic (registerCoreServices()); a test during which one was found fails,
// whatever it asserts itself. The log above the failure names the topic.
class UnmarkedChangeListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_before = OvmxMindMapWriter::unmarkedChanges();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (const qsizetype found = OvmxMindMapWriter::unmarkedChanges() - m_before; found > 0)
            ADD_FAILURE() << found
                          << " undo snapshot(s) found a topic whose saved form changed without "
                             "savedFormChanged()";
    }

    qsizetype m_before = 0;
};
#endif

} // namespace

// Sanitizer defaults, read before main; an environment variable still overrides them.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside system libraries that Qt's offscreen platform loads, the page caches that Qt Pdf's
// engine keeps when a test reads back a PDF's text, and the gesture recogniser that the PDF view
// registers once for the process; not ours to fix.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libQt6Pdf.so\n"
           "leak:QScroller::grabGesture\n";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("ORVELLA_FIXTURES"))
        qputenv("ORVELLA_FIXTURES", ORVELLA_FIXTURES_DIR);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/orvella-test-XXXXXX"));
    if (!home.isValid()) {
        fprintf(stderr, "cannot create a temporary home folder\n");
        return 2;
    }
    const QString root = home.path();
    const QByteArray rootBytes = QFile::encodeName(root);
    home.setAutoRemove(false);
    homeToRemove() = rootBytes.toStdString();
    std::atexit(removeHome);
    qputenv("HOME", rootBytes);
    const std::pair<const char *, const char *> folders[] = {
        {"XDG_CONFIG_HOME", "/config"},  {"XDG_DATA_HOME", "/data"},
        {"XDG_CACHE_HOME", "/cache"},    {"XDG_STATE_HOME", "/state"},
        {"XDG_RUNTIME_DIR", "/runtime"},
    };
    for (const auto &[variable, folder] : folders) {
        const QString path = root + QLatin1String(folder);
        QDir().mkpath(path);
        QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    }
    // No test may reach the user's own desktop services (their calendar store); the tests of the
    // store run on a private session bus of their own, which sets this flag.
    if (qEnvironmentVariableIsEmpty("ORVELLA_TEST_SESSION_BUS"))
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    TestApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Orvella"));
    QGuiApplication::setApplicationName(QStringLiteral("Orvella"));
#ifdef ORVELLA_TEST_CORE_SERVICES
    registerCoreServices();
#endif

    ::testing::InitGoogleTest(&argc, argv);
#ifdef ORVELLA_TEST_CORE_SERVICES
    // Added last, it hears of a test's end before the printer reports the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnmarkedChangeListener);
#endif
    return RUN_ALL_TESTS();
}
