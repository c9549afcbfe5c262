/*
 * Builds the option controls and keeps them in step with three user defaults. A choice by the user
 * goes from the control to UserDefaults; a changed default comes back through the callback
 * registered in the constructor and is shown in the matching control. The m_updating counter
 * separates the two directions, so showing a stored value does not write it again.
 */
#include "app/inspector/slides/SlidesOptionsViewController.h"

#include "app/kit/ModelessPanelController.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

const QString SlidesOptionsViewController::ZoomDefaultsKey
    = QStringLiteral("slideshow.options.zoom");
const QString SlidesOptionsViewController::AnimatedScrollDefaultsKey
    = QStringLiteral("slideshow.options.animatedScroll");
const QString SlidesOptionsViewController::SuppressDimmedDefaultsKey
    = QStringLiteral("suppressDimmedElements");
const QString SlidesOptionsViewController::Identifier = QStringLiteral("SlideShowOptions");

SlidesOptionsViewController::SlidesOptionsViewController(QWidget *parent)
    : QWidget(parent)
{
    // The controls must exist before the callback is registered, because updateFromDefaults() uses
    // them without a null check.
    loadView();
    m_defaultsToken = UserDefaults::standardUserDefaults().addChangeCallback(
        QString(), [this](const QString &key) { updateFromDefaults(key); });
}

SlidesOptionsViewController::~SlidesOptionsViewController()
{
    // The callback captures this, so it has to be removed before the object is gone.
    UserDefaults::standardUserDefaults().removeChangeCallback(m_defaultsToken);
}

const QList<int> &SlidesOptionsViewController::zoomValues()
{
    static const QList<int> values = {70, 80, 90, 100, 120, 150, 200, 250, 300, 400, 500};
    return values;
}

int SlidesOptionsViewController::storedZoom()
{
    const qint64 zoom = UserDefaults::standardUserDefaults().integerForKey(ZoomDefaultsKey);
    // 20 gives 100, 21 stays 21, and 250000 is cut to 100000 before the value is narrowed to int.
    return zoom < 21 ? 100 : int(std::min<qint64>(zoom, 100000));
}

bool SlidesOptionsViewController::storedAnimatedScroll()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QVariant value = defaults.objectForKey(AnimatedScrollDefaultsKey);
    // A default that was never stored counts as on; only a stored value is read as a boolean.
    return value.isValid() ? defaults.boolForKey(AnimatedScrollDefaultsKey) : true;
}

bool SlidesOptionsViewController::storedSuppressDimmed()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QVariant value = defaults.objectForKey(SuppressDimmedDefaultsKey);
    return value.isValid() ? defaults.boolForKey(SuppressDimmedDefaultsKey) : true;
}

void SlidesOptionsViewController::loadView()
{
    auto *layout = new QGridLayout(this);
    m_zoomLabel = new QLabel(this);
    m_zoomButton = new QComboBox(this);
    m_animatedScrollCheck = new QCheckBox(this);
    m_suppressDimmedCheck = new QCheckBox(this);
    layout->addWidget(m_zoomLabel, 0, 0, Qt::AlignRight);
    layout->addWidget(m_zoomButton, 0, 1);
    layout->addWidget(m_animatedScrollCheck, 1, 0, 1, 2);
    layout->addWidget(m_suppressDimmedCheck, 2, 0, 1, 2);

    // The bare number is kept as item data, which findData() and currentData() use, so the text is
    // for display only. U+200E is the left-to-right mark and keeps digits and percent sign in
    // order in a right-to-left interface.
    for (int zoom : zoomValues())
        m_zoomButton->addItem(QChar(0x200E) + QString::number(zoom) + QLatin1Char('%'), zoom);
    m_zoomLabel->setText(localized("editor_menu_zoom"));
    m_animatedScrollCheck->setText(localized("option_animated_scrolling"));
    m_suppressDimmedCheck->setText(localized("option_suppress_elements_not_in_slide"));
    updateFromDefaults(QString());

    // QComboBox emits activated only for a choice by the user, while toggled also fires on
    // setChecked(); hence the m_updating test in the two handlers below.
    connect(m_zoomButton, &QComboBox::activated, this,
            &SlidesOptionsViewController::commitSettings);
    connect(m_animatedScrollCheck, &QCheckBox::toggled, this, [this] {
        if (m_updating == 0)
            commitSettings();
    });
    connect(m_suppressDimmedCheck, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_updating == 0)
            UserDefaults::standardUserDefaults().setBool(checked, SuppressDimmedDefaultsKey);
    });
    updateButtonImagePositions(this, true);
    adjustSize();
}

void SlidesOptionsViewController::updateFromDefaults(const QString &key)
{
    // A counter instead of a flag, so a nested call leaves it above 0 until the outermost one
    // ends.
    ++m_updating;
    if (key.isEmpty() || key == ZoomDefaultsKey) {
        int index = m_zoomButton->findData(storedZoom());
        if (index < 0)
            index = m_zoomButton->findData(100);
        m_zoomButton->setCurrentIndex(index);
    }
    if (key.isEmpty() || key == AnimatedScrollDefaultsKey)
        m_animatedScrollCheck->setChecked(storedAnimatedScroll());
    if (key.isEmpty() || key == SuppressDimmedDefaultsKey)
        m_suppressDimmedCheck->setChecked(storedSuppressDimmed());
    --m_updating;
}

void SlidesOptionsViewController::commitSettings()
{
    if (m_updating > 0)
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(m_zoomButton->currentData().toInt(), ZoomDefaultsKey);
    defaults.setBool(m_animatedScrollCheck->isChecked(), AnimatedScrollDefaultsKey);
}
