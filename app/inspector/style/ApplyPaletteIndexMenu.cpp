/*
 * Fills a drop-down menu with the palette of the current map's style sheet and passes the picked
 * entry to the map. The caller runs updateMenuBeforeDropDown() before showing the menu; that
 * fetches the sheet and rebuilds the items if it is another object than before. Each item stores
 * its palette index, which the click handler reads back and hands to whichever map is current at
 * that moment.
 */
#include "app/inspector/style/ApplyPaletteIndexMenu.h"

#include "app/controls/MindMapEditorWindowHost.h"
#include "core/model/MindMap.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/StyleSheet.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

ApplyPaletteIndexMenu::ApplyPaletteIndexMenu(MindMapEditorWindowHost *windowController,
                                             const QString &title, QWidget *parent)
    : ToolbarSegmentMenu(title, parent)
    , m_windowController(windowController)
{ }

MindMap *ApplyPaletteIndexMenu::currentMindMap() const
{
    MindMapNodeEditor *editor = m_windowController ? m_windowController->mindMapEditor() : nullptr;
    return editor ? editor->mindMap() : nullptr;
}

void ApplyPaletteIndexMenu::updateMenuBeforeDropDown()
{
    MindMap *map = currentMindMap();
    validateColorPalette(map ? map->styleSheet() : nullptr);
}

void ApplyPaletteIndexMenu::validateColorPalette(const std::shared_ptr<StyleSheet> &styleSheet)
{
    // An expired weak pointer also locks to null, so a null sheet is checked against the flag
    // instead. Items left from a sheet that is gone are thus still cleared.
    const bool same = styleSheet ? m_styleSheet.lock() == styleSheet : !m_hasStyleSheet;
    if (same)
        return;
    m_styleSheet = styleSheet;
    m_hasStyleSheet = styleSheet != nullptr;
    clear();
    if (!styleSheet || !styleSheet->colorScheme())
        return;
    const KDColorScheme &scheme = *styleSheet->colorScheme();
    const qint64 count = scheme.paletteCount();
    for (qint64 index = 0; index < count; ++index) {
        // Titles count from 1 and the stored index from 0: the third entry reads 3 and carries 2.
        QAction *item = addAction(localizedFormat(QStringLiteral("palette_color_number_fmt"),
                                                  {QString::number(index + 1)}));
        item->setData(static_cast<int>(index));
        item->setIcon(QIcon(QPixmap::fromImage(createPalettePreviewImage(scheme, index))));
        item->setIconVisibleInMenu(true);
        connect(item, &QAction::triggered, this, [this, item] { doPaletteItemClicked(item); });
    }
}

QImage ApplyPaletteIndexMenu::createPalettePreviewImage(const KDColorScheme &colorScheme,
                                                        qint64 index)
{
    constexpr qreal PixelRatio = 2;
    QImage image(static_cast<int>(SwatchSide * PixelRatio),
                 static_cast<int>(SwatchSide * PixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(PixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath swatch;
    // The 2 wide pen is centred on the path, so a path from 1 to 15 paints from 0 to 16 and just
    // fits the swatch.
    swatch.addRoundedRect(QRectF(1, 1, SwatchSide - 2, SwatchSide - 2), 2, 2);
    painter.fillPath(swatch, colorScheme.fillColorAtIndex(index));
    painter.strokePath(swatch, QPen(colorScheme.strokeColorAtIndex(index), 2));
    painter.end();
    return image;
}

void ApplyPaletteIndexMenu::doPaletteItemClicked(QAction *item)
{
    MindMap *map = currentMindMap();
    if (item && map)
        map->applyPaletteIndex(item->data().toInt());
}
