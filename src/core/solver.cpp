#include "core/solver.h"

#include <algorithm>
#include <array>
#include <random>
#include <unordered_map>
#include <vector>

namespace zelvan::core {

// How the search sees the row: tiles of a kind cancel in threes and only at the
// end of the row, so the row is a word in which every kind is a letter of order
// three, kept in reduced form (runs of one or two, neighbours of other kinds).
// Two facts follow that the search leans on:
//  - Deleting every tile of one kind from a winning order leaves a winning
//    order, and the row is never longer at any point than before.
//  - Tiles of one kind picked one after another leave the row as it was once
//    they come to a multiple of three.
// So a kind that is all on the board (or only in the last run of the row) and
// whose tiles can be picked back to back, nothing but its own kind lying over
// them, can be taken at once: any win from here can be rearranged into one
// that starts so. These takes cost no branching at all.

namespace {

void InsertionSort(int32_t* v, int32_t n) {
    for (int32_t i = 1; i < n; ++i) {
        for (int32_t j = i; j > 0 && v[j - 1] > v[j]; --j) std::swap(v[j - 1], v[j]);
    }
}

constexpr int32_t kMaxTiles = 128;
constexpr int32_t kMaxKinds = 34;
constexpr int32_t kMaxRow = 10;
// Nodes for the depth-first search before the beams take over.
constexpr int64_t kDepthFirstBudget = 100'000;
// How far the missing tiles of a group may lie under others before the
// group counts as waiting for buried tiles.
constexpr int32_t kHoldReach = 8;
// Ways of judging the beam states (see Evaluate), tried in turn at each width.
constexpr int32_t kBeamWasteWeights[] = {15, 10, 20};

struct Mask {
    uint64_t Bits[2] = {0, 0};
    void Set(int32_t i) { Bits[i >> 6] |= 1ull << (i & 63); }
    void Clear(int32_t i) { Bits[i >> 6] &= ~(1ull << (i & 63)); }
    bool Has(int32_t i) const { return (Bits[i >> 6] >> (i & 63) & 1) != 0; }
    void Add(const Mask& o) {
        Bits[0] |= o.Bits[0];
        Bits[1] |= o.Bits[1];
    }
    bool Empty() const { return (Bits[0] | Bits[1]) == 0; }
    bool Meets(const Mask& o) const {
        return (Bits[0] & o.Bits[0]) != 0 || (Bits[1] & o.Bits[1]) != 0;
    }
    Mask And(const Mask& o) const {
        Mask r;
        r.Bits[0] = Bits[0] & o.Bits[0];
        r.Bits[1] = Bits[1] & o.Bits[1];
        return r;
    }
    Mask Minus(const Mask& o) const {
        Mask r;
        r.Bits[0] = Bits[0] & ~o.Bits[0];
        r.Bits[1] = Bits[1] & ~o.Bits[1];
        return r;
    }
    int32_t Count() const { return __builtin_popcountll(Bits[0]) + __builtin_popcountll(Bits[1]); }
    template <typename F>
    void ForEach(F f) const {
        for (int32_t w = 0; w < 2; ++w) {
            for (uint64_t b = Bits[w]; b != 0; b &= b - 1) f(w * 64 + __builtin_ctzll(b));
        }
    }
};

struct Key {
    uint64_t Removed[2];
    uint64_t Row;  // slot contents, 6 bits a kind, and the length in the top bits
    bool operator==(const Key&) const = default;
};

uint64_t HashKey(const Key& k) {
    uint64_t h = k.Removed[0] * 0x9E3779B97F4A7C15ull;
    h ^= (k.Removed[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (k.Row + (h << 6) + (h >> 2)) * 0x165667B19E3779F9ull;
    return h ^ (h >> 29);
}

// Open addressing; a row word of all ones marks a free entry (a real row
// never has its length bits all set).
class KeySet {
  public:
    KeySet() : entries_(1 << 12, Key{{0, 0}, kEmpty}) {}
    bool Contains(const Key& k) const {
        const size_t mask = entries_.size() - 1;
        for (size_t i = HashKey(k) & mask;; i = (i + 1) & mask) {
            if (entries_[i].Row == kEmpty) return false;
            if (entries_[i] == k) return true;
        }
    }
    void Insert(const Key& k) {
        if (2 * (count_ + 1) > entries_.size()) Grow();
        if (Place(entries_, k)) ++count_;
    }

  private:
    static constexpr uint64_t kEmpty = ~0ull;
    static bool Place(std::vector<Key>& table, const Key& k) {
        const size_t mask = table.size() - 1;
        for (size_t i = HashKey(k) & mask;; i = (i + 1) & mask) {
            if (table[i].Row == kEmpty) {
                table[i] = k;
                return true;
            }
            if (table[i] == k) return false;
        }
    }
    void Grow() {
        std::vector<Key> bigger(entries_.size() * 2, Key{{0, 0}, kEmpty});
        for (const Key& k : entries_) {
            if (k.Row != kEmpty) Place(bigger, k);
        }
        entries_.swap(bigger);
    }
    std::vector<Key> entries_;
    size_t count_ = 0;
};

struct Tile {
    int8_t Column, Row, Layer, Kind;
    std::vector<int32_t> Below;  // tiles this one rests on
    Mask Buries;                 // every tile under this one, however deep
    Mask Above;                  // every tile over this one, however high
};

struct Step {
    int32_t Tile;
    bool Triple;
};

// Depth-first search over (tiles taken, row contents). States proven lost are
// remembered; a lost state stays lost, so the memory survives restarts.
struct Search {
    std::vector<Tile> Tiles;
    std::array<Mask, kMaxKinds> OfKind{};
    int32_t KindCount = 0;
    int32_t Slots = 0;
    int32_t Longest = 0;                         // the row may hold this many tiles and go on
    std::array<int32_t, kMaxTiles> CoveredBy{};  // tiles directly above still on the board
    Mask Present;
    int8_t Row[kMaxRow + 2] = {};
    int32_t RowLength = 0;
    int32_t TilesLeft = 0;
    int32_t TriplesLeft = 0;
    std::array<int32_t, kMaxKinds> LeftOfKind{};  // on the board or in the row
    std::vector<Step> Path;
    KeySet Lost;
    std::mt19937 Rng{12345};
    int32_t Noise = 0;
    int64_t Nodes = 0;
    int64_t Budget = 0;
    bool OutOfBudget = false;

    Key StateKey() const {
        uint64_t row = static_cast<uint64_t>(RowLength) << 60;
        for (int32_t i = 0; i < RowLength; ++i) row |= static_cast<uint64_t>(Row[i]) << (6 * i);
        return Key{{~Present.Bits[0], ~Present.Bits[1]}, row};
    }

    Mask AboveAll(const Mask& m) const {
        Mask over;
        m.ForEach([&](int32_t t) { over.Add(Tiles[t].Above); });
        return over.And(Present);
    }

    // Picks a free tile; false (and nothing changed) when the pick would lose.
    bool Pick(int32_t t) {
        const int8_t kind = Tiles[t].Kind;
        const bool triple =
            RowLength >= 2 && Row[RowLength - 1] == kind && Row[RowLength - 2] == kind;
        if (!triple && (RowLength + 1 > Longest || TilesLeft == 1)) return false;
        Present.Clear(t);
        for (int32_t b : Tiles[t].Below) --CoveredBy[b];
        --TilesLeft;
        if (triple) {
            RowLength -= 2;
            --TriplesLeft;
            LeftOfKind[kind] -= 3;
        } else {
            Row[RowLength++] = kind;
        }
        Path.push_back(Step{t, triple});
        return true;
    }

    void Unpick() {
        const Step s = Path.back();
        Path.pop_back();
        const int8_t kind = Tiles[s.Tile].Kind;
        if (s.Triple) {
            Row[RowLength] = kind;
            Row[RowLength + 1] = kind;
            RowLength += 2;
            ++TriplesLeft;
            LeftOfKind[kind] += 3;
        } else {
            --RowLength;
        }
        Present.Set(s.Tile);
        for (int32_t b : Tiles[s.Tile].Below) ++CoveredBy[b];
        ++TilesLeft;
    }

    void UndoTo(size_t mark) {
        while (Path.size() > mark) Unpick();
    }

    // Takes every kind that can be taken without loss of generality (see the
    // top of the file); true when at least one was.
    bool TakeForcedKinds() {
        bool any = false;
        for (bool again = true; again;) {
            again = false;
            const int32_t top = RowLength > 0 ? Row[RowLength - 1] : 0;
            int32_t topRun = 0;
            while (topRun < RowLength && Row[RowLength - 1 - topRun] == top) ++topRun;
            std::array<bool, kMaxKinds> lower{};
            for (int32_t i = 0; i < RowLength - topRun; ++i) lower[Row[i]] = true;
            for (int32_t k = 1; k <= KindCount; ++k) {
                if (lower[k]) continue;
                const Mask mine = OfKind[k].And(Present);
                if (mine.Empty()) continue;
                const int32_t inRow = k == top ? topRun : 0;
                // The highest the row gets while they go.
                const int32_t peak = inRow == 0 ? RowLength + 2 : inRow == 1 ? RowLength + 1 : 0;
                if (peak > Longest) continue;
                if (!AboveAll(mine).Minus(mine).Empty()) continue;
                // Upper layers first: a tile of the kind over another goes before it.
                int32_t order[6];
                int32_t n = 0;
                mine.ForEach([&](int32_t t) {
                    if (n < 6) order[n++] = t;
                });
                if (n != mine.Count()) continue;
                for (int32_t i = 1; i < n; ++i) {
                    for (int32_t j = i; j > 0 && Tiles[order[j - 1]].Layer < Tiles[order[j]].Layer;
                         --j) {
                        std::swap(order[j - 1], order[j]);
                    }
                }
                for (int32_t i = 0; i < n; ++i) {
                    // Cannot fail: the row peaks as computed and ends as it was.
                    Pick(order[i]);
                }
                any = again = true;
                if (TriplesLeft == 0) return true;
                break;
            }
        }
        return any;
    }

    // Every group of equal tiles in the row needs a triple of its own of that
    // kind: more groups of a kind than triples of it left cannot be cleared.
    bool RowCanStillEmpty() const {
        std::array<int32_t, kMaxKinds> groups{};
        for (int32_t i = 0; i < RowLength; ++i) {
            if (i == 0 || Row[i] != Row[i - 1]) {
                if (++groups[Row[i]] * 3 > LeftOfKind[Row[i]]) return false;
            }
        }
        return true;
    }

    // Whether the group at the end of the row can still be finished. Its
    // missing tiles can only land once everything over them is gone, and all
    // of that must clear itself above the group in between, which takes at
    // least two free slots. When the tiles the group needs are known (no
    // other tile of its kind is left), the tiles over them are known too; a
    // kind among those is then needed in a multiple of three, and where that
    // is all that is left of it, all of it, with everything over it in turn.
    bool GroupReachable(int32_t end, int32_t topRun) const {
        const int32_t top = Row[end - 1];
        const bool isTop = end == RowLength;
        // Groups further up the row may take tiles of their kinds in any
        // number, and they may need no room of their own: only the top group
        // gets the checks that rely on room.
        std::array<bool, kMaxKinds> upper{};
        for (int32_t i = end; i < RowLength; ++i) upper[Row[i]] = true;
        if (upper[top]) return true;
        const int32_t room = isTop ? Longest - RowLength : kMaxRow;
        const int32_t missing = 3 - topRun;
        // Tiles on the board that the groups further down will need.
        std::array<int32_t, kMaxKinds> reserved{};
        for (int32_t i = 0; i < end - topRun;) {
            int32_t j = i;
            while (j < end - topRun && Row[j] == Row[i]) ++j;
            reserved[Row[i]] += 3 - (j - i);
            i = j;
        }
        const Mask topTiles = OfKind[top].And(Present);
        if (room < 2) {
            // Only tiles of the group's own kind can go before it is finished.
            int32_t reachable = 0;
            topTiles.ForEach([&](int32_t t) {
                if (Tiles[t].Above.And(Present).Minus(topTiles).Empty()) ++reachable;
            });
            if (reachable < missing) return false;
        }
        // Tiles that must go before the group can be finished: those over so
        // many of its kind that every choice of the missing tiles lies under
        // one of them (over any of them, when no other tile of the kind is left).
        const int32_t spare = topTiles.Count() - missing;
        if (spare < 0) return false;
        // atLeast[j]: tiles over j or more of them.
        Mask atLeast[7];
        atLeast[0] = Present;
        int32_t sets = 0;
        topTiles.ForEach([&](int32_t x) {
            const Mask over = Tiles[x].Above.And(Present);
            ++sets;
            for (int32_t j = std::min(sets, 6); j >= 1; --j) {
                atLeast[j].Add(atLeast[j - 1].And(over));
            }
        });
        Mask between = atLeast[spare + 1].Minus(topTiles);
        // They clear each other above the group: a kind among them is needed
        // in a multiple of three, and where that is all that is left of it,
        // all of it goes too, with everything over it.
        std::array<bool, kMaxKinds> whole{};
        whole[top] = true;
        Mask fresh = between;
        while (!fresh.Empty()) {
            if (room < 2) return false;
            Mask added;
            bool fits = true;
            fresh.ForEach([&](int32_t t) {
                const int32_t k = Tiles[t].Kind;
                if (whole[k] || upper[k] || !fits) return;
                const Mask onBoard = OfKind[k].And(Present);
                const int32_t required = (onBoard.And(between).Count() + 2) / 3 * 3;
                const int32_t available = onBoard.Count();
                if (required + reserved[k] > available) {
                    fits = false;
                    return;
                }
                if (reserved[k] != 0 || required != available) return;
                whole[k] = true;
                added.Add(onBoard.Minus(between));
            });
            if (!fits) return false;
            between.Add(added);
            const Mask over = AboveAll(added).Minus(between).Minus(topTiles);
            between.Add(over);
            fresh = over;
        }
        return true;
    }

    // Every group of the row, from the top down.
    bool RowGroupsReachable() const {
        for (int32_t end = RowLength; end > 0;) {
            int32_t run = 1;
            while (run < end && Row[end - 1 - run] == Row[end - 1]) ++run;
            if (!GroupReachable(end, run)) return false;
            end -= run;
        }
        return true;
    }

    int32_t Frees(int32_t t) const {
        int32_t n = 0;
        for (int32_t b : Tiles[t].Below) n += CoveredBy[b] == 1;
        return n;
    }

    bool Solve() {
        if (++Nodes > Budget) {
            OutOfBudget = true;
            return false;
        }
        const size_t mark = Path.size();
        TakeForcedKinds();
        if (TriplesLeft == 0) return true;
        const Key key = StateKey();
        if (Lost.Contains(key)) {
            UndoTo(mark);
            return false;
        }
        const int32_t top = RowLength > 0 ? Row[RowLength - 1] : 0;
        int32_t topRun = 0;
        while (topRun < RowLength && Row[RowLength - 1 - topRun] == top) ++topRun;
        if (!RowCanStillEmpty() || !RowGroupsReachable()) {
            Lost.Insert(key);
            UndoTo(mark);
            return false;
        }

        std::array<int32_t, kMaxKinds> freeOfKind{};
        int32_t candidates[kMaxTiles];
        int32_t candidateCount = 0;
        Present.ForEach([&](int32_t t) {
            if (CoveredBy[t] != 0) return;
            candidates[candidateCount++] = t;
            ++freeOfKind[Tiles[t].Kind];
        });
        std::array<bool, kMaxKinds> inRow{};
        for (int32_t i = 0; i < RowLength; ++i) inRow[Row[i]] = true;
        const Mask wanted = top != 0 ? OfKind[top].And(Present) : Mask{};
        std::array<int32_t, kMaxTiles> load{};
        Present.ForEach([&](int32_t t) { load[t] = Tiles[t].Above.And(Present).Count(); });
        // A group waiting for deeply buried tiles (a hold) will wait whatever
        // is done; the row holding nothing else is a good moment for another.
        bool onlyHolds = true;
        for (int32_t i = 0; i < RowLength && onlyHolds;) {
            int32_t j = i;
            while (j < RowLength && Row[j] == Row[i]) ++j;
            int32_t loads[6];
            int32_t n = 0;
            OfKind[Row[i]].And(Present).ForEach([&](int32_t o) {
                if (n < 6) loads[n++] = load[o];
            });
            InsertionSort(loads, n);
            int32_t cost = 0;
            for (int32_t m = 0; m < 3 - (j - i) && m < n; ++m) cost += loads[m];
            if (cost < kHoldReach) onlyHolds = false;
            i = j;
        }

        // Best first. The group at the end of the row is what the next picks
        // work for: its own tiles, then tiles over them. A tile opening a group
        // of its own is worth what finishing that group will cost: how much
        // lies over the cheapest two others of its kind.
        std::pair<int32_t, int32_t> order[kMaxTiles];
        int32_t orderCount = 0;
        for (int32_t i = 0; i < candidateCount; ++i) {
            const int32_t t = candidates[i];
            const int32_t k = Tiles[t].Kind;
            int32_t score = 0;
            if (k == top) {
                score = topRun == 2 ? 2000 : 1500;
            } else {
                int32_t best[2] = {1000, 1000};
                OfKind[k].And(Present).ForEach([&](int32_t o) {
                    if (o == t) return;
                    const int32_t c = load[o] - (Tiles[t].Buries.Has(o) ? 1 : 0);
                    if (c < best[0]) {
                        best[1] = best[0];
                        best[0] = c;
                    } else if (c < best[1]) {
                        best[1] = c;
                    }
                });
                const int32_t cost = best[0] + best[1];
                score = 400 - 40 * std::min(cost, 10);
                if (onlyHolds && cost >= kHoldReach) score += 1000;
                if (inRow[k]) score -= 600;
                if (top != 0 && Tiles[t].Buries.Meets(wanted)) {
                    score += 300;
                    for (int32_t b : Tiles[t].Below) {
                        if (CoveredBy[b] == 1 && Tiles[b].Kind == top) score += 150;
                    }
                }
            }
            score += 10 * Frees(t) + 100 * Tiles[t].Buries.And(Present).Count();
            if (Noise > 0) score += static_cast<int32_t>(Rng() % static_cast<uint32_t>(Noise));
            order[orderCount++] = {-score, t};
        }
        std::sort(order, order + orderCount);

        for (int32_t i = 0; i < orderCount; ++i) {
            if (!Pick(order[i].second)) continue;
            if (TriplesLeft == 0 || Solve()) return true;
            Unpick();
            if (OutOfBudget) {
                UndoTo(mark);
                return false;
            }
        }
        Lost.Insert(key);
        UndoTo(mark);
        return false;
    }

    // Breadth-first over the number of tiles taken, keeping only the `width`
    // most promising states of each count, at most one for each row content:
    // states that differ only in which tiles are gone crowd out the rarer
    // rows a level may need (several groups waiting at the bottom of the row
    // for tiles buried deep, while the rest of the game plays above them).
    struct Node {
        Mask Present;
        uint64_t Row;
        int32_t Last;  // entry in Trail of the last pick that led here
        int32_t Score;
    };
    struct TrailEntry {
        int32_t Parent;
        int32_t Tile;
    };
    std::vector<TrailEntry> Trail;
    int32_t WasteWeight = 0;

    uint64_t PackRow() const { return StateKey().Row; }

    int32_t Record(int32_t last) {
        for (const Step& st : Path) {
            Trail.push_back(TrailEntry{last, st.Tile});
            last = static_cast<int32_t>(Trail.size()) - 1;
        }
        return last;
    }

    void Load(const Node& n) {
        Present = n.Present;
        CoveredBy.fill(0);
        TilesLeft = 0;
        LeftOfKind.fill(0);
        Present.ForEach([&](int32_t t) {
            ++TilesLeft;
            ++LeftOfKind[Tiles[t].Kind];
            for (int32_t b : Tiles[t].Below) ++CoveredBy[b];
        });
        RowLength = static_cast<int32_t>(n.Row >> 60);
        for (int32_t i = 0; i < RowLength; ++i) {
            Row[i] = static_cast<int8_t>(n.Row >> (6 * i) & 63);
            ++LeftOfKind[Row[i]];
        }
        TriplesLeft = (TilesLeft + RowLength) / 3;
        Path.clear();
    }

    // Higher is better. Tiles still lying under others are work to come, free
    // tiles are choice. A group in the row whose missing tiles are within easy
    // reach but not yet taken wastes its slots; one waiting for deeply buried
    // tiles has to wait anyway and costs nothing here.
    int32_t Evaluate() const {
        int32_t freeCount = 0;
        int32_t blocked = 0;
        std::array<int32_t, kMaxTiles> load{};
        Present.ForEach([&](int32_t t) {
            freeCount += CoveredBy[t] == 0;
            load[t] = Tiles[t].Above.And(Present).Count();
            blocked += load[t];
        });
        int32_t waste = 0;
        for (int32_t i = 0; i < RowLength;) {
            int32_t j = i;
            while (j < RowLength && Row[j] == Row[i]) ++j;
            int32_t loads[6];
            int32_t n = 0;
            OfKind[Row[i]].And(Present).ForEach([&](int32_t t) {
                if (n < 6) loads[n++] = load[t];
            });
            InsertionSort(loads, n);
            int32_t reach = 0;
            for (int32_t m = 0; m < 3 - (j - i) && m < n; ++m) reach += loads[m];
            waste += (j - i) * std::max(0, WasteWeight - reach);
            i = j;
        }
        return 3 * freeCount - blocked - waste;
    }

    bool Beam(int32_t width, int32_t tileCount, int64_t budget, std::vector<int32_t>& winning) {
        std::vector<std::vector<Node>> buckets(tileCount + 1);
        Trail.clear();
        KeySet seen;
        const auto won = [&](int32_t last) {
            winning.clear();
            for (int32_t e = last; e >= 0; e = Trail[e].Parent) winning.push_back(Trail[e].Tile);
            std::reverse(winning.begin(), winning.end());
            return true;
        };
        TakeForcedKinds();
        const int32_t rootLast = Record(-1);
        if (TriplesLeft == 0) return won(rootLast);
        buckets[tileCount - TilesLeft].push_back(Node{Present, PackRow(), rootLast, 0});
        std::unordered_map<uint64_t, bool> rows;
        for (int32_t d = 0; d <= tileCount; ++d) {
            std::vector<Node>& level = buckets[d];
            if (static_cast<int32_t>(level.size()) > width) {
                std::sort(level.begin(), level.end(),
                          [](const Node& a, const Node& b) { return a.Score > b.Score; });
                rows.clear();
                size_t kept = 0;
                for (size_t i = 0; i < level.size() && kept < static_cast<size_t>(width); ++i) {
                    if (rows.emplace(level[i].Row, true).second) level[kept++] = level[i];
                }
                level.resize(kept);
            }
            for (const Node& n : level) {
                if (++Nodes > budget) return false;
                Load(n);
                int32_t candidates[kMaxTiles];
                int32_t count = 0;
                Present.ForEach([&](int32_t t) {
                    if (CoveredBy[t] == 0) candidates[count++] = t;
                });
                for (int32_t i = 0; i < count; ++i) {
                    if (!Pick(candidates[i])) continue;
                    TakeForcedKinds();
                    const Key key = StateKey();
                    if (!seen.Contains(key)) {
                        seen.Insert(key);
                    } else {
                        UndoTo(0);
                        continue;
                    }
                    if (TriplesLeft == 0 || (RowCanStillEmpty() && RowGroupsReachable())) {
                        const int32_t last = Record(n.Last);
                        if (TriplesLeft == 0) return won(last);
                        buckets[tileCount - TilesLeft].push_back(
                            Node{Present, key.Row, last, Evaluate()});
                    }
                    UndoTo(0);
                }
            }
            std::vector<Node>().swap(level);
        }
        return false;
    }
};

}  // namespace

bool SolveLevel(const LevelRecord& record, std::vector<SolverMove>& moves, SolverStats* stats,
                int64_t nodeBudget) {
    moves.clear();
    if (stats != nullptr) *stats = SolverStats{};
    RecordCursor cursor = OpenRecord(record);
    const LevelHeader h = ReadLevelHeader(cursor);
    if (h.MaxLayer < 0 || h.MaxLayer > 2 || h.MaxRow < 0 || h.MaxRow > 5 || h.MaxColumn < 0 ||
        h.MaxColumn > 13 || h.LastSlotIndex < 2 || h.LastSlotIndex >= kMaxRow) {
        return false;
    }

    Search s;
    int32_t index[3][6][14];
    for (int32_t l = 0; l <= h.MaxLayer; ++l) {
        for (int32_t r = 0; r <= h.MaxRow; ++r) {
            for (int32_t c = 0; c <= h.MaxColumn; ++c) {
                const int8_t v = ReadRecordByte(cursor);
                index[l][r][c] = -1;
                if (v <= 0) continue;
                if (v >= kMaxKinds || static_cast<int32_t>(s.Tiles.size()) >= kMaxTiles) {
                    return false;
                }
                index[l][r][c] = static_cast<int32_t>(s.Tiles.size());
                s.Tiles.push_back(Tile{static_cast<int8_t>(c),
                                       static_cast<int8_t>(r),
                                       static_cast<int8_t>(l),
                                       v,
                                       {},
                                       {},
                                       {}});
                s.KindCount = std::max<int32_t>(s.KindCount, v);
            }
        }
    }
    const int32_t tileCount = static_cast<int32_t>(s.Tiles.size());
    for (Tile& t : s.Tiles) {
        if (t.Layer == 0) continue;
        for (int32_t dr = 0; dr <= 1; ++dr) {
            for (int32_t dc = 0; dc <= 1; ++dc) {
                const int32_t c = t.Column + dc, r = t.Row + dr;
                if (c > h.MaxColumn || r > h.MaxRow) continue;
                const int32_t below = index[t.Layer - 1][r][c];
                if (below >= 0) t.Below.push_back(below);
            }
        }
    }
    // Tiles are numbered layer by layer, so those below come first.
    for (int32_t i = tileCount - 1; i >= 0; --i) {
        for (int32_t b : s.Tiles[i].Below) {
            s.Tiles[b].Above.Set(i);
            s.Tiles[b].Above.Add(s.Tiles[i].Above);
        }
    }
    for (int32_t i = 0; i < tileCount; ++i) {
        Tile& t = s.Tiles[i];
        for (int32_t b : t.Below) {
            t.Buries.Set(b);
            t.Buries.Add(s.Tiles[b].Buries);
        }
        s.Present.Set(i);
        s.OfKind[t.Kind].Set(i);
        s.LeftOfKind[t.Kind] += 1;
        for (int32_t b : t.Below) ++s.CoveredBy[b];
    }
    s.TilesLeft = tileCount;
    s.TriplesLeft = h.TripleCount;
    // The row only ever empties in triples.
    if (s.TriplesLeft <= 0 || tileCount != 3 * s.TriplesLeft) return false;
    for (int32_t k = 1; k <= s.KindCount; ++k) {
        if (s.LeftOfKind[k] % 3 != 0 || s.LeftOfKind[k] > 6) return false;
    }

    // A landing on the last slot loses unless it makes a triple.
    s.Slots = h.LastSlotIndex + 1;
    s.Longest = s.Slots - 1;
    // First a depth-first search in short restarts with a more and more
    // shuffled order: a bad early pick costs one slice instead of the whole
    // budget, and proven-lost states carry over. It wins most levels at once.
    bool won = false;
    bool exhausted = false;
    const int64_t firstBudget = std::min(nodeBudget, kDepthFirstBudget);
    for (int32_t attempt = 0; !won && s.Nodes < firstBudget; ++attempt) {
        s.Budget = std::min(firstBudget, s.Nodes + 1000);
        s.OutOfBudget = false;
        s.Noise = attempt == 0 ? 0 : 200 + 20 * attempt;
        won = s.Solve();
        if (!won && !s.OutOfBudget) exhausted = true;  // searched to the end: cannot be won
        if (exhausted) break;
    }
    std::vector<int32_t> picks;
    if (won) {
        for (const Step& step : s.Path) picks.push_back(step.Tile);
    }
    // Then beams of growing width, each width with a few ways of judging.
    s.Lost = KeySet();  // the beams keep no such memory
    const Search start = s;
    for (int32_t width = 100; !won && !exhausted && s.Nodes < nodeBudget; width *= 2) {
        for (const int32_t waste : kBeamWasteWeights) {
            Search b = start;
            b.WasteWeight = waste;
            b.Nodes = s.Nodes;
            won = b.Beam(width, tileCount, nodeBudget, picks);
            s.Nodes = b.Nodes;
            if (won || s.Nodes >= nodeBudget) break;
        }
    }
    if (stats != nullptr) {
        stats->Nodes = s.Nodes;
        stats->Exhausted = !won && !exhausted;
    }
    if (!won) return false;
    for (const int32_t t : picks) {
        moves.push_back(SolverMove{s.Tiles[t].Column, s.Tiles[t].Row, s.Tiles[t].Layer});
    }
    return true;
}

}  // namespace zelvan::core
