/*
 * Swaps a font's family for one that can be painted with: names for the system font become the
 * platform's general font, installed families stay, and missing ones get the database's
 * substitute, remembered per thread.
 */
#include "core/render/FontResolution.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

namespace {

bool namesSystemFont(const QString &family)
{
    return family.isEmpty()
        || family.compare(QLatin1String("the system font"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("System Font"), Qt::CaseInsensitive) == 0
        || family.startsWith(QLatin1Char('.'));
}

QString resolvedFamily(const QFont &font)
{
    const QString family = font.family();
    // Tested first, so an empty or dot-led name is not looked up as a family.
    if (namesSystemFont(family))
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (QFontDatabase::hasFamily(family))
        return family;
    // The substitute the font database matches for the missing family.
    const QString substitute = QFontInfo(font).family();
    return substitute.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                                : substitute;
}

} // namespace

QFont resolvedPaintFont(const QFont &font)
{
    // Families asked for by this thread's paint passes; the font database is slow to ask.
    thread_local QHash<QString, QString> families;
    const QString family = font.family();
    // Keyed by family alone: the first font's answer serves later sizes and weights too.
    auto found = families.constFind(family);
    if (found == families.constEnd())
        found = families.insert(family, resolvedFamily(font));
    if (*found == family)
        return font;
    // The copy keeps size, weight and style.
    QFont resolved = font;
    resolved.setFamily(*found);
    return resolved;
}

QFont resolvedPaintFont(const std::optional<QFont> &font)
{
    // Without a value, the application's default font is resolved.
    return resolvedPaintFont(font.value_or(QFont()));
}
