/*
 * Holds one set of snapping settings for the process and rounds coordinates to the grid. The first
 * call of instance() creates the object and fills it from the user defaults. After that the
 * setters change only memory, until saveToDefaults() writes all four settings back.
 */
#include "core/geometry/SnapEngineOptions.h"

#include "platform/foundation/UserDefaults.h"

#include <QVariant>

#include <cmath>
#include <memory>

namespace {

const QString SnapEnabledKey = QStringLiteral("Editor.Snap.SnapEnabled");
const QString ActiveGuideLinesKey = QStringLiteral("Editor.Snap.ActiveGuideLines");
const QString SnapToGridKey = QStringLiteral("Editor.Snap.SnapToGrid");
const QString GridSizeKey = QStringLiteral("Editor.Snap.GridSize");

std::unique_ptr<SnapEngineOptions> &sharedOptions()
{
    static std::unique_ptr<SnapEngineOptions> options;
    return options;
}

} // namespace

SnapEngineOptions &SnapEngineOptions::instance()
{
    std::unique_ptr<SnapEngineOptions> &options = sharedOptions();
    if (!options)
        options.reset(new SnapEngineOptions);
    return *options;
}

void SnapEngineOptions::resetInstance()
{
    // Destroys the object, so a reference obtained from instance() earlier must not be used
    // afterwards.
    sharedOptions().reset();
}

SnapEngineOptions::SnapEngineOptions()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // A setting with no stored value keeps its initialiser from the header, for example a grid
    // size of 20.
    if (defaults.objectForKey(SnapEnabledKey).isValid())
        m_snapEnabled = defaults.boolForKey(SnapEnabledKey);
    if (defaults.objectForKey(ActiveGuideLinesKey).isValid())
        m_activeGuideLines = quint64(defaults.integerForKey(ActiveGuideLinesKey));
    if (defaults.objectForKey(SnapToGridKey).isValid())
        m_snapToGrid = defaults.boolForKey(SnapToGridKey);
    if (defaults.objectForKey(GridSizeKey).isValid())
        setGridSize(defaults.integerForKey(GridSizeKey));
}

void SnapEngineOptions::setGridSize(qint64 size)
{
    // The lower bound also keeps the divisor in snapValueToGrid() above zero. An odd size loses
    // the half: 25 gives a distance of 12.
    m_gridSize = std::max<qint64>(8, std::min<qint64>(size, 100));
    m_gridSnapDistance = qint64(double(m_gridSize) * 0.5);
}

double SnapEngineOptions::snapValueToGrid(double value) const
{
    // Beyond any map coordinate; left alone rather than converted out of range.
    if (!std::isfinite(value) || std::abs(value) > 1e15)
        return value;
    const qint64 n = qint64(std::round(value));
    // With a grid of 20, 31 leaves 11, more than 10, and goes on to 40, while 30 goes back to 20.
    // The absolute value makes negatives mirror this: -31 gives -40.
    const qint64 remainder = qint64(std::round(std::abs(value))) % m_gridSize;
    if (remainder > m_gridSnapDistance)
        return double((n / m_gridSize + (value >= 0 ? 1 : -1)) * m_gridSize);
    return double(n - n % m_gridSize);
}

void SnapEngineOptions::saveToDefaults() const
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(m_snapEnabled, SnapEnabledKey);
    defaults.setInteger(qint64(m_activeGuideLines), ActiveGuideLinesKey);
    defaults.setBool(m_snapToGrid, SnapToGridKey);
    defaults.setInteger(m_gridSize, GridSizeKey);
}
