#pragma once

#include "core/geometry/LayoutModes.h"

#include <optional>

// A topic's layout triple as it travels between model, file reader, panels and preferences.
class NodeLayoutParams
{
public:
    // Mode 0 (inherit), direction 0, flow 0.
    NodeLayoutParams() = default;
    // The mode with its default direction and flow.
    explicit NodeLayoutParams(LayoutMode mode);
    // Stored as given, unchecked.
    NodeLayoutParams(LayoutMode mode, LayoutDirection direction, LayoutFlow flow);
    // The mode with a legacy direction converted by setLayoutMode().
    static NodeLayoutParams createModeDirection1(LayoutMode mode, LegacyLayoutDirection direction1);
    // Copies a topic's own layoutMode(), layoutDirection() and layoutFlow().
    template<typename Node> static NodeLayoutParams createWithNode(const Node &node)
    {
        return NodeLayoutParams(node.layoutMode(), node.layoutDirection(), node.layoutFlow());
    }

    LayoutMode mode() const { return m_mode; }
    LayoutDirection direction() const { return m_direction; }
    LayoutFlow flow() const { return m_flow; }
    bool isAutoLayout() const { return m_mode > 1; }

    // The legacy direction of the triple (not the exact inverse of setLayoutMode()).
    LegacyLayoutDirection getLayoutDirection1() const;
    // Sets all three fields from a mode and a legacy direction.
    void setLayoutMode(LayoutMode mode, LegacyLayoutDirection direction1);

    bool operator==(const NodeLayoutParams &other) const = default;

    // The saved triples; never none (strict-horizontal for maps, inherit for central themes).
    static NodeLayoutParams getNewMindMapLayoutParams();
    static NodeLayoutParams getImportMindMapLayoutParams();
    static NodeLayoutParams getCentralThemeLayoutParams();
    static void saveNewMindMapLayoutParams(const NodeLayoutParams &params);
    static void saveImportMindMapLayoutParams(const NodeLayoutParams &params);
    static void saveCentralThemeLayoutParams(const NodeLayoutParams &params);

    // Writes the file strings under prefix + "LayoutMode", "LayoutDirection" and "LayoutFlow";
    // a mode without a file string removes the mode key.
    static void saveLayoutParams(const NodeLayoutParams &params, const QString &prefix);
    // Nothing when no mode string is saved under the prefix.
    static std::optional<NodeLayoutParams> getDefaultLayoutParams(const QString &prefix);

private:
    LayoutMode m_mode = 0;
    LayoutDirection m_direction = 0;
    LayoutFlow m_flow = 0;
};
