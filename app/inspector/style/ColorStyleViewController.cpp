/*
 * Shows the colours of the selected map element and turns the user's choices into changes to the
 * map. Data flows in through selectedTypeChanged(), which picks the controls that suit the
 * element, and updateWithSelected(), which loads the colour wells and enables the buttons. It
 * flows out through the signal handlers, which ask the current map to change or reset one colour
 * aspect: 1 is text, 2 is fill and 32 is stroke. A loading flag keeps the first direction from
 * triggering the second. The derive switch and its message count are kept in the user defaults.
 */
#include "app/inspector/style/ColorStyleViewController.h"

#include "app/controls/ColorWell.h"
#include "app/controls/EditorWindowPaneHost.h"
#include "app/controls/StyleMenus.h"
#include "app/editor/MindMapEditor.h"
#include "app/inspector/style/ApplyPaletteIndexMenu.h"
#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"
#include "app/kit/Presenters.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

// These strings name stored preferences. Changing one leaves the user's saved value unread, and
// the setting falls back to its starting value.
const QString ColorStyleViewController::AutoDeriveStrokeColorEnabledKey
    = QStringLiteral("AutoDeriveStrokeColor.Enabled");
const QString ColorStyleViewController::AutoDeriveStrokeColorMessagesKey
    = QStringLiteral("AutoDeriveStrokeColor.Messages");

namespace {

// Small row pictures: a bucket for fills, a square outline for strokes, a letter for text.
QPixmap rowPicture(char kind, const QColor &ink)
{
    // 32 pixels at a pixel ratio of 2 give a picture of 16 by 16 units, and the coordinates below
    // are in those units.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.3));
    if (kind == 'f') {
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(2.5, 4.5, 11, 9), 2, 2);
    } else if (kind == 's') {
        // No brush has been set on this path, so the same shape as the fill picture stays hollow.
        painter.drawRoundedRect(QRectF(2.5, 4.5, 11, 9), 2, 2);
    } else {
        QFont font;
        font.setPixelSize(13);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
    }
    painter.end();
    return QPixmap::fromImage(image);
}

// The derive switch's picture: a filled square passing its colour to its outline.
QIcon derivePicture(const QColor &ink)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.2));
    painter.setBrush(ink);
    painter.drawRect(QRectF(1.5, 1.5, 6, 6));
    // The brush has to be dropped here, or the second square would be filled like the first.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(8.5, 8.5, 6, 6));
    painter.drawLine(QPointF(7.5, 4.5), QPointF(11.5, 4.5));
    painter.drawLine(QPointF(11.5, 4.5), QPointF(11.5, 7));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

ColorStyleViewController::ColorStyleViewController(EditorWindowPaneHost *controller,
                                                   QWidget *parent)
    : StyleInspectorSubViewController(controller ? controller->mindMapEditor() : nullptr,
                                      QStringLiteral("ColorStyleViewController"), parent)
    , m_controller(controller)
{
    // The stored value is fetched as a variant so that a missing key can be told from a saved
    // false: missing means on, false stays off.
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QVariant derive = defaults.objectForKey(AutoDeriveStrokeColorEnabledKey);
    m_autoDeriveStrokeColor = derive.isValid() ? derive.toBool() : true;
    m_deriveStrokeColorMessages = defaults.integerForKey(AutoDeriveStrokeColorMessagesKey);
}

// Builds the controls in a six-column grid: picture, colour well, up to two more buttons, a
// flexible gap and the default button. It has to run before the methods that use the wells, since
// isColorWellActive() and deactivateColorWells() dereference them without a check.
void ColorStyleViewController::viewDidLoad()
{
    const QColor ink = palette().color(QPalette::WindowText);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(6);
    m_captionLabel = addCaption(localized("relation_style_color"));
    grid->addWidget(m_captionLabel, 0, 0, 1, 6);

    const auto newButton = [this](const char *name, const char *toolTip) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(localized(toolTip));
        button->setFixedSize(26, 22);
        updatePushButtonAppearance(button);
        return button;
    };
    const auto newImage = [this, &ink](char kind) {
        auto *label = new QLabel(this);
        label->setPixmap(rowPicture(kind, ink));
        return label;
    };

    m_fillColorImage = newImage('f');
    m_fillColorWell = new ColorWell(this);
    m_fillColorWell->setObjectName(QStringLiteral("fillColorWell"));
    m_fillColorWell->setToolTip(localized("node_style_fill_color"));
    // Only the fill well is switched to alpha here, because only a fill can be made transparent.
    // fillColorSelected() reduces partial alpha to fully clear.
    m_fillColorWell->setSupportsAlpha(true);
    connect(m_fillColorWell, &ColorWell::colorSelected, this, [this] { fillColorSelected(); });
    m_makeTransparentBtn = newButton("makeTransparentBtn", "color_make_transparent");
    {
        // The 26 by 22 button less 8 in each direction leaves an 18 by 14 swatch. The image and
        // the icon size use the same numbers, so the swatch is not scaled to another shape.
        const QSize swatch = m_makeTransparentBtn->size() - QSize(8, 8);
        m_makeTransparentBtn->setIcon(QIcon(
            QPixmap::fromImage(transparentColorButtonImage(swatch.width(), swatch.height()))));
        m_makeTransparentBtn->setIconSize(swatch);
    }
    connect(m_makeTransparentBtn, &QToolButton::clicked, this,
            [this] { makeTransparentButtonClicked(); });
    m_paletteColorBtn = newButton("paletteColorBtn", "undoable_op_apply_palette_color");
    m_paletteColorBtn->setArrowType(Qt::DownArrow);
    connect(m_paletteColorBtn, &QToolButton::clicked, this, [this] { applyPaletteIndex(); });
    m_defaultFillColorBtn = newDefaultButton(QStringLiteral("defaultFillColorBtn"));
    connect(m_defaultFillColorBtn, &QToolButton::clicked, this,
            [this] { defaultFillColorButtonClicked(); });
    grid->addWidget(m_fillColorImage, 1, 0);
    grid->addWidget(m_fillColorWell, 1, 1);
    grid->addWidget(m_makeTransparentBtn, 1, 2);
    grid->addWidget(m_paletteColorBtn, 1, 3);
    grid->addWidget(m_defaultFillColorBtn, 1, 5);

    m_strokeColorImage = newImage('s');
    m_strokeColorWell = new ColorWell(this);
    m_strokeColorWell->setObjectName(QStringLiteral("strokeColorWell"));
    m_strokeColorWell->setToolTip(localized("node_style_stroke_color"));
    connect(m_strokeColorWell, &ColorWell::colorSelected, this, [this] { strokeColorSelected(); });
    m_deriveStrokeColorBtn
        = newButton("deriveStrokeColorBtn", "custom_style_editor_derive_stroke_color");
    // A checkable button flips its own check mark before clicked is emitted. The handler works
    // from m_autoDeriveStrokeColor instead and then sets the mark to match, so the field decides.
    m_deriveStrokeColorBtn->setCheckable(true);
    m_deriveStrokeColorBtn->setIcon(derivePicture(ink));
    m_deriveStrokeColorBtn->setChecked(m_autoDeriveStrokeColor);
    connect(m_deriveStrokeColorBtn, &QToolButton::clicked, this,
            [this] { toggleDeriveStrokeColor(); });
    m_defaultStrokeColorBtn = newDefaultButton(QStringLiteral("defaultStrokeColorBtn"));
    connect(m_defaultStrokeColorBtn, &QToolButton::clicked, this,
            [this] { defaultStrokeColorButtonClicked(); });
    grid->addWidget(m_strokeColorImage, 2, 0);
    grid->addWidget(m_strokeColorWell, 2, 1);
    grid->addWidget(m_deriveStrokeColorBtn, 2, 2);
    grid->addWidget(m_defaultStrokeColorBtn, 2, 5);

    m_textColorImage = newImage('t');
    m_textColorWell = new ColorWell(this);
    m_textColorWell->setObjectName(QStringLiteral("textColorWell"));
    m_textColorWell->setToolTip(localized("text_color_title"));
    connect(m_textColorWell, &ColorWell::colorSelected, this, [this] { textColorSelected(); });
    m_defaultTextColorBtn = newDefaultButton(QStringLiteral("defaultTextColorBtn"));
    connect(m_defaultTextColorBtn, &QToolButton::clicked, this,
            [this] { defaultTextColorButtonClicked(); });
    grid->addWidget(m_textColorImage, 3, 0);
    grid->addWidget(m_textColorWell, 3, 1);
    grid->addWidget(m_defaultTextColorBtn, 3, 5);
    // The empty column 4 takes the spare width, which keeps the default buttons lined up at the
    // right edge even in rows with fewer buttons.
    grid->setColumnStretch(4, 1);
}

// Fits the section to the element's type. A topic shows every control; a label loses the stroke
// row and the palette button; a group keeps the fill and stroke wells with the derive switch but
// loses the text row, the palette button and the default buttons. Null or another type leaves the
// controls as they were.
void ColorStyleViewController::selectedTypeChanged(MindMapElement *element)
{
    if (!element)
        return;
    const int type = element->elementType();
    if (type != ElementTypeNode && type != ElementTypeText && type != ElementTypeNodeGroup)
        return;
    const bool topic = type == ElementTypeNode;
    const bool label = type == ElementTypeText;
    const bool group = type == ElementTypeNodeGroup;
    setControlVisible(m_paletteColorBtn, topic);
    setControlVisible(m_defaultFillColorBtn, !group);
    setControlVisible(m_defaultStrokeColorBtn, topic);
    setControlVisible(m_strokeColorWell, !label);
    setControlVisible(m_strokeColorImage, !label);
    setControlVisible(m_defaultTextColorBtn, !group);
    setControlVisible(m_textColorWell, !group);
    setControlVisible(m_textColorImage, !group);
    setControlVisible(m_deriveStrokeColorBtn, !label);
    // Remembered for fillColorSelected(), which must not derive a stroke for a label.
    m_hasStrokeColor = !label;
}

void ColorStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    if (!element)
        return;
    const int type = element->elementType();
    if (type != ElementTypeNode && type != ElementTypeText && type != ElementTypeNodeGroup)
        return;
    // While the guard is held, the colour handlers return at their isLoading() test, so loading a
    // well is not taken for an edit and written back to the map.
    LoadingGuard guard(m_loading);
    // A well the user is working with in the colour dialog keeps its colour.
    const bool same = element == m_loadedElement;
    // The exception holds only while the same element stays loaded. When another element is
    // selected, its colour replaces the one in the well even if the well is active.
    const auto load = [same](ColorWell *well, const QColor &color) {
        if (same && well->isActive())
            return;
        if (well->setColor(color))
            countControlUpdate();
    };
    // Collects the aspect bits the element's style overrides. It stays 0 for an element without a
    // style and for groups, which leaves the default buttons disabled.
    quint64 customized = 0;
    if (type == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        load(m_fillColorWell, node->fillColor());
        load(m_strokeColorWell, node->strokeColor());
        load(m_textColorWell, node->textColor());
        customized = node->style() ? node->style()->customizedProps() : 0;
    } else if (type == ElementTypeText) {
        auto *text = static_cast<MindMapText *>(element);
        load(m_fillColorWell, text->resolvedFillColor());
        load(m_textColorWell, text->resolvedTextColor());
        customized = text->style() ? text->style()->customizedProps() : 0;
    } else {
        NodeGroupStyle *style = static_cast<NodeGroup *>(element)->style();
        if (style) {
            load(m_fillColorWell, style->fillColor());
            load(m_strokeColorWell, style->strokeColor());
        }
    }
    // Recorded only after the wells are loaded, because the comparison above needs the element of
    // the previous call.
    m_loadedElement = element;
    // A default button is enabled only if there is something to reset. With customized at 34, that
    // is 2 + 32, the fill and stroke buttons are enabled and the text button is not.
    enableControl(m_defaultFillColorBtn, (customized & 2) && readWrite);
    enableControl(m_fillColorWell, readWrite);
    enableControl(m_makeTransparentBtn, readWrite);
    // The palette button follows the document's own validation of the command rather than
    // readWrite.
    enableControl(m_paletteColorBtn, validatePaletteButton());
    enableControl(m_defaultStrokeColorBtn, (customized & 32) && readWrite);
    enableControl(m_strokeColorWell, readWrite);
    enableControl(m_defaultTextColorBtn, (customized & 1) && readWrite);
    enableControl(m_textColorWell, readWrite);
    enableControl(m_deriveStrokeColorBtn, readWrite);
}

// Asks the window's document whether it would accept the palette command now. Without a controller
// or a document the answer is no. The command id is static, so it is built once and reused on each
// update.
bool ColorStyleViewController::validatePaletteButton() const
{
    static const CommandId applyPaletteIndex(Action::applyPaletteIndex);
    ActionResponder *document = m_controller ? m_controller->toolbarDocument() : nullptr;
    return document
        && document->validateUserInterfaceItem(UIValidator(applyPaletteIndex, 0), nullptr);
}

bool ColorStyleViewController::isColorWellActive() const
{
    return m_fillColorWell->isActive() || m_strokeColorWell->isActive()
        || m_textColorWell->isActive();
}

// The reset, transparent and palette handlers call this before they act. An active well keeps its
// colour when the same element is loaded again, so it would go on showing the old colour after the
// map has changed.
void ColorStyleViewController::deactivateColorWells()
{
    m_fillColorWell->deactivate();
    m_strokeColorWell->deactivate();
    m_textColorWell->deactivate();
}

// Writes the chosen fill to the selection and, with the switch on, a darker or otherwise reduced
// stroke computed from it. A fill with alpha 0.5 becomes the clear colour, and a clear fill
// derives no stroke, so the existing stroke is left alone.
void ColorStyleViewController::fillColorSelected()
{
    if (isLoading())
        return;
    MindMap *map = mindMap();
    if (!map)
        return;
    QColor fill = m_fillColorWell->color();
    // A fill is either opaque or fully transparent.
    if (isNormalizedClearColor(fill) || fill.alphaF() < 1.0)
        fill = normalizedClearColor();
    // Stays invalid unless a stroke is derived, and its validity then decides both the undo
    // grouping and the second change.
    QColor stroke;
    if (m_autoDeriveStrokeColor && m_hasStrokeColor && !isNormalizedClearColor(fill))
        stroke = KDColorScheme::getReducedLuminanceStrokeColor(fill);
    // Fill and derived stroke are one choice of the user: one undo step.
    UndoManager *undo = stroke.isValid() ? map->undoManager().get() : nullptr;
    // With a fill alone the pointer is null and no group is opened. Both tests use the same
    // pointer, so every group that is begun is also ended.
    if (undo)
        undo->beginUndoGrouping();
    map->changeElementColor(fill, 2);
    if (stroke.isValid())
        map->changeElementColor(stroke, 32);
    if (undo)
        undo->endUndoGrouping();
}

// Applies the well's colour unchanged as aspect 32. Choosing a stroke by hand leaves the derive
// switch as it is, so with the switch on the next opaque fill replaces this stroke.
void ColorStyleViewController::strokeColorSelected()
{
    if (isLoading())
        return;
    if (MindMap *map = mindMap())
        map->changeElementColor(m_strokeColorWell->color(), 32);
}

void ColorStyleViewController::textColorSelected()
{
    if (isLoading())
        return;
    if (MindMap *map = mindMap())
        map->changeElementColor(m_textColorWell->color(), 1);
}

// Removes the fill override, bit 2, rather than writing a colour. The next load of the element
// then finds the bit unset and disables the button.
void ColorStyleViewController::defaultFillColorButtonClicked()
{
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(2);
}

void ColorStyleViewController::defaultStrokeColorButtonClicked()
{
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(32);
}

void ColorStyleViewController::defaultTextColorButtonClicked()
{
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(1);
}

// Goes straight to the map instead of through the fill well and fillColorSelected(), so the stroke
// is not touched whatever the derive switch says.
void ColorStyleViewController::makeTransparentButtonClicked()
{
    deactivateColorWells();
    if (MindMap *map = mindMap())
        map->changeElementColor(normalizedClearColor(), 2);
}

// Opens the palette menu below its button. The menu itself applies the choice to the map, so
// nothing is returned or handled here.
void ColorStyleViewController::applyPaletteIndex()
{
    deactivateColorWells();
    if (!m_controller)
        return;
    // Each click builds a new menu, so its swatches show the sheet's present colours even if the
    // same sheet object was edited. The old one is deleted only now, which leaves it alive for as
    // long as its popup may be in use.
    delete m_paletteMenu;
    m_paletteMenu = new ApplyPaletteIndexMenu(m_controller->editorHost(),
                                              localized("undoable_op_apply_palette_color"), this);
    m_paletteMenu->setObjectName(QStringLiteral("paletteMenu"));
    // The new menu has no items yet, so it has to be filled before it pops up.
    m_paletteMenu->updateMenuBeforeDropDown();
    // The offset of 4 plus the button's height puts the menu 4 units below the button's lower
    // edge.
    const QPoint origin = m_paletteColorBtn->mapTo(this, QPoint(0, 0)) + QPoint(0, 4);
    MenuPresenter::presenter()->popUpMenu(
        m_paletteMenu, mapToGlobal(origin + QPoint(0, m_paletteColorBtn->height())));
}

void ColorStyleViewController::toggleDeriveStrokeColor()
{
    setAutoDeriveStrokeColor(!m_autoDeriveStrokeColor);
    // The message is shown while the count is 0, 1, 2 or 3, so four times in all. The raised count
    // is saved before the message appears and carries over to later sessions.
    if (m_deriveStrokeColorMessages <= 3) {
        ++m_deriveStrokeColorMessages;
        UserDefaults::standardUserDefaults().setInteger(m_deriveStrokeColorMessages,
                                                        AutoDeriveStrokeColorMessagesKey);
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("node_style_stroke_color"),
            localized("custom_style_editor_derive_stroke_color"), 0);
    }
}

// Keeps the field, the saved preference and the button's check mark in step. An unchanged value
// writes no preference but still sets the mark, in case the button had drifted from the field.
void ColorStyleViewController::setAutoDeriveStrokeColor(bool derive)
{
    if (derive == m_autoDeriveStrokeColor) {
        m_deriveStrokeColorBtn->setChecked(derive);
        return;
    }
    m_autoDeriveStrokeColor = derive;
    UserDefaults::standardUserDefaults().setBool(derive, AutoDeriveStrokeColorEnabledKey);
    m_deriveStrokeColorBtn->setChecked(derive);
}
