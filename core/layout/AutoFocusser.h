#pragma once

#include "core/model/elements/NodeReference.h"

#include <QList>
#include <QtGlobal>

class AutoFocusser;
class MindMap;
class MindMapElement;
class MindMapNode;

// Name of the notification posted when the process-wide cross-link setting changes.
inline constexpr char AutoFocusGlobalStateChangedNotification[] = "autofocus.global_state_changed";

// Told after every change of mode or setting; the map view repaints.
class AutoFocusserDelegate
{
public:
    virtual ~AutoFocusserDelegate() = default;
    virtual void autoFocusChanged(AutoFocusser *focusser) = 0;
};

// Decides before each repaint which elements are in focus (the painter dims the others): off,
// the selection, the selection and its children, the selected branches, or locked branches
// that stay in focus while the selection changes and are found again by GUID after a reload.
class AutoFocusser
{
public:
    explicit AutoFocusser(AutoFocusserDelegate *delegate);
    ~AutoFocusser();
    AutoFocusser(const AutoFocusser &) = delete;
    AutoFocusser &operator=(const AutoFocusser &) = delete;

    bool enabled() const { return m_enabled; }
    // 0 off, 1 selection, 2 selection and children, 3 selected branches, 4 locked branches.
    int autoFocusMode() const { return m_autoFocusMode; }
    void setAutoFocusMode(int mode);
    qint64 childLevel() const { return m_childLevel; }
    const QList<NodeReference> &lockedNodeReferences() const { return m_lockedNodeReferences; }

    // Locks the selected branches; with nothing selected shows a message and changes nothing.
    void lockFocus(MindMap *map);
    static bool includeCrossLinkedNodes();
    void setIncludeCrossLinkedNodes(bool include);

    // Recomputes the focus flags of the whole map; nothing when off.
    void updateMindMap(MindMap *map);
    void changed();
    // The map was cleared or reloaded: the locked topics are looked up again by GUID.
    void mindMapReloaded();

private:
    void updateSelectionFocus(MindMap *map);
    void updateLockedFocus(MindMap *map);
    static void focusCompositeElement(MindMapElement *element, bool autoFocused);
    static void focusChildren(MindMapNode *node, qint64 childLevel);

    qint64 m_childLevel = 0;
    AutoFocusserDelegate *m_delegate;
    QList<NodeReference> m_lockedNodeReferences;
    bool m_enabled = false;
    int m_autoFocusMode = 0;
};
