/*
 * Gives a minimum text size per font, from a table for the style-sheet fonts and by measuring for
 * others. The table is filled at construction and again whenever the style fonts notification
 * arrives. One mutex guards the provider and another the table.
 */
#include "core/text/MinTextSizeCalculator.h"

#include "core/text/TextSizeCalculator.h"

#include "platform/foundation/NotificationCenter.h"

namespace {

const QString styleFontsChangeNotification = QStringLiteral("OrvellaStyleFontsChangeNotification");

QMutex providerMutex;

MinTextSizeCalculator::StyleSheetFontsProvider &fontsProvider()
{
    static MinTextSizeCalculator::StyleSheetFontsProvider provider;
    return provider;
}

} // namespace

MinTextSizeCalculator &MinTextSizeCalculator::instance()
{
    static MinTextSizeCalculator calculator;
    return calculator;
}

void MinTextSizeCalculator::setStyleSheetFontsProvider(StyleSheetFontsProvider provider)
{
    // Setting a provider doesn't refill the table; that waits for construction or the next
    // notification.
    QMutexLocker locker(&providerMutex);
    fontsProvider() = std::move(provider);
}

MinTextSizeCalculator::MinTextSizeCalculator()
{
    m_styleSheetFonts.reserve(5);
    fillStyleSheetFonts();
    NotificationCenter::defaultCenter().addObserver(
        this, styleFontsChangeNotification, nullptr,
        [this](const Notification &notification) { styleSheetFontsChanged(notification); });
}

MinTextSizeCalculator::~MinTextSizeCalculator()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QSizeF MinTextSizeCalculator::minTextSizeForFont(const QFont &font) const
{
    {
        // The lock covers only the lookup, so measuring a font that isn't kept doesn't hold up
        // other threads.
        QMutexLocker locker(&m_mutex);
        const auto found = m_styleSheetFonts.constFind(font);
        if (found != m_styleSheetFonts.constEnd())
            return found.value();
    }
    return calcTextSizeForFont(font);
}

QSizeF MinTextSizeCalculator::calcTextSizeForFont(const QFont &font) const
{
    const qreal height
        = TextSizeCalculator::instance().sizeForText(QStringLiteral("Wyg"), font).height();
    return QSizeF(height, height);
}

void MinTextSizeCalculator::styleSheetFontsChanged(const Notification &)
{
    fillStyleSheetFonts();
}

QList<QFont> MinTextSizeCalculator::styleSheetFonts() const
{
    QMutexLocker locker(&m_mutex);
    return m_styleSheetFonts.keys();
}

void MinTextSizeCalculator::fillStyleSheetFonts()
{
    QList<QFont> fonts;
    {
        // The provider runs with this mutex held, so it must not call setStyleSheetFontsProvider
        // itself, which would deadlock.
        QMutexLocker locker(&providerMutex);
        if (fontsProvider())
            fonts = fontsProvider()();
    }
    // The new table is measured aside and swapped in under the lock, so readers see either the old
    // set or the new one, never a half-filled table.
    QHash<QFont, QSizeF> sizes;
    sizes.reserve(5);
    for (const QFont &font : std::as_const(fonts))
        sizes.insert(font, calcTextSizeForFont(font));
    QMutexLocker locker(&m_mutex);
    m_styleSheetFonts = std::move(sizes);
}
