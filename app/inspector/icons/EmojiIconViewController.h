#pragma once

#include "app/inspector/icons/EmojiPaletteField.h"
#include "app/inspector/icons/IconBrowserViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class EmojiIconListModel;
class IconSelectorTarget;
class QListView;
class QMimeData;

// Private drag type of reordering drags.
inline constexpr char EmojiIconDragDropType[] = "com.brindlecraft.EmojiIconDragDropData";
// Whether the first-time explanation of adding emoji was shown.
inline constexpr char AddEmojisMessageDisplayedKey[] = "AddEmojisMessageDisplayed";

// The emoji browser: the user's emoji palette. A click hands a rendering of the emoji to the
// target; emoji arrive as dropped or pasted text; in edit mode they are deleted and reordered.
class EmojiIconViewController : public IconBrowserViewController
{
    Q_OBJECT

public:
    static constexpr int ItemWidth = 36;
    static constexpr int ItemHeight = 32;
    static constexpr qint64 PreviewSize = 32;
    static constexpr qint64 SmallIconPixels = 48;
    static constexpr qint64 LargeIconPixels = 96;
    static constexpr double EmojiCustomScale = 0.5;
    // A drop of a long text adds no more than this many emoji.
    static constexpr qsizetype MaximumEmojisPerDrop = 64;

    explicit EmojiIconViewController(IconSelectorTarget *delegate, QWidget *parent = nullptr);
    ~EmojiIconViewController() override;

    QAbstractItemView *browserView() const override;
    QListView *collectionView() const { return m_collectionView; }

    void setEditing(bool editing) override;
    // Null when nothing is selected.
    QString selectedImageHash() const;
    void clearSelection();
    void selectEmojiAtIndex(qsizetype index);
    void updateButtonStates() override;
    void emojisChangedNotify();

    void addIcon() override;
    void deleteIcon() override;
    // Brings the paste-and-drop field that stands for the system's character palette to the
    // front.
    void orderFrontCharacterPalette();

    // The emoji of a text: its clusters that hold a pictographic code point, at most
    // MaximumEmojisPerDrop of them.
    static QStringList emojisInText(const QString &text);
    // Inserts the emoji of the text at the index; false when the text held none.
    bool insertEmojisFromText(const QString &text, qsizetype index);

    // Drag and drop. `onItem` false means before the item at the index.
    QMimeData *pasteboardWriterForItemAtIndex(qsizetype index);
    bool validateDrop(const QMimeData *data, qsizetype index, bool onItem) const;
    bool acceptDrop(const QMimeData *data, qsizetype index, bool onItem);
    void draggingSessionEnded();

private:
    void selectionDidChange();

    IconSelectorTarget *m_delegate = nullptr;
    QListView *m_collectionView = nullptr;
    EmojiIconListModel *m_model = nullptr;
    QPointer<EmojiPaletteField> m_paletteField;
    qsizetype m_dragSourceIndex = -1;
};
