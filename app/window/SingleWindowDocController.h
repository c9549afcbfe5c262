#pragma once

#include "app/shell/OVDocumentController.h"
#include "platform/foundation/Clock.h"

#include <memory>

class MindMapProvider;
class SingleWindowEditorDocument;

// The document controller of the one-window style: a single editor document stays open for the
// whole run and switches maps. Other documents handed to the controller are closed a second
// later; the last map and the navigation history survive to the next launch.
class SingleWindowDocController : public OVDocumentController
{
    Q_OBJECT
public:
    static const QString ReopenProviderKey;
    static const QString ReopenMindMapKey;
    static constexpr double StrayDocumentDelay = 1.0;

    SingleWindowDocController();
    ~SingleWindowDocController() override;

    // Registers this controller's factory with OVAppCreator for the one-window style.
    static void registerWindowStyle();

    bool isSingleWindowApp() const override { return true; }
    void postApplicationDidFinishLaunching() override;
    void preApplicationWillTerminate() override;

    void addDocument(const std::shared_ptr<Document> &document) override;
    void removeDocument(Document *document) override;
    void openDocumentWithContentsOfURL(const QString &path, bool display,
                                       const OpenCompletion &completion) override;
    Document *openUntitledDocument(bool display) override;

    SingleWindowEditorDocument *singletonDocument() const { return m_singleton.get(); }
    SingleWindowEditorDocument *verifySingletonDocumentVisible();
    qsizetype strayDocumentCount() const { return m_strayDocuments.size(); }
    void closeStrayDocuments();
    // Commits the editor, freezes the document and stores what the next launch reopens; once.
    void terminateSingletonDocument();

    void setEditorClock(Clock *clock);

private:
    std::shared_ptr<MindMapProvider> m_filesProvider;
    std::shared_ptr<SingleWindowEditorDocument> m_singleton;
    QList<std::shared_ptr<Document>> m_strayDocuments;
    bool m_singletonTerminated = false;
    Clock *m_clock = nullptr;
    ClockTimer m_strayTimer;
};
