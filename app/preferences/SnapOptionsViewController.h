#pragma once

#include "app/preferences/PreferencesPage.h"

#include <QList>

class QCheckBox;
class QLineEdit;

// The snapping page: snapping on or off, the six guide lines, the grid and its size. Every
// change goes to the process-wide snap options and the user defaults at once.
class SnapOptionsViewController : public PreferencesPage
{
    Q_OBJECT

public:
    explicit SnapOptionsViewController(QWidget *parent = nullptr);

    QString identifier() const override { return QStringLiteral("SnapOptions"); }
    QString toolbarImageName() const override { return QStringLiteral("grid"); }
    QString toolbarLabelKey() const override { return QStringLiteral("snap_options_title"); }
    void commitEditing() override;

    // Writes the controls into the snap options and saves them.
    void commit();

    QCheckBox *snapEnabledCheck() const { return m_snapEnabledCheck; }
    // Left, centre x, right, top, centre y, bottom: the guide bits in order.
    const QList<QCheckBox *> &guideChecks() const { return m_guideChecks; }
    QCheckBox *snapToGridCheck() const { return m_snapToGridCheck; }
    QLineEdit *gridEdit() const { return m_gridEdit; }

private:
    void snapGridLinesChange();

    QCheckBox *m_snapEnabledCheck = nullptr;
    QList<QCheckBox *> m_guideChecks;
    QCheckBox *m_snapToGridCheck = nullptr;
    QLineEdit *m_gridEdit = nullptr;
};
