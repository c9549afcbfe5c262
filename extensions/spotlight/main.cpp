// orvella-mdimport [--json] FILE: the title and text of a native mind map for desktop search.
// Started with no arguments it is an external extractor of KDE's file metadata library: it reads
// one request {"path": ..., "mimetype": ...} as JSON on its standard input and answers
// {"status": "OK", "error": "", "properties": {"title", "text", "typeInfo"}} on its standard
// output, or a status other than OK with the error.

#include "ExtensionMain.h"

#include "core/formats/MetadataImporter.h"
#include "core/support/TerminationCleanup.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

const QLatin1String nativeMimeType("application/x-orvella-mindmap");

// A request holds a path and a type name; anything longer is not one.
constexpr qsizetype MaximumRequestSize = 64 * 1024;

// The library waits 30 s for an extractor; the answer comes well before, also on a slow machine.
constexpr auto AnswerDeadline = std::chrono::seconds(20);

bool hasNativeExtension(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("ovmx"), Qt::CaseInsensitive) == 0;
}

struct Metadata
{
    QString title;
    QString text;
};

// The importer's attributes of a native document; false with a reason when it cannot be read.
bool importFile(const QString &path, bool native, Metadata *metadata, QString *reason)
{
    MetadataImporterPluginType *plugin
        = MetadataImporterPluginFactory(QUuid(QLatin1String(metadataImporterTypeID)));
    void *importer = nullptr;
    if (!plugin
        || MetadataImporterQueryInterface(plugin, QUuid(QLatin1String(metadataImporterInterfaceID)),
                                          &importer)
            != 0) {
        if (plugin)
            MetadataImporterPluginRelease(plugin);
        *reason = QStringLiteral("the importer is not available");
        return false;
    }
    QVariantMap attributes;
    auto *table = static_cast<MetadataImporterPluginType *>(importer)->interfaceTable;
    const QString contentType
        = native ? QString::fromLatin1(metadataImporterContentType) : QString();
    const bool imported = table->GetMetadataForFile(importer, attributes, contentType, path);
    table->Release(importer);
    MetadataImporterPluginRelease(plugin);
    if (!imported) {
        *reason = QStringLiteral("not a readable mind map: %1").arg(path);
        return false;
    }
    metadata->title = attributes.value(QLatin1String(kMDItemTitle)).toString();
    metadata->text = attributes.value(QLatin1String(kMDItemTextContent)).toString();
    return true;
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n
            = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

QByteArray extractorAnswer(const Metadata *metadata, const QString &error)
{
    QJsonObject properties;
    if (metadata) {
        if (!metadata->title.isEmpty())
            properties.insert(QStringLiteral("title"), metadata->title);
        if (!metadata->text.isEmpty())
            properties.insert(QStringLiteral("text"), metadata->text);
        properties.insert(QStringLiteral("typeInfo"), QStringLiteral("Document"));
    }
    QJsonObject answer;
    answer.insert(QStringLiteral("status"),
                  metadata ? QStringLiteral("OK") : QStringLiteral("Error"));
    answer.insert(QStringLiteral("error"), error);
    answer.insert(QStringLiteral("properties"), properties);
    return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

// One answer at most: the first of the work and the deadline to claim it gives it.
std::atomic<bool> answered {false};

// Ends the program with an error answer when the work has not answered in time.
class AnswerDeadlineGuard
{
public:
    AnswerDeadlineGuard()
        : m_thread([this] {
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_finished.wait_for(lock, AnswerDeadline, [this] { return m_done; }))
                return;
            if (answered.exchange(true))
                return;
            // Straight to the descriptors: the stdio buffers may be held by the working thread.
            const QString reason = QStringLiteral("no answer within %1 s")
                                       .arg(std::chrono::seconds(AnswerDeadline).count());
            writeAll(STDOUT_FILENO, extractorAnswer(nullptr, reason));
            writeAll(STDERR_FILENO, "orvella-mdimport: " + reason.toUtf8() + '\n');
            TerminationCleanup::exitNow(1);
        })
    { }
    ~AnswerDeadlineGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_finished.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

// The request on standard input, read to its end; null when it is too long or unreadable.
QByteArray readRequest()
{
    QByteArray request;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            return request.isNull() ? QByteArray("") : request;
        request.append(buffer, n);
        if (request.size() > MaximumRequestSize)
            return {};
    }
}

int answerExtractorRequest(ExtensionProgram &program)
{
    const AnswerDeadlineGuard deadline;
    const auto answer = [&program](const Metadata *metadata, const QString &error) {
        if (answered.exchange(true))
            return 1;
        const bool written = writeAll(STDOUT_FILENO, extractorAnswer(metadata, error));
        if (!written)
            return program.fail(QStringLiteral("cannot write the output"));
        return metadata ? 0 : program.fail(error);
    };

    const QByteArray request = readRequest();
    if (request.isNull())
        return answer(nullptr, QStringLiteral("the request is unreadable or too long"));
    const QJsonObject object = QJsonDocument::fromJson(request).object();
    QString path = object.value(QStringLiteral("path")).toString();
    if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    if (path.isEmpty())
        return answer(nullptr, QStringLiteral("the request names no file"));
    if (const QString problem = ExtensionProgram::inputProblem(path); !problem.isEmpty())
        return answer(nullptr, problem);
    if (!program.start(HostProgram::MetadataImporter))
        return answer(nullptr, QStringLiteral("cannot start"));
    // The desktop names the type; a file of ours may also go by its extension.
    const bool native = object.value(QStringLiteral("mimetype")).toString() == nativeMimeType
        || hasNativeExtension(path);
    Metadata metadata;
    QString reason;
    if (!importFile(path, native, &metadata, &reason))
        return answer(nullptr, reason);
    return answer(&metadata, QString());
}

} // namespace

int main(int argc, char **argv)
{
    ExtensionProgram program(argc, argv, "orvella-mdimport");
    QStringList arguments = program.arguments();
    if (arguments.isEmpty())
        return answerExtractorRequest(program);
    const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
    if (arguments.size() != 1)
        return program.fail(QStringLiteral("usage: orvella-mdimport [--json] FILE, or no "
                                           "arguments and a JSON request on standard input"));
    if (const QString problem = ExtensionProgram::inputProblem(arguments.at(0)); !problem.isEmpty())
        return program.fail(problem);
    if (!program.start(HostProgram::MetadataImporter))
        return program.fail(QStringLiteral("cannot start"));
    const QString path = arguments.at(0);
    // The desktop names the native type by its extension.
    const bool native = hasNativeExtension(path);
    Metadata metadata;
    QString reason;
    if (!importFile(path, native, &metadata, &reason))
        return program.fail(reason);

    QByteArray out;
    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("title"), metadata.title);
        object.insert(QStringLiteral("text"), metadata.text);
        out = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    } else {
        out = metadata.title.toUtf8() + '\n';
        if (!metadata.text.isEmpty())
            out += '\n' + metadata.text.toUtf8() + '\n';
    }
    // A full disk or a closed reader is a failure, said like every other.
    if (std::fwrite(out.constData(), 1, size_t(out.size()), stdout) != size_t(out.size())
        || std::fflush(stdout) != 0)
        return program.fail(QStringLiteral("cannot write the output"));
    return 0;
}
