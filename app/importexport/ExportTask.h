#pragma once

#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QProgressDialog;
class QTimer;
class QWidget;

// Passes writes on to another device until the flag is set; then every write fails, so that a
// long writer (a picture drawn band by band) stops at its next band. Positions count from where
// the other device stood when this one was opened, and a seek moves both: a TIFF writer goes back
// to fill in its header.
class CancellableDevice : public QIODevice
{
public:
    CancellableDevice(QIODevice *target, const std::atomic<bool> *cancelled);

    bool open(OpenMode mode) override;
    bool isSequential() const override;
    bool seek(qint64 position) override;
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maximum) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    QIODevice *m_target;
    const std::atomic<bool> *m_cancelled;
    qint64 m_origin = 0;
};

// A long export that runs on a worker thread while its window keeps answering: a progress
// dialog on the window offers Cancel, the output is written in a staging folder of the working
// folder (emptied at the next start) and put in place of the chosen file only when the export
// ended well and was not cancelled. Steps run one after another on the worker; between two steps
// a check may ask the user on the window's thread. The work must not touch the open document:
// it gets copies of what it needs.
class ExportTask : public QObject
{
    Q_OBJECT

public:
    enum Outcome { Succeeded, Failed, Cancelled };

    struct Step
    {
        // On the worker; false: the export failed. The staged output is the file to write.
        std::function<bool(const std::atomic<bool> &cancelled, const QString &stagedOutput)> work;
        // On the window's thread after the work, unless cancelled; false cancels.
        std::function<bool()> check;
    };
    using Finished = std::function<void(Outcome outcome)>;

    // Starts at once and returns; `finished` runs on the window's thread when all is over. The
    // task belongs to the window: closing it cancels the export.
    static ExportTask *start(QWidget *window, const QString &title, const QString &target,
                             QList<Step> steps, Finished finished);

    void cancel();
    QProgressDialog *progressDialog() const { return m_dialog; }
    const QString &stagingFolder() const { return m_staging; }

    // Tasks now running, oldest first.
    static QList<ExportTask *> runningTasks();
    // Cancels every running task and waits for their workers to stop (the application quits).
    static void cancelAll();

    ~ExportTask() override;

private:
    ExportTask(QWidget *window, const QString &target, QList<Step> steps, Finished finished);

    struct Shared
    {
        std::atomic<bool> cancelled {false};
        // Set and read on the window's thread only.
        bool stagingRemoved = false;
    };

    void showProgress();
    void closeProgress();
    void runStep();
    void stepDone(bool ok);
    void finish(Outcome outcome);
    bool commitOutput();
    void removeStaging();

    QPointer<QWidget> m_window;
    QString m_title;
    QString m_target;
    QString m_staging;
    QString m_stagedOutput;
    QList<Step> m_steps;
    qsizetype m_nextStep = 0;
    Finished m_finished;
    std::shared_ptr<Shared> m_shared;
    QProgressDialog *m_dialog = nullptr;
    bool m_running = false;
};
