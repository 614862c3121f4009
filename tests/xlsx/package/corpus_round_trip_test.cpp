// Every package of the shared corpus: good ones load and come back from a save with the same
// parts and the same XML; bad ones fail with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "corpus.h"
#include "external_tools.h"
#include "package_support.h"

namespace quire::test {
namespace {

const std::vector<std::string> kPackageEndings = {".xlsx", ".xlsm", ".xltx", ".xltm"};

TEST(CorpusRoundTrip, GoodPackagesLoadAndSaveWithoutLoss) {
    const auto files = corpusFiles(kPackageEndings);
    if (files.empty()) GTEST_SKIP() << "corpus not present";
    if (!havePythonModule("lxml")) GTEST_SKIP() << "python3-lxml not installed";
    const std::string dir = makeTempDir("quire-roundtrip");
    std::ostringstream pairs;
    int loaded = 0, strict = 0, saved = 0;
    for (const auto& file : files) {
        if (!file.ok) continue;
        IBook* book = newXmlBook();
        ASSERT_NE(book, nullptr);
        if (!book->load(widen(file.path).c_str(), nullptr)) {
            ADD_FAILURE() << file.name << ": " << book->errorMessage();
            book->release();
            continue;
        }
        ++loaded;
        if (std::string(file.name).find("strict") != std::string::npos) ++strict;
        const char* data = nullptr;
        unsigned size = 0;
        if (!book->saveRaw(&data, &size)) {
            ADD_FAILURE() << file.name << ": save: " << book->errorMessage();
            book->release();
            continue;
        }
        const std::string out = dir + "/" + std::to_string(saved++) + ".xlsx";
        writeFile(out, std::string(data, size));
        pairs << file.path << "\t" << out << "\n";
        book->release();
    }
    writeFile(dir + "/pairs.txt", pairs.str());
    std::string output;
    runCommand(systemPython() + " " + shellQuote(std::string(XLSX_TEST_SCRIPTS_DIR) + "/compare_packages.py") + " " +
                   shellQuote(dir + "/pairs.txt"),
               &output);
    std::istringstream lines(output);
    std::string line;
    int same = 0;
    while (std::getline(lines, line)) {
        if (line.compare(0, 3, "OK ") == 0) ++same;
        else ADD_FAILURE() << line;
    }
    EXPECT_EQ(same, saved);
    std::cout << "corpus packages: " << loaded << " loaded, " << saved << " saved, " << same << " identical\n";
    runCommand("rm -rf " + shellQuote(dir));
}

TEST(CorpusRoundTrip, BadPackagesFailWithAMessage) {
    const auto files = corpusFiles(kPackageEndings);
    if (files.empty()) GTEST_SKIP() << "corpus not present";
    // Refused by the independent reader for content this engine carries without reading it:
    // a chart part it could not parse, and a comment on the last cell of the grid. The
    // packages themselves are sound, so they load.
    const std::vector<std::string> soundPackages = {"xw/chart_combined07.xlsx", "xw/comment03.xlsx"};
    for (const auto& file : files) {
        if (file.ok) continue;
        if (std::find(soundPackages.begin(), soundPackages.end(), file.name) != soundPackages.end()) continue;
        IBook* book = newXmlBook();
        ASSERT_NE(book, nullptr);
        EXPECT_FALSE(book->load(widen(file.path).c_str(), nullptr)) << file.name;
        EXPECT_STRNE(book->errorMessage(), "ok") << file.name;
        EXPECT_STRNE(book->errorMessage(), "") << file.name;
        book->release();
    }
}

}  // namespace
}  // namespace quire::test
