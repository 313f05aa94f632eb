#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // --help and --version answer before any window or file is touched.
    if (zelvan::app::HandleInformationalCommandLine(args)) return 0;
    return zelvan::app::RunGame(args);
}
