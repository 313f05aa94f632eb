#pragma once
#include <cmath>

#include "base/colour.h"

namespace zelvan::ui {
using namespace zelvan::base;

// The fixed text colours, set before anything is drawn and never changed.
// Every ink here is read on TextBackColour (or on a face at least as dark), so
// each keeps a contrast of at least 4.5:1 against it.
struct Palette {
    Colour CaptionColour{255, 255, 255, 255};
    Colour CaptionHoverColour{255, 255, 255, 255};
    Colour PanelTitleColour{255, 255, 255, 255};
    Colour BodyTextColour{255, 255, 255, 255};
    // A light pink: the buttons' pink would sink into the navy box behind it.
    Colour HighlightTextColour{255, 160, 205, 255};
    // A greyed blue: readable on the text background, clearly dimmer than white.
    Colour DimTextColour{170, 181, 211, 255};
    Colour TextBackColour{49, 68, 121, 255};
    Colour BadgeNumberColour{255, 255, 255, 255};
    // The credits: the version in gold, roles in pink, the rights block quiet.
    Colour CreditHeadingColour{255, 214, 102, 255};
    Colour CreditRoleColour{255, 160, 205, 255};
    Colour CreditLegalColour{176, 196, 240, 255};
    // Rewards (the cleared level, the finished panel's stars) in gold.
    Colour RewardColour{255, 214, 102, 255};
    // The reason a level was lost, a warm light orange.
    Colour ReasonColour{255, 196, 150, 255};
};

inline constexpr Palette kPalette{};

// Relative luminance of a colour (sRGB, alpha ignored), 0 to 1.
inline double RelativeLuminance(Colour c) {
    const auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The contrast ratio of two colours, 1 to 21, the same either way round.
inline double ContrastRatio(Colour a, Colour b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

// The least contrast any text keeps against its background.
inline constexpr double kLeastTextContrast = 4.5;

}  // namespace zelvan::ui
