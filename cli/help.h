#pragma once
// The command's help: `quire --help`, `quire SUBCOMMAND --help` and the man page come from the
// same texts.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quire::cli {

struct CommandHelp {
    const char* name;
    const char* synopsis;  // after "quire "
    const char* summary;   // one line
    const char* description;
    std::vector<std::pair<const char*, const char*>> options;  // spelling, meaning
};

const std::vector<CommandHelp>& commandHelp();
const CommandHelp* findCommandHelp(const std::string& name);

void printOverview(std::FILE* out);
void printCommandHelp(const CommandHelp& help, std::FILE* out);
// The manual page, in roff.
void printManPage(std::FILE* out);

}  // namespace quire::cli
