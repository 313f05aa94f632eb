#include "app/fatal_error.h"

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
    std::exit(0);
}

}  // namespace zelvan::app
