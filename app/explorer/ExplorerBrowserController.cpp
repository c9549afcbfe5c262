/*
 * Shows a folder page in a window of its own and hands the picked path to the caller's callback. A
 * Files provider is answered at once through DocumentServices, while a folder provider goes to
 * runBrowserForProvider(), which opens the window and returns without waiting for a choice.
 * Confirming stores the choice and closes the window, and closeEvent() then gives the answer. The
 * window is deleted after closing, so a returned pointer must not be used beyond that.
 */
#include "app/explorer/ExplorerBrowserController.h"

#include "app/explorer/DirectoryExplorer.h"
#include "app/kit/WindowUpdateTick.h"
#include "app/storage/DirectoryProvider.h"
#include "app/storage/DocumentServices.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both are keys for localized(), not finished texts; null stands for no text.
struct ModeTexts
{
    const char *title;
    const char *caption;
};

ModeTexts textsForMode(qint32 mode)
{
    switch (mode) {
    case DocumentLinkMode:
        return {"action_link_to_document", "explorer_link_to_document_caption"};
    case MapLinkMode:
        return {"hyperlink_link_mindmap", "explorer_link_to_document_caption"};
    case MoveToFolderMode:
        return {"action_move_to_folder", "explorer_move_to_folder_caption"};
    default:
        return {nullptr, nullptr};
    }
}

} // namespace

void ExplorerBrowserController::selectMindMapHyperLink(
    const std::shared_ptr<MindMapProvider> &provider, const QString &currentLink,
    OnSelected onSelected)
{
    // Here the callback runs before this function returns, and it is called even when the chosen
    // string is empty. The picker below answers later, and never with an empty path. currentLink
    // plays no part in this branch.
    if (provider && provider->type() == MindMapProvider::Files) {
        const QString chosen = DocumentServices::instance().selectMindMapHyperLink();
        if (onSelected)
            onSelected(chosen);
        return;
    }
    runBrowserForProvider(provider, MapLinkMode, currentLink, std::move(onSelected));
}

void ExplorerBrowserController::selectCloudDocLink(const std::shared_ptr<MindMapProvider> &provider,
                                                   const QString &currentLink,
                                                   OnSelected onSelected)
{
    // As with map links, callers must cope with a callback that runs inside this call as well as
    // one that comes later.
    if (provider && provider->type() == MindMapProvider::Files) {
        const QString chosen = DocumentServices::instance().selectDocumentHyperLink();
        if (onSelected)
            onSelected(chosen);
        return;
    }
    runBrowserForProvider(provider, DocumentLinkMode, currentLink, std::move(onSelected));
}

ExplorerBrowserController *
ExplorerBrowserController::selectMoveToCloudTarget(const std::shared_ptr<DirectoryProvider> &provider,
                                                   OnSelected onSelected)
{
    return runBrowserForProvider(provider, MoveToFolderMode, QString(), std::move(onSelected));
}

ExplorerBrowserController *
ExplorerBrowserController::runBrowserForProvider(const std::shared_ptr<MindMapProvider> &provider,
                                                 qint32 mode, const QString &selection,
                                                 OnSelected onSelected)
{
    auto directory = std::dynamic_pointer_cast<DirectoryProvider>(provider);
    // The cast also fails for a null provider, and the test stops there, so type() is not called
    // on null.
    if (!directory || provider->type() != MindMapProvider::Directory)
        return nullptr;
    // The page starts without a parent; the controller's constructor adopts it.
    auto *explorer = new DirectoryExplorer(mode, directory);
    auto *controller = new ExplorerBrowserController(explorer, std::move(onSelected));
    explorer->setInitialSelection(selection);
    explorer->setActive(true);
    controller->showPanel();
    return controller;
}

ExplorerBrowserController::ExplorerBrowserController(MindMapExplorerBase *explorer,
                                                     OnSelected onSelected)
    : m_explorer(explorer)
    , m_onSelected(std::move(onSelected))
{
    // Nobody has to keep or delete the window, which is why the link functions can drop the
    // pointer they get.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameAutosaveName(QStringLiteral("ExplorerBrowserController"));
    auto *layout = new QVBoxLayout(this);
    // From here on the window owns the page, and m_explorer stays valid as long as the window
    // does.
    explorer->setParent(this);
    explorer->setBrowserDelegate(this);
    layout->addWidget(explorer, 1);
    m_targetLabel = new QLabel(this);
    m_targetLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_targetLabel);
    auto *buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_okButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &ExplorerBrowserController::okButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    resize(520, 560);

    const ModeTexts texts = textsForMode(explorer->explorerMode());
    setWindowTitle(texts.title ? localized(texts.title) : QString());
    m_targetPrefix = texts.caption ? localized(texts.caption) : QString();
    // No selection signal of the page is used: the button and the label are worked out afresh on
    // each window update.
    connect(WindowUpdateTick::forWindow(this), &WindowUpdateTick::windowDidUpdate, this,
            &ExplorerBrowserController::windowDidUpdate);
    // Sets both for the first time, without waiting for an update.
    windowDidUpdate();
    explorer->setDefaultFocus();
}

void ExplorerBrowserController::windowDidUpdate()
{
    m_okButton->setEnabled(!m_explorer->selectedBrowserItem().isEmpty());
    const QString title = m_explorer->selectedBrowserItemTitle();
    // Both values go into one arg() call, so a title that itself contains "%1" is not filled in
    // again. "Move to" and "Plans" give "Move to Plans".
    m_targetLabel->setText(title.isEmpty() ? m_targetPrefix
                                           : QStringLiteral("%1 %2").arg(m_targetPrefix, title));
}

void ExplorerBrowserController::okButtonClicked()
{
    endBrowserWithSelection(m_explorer->selectedBrowserItem());
}

void ExplorerBrowserController::endBrowserWithSelection(const QString &selection)
{
    // The choice must be stored before close(), because closeEvent() reads it there. An empty one
    // closes the window without an answer.
    m_selection = selection;
    m_explorer->willReturnSelectedItem(selection);
    close();
}

void ExplorerBrowserController::closeEvent(QCloseEvent *event)
{
    ModelessPanelController::closeEvent(event);
    // If the base class refused the close, the window stays open, so the page stays active and no
    // answer is given.
    if (!event->isAccepted())
        return;
    // The page is made inactive before the callback runs, whatever the way the window was closed.
    m_explorer->setActive(false);
    // Once, even if closing is asked for again from the answer.
    if (!m_answered && !m_selection.isEmpty() && m_onSelected) {
        // Set before the call, so that a callback which closes the window again finds it already
        // true.
        m_answered = true;
        m_onSelected(m_selection);
    }
}
