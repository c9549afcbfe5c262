/*
 * Takes requests the model would send to the application and notes them as text in the fake's own
 * public `log`. These logs are separate, so they show the order of calls within one fake but not
 * between two. Answers are fixed or come from public fields read at the moment of the call, so a
 * test sets those fields before it triggers the model.
 */
#pragma once

// Recording stand-ins for what the model asks of the application: the feedback presenter, the
// modal dialogs, the editor window and the editor documents.

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/model/interfaces/EditorWindowServices.h"
#include "core/model/interfaces/LayoutModePanelDelegate.h"
#include "core/model/interfaces/ModelDialogs.h"

#include <QStringList>

class RecordingFeedbackDelegate : public FeedbackProgressDelegate
{
public:
    void startProgress(double progress, const QString &title) override
    {
        // The number goes in first and cannot contain a placeholder, so a title with "%1" in it
        // stays intact. Doubles print in short form: 1.0 with the title "Load" logs "start 1
        // Load".
        log.append(QStringLiteral("start %1 %2").arg(progress).arg(title));
    }
    void progress(double progress, const QString &title) override
    {
        log.append(QStringLiteral("progress %1 %2").arg(progress).arg(title));
    }
    void endProgress() override { log.append(QStringLiteral("end")); }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, double duration) override
    {
        // Both lists grow together, so shown[i] was requested for durations[i]. Holding the shared
        // pointer keeps the item alive for later checks.
        shown.append(item);
        durations.append(duration);
    }

    QStringList log;
    QList<std::shared_ptr<FeedbackItem>> shown;
    QList<double> durations;
};

// Answers every dialog with `confirm`; the layout dialog hands back `chosenLayout`.
class RecordingModelDialogs : public ModelDialogs
{
public:
    void selectLayoutModeWithDelegate(LayoutModePanelDelegate *delegate, const NodeLayoutParams &,
                                      const LayoutModeContext &context) override
    {
        log.append(
            QStringLiteral("layout %1 %2").arg(context.effectiveMode).arg(context.viewMode));
        // The answer arrives through the delegate before this call returns. With `confirm` false
        // or no delegate the request is logged and nothing is handed back.
        if (confirm && delegate)
            delegate->layoutModeSelected(chosenLayout);
    }
    // The style is not touched: true stands for a dialog accepted without an edit.
    bool editNodeGroupStyle(NodeGroupStyle *, qint64 mode) override
    {
        log.append(QStringLiteral("group %1").arg(mode));
        return confirm;
    }
    bool editMindMapStyle(MindMap *) override
    {
        log.append(QStringLiteral("mapStyle"));
        return confirm;
    }
    bool executeWithImageLinkData(ImageLinkData *) override
    {
        log.append(QStringLiteral("imageLink"));
        return confirm;
    }
    bool confirmAlert(const QString &messageText, const QString &informativeText) override
    {
        // Both texts are filled in by a single call, so a "%2" inside the message is not taken for
        // the second placeholder.
        log.append(QStringLiteral("alert %1 | %2").arg(messageText, informativeText));
        return confirm;
    }

    bool confirm = true;
    NodeLayoutParams chosenLayout;
    QStringList log;
};

class RecordingEditorWindowServices : public EditorWindowServices
{
public:
    void showNotePanel() override { log.append(QStringLiteral("showNotePanel")); }

    QStringList log;
};

class RecordingEditorInterface : public EditorInterface
{
public:
    explicit RecordingEditorInterface(const QString &id)
        : m_id(id)
    { }

    QString editorId() const override { return m_id; }
    MindMapStorage *currentStorage() const override { return nullptr; }
    void openStorage(MindMapProvider *, const QString &storageId, const QVariant &) override
    {
        log.append(QStringLiteral("openStorage ") + storageId);
    }
    // Just the map id is logged; the first string and the last argument leave no trace.
    void asyncOpenMindMap(const QString &, const QString &mindMapId, const QVariant &) override
    {
        log.append(QStringLiteral("asyncOpen ") + mindMapId);
    }
    void commitModelessEditors() override { log.append(QStringLiteral("commitModeless")); }
    // Reports success every time, so this fake cannot play an editor that refuses to commit.
    bool commitEditor() override
    {
        log.append(QStringLiteral("commit"));
        return true;
    }
    void mindMapDeleted(MindMapProvider *, const QString &mindMapId) override
    {
        log.append(QStringLiteral("deleted ") + mindMapId);
    }
    void mindMapRenamed(MindMapProvider *, const QString &oldId, const QString &newId) override
    {
        log.append(QStringLiteral("renamed %1 %2").arg(oldId, newId));
    }
    void removeProviderEntries(MindMapProvider *) override
    {
        log.append(QStringLiteral("removeProvider"));
    }

    QStringList log;

private:
    QString m_id;
};

// A document list that answers whatever the test put into it.
class FixedDocumentList : public EditorDocumentList
{
public:
    // The pointers are borrowed: the test owns the documents and keeps them alive while the list
    // is in use.
    QList<EditorInterface *> editorInterfaces() const override { return documents; }
    QList<EditorInterface *> documents;
};
