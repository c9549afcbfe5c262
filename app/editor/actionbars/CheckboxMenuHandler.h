#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

class MindMap;
class MindMapNode;
class QAction;
class QMenu;

// The checkbox-and-progress menu of topics. One process-wide handler fills every such menu,
// puts the check marks before it opens and applies the chosen item to the map's selection.
class CheckboxMenuHandler : public QObject
{
    Q_OBJECT
public:
    // Item tags.
    enum : qint64 {
        TagHidden = -1,
        TagUnchecked = -2,
        TagChecked = -3,
        TagRollUp = -4,
        TagMixed = -5, // never an item: the selected topics differ
        TagReset = -6,
        TagToggle = -7,
        TagSmartRollUpMap = -8,
        TagSmartRollUpSelection = -9,
        TagSeparator = -100,
    };

    static CheckboxMenuHandler &instance();
    // Fills the menu through the shared handler.
    static void initCheckboxSetupMenu(QMenu *menu);

    void buildCheckboxSetupMenu(QMenu *menu);
    void menuNeedsUpdate(QMenu *menu);
    void handleCheckboxSetupMenuClick(QAction *item);
    // The map of the current editor document, or null.
    MindMap *getMindMap() const;
    // Where getMindMap looks: the document controller sets it. Without it there is no map.
    using MindMapSource = std::function<MindMap *()>;
    static void setMindMapSource(MindMapSource source);
    // The tag describing one topic's state.
    static qint64 progressForNode(const MindMapNode *node);

private:
    CheckboxMenuHandler() = default;
    QAction *addHandledItem(QMenu *menu, const QString &titleKey, qint64 tag);
    QAction *addHandledItemTitled(QMenu *menu, const QString &title, qint64 tag);
};
