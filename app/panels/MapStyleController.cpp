/*
 * Runs the dialog that edits the four style parts of a mind map, one tab each. The static entry
 * point builds the controller, fills the frames from the map, runs the modal loop and writes back
 * on OK. OK and Apply share one commit path, which merges the frames into a scratch copy and
 * touches the map only when that copy differs from the current style. The map pointer kept by the
 * load is what Apply writes to, so loading has to come before the dialog runs.
 */
#include "app/panels/MapStyleController.h"

#include "app/controls/StyleMenus.h"
#include "app/panels/NodeStyleFrame.h"
#include "app/panels/RelationStyleFrame.h"
#include "app/panels/TextStyleFrame.h"
#include "core/model/MindMap.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

bool MapStyleController::editMindMapStyle(MindMap *mindMap)
{
    if (!mindMap)
        return false;
    MapStyleController controller(QApplication::activeWindow());
    controller.loadFromMindMap(mindMap);
    const int result = controller.runModal();
    if (result == ModalResponseOK)
        controller.commitToMindMap(mindMap);
    // Only ModalResponseOK (1000) is positive here; ModalResponseClosed (-1000) gives false. False
    // doesn't mean an unchanged map, since Apply may have written to it before the dialog closed.
    return result > 0;
}

MapStyleController::MapStyleController(QWidget *parent)
    : ModalDialog(ModalResponseClosed, parent)
{
    // Modal to its window only, so that the shared colour panel stays usable.
    if (parent)
        setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("map_style_dialog_title"));

    m_infoLabel = new QLabel(localized("map_style_dialog_message"), this);
    m_infoLabel->setWordWrap(true);
    m_tabView = new QTabWidget(this);
    m_nodeStyleFrame = new NodeStyleFrame;
    m_parentStyleFrame = new RelationStyleFrame;
    m_crossLinkFrame = new RelationStyleFrame;
    m_textStyleFrame = new TextStyleFrame;
    m_nodeStyleFrame->hideFontControls();
    m_textStyleFrame->hideFontControls();
    const struct
    {
        QWidget *frame;
        const char *title;
    } tabs[] = {
        {m_nodeStyleFrame, "map_style_topics_style"},
        {m_parentStyleFrame, "map_style_parent_relations_style"},
        {m_crossLinkFrame, "map_style_crosslinks"},
        {m_textStyleFrame, "map_style_labels_style"},
    };
    for (const auto &tab : tabs) {
        auto *item = new QWidget;
        embedViewInContainer(tab.frame, item, true);
        m_tabView->addTab(item, localized(tab.title));
    }
    m_tabView->setCurrentIndex(0);

    m_applyButton = new QPushButton(localized("map_style_apply_button_title"), this);
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_okButton->setDefault(true);
    // An auto-default button can take over the Return key while it has focus, so it is switched
    // off for these two and OK stays the default.
    m_applyButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);
    connect(m_applyButton, &QPushButton::clicked, this, [this] { applyButtonClicked(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { okButtonClicked(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_applyButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_infoLabel);
    layout->addWidget(m_tabView, 1);
    layout->addLayout(buttons);
}

void MapStyleController::loadFromMindMap(MindMap *mindMap)
{
    // Stored before the style check: Apply needs the map later, while a map without a style just
    // leaves the frames as they were built.
    m_mindMap = mindMap;
    if (!mindMap || !mindMap->style())
        return;
    const std::shared_ptr<MindMapStyle> &style = mindMap->style();
    m_parentStyleFrame->loadFromRelationStyle(style->parentRelationStyle().get());
    m_crossLinkFrame->loadFromRelationStyle(style->crossLinkStyle().get());
    m_nodeStyleFrame->loadFromNodeStyle(style->nodeStyle().get());
    m_textStyleFrame->loadFromTextStyle(style->textStyle().get());
}

void MapStyleController::commitToMindMap(MindMap *mindMap)
{
    if (!mindMap || !mindMap->style())
        return;
    const std::shared_ptr<MindMapStyle> &current = mindMap->style();
    // The frames write over a copy of the current values, so the live style stays untouched until
    // the comparison below shows a real change. With equal styles the method ends before an undo
    // step is prepared.
    const std::shared_ptr<MindMapStyle> copy = MindMapStyle::create(nullptr);
    copy->assign(current.get());
    m_parentStyleFrame->commitToRelationStyle(copy->parentRelationStyle().get());
    m_crossLinkFrame->commitToRelationStyle(copy->crossLinkStyle().get());
    m_nodeStyleFrame->commitToNodeStyle(copy->nodeStyle().get());
    m_textStyleFrame->commitToTextStyle(copy->textStyle().get());
    if (current->equals(copy.get()))
        return;
    mindMap->beginUpdate();
    // Has to come before the assign, while the style still holds the values that undo should bring
    // back.
    mindMap->prepareUndoableOperation(localized("map_style_dialog_title"));
    // Copies the values into the map's existing style object instead of replacing it, so pointers
    // to that object stay good.
    current->assign(copy.get());
    mindMap->endUpdate();
}

void MapStyleController::okButtonClicked()
{
    stopModal(ModalResponseOK);
}

// Leaves the dialog open. A later OK compares the frames with the style written here, so it adds a
// second undo step only if something was edited in between.
void MapStyleController::applyButtonClicked()
{
    if (m_mindMap)
        commitToMindMap(m_mindMap);
}
