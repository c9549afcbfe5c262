/*
 * Shows one topic's note in an embedded pane and writes the edited text back only when OK is
 * pressed. The constructor builds the widgets, then loads the note by calling the pane's
 * afterChangingSelection; okButtonClick passes the same node to beforeChangingSelection to store
 * it. This object is also the pane's delegate and answers getActiveMindMap from the node it holds.
 */
#include "app/inspector/NoteWindowController.h"

#include "app/editor/text/TextViewEx.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NoteWindowController::NoteWindowController(MindMapNode *node, QWidget *parent)
    : QDialog(parent)
{
    // Shared ownership keeps the node alive even if it is removed from its map while the sheet is
    // open, so okButtonClick can still read its guid. The node must already be owned by a
    // shared_ptr, or shared_from_this throws.
    if (node)
        m_node = std::static_pointer_cast<MindMapNode>(node->shared_from_this());
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("noteSheet"));
    setWindowTitle(localized("action_edit_note"));
    resize(420, 320);

    // The title is a single line, so a topic "A\nB" is shown as "A B"; a null node gives an empty
    // topic.
    QString topic = node ? node->textAsPlainText() : QString();
    topic.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setText(
        formatWithArguments(QStringLiteral("%@ - %@"), {localized("action_edit_note"), topic}));
    m_noteView = new QWidget(this);
    auto *noteLayout = new QVBoxLayout(m_noteView);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_noteView, 1);
    layout->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &NoteWindowController::okButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &NoteWindowController::cancelButtonClick);

    // The sheet's pane is not the map's modeless editor: only OK writes its text.
    m_noteEditor = new EmbeddedNotePanelController(this, m_noteView);
    noteLayout->addWidget(m_noteEditor);
    m_noteEditor->setHidden(false);
    m_noteEditor->setReadOnly(false);
    m_noteEditor->afterChangingSelection(node);
    m_noteEditor->noteMemo()->setFocus();
}

NoteWindowController::~NoteWindowController() = default;

MindMap *NoteWindowController::getActiveMindMap() const
{
    return m_node ? m_node->mindMap() : nullptr;
}

void NoteWindowController::okButtonClick()
{
    // A non-null map also proves that m_node is set. The lookup compares pointers as well as
    // guids, so a different node object that now carries the same guid is not written to.
    MindMap *map = getActiveMindMap();
    // A topic removed while the sheet was open has nothing to write to.
    if (map && map->nodeWithGuid(m_node->guid()) == m_node.get())
        m_noteEditor->beforeChangingSelection(m_node.get());
    done(1);
}

void NoteWindowController::cancelButtonClick()
{
    done(0);
}
