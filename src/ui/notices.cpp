/*
 * Shows a volume bar and a queue of text notices over the screen, both timed in frames and faded
 * out at the end. ShowNotice and QueueNotice set the key, detail and time, StepNotices counts down
 * and brings up the next queued notice, and DrawNotices only draws. The notice's picture is kept
 * in GamePictures, where 0 means it has still to be made from the current text.
 */
#include "ui/notices.h"

#include <algorithm>

#include "ui/palette.h"

namespace zelvan::ui {
using namespace zelvan::base;
using namespace zelvan::platform;

VolumeBarRects VolumeBarPlace(const LayoutMetrics& m, int32_t volume) {
    // A small box in the HUD's blue, filled in the highlight pink.
    const int32_t tile = std::max(1, m.TileSize);
    VolumeBarRects r;
    r.Box.W = 3 * tile;
    r.Box.H = std::max(6, tile / 4);
    r.Box.X = m.ScreenWidth / 2 - r.Box.W / 2;
    r.Box.Y = tile / 4;
    // With a 128-pixel tile the box is 384 x 32 and the border 5, leaving 374 inside, so volume 50
    // fills 187. The smallest box height, 6, still leaves 2 rows of fill between borders of 2.
    const int32_t border = std::max(2, r.Box.H / 6);
    const int32_t inner = r.Box.W - 2 * border;
    r.Fill.X = r.Box.X + border;
    r.Fill.Y = r.Box.Y + border;
    r.Fill.W = inner * std::clamp(volume, 0, 100) / 100;
    r.Fill.H = r.Box.H - 2 * border;
    return r;
}

uint8_t NoticeOpacity(int32_t framesLeft) {
    if (framesLeft <= 0) return 0;
    if (framesLeft >= kNoticeFadeFrames) return 255;
    // Here framesLeft is below the fade length, so the result stays under 255 and fits the byte.
    return uint8_t(framesLeft * 255 / kNoticeFadeFrames);
}

void ShowVolumeBar(OnScreenNotices& notices) {
    notices.VolumeFramesLeft = kVolumeBarFrames;
}

// Replaces the current notice at once but leaves the queue untouched, so waiting notices follow
// this one. Dropping the picture is what makes DrawNotices render the new text.
void ShowNotice(OnScreenNotices& notices, GamePictures& pictures, const std::string& key) {
    notices.NoticeFramesLeft = kNoticeFrames;
    notices.NoticeKey = key;
    notices.NoticeDetail.clear();
    FreePicture(pictures.Notice);
    pictures.Notice = 0;
}

void QueueNotice(OnScreenNotices& notices, GamePictures& pictures, const std::string& key,
                 const std::string& detail) {
    if (notices.NoticeFramesLeft > 0) {
        notices.Queued.push_back({key, detail});
        return;
    }
    ShowNotice(notices, pictures, key);
    // Has to follow ShowNotice, which clears the detail.
    notices.NoticeDetail = detail;
}

std::string NoticeTextWithDetail(const std::string& text, const std::string& detail) {
    // Only the first mark is replaced; "Lost #." with "a.sav" gives "Lost a.sav.".
    const size_t mark = text.find('#');
    if (mark == std::string::npos) return text;
    return text.substr(0, mark) + detail + text.substr(mark + 1);
}

void StepNotices(OnScreenNotices& notices, GamePictures& pictures) {
    if (notices.VolumeFramesLeft > 0) --notices.VolumeFramesLeft;
    if (notices.NoticeFramesLeft > 0 && --notices.NoticeFramesLeft == 0) {
        FreePicture(pictures.Notice);
        pictures.Notice = 0;
        if (!notices.Queued.empty()) {
            // A copy, since pop_front destroys the queue's own element.
            const QueuedNotice next = notices.Queued.front();
            notices.Queued.pop_front();
            // The frame count is 0 here, so this shows the notice directly instead of putting it
            // back in the queue.
            QueueNotice(notices, pictures, next.Key, next.Detail);
        }
    }
}

PixelSize NoticeDrawnSize(const LayoutMetrics& m, int32_t designWidth, int32_t designHeight) {
    if (designWidth <= 0 || designHeight <= 0) return {};
    // The panels' width: on a narrow screen the text keeps the size the panels' text has.
    int32_t w = int32_t(int64_t(designWidth) * m.PanelDesignWidth / 3840);
    int32_t h = int32_t(int64_t(designHeight) * m.PanelDesignWidth / 3840);
    const int32_t room = std::max(1, m.ScreenWidth - std::max(1, m.TileSize));
    if (w > room) {
        // Height must be scaled before w is overwritten. With a panel width and screen of 1920 and
        // a 128-pixel tile, a 7680 x 200 design is first 3840 x 100, then 1792 x 46.
        h = int32_t(int64_t(h) * room / w);
        w = room;
    }
    return {std::max(1, w), std::max(1, h)};
}

int32_t NoticeTop(const LayoutMetrics& m) {
    // The volume affects only the fill, so any value gives the same box.
    const ScreenRect box = VolumeBarPlace(m, 0).Box;
    return box.Y + box.H + std::max(1, m.TileSize) / 4;
}

namespace {

// White text on a box of the HUD's blue, made at design size and scaled like
// every other text of the game.
PictureHandle MakeNoticePicture(const Skin& looks, const LayoutMetrics& m, const std::string& text,
                                int32_t& drawnWidth) {
    Image line;
    // Made at design size. A notice naming a file may run past the design's width; it is
    // made smaller to fit the screen (NoticeDrawnSize) rather than cut.
    constexpr int32_t kLongestNoticeWidth = 2 * 3840;
    if (text.empty() || !RenderText(looks.Fonts.BannerFont, text, kPalette.BodyTextColour,
                                    &kPalette.TextBackColour, kLongestNoticeWidth, line))
        return 0;
    // A third of the line's height is left at each side, and about half of that above and below.
    const int32_t pad = line.height / 3;
    Image box;
    if (!MakeBlankImage(line.width + 2 * pad, line.height + pad, box)) return 0;
    FillRect(box, 0, 0, box.width, box.height, kPalette.TextBackColour);
    BlitImage(line, box, pad, pad / 2, BlitMode::Blend);
    const PixelSize size = NoticeDrawnSize(m, box.width, box.height);
    if (!ResizeImage(box, size.Width, size.Height, box)) return 0;
    const PictureHandle picture = CreatePicture(box);
    SetPictureDisplaySize(picture, size.Width, size.Height);
    // Set only on success, for DrawNotices to centre the picture with. A failure returns 0, so the
    // next draw tries again.
    drawnWidth = size.Width;
    return picture;
}

Colour WithOpacity(Colour c, uint8_t opacity) {
    // Scales the colour's own alpha rather than replacing it: 128 at opacity 127 gives 63.
    c.a = uint8_t(c.a * opacity / 255);
    return c;
}

}  // namespace

// The text is read only while no picture exists, so a changed noticeText has no effect until
// ShowNotice drops the old picture.
void DrawNotices(OnScreenNotices& notices, Skin& looks, const LayoutMetrics& m, int32_t volume,
                 const std::string& noticeText) {
    if (notices.VolumeFramesLeft > 0) {
        const uint8_t opacity = NoticeOpacity(notices.VolumeFramesLeft);
        const VolumeBarRects r = VolumeBarPlace(m, volume);
        FillScreenRect(r.Box.X, r.Box.Y, r.Box.W, r.Box.H,
                       WithOpacity(kPalette.TextBackColour, opacity));
        if (r.Fill.W > 0)
            FillScreenRect(r.Fill.X, r.Fill.Y, r.Fill.W, r.Fill.H,
                           WithOpacity(kPalette.HighlightTextColour, opacity));
    }
    if (notices.NoticeFramesLeft > 0) {
        GamePictures& pictures = looks.Pictures;
        if (pictures.Notice == 0)
            pictures.Notice = MakeNoticePicture(looks, m, noticeText, notices.NoticeWidth);
        if (pictures.Notice != 0)
            DrawPictureBlended(pictures.Notice, m.ScreenWidth / 2 - notices.NoticeWidth / 2,
                               NoticeTop(m), NoticeOpacity(notices.NoticeFramesLeft));
    }
}

}  // namespace zelvan::ui
