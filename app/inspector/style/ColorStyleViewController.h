/*
 * Declares the colour section of the style inspector and the state its methods share.
 * viewDidLoad() has to create the widgets before elements are loaded or colours handled. After
 * that, selectedTypeChanged() records whether the element has a stroke, updateWithSelected()
 * records which element the wells show, and the handlers write to the current map rather than to
 * that element.
 */
#pragma once

#include "app/controls/StyleInspectorSubViewController.h"

#include <QColor>

class ApplyPaletteIndexMenu;
class ColorWell;
class EditorWindowPaneHost;
class QLabel;
class QToolButton;

// The Style page's section for the fill, stroke and text colours of topics, the fill and text
// colours of labels and the fill and stroke colours of groups; with a button that makes the fill
// transparent, the palette menu, and a switch that derives the stroke from a newly chosen fill.
class ColorStyleViewController : public StyleInspectorSubViewController
{
    Q_OBJECT

public:
    static const QString AutoDeriveStrokeColorEnabledKey;
    static const QString AutoDeriveStrokeColorMessagesKey;

    explicit ColorStyleViewController(EditorWindowPaneHost *controller, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void selectedTypeChanged(MindMapElement *element) override;
    void updateWithSelected(MindMapElement *element, bool readWrite) override;
    bool isColorWellActive() const override;
    void deactivateColorWells() override;

    void fillColorSelected();
    void strokeColorSelected();
    void textColorSelected();
    void defaultFillColorButtonClicked();
    void defaultStrokeColorButtonClicked();
    void defaultTextColorButtonClicked();
    void makeTransparentButtonClicked();
    void applyPaletteIndex();
    void toggleDeriveStrokeColor();
    // Needs the derive button, so it may be called only after viewDidLoad().
    void setAutoDeriveStrokeColor(bool derive);

    bool autoDeriveStrokeColor() const { return m_autoDeriveStrokeColor; }
    qint64 deriveStrokeColorMessages() const { return m_deriveStrokeColorMessages; }
    ColorWell *fillColorWell() const { return m_fillColorWell; }
    ColorWell *strokeColorWell() const { return m_strokeColorWell; }
    ColorWell *textColorWell() const { return m_textColorWell; }
    QToolButton *deriveStrokeColorBtn() const { return m_deriveStrokeColorBtn; }
    QToolButton *defaultTextColorBtn() const { return m_defaultTextColorBtn; }
    QToolButton *makeTransparentBtn() const { return m_makeTransparentBtn; }
    QToolButton *paletteColorBtn() const { return m_paletteColorBtn; }

private:
    bool validatePaletteButton() const;

    // May be null, in which case the palette button is disabled and its menu does not open.
    EditorWindowPaneHost *m_controller;
    // Used only to compare addresses, never dereferenced.
    MindMapElement *m_loadedElement = nullptr;
    // False until selectedTypeChanged() has seen a topic or a group, so no stroke is derived
    // before then.
    bool m_hasStrokeColor = false;
    bool m_autoDeriveStrokeColor = true;
    // Number of derive messages shown so far, saved in the user defaults; toggling stops raising
    // it at 4.
    qint64 m_deriveStrokeColorMessages = 0;
    // This and the widgets below are null until viewDidLoad().
    QLabel *m_captionLabel = nullptr;
    QLabel *m_fillColorImage = nullptr;
    ColorWell *m_fillColorWell = nullptr;
    ColorWell *m_strokeColorWell = nullptr;
    QLabel *m_strokeColorImage = nullptr;
    QToolButton *m_deriveStrokeColorBtn = nullptr;
    ColorWell *m_textColorWell = nullptr;
    QLabel *m_textColorImage = nullptr;
    QToolButton *m_defaultFillColorBtn = nullptr;
    QToolButton *m_defaultStrokeColorBtn = nullptr;
    QToolButton *m_defaultTextColorBtn = nullptr;
    QToolButton *m_makeTransparentBtn = nullptr;
    QToolButton *m_paletteColorBtn = nullptr;
    // The menu of the latest click, kept until the next click replaces it.
    ApplyPaletteIndexMenu *m_paletteMenu = nullptr;
};
