/*
 * Lays out one string of marked-up text word by word, handing each piece to the caller's draw
 * function at a pen position that starts at left, top. Words are split at spaces, then each is
 * either a line-break tag or text that may switch the highlight on or off. The pen and the
 * highlight carry over from word to word, so order matters. Coordinates are added in 64 bits and
 * clamped, so extreme tag numbers cannot overflow.
 */
#include "base/tagged_text.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace zelvan::base {

namespace {

// Adjacent spaces give empty words, which later draw as a lone space, so the spacing survives.
// Empty text gives one empty word.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t space = text.find(' ', start);
        if (space == std::string::npos) {
            words.push_back(text.substr(start));
            return words;
        }
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
}

// The piece must not be empty: the search would then never advance.
void RemoveAll(std::string& text, const std::string& piece) {
    std::string result;
    size_t start = 0;
    for (size_t found; (found = text.find(piece, start)) != std::string::npos;
         start = found + piece.size()) {
        result.append(text, start, found - start);
    }
    result.append(text, start, std::string::npos);
    text = std::move(result);
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

int32_t ClampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// A digit too large for the base gives -1, as a non-digit does, so "%102" stops at the 2 and
// parses as 2.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

}  // namespace

int32_t AddSaturating(int32_t a, int32_t b) {
    return ClampToInt32(int64_t(a) + b);
}

// The sign comes before the base mark: "-$1F" gives -31. Text without digits gives 0.
int32_t ParseTagNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    // Saturate: a tag in a language file must not overflow the arithmetic.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) break;
        // Past 2^40 further digits are dropped; the value is already far beyond int32_t, so the
        // final clamp gives the same limit.
        if (value < (int64_t(1) << 40)) value = value * base + digit;
    }
    return ClampToInt32(negative ? -value : value);
}

int32_t DrawTaggedText(int32_t left, int32_t top, int32_t rightLimit, int32_t lineHeight,
                       const std::string& text, const MeasureTextFunction& measure,
                       const DrawTextFunction& draw) {
    int32_t x = left;
    int32_t y = top;
    bool highlighted = false;

    // Draws a piece at the pen position in the current colour and moves the pen past it.
    auto drawPiece = [&](const std::string& piece) {
        if (piece.empty()) return;
        draw(piece, x, y, highlighted);
        x = ClampToInt32(int64_t(x) + measure(piece));
    };

    for (std::string word : SplitAtSpaces(text)) {
        // "n{2}" moves down two line heights and back to left; "n{}" only returns to left. No
        // space is drawn after it.
        if (word.size() >= 3 && StartsWith(word, "n{") && word.back() == '}') {
            const int32_t lines = ParseTagNumber(word.substr(2, word.size() - 3));
            x = left;
            y = ClampToInt32(int64_t(y) + int64_t(lines) * lineHeight);
            continue;
        }

        std::string bare = word;
        RemoveAll(bare, "c{");
        RemoveAll(bare, "}");
        // The word alone, without its following space, decides; a word is wrapped only once.
        if (int64_t(x) + measure(bare) > rightLimit) {
            x = left;
            y = ClampToInt32(int64_t(y) + lineHeight);
        }

        const size_t colourOn = word.find("c{");
        if (colourOn != std::string::npos) {
            drawPiece(word.substr(0, colourOn));
            highlighted = true;
            word.erase(0, colourOn + 2);
        }

        // Searched after the opening tag is cut off, so "c{Key}," draws "Key" highlighted and ", "
        // plain. Without a closing brace the highlight runs on into the next word.
        const size_t colourOff = word.find('}');
        if (colourOff == std::string::npos) {
            drawPiece(word + " ");
        } else if (word.back() == '}') {
            word.pop_back();
            drawPiece(word + " ");
            highlighted = false;
        } else {
            drawPiece(word.substr(0, colourOff));
            highlighted = false;
            drawPiece(word.substr(colourOff + 1) + " ");
        }
    }
    // The top of the last line, not the position below it.
    return y;
}

}  // namespace zelvan::base
