#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class MindMapNode;
class PatternInfo;

// Background, default text colour and fill/stroke colour pairs of a style sheet, and the rule that
// hands each topic its pair. The base colours every topic white with a matte black outline.
class KDColorScheme
{
public:
    KDColorScheme();
    virtual ~KDColorScheme();

    KDColorScheme(const KDColorScheme &) = delete;
    KDColorScheme &operator=(const KDColorScheme &) = delete;

    // A darker outline for a fill: the same hue at half the lightness.
    static QColor getReducedLuminanceStrokeColor(const QColor &color);

    // A null string for schemes that are not registered by key.
    virtual QString colorSchemeKeyName() const;
    // Writes the topic's colour-scheme fill, stroke and text colours. Not virtual: the schemes'
    // own forms are defined with the topics (core/model/StyleApplication.cpp), and the styles
    // never call them.
    void applyDefaultNodeColors(MindMapNode *node);
    // Called once before the scheme colours a whole map.
    virtual void beforeApplyingToDiagram();
    // Bracket a walk that colours a branch, parents before children; until the walk ends no
    // sibling of the walked topics changes but through the scheme.
    virtual void beginBranchWalk();
    virtual void endBranchWalk();
    virtual qint64 paletteCount() const;
    virtual QColor fillColorAtIndex(qint64 index) const;
    virtual QColor strokeColorAtIndex(qint64 index) const;

    virtual QColor fontColor() const;
    virtual void setFontColor(const QColor &color);
    virtual QColor backgroundColor() const;
    virtual void setBackgroundColor(const QColor &color);
    virtual std::shared_ptr<PatternInfo> backgroundPattern() const;
    virtual void setBackgroundPattern(const std::shared_ptr<PatternInfo> &pattern);
    virtual bool isLevelBased() const;
    virtual void setIsLevelBased(bool levelBased);

private:
    bool m_isLevelBased = false;
    QColor m_fontColor;
    QColor m_backgroundColor;
    std::shared_ptr<PatternInfo> m_backgroundPattern;
};

// Schemes with a background pattern find it by key through the pattern registry, which installs
// this lookup; without one they have no pattern.
using ColorSchemePatternLookup = std::shared_ptr<PatternInfo> (*)(const QString &key);
void setColorSchemePatternLookup(ColorSchemePatternLookup lookup);
std::shared_ptr<PatternInfo> colorSchemePatternOnKey(const QString &key);

// The built-in schemes in registration order.
QList<std::shared_ptr<KDColorScheme>> createSystemColorSchemes();
// The first scheme whose key equals the given one exactly, else the first scheme; nullptr only for
// an empty list.
std::shared_ptr<KDColorScheme>
getColorSchemeOnKey(const QList<std::shared_ptr<KDColorScheme>> &schemes, const QString &key);
