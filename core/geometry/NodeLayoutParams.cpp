/*
 * Converts a topic's layout triple to and from two other forms: the single legacy direction and
 * strings in the user defaults. setLayoutMode() unfolds a legacy direction in two steps, first the
 * mode's base values and then the exceptions, and getLayoutDirection1() folds the triple back. The
 * named getters and savers each pass a key prefix to getDefaultLayoutParams() or
 * saveLayoutParams(), so the saved triples share one format and differ in prefix and fallback.
 */
#include "core/geometry/NodeLayoutParams.h"

#include "platform/foundation/UserDefaults.h"

namespace {

// The prefixes carry their own trailing dot because the key functions simply join strings: this
// one gives "NewMindMap.LayoutMode".
const QString newMindMapPrefix = QStringLiteral("NewMindMap.");
const QString importMindMapPrefix = QStringLiteral("ImportMindMap.");
const QString centralThemePrefix = QStringLiteral("CentralTheme.");

QString modeKey(const QString &prefix)
{
    return prefix + QStringLiteral("LayoutMode");
}

QString directionKey(const QString &prefix)
{
    return prefix + QStringLiteral("LayoutDirection");
}

QString flowKey(const QString &prefix)
{
    return prefix + QStringLiteral("LayoutFlow");
}

} // namespace

NodeLayoutParams::NodeLayoutParams(LayoutMode mode)
    : m_mode(mode)
{
    // Mode 0 and numbers outside the range keep direction 0 and flow 0 from the member
    // initialisers, while m_mode still holds the number passed in.
    if (mode >= 1 && mode <= highLayoutMode) {
        m_direction = defaultLayoutDirection2(mode);
        m_flow = defaultLayoutFlow(mode);
    }
}

NodeLayoutParams::NodeLayoutParams(LayoutMode mode, LayoutDirection direction, LayoutFlow flow)
    : m_mode(mode)
    , m_direction(direction)
    , m_flow(flow)
{ }

NodeLayoutParams NodeLayoutParams::createModeDirection1(LayoutMode mode,
                                                        LegacyLayoutDirection direction1)
{
    NodeLayoutParams params;
    params.setLayoutMode(mode, direction1);
    return params;
}

void NodeLayoutParams::setLayoutMode(LayoutMode mode, LegacyLayoutDirection direction1)
{
    m_mode = mode;
    switch (mode) {
    case 8:
        m_direction = 5;
        m_flow = 3;
        break;
    case 6:
        m_direction = 8;
        m_flow = 3;
        break;
    // The legacy direction has no influence on mode 1, hence the early return. Mode 8 ignores it
    // too, by finding no case in the second switch.
    case 1:
        m_direction = 6;
        m_flow = 0;
        return;
    default:
        m_direction = 0;
        m_flow = mode == 4 || mode == 5 ? 3 : 0;
        break;
    }

    const LegacyLayoutDirection d = direction1;
    // Legacy directions without a branch keep the base values set above. In mode 2, for example,
    // direction 1 ends as direction 3 with flow 0, while direction 5 stays at direction 0 with
    // flow 0.
    switch (mode) {
    case 2:
        if (d == 0)
            m_direction = 0;
        else if (d == 1)
            m_direction = 3;
        else if (d == 2)
            m_direction = 2;
        else if (d == 8)
            m_direction = 6;
        break;
    case 3:
        if (d == 0)
            m_direction = 0;
        else if (d == 3)
            m_direction = 4;
        else if (d == 6)
            m_direction = 5;
        else if (d == 8)
            m_direction = 6;
        break;
    case 4:
        if (d == 0) {
            m_flow = 3;
        } else if (d == 1) {
            m_flow = 2;
        } else if (d == 4) {
            m_direction = 4;
            m_flow = 3;
        } else if (d == 5) {
            m_direction = 4;
            m_flow = 2;
        }
        break;
    // The base flow 3 stays unless a branch changes it: 3 becomes direction 4 with flow 3, 5
    // becomes direction 4 with flow 2, and 7 keeps direction 0 with flow 2.
    case 5:
        if (d == 3) {
            m_direction = 4;
        } else if (d == 5) {
            m_direction = 4;
            m_flow = 2;
        } else if (d == 7) {
            m_flow = 2;
        }
        break;
    case 6:
        if (d == 0) {
            m_direction = 8;
        } else if (d == 2) {
            m_direction = 7;
        } else if (d == 3) {
            m_direction = 4;
        } else if (d == 6) {
            m_direction = 5;
            m_flow = 2;
        }
        break;
    default:
        break;
    }
}

LegacyLayoutDirection NodeLayoutParams::getLayoutDirection1() const
{
    switch (m_mode) {
    case 8:
        return 6;
    case 2:
        switch (m_direction) {
        case 2:
            return 2;
        case 3:
            return 1;
        case 6:
            return 8;
        default:
            return 0;
        }
    case 3:
        switch (m_direction) {
        case 4:
            return 3;
        case 5:
            return 6;
        case 6:
            return 8;
        default:
            return 0;
        }
    // The flow decides first here; flows other than 1 and 2 give 0 whatever the direction is.
    // Legacy 5, stored as direction 4 with flow 2, comes back as 5.
    case 4:
        if (m_flow == 2)
            return m_direction == 4 ? 5 : 1;
        if (m_flow == 1)
            return m_direction == 4 ? 4 : 2;
        return 0;
    case 5:
        if (m_direction == 4)
            return m_flow == 2 ? 5 : 3;
        if (m_direction == 5)
            return m_flow == 2 ? 7 : 6;
        return defaultLayoutDirection1(m_mode);
    // The flow is not looked at in this mode. Direction 8, the base value, falls to the default
    // and gives 0.
    case 6:
        switch (m_direction) {
        case 4:
            return 3;
        case 5:
            return 6;
        case 7:
            return 2;
        default:
            return 0;
        }
    default:
        // Modes 0, 1, 7 and anything out of range.
        return 0;
    }
}

NodeLayoutParams NodeLayoutParams::getNewMindMapLayoutParams()
{
    return getDefaultLayoutParams(newMindMapPrefix).value_or(NodeLayoutParams(2));
}

NodeLayoutParams NodeLayoutParams::getImportMindMapLayoutParams()
{
    return getDefaultLayoutParams(importMindMapPrefix).value_or(NodeLayoutParams(2));
}

NodeLayoutParams NodeLayoutParams::getCentralThemeLayoutParams()
{
    return getDefaultLayoutParams(centralThemePrefix).value_or(NodeLayoutParams(0));
}

void NodeLayoutParams::saveNewMindMapLayoutParams(const NodeLayoutParams &params)
{
    saveLayoutParams(params, newMindMapPrefix);
}

void NodeLayoutParams::saveImportMindMapLayoutParams(const NodeLayoutParams &params)
{
    saveLayoutParams(params, importMindMapPrefix);
}

void NodeLayoutParams::saveCentralThemeLayoutParams(const NodeLayoutParams &params)
{
    saveLayoutParams(params, centralThemePrefix);
}

void NodeLayoutParams::saveLayoutParams(const NodeLayoutParams &params, const QString &prefix)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Null, not merely empty, marks a mode without a file string. With the mode key removed,
    // getDefaultLayoutParams() returns nothing even though direction and flow are still written
    // below.
    const QString mode = layoutModeToString(params.mode());
    if (mode.isNull())
        defaults.removeObjectForKey(modeKey(prefix));
    else
        defaults.setString(mode, modeKey(prefix));
    defaults.setString(layoutDirection2ToString(params.direction()), directionKey(prefix));
    defaults.setString(layoutFlowToString(params.flow()), flowKey(prefix));
}

std::optional<NodeLayoutParams> NodeLayoutParams::getDefaultLayoutParams(const QString &prefix)
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString modeString = defaults.stringForKey(modeKey(prefix));
    if (modeString.isNull())
        return std::nullopt;
    // A string that names no mode becomes mode 0 here and still yields a triple, so the getters'
    // fallbacks apply when the mode string is null, not when it is unknown.
    const LayoutMode mode = stringToLayoutMode(modeString);
    // The fallbacks are the mode's own defaults (mode 0 included: direction 0, flow 0).
    const LayoutDirection direction = stringToLayoutDirection2(
        defaults.stringForKey(directionKey(prefix)), defaultLayoutDirection2(mode));
    const LayoutFlow flow
        = stringToLayoutFlow(defaults.stringForKey(flowKey(prefix)), defaultLayoutFlow(mode));
    return NodeLayoutParams(mode, direction, flow);
}
