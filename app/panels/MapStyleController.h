#pragma once

#include "app/kit/ModalDialog.h"

class MindMap;
class NodeStyleFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class RelationStyleFrame;
class TextStyleFrame;

// The modal editor of a map's own styles for topics, parent relations, cross-links and labels,
// on top of its style sheet. OK and Apply each write the frames into the map as one undo step,
// and only when something changed; closing keeps what Apply already wrote.
class MapStyleController : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int ModalResponseOK = 1000;
    static constexpr int ModalResponseClosed = -1000;

    // Runs the dialog over the active window; true when it ended with OK.
    static bool editMindMapStyle(MindMap *mindMap);

    explicit MapStyleController(QWidget *parent = nullptr);

    void loadFromMindMap(MindMap *mindMap);
    void commitToMindMap(MindMap *mindMap);

    void okButtonClicked();
    void applyButtonClicked();

    NodeStyleFrame *nodeStyleFrame() const { return m_nodeStyleFrame; }
    RelationStyleFrame *parentStyleFrame() const { return m_parentStyleFrame; }
    TextStyleFrame *textStyleFrame() const { return m_textStyleFrame; }
    QTabWidget *tabView() const { return m_tabView; }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *okButton() const { return m_okButton; }

private:
    MindMap *m_mindMap = nullptr;
    NodeStyleFrame *m_nodeStyleFrame = nullptr;
    RelationStyleFrame *m_parentStyleFrame = nullptr;
    RelationStyleFrame *m_crossLinkFrame = nullptr;
    TextStyleFrame *m_textStyleFrame = nullptr;
    QTabWidget *m_tabView = nullptr;
    QLabel *m_infoLabel = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
