#pragma once

#include "core/styles/PalletizedColorScheme.h"

// The editable palette of a custom style sheet: parallel lists of fill and stroke colours.
class CustomColorScheme : public PalletizedColorScheme
{
public:
    static std::shared_ptr<CustomColorScheme> create();
    explicit CustomColorScheme(InitKey key);

    void clear();
    // Usable only with at least two entries.
    bool isValid() const;
    void addFillColor(const QColor &fill, const QColor &stroke);
    // Takes over the palette, background, font colour and level rule of any scheme.
    void assign(const KDColorScheme *scheme);
    // Makes the palette usable: white on black when empty, a lone entry doubled.
    void validate();
};
