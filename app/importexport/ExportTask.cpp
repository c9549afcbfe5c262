#include "app/importexport/ExportTask.h"

#include "app/storage/ExternalProvider.h"
#include "app/storage/SafeFileWriter.h"
#include "platform/foundation/Localized.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

QList<ExportTask *> &running()
{
    static QList<ExportTask *> tasks;
    return tasks;
}

// How long quitting waits for cancelled exports to stop.
constexpr int QuitWaitMs = 10000;

} // namespace

CancellableDevice::CancellableDevice(QIODevice *target, const std::atomic<bool> *cancelled)
    : m_target(target)
    , m_cancelled(cancelled)
{ }

bool CancellableDevice::open(OpenMode mode)
{
    m_origin = m_target->isSequential() ? 0 : m_target->pos();
    return QIODevice::open(mode);
}

bool CancellableDevice::isSequential() const
{
    return m_target->isSequential();
}

bool CancellableDevice::seek(qint64 position)
{
    return !m_target->isSequential() && QIODevice::seek(position)
        && m_target->seek(m_origin + position);
}

qint64 CancellableDevice::size() const
{
    return m_target->isSequential() ? QIODevice::size()
                                    : std::max<qint64>(m_target->size() - m_origin, 0);
}

qint64 CancellableDevice::readData(char *, qint64)
{
    return -1;
}

qint64 CancellableDevice::writeData(const char *data, qint64 length)
{
    if (m_cancelled && m_cancelled->load()) {
        setErrorString(localized("export_cancelled"));
        return -1;
    }
    return m_target->write(data, length);
}

ExportTask::ExportTask(QWidget *window, const QString &target, QList<Step> steps, Finished finished)
    : QObject(window)
    , m_window(window)
    , m_target(target)
    , m_steps(std::move(steps))
    , m_finished(std::move(finished))
    , m_shared(std::make_shared<Shared>())
{ }

ExportTask::~ExportTask()
{
    // The window went: the worker stops at its next step and its staging folder goes then.
    m_shared->cancelled = true;
    running().removeAll(this);
    if (!m_running)
        removeStaging();
}

ExportTask *ExportTask::start(QWidget *window, const QString &title, const QString &target,
                              QList<Step> steps, Finished finished)
{
    auto *task = new ExportTask(window, target, std::move(steps), std::move(finished));
    running().append(task);
    task->m_running = true;
    task->m_staging = ExternalProvider::createCacheDirectory();
    if (task->m_staging.isEmpty()) {
        task->finish(Failed);
        return task;
    }
    task->m_stagedOutput
        = QDir(task->m_staging).filePath(QStringLiteral("output.") + QFileInfo(target).suffix());
    task->m_title = title;
    task->showProgress();
    task->runStep();
    return task;
}

void ExportTask::showProgress()
{
    // Modal to its window only: the map cannot change under the export, other windows go on.
    m_dialog = new QProgressDialog(m_title, localized("cancel_button_title"), 0, 0, m_window);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    connect(m_dialog, &QProgressDialog::canceled, this, &ExportTask::cancel);
}

void ExportTask::closeProgress()
{
    if (!m_dialog)
        return;
    // Gone at once, with its timer that would show it later (over a question, say). Never called
    // from the dialog's own signals.
    delete std::exchange(m_dialog, nullptr);
}

void ExportTask::cancel()
{
    m_shared->cancelled = true;
    // The export ends now, its staged output with it, whatever phase the worker is in: reading
    // and laying out a big map's copy take a while before the worker looks at the flag. The
    // worker's late answer finds the task gone and removes the staging folder again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_running)
                finish(Cancelled);
        },
        Qt::QueuedConnection);
}

QList<ExportTask *> ExportTask::runningTasks()
{
    return running();
}

void ExportTask::cancelAll()
{
    if (running().isEmpty())
        return;
    for (ExportTask *task : std::as_const(running()))
        task->cancel();
    // A worker stops at its next band or step; it must not outlive the application's objects.
    QThreadPool::globalInstance()->waitForDone(QuitWaitMs);
}

void ExportTask::runStep()
{
    const Step &step = m_steps.at(m_nextStep);
    QPointer<ExportTask> self(this);
    std::shared_ptr<Shared> shared = m_shared;
    const QString staging = m_staging;
    QThreadPool::globalInstance()->start(
        [self, shared, staging, work = step.work, output = m_stagedOutput] {
            const bool ok = !shared->cancelled && work && work(shared->cancelled, output);
            // Back on the window's thread; a task whose window closed meanwhile leaves nothing.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, ok, staging, shared] {
                    if (self)
                        self->stepDone(ok);
                    // The folder's number may already belong to a later export.
                    else if (!staging.isEmpty() && !shared->stagingRemoved)
                        QDir(staging).removeRecursively();
                },
                Qt::QueuedConnection);
        });
}

void ExportTask::stepDone(bool ok)
{
    // Cancelled and finished already; the worker's late answer has nothing left to do.
    if (!m_running)
        return;
    if (m_shared->cancelled)
        return finish(Cancelled);
    if (!ok)
        return finish(Failed);
    const Step &step = m_steps.at(m_nextStep++);
    if (step.check) {
        // The question comes instead of the progress dialog, not under it.
        closeProgress();
        const bool go = step.check();
        if (!go || m_shared->cancelled)
            return finish(Cancelled);
        if (m_nextStep < m_steps.size())
            showProgress();
    }
    if (m_nextStep < m_steps.size())
        return runStep();
    finish(commitOutput() ? Succeeded : Failed);
}

bool ExportTask::commitOutput()
{
    if (!QFileInfo(m_stagedOutput).isFile())
        return false;
    // In the same file system the staged file simply takes the target's place; elsewhere it is
    // copied, again so that the target is replaced only once the copy is whole.
    if (std::rename(QFile::encodeName(m_stagedOutput).constData(),
                    QFile::encodeName(m_target).constData())
        == 0)
        return true;
    QFile staged(m_stagedOutput);
    if (!staged.open(QIODevice::ReadOnly))
        return false;
    return SafeFileWriter::writeStream(m_target, [&staged](QIODevice &device) {
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (;;) {
            const qint64 count = staged.read(buffer.data(), buffer.size());
            if (count == 0)
                return true;
            if (count < 0 || device.write(buffer.constData(), count) != count)
                return false;
        }
    });
}

void ExportTask::removeStaging()
{
    if (!m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
    m_staging.clear();
    m_shared->stagingRemoved = true;
}

void ExportTask::finish(Outcome outcome)
{
    m_running = false;
    running().removeAll(this);
    removeStaging();
    closeProgress();
    if (m_finished)
        m_finished(outcome);
    deleteLater();
}
