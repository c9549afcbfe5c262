/*
 * Declares a family of colour schemes that share two lists paired by index and differ in how they
 * fill them. Objects come from create, which constructs the scheme and then runs its
 * initializePalette; after that, colours are read by index. Beside the lists sits running state:
 * the round-robin position, which beforeApplyingToDiagram resets, and sibling counts that live
 * only between beginBranchWalk and the matching endBranchWalk.
 */
#pragma once

#include "core/styles/KDColorScheme.h"

#include <initializer_list>
#include <utility>
#include <vector>

// A palette of fill and stroke pairs handed out by branch (each main branch keeps its own entry
// and passes it down) or, for level-based schemes, by tree level.
class PalletizedColorScheme : public KDColorScheme
{
protected:
    // Only create() constructs palette schemes, so no scheme is used before its palette is filled.
    class InitKey
    {
        // Subclasses can name the key and pass it on to their parent, but its constructor is
        // private, so only this class can make a new one.
        friend class PalletizedColorScheme;
        InitKey() = default;
    };

public:
    // Public because std::make_shared has to reach it; the key parameter is what keeps other
    // callers out. The same holds for the subclass constructors.
    explicit PalletizedColorScheme(InitKey key);

    // The extra arguments follow the key, so a scheme's constructor must take InitKey first.
    template<class Scheme, class... Arguments>
    static std::shared_ptr<Scheme> create(Arguments &&...arguments)
    {
        auto scheme = std::make_shared<Scheme>(InitKey(), std::forward<Arguments>(arguments)...);
        // Filling waits until the object is complete, since a virtual call in the base constructor
        // would not reach the subclass override. The cast is needed for access: the overrides are
        // protected in the subclasses, but this class may call its own virtual, which still
        // dispatches to the override.
        static_cast<PalletizedColorScheme &>(*scheme).initializePalette();
        return scheme;
    }

    void applyDefaultNodeColors(MindMapNode *node);
    void beforeApplyingToDiagram() override;
    // Calls must be paired with endBranchWalk; pairs may nest.
    void beginBranchWalk() override;
    void endBranchWalk() override;
    qint64 paletteCount() const override;
    QColor fillColorAtIndex(qint64 index) const override;
    QColor strokeColorAtIndex(qint64 index) const override;

    // Returns a reference to the live list, so it is valid only as long as the scheme and shows
    // later changes to the palette.
    const QList<QColor> &fillColors() const { return m_fillColors; }
    const QList<QColor> &strokeColors() const { return m_strokeColors; }
    // This is the entry the next round-robin call will return, with 0 standing for 1. After 3 was
    // handed out from a palette of 8 it reads 4.
    qint64 lastColor() const { return m_lastColor; }

    // Fills only missing strokes, while setFillColorsToClearColors replaces every fill.
    void deriveStrokeColorsFromFillColors();
    void setFillColorsToClearColors();
    // Round robin over entries 1 to paletteCount - 1.
    qint64 getNextPaletteColor();
    // The lowest entry above 0 that no child of the parent holds, else the round-robin entry.
    qint64 getFirstUnusedPaletteColor(const MindMapNode *parent);
    // Sibling entries read by getFirstUnusedPaletteColor so far: the work a wide branch costs.
    qint64 siblingPaletteReads() const { return m_siblingPaletteReads; }

protected:
    // Run once by create. An override that starts from its parent's palette calls the parent
    // version first. The append helpers do not clear the lists, so a second run of an appending
    // palette would add its entries again.
    virtual void initializePalette();

    void appendPalette(std::initializer_list<std::pair<QColor, QColor>> fillAndStrokeColors);
    void appendFillColors(std::initializer_list<QColor> colors);
    void appendStrokeColors(std::initializer_list<QColor> colors);
    // Every fill becomes the darkened form of its stroke.
    void setFillColorsToReducedStrokeColors();

    // Entry i here belongs with entry i of m_strokeColors. Subclasses may write to both lists
    // directly and have to keep the lengths equal, because paletteCount looks at the fills alone.
    QList<QColor> m_fillColors;
    QList<QColor> m_strokeColors;

private:
    // Starting at 0 makes the first round-robin result 1.
    qint64 m_lastColor = 0;
    qint64 m_siblingPaletteReads = 0;
    // During a branch walk: how many children of m_usageParent hold each entry, counted once.
    int m_branchWalkDepth = 0;
    // Not owned; it serves to tell which parent the counts belong to and is set to null when the
    // outermost walk ends.
    const MindMapNode *m_usageParent = nullptr;
    // Indexed by palette entry and meaningful only together with m_usageParent.
    std::vector<qint64> m_entryUsage;
};

// Parent of two dark schemes that reuse its strokes, so a change to its palette alters those as
// well.
class BrightPaletteColorScheme : public PalletizedColorScheme
{
public:
    explicit BrightPaletteColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class DarkBrightPaletteColorScheme : public BrightPaletteColorScheme
{
public:
    explicit DarkBrightPaletteColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

// Shares the bright strokes but gives every entry the same fill as the background.
class ColorsOnBlackColorScheme : public BrightPaletteColorScheme
{
public:
    explicit ColorsOnBlackColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class SoftPaletteColorScheme : public PalletizedColorScheme
{
public:
    explicit SoftPaletteColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class DarkSoftColorScheme : public SoftPaletteColorScheme
{
public:
    explicit DarkSoftColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

// Lists fills only and derives the strokes; its dark variant depends on those derived strokes.
class PastelPaletteColorScheme : public PalletizedColorScheme
{
public:
    explicit PastelPaletteColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class DarkPastelColorScheme : public PastelPaletteColorScheme
{
public:
    explicit DarkPastelColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class GoldPaletteColorScheme : public PalletizedColorScheme
{
public:
    explicit GoldPaletteColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

// Takes its strokes from the light gold fills, so editing the light palette changes this one too.
class DarkGoldPaletteColorScheme : public GoldPaletteColorScheme
{
public:
    explicit DarkGoldPaletteColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class GrayScaleColorScheme : public PalletizedColorScheme
{
public:
    explicit GrayScaleColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

// Has no initializePalette of its own; it adds a background pattern to the inherited gray palette.
class GrayScalePatternColorScheme : public GrayScaleColorScheme
{
public:
    explicit GrayScalePatternColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;
};

class DarkGrayScaleColorScheme : public PalletizedColorScheme
{
public:
    explicit DarkGrayScaleColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class DarkGrayScalePatternColorScheme : public DarkGrayScaleColorScheme
{
public:
    explicit DarkGrayScalePatternColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;
};

class SpringLevelsColorScheme : public PalletizedColorScheme
{
public:
    explicit SpringLevelsColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

// Stands apart from the light spring scheme, so a colour changed in one has to be changed in the
// other by hand.
class DarkSpringLevelsColorScheme : public PalletizedColorScheme
{
public:
    explicit DarkSpringLevelsColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class AquaLevelsColorScheme : public PalletizedColorScheme
{
public:
    explicit AquaLevelsColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

// Has its own strokes and computes fills from them, independent of the light aqua scheme.
class DarkAquaLevelsColorScheme : public PalletizedColorScheme
{
public:
    explicit DarkAquaLevelsColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

class MaterialStrokesColorScheme : public PalletizedColorScheme
{
public:
    explicit MaterialStrokesColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

// Inherits the strokes and clear fills as they are; only constructor settings and the key differ.
class DarkMaterialStrokesColorScheme : public MaterialStrokesColorScheme
{
public:
    explicit DarkMaterialStrokesColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;
};

class MaterialFilledColorScheme : public PalletizedColorScheme
{
public:
    explicit MaterialFilledColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;

protected:
    void initializePalette() override;
};

// Keeps the light palette and pairs a black background with black text, which is read against the
// fills.
class DarkMaterialFilledColorScheme : public MaterialFilledColorScheme
{
public:
    explicit DarkMaterialFilledColorScheme(InitKey key);
    QString colorSchemeKeyName() const override;
};
