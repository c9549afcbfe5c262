#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
struct AlertRequest;

// Builds the submenus that appear in several places (main menu, action bars, toolbar): each
// appends its items to the given menu; items send their selector through ActionDispatch.
class StandardMenuBuilder
{
public:
    static void buildLinkMenu(QMenu *menu, bool addTools);
    static void buildImageMenu(QMenu *menu, bool addTools);
    static void buildLabelMenu(QMenu *menu);
    static void buildHullMenu(QMenu *menu);
    static void buildCalendarMenu(QMenu *menu);

    // An item titled by the localised key that sends the selector.
    static QAction *addItem(QMenu *menu, const QString &titleKey, const QString &selector,
                            const QKeySequence &shortcut = QKeySequence());
    // An item of the command, titled and checkable as its row declares (CommandTitles::label).
    static QAction *addCommandItem(QMenu *menu, const QString &selector,
                                   const QKeySequence &shortcut = QKeySequence());
};

// The standard buttons of alerts; each appends its button and answers its index.
// OK is the default button (Return); Cancel and Close answer Escape.
qsizetype addOKButton(AlertRequest &alert);
qsizetype addCancelButton(AlertRequest &alert);
qsizetype addCloseButton(AlertRequest &alert);
