/*
 * Declares colour schemes that paint topics with a single fill and stroke. SimpleColorScheme holds
 * the two colours and answers the palette queries from them, while the subclasses differ only in
 * the colours their constructors store and in the key they return. Background and font colour are
 * not kept here but go through inherited setters.
 */
#pragma once

#include "core/styles/KDColorScheme.h"

// One fill and one stroke colour for every topic at every level.
class SimpleColorScheme : public KDColorScheme
{
public:
    SimpleColorScheme();

    void applyDefaultNodeColors(MindMapNode *node);
    qint64 paletteCount() const override;
    QColor fillColorAtIndex(qint64 index) const override;
    QColor strokeColorAtIndex(qint64 index) const override;

    // Plain stores without any signal, so a later change reaches only callers that ask again.
    void setFillColor(const QColor &color) { m_fillColor = color; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }

private:
    QColor m_fillColor;
    QColor m_strokeColor;
};

class BlackAndWhiteColorScheme : public SimpleColorScheme
{
public:
    BlackAndWhiteColorScheme();
    QString colorSchemeKeyName() const override;
};

class DarkBlackAndWhiteColorScheme : public SimpleColorScheme
{
public:
    DarkBlackAndWhiteColorScheme();
    QString colorSchemeKeyName() const override;
};

class ChartColorScheme : public SimpleColorScheme
{
public:
    ChartColorScheme();
    QString colorSchemeKeyName() const override;
};

class DarkChartColorScheme : public SimpleColorScheme
{
public:
    DarkChartColorScheme();
    QString colorSchemeKeyName() const override;
};

class BlueSteelColorScheme : public SimpleColorScheme
{
public:
    BlueSteelColorScheme();
    QString colorSchemeKeyName() const override;
};

class DarkBlueSteelColorScheme : public SimpleColorScheme
{
public:
    DarkBlueSteelColorScheme();
    QString colorSchemeKeyName() const override;
};
