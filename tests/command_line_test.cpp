/*
 * Checks that the argument list picks between running the game, showing help and showing the
 * version, and that the two printed texts name the switches and the version.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace zelvan::app;

namespace {

TEST(CommandLine, ChoosesHelpVersionOrGame) {
    using A = CommandLineAction;
    struct Case {
        std::vector<std::string> args;
        A action;
    };
    // Switches are matched with their case and dashes, so "--HELP" and "help" both start the game.
    const Case cases[] = {
        {{}, A::RunGame},
        {{"/LOG"}, A::RunGame},
        {{"--log"}, A::RunGame},
        {{"--unknown"}, A::RunGame},  // ignored, as any other argument the game does not know
        {{"--help"}, A::ShowHelp},
        {{"-h"}, A::ShowHelp},
        {{"--log", "--help"}, A::ShowHelp},
        {{"--version"}, A::ShowVersion},
        {{"-V"}, A::ShowVersion},
        {{"--version", "--help"}, A::ShowVersion},  // the first one wins
        {{"--help", "--version"}, A::ShowHelp},
        {{"--HELP"}, A::RunGame},
        {{"help"}, A::RunGame},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(ChooseCommandLineAction(c.args), c.action) << shown;
    }
}

TEST(CommandLine, TextsNameTheSwitchesAndTheVersion) {
    const std::string help = HelpText();
    // A backward search from position 0 can match only at the very start, so 0 means the text
    // begins with the usage line.
    EXPECT_EQ(help.rfind("Usage: zelvan", 0), 0u);
    for (const char* word : {"--log", "/LOG", "--help", "--version"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(VersionText(), "Zelvan " ZELVAN_TEST_VERSION "\n");
}

}  // namespace
