#include "app/fatal_error.h"

#include <cstdio>
#include <cstdlib>

#include "app/assets.h"
#include "app/services.h"
#include "platform/display.h"

namespace zelvan::app {
using namespace zelvan::platform;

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
            m.text = UiText("tErrorASSET");
            break;
        case FatalKind::AlreadyRunning:
            m.text = UiText("tErrorRUNNING");
            break;
    }
    return m;
}

void FatalError(Game& game, FatalKind kind, const std::string& detail) {
    if (kind == FatalKind::Asset) {
        LogEntry("Load asset (" + detail + "):", "FAILED");
        // The message box must not sit behind a full-screen display.
        CloseDisplay();
    }
    const FatalMessage m = ComposeFatalMessage(game.Language.Strings, kind, detail);
    // Standard error always gets the message: the box cannot be shown without
    // a display (or without the X core fonts), and scripts read it there.
    std::fprintf(stderr, "%s: %s\n", m.title.c_str(), m.text.c_str());
    std::fflush(stderr);
    FinishEarlyLoads(game);
    ShowMessageBox(m.title, m.text);
    ShutdownServices(game);
    std::exit(1);
}

}  // namespace zelvan::app
