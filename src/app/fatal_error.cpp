#include "app/fatal_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/assets.h"
#include "app/services.h"
#include "data/languages.h"
#include "platform/audio_device.h"
#include "platform/display.h"
#include "platform/system.h"

namespace zelvan::app {
using namespace zelvan::platform;
using namespace zelvan::data;

FatalMessage ComposeFatalMessage(StringTable& strings, FatalKind kind, const std::string& detail) {
    const auto UiText = [&strings](const char* key) { return LookupText(strings, key); };
    FatalMessage m;
    m.title = "Zelvan::" + UiText("tErrorERROR");
    switch (kind) {
        case FatalKind::Subsystem:
            m.text = UiText("tErrorSUBSYSTEM") + "  : " + detail;
            break;
        case FatalKind::Screen:
            m.text = UiText("tErrorSCREEN");
            break;
        case FatalKind::Asset:
            // Nothing to reinstall where the player only unpacked a folder.
            m.text = UiText(GameIsUnpackedFolder() ? "tErrorASSETWINDOWS" : "tErrorASSET");
            break;
        case FatalKind::AlreadyRunning:
            m.text = UiText("tErrorRUNNING");
            break;
        case FatalKind::OpenFiles:
            m.text = UiText("tErrorFILES");
            break;
    }
    return m;
}

void FatalError(Game& game, FatalKind kind, const std::string& detail, const std::string& report) {
    if (kind == FatalKind::Asset) {
        LogEntry("Load asset (" + detail + "):", "FAILED");
        // The message box must not sit behind a full-screen display.
        CloseDisplay();
    }
    // A game file that cannot be opened for want of a descriptor is not missing: the player
    // is told what is short instead of being sent to reinstall.
    int64_t fileLimit = 0;
    const bool outOfFiles = OpenFileLimitReached(fileLimit);
    if (outOfFiles) {
        LogLine("Too many open files (the limit is " + std::to_string(fileLimit) + ")");
        kind = FatalKind::OpenFiles;
    }
    const FatalMessage m = ComposeFatalMessage(game.Language.Strings, kind, detail);
    // Standard error always gets the message: the box cannot be shown without
    // a display (or without the X core fonts), and scripts read it there.
    std::fprintf(stderr, "%s: %s\n", m.title.c_str(), m.text.c_str());
    if (outOfFiles)
        std::fprintf(stderr, "Zelvan: too many open files (the limit is %lld).\n",
                     static_cast<long long>(fileLimit));
    // What the report says of the archive would send the reader looking for a fault
    // that is not there.
    else if (!report.empty())
        std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
    // SDL shows the box from a forked child on X11: a thread still running at the fork (the
    // loaders, the sound device's mixer) may hold a lock the child then waits on for ever.
    FinishEarlyLoads(game);
    CloseAudioDevice(game.Sound.Device);
    ShowMessageBox(m.title, m.text);
    ShutdownServices(game);
    std::exit(1);
}

void FatalErrorFromWatchdog(const GameSettings& settings, const std::string& languagePack,
                            FatalKind kind, const std::string& why) {
    GameSettings chosen = settings;
    Languages language;
    ChooseStartupLanguage(chosen, language, languagePack);
    const FatalMessage m = ComposeFatalMessage(language.Strings, kind, "");
    std::fprintf(stderr, "Zelvan: %s\n%s: %s\n", why.c_str(), m.title.c_str(), m.text.c_str());
    std::fflush(stderr);
    ShowMessageBoxBesideVideoStart(m.title, m.text);
    std::_Exit(1);
}

}  // namespace zelvan::app
