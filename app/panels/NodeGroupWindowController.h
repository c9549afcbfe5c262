#pragma once

#include "app/kit/ModalDialog.h"
#include "platform/foundation/Clock.h"

#include <memory>

class NodeGroupStyle;
class NodeGroupStyleFrame;
class NodeGroupStylePreset;
class NodeGroupStylePresets;
class QLabel;
class QListView;
class QPushButton;

// The modal editor of a group border: the group border presets beside the group style frame.
// Clicking a preset loads it into the frame; OK writes the frame into the caller's style, and
// nothing is written otherwise.
class NodeGroupWindowController : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int ModalResponseOK = 1;
    static constexpr int ModalResponseClosed = -1001;
    static constexpr int ItemSide = 46;
    // How long a clicked preset stays selected.
    static constexpr double SelectionDelay = 0.3;

    // Mode 0 adds a border, any other mode edits one. True, with `style` updated, on OK.
    static bool editNodeGroupStyle(NodeGroupStyle *style, qint64 mode);

    // The frame starts from a copy of `style`; the clock times the deselection of a clicked
    // preset (the system clock when null).
    explicit NodeGroupWindowController(const NodeGroupStyle *style, QWidget *parent = nullptr,
                                       Clock *clock = nullptr);
    ~NodeGroupWindowController() override;

    void okButtonClicked();
    void commitStyle(NodeGroupStyle *style) const;
    // The preset of the selected grid item, or null.
    NodeGroupStylePreset *selectedPreset() const;
    void delayedClearSelection();

    const std::shared_ptr<NodeGroupStyle> &style() const { return m_style; }
    NodeGroupStyleFrame *styleFrame() const { return m_styleFrame; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QListView *collectionView() const { return m_collectionView; }

private:
    void selectionChanged();

    NodeGroupStylePresets *m_presets;
    std::shared_ptr<NodeGroupStyle> m_style;
    NodeGroupStyleFrame *m_styleFrame = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_presetsLabel = nullptr;
    QListView *m_collectionView = nullptr;
    QWidget *m_framePlaceholder = nullptr;
    ClockTimer m_clearSelectionTimer;
};
