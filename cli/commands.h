#pragma once
// The subcommands of `quire`. Each takes its own arguments (after the subcommand's name) and
// returns the exit status: 0 done, 1 a file could not be read or written, 2 a usage error.
#include <string>
#include <vector>

namespace quire::cli {

struct Options {
    bool quiet = false;  // no progress line
};

using Arguments = std::vector<std::string>;

int runInfo(const Arguments& args, const Options& options);
int runCat(const Arguments& args, const Options& options);
int runCheck(const Arguments& args, const Options& options);
int runConvert(const Arguments& args, const Options& options);

constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

// Prints "quire SUBCOMMAND: MESSAGE" on stderr and returns `status`.
int fail(const std::string& command, const std::string& message, int status);

}  // namespace quire::cli
