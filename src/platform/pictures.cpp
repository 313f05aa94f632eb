// Pictures and the frames drawn from them. Drawing calls are recorded and
// compared with the frame on screen, so only what changed is drawn again.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "platform/display.h"
#include "platform/display_rooms.h"
#include "platform/sdl_window.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zelvan::platform {

FrameState& TheFrames() {
    return BoundParts().frames;
}

void StartFrames() {
    auto& s = TheFrames();
    s.pending.clear();
    s.pendingIssued = false;
    s.shownValid = false;
    s.alwaysRedraw = SDL_getenv("ZELVAN_BENCH_REDRAW") != nullptr;
    SDL_RendererInfo info;
    s.retainsFrame = SDL_GetRendererInfo(TheWindow().renderer, &info) == 0 &&
                     (info.flags & SDL_RENDERER_SOFTWARE);
}

void ForgetAllPictures() {
    auto& s = TheFrames();
    for (auto& pic : s.pictures)
        if (pic.texture) SDL_DestroyTexture(pic.texture);
    s.pictures.assign(1, PictureSlot{});
    s.toShow = FrameState::Show::Nothing;
    s.pending.clear();
    s.shown.clear();
    s.shownValid = false;
    s.composing = 0;
    s.stillBuilt.clear();
}

void NoteSystemEvent(const SDL_Event& e) {
    auto& s = TheFrames();
    switch (e.type) {
        case SDL_WINDOWEVENT:
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Exposed, resized, restored...: draw the next frame whatever it is.
            s.shownValid = false;
            // Render targets may have lost their pixels: compose still pictures again.
            if (e.type != SDL_WINDOWEVENT)
                for (PictureSlot& pic : s.pictures) pic.composed = false;
            break;
        default:
            break;
    }
}

namespace {

PictureSlot* Slot(PictureHandle h) {
    auto& p = TheFrames().pictures;
    if (h <= 0 || size_t(h) >= p.size() || (!p[size_t(h)].texture && p[size_t(h)].runs.empty()))
        return nullptr;
    return &p[size_t(h)];
}

// How pictures' textures are made. The software renderer keeps a streaming
// texture's pixels where it keeps a static one's, and only a streaming one's
// can be read (CopyScaledInBands); other renderers would keep a second copy.
int PictureAccess() {
    return TheFrames().retainsFrame ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
}

// Pixels as (count, value) pairs, row after row; runs go on across rows. Empty
// where that would not be at most a quarter of the pixels' own size.
std::vector<uint32_t> EncodeRuns(const uint8_t* pixels, int32_t width, int32_t height,
                                 int32_t pitch) {
    // Each pair takes 8 bytes, a pixel 4: at most a quarter is one pair for 8 pixels.
    const size_t maxPairs = size_t(width) * size_t(height) / 8;
    // Counted first: a picture that does not code small takes no memory for
    // trying, and one that does is stored once, without the vector's growing.
    size_t pairs = 0;
    uint32_t last = 0;
    for (int32_t y = 0; y < height && pairs <= maxPairs; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t v;
            std::memcpy(&v, row + size_t(x) * 4, 4);
            pairs += pairs == 0 || v != last;
            last = v;
        }
    }
    if (pairs > maxPairs) return {};
    PixelRuns runs;
    runs.width = width;
    runs.runs.reserve(pairs * 2);
    if (!AppendRuns(runs, pixels, height, pitch, maxPairs)) return {};
    return std::move(runs.runs);
}

// Writes runs of a picture of width x height in format into the surface with its
// top left corner at (x, y), only inside clip.
void WriteRuns(const std::vector<uint32_t>& runs, uint32_t format, int32_t width, int32_t height,
               SDL_Surface* surface, int32_t x, int32_t y, SDL_Rect clip) {
    const SDL_Rect picture{x, y, width, height};
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    if (!SDL_IntersectRect(&clip, &whole, &clip) || !SDL_IntersectRect(&clip, &picture, &clip))
        return;
    // Columns and rows of the picture that are written.
    const int32_t left = clip.x - x, right = clip.x + clip.w - x;
    const int32_t top = clip.y - y, bottom = clip.y + clip.h - y;
    const bool same = format == surface->format->format;
    uint32_t from = 0, to = 0;
    bool mapped = false;
    size_t at = 0;  // pixels of the picture before this run
    const size_t end = size_t(bottom) * size_t(width);
    for (size_t r = 0; r + 1 < runs.size() && at < end; r += 2) {
        size_t count = runs[r];
        const uint32_t value = runs[r + 1];
        if (at + count <= size_t(top) * size_t(width)) {
            at += count;
            continue;
        }
        uint32_t pixel = value;
        if (!same) {
            if (!mapped || value != from) {
                uint8_t c[4];
                std::memcpy(c, &value, 4);
                from = value;
                to = SDL_MapRGBA(surface->format, c[0], c[1], c[2], c[3]);
                mapped = true;
            }
            pixel = to;
        }
        while (count > 0 && at < end) {
            const int32_t row = int32_t(at / size_t(width));
            const int32_t column = int32_t(at % size_t(width));
            const size_t n = std::min<size_t>(count, size_t(width - column));
            const int32_t a = std::max(column, left);
            const int32_t b = std::min(column + int32_t(n), right);
            if (row >= top && a < b) {
                auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                         size_t(y + row) * size_t(surface->pitch));
                std::fill(line + x + a, line + x + b, pixel);
            }
            at += n;
            count -= n;
        }
    }
}

// Draws a picture kept as runs straight into the window's pixels, where the
// renderer draws there and the drawing is an opaque copy at the picture's own
// size: no texture is made for it. False where it does not apply.
bool WriteRunsToWindow(PictureSlot& p, const DrawCommand& c) {
    SDL_Renderer* const renderer = TheWindow().renderer;
    if (!TheFrames().retainsFrame || p.runs.empty() || c.mode != SDL_BLENDMODE_NONE ||
        c.alpha != 255 || c.rect.w != p.width || c.rect.h != p.height ||
        SDL_GetRenderTarget(renderer) != nullptr)
        return false;
    SDL_Surface* screen = SDL_GetWindowSurface(TheWindow().window);
    if (!screen || screen->format->BytesPerPixel != 4 || SDL_MUSTLOCK(screen)) return false;
    SDL_Rect clip{0, 0, screen->w, screen->h};
    if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &clip);
    // What was drawn before it is in the window's pixels first.
    SDL_RenderFlush(renderer);
    p.lastDrawn = TheFrames().frames;
    WriteRuns(p.runs, p.format, p.width, p.height, screen, c.rect.x, c.rect.y, clip);
    return true;
}

// The texture of a picture, made from its runs where it has none: a band of
// rows at a time, so no copy of the whole picture is needed.
SDL_Texture* TextureOf(PictureSlot& p) {
    SDL_Renderer* const renderer = TheWindow().renderer;
    p.lastDrawn = TheFrames().frames;
    if (p.texture || p.runs.empty() || !renderer) return p.texture;
    SDL_Texture* t = SDL_CreateTexture(renderer, p.format, PictureAccess(), p.width, p.height);
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    constexpr int32_t kBandRows = 32;
    std::vector<uint32_t> band(size_t(p.width) * size_t(std::min(kBandRows, p.height)));
    size_t run = 0;
    uint32_t left = p.runs[0];
    for (int32_t top = 0; top < p.height; top += kBandRows) {
        const int32_t rows = std::min(kBandRows, p.height - top);
        const size_t count = size_t(p.width) * size_t(rows);
        for (size_t i = 0; i < count;) {
            while (left == 0 && run + 2 < p.runs.size()) {
                run += 2;
                left = p.runs[run];
            }
            const size_t n = std::min<size_t>(left, count - i);
            if (n == 0) break;  // never for runs EncodeRuns made: they cover the picture
            std::fill_n(band.begin() + std::ptrdiff_t(i), n, p.runs[run + 1]);
            i += n;
            left -= uint32_t(n);
        }
        const SDL_Rect area{0, top, p.width, rows};
        SDL_UpdateTexture(t, &area, band.data(), p.width * 4);
    }
    p.texture = t;
    return t;
}

SDL_Texture* TextureOf(PictureHandle h) {
    PictureSlot* p = Slot(h);
    return p ? TextureOf(*p) : nullptr;
}

// SDL's software renderer draws a picture made larger or smaller and blended
// (or at an opacity) through a scratch picture of the whole drawn size, made,
// zeroed and freed in every call: the title's last fading frames at 3840 x 2160
// took 32 MB so. Such a drawing, when large, is made here a band of rows at a
// time instead, with the same arithmetic as SDL's bilinear stretch (its SSE2
// form: rows weighed first, without rounding between the two steps) and SDL's
// own blend for each band, so the pixels are the same.
constexpr int64_t kBandedPixels = 1 << 18;
constexpr int32_t kScaleBandRows = 32;

// SDL's fixed-point walk along one axis from n source pixels to d drawn ones.
struct StretchAxis {
    int32_t start = 0, step = 0, leftPad = 0, rightPad = 0;

    StretchAxis(int32_t n, int32_t d) {
        step = int32_t((uint32_t(n) << 16) / uint32_t(d));
        const int64_t half = int64_t(step) * 0x8000;
        start = int32_t((half + 0x8000) >> 16) - 0x8000;
        int32_t sum = start;
        for (int32_t i = 0; i < d; ++i, sum += step) {
            if (sum < 0)
                ++leftPad;
            else if (int32_t(uint32_t(sum) >> 16) > n - 2)
                ++rightPad;
        }
    }
};

// Drawn row i of a stretch from src (width sw, height sh) to dw pixels across.
void StretchRow(const uint8_t* src, int32_t pitch, int32_t sw, int32_t sh, const StretchAxis& ax,
                const StretchAxis& ay, int32_t dw, int32_t dh, int32_t i, uint8_t* out) {
    const int32_t sum = ay.start + i * ay.step;
    const bool padded = i < ay.leftPad || i > dh - 1 - ay.rightPad;
    const int32_t row = padded ? (i < ay.leftPad ? 0 : sh - 1) : int32_t(uint32_t(sum) >> 16);
    const int32_t h0 = padded ? 0 : int32_t((uint32_t(sum) >> 9) & 127);
    const int32_t h1 = 128 - h0;
    const uint8_t* top = src + size_t(row) * size_t(pitch);
    const uint8_t* bottom = padded ? top : top + pitch;
    for (int32_t j = 0; j < dw; ++j) {
        int32_t index = 0, w0 = 0;
        if (j >= ax.leftPad && j < dw - ax.rightPad) {
            const int32_t at = ax.start + (ax.leftPad + (j - ax.leftPad)) * ax.step;
            index = int32_t(uint32_t(at) >> 16);
            w0 = int32_t((uint32_t(at) >> 9) & 127);
        } else if (j >= dw - ax.rightPad) {
            index = sw - 2;
            w0 = 128;
        }
        const uint8_t* a = top + size_t(index) * 4;
        const uint8_t* b = bottom + size_t(index) * 4;
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t left = a[k] * h1 + b[k] * h0;
            const int32_t right = a[k + 4] * h1 + b[k + 4] * h0;
            out[size_t(j) * 4 + size_t(k)] = uint8_t((left * (128 - w0) + right * w0) >> 14);
        }
    }
}

bool CopyScaledInBands(SDL_Texture* texture, const DrawCommand& c) {
    SDL_Renderer* const renderer = TheWindow().renderer;
    if (!TheFrames().retainsFrame || SDL_GetRenderTarget(renderer) != nullptr) return false;
    if ((c.mode == SDL_BLENDMODE_NONE && c.alpha == 255) ||
        int64_t(c.rect.w) * int64_t(c.rect.h) < kBandedPixels || c.rect.w > 65535 ||
        c.rect.h > 65535)
        return false;
    uint32_t format = 0;
    int access = 0, sw = 0, sh = 0;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (SDL_QueryTexture(texture, &format, &access, &sw, &sh) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_BYTESPERPIXEL(format) != 4 ||
        format == SDL_PIXELFORMAT_ARGB2101010 || sw < 2 || sh < 2 || sw > 65535 || sh > 65535 ||
        (sw == c.rect.w && sh == c.rect.h) || SDL_GetTextureScaleMode(texture, &scale) != 0 ||
        scale != SDL_ScaleModeLinear)
        return false;
    SDL_Rect viewport;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (viewport.x != 0 || viewport.y != 0 || scaleX != 1.0f || scaleY != 1.0f) return false;
    SDL_Surface* screen = SDL_GetWindowSurface(TheWindow().window);
    if (!screen) return false;
    SDL_Rect clip{0, 0, screen->w, screen->h};
    if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &clip);
    // Inside the window SDL would stretch only what the clip leaves, to the clipped size.
    const bool inside = c.rect.x >= 0 && c.rect.y >= 0 && c.rect.x + c.rect.w <= screen->w &&
                        c.rect.y + c.rect.h <= screen->h;
    if (inside && SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&clip, &c.rect, &both) || !SDL_RectEquals(&both, &c.rect))
            return false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    // What was drawn before it is in the window's pixels first.
    SDL_RenderFlush(renderer);
    const StretchAxis ax(sw, c.rect.w), ay(sh, c.rect.h);
    std::vector<uint8_t> band(size_t(c.rect.w) * 4 * kScaleBandRows);
    SDL_Rect kept;
    SDL_GetClipRect(screen, &kept);
    SDL_SetClipRect(screen, &clip);
    for (int32_t top = 0; top < c.rect.h; top += kScaleBandRows) {
        const int32_t rows = std::min(kScaleBandRows, c.rect.h - top);
        const SDL_Rect to{c.rect.x, c.rect.y + top, c.rect.w, rows};
        if (!SDL_HasIntersection(&to, &clip)) continue;
        for (int32_t i = 0; i < rows; ++i)
            StretchRow(static_cast<const uint8_t*>(pixels), pitch, sw, sh, ax, ay, c.rect.w,
                       c.rect.h, top + i, &band[size_t(i) * size_t(c.rect.w) * 4]);
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(band.data(), c.rect.w, rows, 32,
                                                               c.rect.w * 4, format);
        if (!from) continue;
        SDL_SetSurfaceBlendMode(from, c.mode);
        SDL_SetSurfaceAlphaMod(from, c.alpha);
        SDL_Rect at = to;
        SDL_BlitSurface(from, nullptr, screen, &at);
        SDL_FreeSurface(from);
    }
    SDL_SetClipRect(screen, &kept);
    SDL_UnlockTexture(texture);
    return true;
}

// Frames a picture kept as runs keeps its texture after it was last drawn.
constexpr uint64_t kTextureKeptFrames = 120;

void DropUndrawnTextures() {
    auto& s = TheFrames();
    for (PictureSlot& p : s.pictures)
        if (p.texture && !p.runs.empty() && s.frames - p.lastDrawn > kTextureKeptFrames) {
            SDL_DestroyTexture(p.texture);
            p.texture = nullptr;
        }
}

}  // namespace

namespace {

void Issue(std::span<const DrawCommand> commands) {
    SDL_Renderer* r = TheWindow().renderer;
    for (const DrawCommand& c : commands) {
        switch (c.kind) {
            case DrawCommand::Kind::Copy:
                if (PictureSlot* p = Slot(c.picture); p && WriteRunsToWindow(*p, c)) break;
                if (SDL_Texture* t = TextureOf(c.picture)) {
                    if (CopyScaledInBands(t, c)) break;
                    SDL_SetTextureBlendMode(t, c.mode);
                    SDL_SetTextureAlphaMod(t, c.alpha);
                    SDL_RenderCopy(r, t, nullptr, &c.rect);
                }
                break;
            case DrawCommand::Kind::Fill:
                SDL_SetRenderDrawBlendMode(r, c.mode);
                SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                SDL_RenderFillRect(r, &c.rect);
                break;
            case DrawCommand::Kind::Clear:
                SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                SDL_RenderClear(r);
                break;
        }
    }
}

// A frame that starts with the still picture the frame on screen starts with,
// where the window keeps what was presented: only the part the calls after it
// drew over, last time or now, is put back from the still picture before they
// are made again. Every pixel ends as a full redraw would leave it.
bool IssueOverShownStill() {
    auto& s = TheFrames();
    if (!s.retainsFrame || !s.shownValid || s.pending.empty() || s.shown.empty()) return false;
    const DrawCommand& still = s.pending.front();
    if (!still.still || !(still == s.shown.front())) return false;
    SDL_Rect damage{0, 0, 0, 0};
    for (const auto* calls : {&s.shown, &s.pending})
        for (size_t i = 1; i < calls->size(); ++i) {
            const DrawCommand& c = (*calls)[i];
            if (c.kind == DrawCommand::Kind::Clear) return false;
            SDL_UnionRect(&damage, &c.rect, &damage);
        }
    SDL_Texture* picture = TextureOf(still.picture);
    if (picture && SDL_IntersectRect(&damage, &still.rect, &damage)) {
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(picture, 255);
        SDL_RenderCopy(TheWindow().renderer, picture, &damage, &damage);
    }
    Issue(std::span<const DrawCommand>(s.pending).subspan(1));
    return true;
}

// Hands the frame built so far to the renderer now: before one of its pictures
// changes or goes away, and before the screen is read back.
void IssuePending() {
    auto& s = TheFrames();
    if (s.pendingIssued || !TheWindow().renderer) return;
    if (!IssueOverShownStill()) Issue(s.pending);
    s.pendingIssued = true;
}

void Record(const DrawCommand& c) {
    auto& s = TheFrames();
    if (s.composing) {
        s.stillBuilt.push_back(c);
        return;
    }
    if (s.pendingIssued) {
        Issue(std::span<const DrawCommand>(&c, 1));
    }
    s.pending.push_back(c);
}

bool Scaled(const DrawCommand& c) {
    if (c.kind != DrawCommand::Kind::Copy || c.still) return false;
    const PictureSlot* p = Slot(c.picture);
    // A picture of one colour (one run) gives the same pixels however it is cut:
    // the dimming layer, stretched over the screen.
    if (p && p->runs.size() == 2) return false;
    return !p || p->width != c.rect.w || p->height != c.rect.h;
}

bool Covers(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Where the window keeps what was presented, the calls of the frame on screen
// and of this one are lined up: a call found in both, in the same order among
// the others found in both, draws the same pixels in both frames. The pixels
// outside the boxes of the calls left over, before and now, come from the same
// calls in the same order: they are already on screen. A drawing made smaller
// or larger than its picture goes in a box whole, as clipping it would place
// its pixels differently. Boxes that meet are joined (JoinBoxes), so no pixel
// that blends is drawn twice. False where the whole frame is drawn.
constexpr size_t kMaxChangedBoxes = 96;
// How far ahead a call is looked for when the two frames part.
constexpr size_t kLineUpLookahead = 12;

void AddBox(std::vector<SDL_Rect>& boxes, const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) boxes.push_back(r);
}

int64_t Area(const SDL_Rect& r) {
    return int64_t(r.w) * int64_t(r.h);
}

// Boxes grown over the scaled calls they cut and joined where they meet, until
// none meets another. Where every box is drawn again from an opaque picture of
// the whole screen (the still picture), a pixel drawn twice ends the same, so
// boxes that meet are joined only where one box around both is no larger than
// the two.
void JoinBoxes(std::vector<SDL_Rect>& boxes, const std::vector<DrawCommand>& now,
               bool overlapsAllowed) {
    for (bool changed = true; changed;) {
        changed = false;
        for (SDL_Rect& box : boxes)
            for (const DrawCommand& c : now)
                if (SDL_HasIntersection(&box, &c.rect) && !Covers(box, c.rect) && Scaled(c)) {
                    SDL_UnionRect(&box, &c.rect, &box);
                    changed = true;
                }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size();) {
                SDL_Rect both;
                SDL_UnionRect(&boxes[i], &boxes[j], &both);
                if (SDL_HasIntersection(&boxes[i], &boxes[j]) &&
                    (!overlapsAllowed || Area(both) <= Area(boxes[i]) + Area(boxes[j]))) {
                    boxes[i] = both;
                    boxes[j] = boxes.back();
                    boxes.pop_back();
                    changed = true;
                } else {
                    ++j;
                }
            }
    }
}

bool ChangedBoxes(std::vector<SDL_Rect>& boxes) {
    auto& s = TheFrames();
    boxes.clear();
    if (s.alwaysRedraw || !s.retainsFrame || !s.shownValid || s.pendingIssued || s.composing ||
        !TheWindow().window)
        return false;
    const std::vector<DrawCommand>& was = s.shown;
    const std::vector<DrawCommand>& now = s.pending;
    size_t head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
    size_t tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    for (const auto* calls : {&was, &now})
        for (size_t i = head; i + tail < calls->size(); ++i)
            if ((*calls)[i].kind == DrawCommand::Kind::Clear) return false;  // ignores any clip
    // The calls between the common start and end, lined up greedily: where the
    // two part, the side whose next call comes sooner on the other is skipped
    // over to it; calls skipped over changed.
    const size_t wasEnd = was.size() - tail, nowEnd = now.size() - tail;
    size_t i = head, j = head;
    while (i < wasEnd && j < nowEnd) {
        if (was[i] == now[j]) {
            ++i;
            ++j;
            continue;
        }
        size_t inWas = 0, inNow = 0;
        for (size_t k = 1; k < kLineUpLookahead && !inWas && i + k < wasEnd; ++k)
            if (was[i + k] == now[j]) inWas = k;
        for (size_t k = 1; k < kLineUpLookahead && !inNow && j + k < nowEnd; ++k)
            if (now[j + k] == was[i]) inNow = k;
        if (inWas && (!inNow || inWas <= inNow)) {
            for (; inWas > 0; --inWas) AddBox(boxes, was[i++].rect);
        } else if (inNow) {
            for (; inNow > 0; --inNow) AddBox(boxes, now[j++].rect);
        } else {
            AddBox(boxes, was[i++].rect);
            AddBox(boxes, now[j++].rect);
        }
        if (boxes.size() > 4 * kMaxChangedBoxes) return false;
    }
    while (i < wasEnd) AddBox(boxes, was[i++].rect);
    while (j < nowEnd) AddBox(boxes, now[j++].rect);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(TheWindow().renderer, &w, &h) != 0) return false;
    const SDL_Rect screen{0, 0, w, h};
    const bool fromStill = !now.empty() && now.front().still &&
                           now.front().mode == SDL_BLENDMODE_NONE && now.front().alpha == 255 &&
                           Covers(now.front().rect, screen);
    // Many small boxes that meet are joined before the list is bounded.
    JoinBoxes(boxes, now, fromStill);
    if (boxes.size() > kMaxChangedBoxes) {
        // As one box around them all.
        SDL_Rect all{0, 0, 0, 0};
        for (const SDL_Rect& b : boxes) SDL_UnionRect(&all, &b, &all);
        boxes.assign(1, all);
        JoinBoxes(boxes, now, fromStill);
    }
    size_t kept = 0;
    for (const SDL_Rect& b : boxes)
        if (SDL_IntersectRect(&b, &screen, &boxes[kept]) == SDL_TRUE) ++kept;
    boxes.resize(kept);
    return !boxes.empty();
}

// Draws only the changed boxes of the frame, where that is enough: in each, the
// calls that reach into it.
bool DrawChangedBoxes() {
    auto& s = TheFrames();
    if (!ChangedBoxes(s.showBoxes)) return false;
    SDL_Renderer* const r = TheWindow().renderer;
    // Pictures of the frame outside every box are on screen all the same: their
    // textures are kept as those of drawn pictures.
    for (const DrawCommand& c : s.pending)
        if (PictureSlot* p = c.kind == DrawCommand::Kind::Copy ? Slot(c.picture) : nullptr)
            p->lastDrawn = s.frames;
    std::vector<DrawCommand>& inBox = s.boxCalls;
    for (const SDL_Rect& box : s.showBoxes) {
        inBox.clear();
        for (const DrawCommand& c : s.pending)
            if (c.kind == DrawCommand::Kind::Clear || SDL_HasIntersection(&box, &c.rect))
                inBox.push_back(c);
        SDL_RenderSetClipRect(r, &box);
        Issue(inBox);
        SDL_RenderSetClipRect(r, nullptr);
    }
    SDL_RenderFlush(r);
    s.toShow = FrameState::Show::Box;
    return true;
}

}  // namespace

bool DrawFrame() {
    auto& s = TheFrames();
    if (!TheWindow().renderer) return false;
    s.frames += 1;
    DropUndrawnTextures();
    // The same calls on the same picture contents give the same pixels, also
    // when they have gone to the renderer already.
    const bool same = s.shownValid && s.pending == s.shown;
    if (!s.alwaysRedraw && same && !s.pendingIssued) {
        // Already on screen; the frame cap paces the loop instead of the
        // vertical blank.
        s.pending.clear();
        return false;
    }
    if (!DrawChangedBoxes()) {
        IssuePending();
        SDL_RenderFlush(TheWindow().renderer);
        s.toShow = FrameState::Show::Whole;
    }
    s.shown.swap(s.pending);
    s.pending.clear();
    s.pendingIssued = false;
    s.shownValid = true;
    return !same;
}

void ShowFrame() {
    auto& s = TheFrames();
    const FrameState::Show what = s.toShow;
    s.toShow = FrameState::Show::Nothing;
    if (!TheWindow().renderer || what == FrameState::Show::Nothing) return;
    // The window's pixels go to the screen for the changed box alone.
    if (what == FrameState::Show::Box &&
        SDL_UpdateWindowSurfaceRects(TheWindow().window, s.showBoxes.data(),
                                     int(s.showBoxes.size())) == 0)
        return;
    SDL_RenderPresent(TheWindow().renderer);
}

bool PresentFrame() {
    const bool changed = DrawFrame();
    ShowFrame();
    return changed;
}

namespace {
// New memory about to be written whole: its pages taken in one call cost less
// than a fault for each (the window's 8 MB at 1920 x 1080: ~4 ms less).
void TakeNewPages(void* start, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(start) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), uintptr_t(start) + bytes - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}
}  // namespace

bool PresentRunsDirectly(const PixelRuns& runs) {
    auto& s = TheFrames();
    if (!TheWindow().renderer || !s.retainsFrame || !s.pending.empty() || runs.Empty())
        return false;
    // The renderer's own window picture: what it draws into and presents.
    SDL_Surface* screen = SDL_GetWindowSurface(TheWindow().window);
    if (!screen || screen->w != runs.width || screen->h != runs.height ||
        screen->format->BytesPerPixel != 4 || SDL_MUSTLOCK(screen))
        return false;
    SDL_RenderFlush(TheWindow().renderer);
    TakeNewPages(screen->pixels, size_t(screen->pitch) * size_t(screen->h));
    WriteRuns(runs.runs, SDL_PIXELFORMAT_RGBA32, runs.width, runs.height, screen, 0, 0,
              SDL_Rect{0, 0, screen->w, screen->h});
    const bool shown = SDL_UpdateWindowSurface(TheWindow().window) == 0;
    s.shown.clear();
    s.shownValid = false;
    return shown;
}

void TakeFrameAsShown() {
    auto& s = TheFrames();
    s.shown.swap(s.pending);
    s.pending.clear();
    s.pendingIssued = false;
    s.shownValid = true;
}

namespace {
PictureSlot NewSlot(SDL_Texture* texture, int32_t width, int32_t height, bool still) {
    PictureSlot slot;
    slot.texture = texture;
    slot.serial = TheFrames().nextSerial++;
    slot.width = slot.displayWidth = width;
    slot.height = slot.displayHeight = height;
    slot.still = still;
    return slot;
}

PictureHandle AddPicture(PictureSlot slot) {
    auto& s = TheFrames();
    for (size_t i = 1; i < s.pictures.size(); ++i) {
        if (!s.pictures[i].texture && s.pictures[i].runs.empty()) {
            s.pictures[i] = std::move(slot);
            return PictureHandle(i);
        }
    }
    s.pictures.push_back(std::move(slot));
    return PictureHandle(s.pictures.size() - 1);
}
}  // namespace

PictureHandle CreatePicture(const Image& image) {
    SDL_Renderer* const renderer = TheWindow().renderer;
    if (!renderer || image.Empty()) return 0;
    std::vector<uint32_t> runs =
        EncodeRuns(image.rgba.data(), image.width, image.height, image.width * 4);
    if (!runs.empty()) {
        PictureSlot slot = NewSlot(nullptr, image.width, image.height, false);
        slot.runs = std::move(runs);
        slot.lastDrawn = TheFrames().frames;
        return AddPicture(std::move(slot));
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, PictureAccess(),
                                       image.width, image.height);
    if (!t) return 0;
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return AddPicture(NewSlot(t, image.width, image.height, false));
}

PictureHandle CreatePictureFromRuns(PixelRuns runs) {
    if (!TheWindow().renderer || runs.Empty()) return 0;
    PictureSlot slot = NewSlot(nullptr, runs.width, runs.height, false);
    slot.runs = std::move(runs.runs);
    slot.lastDrawn = TheFrames().frames;
    return AddPicture(std::move(slot));
}

PictureHandle CreateEmptyPicture(int32_t width, int32_t height) {
    SDL_Renderer* const renderer = TheWindow().renderer;
    if (!renderer || width <= 0 || height <= 0) return 0;
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, PictureAccess(), width, height);
    if (!t) return 0;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return AddPicture(NewSlot(t, width, height, false));
}

void UpdatePictureRows(PictureHandle picture, int32_t top, const Image& rows) {
    PictureSlot* p = Slot(picture);
    if (!p || rows.Empty() || rows.width != p->width || top < 0 || top + rows.height > p->height)
        return;
    // Pixels a drawing of this frame still reads must not change under it.
    IssuePending();
    // Changed in part, the picture is kept as a texture from now on.
    if (!TextureOf(*p)) return;
    p->runs = {};
    const SDL_Rect area{0, top, rows.width, rows.height};
    SDL_UpdateTexture(p->texture, &area, rows.rgba.data(), rows.width * 4);
    // New contents: later drawings of it are not those of the frame on screen.
    p->serial = TheFrames().nextSerial++;
}

void IssueFrameSoFar() {
    IssuePending();
    if (TheWindow().renderer) SDL_RenderFlush(TheWindow().renderer);
}

void FreePicture(PictureHandle picture) {
    if (PictureSlot* p = Slot(picture)) {
        IssuePending();
        if (p->texture) SDL_DestroyTexture(p->texture);
        *p = PictureSlot{};
    }
}

void SetPictureDisplaySize(PictureHandle picture, int32_t width, int32_t height) {
    if (PictureSlot* p = Slot(picture)) {
        p->displayWidth = width;
        p->displayHeight = height;
    }
}

bool PictureExists(PictureHandle picture) {
    return Slot(picture) != nullptr;
}

namespace {
void Draw(PictureHandle picture, int32_t x, int32_t y, int32_t w, int32_t h, SDL_BlendMode mode,
          uint8_t opacity) {
    PictureSlot* p = Slot(picture);
    if (!p || !TheWindow().renderer) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.mode = mode;
    c.alpha = opacity;
    c.picture = picture;
    c.serial = p->serial;
    p->lastDrawn = TheFrames().frames;
    c.rect = SDL_Rect{x, y, w, h};
    Record(c);
}
}  // namespace

void DrawPictureOpaque(PictureHandle picture, int32_t x, int32_t y) {
    if (PictureSlot* p = Slot(picture))
        Draw(picture, x, y, p->displayWidth, p->displayHeight, SDL_BLENDMODE_NONE, 255);
}

void DrawPictureBlended(PictureHandle picture, int32_t x, int32_t y, uint8_t opacity) {
    if (PictureSlot* p = Slot(picture))
        Draw(picture, x, y, p->displayWidth, p->displayHeight, SDL_BLENDMODE_BLEND, opacity);
}

void DrawPictureStretched(PictureHandle picture, int32_t x, int32_t y, int32_t w, int32_t h,
                          uint8_t opacity) {
    Draw(picture, x, y, w, h, SDL_BLENDMODE_BLEND, opacity);
}

void FillScreenRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour c) {
    if (!TheWindow().renderer) return;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Fill;
    d.mode = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    d.rect = SDL_Rect{x, y, w, h};
    d.colour = SDL_Color{c.r, c.g, c.b, c.a};
    Record(d);
}

void ClearScreen(Colour c) {
    if (!TheWindow().renderer) return;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Clear;
    d.colour = SDL_Color{c.r, c.g, c.b, c.a};
    Record(d);
}

namespace {

// A render target of the screen's size. The software renderer blends by pixel
// format, so the target takes the window's own: the calls then give the same
// pixels in it as on the screen.
SDL_Texture* CreateStillTexture(int32_t& width, int32_t& height) {
    SDL_Renderer* const renderer = TheWindow().renderer;
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
        !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return nullptr;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return nullptr;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (info.flags & SDL_RENDERER_SOFTWARE) {
        SDL_Surface* surface =
            TheWindow().window ? SDL_GetWindowSurface(TheWindow().window) : nullptr;
        if (!surface) return nullptr;
        format = surface->format->format;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// The calls of a still picture that cannot be composed go to the screen.
void RecordAll(const std::vector<DrawCommand>& calls) {
    for (const DrawCommand& c : calls) Record(c);
}

}  // namespace

PictureHandle CreateStillPicture() {
    int32_t w = 0, h = 0;
    SDL_Texture* t = CreateStillTexture(w, h);
    if (!t) return 0;
    return AddPicture(NewSlot(t, w, h, true));
}

void BeginStillPicture(PictureHandle still) {
    auto& s = TheFrames();
    const PictureSlot* p = Slot(still);
    if (!s.stillsEnabled || s.composing || !p || !p->still) return;
    s.composing = still;
    s.stillBuilt.clear();
}

namespace {

// A still picture composed ahead is made a band of rows a frame, this many bands.
constexpr int32_t kStillBands = 8;

int32_t StillBandRows(const PictureSlot& p) {
    return (p.height + kStillBands - 1) / kStillBands;
}

// The still picture's texture for the renderer's output size, made again where
// the window changed size under it; false where there is none.
bool FitStill(PictureSlot& p) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(TheWindow().renderer, &w, &h) != 0) return false;
    if (w == p.width && h == p.height) return true;
    IssuePending();
    SDL_DestroyTexture(p.texture);
    p.texture = CreateStillTexture(w, h);
    p.width = p.displayWidth = w;
    p.height = p.displayHeight = h;
    p.composed = false;
    p.bandsDone = 0;
    if (!p.texture) {
        p = PictureSlot{};
        return false;
    }
    return true;
}

// Composes p.stillCalls into the picture from band `from` up to band `to`. The
// clip keeps each call's pixels exactly where they fall whole, except for a
// drawing made smaller or larger than its picture: with one of those the whole
// picture is composed at once. False where the renderer cannot draw into it.
bool ComposeStillBands(PictureHandle still, PictureSlot& p, int32_t from, int32_t to) {
    SDL_Renderer* const r = TheWindow().renderer;
    // Calls of this frame drawing the old picture go to the renderer before it
    // is drawn over.
    for (const DrawCommand& c : TheFrames().pending)
        if (c.picture == still) {
            IssuePending();
            break;
        }
    const bool scaled = std::any_of(p.stillCalls.begin(), p.stillCalls.end(), Scaled);
    if (scaled) from = 0, to = kStillBands;
    if (SDL_SetRenderTarget(r, p.texture) != 0) return false;
    const int32_t rows = StillBandRows(p);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (scaled) {
        SDL_RenderClear(r);
        Issue(p.stillCalls);
    }
    for (int32_t band = from; band < to && !scaled; ++band) {
        const SDL_Rect clip{0, band * rows, p.width, std::min(rows, p.height - band * rows)};
        if (clip.h <= 0) continue;
        // A clear would ignore the clip: the band is filled with the same black.
        SDL_RenderSetClipRect(r, &clip);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderFillRect(r, &clip);
        Issue(p.stillCalls);
        SDL_RenderSetClipRect(r, nullptr);
    }
    SDL_SetRenderTarget(r, nullptr);
    p.bandsDone = to;
    if (to >= kStillBands) {
        p.composed = true;
        p.serial = TheFrames().nextSerial++;
    }
    return true;
}

// The calls made since BeginStillPicture, taken as the picture's; true where
// they are the ones it already holds or is being composed from.
bool TakeStillCalls(PictureSlot& p, std::vector<DrawCommand>& built) {
    if ((p.composed || p.bandsDone > 0) && p.stillCalls == built) return true;
    p.stillCalls.swap(built);
    p.composed = false;
    p.bandsDone = 0;
    return false;
}

}  // namespace

void EndStillPicture() {
    auto& s = TheFrames();
    const PictureHandle still = s.composing;
    if (!still) return;
    s.composing = 0;
    PictureSlot* p = Slot(still);
    if (!p || !FitStill(*p)) {
        RecordAll(s.stillBuilt);
        return;
    }
    TakeStillCalls(*p, s.stillBuilt);
    // What was not composed ahead is composed now.
    if (!p->composed && !ComposeStillBands(still, *p, p->bandsDone, kStillBands)) {
        p->composed = false;
        p->bandsDone = 0;
        RecordAll(p->stillCalls);
        return;
    }
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.mode = SDL_BLENDMODE_NONE;
    c.picture = still;
    c.serial = p->serial;
    c.rect = SDL_Rect{0, 0, p->width, p->height};
    c.still = true;
    Record(c);
}

bool EndStillPictureAhead() {
    auto& s = TheFrames();
    const PictureHandle still = s.composing;
    if (!still) return false;
    s.composing = 0;
    PictureSlot* p = Slot(still);
    if (!p || !FitStill(*p)) return false;
    TakeStillCalls(*p, s.stillBuilt);
    if (p->composed) return true;
    if (!ComposeStillBands(still, *p, p->bandsDone, p->bandsDone + 1)) {
        p->bandsDone = 0;
        return false;
    }
    return p->composed;
}

bool StillPictureComposed(PictureHandle still) {
    const PictureSlot* p = Slot(still);
    return p && p->still && p->composed;
}

void SetStillPicturesEnabled(bool enabled) {
    TheFrames().stillsEnabled = enabled;
}

bool ReadScreen(Image& out) {
    auto* r = TheWindow().renderer;
    if (!r) return false;
    // With nothing drawn yet the frame so far is the one presented; the frame
    // to come is still compared with it.
    if (!TheFrames().pending.empty()) IssuePending();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    return SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
}

}  // namespace zelvan::platform
