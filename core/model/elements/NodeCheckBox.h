#pragma once

#include <QString>

class MindMapNode;

// A topic's checkbox or progress bar. The topic owns it; the back-pointer is weak.
class NodeCheckBox
{
public:
    enum Mode : qint32 {
        ModeNone = 0,
        ModeCheckbox = 1,
        ModeProgressBar = 2,
        // The children's progress rolled up.
        ModeRollUp = 3,
    };
    // Bits reported to the topic: the checkbox appeared or disappeared, or its value changed.
    static constexpr quint64 VisibilityChanged = 0x10;
    static constexpr quint64 ValueChanged = 0x20;

    explicit NodeCheckBox(MindMapNode *node);

    MindMapNode *node() const { return m_node; }
    QString stringForToolTip() const;

    bool showCheckbox() const { return m_mode != ModeNone; }
    void setShowCheckbox(bool show);
    qint32 mode() const { return m_mode; }
    void setMode(qint32 mode);
    // 0 to 100; a checkbox is checked at 100.
    qint64 progress() const { return m_progress; }
    void setProgress(qint64 progress);
    qint64 checkedState() const { return m_progress >= 100 ? 1 : 0; }
    void setCheckedState(qint64 state);

private:
    void report(quint64 bits);

    MindMapNode *m_node = nullptr;
    qint32 m_mode = ModeNone;
    // Always 0 to 100.
    qint32 m_progress = 0;
};
