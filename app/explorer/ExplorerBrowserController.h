#pragma once

#include "app/explorer/MindMapExplorerBase.h"
#include "app/kit/ModelessPanelController.h"

#include <functional>
#include <memory>

class DirectoryProvider;
class MindMapProvider;
class QLabel;
class QPushButton;

// A picker window over a folder page: a map or a document to link to, or the folder an item
// moves into. The answer goes to the caller's callback once, when the user confirms; closing
// the window any other way answers nothing.
class ExplorerBrowserController : public ModelessPanelController, public MindMapBrowserDelegate
{
    Q_OBJECT

public:
    using OnSelected = std::function<void(const QString &path)>;

    // Folder providers get the picker; the recent-documents provider an open panel instead.
    static void selectMindMapHyperLink(const std::shared_ptr<MindMapProvider> &provider,
                                       const QString &currentLink, OnSelected onSelected);
    static void selectCloudDocLink(const std::shared_ptr<MindMapProvider> &provider,
                                   const QString &currentLink, OnSelected onSelected);
    static ExplorerBrowserController *
    selectMoveToCloudTarget(const std::shared_ptr<DirectoryProvider> &provider,
                            OnSelected onSelected);
    // Null, and no answer, for a provider that is not a folder provider.
    static ExplorerBrowserController *
    runBrowserForProvider(const std::shared_ptr<MindMapProvider> &provider, qint32 mode,
                          const QString &selection, OnSelected onSelected);

    ExplorerBrowserController(MindMapExplorerBase *explorer, OnSelected onSelected);

    void endBrowserWithSelection(const QString &selection) override;
    void okButtonClicked();

    MindMapExplorerBase *explorer() const { return m_explorer; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLabel *targetLabel() const { return m_targetLabel; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void windowDidUpdate();

    MindMapExplorerBase *m_explorer;
    OnSelected m_onSelected;
    QLabel *m_targetLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QString m_targetPrefix;
    QString m_selection;
    bool m_answered = false;
};
