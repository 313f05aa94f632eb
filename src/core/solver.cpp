#include "core/solver.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

constexpr int32_t kMaxTiles = 128;
constexpr int32_t kMaxKinds = 34;

struct Key {
    uint64_t Removed[2];
    uint64_t Row;  // slot contents, 6 bits a kind, plus the length in the top bits
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        uint64_t h = k.Removed[0] * 0x9E3779B97F4A7C15ull;
        h ^= (k.Removed[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        h ^= (k.Row + (h << 6) + (h >> 2)) * 0x165667B19E3779F9ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

struct Tile {
    int8_t Column, Row, Layer, Kind;
    std::vector<int32_t> Below;  // tiles this one rests on
};

struct Search {
    std::vector<Tile> Tiles;
    int32_t Slots = 0;  // LastSlotIndex + 1
    std::array<int32_t, kMaxTiles> CoveredBy{};  // tiles above still on the board
    std::array<bool, kMaxTiles> Present{};
    uint64_t Removed[2] = {0, 0};
    int8_t Row[16] = {};
    int32_t RowLength = 0;
    int32_t TilesLeft = 0;
    int32_t TriplesLeft = 0;
    std::array<int32_t, kMaxKinds> LeftOfKind{};  // on the board or in the row
    std::vector<int32_t> Path;
    std::unordered_set<Key, KeyHash> Dead;
    int64_t Nodes = 0;
    int64_t Budget = 0;
    bool Exhausted = false;

    Key StateKey() const {
        uint64_t row = static_cast<uint64_t>(RowLength) << 60;
        for (int32_t i = 0; i < RowLength; ++i) row |= static_cast<uint64_t>(Row[i]) << (6 * i);
        return Key{{Removed[0], Removed[1]}, row};
    }

    bool Free(int32_t t) const { return Present[t] && CoveredBy[t] == 0; }

    // Every group of equal tiles in the row needs its own later triple of that
    // kind: a row with more groups of a kind than triples of it left is lost.
    bool RowCanStillEmpty() const {
        std::array<int32_t, kMaxKinds> groups{};
        for (int32_t i = 0; i < RowLength; ++i) {
            if (i == 0 || Row[i] != Row[i - 1]) {
                if (++groups[Row[i]] * 3 > LeftOfKind[Row[i]]) return false;
            }
        }
        return true;
    }

    void Take(int32_t t) {
        Present[t] = false;
        Removed[t >> 6] |= 1ull << (t & 63);
        for (int32_t b : Tiles[t].Below) --CoveredBy[b];
        --TilesLeft;
    }
    void Restore(int32_t t) {
        Present[t] = true;
        Removed[t >> 6] &= ~(1ull << (t & 63));
        for (int32_t b : Tiles[t].Below) ++CoveredBy[b];
        ++TilesLeft;
    }

    // Tiles that would become free if t went.
    int32_t Frees(int32_t t) const {
        int32_t n = 0;
        for (int32_t b : Tiles[t].Below) n += CoveredBy[b] == 1;
        return n;
    }

    bool Solve() {
        if (++Nodes > Budget) {
            Exhausted = true;
            return false;
        }
        const Key key = StateKey();
        if (Dead.count(key)) return false;

        std::array<int32_t, kMaxKinds> freeOfKind{};
        std::vector<int32_t> candidates;
        for (int32_t t = 0; t < static_cast<int32_t>(Tiles.size()); ++t) {
            if (!Free(t)) continue;
            candidates.push_back(t);
            ++freeOfKind[Tiles[t].Kind];
        }
        const int32_t top = RowLength > 0 ? Row[RowLength - 1] : 0;
        const bool pairOnTop = RowLength >= 2 && Row[RowLength - 2] == top;

        // Picks that never make things worse, so nothing else need be tried:
        // the last tile of a kind onto its pair, and the last three tiles of a
        // kind when all are free (any win can take them first instead).
        int32_t forcedKind = 0;
        if (pairOnTop && LeftOfKind[top] == 3 && freeOfKind[top] == 1) {
            forcedKind = top;
        } else if (!pairOnTop || freeOfKind[top] == 0) {
            for (int32_t k = 1; k < kMaxKinds && forcedKind == 0; ++k) {
                if (LeftOfKind[k] == 3 && freeOfKind[k] == 3 && (RowLength == 0 || k != top)) {
                    forcedKind = k;
                }
            }
        }
        if (forcedKind != 0) {
            std::erase_if(candidates, [&](int32_t t) { return Tiles[t].Kind != forcedKind; });
            candidates.resize(1);
        }

        // Try the picks that cannot spoil the row first: finishing a triple,
        // then building one from free tiles, then the rest, freeing most first.
        auto rank = [&](int32_t t) {
            const int32_t k = Tiles[t].Kind;
            int32_t r = 0;
            if (k == top && pairOnTop) {
                r = 4000;
            } else if (k == top && freeOfKind[k] >= 2) {
                r = 3000;
            } else if (freeOfKind[k] >= 3) {
                r = 2000;
            } else if (freeOfKind[k] >= 2) {
                r = 1000;
            }
            return r + 10 * Frees(t) + Tiles[t].Layer;
        };
        std::vector<std::pair<int32_t, int32_t>> order;
        order.reserve(candidates.size());
        for (int32_t t : candidates) order.push_back({-rank(t), t});
        std::sort(order.begin(), order.end());

        for (const auto& [negRank, t] : order) {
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
                RowLength += 2;
            } else if (landing < Slots - 1 && TilesLeft > 0) {
                Row[landing] = kind;
                RowLength += 1;
                if (RowCanStillEmpty() && Solve()) return true;
                RowLength -= 1;
            }
            Path.pop_back();
            Restore(t);
            if (Exhausted) return false;
        }
        Dead.insert(key);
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

    Search s;
    s.Slots = h.LastSlotIndex + 1;
    s.Budget = nodeBudget;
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
                s.Tiles.push_back(Tile{static_cast<int8_t>(c), static_cast<int8_t>(r),
                                       static_cast<int8_t>(l), v, {}});
            }
        }
    }
    if (h.MaxLayer > 2 || h.MaxRow > 5 || h.MaxColumn > 13 || s.Slots < 3 || s.Slots > 16) {
        return false;
    }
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
    for (size_t i = 0; i < s.Tiles.size(); ++i) {
        s.Present[i] = true;
        s.LeftOfKind[s.Tiles[i].Kind] += 1;
        for (int32_t b : s.Tiles[i].Below) ++s.CoveredBy[b];
    }
    s.TilesLeft = static_cast<int32_t>(s.Tiles.size());
    s.TriplesLeft = h.TripleCount;
    // The row can only empty itself in triples; a count that does not match the
    // tiles can never be won.
    if (s.TriplesLeft <= 0 || s.TilesLeft != 3 * s.TriplesLeft) return false;

    // A win with fewer slots is a win with all of them, and a short row cuts
    // the search down hard: try the shortest rows first.
    bool won = false;
    const int32_t slots = h.LastSlotIndex + 1;
    for (int32_t limit = 3; limit <= slots && !won && !s.Exhausted; ++limit) {
        s.Slots = limit;
        s.Dead.clear();
        won = s.Solve();
    }
    if (stats != nullptr) {
        stats->Nodes = s.Nodes;
        stats->Exhausted = s.Exhausted;
    }
    if (!won) return false;
    for (int32_t t : s.Path) {
        moves.push_back(SolverMove{s.Tiles[t].Column, s.Tiles[t].Row, s.Tiles[t].Layer});
    }
    return true;
}
