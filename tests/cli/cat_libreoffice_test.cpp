// `quire cat` against LibreOffice's CSV export of the same files (compare_with_libreoffice.py
// says what is not a difference): a sample of the corpus that other readers take, every 12th
// file, both kinds. And `quire convert`: LibreOffice exports the same first sheet from each file
// and from its conversion to the other kind. The whole corpus runs the same way by hand:
//   compare_with_libreoffice.py build/cli/quire WORKDIR [--convert] FILE...
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corpus.h"
#include "external_tools.h"

namespace quire::test {
namespace {

// Files whose first sheet LibreOffice computes differently on purpose, with the reason.
const std::map<std::string, std::string> kKnownDifferences = {
    {"poi/MatrixFormulaEvalTestData.xlsx",
     "LibreOffice computes the array formulas again and leaves empty what the file recorded as 0"},
    {"xw/optimize06.xlsx", "its A1 holds the character U+0000, where the C interface's zero-terminated text ends"},
};

TEST(CatOverCorpus, AgreesWithLibreOfficesCsvExport) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "other programs' readings are checked in the plain build";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    std::vector<CorpusFile> sample;
    std::size_t index = 0;
    for (const CorpusFile& file : corpusFiles({".xls", ".xlsx", ".xlsm"}))
        if (file.ok && index++ % 12 == 0) sample.push_back(file);
    if (sample.empty()) GTEST_SKIP() << "no corpus";

    const std::string workdir = makeTempDir("quire-cat-libreoffice");
    std::string command = systemPython() + " " +
                          shellQuote(std::string(QUIRE_CLI_SCRIPTS_DIR) + "/compare_with_libreoffice.py") + " " +
                          shellQuote(QUIRE_CLI) + " " + shellQuote(workdir);
    std::map<std::string, std::string> nameOf;
    for (const CorpusFile& file : sample) {
        command += " " + shellQuote(file.path);
        nameOf[file.path] = file.name;
    }
    std::string output;
    runCommand(command + " 2>&1", &output);
    std::istringstream lines(output);
    std::size_t same = 0, skipped = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        const std::string verdict = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        const std::string path = rest.substr(0, rest.find(' '));
        if (verdict == "same") {
            ++same;
        } else if (verdict == "skipped") {
            ++skipped;
            std::cout << line << "\n";
        } else if (verdict == "differs" && kKnownDifferences.count(nameOf[path])) {
            ++same;
        } else {
            ADD_FAILURE() << line;
        }
    }
    EXPECT_GT(same, sample.size() * 9 / 10) << output;
    std::cout << same << " of " << sample.size() << " files print what LibreOffice exports, " << skipped
              << " skipped\n";
}

// Conversions that LibreOffice reads differently from their sources, with the reason.
const std::map<std::string, std::string> kKnownConversionDifferences = {
    {"/xw/types07.xlsx",
     "A1 is the formula =#NUM!: LibreOffice reads a .xls formula that is an error constant as Err:520 (and "
     "its own .xls of the file as #N/A); Gnumeric reads #NUM!"},
};

// A "differs FILE ..." line of one of those files.
bool isKnownConversionDifference(const std::string& line) {
    const std::string path = line.substr(8, line.find(' ', 8) - 8);
    for (const auto& known : kKnownConversionDifferences)
        if (path.size() > known.first.size() && path.compare(path.size() - known.first.size(), std::string::npos, known.first) == 0)
            return true;
    return false;
}

// Each file converted to the other kind opens in LibreOffice with the same first sheet; where it
// does not, the conversion said what it could not carry (rows or columns past the binary limits).
TEST(ConvertOverCorpus, LibreOfficeExportsTheSameFirstSheetFromTheConversion) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "other programs' readings are checked in the plain build";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    std::vector<std::string> sample;
    std::size_t index = 0;
    for (const CorpusFile& file : corpusFiles({".xls", ".xlsx", ".xlsm"}))
        if (file.ok && index++ % 24 == 5) sample.push_back(file.path);
    if (sample.empty()) GTEST_SKIP() << "no corpus";

    const std::string workdir = makeTempDir("quire-convert-libreoffice");
    std::string command = systemPython() + " " +
                          shellQuote(std::string(QUIRE_CLI_SCRIPTS_DIR) + "/compare_with_libreoffice.py") + " " +
                          shellQuote(QUIRE_CLI) + " " + shellQuote(workdir) + " --convert";
    for (const std::string& path : sample) command += " " + shellQuote(path);
    std::string output;
    runCommand(command + " 2>&1", &output);
    std::istringstream lines(output);
    std::size_t same = 0, warned = 0, skipped = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string verdict = line.substr(0, line.find(' '));
        const bool lossReported = line.size() > 7 && line.compare(line.size() - 7, 7, " warned") == 0;
        if (verdict == "same") {
            ++same;
        } else if (verdict == "differs" && (lossReported || isKnownConversionDifference(line))) {
            ++warned;
            std::cout << line << "\n";
        } else if (verdict == "skipped") {
            ++skipped;
            std::cout << line << "\n";
        } else {
            ADD_FAILURE() << line;
        }
    }
    EXPECT_GT(same, sample.size() * 9 / 10) << output;
    std::cout << same << " of " << sample.size() << " conversions export as their sources, " << warned
              << " differ for a named reason or with the losses reported, " << skipped << " skipped\n";
}

}  // namespace
}  // namespace quire::test
