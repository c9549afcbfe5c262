#pragma once

#include "app/preferences/PreferencesPage.h"

class QCheckBox;

// The last preferences page: five switches, each bound to one user default.
class AdvancedOptionsViewController : public PreferencesPage
{
    Q_OBJECT

public:
    explicit AdvancedOptionsViewController(QWidget *parent = nullptr);

    QString identifier() const override { return QStringLiteral("AdvancedOptions"); }
    QString toolbarImageName() const override { return QStringLiteral("book"); }
    QString toolbarLabelKey() const override { return QStringLiteral("advanced_options_title"); }

    // Word wrap, restore zoom, centred lines of central themes, automatic alignment, hidden
    // tool bar in full screen.
    const QList<QCheckBox *> &checks() const { return m_checks; }

private:
    QList<QCheckBox *> m_checks;
};
