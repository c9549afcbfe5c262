#pragma once

#include <QIcon>
#include <QWidget>

// One page of the preferences window. Pages write their settings as the user works them;
// nothing is committed when the window closes, except a field still being edited.
class PreferencesPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual QString identifier() const = 0;
    // The name of the tab's picture ("gearshape.2", "grid"...), drawn by toolbarPicture.
    virtual QString toolbarImageName() const = 0;
    virtual QString toolbarLabelKey() const = 0;
    // Ends the editing of a field, so that a half-typed value is kept.
    virtual void commitEditing() {}

    // The tab pictures, drawn in the palette's text colour; null for an unknown name.
    static QIcon toolbarPicture(const QString &name, const QPalette &palette);

protected:
    // The box shows the key's boolean and writes it when clicked; a change made elsewhere
    // moves the box.
    void bindCheckBox(class QCheckBox *box, const QString &key);
    // The alert after a change that needs a restart; its second button quits the application.
    void runRestartAlert(const QString &informativeKey);

private:
    QList<int> m_defaultsCallbacks;

public:
    ~PreferencesPage() override;
};
