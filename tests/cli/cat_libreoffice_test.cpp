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

// The corpus files of both kinds that other readers take: every `every`th, from `first` on.
std::vector<CorpusFile> corpusSample(std::size_t every, std::size_t first) {
    std::vector<CorpusFile> sample;
    std::size_t index = 0;
    for (const CorpusFile& file : corpusFiles({".xls", ".xlsx", ".xlsm"}))
        if (file.ok && index++ % every == first) sample.push_back(file);
    return sample;
}

// One line of compare_with_libreoffice.py: its verdict, the file's corpus name, the line itself.
struct Verdict {
    std::string verdict;
    std::string name;
    std::string line;
};

// Runs the comparison (`mode` "" for `cat`, "--convert" for conversions) over the sample.
std::vector<Verdict> compareWithLibreOffice(const std::string& workdir, const std::string& mode,
                                            const std::vector<CorpusFile>& sample) {
    std::string command = systemPython() + " " +
                          shellQuote(std::string(QUIRE_CLI_SCRIPTS_DIR) + "/compare_with_libreoffice.py") + " " +
                          shellQuote(QUIRE_CLI) + " " + shellQuote(workdir) + " " + mode;
    std::map<std::string, std::string> nameOf;
    for (const CorpusFile& file : sample) {
        command += " " + shellQuote(file.path);
        nameOf[file.path] = file.name;
    }
    std::string output;
    runCommand(command + " 2>&1", &output);
    std::vector<Verdict> verdicts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        verdicts.push_back({line.substr(0, space), nameOf[rest.substr(0, rest.find(' '))], line});
    }
    return verdicts;
}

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
    const std::vector<CorpusFile> sample = corpusSample(12, 0);
    if (sample.empty()) GTEST_SKIP() << "no corpus";

    std::size_t same = 0, skipped = 0;
    for (const Verdict& v : compareWithLibreOffice(makeTempDir("quire-cat-libreoffice"), "", sample)) {
        if (v.verdict == "same") {
            ++same;
        } else if (v.verdict == "skipped") {
            ++skipped;
            std::cout << v.line << "\n";
        } else if (v.verdict == "differs" && kKnownDifferences.count(v.name)) {
            ++same;
        } else {
            ADD_FAILURE() << v.line;
        }
    }
    EXPECT_GT(same, sample.size() * 9 / 10);
    std::cout << same << " of " << sample.size() << " files print what LibreOffice exports, " << skipped
              << " skipped\n";
}

// Conversions that LibreOffice reads differently from their sources, with the reason.
const std::map<std::string, std::string> kKnownConversionDifferences = {
    {"xw/types07.xlsx",
     "A1 is the formula =#NUM!: LibreOffice reads a .xls formula that is an error constant as Err:520 (and "
     "its own .xls of the file as #N/A); Gnumeric reads #NUM!"},
};

// Each file converted to the other kind opens in LibreOffice with the same first sheet; where it
// does not, the conversion said what it could not carry (rows or columns past the binary limits).
TEST(ConvertOverCorpus, LibreOfficeExportsTheSameFirstSheetFromTheConversion) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "other programs' readings are checked in the plain build";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    const std::vector<CorpusFile> sample = corpusSample(24, 5);
    if (sample.empty()) GTEST_SKIP() << "no corpus";

    std::size_t same = 0, explained = 0, skipped = 0;
    for (const Verdict& v : compareWithLibreOffice(makeTempDir("quire-convert-libreoffice"), "--convert", sample)) {
        const bool lossReported = v.line.size() > 7 && v.line.compare(v.line.size() - 7, 7, " warned") == 0;
        if (v.verdict == "same") {
            ++same;
        } else if (v.verdict == "differs" && (lossReported || kKnownConversionDifferences.count(v.name))) {
            ++explained;
            std::cout << v.line << "\n";
        } else if (v.verdict == "skipped") {
            ++skipped;
            std::cout << v.line << "\n";
        } else {
            ADD_FAILURE() << v.line;
        }
    }
    EXPECT_GT(same, sample.size() * 9 / 10);
    std::cout << same << " of " << sample.size() << " conversions export as their sources, " << explained
              << " differ for a named reason or with the losses reported, " << skipped << " skipped\n";
}

}  // namespace
}  // namespace quire::test
