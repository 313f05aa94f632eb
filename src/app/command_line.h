#pragma once
#include <string>
#include <vector>

namespace zelvan::app {

// What the command line asks for before anything else comes up.
enum class CommandLineAction {
    RunGame,      // start the game (a log switch, if any, is read later at start-up)
    ShowHelp,     // print the usage text and end
    ShowVersion,  // print the name and version and end
};

// "--help" or "-h" anywhere asks for the help, "--version" or "-V" anywhere for the
// version; whichever comes first wins. Everything else runs the game, which ignores what
// it does not know.
CommandLineAction ChooseCommandLineAction(const std::vector<std::string>& arguments);

// "--record FILE" and "--replay FILE", anywhere on the command line. Both may be given: the
// replay is recorded again, with this build's frame hashes. Error says what is wrong when
// a file name is missing or an option comes twice; the game then does not start.
struct SessionOptions {
    std::string Record;
    std::string Replay;
    std::string Error;
};
SessionOptions ReadSessionOptions(const std::vector<std::string>& arguments);

// The texts printed for ShowHelp and ShowVersion, each ending in a newline.
std::string HelpText();
std::string VersionText();

// Prints the text the action asks for to standard output. Returns true when the program
// should end here (exit code 0) instead of starting the game.
bool HandleInformationalCommandLine(const std::vector<std::string>& arguments);

}  // namespace zelvan::app
