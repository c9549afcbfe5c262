#pragma once

// A text measurer of fixed metrics, so that topic sizes come out as exact numbers.

#include "core/text/NodeTextMeasurer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

// Display text: 7 points a character, 15 a line. Plain strings (outline numbers, dates, wrapping
// widths): 6 a character, 14 a line. Every font's minimum text size: 12 x 16.
class FixedMetricsMeasurer : public NodeTextMeasurer
{
public:
    QSizeF sizeOfStyledText(const StyledText &text, const QFont &) const override
    {
        return lines(text.string(), 7, 15);
    }
    QSizeF sizeForText(const QString &text, const QFont &) const override
    {
        return lines(text, 6, 14);
    }
    QSizeF minTextSizeForFont(const QFont &) const override { return {12, 16}; }

    static QSizeF lines(const QString &text, qreal advance, qreal lineHeight)
    {
        const QStringList parts = text.split(u'\n');
        qsizetype longest = 0;
        for (const QString &part : parts)
            longest = std::max(longest, part.size());
        return {advance * qreal(longest), lineHeight * qreal(parts.size())};
    }
};

// Installs the fixed measurer for one test.
class FixedMetricsTest : public testing::Test
{
protected:
    void SetUp() override { NodeTextMeasurer::setShared(&m_measurer); }
    void TearDown() override { NodeTextMeasurer::setShared(nullptr); }

private:
    FixedMetricsMeasurer m_measurer;
};
