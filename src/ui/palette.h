#pragma once
#include "base/colour.h"

namespace zelvan::ui {
using namespace zelvan::base;

// The fixed text colours, set before anything is drawn and never changed.
struct Palette {
    Colour CaptionColour{255, 255, 255, 255};
    Colour CaptionHoverColour{255, 255, 255, 255};
    Colour PanelTitleColour{255, 255, 255, 255};
    Colour BodyTextColour{255, 255, 255, 255};
    Colour HighlightTextColour{233, 38, 130, 255};
    // A greyed blue: readable on the text background, clearly dimmer than white.
    Colour DimTextColour{150, 160, 190, 255};
    Colour TextBackColour{49, 68, 121, 255};
    Colour BadgeNumberColour{255, 255, 255, 255};
};

inline constexpr Palette kPalette{};

}  // namespace zelvan::ui
