#pragma once

#include "core/geometry/LayoutModes.h"
#include "core/model/interfaces/LayoutModePanelDelegate.h"

#include "app/kit/ModalDialog.h"

#include <QList>

#include <optional>

class NodeLayoutParams;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

// The modal chooser of a topic's layout: the nine modes as a three-by-three grid of toggle
// buttons, and the direction and flow radios that the chosen mode offers.
class LayoutModePanelController : public ModalDialog
{
    Q_OBJECT

public:
    // For the defaults of new maps a starting mode of "as parent" becomes free form.
    LayoutModePanelController(const NodeLayoutParams &params, const LayoutModeContext &context,
                              QWidget *parent = nullptr);

    // Runs the chooser modally over the active window; on OK the delegate gets the choice.
    static void selectLayoutModeWithDelegate(LayoutModePanelDelegate *delegate,
                                             const NodeLayoutParams &params,
                                             const LayoutModeContext &context);

    // The directions and flows a mode offers, in radio order; empty when it offers none.
    static QList<LayoutDirection> directionChoices(LayoutMode mode);
    static QList<LayoutFlow> flowChoices(LayoutMode mode);

    // Selects a mode and resets direction and flow to its defaults.
    void setLayoutMode(LayoutMode mode);
    // The direction (flow) of the radio that is on, or the mode's default when none is.
    LayoutDirection layoutDirection() const;
    LayoutFlow layoutFlow() const;
    // Turns on the shown radio of that value; a value the mode does not offer turns all off.
    void setLayoutDirection(LayoutDirection direction);
    void setLayoutFlow(LayoutFlow flow);
    // The chosen triple.
    NodeLayoutParams layoutParams() const;

    QToolButton *modeButton(LayoutMode mode) const { return m_modeButtons.value(mode); }
    const QList<QRadioButton *> &directionRadios() const { return m_directionRadios; }
    const QList<QRadioButton *> &flowRadios() const { return m_flowRadios; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    void buildModeGrid(QWidget *grid);
    void updateDirectionRadios();
    void updateFlowRadios();

    LayoutMode m_layoutMode = 0;
    LayoutModeContext m_context;
    QList<QToolButton *> m_modeButtons;
    QList<QRadioButton *> m_directionRadios;
    QList<QRadioButton *> m_flowRadios;
    QList<LayoutDirection> m_directionTags;
    QList<LayoutFlow> m_flowTags;
    QLabel *m_directionLabel = nullptr;
    QLabel *m_flowLabel = nullptr;
    QWidget *m_flowBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
