/*
 * Helpers for tests that drive outside programs through a shell. runCommand runs a command with
 * stderr merged into its captured output and returns the exit status. It gives -1 if the pipe
 * fails or the command did not exit normally. haveProgram and havePythonModule probe for tools by
 * checking for status 0.
 */
#include "external_tools.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace quire::test {

int runCommand(const std::string& command, std::string* output) {
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        if (output) output->append(buffer.data(), got);
    }
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveProgram(const std::string& name) { return runCommand("command -v " + shellQuote(name) + " >/dev/null") == 0; }

std::string systemPython() { return "/usr/bin/python3"; }

bool havePythonModule(const std::string& module) {
    return runCommand(systemPython() + " -c " + shellQuote("import " + module)) == 0;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // A single quote cannot appear inside single quotes, so it closes the quote, adds an
        // escaped quote and reopens: it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    // getline yields no field after a final tab, so without this step "a\t" would give only "a".
    // With it, the result is "a" and "".
    if (!line.empty() && line.back() == '\t') fields.push_back("");
    return fields;
}

}  // namespace quire::test
