#pragma once

#include <QList>
#include <QtGlobal>

class MindMap;
class MindMapElement;
class MindMapNode;
class MindMapNodeEditor;

// Arrow-key characters as the key interpretation hands them to the map view.
inline constexpr quint32 UpArrowFunctionKey = 0xF700;
inline constexpr quint32 DownArrowFunctionKey = 0xF701;
inline constexpr quint32 LeftArrowFunctionKey = 0xF702;
inline constexpr quint32 RightArrowFunctionKey = 0xF703;

// Decides which element an arrow key selects: walks parents, children and siblings where the
// layout has a reading order, else picks the nearest topic in the key's direction. One per map
// view; stateless apart from the view.
class KeyboardHandler
{
public:
    // The view, unretained; it gives the map and scrolls.
    explicit KeyboardHandler(MindMapNodeEditor *editor);

    // The arrow-key character of a Qt key, or 0 for any other key.
    static quint32 arrowKeyForQtKey(int qtKey);
    // Radians from the positive x axis towards positive y (down); 0 for other keys.
    static double angleForKey(quint32 key);

    // Every answer is true when an element was selected.
    bool arrowKeyPressed(quint32 key);
    bool selectElement(MindMapElement *element);
    void scrollElementVisible(MindMapElement *element);

    bool selectParentElement();
    bool selectFirstChild();
    bool selectNextSibling();
    bool selectPreviousSibling();
    bool selectSibling(bool next);
    bool defaultHandler(quint32 key);

    bool handleLayoutModeTransition(MindMapNode *node, quint32 key);
    bool handleStrictHorizontalNavigation(MindMapNode *node, quint32 key);
    bool handleStrictVerticalNavigation(MindMapNode *node, quint32 key);
    bool handleListNavigation(MindMapNode *node, quint32 key, qint32 layoutMode);

    bool selectFirstChildOnRight(MindMapNode *node);
    bool selectFirstChildOnLeft(MindMapNode *node);
    bool selectFirstChildOnTop(MindMapNode *node);
    bool selectFirstChildOnBottom(MindMapNode *node);

    bool defaultNodeKeyHandler(MindMapNode *node, quint32 key);
    bool selectNode(MindMapNode *node, const QList<MindMapNode *> &related, double angle);
    bool searchNode(MindMapNode *node, const QList<MindMapNode *> &related, double angle,
                    double searchAngle, double maxDistance);
    // The candidate searchNode would select, without selecting it.
    static MindMapNode *findNode(const MindMapNode *node, const QList<MindMapNode *> &related,
                                 double angle, double searchAngle, double maxDistance);

private:
    MindMap *mindMap() const;
    bool selectPreviousInOutline(MindMapNode *node);
    bool selectNextInOutline(MindMapNode *node, MindMapNode *layoutRoot, qint32 layoutMode);

    MindMapNodeEditor *m_editor;
};
