// Runs the built extension programs on fixture files, as the desktop would.

#include "ExtensionTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Starts the thumbnailer, the previewer and the metadata importer as separate processes and checks
// their exit codes, their output and what they leave on disk. The plain cases go through run(),
// which waits for the program and packs the outcome into this struct, and expectCleanFailure()
// then judges a run that should fail. Tests that need an open input, a shorter limit or signals
// drive a QProcess of their own. Leftovers are looked for in temporary folders made for one test
// or one case, and in the cache folder of the user running the tests. The last test checks the
// desktop entry, the MIME type and the thumbnailer entry instead of a program.
struct ProgramRun
{
    // Stays -1 when the program never finished and becomes -2 when a signal ended it; real exit
    // codes are 0 or more, so the sign alone tells a failure from a crash.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends. A program that cannot be started has no normal exit to report
// either, so callers always check exitCode before trusting the output.
ProgramRun run(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
               const QString &workingDirectory = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Left unset, the program inherits the working directory of the test process, and relative
    // file names would be resolved there.
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // The program sees the end of its standard input at once. Without this, the importer started
    // with no arguments would wait for a request that never comes.
    process.closeWriteChannel();
    ProgramRun result;
    // The limit is two minutes. On a hang the process is killed and then waited for, so that no
    // child outlives the call, and the result keeps exit code -1 with empty output.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return result;
    }
    // exitCode() means nothing after a crash, so the exit status is looked at first.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Resolved from the environment of the test process, so it matches programs that inherit that
// environment, not those started by runAtHome(), which have another home.
QString cacheFolder(const char *program)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
        + QLatin1String(program);
}

// A failure is one line naming the program, and exits non-zero.
void expectCleanFailure(const ProgramRun &result, const char *program)
{
    EXPECT_NE(result.exitCode, 0);
    // The check above also lets -1 and -2 through; this one rejects them, so a crash or a hang
    // does not count as a clean failure.
    EXPECT_EQ(result.exitCode > 0, true) << "crashed: " << result.err.toStdString();
    // Splitting empty output gives one empty item, so a program that fails silently is caught by
    // the prefix check at the end.
    const QList<QByteArray> lines = result.err.trimmed().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    // The message has to be the last line; earlier lines, such as warnings from a library, do not
    // fail the check.
    EXPECT_TRUE(lines.last().startsWith(QByteArray(program) + ": ")) << result.err.toStdString();
}

// Covers a suffix in capitals, an outline in another format and an archive with hostile entry
// names, all of which still have to give a picture.
TEST(Thumbnailer, WritesThumbnailsOfTheSizeAsked)
{
    QTemporaryDir out;
    for (const char *name : {"trip.ovmx", "TRIP-CAPS.OVMX", "outline.opml", "hostile.ovmx"}) {
        const QString png = out.filePath(QLatin1String(name) + QStringLiteral(".png"));
        const ProgramRun result
            = run(QStringLiteral(ORVELLA_THUMBNAILER),
                  {QStringLiteral("-s"), QStringLiteral("96"), fixture(name), png});
        EXPECT_EQ(result.exitCode, 0) << name << result.err.toStdString();
        // The picture is exactly 96 by 96 whatever the shape of the map. A missing or unreadable
        // file loads as a null image of size 0 by 0, so this also proves that the file was
        // written.
        EXPECT_EQ(QImage(png).size(), QSize(96, 96)) << name;
    }
    // The programs keep their working folders under storages; after four runs none may remain.
    EXPECT_TRUE(
        contents(cacheFolder("orvella-thumbnailer") + QStringLiteral("/storages")).isEmpty());
    // The hostile archive's entry names stayed names.
    const QString home = QDir::homePath();
    for (const QString &path : contents(home))
        EXPECT_FALSE(path.contains(QStringLiteral("escape"))) << path.toStdString();
}

TEST(Thumbnailer, DamagedHostileAndForeignFilesFailCleanly)
{
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("thumb.png"));
    // The first five inputs cannot be drawn or do not exist. The last three use a good map with a
    // size of 0, with no output argument and with an output folder that does not exist.
    const QList<QStringList> cases = {
        {QStringLiteral("-s"), QStringLiteral("64"), fixture("damaged.ovmx"), png},
        {QStringLiteral("-s"), QStringLiteral("64"), fixture("bomb.ovmx"), png},
        {QStringLiteral("-s"), QStringLiteral("64"), fixture("not-a-map.ovmx"), png},
        {QStringLiteral("-s"), QStringLiteral("64"), fixture("notes.txt"), png},
        {QStringLiteral("-s"), QStringLiteral("64"), fixture("missing.ovmx"), png},
        {QStringLiteral("-s"), QStringLiteral("0"), fixture("trip.ovmx"), png},
        {QStringLiteral("-s"), QStringLiteral("64"), fixture("trip.ovmx")},
        {QStringLiteral("-s"), QStringLiteral("64"), fixture("trip.ovmx"),
         out.filePath(QStringLiteral("no/such/folder/thumb.png"))},
    };
    for (const QStringList &arguments : cases) {
        const ProgramRun result = run(QStringLiteral(ORVELLA_THUMBNAILER), arguments);
        expectCleanFailure(result, "orvella-thumbnailer");
    }
    // The cases write to the same folder, so one look after the loop shows that no run left a
    // thumbnail or a partial file.
    EXPECT_TRUE(contents(out.path()).isEmpty());
    EXPECT_TRUE(
        contents(cacheFolder("orvella-thumbnailer") + QStringLiteral("/storages")).isEmpty());
}

TEST(Thumbnailer, LeavesNothingButTheThumbnailInASharedTemporaryFolder)
{
    // The desktop's sandbox puts input and output in one folder that is also the temporary
    // folder, with no runtime folder set.
    QTemporaryDir shared;
    ASSERT_TRUE(QFile::copy(fixture("trip.ovmx"), shared.filePath(QStringLiteral("in.ovmx"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this gone and TMPDIR set, whatever temporary files the program makes land beside the
    // input, where the listing below would show them.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), shared.path());
    // The file names are relative, so they also depend on the working directory passed as the last
    // argument.
    const ProgramRun result = run(QStringLiteral(ORVELLA_THUMBNAILER),
                                  {QStringLiteral("-s"), QStringLiteral("128"),
                                   QStringLiteral("in.ovmx"), QStringLiteral("out.png")},
                                  environment, shared.path());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(contents(shared.path()),
              QStringList({QStringLiteral("in.ovmx"), QStringLiteral("out.png")}));
}

TEST(Thumbnailer, WorksInASandboxWithOnlyUsrAndItsFiles)
{
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    ASSERT_FALSE(bwrap.isEmpty()) << "bubblewrap is a test dependency (scripts/setup)";
    QTemporaryDir shared;
    ASSERT_TRUE(QFile::copy(fixture("trip.ovmx"), shared.filePath(QStringLiteral("in.ovmx"))));
    // Starts out empty instead of copying the system environment, so the program sees just the two
    // variables set here, and no HOME or XDG folder.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
    // Read by builds with AddressSanitizer, where it turns the leak check off; other builds ignore
    // it.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Only /usr, read-only, and the folder of the input and output files.
    const QStringList system = {
        QStringLiteral("--ro-bind"),     QStringLiteral("/usr"),
        QStringLiteral("/usr"),          QStringLiteral("--symlink"),
        QStringLiteral("usr/lib"),       QStringLiteral("/lib"),
        QStringLiteral("--symlink"),     QStringLiteral("usr/lib64"),
        QStringLiteral("/lib64"),        QStringLiteral("--symlink"),
        QStringLiteral("usr/bin"),       QStringLiteral("/bin"),
        QStringLiteral("--proc"),        QStringLiteral("/proc"),
        QStringLiteral("--dev"),         QStringLiteral("/dev"),
        QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"),
    };
    // Runs a trivial command in the very same sandbox first. If that fails, the host does not
    // allow the sandbox and the test is skipped; any later failure is then down to the
    // thumbnailer.
    const ProgramRun probe
        = run(bwrap, system + QStringList {QStringLiteral("/bin/true")}, environment);
    if (probe.exitCode != 0)
        GTEST_SKIP() << "no user namespaces here: " << probe.err.toStdString();
    // The program is bound to a path of its own because its build folder does not exist in the
    // sandbox. The shared folder becomes /tmp, so input, output and temporary files meet in one
    // place, and the results can be read from outside afterwards.
    const ProgramRun result
        = run(bwrap,
              system
                  + QStringList {QStringLiteral("--ro-bind"), QStringLiteral(ORVELLA_THUMBNAILER),
                                 QStringLiteral("/thumbnailer"), QStringLiteral("--bind"),
                                 shared.path(), QStringLiteral("/tmp"), QStringLiteral("--chdir"),
                                 QStringLiteral("/tmp"), QStringLiteral("/thumbnailer"),
                                 QStringLiteral("-s"), QStringLiteral("128"),
                                 QStringLiteral("/tmp/in.ovmx"), QStringLiteral("/tmp/out.png")},
              environment);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QImage(shared.filePath(QStringLiteral("out.png"))).size(), QSize(128, 128));
    EXPECT_EQ(contents(shared.path()),
              QStringList({QStringLiteral("in.ovmx"), QStringLiteral("out.png")}));
}

TEST(Preview, WritesAPdfOfTheMapOrTheReadError)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("preview.pdf"));
    const ProgramRun result = run(QStringLiteral(ORVELLA_PREVIEW), {fixture("trip.ovmx"), pdf});
    // Ends the test on failure, since the checks of the PDF below need the file.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file starts with this marker; the drawing itself is not compared.
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    // A file that cannot be read says why; one that reads but holds no map says so.
    const struct
    {
        const char *name;
        const char *reason;
    } failures[] = {{"damaged.ovmx", "unable to read mind map"},
                    {"bomb.ovmx", "unable to read mind map"},
                    {"outline.opml", "unable to read mind map"},
                    {"missing.ovmx", "No such file or directory"}};
    // The outline that the thumbnailer accepts is in this list: the previewer has to refuse it.
    for (const auto &[name, reason] : failures) {
        const QString failed = out.filePath(QStringLiteral("failed.pdf"));
        const ProgramRun failure = run(QStringLiteral(ORVELLA_PREVIEW), {fixture(name), failed});
        expectCleanFailure(failure, "orvella-preview");
        EXPECT_TRUE(failure.err.contains(reason)) << name << ": " << failure.err.toStdString();
        // The path must appear exactly once. A message that wraps another one naming the same file
        // would count 2.
        EXPECT_EQ(failure.err.count(fixture(name).toUtf8()), 1) << name;
        // The output name is reused, so it is checked after each run; a file left by one case
        // would otherwise be blamed on the next.
        EXPECT_FALSE(QFileInfo::exists(failed));
    }
    EXPECT_TRUE(contents(cacheFolder("orvella-preview") + QStringLiteral("/storages")).isEmpty());
}

TEST(ExtensionOutput, AFullDiskFailsWithoutLeavingACutFile)
{
    // The shell caps the size of written files at 4 KiB and ignores the signal, so that the
    // write past the cap fails as on a full disk.
    QTemporaryDir out;
    // In sh the limit counts blocks of 512 bytes, so 8 gives 4096. An ignored signal stays ignored
    // across exec, which turns the fatal signal into a failed write. The first argument after the
    // script becomes $0, here the program, and the rest become "$@".
    const QString limited = QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"");
    // The outputs have to be larger than 4096 bytes for the cap to be reached; a smaller map or
    // thumbnail could fit under it and succeed.
    const struct
    {
        const char *program;
        QStringList arguments;
        QString output;
    } cases[] = {
        {"orvella-thumbnailer",
         {QStringLiteral(ORVELLA_THUMBNAILER), QStringLiteral("-s"), QStringLiteral("256"),
          fixture("trip.ovmx"), out.filePath(QStringLiteral("thumb.png"))},
         out.filePath(QStringLiteral("thumb.png"))},
        {"orvella-preview",
         {QStringLiteral(ORVELLA_PREVIEW), fixture("trip.ovmx"),
          out.filePath(QStringLiteral("preview.pdf"))},
         out.filePath(QStringLiteral("preview.pdf"))},
    };
    for (const auto &test : cases) {
        // Because the shell replaces itself through exec, the exit code and the messages are those
        // of the program, not of the shell.
        const ProgramRun result = run(QStringLiteral("/bin/sh"),
                                      QStringList {QStringLiteral("-c"), limited} + test.arguments);
        expectCleanFailure(result, test.program);
        EXPECT_TRUE(result.err.contains("cannot write")) << result.err.toStdString();
        // Part of the file was already written when the write failed, so the program has to remove
        // it itself.
        EXPECT_FALSE(QFileInfo::exists(test.output)) << test.program;
    }
    EXPECT_TRUE(contents(out.path()).isEmpty());
}

TEST(MetadataImport, PrintsTitleAndTextOrFails)
{
    const ProgramRun plain = run(QStringLiteral(ORVELLA_MDIMPORT), {fixture("trip.ovmx")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // Plain output is the title, a blank line and then the texts, one to a line.
    EXPECT_TRUE(plain.out.startsWith("Summer trip\n\n"));
    EXPECT_TRUE(plain.out.contains("Hotel in Lyon\n"));
    const ProgramRun json
        = run(QStringLiteral(ORVELLA_MDIMPORT), {QStringLiteral("--json"), fixture("trip.ovmx")});
    ASSERT_EQ(json.exitCode, 0);
    // Output that is not valid JSON gives an empty object, which then fails the title check.
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(object.value(QStringLiteral("title")).toString(), QStringLiteral("Summer trip"));
    EXPECT_TRUE(object.value(QStringLiteral("text")).toString().contains(QStringLiteral("Budget")));
    for (const char *name : {"damaged.ovmx", "bomb.ovmx", "not-a-map.ovmx", "outline.opml"}) {
        const ProgramRun failure = run(QStringLiteral(ORVELLA_MDIMPORT), {fixture(name)});
        expectCleanFailure(failure, "orvella-mdimport");
        // A caller that reads just standard output must not get half an answer for a file that
        // failed.
        EXPECT_TRUE(failure.out.isEmpty()) << name;
    }
    // Without arguments the importer expects a request on standard input, and run() closes that at
    // once, so this is the case of an empty request.
    expectCleanFailure(run(QStringLiteral(ORVELLA_MDIMPORT), {}), "orvella-mdimport");
    // A file it will not read says why: too large, with its size and the limit.
    QTemporaryDir folder;
    QFile huge(folder.filePath(QStringLiteral("huge.ovmx")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 600 MiB is 629145600 bytes, which has to stay above the size limit of the importer for the
    // test to mean anything.
    ASSERT_TRUE(huge.resize(qint64(600) * 1024 * 1024)); // sparse: no disk used
    huge.close();
    const ProgramRun tooLarge = run(QStringLiteral(ORVELLA_MDIMPORT), {huge.fileName()});
    expectCleanFailure(tooLarge, "orvella-mdimport");
    EXPECT_TRUE(tooLarge.err.contains("too large")) << tooLarge.err.toStdString();
    // Output that cannot be written is a failure too.
    if (QFileInfo(QStringLiteral("/dev/full")).exists()) {
        // Each write to this device fails as if the disk were full. The output is small enough to
        // sit in a buffer, so the error may not show until the buffer is flushed, and the importer
        // has to notice it even then. The shell does the redirection because run() would otherwise
        // collect the output through a pipe.
        const ProgramRun full
            = run(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" > /dev/full"),
                   QStringLiteral(ORVELLA_MDIMPORT), fixture("trip.ovmx")});
        expectCleanFailure(full, "orvella-mdimport");
    }
}

// KDE's file metadata library starts the importer with no arguments, writes one JSON request to
// it and reads one JSON answer, for 30 s at most.
QJsonObject extractorAnswer(const QByteArray &request, int *exitCode = nullptr,
                            qint64 *milliseconds = nullptr, bool closeInput = true)
{
    // run() closes the input before anything can be written, so the exchange is done here.
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(ORVELLA_MDIMPORT), QStringList());
    // Only queues the bytes; they are sent while waiting below. Closing the channel right after is
    // fine, since it closes once the queue is empty.
    process.write(request);
    if (closeInput)
        process.closeWriteChannel();
    // A program that is killed here still goes through the checks below: it reports exit code -2
    // and, with no complete answer, an empty object.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "no answer within 30 s";
    }
    // Counted from before the start of the process, so the time includes its startup.
    if (milliseconds)
        *milliseconds = timer.elapsed();
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    const QByteArray out = process.readAllStandardOutput();
    QJsonParseError error;
    const QJsonDocument answer = QJsonDocument::fromJson(out, &error);
    // An answer is required for failed requests too, so this check belongs here and not in the
    // tests.
    EXPECT_TRUE(answer.isObject()) << out.toStdString() << error.errorString().toStdString();
    return answer.object();
}

// Gives indented JSON that spans several lines, so a reader that stops at the first line break
// would get an incomplete request.
QByteArray extractorRequest(const QString &path,
                            const QString &mimeType
                            = QStringLiteral("application/x-orvella-mindmap"))
{
    QJsonObject request;
    request.insert(QStringLiteral("path"), path);
    request.insert(QStringLiteral("mimetype"), mimeType);
    return QJsonDocument(request).toJson();
}

TEST(MetadataImport, AnswersTheDesktopMetadataLibrarysRequest)
{
    int exitCode = -1;
    const QJsonObject answer = extractorAnswer(extractorRequest(fixture("trip.ovmx")), &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(answer.value(QStringLiteral("status")).toString(), QStringLiteral("OK"));
    // A missing key and an empty string both pass.
    EXPECT_EQ(answer.value(QStringLiteral("error")).toString(), QString());
    const QJsonObject properties = answer.value(QStringLiteral("properties")).toObject();
    EXPECT_EQ(properties.value(QStringLiteral("title")).toString(), QStringLiteral("Summer trip"));
    EXPECT_EQ(properties.value(QStringLiteral("typeInfo")).toString(), QStringLiteral("Document"));
    // The texts of the map, one a line.
    EXPECT_TRUE(properties.value(QStringLiteral("text"))
                    .toString()
                    .contains(QStringLiteral("\nHotel in Lyon\nBudget\n")));
    // A file of the type under another name is read too.
    QTemporaryDir folder;
    // The name has no suffix, so the importer has to go by the MIME type in the request or by the
    // content.
    const QString renamed = folder.filePath(QStringLiteral("trip"));
    ASSERT_TRUE(QFile::copy(fixture("trip.ovmx"), renamed));
    EXPECT_EQ(extractorAnswer(extractorRequest(renamed)).value(QStringLiteral("status")),
              QStringLiteral("OK"));
}

TEST(MetadataImport, BadFilesAndRequestsGetAnErrorAnswerInTime)
{
    QTemporaryDir folder;
    QFile huge(folder.filePath(QStringLiteral("huge.ovmx")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(600) * 1024 * 1024)); // sparse: no disk used
    huge.close();
    QFile empty(folder.filePath(QStringLiteral("empty.ovmx")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The first nine are well-formed requests with a bad target: unreadable maps, another MIME
    // type, a missing, oversized or empty file, a folder and an empty path. The other four are bad
    // requests: nothing at all, text that is not JSON, JSON that is not an object, and 204800
    // spaces before a valid request. Leading spaces are legal JSON, so that last one has to be
    // refused for its length.
    const QByteArray requests[] = {
        extractorRequest(fixture("damaged.ovmx")),
        extractorRequest(fixture("bomb.ovmx")),
        extractorRequest(fixture("not-a-map.ovmx")),
        extractorRequest(fixture("notes.txt"), QStringLiteral("text/plain")),
        extractorRequest(fixture("missing.ovmx")),
        extractorRequest(huge.fileName()),
        extractorRequest(empty.fileName()),
        extractorRequest(folder.path()),
        extractorRequest(QString()),
        QByteArray(),
        QByteArray("not json"),
        QByteArray("[1, 2]"),
        QByteArray(200 * 1024, ' ') + extractorRequest(fixture("trip.ovmx")),
    };
    for (const QByteArray &request : requests) {
        // Cut to 200 bytes, or the padded request would fill the log with spaces.
        SCOPED_TRACE(request.left(200).toStdString());
        int exitCode = -1;
        const QJsonObject answer = extractorAnswer(request, &exitCode);
        EXPECT_NE(answer.value(QStringLiteral("status")).toString(), QStringLiteral("OK"));
        EXPECT_FALSE(answer.value(QStringLiteral("error")).toString().isEmpty());
        EXPECT_TRUE(answer.value(QStringLiteral("properties")).toObject().isEmpty());
        EXPECT_EQ(exitCode, 1);
    }
}

TEST(MetadataImport, ARequestThatNeverEndsGetsAnErrorAnswerInTime)
{
    int exitCode = -1;
    qint64 milliseconds = 0;
    // The request is cut short and the channel stays open, so the importer never sees the end of
    // its input and has to give up on its own.
    const QJsonObject answer = extractorAnswer("{\"path\": ", &exitCode, &milliseconds, false);
    EXPECT_EQ(answer.value(QStringLiteral("status")).toString(), QStringLiteral("Error"));
    EXPECT_EQ(exitCode, 1);
    // The desktop library stops waiting after that time, so a later answer would be lost.
    EXPECT_LT(milliseconds, 30000);
}

// Runs a program with a home of its own and no XDG folders set, as a desktop session would, from
// the folder that receives its output.
ProgramRun runAtHome(const QString &home, const char *program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these unset, the standard folders fall back to places under HOME, such as .cache, so
    // stray files turn up in the folder that is examined.
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QLatin1String(variable));
    environment.insert(QStringLiteral("HOME"), home);
    // The home is also the working directory, so relative outputs and stray files show up in one
    // listing.
    return run(QLatin1String(program), arguments, environment, home);
}

TEST(ExtensionOutput, TheProgramsWriteNothingButTheirOutput)
{
    // The last field lists what may remain in the home: the output of a successful run, and
    // nothing after a failed one or from the importer, which writes to standard output.
    const struct
    {
        const char *program;
        QStringList arguments;
        QStringList left;
    } cases[] = {
        {ORVELLA_THUMBNAILER,
         {QStringLiteral("-s"), QStringLiteral("64"), fixture("trip.ovmx"),
          QStringLiteral("t.png")},
         {QStringLiteral("t.png")}},
        {ORVELLA_THUMBNAILER,
         {QStringLiteral("-s"), QStringLiteral("64"), fixture("damaged.ovmx"),
          QStringLiteral("t.png")},
         {}},
        {ORVELLA_PREVIEW,
         {fixture("trip.ovmx"), QStringLiteral("p.pdf")},
         {QStringLiteral("p.pdf")}},
        {ORVELLA_PREVIEW, {fixture("damaged.ovmx"), QStringLiteral("p.pdf")}, {}},
        {ORVELLA_MDIMPORT, {fixture("trip.ovmx")}, {}},
        {ORVELLA_MDIMPORT, {fixture("bomb.ovmx")}, {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(QFileInfo(QLatin1String(test.program)).fileName().toStdString() + " "
                     + test.arguments.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir home;
        // The result is not looked at, since other tests judge success and failure; this one
        // compares what is left behind.
        runAtHome(home.path(), test.program, test.arguments);
        EXPECT_EQ(contents(home.path()).join(QLatin1Char(' ')).toStdString(),
                  test.left.join(QLatin1Char(' ')).toStdString());
    }
    // The working folders a process left when it was killed go with the next process.
    QTemporaryDir home;
    const QString storages = home.filePath(QStringLiteral(".cache/orvella-thumbnailer/storages"));
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForFinished());
    const QString left = storages + QStringLiteral("/ovmx_%1_0").arg(ended.processId());
    ASSERT_TRUE(QDir().mkpath(left));
    ASSERT_TRUE(QFile::copy(fixture("trip.xml"), left + QStringLiteral("/mindmap.xml")));
    const ProgramRun result = runAtHome(home.path(), ORVELLA_THUMBNAILER,
                                        {QStringLiteral("-s"), QStringLiteral("64"),
                                         fixture("trip.ovmx"), QStringLiteral("t.png")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(contents(home.path()).join(QLatin1Char(' ')).toStdString(), ".cache t.png");
}

// The environment of a sandboxed run: no runtime folder, the temporary folder is `folder`.
QProcessEnvironment sandboxEnvironment(const QString &folder)
{
    // Unlike runAtHome(), this keeps HOME and the other XDG folders as they are.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), folder);
    return environment;
}

// The three programs with arguments naming `input` and an output in the current folder.
QList<std::pair<const char *, QStringList>> programsReading(const QString &input)
{
    // The order matters: the termination test takes the first two entries as the programs that
    // draw. The output names are relative, so callers have to set the working directory.
    return {
        {ORVELLA_THUMBNAILER,
         {QStringLiteral("-s"), QStringLiteral("64"), input, QStringLiteral("out.png")}},
        {ORVELLA_PREVIEW, {input, QStringLiteral("out.pdf")}},
        {ORVELLA_MDIMPORT, {input}},
    };
}

TEST(ExtensionInput, ANamedPipeOrASystemFileIsRefusedAtOnceAndNothingIsLeft)
{
    // A named pipe, and a file of the system that says it is empty and never ends.
    const struct
    {
        bool pipe;
        const char *reason;
    } inputs[] = {{true, "map.ovmx is a named pipe"}, {false, "map.ovmx"}};
    for (const auto &input : inputs) {
        SCOPED_TRACE(input.reason);
        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("map.ovmx"));
        if (input.pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), fifo));
        for (const auto &[program, arguments] : programsReading(QStringLiteral("map.ovmx"))) {
            const QString name = QFileInfo(QLatin1String(program)).fileName();
            SCOPED_TRACE(name.toStdString());
            // Started here instead of through run() for a shorter limit of 20 seconds.
            QProcess process;
            process.setProcessEnvironment(sandboxEnvironment(folder.path()));
            process.setWorkingDirectory(folder.path());
            process.start(QLatin1String(program), arguments);
            // Waiting on the pipe would never end; the limit only tells a refusal from a hang.
            if (!process.waitForFinished(20000)) {
                process.kill();
                process.waitForFinished();
                ADD_FAILURE() << "waits on the named pipe";
                continue;
            }
            // Filled in by hand so that expectCleanFailure() can judge it by the same rules; the
            // standard output is not needed.
            ProgramRun result;
            result.exitCode
                = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
            result.err = process.readAllStandardError();
            expectCleanFailure(result, qPrintable(name));
            EXPECT_TRUE(result.err.contains(input.reason)) << result.err.toStdString();
            // The input itself has to survive, and no output or runtime folder may join it.
            EXPECT_EQ(contents(folder.path()), QStringList {QStringLiteral("map.ovmx")});
        }
    }
}

TEST(ExtensionInput, ATerminationSignalStillRemovesTheRuntimeFolder)
{
    // A map big enough that drawing it is under way when the signal comes.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-mindmaps "
                     "doc-version=\"3\" generator=\"OrvellaOSXN\"><mindmap><meta/><topics>\n"
                     "<topic id=\"0\" parent=\"-1\" x=\"0.00\" y=\"0.00\" text=\"Root\"/>\n";
    // Gives each topic up to eight children: topics 1 to 8 hang on 0, topics 9 to 16 on 1, and
    // topic 20000 on 2499. A parent always comes before its children in the file.
    for (int id = 1; id <= 20000; ++id)
        xml += "<topic id=\"" + QByteArray::number(id) + "\" parent=\""
            + QByteArray::number((id - 1) / 8) + "\" text=\"Topic " + QByteArray::number(id)
            + "\"/>\n";
    xml += "</topics></mindmap></orvella-mindmaps>\n";
    QTemporaryDir folder;
    QFile big(folder.filePath(QStringLiteral("big.ovmx")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(xml);
    big.close();
    // The two programs that draw the map; the importer is done too soon to be caught.
    for (const auto &[program, arguments] : programsReading(QStringLiteral("big.ovmx")).mid(0, 2)) {
        const QString name = QFileInfo(QLatin1String(program)).fileName();
        SCOPED_TRACE(name.toStdString());
        QProcess process;
        process.setProcessEnvironment(sandboxEnvironment(folder.path()));
        process.setWorkingDirectory(folder.path());
        process.start(QLatin1String(program), arguments);
        ASSERT_TRUE(process.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        // Looks every 2 ms, for up to a minute, for the runtime folder, which the program makes in
        // the temporary folder because no runtime folder is set.
        while (process.state() == QProcess::Running && waited.elapsed() < 60000
               && !contents(folder.path())
                       .join(QLatin1Char(' '))
                       .contains(QStringLiteral("orvella-runtime-")))
            QThread::msleep(2);
        // Stopped, the program cannot finish before the signal is there when it goes on.
        ::kill(pid_t(process.processId()), SIGSTOP);
        // Checked again while the program is stopped. If the folder were already gone, its absence
        // at the end would prove nothing about the signal. The termination signal sent next stays
        // pending until the program is told to continue.
        ASSERT_TRUE(contents(folder.path())
                        .join(QLatin1Char(' '))
                        .contains(QStringLiteral("orvella-runtime-")));
        ::kill(pid_t(process.processId()), SIGTERM);
        ::kill(pid_t(process.processId()), SIGCONT);
        ASSERT_TRUE(process.waitForFinished(60000));
        // QProcess reports death by a signal as a crash. The program therefore has to clean up and
        // still end by the signal, not exit with a code of its own.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(contents(folder.path()), QStringList {QStringLiteral("big.ovmx")});
    }
}

TEST(DesktopFiles, DesktopEntryValidatesAndTheMimeTypeIsFound)
{
    const ProgramRun validate = run(QStringLiteral("desktop-file-validate"),
                                    {QStringLiteral(ORVELLA_DIST_DIR "/orvella.desktop")});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();
    // The validator can print warnings and still exit with 0, so its output has to be empty as
    // well.
    EXPECT_TRUE(validate.out.isEmpty()) << validate.out.toStdString();

    // A private MIME database is built here, so the result does not depend on what is installed
    // for the user.
    QTemporaryDir prefix;
    const QString packages = prefix.filePath(QStringLiteral("mime/packages"));
    ASSERT_TRUE(QDir().mkpath(packages));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVELLA_DIST_DIR "/orvella-mime.xml"),
                            packages + QStringLiteral("/orvella-mime.xml")));
    // The general definitions are needed beside the new type, because the query below no longer
    // looks in the system folders.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            packages + QStringLiteral("/freedesktop.org.xml")));
    const ProgramRun update
        = run(QStringLiteral("update-mime-database"), {prefix.filePath(QStringLiteral("mime"))});
    ASSERT_EQ(update.exitCode, 0) << update.err.toStdString();
    QFile map(prefix.filePath(QStringLiteral("Trip.ovmx")));
    ASSERT_TRUE(QFile::copy(fixture("trip.ovmx"), map.fileName()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables point at the private folder; with just one set, an installed definition could
    // answer the query.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), prefix.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), prefix.path());
    const ProgramRun query
        = run(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("filetype"), map.fileName()}, environment);
    EXPECT_EQ(query.out.trimmed(), "application/x-orvella-mindmap") << query.err.toStdString();

    // The thumbnailer entry names the program and the native type.
    QFile thumbnailer(QStringLiteral(ORVELLA_DIST_DIR "/orvella.thumbnailer"));
    ASSERT_TRUE(thumbnailer.open(QIODevice::ReadOnly));
    const QByteArray entry = thumbnailer.readAll();
    // The placeholders stand for size, input and output, in the same order as the arguments the
    // thumbnailer tests pass.
    EXPECT_TRUE(entry.contains("Exec=orvella-thumbnailer -s %s %i %o"));
    EXPECT_TRUE(entry.contains("application/x-orvella-mindmap;"));
}

} // namespace
