#pragma once

#include <QWidget>

class Clock;
class FavoritesViewController;

// The window of the favourites, or of the search through the user's search folders, in the
// multi-window style. At most one window per role exists; closing it destroys it, and the next
// request makes a fresh one.
class OV2SearchWindowController : public QWidget
{
    Q_OBJECT

public:
    static constexpr char SearchFrameAutosaveName[] = "OV2SearchWindow";
    static constexpr char FavoritesFrameAutosaveName[] = "OV2FavoritesWindow";

    // Shows the role's window, made when there is none; answers it.
    static OV2SearchWindowController *startSearching();
    static OV2SearchWindowController *showFavorites();
    // The role's window while it exists.
    static OV2SearchWindowController *windowForRole(bool searching);
    // The clock of the pages made from now on (the system clock when null).
    static void setClock(Clock *clock);

    explicit OV2SearchWindowController(bool searching);
    ~OV2SearchWindowController() override;

    bool isSearching() const { return m_isSearching; }
    FavoritesViewController *favoritesViewController() const { return m_favoritesViewController; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static OV2SearchWindowController *showWindow(bool searching);
    QString frameAutosaveName() const;
    // Centres the new window over the host, or on the screen, and keeps it inside the free area.
    void placeOver(const QWidget *host);

    const bool m_isSearching;
    bool m_frameRestored = false;
    FavoritesViewController *m_favoritesViewController = nullptr;
};
