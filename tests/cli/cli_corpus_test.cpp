// `quire check` over the shared corpus of real workbooks: every file other readers take passes,
// apart from binary versions older than BIFF5, which the library refuses by name; every file they
// refuse ends with a status and, when it fails, a message, never with a crash.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "corpus.h"
#include "external_tools.h"

namespace quire::test {
namespace {

// The lines `check` printed on stderr: one for each file that failed.
std::vector<std::string> checkFailures(const std::vector<CorpusFile>& files, int& status) {
    std::string command = shellQuote(QUIRE_CLI) + " --quiet check";
    for (const CorpusFile& file : files) command += " " + shellQuote(file.path);
    std::string output;
    status = runCommand(command + " 2>&1", &output);
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<CorpusFile> filesWith(bool ok) {
    std::vector<CorpusFile> files;
    for (const CorpusFile& file : corpusFiles({".xls", ".xlsx", ".xlsm", ".xltx", ".xltm"}))
        if (file.ok == ok) files.push_back(file);
    return files;
}

TEST(CheckOverCorpus, PassesEveryFileOtherReadersTake) {
    const std::vector<CorpusFile> files = filesWith(true);
    if (files.empty()) GTEST_SKIP() << "no corpus";
    int status = -1;
    const std::vector<std::string> failures = checkFailures(files, status);
    for (const std::string& line : failures)
        EXPECT_NE(line.find(": This file format isn't supported"), std::string::npos) << line;
    EXPECT_EQ(status, failures.empty() ? 0 : 1);
    EXPECT_LE(failures.size(), 3u) << "only the few files older than BIFF5";
    std::cout << files.size() - failures.size() << " of " << files.size() << " files pass\n";
}

TEST(CheckOverCorpus, EndsEveryRefusedFileWithAStatusAndAMessage) {
    const std::vector<CorpusFile> files = filesWith(false);
    if (files.empty()) GTEST_SKIP() << "no corpus";
    int status = -1;
    const std::vector<std::string> failures = checkFailures(files, status);
    // 0 or 1: a signal or a sanitizer's report would give another status.
    EXPECT_TRUE(status == 0 || status == 1) << status;
    for (const std::string& line : failures) {
        EXPECT_EQ(line.rfind("quire check: ", 0), 0u) << line;
        const std::size_t colon = line.find(": ", 13);
        ASSERT_NE(colon, std::string::npos) << line;
        EXPECT_GT(line.size(), colon + 2) << "a message follows the file: " << line;
    }
    std::cout << failures.size() << " of " << files.size() << " refused files fail with a message\n";
}

}  // namespace
}  // namespace quire::test
