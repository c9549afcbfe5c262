#pragma once

#include "app/preferences/PreferencesPage.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/interfaces/LayoutModePanelDelegate.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

// The first preferences page: appearance, window style, topic tools, the default layouts of new
// maps, imported maps and central themes, the branch-move delay and the update check.
class GeneralOptionsViewController : public PreferencesPage, public LayoutModePanelDelegate
{
    Q_OBJECT

public:
    explicit GeneralOptionsViewController(QWidget *parent = nullptr);

    QString identifier() const override { return QStringLiteral("GeneralOptions"); }
    QString toolbarImageName() const override { return QStringLiteral("gearshape.2"); }
    QString toolbarLabelKey() const override { return QStringLiteral("general_options_title"); }

    // The stored default for the layout pop-up's item (new maps, imported maps, central themes).
    NodeLayoutParams selectedLayoutParams() const;
    void layoutModeSelected(const NodeLayoutParams &params) override;
    // Shows a layout on the layout button; "as parent" is shown as free form.
    void updateDefaultLayoutParams(NodeLayoutParams params);

    QComboBox *appearancePopup() const { return m_appearancePopup; }
    QRadioButton *multiWindowRadio() const { return m_multiWindowRadio; }
    QRadioButton *singleWindowRadio() const { return m_singleWindowRadio; }
    QComboBox *layoutPopup() const { return m_layoutPopup; }
    QToolButton *layoutModeButton() const { return m_layoutModeButton; }
    QComboBox *topicToolsPopup() const { return m_topicToolsPopup; }
    QCheckBox *tabsCheckButton() const { return m_tabsCheckButton; }

protected:
    // The layout picture is drawn in the palette's colours.
    void changeEvent(QEvent *event) override;

private:
    void appearanceChanged();
    void appStyleRadioClicked();
    void topicToolsChanged();
    void layoutModeButtonClicked();

    bool m_loading = false;
    NodeLayoutParams m_shownLayout;
    QComboBox *m_appearancePopup = nullptr;
    QRadioButton *m_multiWindowRadio = nullptr;
    QRadioButton *m_singleWindowRadio = nullptr;
    QPushButton *m_appStyleHelpButton = nullptr;
    QComboBox *m_layoutPopup = nullptr;
    QToolButton *m_layoutModeButton = nullptr;
    QSlider *m_branchMoveDelaySlider = nullptr;
    QComboBox *m_topicToolsPopup = nullptr;
    QCheckBox *m_tabsCheckButton = nullptr;
    QCheckBox *m_updateCheckButton = nullptr;
};
