// The search also runs in the unoptimised test build; without optimisation it
// is several times slower there.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif

#include "core/solver.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

constexpr int32_t kMaxTiles = 128;
constexpr int32_t kMaxKinds = 34;
constexpr int32_t kMaxRow = 10;

struct Mask {
    uint64_t Bits[2] = {0, 0};
    void Set(int32_t i) { Bits[i >> 6] |= 1ull << (i & 63); }
    void Clear(int32_t i) { Bits[i >> 6] &= ~(1ull << (i & 63)); }
    void Add(const Mask& o) {
        Bits[0] |= o.Bits[0];
        Bits[1] |= o.Bits[1];
    }
    bool Empty() const { return (Bits[0] | Bits[1]) == 0; }
    bool Meets(const Mask& o) const {
        return (Bits[0] & o.Bits[0]) != 0 || (Bits[1] & o.Bits[1]) != 0;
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

// Depth-first search over (tiles taken, row contents). States proven lost are
// remembered; a lost state stays lost, so the memory survives restarts.
struct Search {
    std::vector<Tile> Tiles;
    std::array<Mask, kMaxKinds> OfKind{};
    int32_t Slots = 0;
    std::array<int32_t, kMaxTiles> CoveredBy{};  // tiles above still on the board
    Mask Present;
    Mask RemovedMask;
    int8_t Row[kMaxRow] = {};
    int32_t RowLength = 0;
    int32_t TilesLeft = 0;
    int32_t TriplesLeft = 0;
    std::array<int32_t, kMaxKinds> LeftOfKind{};  // on the board or in the row
    std::vector<int32_t> Path;
    KeySet Lost;
    std::mt19937 Rng{12345};
    int32_t Noise = 0;
    int64_t Nodes = 0;
    int64_t Budget = 0;
    bool OutOfBudget = false;

    Key StateKey() const {
        uint64_t row = static_cast<uint64_t>(RowLength) << 60;
        for (int32_t i = 0; i < RowLength; ++i) row |= static_cast<uint64_t>(Row[i]) << (6 * i);
        return Key{{RemovedMask.Bits[0], RemovedMask.Bits[1]}, row};
    }

    bool Free(int32_t t) const {
        return (Present.Bits[t >> 6] >> (t & 63) & 1) != 0 && CoveredBy[t] == 0;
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

    static int32_t Count(const Mask& m) {
        return __builtin_popcountll(m.Bits[0]) + __builtin_popcountll(m.Bits[1]);
    }
    Mask PresentOf(const Mask& m) const {
        Mask r = m;
        r.Bits[0] &= Present.Bits[0];
        r.Bits[1] &= Present.Bits[1];
        return r;
    }
    Mask AboveAll(const Mask& m) const {
        Mask over;
        for (int32_t w = 0; w < 2; ++w) {
            for (uint64_t b = m.Bits[w]; b != 0; b &= b - 1) {
                over.Add(Tiles[w * 64 + __builtin_ctzll(b)].Above);
            }
        }
        return PresentOf(over);
    }

    // Whether the group at the end of the row can still be finished. Its
    // missing tiles can only land once everything over them is gone, and all
    // of that must clear itself above the group in between, which takes at
    // least two free slots. When the tiles the group needs are known (no
    // other tile of its kind is left), the tiles over them are known too; a
    // kind among those is then needed in a multiple of three, and where that
    // is all that is left of it, all of it, with everything over it in turn.
    bool TopGroupReachable(int32_t top, int32_t topRun) const {
        if (RowLength == 0) return true;
        const int32_t room = Slots - 1 - RowLength;
        const int32_t missing = 3 - topRun;
        // Tiles on the board that the groups further down will need.
        std::array<int32_t, kMaxKinds> reserved{};
        for (int32_t i = 0; i < RowLength - topRun;) {
            int32_t j = i;
            while (j < RowLength - topRun && Row[j] == Row[i]) ++j;
            reserved[Row[i]] += 3 - (j - i);
            i = j;
        }
        const Mask topTiles = PresentOf(OfKind[top]);
        if (room < 2) {
            // Only tiles of the group's own kind can go before it is finished.
            int32_t reachable = 0;
            for (int32_t w = 0; w < 2; ++w) {
                for (uint64_t b = topTiles.Bits[w]; b != 0; b &= b - 1) {
                    const Mask& above = Tiles[w * 64 + __builtin_ctzll(b)].Above;
                    if (((above.Bits[0] & Present.Bits[0]) & ~topTiles.Bits[0]) == 0 &&
                        ((above.Bits[1] & Present.Bits[1]) & ~topTiles.Bits[1]) == 0) {
                        ++reachable;
                    }
                }
            }
            if (reachable < missing) return false;
        }
        // Tiles that must go before the group can be finished: those over so
        // many of its kind that every choice of the missing tiles lies under
        // one of them (over any of them, when no other tile of the kind is left).
        const int32_t spare = Count(topTiles) - missing;
        Mask between;
        for (int32_t t = 0; t < static_cast<int32_t>(Tiles.size()); ++t) {
            if (!(Present.Bits[t >> 6] >> (t & 63) & 1) || Tiles[t].Kind == top) continue;
            Mask under = Tiles[t].Buries;
            under.Bits[0] &= topTiles.Bits[0];
            under.Bits[1] &= topTiles.Bits[1];
            if (Count(under) > spare) between.Set(t);
        }
        // They clear each other above the group: a kind among them is needed
        // in a multiple of three, and where that is all that is left of it,
        // all of it goes too, with everything over it.
        std::array<bool, kMaxKinds> whole{};
        whole[top] = true;
        Mask fresh = between;
        while (!fresh.Empty()) {
            if (room < 2) return false;
            Mask added;
            for (int32_t w = 0; w < 2; ++w) {
                for (uint64_t b = fresh.Bits[w]; b != 0; b &= b - 1) {
                    const int32_t k = Tiles[w * 64 + __builtin_ctzll(b)].Kind;
                    if (whole[k]) continue;
                    const Mask onBoard = PresentOf(OfKind[k]);
                    Mask inBetween = onBoard;
                    inBetween.Bits[0] &= between.Bits[0];
                    inBetween.Bits[1] &= between.Bits[1];
                    const int32_t required = (Count(inBetween) + 2) / 3 * 3;
                    const int32_t available = Count(onBoard);
                    if (required + reserved[k] > available) return false;
                    if (reserved[k] != 0 || required != available) continue;
                    whole[k] = true;
                    Mask rest = onBoard;
                    rest.Bits[0] &= ~between.Bits[0];
                    rest.Bits[1] &= ~between.Bits[1];
                    added.Add(rest);
                }
            }
            between.Add(added);
            Mask over = AboveAll(added);
            over.Bits[0] &= ~between.Bits[0] & ~topTiles.Bits[0];
            over.Bits[1] &= ~between.Bits[1] & ~topTiles.Bits[1];
            between.Add(over);
            fresh = over;
        }
        return true;
    }

    void Take(int32_t t) {
        Present.Clear(t);
        RemovedMask.Set(t);
        for (int32_t b : Tiles[t].Below) --CoveredBy[b];
        --TilesLeft;
    }
    void Restore(int32_t t) {
        Present.Set(t);
        RemovedMask.Clear(t);
        for (int32_t b : Tiles[t].Below) ++CoveredBy[b];
        ++TilesLeft;
    }

    int32_t Frees(int32_t t) const {
        int32_t n = 0;
        for (int32_t b : Tiles[t].Below) n += CoveredBy[b] == 1;
        return n;
    }

    // A kind whose remaining tiles can all be taken now without loss of
    // generality: each of them is free or part of the group at the end of the
    // row, and the row has room to take them in whole triples. Any win can be
    // reordered to take them first, since the picks between them in that win
    // clear each other and only ever need fewer slots without them.
    int32_t ForcedKind(const std::array<int32_t, kMaxKinds>& freeOfKind, int32_t top,
                       int32_t topRun, const std::array<bool, kMaxKinds>& lowerInRow) const {
        for (int32_t k = 1; k < kMaxKinds; ++k) {
            if (freeOfKind[k] == 0 || lowerInRow[k]) continue;
            const int32_t inRow = (RowLength > 0 && k == top) ? topRun : 0;
            if (freeOfKind[k] + inRow != LeftOfKind[k]) continue;
            // Highest landing that does not make a triple.
            int32_t highest = -1;
            if (inRow == 1) highest = RowLength;
            if (inRow == 0) highest = RowLength + 1;
            if (LeftOfKind[k] - (inRow > 0 ? 3 : 0) >= 3) {
                highest = std::max(highest, RowLength - inRow + 1);
            }
            if (highest > Slots - 2) continue;
            return k;
        }
        return 0;
    }

    bool Solve() {
        if (++Nodes > Budget) {
            OutOfBudget = true;
            return false;
        }
        const Key key = StateKey();
        if (Lost.Contains(key)) return false;

        std::array<int32_t, kMaxKinds> freeOfKind{};
        int32_t candidates[kMaxTiles];
        int32_t candidateCount = 0;
        for (int32_t t = 0; t < static_cast<int32_t>(Tiles.size()); ++t) {
            if (!Free(t)) continue;
            candidates[candidateCount++] = t;
            ++freeOfKind[Tiles[t].Kind];
        }
        const int32_t top = RowLength > 0 ? Row[RowLength - 1] : 0;
        int32_t topRun = 0;
        while (topRun < RowLength && Row[RowLength - 1 - topRun] == top) ++topRun;
        std::array<bool, kMaxKinds> inRow{};
        for (int32_t i = 0; i < RowLength; ++i) inRow[Row[i]] = true;
        std::array<bool, kMaxKinds> lowerInRow{};
        for (int32_t i = 0; i < RowLength - topRun; ++i) lowerInRow[Row[i]] = true;

        if (!TopGroupReachable(top, topRun)) {
            Lost.Insert(key);
            return false;
        }
        const int32_t forced = ForcedKind(freeOfKind, top, topRun, lowerInRow);
        Mask wanted;
        if (top != 0) {
            wanted = OfKind[top];
            wanted.Bits[0] &= Present.Bits[0];
            wanted.Bits[1] &= Present.Bits[1];
        }

        // Best first: finishing a triple, pairing the last tile, starting a
        // triple that is all free, digging towards what the row waits for.
        std::pair<int32_t, int32_t> order[kMaxTiles];
        int32_t orderCount = 0;
        for (int32_t i = 0; i < candidateCount; ++i) {
            const int32_t t = candidates[i];
            const int32_t k = Tiles[t].Kind;
            if (forced != 0 && k != forced) continue;
            int32_t score = 0;
            if (k == top && topRun == 2) {
                score = 1000;
            } else if (k == top) {
                score = 500;
            } else if (inRow[k]) {
                score = -300;
            } else if (freeOfKind[k] >= 3) {
                score = 300;
            } else if (freeOfKind[k] == 2) {
                score = 100;
            }
            if (top != 0 && Tiles[t].Buries.Meets(wanted)) score += 60;
            score += 10 * Frees(t);
            if (Noise > 0) score += static_cast<int32_t>(Rng() % static_cast<uint32_t>(Noise));
            order[orderCount++] = {-score, t};
            if (forced != 0) break;
        }
        std::sort(order, order + orderCount);

        for (int32_t i = 0; i < orderCount; ++i) {
            const int32_t t = order[i].second;
            const int8_t kind = Tiles[t].Kind;
            const int32_t landing = RowLength;
            Take(t);
            Path.push_back(t);
            if (landing >= 2 && Row[landing - 1] == kind && Row[landing - 2] == kind) {
                RowLength -= 2;
                --TriplesLeft;
                LeftOfKind[kind] -= 3;
                if (TriplesLeft == 0) return true;
                if (Solve()) return true;
                LeftOfKind[kind] += 3;
                ++TriplesLeft;
                // The picks after the triple may have reused these two slots.
                Row[landing - 2] = kind;
                Row[landing - 1] = kind;
                RowLength += 2;
            } else if (landing < Slots - 1 && TilesLeft > 0) {
                Row[landing] = kind;
                RowLength += 1;
                if (RowCanStillEmpty() && Solve()) return true;
                RowLength -= 1;
            }
            Path.pop_back();
            Restore(t);
            if (OutOfBudget) return false;
        }
        Lost.Insert(key);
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
    for (int32_t i = tileCount - 1; i >= 0; --i) {
        for (int32_t b : s.Tiles[i].Below) {
            s.Tiles[b].Above.Set(i);
            s.Tiles[b].Above.Add(s.Tiles[i].Above);
        }
    }
    // Tiles are numbered layer by layer, so those below come first.
    for (int32_t i = 0; i < tileCount; ++i) {
        Tile& t = s.Tiles[i];
        for (int32_t b : t.Below) {
            t.Buries.Set(b);
            t.Buries.Bits[0] |= s.Tiles[b].Buries.Bits[0];
            t.Buries.Bits[1] |= s.Tiles[b].Buries.Bits[1];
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

    // Short restarts with a more and more shuffled order: a bad early pick
    // costs one slice instead of the whole budget. Proven-lost states carry over.
    s.Slots = h.LastSlotIndex + 1;
    bool won = false;
    for (int32_t attempt = 0; !won && s.Nodes < nodeBudget; ++attempt) {
        s.Budget = std::min(nodeBudget, s.Nodes + 1000);
        s.OutOfBudget = false;
        s.Noise = attempt == 0 ? 0 : 200 + 20 * attempt;
        won = s.Solve();
        if (!won && !s.OutOfBudget) break;  // searched to the end: cannot be won
    }
    if (stats != nullptr) {
        stats->Nodes = s.Nodes;
        stats->Exhausted = !won && s.OutOfBudget;
    }
    if (!won) return false;
    for (int32_t t : s.Path) {
        moves.push_back(SolverMove{s.Tiles[t].Column, s.Tiles[t].Row, s.Tiles[t].Layer});
    }
    return true;
}
