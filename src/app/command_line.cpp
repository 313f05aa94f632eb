/*
 * Scans the argument list in two independent passes, one for a help or version request and one for
 * the session files. HandleInformationalCommandLine turns the first pass's answer into printed
 * text, while ReadSessionOptions prints nothing and hands any problem back in Error for its caller
 * to act on.
 */
#include "app/command_line.h"

#include <cstdio>

#ifndef ZELVAN_VERSION
// Used when the build defines none; a definition must be a string literal, since VersionText joins
// it to other text.
#define ZELVAN_VERSION "0"
#endif

namespace zelvan::app {

CommandLineAction ChooseCommandLineAction(const std::vector<std::string>& arguments) {
    // Option values are not skipped here: in "--record -h" the "-h" still asks for the help.
    for (const std::string& a : arguments) {
        if (a == "--help" || a == "-h") return CommandLineAction::ShowHelp;
        if (a == "--version" || a == "-V") return CommandLineAction::ShowVersion;
    }
    return CommandLineAction::RunGame;
}

SessionOptions ReadSessionOptions(const std::vector<std::string>& arguments) {
    SessionOptions o;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        std::string* target = a == "--record" ? &o.Record : a == "--replay" ? &o.Replay : nullptr;
        if (!target) continue;
        // The next argument is taken as the name even if it looks like an option: "--record
        // --replay" records to a file called "--replay".
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            o.Error = a + " needs a file name";
            return o;
        }
        // Empty names were refused above, so a filled target means the option came before.
        if (!target->empty()) {
            o.Error = a + " is given twice";
            return o;
        }
        *target = arguments[++i];
    }
    // With neither option given both names are empty and equal, which is no error.
    if (!o.Record.empty() && o.Record == o.Replay)
        o.Error = "--record and --replay name the same file";
    return o;
}

std::string HelpText() {
    return "Usage: zelvan [--log] [--record FILE] [--replay FILE]\n"
           "       zelvan --help | --version\n"
           "\n"
           "Zelvan is a puzzle game: pick free fruit tiles from a layered board and\n"
           "match three of a kind in the slot row.\n"
           "\n"
           "  --log, /LOG   write a diagnostic log, \"Log DATE.log\", into the save\n"
           "                directory (only as the first argument)\n"
           "  --record FILE write the session's input, frame by frame, into FILE\n"
           "  --replay FILE play a recorded session again and check that it ends\n"
           "                the same way (without a display: as fast as it can)\n"
           "  -h, --help    show this help and exit\n"
           "  -V, --version show the version and exit\n"
           "\n"
           "Settings and progress are kept in $XDG_DATA_HOME/Orvenhall/Zelvan/\n"
           "(by default ~/.local/share/Orvenhall/Zelvan/), or beside the program\n"
           "when a Zelvan.prefs file is there.\n";
}

std::string VersionText() {
    return std::string("Zelvan ") + ZELVAN_VERSION + "\n";
}

bool HandleInformationalCommandLine(const std::vector<std::string>& arguments) {
    std::string text;
    switch (ChooseCommandLineAction(arguments)) {
        case CommandLineAction::RunGame:
            return false;
        case CommandLineAction::ShowHelp:
            text = HelpText();
            break;
        case CommandLineAction::ShowVersion:
            text = VersionText();
            break;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Pushes the text out of the buffer before the caller ends the program.
    std::fflush(stdout);
    return true;
}

}  // namespace zelvan::app
