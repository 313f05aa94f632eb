#pragma once
// Text composed at the size it is shown. A panel is scaled from its design-size
// template first; its body text is then drawn onto the scaled picture with a
// font opened at the shown pixel size, so no letter is ever resampled. Places
// are still given in design pixels and mapped onto the shown picture, so the
// text sits where scaling a design-size composition would have put it.
#include <cstdint>
#include <string>
#include <vector>

#include "base/colour.h"
#include "base/image.h"
#include "platform/display.h"

namespace zelvan::ui {
using namespace zelvan::base;
using namespace zelvan::platform;

// Maps the design pixels of a template onto the picture it is shown as.
struct ShownScale {
    int32_t DesignWidth = 1;
    int32_t DesignHeight = 1;
    int32_t Width = 1;
    int32_t Height = 1;
    int32_t X(int32_t designX) const { return int32_t(int64_t(designX) * Width / DesignWidth); }
    int32_t Y(int32_t designY) const { return int32_t(int64_t(designY) * Height / DesignHeight); }
};

// Design sizes of the credits' two kinds of line: roles smaller, names larger.
inline constexpr int32_t kCreditRoleFontSize = 30;
inline constexpr int32_t kCreditNameFontSize = 34;

// How much smaller than design size the panels of a design width are shown
// (3840 being full size): the scale of the fonts their text is drawn in.
double ShownTextScale(int32_t designWidth);

// One piece of text at its place on the shown picture.
struct ShownPiece {
    std::string Text;
    FontHandle Font = 0;
    Colour Ink;
    int32_t X = 0;  // top-left corner, shown pixels
    int32_t Y = 0;
};

struct ShownBox {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

// Where each piece's text box lands on a picture of this width: its corner and
// the size the font renders it at. A piece that renders nothing has an empty box.
std::vector<ShownBox> ShownBoxes(const std::vector<ShownPiece>& pieces, int32_t width);

// Draws the pieces onto canvas. With a back colour, every box is filled first
// and the letters follow, so a box never clips letters of the piece before it.
void DrawShownPieces(Image& canvas, const std::vector<ShownPiece>& pieces, const Colour* back);

// A tagged text (see base/tagged_text.h) laid out in design pixels with the
// design-size font, so its lines break where they always did, and placed as
// pieces in the shown font. Returns the design y of its last line.
struct TaggedStyle {
    FontHandle DesignFont = 0;
    FontHandle ShownFont = 0;
    Colour Normal;
    Colour Highlight;
};
int32_t LayOutShownTaggedText(const ShownScale& scale, const TaggedStyle& style, int32_t left,
                              int32_t top, int32_t rightLimit, int32_t lineHeight,
                              const std::string& text, std::vector<ShownPiece>& pieces);

// One line centred on the shown picture with its top edge at design y.
ShownPiece CentredShownLine(const ShownScale& scale, FontHandle font, Colour ink,
                            const std::string& text, int32_t designTop);

}  // namespace zelvan::ui
