/*
 * Checks how tagged text is split into lines and coloured pieces, and how the numbers in its tags
 * are read. LayOut runs DrawTaggedText with FixedWidth as the measure and a callback that records
 * what is drawn, so expected positions can be worked out by hand and no font is needed. The layout
 * table compares the pieces, in drawing order, and the returned height with literals. Number
 * parsing is tested on its own, and a last test joins the two at the int32_t limit.
 */
#include "base/tagged_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace zelvan::base;

namespace {

struct Piece {
    std::string text;
    int32_t x;
    int32_t y;
    bool highlighted;
    bool operator==(const Piece&) const = default;
};

// GoogleTest finds this through the namespace of Piece, so a failed comparison prints pieces in
// nearly the form the table writes them.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "{\"" << p.text << "\", " << p.x << ", " << p.y << ", "
              << (p.highlighted ? "hl" : "normal") << "}";
}

// Every code point is 10 pixels wide, a space included.
int32_t FixedWidth(const std::string& text) {
    int32_t n = 0;
    // Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx): "Öl " has four bytes but
    // three code points, so it is 30 pixels wide.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n * 10;
}

struct Layout {
    std::vector<Piece> pieces;
    int32_t result;
};

// The table's expected numbers are literals built on these three values: y 90 is kTop plus two
// lines of kLine. Changing one means reworking the table.
constexpr int32_t kLeft = 100;
constexpr int32_t kTop = 50;
constexpr int32_t kLine = 20;

Layout LayOut(const std::string& text, int32_t right = 1000) {
    Layout layout;
    layout.result = DrawTaggedText(kLeft, kTop, right, kLine, text, FixedWidth,
                                   [&](const std::string& t, int32_t x, int32_t y, bool hl) {
                                       layout.pieces.push_back({t, x, y, hl});
                                   });
    return layout;
}

constexpr bool N = false;
constexpr bool H = true;

// right is an x position, not a width: with the left margin at 100, a value of 190 leaves 90
// pixels. result is the top of the last line reached.
struct Case {
    const char* name;
    std::string text;
    int32_t right;
    std::vector<Piece> pieces;
    int32_t result;
};

// Pieces carry the space after their word, but the wrap test leaves it out: in "aaaa bbbb" the
// second word runs from 150 to 190, so a limit of 190 keeps it and 189 wraps it. Tags are left out
// too: c{ac{b} is measured as ab, from 150 to 170, though its inner c{ is drawn.
TEST(TaggedText, Layout) {
    const Case cases[] = {
        {"one line returns top", "one two", 1000, {{"one ", 100, 50, N}, {"two ", 140, 50, N}}, 50},
        {"n{1} starts the next line",
         "one n{1} two",
         1000,
         {{"one ", 100, 50, N}, {"two ", 100, 70, N}},
         70},
        {"n{2} leaves an empty line",
         "one n{2} two",
         1000,
         {{"one ", 100, 50, N}, {"two ", 100, 90, N}},
         90},
        {"n{0} returns to the margin",
         "one n{0} two",
         1000,
         {{"one ", 100, 50, N}, {"two ", 100, 50, N}},
         50},
        {"n{} returns to the margin",
         "one n{} two",
         1000,
         {{"one ", 100, 50, N}, {"two ", 100, 50, N}},
         50},
        {"n{-1} moves up", "one n{-1} two", 1000, {{"one ", 100, 50, N}, {"two ", 100, 30, N}}, 30},
        {"n{$2} reads hexadecimal",
         "a n{$2} b",
         1000,
         {{"a ", 100, 50, N}, {"b ", 100, 90, N}},
         90},
        {"glued line break is text and ends the colour",
         "c{red end.n{2} next",
         1000,
         {{"red ", 100, 50, H}, {"end.n{2 ", 140, 50, H}, {"next ", 220, 50, N}},
         50},
        {"tags are case-sensitive",
         "N{2} C{x}",
         1000,
         {{"N{2 ", 100, 50, N}, {"C{x ", 140, 50, N}},
         50},
        {"highlighted word",
         "c{apple} pie",
         1000,
         {{"apple ", 100, 50, H}, {"pie ", 160, 50, N}},
         50},
        {"highlight inside brackets",
         "(c{apple}) pie",
         1000,
         {{"(", 100, 50, N}, {"apple", 110, 50, H}, {") ", 160, 50, N}, {"pie ", 180, 50, N}},
         50},
        {"highlight over several words",
         "c{ripe red apple} now",
         1000,
         {{"ripe ", 100, 50, H},
          {"red ", 150, 50, H},
          {"apple ", 190, 50, H},
          {"now ", 250, 50, N}},
         50},
        {"run without an end stays highlighted",
         "c{ripe red",
         1000,
         {{"ripe ", 100, 50, H}, {"red ", 150, 50, H}},
         50},
        {"colour off inside a word",
         "c{ab}cd",
         1000,
         {{"ab", 100, 50, H}, {"cd ", 120, 50, N}},
         50},
        {"only the first colour-on is a tag, width without both",
         "xxxx c{ac{b}",
         170,
         {{"xxxx ", 100, 50, N}, {"ac{b ", 150, 50, H}},
         50},
        {"word reaching the limit exactly stays",
         "aaaa bbbb",
         190,
         {{"aaaa ", 100, 50, N}, {"bbbb ", 150, 50, N}},
         50},
        {"word one past the limit wraps",
         "aaaa bbbb",
         189,
         {{"aaaa ", 100, 50, N}, {"bbbb ", 100, 70, N}},
         70},
        {"wrap test ignores the tags",
         "aaaa c{bbbb}",
         190,
         {{"aaaa ", 100, 50, N}, {"bbbb ", 150, 50, H}},
         50},
        {"every wrap adds a line",
         "aaa bbb ccc ddd",
         180,
         {{"aaa ", 100, 50, N}, {"bbb ", 140, 50, N}, {"ccc ", 100, 70, N}, {"ddd ", 140, 70, N}},
         70},
        {"wraps and breaks add up",
         "aaa bbb ccc n{2} ddd",
         180,
         {{"aaa ", 100, 50, N}, {"bbb ", 140, 50, N}, {"ccc ", 100, 70, N}, {"ddd ", 100, 110, N}},
         110},
        {"empty word draws one space",
         "a  b",
         1000,
         {{"a ", 100, 50, N}, {" ", 120, 50, N}, {"b ", 130, 50, N}},
         50},
        {"leading and trailing spaces give empty words",
         " a ",
         1000,
         {{" ", 100, 50, N}, {"a ", 110, 50, N}, {" ", 130, 50, N}},
         50},
        {"first word wider than the line",
         "abcdefghijkl b",
         150,
         {{"abcdefghijkl ", 100, 70, N}, {"b ", 100, 90, N}},
         90},
        {"empty text draws one space", "", 1000, {{" ", 100, 50, N}}, 50},
        {"empty highlight draws a highlighted space",
         "c{} x",
         1000,
         {{" ", 100, 50, H}, {"x ", 110, 50, N}},
         50},
        {"measures code points of UTF-8 text",
         "für c{Öl}",
         1000,
         {{"für ", 100, 50, N}, {"Öl ", 140, 50, H}},
         50},
    };
    for (const Case& c : cases) {
        const Layout layout = LayOut(c.text, c.right);
        EXPECT_EQ(layout.pieces, c.pieces) << c.name;
        EXPECT_EQ(layout.result, c.result) << c.name;
    }
}

// Leading blanks and one sign are accepted, then $ selects base 16 and % base 2. Reading stops at
// the first character that is no digit of the base, so %102 reads 10 and gives 2. No digits give
// 0, also when a blank follows the sign, and values out of range are held at the int32_t limits.
TEST(TaggedText, TagNumbers) {
    struct NumberCase {
        std::string text;
        int32_t value;
    } cases[] = {
        {"3", 3},
        {" \t+4", 4},
        {"-2", -2},
        {"$1F", 31},
        {"$ff", 255},
        {"%101", 5},
        {"%102", 2},
        {"12ab", 12},
        {" 7 ", 7},
        {"x", 0},
        {"", 0},
        {"$", 0},
        {"$g", 0},
        {"+", 0},
        {"- 3", 0},
        {"99999999999999", INT32_MAX},
        {"-99999999999999", INT32_MIN},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(ParseTagNumber(c.text), c.value) << c.text;
}

// At 20 pixels a line, even the clamped count would pass INT32_MAX once multiplied, so the
// position has to be held at the limit too.
TEST(TaggedText, HugeLineBreakSaturates) {
    const Layout layout = LayOut("a n{99999999999} b");
    EXPECT_EQ(layout.result, INT32_MAX);
}

}  // namespace
