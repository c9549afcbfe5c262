#pragma once

#include "app/window/OvToolbar.h"

// The editor toolbar with the identifier and the default and allowed item lists of one window
// style. The window installs it with one call:
//     addToolBar(new OvProToolbar(host, singleWindow, this));
// It shows the user's saved arrangement (or the default one) at once.
class OvProToolbar : public OvToolbar
{
    Q_OBJECT

public:
    static const QString MultiWindowIdentifier;
    static const QString SingleWindowIdentifier;

    OvProToolbar(OvToolbarHost *controller, bool singleWindow, QWidget *parent = nullptr);

    static QStringList defaultItemIdentifiers(bool singleWindow);
    static QStringList allowedItemIdentifiers(bool singleWindow);

    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
};
