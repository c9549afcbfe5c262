#pragma once

#include "app/kit/ModalDialog.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class PatternInfo;
class PatternListModel;
class QListView;
class QMimeData;
class QPushButton;
class SegmentedControl;

// Private drag type of reordering drags inside the pattern grid.
inline constexpr char PatternDragDropType[] = "com.brindlecraft.PatternDragDropData";

// Told of each pattern the user clicks in the pattern picker.
class PatternSelectedHandler
{
public:
    virtual ~PatternSelectedHandler() = default;
    virtual void patternSelected(const std::shared_ptr<PatternInfo> &pattern) = 0;
};

// The modal grid of background patterns, in the pattern manager's order with the blank pattern
// first. With a handler it is a live palette: every click goes to the handler, and the window
// is closed with Close. Without one the caller takes the pattern confirmed with OK. Where custom
// patterns are allowed, pictures are added from files or by dropping them, custom patterns are
// deleted, and in rearranging mode the patterns are reordered by dragging.
class PatternsWindow : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int ModalResponseOK = 1;
    static constexpr int ModalResponseClosed = -1001;
    static constexpr int ItemWidth = 126;
    static constexpr int ItemHeight = 86;
    static constexpr int PreviewWidth = 120;
    static constexpr int PreviewHeight = 80;
    // Where a drag is dropped: onto an item, or before it.
    enum DropOperation : int { DropOn = 0, DropBefore = 1 };

    // Runs the window over the active window. Answers the selected pattern when the window was
    // ended with OK (or Close, with a handler), null when it was closed any other way.
    static std::shared_ptr<PatternInfo> pickPattern(PatternSelectedHandler *handler,
                                                    const QString &initialPatternKey,
                                                    bool allowCustomPatterns);

    // The handler is not owned; null for none.
    PatternsWindow(PatternSelectedHandler *handler, const QString &initialPatternKey,
                   bool allowCustomPatterns, QWidget *parent = nullptr);
    ~PatternsWindow() override;

    void reloadFilteredPatterns();
    void selectInitialPattern();
    void selectPattern(const std::shared_ptr<PatternInfo> &pattern);
    void scrollPatternVisible(const std::shared_ptr<PatternInfo> &pattern);
    // Null when nothing, or nothing inside the list, is selected.
    std::shared_ptr<PatternInfo> selectedPattern() const;
    void updateButtonsState();

    void okButtonClicked();
    void editModeButtonClicked();
    void toolsSegmentsClicked(int segment);
    void addButtonClicked();
    void deleteButtonClicked();

    // Dragging: only in rearranging mode and never the blank pattern.
    bool canDragItemsAtIndex(qsizetype index) const;
    // Remembers the source; null when no drag may start there.
    QMimeData *pasteboardWriterForItemAtIndex(qsizetype index);
    // The operation a drop of the data at the index would take; Qt::IgnoreAction refuses it.
    Qt::DropAction validateDrop(const QMimeData *data, qsizetype index,
                                DropOperation operation) const;
    bool acceptDrop(const QMimeData *data, qsizetype index, DropOperation operation);
    void draggingSessionEnded();

    // The preview an item shows; null for an index outside the list.
    QImage previewImageAtIndex(qsizetype index) const;

    bool editMode() const { return m_editMode; }
    qsizetype dragSourceIndex() const { return m_dragSourceIndex; }
    const QList<std::shared_ptr<PatternInfo>> &filteredPatterns() const
    {
        return m_filteredPatterns;
    }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *editModeButton() const { return m_editModeButton; }
    SegmentedControl *toolsSegments() const { return m_toolsSegments; }
    QListView *collectionView() const { return m_collectionView; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void windowDidLoad();
    void selectionDidChange();
    void deselectAll();
    qsizetype indexOfPattern(const std::shared_ptr<PatternInfo> &pattern) const;
    void scrollToIndexLater(const std::shared_ptr<PatternInfo> &pattern, int delay);

    PatternSelectedHandler *m_handler = nullptr;
    bool m_allowCustomPatterns = false;
    bool m_editMode = false;
    qsizetype m_dragSourceIndex = -1;
    QList<std::shared_ptr<PatternInfo>> m_filteredPatterns;
    QString m_initialPatternKey;
    // Raised while the window changes the selection itself; such changes call no handler.
    qint64 m_changingSelection = 0;
    mutable QHash<QString, QImage> m_previews;

    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_editModeButton = nullptr;
    SegmentedControl *m_toolsSegments = nullptr;
    QListView *m_collectionView = nullptr;
    PatternListModel *m_model = nullptr;
};
