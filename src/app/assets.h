#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "app/game.h"

namespace zelvan::app {

inline constexpr size_t kSoundBufferSize = 15728640;
inline constexpr size_t kLogoBufferSize = 4194304;
inline constexpr size_t kTitleBufferSize = 304800;
inline constexpr size_t kPictureBufferSize = 204800;

inline constexpr const char* kFontEntry = "TitanOne-Regular.ttf";
// The sounds in loading order: the nine of the music and the events, then the pick and landing.
extern const char* const kSoundEntries[11];

// Path of "Zelvan.data" in the data directory.
std::string AssetArchivePath(const Game& game);
// What standard error adds to the asset error, for a packager or a player in a terminal:
// the archive, what is wrong with it (entry names the entry that failed, "" when the
// archive itself would not open) and every folder it was looked for in.
std::string ArchiveFailureReport(const Game& game, const std::string& entry);
// Largest "Zelvan.pointer" read, far above any cursor file: an animated one with many
// 256-pixel frames stays below it.
inline constexpr size_t kMaxPointerFileBytes = 8u << 20;
// Reads a regular file of at most limit bytes of the data directory.
bool ReadDataDirFile(const Game& game, const std::string& name, size_t limit,
                     std::vector<uint8_t>& out);

// Start reading and decoding, on threads of their own, what LoadSounds and LoadPictures
// then take instead of doing the work themselves: the sounds, and the studio logo
// fitted to the screen size now in game (taken only if the display opens at that size).
// What fails here is simply done again by the pass, which reports it as before.
void StartLoadingSounds(Game& game);
void StartLoadingStudioLogo(Game& game);
// Waits for those threads to finish. The fatal message box is shown from a forked
// process on X11, and a fork while they run could copy a lock one of them holds.
void FinishEarlyLoads(Game& game);

// The three loading passes; each ends the program through FatalError when an
// entry cannot be read.
void RegisterFont(Game& game);
void LoadSounds(Game& game);
// The pictures in two steps, so that start-up can put the studio logo on screen
// between them. LoadStudioLogo reads and decodes the logo fitted to the layout
// (or takes the one made ahead) and returns its runs; KeepStudioLogo makes its
// picture of them: the screen-size logo exists whole only in the window's own
// pixels. LoadOtherPictures then loads every other picture and the fonts.
base::PixelRuns LoadStudioLogo(Game& game);
void KeepStudioLogo(Game& game, base::PixelRuns logo);
void LoadOtherPictures(Game& game);
// The three in turn, the logo not shown on the way: after a display reopens.
void LoadPictures(Game& game);
// Makes the title picture from the bytes loading kept, once; the bytes go.
void MakeTitlePicture(Game& game);
// After the display was closed: every handle is gone.
void ForgetPictures(Game& game);

// The light laid on the face of an upper-layer tile: the overlay's tile shape
// in white, fully opaque wherever the overlay covers anything, so the opacity
// it is drawn with is the strength of the light.
Image TileLightFrom(const Image& overlay);

// Pixel size for SDL_ttf (72 DPI) of a design font size, whatever the desktop scale.
int32_t FontPixelHeight(int32_t designSize, double verticalScale);

}  // namespace zelvan::app
