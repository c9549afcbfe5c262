#pragma once

#include "app/storage/RecoveryFiles.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// At launch, every recovery copy an earlier run left behind (a crash, a kill, a logout while a
// map could not be saved) is offered in turn, in both window styles: open it, save it in a place
// the user picks, discard it, or decide later. A copy goes only once the user chose what becomes
// of it; decided later, it is offered again at the next launch.
class RecoveryOffer
{
public:
    struct Actions
    {
        // Shows the copy as an unsaved map; true when it opened. Null where a window style has
        // no unsaved maps: the copy is then saved first.
        std::function<bool(const StaleRecoveryFile &leftover, const QByteArray &data)> open;
        // Told where the copy was saved.
        std::function<void(const QString &path)> saved;
    };

    RecoveryOffer() = delete;

    // Offers the copies newest first; answers how many opened through `open`.
    static qsizetype offerLeftovers(const Actions &actions, QWidget *parent);
};
