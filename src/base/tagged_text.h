#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace zelvan::base {

// Width in pixels of a UTF-8 text in the font the caller has chosen.
using MeasureTextFunction = std::function<int32_t(const std::string& text)>;
// Draws one piece of text with its top-left corner at (x, y), in the highlight colour when
// highlighted is true, otherwise in the normal colour.
using DrawTextFunction =
    std::function<void(const std::string& text, int32_t x, int32_t y, bool highlighted)>;

// Lays out a text with inline tags: words are split at single spaces and wrapped at
// rightLimit; the word "n{N}" moves down N lines; "c{" ... "}" marks highlighted words.
// Every drawn piece goes to draw; returns the y of the last line used.
int32_t DrawTaggedText(int32_t left, int32_t top, int32_t rightLimit, int32_t lineHeight,
                       const std::string& text, const MeasureTextFunction& measure,
                       const DrawTextFunction& draw);

// a + b, held at the int32_t bounds: the y a laid-out text returns may already be at one,
// and the caller placing the next text below it adds to it.
int32_t AddSaturating(int32_t a, int32_t b);

// The line count of a line-break tag: leading spaces and tabs, an optional sign, then
// decimal digits, or hexadecimal after "$", or binary after "%"; nothing readable gives 0.
int32_t ParseTagNumber(const std::string& text);

}  // namespace zelvan::base
