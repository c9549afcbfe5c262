#pragma once

#include <QObject>
#include <QPalette>

#include <functional>

// The application's appearance on the Fusion style: 0 follows the system (the platform
// palette's lightness, followed as it changes), 1 light, 2 dark.
class AppAppearance : public QObject
{
    Q_OBJECT
public:
    enum Appearance { FollowSystem = 0, Light = 1, Dark = 2 };

    AppAppearance();
    ~AppAppearance() override;

    static AppAppearance *instance(); // the one made last, or null

    // A value outside 0..2 follows the system; an unchanged value does nothing.
    void setAppAppearance(qint64 appearance);

    // Whether the application now looks dark.
    bool isDark() const;
    static bool isDarkPalette(const QPalette &palette);
    static QPalette lightPalette();
    static QPalette darkPalette();

    // Called after the effective appearance may have changed.
    void setAppearanceChanged(std::function<void()> callback) { m_changed = std::move(callback); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    qint64 m_appearance = -1;
    bool m_applying = false;
    std::function<void()> m_changed;
};
