#include "ui/shown_text.h"

#include <algorithm>

#include "base/tagged_text.h"

namespace zelvan::ui {

double ShownTextScale(int32_t designWidth) {
    return designWidth > 0 ? designWidth / 3840.0 : 1.0;
}

namespace {

// Rendered only as far as a picture of this width shows it.
bool Render(const ShownPiece& piece, int32_t width, Image& text) {
    if (piece.X >= width) return false;
    return RenderText(piece.Font, piece.Text, piece.Ink, nullptr, width - std::max(piece.X, 0),
                      text);
}

}  // namespace

std::vector<ShownBox> ShownBoxes(const std::vector<ShownPiece>& pieces, int32_t width) {
    std::vector<ShownBox> boxes;
    boxes.reserve(pieces.size());
    for (const ShownPiece& piece : pieces) {
        Image text;
        if (Render(piece, width, text))
            boxes.push_back({piece.X, piece.Y, text.width, text.height});
        else
            boxes.push_back({piece.X, piece.Y, 0, 0});
    }
    return boxes;
}

void DrawShownPieces(Image& canvas, const std::vector<ShownPiece>& pieces, const Colour* back) {
    std::vector<Image> texts(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        // A piece below the picture is not rendered at all.
        if (pieces[i].Y >= canvas.height || !Render(pieces[i], canvas.width, texts[i]))
            texts[i] = Image{};
    if (back)
        for (size_t i = 0; i < pieces.size(); ++i)
            if (!texts[i].Empty())
                FillRect(canvas, pieces[i].X, pieces[i].Y, texts[i].width, texts[i].height, *back);
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!texts[i].Empty())
            BlitImage(texts[i], canvas, pieces[i].X, pieces[i].Y, BlitMode::Blend);
}

int32_t LayOutShownTaggedText(const ShownScale& scale, const TaggedStyle& style, int32_t left,
                              int32_t top, int32_t rightLimit, int32_t lineHeight,
                              const std::string& text, std::vector<ShownPiece>& pieces) {
    const FontHandle designFont = style.DesignFont;
    const MeasureTextFunction measure = [designFont](const std::string& piece) {
        return MeasureTextWidth(designFont, piece);
    };
    // A piece renders a pixel or so wider or narrower than its design width
    // scaled; one that would run into the next is followed a little later, so
    // the space between two words never closes up. The parts of one word (its
    // coloured part and the rest, as in "c{three}.") follow each other at
    // their shown ends, so no gap ever opens inside a word.
    int32_t lineY = -1, lineEnd = 0, designEnd = -1;
    bool glued = false;  // the piece before ended without its word's space
    const DrawTextFunction place = [&](const std::string& piece, int32_t x, int32_t y,
                                       bool highlighted) {
        ShownPiece shown{piece, style.ShownFont, highlighted ? style.Highlight : style.Normal,
                         scale.X(x), scale.Y(y)};
        if (shown.Y == lineY && (shown.X < lineEnd || (glued && x == designEnd))) shown.X = lineEnd;
        lineY = shown.Y;
        lineEnd = shown.X + MeasureTextWidth(style.ShownFont, piece);
        designEnd = x + MeasureTextWidth(designFont, piece);
        glued = !piece.empty() && piece.back() != ' ';
        pieces.push_back(std::move(shown));
    };
    return DrawTaggedText(left, top, rightLimit, lineHeight, text, measure, place);
}

ShownPiece CentredShownLine(const ShownScale& scale, FontHandle font, Colour ink,
                            const std::string& text, int32_t designTop) {
    ShownPiece piece{text, font, ink, 0, scale.Y(designTop)};
    Image rendered;
    // Centred on the width it renders at, as every centred line of a panel is.
    if (Render(piece, scale.Width, rendered)) piece.X = scale.Width / 2 - rendered.width / 2;
    return piece;
}

}  // namespace zelvan::ui
