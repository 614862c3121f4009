// quire: read, describe, convert and check spreadsheet files from the command line.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "help.h"

namespace quire::cli {

int fail(const std::string& command, const std::string& message, int status) {
    std::fprintf(stderr, "quire %s: %s\n", command.c_str(), message.c_str());
    return status;
}

}  // namespace quire::cli

int main(int argc, char** argv) {
    using namespace quire::cli;
    Options options;
    int at = 1;
    for (; at < argc && argv[at][0] == '-'; ++at) {
        if (!std::strcmp(argv[at], "--quiet")) {
            options.quiet = true;
        } else if (!std::strcmp(argv[at], "--help") || !std::strcmp(argv[at], "-h")) {
            printOverview(stdout);
            return 0;
        } else if (!std::strcmp(argv[at], "--man")) {
            printManPage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "quire: unknown option %s\n", argv[at]);
            printOverview(stderr);
            return kExitUsage;
        }
    }
    if (at >= argc) {
        printOverview(stderr);
        return kExitUsage;
    }
    const std::string command = argv[at];
    Arguments args(argv + at + 1, argv + argc);
    const CommandHelp* help = findCommandHelp(command);
    if (!help) {
        std::fprintf(stderr, "quire: unknown command %s\n", command.c_str());
        printOverview(stderr);
        return kExitUsage;
    }
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            printCommandHelp(*help, stdout);
            return 0;
        }
        if (arg == "--quiet") options.quiet = true;
    }
    Arguments rest;
    for (const std::string& arg : args)
        if (arg != "--quiet") rest.push_back(arg);
    if (command == "info") return runInfo(rest, options);
    if (command == "cat") return runCat(rest, options);
    if (command == "convert") return runConvert(rest, options);
    return runCheck(rest, options);
}
