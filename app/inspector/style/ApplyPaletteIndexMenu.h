#pragma once

#include "app/controls/ToolbarSegmentMenu.h"

#include <QImage>

#include <memory>

class KDColorScheme;
class MindMap;
class MindMapEditorWindowHost;
class StyleSheet;

// Lists the palette of the current map's style sheet, one item per entry with a swatch, and
// applies the chosen palette index (the item's tag, in QAction::data()) to the selection.
class ApplyPaletteIndexMenu : public ToolbarSegmentMenu
{
    Q_OBJECT

public:
    static constexpr int SwatchSide = 16;

    ApplyPaletteIndexMenu(MindMapEditorWindowHost *windowController, const QString &title,
                          QWidget *parent = nullptr);

    MindMap *currentMindMap() const;
    void updateMenuBeforeDropDown() override;
    // Rebuilds the items when the sheet is another object than the last one.
    void validateColorPalette(const std::shared_ptr<StyleSheet> &styleSheet);
    static QImage createPalettePreviewImage(const KDColorScheme &colorScheme, qint64 index);
    void doPaletteItemClicked(QAction *item);

private:
    MindMapEditorWindowHost *m_windowController;
    // Weak, so that a new sheet at a freed sheet's address is not taken for the old one.
    // The sheet the items were last built for, or null (also once that sheet is gone).
    std::weak_ptr<StyleSheet> m_styleSheet;
    bool m_hasStyleSheet = false;
};
