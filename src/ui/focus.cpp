/*
 * Decides which button gets the focus next and paints the ring around it. Buttons are reduced to
 * plain rectangles; ReadingOrder sorts the usable ones into rows, and MoveFocusAmong steps through
 * that order or searches it for the best place in a direction. Place indices count from 0 with -1
 * for none, while the button functions count from 1 with 0 for none and convert on the way in and
 * out. No state is kept here: the caller holds the current focus.
 */
#include "ui/focus.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/display.h"

namespace zelvan::ui {
using namespace zelvan::platform;

namespace {

// An empty function means no restriction, so it must be tested before being called.
bool Usable(const std::function<bool(int32_t)>& usable, int32_t i) {
    return !usable || usable(i);
}

// Centres doubled, so halves stay whole.
int64_t CentreX2(const FocusPlace& p) {
    return int64_t(p.Left) + p.Right;
}
int64_t CentreY2(const FocusPlace& p) {
    return int64_t(p.Top) + p.Bottom;
}

}  // namespace

std::vector<int32_t> ReadingOrder(std::span<const FocusPlace> places,
                                  const std::function<bool(int32_t)>& usable) {
    std::vector<int32_t> left;
    for (int32_t i = 0; i < int32_t(places.size()); ++i)
        if (Usable(usable, i)) left.push_back(i);
    std::stable_sort(left.begin(), left.end(), [&](int32_t a, int32_t b) {
        return places[size_t(a)].Top < places[size_t(b)].Top;
    });
    std::vector<int32_t> order;
    while (!left.empty()) {
        // The row of the topmost place left: every place reaching into its height.
        const FocusPlace& first = places[size_t(left.front())];
        // Rows are measured against the topmost place only, not chained: with heights 0 to 50, 40
        // to 90 and 80 to 130, the second joins the first, while the third starts a new row
        // although it overlaps the second.
        std::vector<int32_t> row, rest;
        for (int32_t i : left) {
            const FocusPlace& p = places[size_t(i)];
            (p.Top < first.Bottom && first.Top < p.Bottom ? row : rest).push_back(i);
        }
        std::stable_sort(row.begin(), row.end(), [&](int32_t a, int32_t b) {
            return places[size_t(a)].Left < places[size_t(b)].Left;
        });
        order.insert(order.end(), row.begin(), row.end());
        // The split keeps the order by top edge, so the front of the remainder is again its
        // topmost place and no new sort is needed.
        left = std::move(rest);
    }
    return order;
}

// Returns -1 only when no place is usable. A direction with nothing ahead returns from, so focus
// stays put, whereas Next and Previous wrap around.
int32_t MoveFocusAmong(std::span<const FocusPlace> places, int32_t from, FocusMove move,
                       const std::function<bool(int32_t)>& usable) {
    const std::vector<int32_t> order = ReadingOrder(places, usable);
    if (order.empty()) return -1;
    const auto at = std::find(order.begin(), order.end(), from);
    // Nothing focused yet, or the focused place is no longer usable: enter at the end that suits
    // the move.
    if (at == order.end()) return move == FocusMove::Previous ? order.back() : order.front();
    const size_t n = size_t(at - order.begin());
    if (move == FocusMove::Next) return order[(n + 1) % order.size()];
    // Adds size - 1 instead of subtracting 1, because n is unsigned: from 0 of 5 this gives 4.
    if (move == FocusMove::Previous) return order[(n + order.size() - 1) % order.size()];

    // Places level with this one (their sides reach into its height for a
    // sideways move, its width for an up or down move) come first, the nearest
    // ahead of them; otherwise the nearest that way, a step aside counting double.
    const FocusPlace& here = places[size_t(from)];
    const bool sideways = move == FocusMove::Left || move == FocusMove::Right;
    int32_t best = from;
    bool bestLevel = false;
    int64_t bestScore = std::numeric_limits<int64_t>::max();
    for (int32_t i : order) {
        if (i == from) continue;
        const FocusPlace& p = places[size_t(i)];
        const int64_t dx = CentreX2(p) - CentreX2(here), dy = CentreY2(p) - CentreY2(here);
        // Distance in the direction of the move, in doubled units; vertical values grow downwards,
        // so Up negates dy.
        const int64_t ahead = move == FocusMove::Up     ? -dy
                              : move == FocusMove::Down ? dy
                              : move == FocusMove::Left ? -dx
                                                        : dx;
        const int64_t aside = std::abs(sideways ? dy : dx);
        if (ahead <= 0) continue;
        const bool level = sideways ? p.Top < here.Bottom && here.Top < p.Bottom
                                    : p.Left < here.Right && here.Left < p.Right;
        if (bestLevel && !level) continue;
        // Level places: nearest ahead, then least beside this one's span (so
        // from a wide row the first of the buttons under it); others by the sum.
        const int64_t lo = sideways ? 2 * int64_t(here.Top) : 2 * int64_t(here.Left);
        const int64_t hi = sideways ? 2 * int64_t(here.Bottom) : 2 * int64_t(here.Right);
        const int64_t centre = sideways ? CentreY2(p) : CentreX2(p);
        const int64_t beside = centre < lo ? lo - centre : centre > hi ? centre - hi : 0;
        // The shift makes beside a mere tie-breaker as long as it is below 1048576. For places not
        // level, 100 ahead and 30 aside score 160 and lose to 140 ahead and 5 aside, which score
        // 150.
        const int64_t score = level ? (ahead << 20) + beside : ahead + 2 * aside;
        // The first level place wins whatever its score, since the two kinds of score are not
        // comparable. The strict comparison leaves ties with the earlier place in reading order.
        if ((level && !bestLevel) || score < bestScore) {
            bestScore = score;
            best = i;
            bestLevel = level;
        }
    }
    return best;
}

// Compares squared distances to the centres, not the edges, so no root is needed. Ties go to the
// lowest index, and -1 means nothing is usable.
int32_t NearestPlace(std::span<const FocusPlace> places, int32_t x, int32_t y,
                     const std::function<bool(int32_t)>& usable) {
    int32_t best = -1;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t i = 0; i < int32_t(places.size()); ++i) {
        if (!Usable(usable, i)) continue;
        const int64_t dx = CentreX2(places[size_t(i)]) - 2 * int64_t(x);
        const int64_t dy = CentreY2(places[size_t(i)]) - 2 * int64_t(y);
        const int64_t d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Keeps the buttons' order, which the conversion by 1 between place index and button number
// depends on.
std::vector<FocusPlace> PlacesOf(std::span<const ButtonRecord> buttons) {
    std::vector<FocusPlace> places;
    places.reserve(buttons.size());
    for (const ButtonRecord& b : buttons) places.push_back({b.Left, b.Top, b.Right, b.Bottom});
    return places;
}

std::vector<int32_t> ButtonReadingOrder(std::span<const ButtonRecord> buttons,
                                        const std::function<bool(int32_t)>& usable) {
    const std::vector<FocusPlace> places = PlacesOf(buttons);
    std::vector<int32_t> order = ReadingOrder(
        places, usable ? [&](int32_t i) { return usable(i + 1); } : std::function<bool(int32_t)>());
    for (int32_t& i : order) i += 1;
    return order;
}

// A current of 0 becomes place -1, which is never in the order, so the move enters at the first or
// last button. Likewise a result of -1 comes back as 0.
int32_t MoveButtonFocus(std::span<const ButtonRecord> buttons, int32_t current, FocusMove move,
                        const std::function<bool(int32_t)>& usable) {
    const std::vector<FocusPlace> places = PlacesOf(buttons);
    return MoveFocusAmong(
               places, current - 1, move,
               usable ? [&](int32_t i) { return usable(i + 1); } : std::function<bool(int32_t)>()) +
           1;
}

int32_t FocusRingBand(const LayoutMetrics& layout) {
    // A width of 1920 gives 5; the floor of 3 holds for widths below 1440.
    return std::max(3, layout.ScreenWidth / 360);
}

void DrawFocusRing(const FocusPlace& r, int32_t band) {
    const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0 || band <= 0) return;
    // Light inside, dark outside: one of the two always stands out.
    for (int32_t k : {2, 1}) {
        // With band 3 the dark frame covers 6 to 3 pixels outside the rectangle and the light one
        // 3 to 0, so the button itself is not painted over.
        const int32_t o = band * k;
        const Colour c = k == 2 ? kFocusRingDark : kFocusRingLight;
        FillScreenRect(r.Left - o, r.Top - o, w + 2 * o, band, c);
        FillScreenRect(r.Left - o, r.Bottom + o - band, w + 2 * o, band, c);
        // The side strips start below the top strip and end above the bottom one, so the corners
        // are painted once per frame.
        FillScreenRect(r.Left - o, r.Top - o + band, band, h + 2 * o - 2 * band, c);
        FillScreenRect(r.Right + o - band, r.Top - o + band, band, h + 2 * o - 2 * band, c);
    }
}

}  // namespace zelvan::ui
