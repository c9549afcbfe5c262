#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

// The slide-show options popover: the largest zoom a slide is shown at, whether moving to a
// slide scrolls with animation, and whether elements outside the slide are hidden. Each control
// writes its user default at once and follows the default when something else changes it.
class SlidesOptionsViewController : public QWidget
{
    Q_OBJECT

public:
    static const QString ZoomDefaultsKey;
    static const QString AnimatedScrollDefaultsKey;
    static const QString SuppressDimmedDefaultsKey;
    // The identity it would have as a preferences page.
    static const QString Identifier;

    explicit SlidesOptionsViewController(QWidget *parent = nullptr);
    ~SlidesOptionsViewController() override;

    // Zoom values offered, in percent.
    static const QList<int> &zoomValues();
    // The stored zoom in percent; absent or below 21 counts as 100.
    static int storedZoom();
    static bool storedAnimatedScroll();
    static bool storedSuppressDimmed();

    // The controls' action: stores the selected zoom and the animated-scroll choice.
    void commitSettings();

    QComboBox *zoomButton() const { return m_zoomButton; }
    QCheckBox *animatedScrollCheck() const { return m_animatedScrollCheck; }
    QCheckBox *suppressDimmedCheck() const { return m_suppressDimmedCheck; }

private:
    void loadView();
    // Shows the stored values; a zoom that is not offered shows 100 %.
    void updateFromDefaults(const QString &key);

    QComboBox *m_zoomButton = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QCheckBox *m_animatedScrollCheck = nullptr;
    QCheckBox *m_suppressDimmedCheck = nullptr;
    int m_defaultsToken = 0;
    // Above 0 while the controls are set from the defaults.
    int m_updating = 0;
};
