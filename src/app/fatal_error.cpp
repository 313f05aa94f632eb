#include "app/fatal_error.h"

#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "app/services.h"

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
    // Without a display the box cannot be shown; the exit follows all the same.
    ShowMessageBox(m.title, m.text);
    ShutdownServices(game);
    if (kind == FatalKind::AlreadyRunning) {
        // Started from a terminal or a script, the reason should show there too.
        std::fprintf(stderr, "Zelvan: %s\n", m.text.c_str());
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace zelvan::app
