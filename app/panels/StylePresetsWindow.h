#pragma once

#include <QDialog>

#include <memory>

class ElementStyle;
class MindMapElement;
class QListView;
class QMimeData;
class QPushButton;
class StylePreset;
class StylePresetListModel;
class StylePresets;

// Private drag type of reordering drags.
inline constexpr char PresetBrowserDragDropType[] = "com.brindlecraft.PresetBrowserDragDropData";

// The modal grid of the presets of one library. In normal mode a click picks a preset and closes
// the window; in edit mode presets are deleted and reordered by dragging.
class StylePresetsWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ModalResponseOK = 1;
    static constexpr int ModalResponseCancel = -1001;
    // Where a dragged preset is dropped: onto an item, or before it.
    enum DropOperation : int { DropOn = 0, DropBefore = 1 };

    // Runs the window for the element's kind; null when cancelled or when the kind has no
    // library.
    static std::shared_ptr<StylePreset> pickStylePresetForElement(const MindMapElement *element);
    // The library of the element's kind and a parentless copy of its effective style (none for
    // groups); false for kinds without library.
    static bool presetsForElement(const MindMapElement *element, StylePresets **stylePresets,
                                  std::shared_ptr<ElementStyle> *refStyle);

    // The library is process-wide and not owned.
    StylePresetsWindow(StylePresets *stylePresets, std::shared_ptr<ElementStyle> refStyle,
                       QWidget *parent = nullptr);
    ~StylePresetsWindow() override;

    void refreshPresetImages();
    // Null when nothing or an index outside the library is selected.
    std::shared_ptr<StylePreset> selectedPreset() const;

    void okButtonClicked();
    void cancelButtonClicked();
    void deleteButtonClicked();
    void editModeButtonClicked();
    void updateButtonStates();

    // Drag and drop, edit mode only. Starting a drag remembers the source; null when no drag may
    // start there.
    QMimeData *pasteboardWriterForItemAtIndex(qsizetype index);
    bool validateDrop(qsizetype index, DropOperation operation) const;
    bool acceptDrop(qsizetype index, DropOperation operation);

    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *editModeButton() const { return m_editModeButton; }
    QListView *collectionView() const { return m_collectionView; }
    bool editMode() const { return m_editMode; }
    StylePresets *stylePresets() const { return m_stylePresets; }
    qsizetype dragSourceIndex() const { return m_dragSourceIndex; }

    // Closing the window cancels.
    void reject() override;

private:
    void selectionDidChange();

    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_editModeButton = nullptr;
    QListView *m_collectionView = nullptr;
    StylePresetListModel *m_model = nullptr;
    bool m_editMode = false;
    StylePresets *m_stylePresets = nullptr;
    std::shared_ptr<ElementStyle> m_refStyle;
    qsizetype m_dragSourceIndex = -1;
};
