#pragma once
// Moving a visible focus without a mouse: between a screen's buttons, or
// between any set of places on screen (the board's free tiles), by arrow
// direction or in reading order; and the ring that shows where it is.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/colour.h"
#include "ui/buttons.h"
#include "ui/layout.h"

namespace zelvan::ui {
using namespace zelvan::base;

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

// A place the focus can stand on, as a rectangle with exclusive right and
// bottom edges.
struct FocusPlace {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Places in reading order: rows from the top (places whose heights overlap
// the row's first place share its row), each row from the left. Indices into
// places, only of those usable says yes to (all when usable is empty).
std::vector<int32_t> ReadingOrder(std::span<const FocusPlace> places,
                                  const std::function<bool(int32_t)>& usable = nullptr);

// Where the focus goes from place `from` (an index, -1 for none): for an arrow
// the nearest usable place whose centre lies that way (further off to the side
// counts double), `from` itself when there is none; for Next and Previous the
// neighbour in reading order, going round. From none every move goes to the
// first place in reading order (Previous: the last). -1 when nothing is usable.
int32_t MoveFocusAmong(std::span<const FocusPlace> places, int32_t from, FocusMove move,
                       const std::function<bool(int32_t)>& usable = nullptr);

// The nearest usable place to a point, by the distance of centres; -1 for none.
int32_t NearestPlace(std::span<const FocusPlace> places, int32_t x, int32_t y,
                     const std::function<bool(int32_t)>& usable = nullptr);

std::vector<FocusPlace> PlacesOf(std::span<const ButtonRecord> buttons);

// Button numbers (from 1, 0 for none) of a button list in reading order, and
// the focus moved on such a list.
std::vector<int32_t> ButtonReadingOrder(std::span<const ButtonRecord> buttons,
                                        const std::function<bool(int32_t)>& usable = nullptr);
int32_t MoveButtonFocus(std::span<const ButtonRecord> buttons, int32_t current, FocusMove move,
                        const std::function<bool(int32_t)>& usable = nullptr);

// How thick each of the ring's two bands is on this layout, at least 3 pixels.
int32_t FocusRingBand(const LayoutMetrics& layout);

// The focus ring just outside a rectangle: a dark band around a light one, so
// it reads on light and dark pictures alike (one of them stands out at least
// 3:1 from any colour).
inline constexpr Colour kFocusRingLight{255, 236, 80, 255};
inline constexpr Colour kFocusRingDark{20, 24, 48, 255};
void DrawFocusRing(const FocusPlace& around, int32_t band);

}  // namespace zelvan::ui
