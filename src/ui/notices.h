#pragma once
// What is shown over every screen for a moment: the volume bar while the
// keypad volume keys change the volume, and a short notice such as a failed
// save. Both count frames and fade out; nothing is drawn once they have gone.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/display.h"
#include "ui/layout.h"
#include "ui/skin.h"

namespace zelvan::ui {
using namespace zelvan::platform;

// The bar stays about a second after the last change, the notice four; both
// fade over their last quarter second.
inline constexpr int32_t kVolumeBarFrames = 75;
inline constexpr int32_t kNoticeFrames = 240;
inline constexpr int32_t kNoticeFadeFrames = 15;

struct QueuedNotice {
    std::string Key;
    std::string Detail;
};

struct OnScreenNotices {
    int32_t VolumeFramesLeft = 0;     // 0: the bar is not shown
    int32_t NoticeFramesLeft = 0;     // 0: no notice
    std::string NoticeKey;            // text key of the notice shown
    std::string NoticeDetail;         // stands for the "#" of its text (a file name)
    int32_t NoticeWidth = 0;          // drawn width of its picture
    std::deque<QueuedNotice> Queued;  // shown one after another once the current one has gone
};

struct ScreenRect {
    int32_t X = 0, Y = 0, W = 0, H = 0;
};

// The bar at the top centre of the screen: its box and the part filled for
// volume 0 to 100.
struct VolumeBarRects {
    ScreenRect Box;
    ScreenRect Fill;
};
VolumeBarRects VolumeBarPlace(const LayoutMetrics& m, int32_t volume);

// Full opacity until the last kNoticeFadeFrames frames, then down to 0.
uint8_t NoticeOpacity(int32_t framesLeft);

// Shows the volume bar (again) for its full time.
void ShowVolumeBar(OnScreenNotices& notices);
// Shows the notice of the text key for its full time; its picture is made
// again when it is next drawn.
void ShowNotice(OnScreenNotices& notices, GamePictures& pictures, const std::string& key);
// Shows the notice now when none is shown, otherwise after the ones before it. detail
// stands for the "#" of its text.
void QueueNotice(OnScreenNotices& notices, GamePictures& pictures, const std::string& key,
                 const std::string& detail = "");
// The notice's text with its first "#" replaced by detail.
std::string NoticeTextWithDetail(const std::string& text, const std::string& detail);
// One frame passed; a notice that has gone frees its picture and the next queued one shows.
void StepNotices(OnScreenNotices& notices, GamePictures& pictures);

// On-screen size of a notice whose text picture is designWidth x designHeight
// design pixels: scaled as the panels are (PanelDesignWidth), made smaller to
// fit the screen's width with a margin.
PixelSize NoticeDrawnSize(const LayoutMetrics& m, int32_t designWidth, int32_t designHeight);
// Top edge of the notice: below the volume bar's place.
int32_t NoticeTop(const LayoutMetrics& m);

// Draws what is shown, making the notice's picture from text when it has none.
void DrawNotices(OnScreenNotices& notices, Skin& looks, const LayoutMetrics& m, int32_t volume,
                 const std::string& noticeText);

}  // namespace zelvan::ui
