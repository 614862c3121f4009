// Corpus books of each kind copied whole into new books of each kind, saved, and read back by
// other programs (xlrd for .xls, openpyxl for .xlsx) next to their sources: every value, number
// format, font, fill, border, alignment, merge, row height, column width, hidden row and column,
// print area, print title, fit, page break, comment and picture that the reader finds in the
// source must be in the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "copy/copier.h"
#include "copy/linked_functions.h"
#include "corpus.h"
#include "external_tools.h"

namespace {

using quire::test::CorpusFile;

#ifdef QUIRE_SANITIZED_BUILD
constexpr std::size_t kFilesPerKind = 4;
#else
constexpr std::size_t kFilesPerKind = 42;
#endif
// Big books make the run long without finding more.
constexpr long kLargestFile = 400 * 1024;
// Nor do sheets of millions of formatted blank cells, which the readers take gigabytes for.
constexpr long long kLargestArea = 200000;

long long usedArea(BookHandle book) {
    long long area = 0;
    for (int i = 0; i < qrBookSheetCountW(book); ++i) {
        SheetHandle sheet = qrBookGetSheetW(book, i);
        if (!sheet) continue;  // a sheet the book cannot give, a chart sheet of a package for one
        area += static_cast<long long>(qrSheetLastRowW(sheet) - qrSheetFirstRowW(sheet)) *
                (qrSheetLastColW(sheet) - qrSheetFirstColW(sheet));
    }
    return area;
}

long fileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

// An even spread over the corpus's readable books of one kind.
std::vector<CorpusFile> sample(bool binary) {
    std::vector<CorpusFile> candidates;
    for (const CorpusFile& file : quire::test::corpusFiles({binary ? ".xls" : ".xlsx"})) {
        const long size = fileSize(file.path);
        if (file.ok && size > 0 && size <= kLargestFile) candidates.push_back(file);
    }
    std::vector<CorpusFile> chosen;
    if (candidates.empty()) return chosen;
    const std::size_t step = std::max<std::size_t>(1, candidates.size() / (kFilesPerKind + 5));
    for (std::size_t i = 0; i < candidates.size() && chosen.size() < kFilesPerKind + 5; i += step)
        chosen.push_back(candidates[i]);
    return chosen;
}

// Books chosen for what the even spread rarely meets: comments (also on empty cells), pictures,
// print titles, fitting, page breaks and odd numbering. Copied on top of the spread.
std::vector<CorpusFile> featureBooks(bool binary) {
    static const char* const kBinary[] = {"poi/SimpleWithComments.xls", "poi/DrawingAndComments.xls", "poi/33082.xls",
                                          "poi/RepeatingRowsCols.xls", "poi/SimpleWithPageBreaks.xls",
                                          "poi/SimpleWithPrintArea.xls",
                                          // a custom number format numbered 59, rows flagged default
                                          "poi/WrongFormulaRecordType.xls"};
    static const char* const kOpenXml[] = {
        "poi/SimpleWithComments.xlsx", "poi/comments.xlsx", "xw/comment01.xlsx",     "xw/comment07.xlsx",
        "xw/comment08.xlsx",           "xw/comment12.xlsx", "xw/image04.xlsx",       "xw/image03.xlsx",
        "xw/image12.xlsx",             "xw/image22.xlsx",   "xw/fit_to_pages01.xlsx", "xw/fit_to_pages03.xlsx",
        "xw/page_breaks01.xlsx",       "xw/repeat01.xlsx",  "xw/repeat05.xlsx",      "xw/print_area02.xlsx"};
    std::vector<CorpusFile> chosen;
    const auto& names = binary ? std::vector<std::string>(std::begin(kBinary), std::end(kBinary))
                               : std::vector<std::string>(std::begin(kOpenXml), std::end(kOpenXml));
    for (const CorpusFile& file : quire::test::corpusFiles({binary ? ".xls" : ".xlsx"}))
        if (file.ok && std::find(names.begin(), names.end(), file.name) != names.end()) chosen.push_back(file);
    return chosen;
}

BookHandle newBook(bool binary) { return binary ? qrCreateBookCW() : qrCreateXMLBookCW(); }

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

struct Direction {
    bool fromBinary;
    bool toBinary;
    std::string name() const {
        return std::string(fromBinary ? "xls" : "xlsx") + " -> " + (toBinary ? "xls" : "xlsx");
    }
};

struct DirectionResult {
    int copied = 0;
    int sourceRefused = 0;   // our engine does not load the file, or it is too big to compare
    int withWarnings = 0;
    std::map<std::string, std::pair<long, long>> features;  // compared, matched
    std::vector<std::string> misses;
    int unreadable = 0;
};

DirectionResult copyAndCompare(const Direction& direction, const std::string& dir) {
    DirectionResult result;
    const auto functions = quire::copy::linkedFunctions();
    std::string list;
    int index = 0, spread = 0;
    std::vector<CorpusFile> files = sample(direction.fromBinary);
    const std::size_t spreadSize = files.size();
    for (const CorpusFile& file : featureBooks(direction.fromBinary)) files.push_back(file);
    for (std::size_t at = 0; at < files.size(); ++at) {
        const CorpusFile& file = files[at];
        const bool ofSpread = at < spreadSize;
        if (ofSpread && spread >= static_cast<int>(kFilesPerKind)) continue;
        BookHandle source = newBook(direction.fromBinary);
        if (!qrBookLoadW(source, wide(file.path).c_str()) || usedArea(source) > kLargestArea) {
            ++result.sourceRefused;
            qrBookReleaseW(source);
            continue;
        }
        BookHandle dest = newBook(direction.toBinary);
        quire::copy::Copier copier(functions, quire::copy::Options(), source, dest);
        copier.copyBook();
        if (!copier.warnings().empty()) ++result.withWarnings;
        const std::string out = dir + "/" + std::to_string(index++) + (direction.toBinary ? ".xls" : ".xlsx");
        EXPECT_TRUE(qrBookSaveW(dest, wide(out).c_str())) << file.name << ": " << qrBookErrorMessageW(dest);
        // Every worksheet arrives; chart sheets are left out (and counted).
        int worksheets = 0;
        for (int i = 0; i < qrBookSheetCountW(source); ++i) worksheets += qrBookGetSheetW(source, i) != nullptr;
        EXPECT_EQ(qrBookSheetCountW(dest), worksheets) << file.name;
        list += file.path + "\t" + out + "\n";
        ++result.copied;
        spread += ofSpread;
        qrBookReleaseW(dest);
        qrBookReleaseW(source);
    }
#ifndef QUIRE_SANITIZED_BUILD
    const std::string listPath = dir + "/list.tsv";
    quire::test::writeFile(listPath, list);
    std::string output;
    quire::test::runCommand(quire::test::systemPython() + " -W ignore " +
                                quire::test::shellQuote(std::string(COPY_TEST_SCRIPTS_DIR) + "/copy_readback.py") +
                                " " + quire::test::shellQuote(listPath),
                            &output);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "FEATURE") {
            std::string feature;
            long compared = 0, matched = 0;
            fields >> feature >> compared >> matched;
            result.features[feature] = {compared, matched};
        } else if (tag == "MISS" || tag == "UNREADABLE" || tag == "Traceback") {
            result.misses.push_back(line);
            if (tag == "UNREADABLE") ++result.unreadable;
        } else if (!tag.empty() && tag != "UNREADABLE_COUNT") {
            result.misses.push_back(line);
        }
    }
#endif
    return result;
}

// What a copy cannot carry, by feature and file, and why; null when a miss is not one of them.
const char* knownMissReason(const std::string& feature, const std::string& file) {
    static const std::map<std::pair<std::string, std::string>, const char*> byFile = {
        {{"row_heights", "poi/NoGutsRecords.xls"}, "a row of 653.2 points, past the 409 that books hold"},
        {{"column_widths", "poi/42844.xls"}, "a column of 255.7 characters, past the 255 that books hold"},
        {{"active_sheet", "poi/44010-TwoCharts.xls"}, "the active sheet is a chart sheet, which is not copied"},
        {{"active_sheet", "xw/chartsheet01.xlsx"}, "the active sheet is a chart sheet, which is not copied"},
        {{"values", "poi/123233_charts.xlsx"},
         "openpyxl reads a time of the source to the millisecond, half a millisecond from the number stored"},
    };
    // The interface writes no formula with an error result: the destination's program calculates it.
    if (feature == "error_values") return "a formula's error result";
    const auto found = byFile.find({feature, file});
    return found == byFile.end() ? nullptr : found->second;
}

TEST(CopyCorpus, BooksOfEachKindCopiedIntoEachKindReadTheSameInOtherPrograms) {
    if (quire::test::corpusDir().empty()) GTEST_SKIP() << "the shared corpus is not present";
#ifndef QUIRE_SANITIZED_BUILD
    if (!quire::test::havePythonModule("xlrd") || !quire::test::havePythonModule("openpyxl"))
        GTEST_SKIP() << "python3-xlrd and python3-openpyxl are needed";
#endif
    const std::string dir = quire::test::makeTempDir("quire-copy-corpus");
    const Direction directions[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    std::map<std::string, DirectionResult> results;
    for (const Direction& direction : directions) {
        const std::string sub = dir + "/" + (direction.fromBinary ? "b" : "x") + (direction.toBinary ? "b" : "x");
        quire::test::runCommand("mkdir -p " + quire::test::shellQuote(sub));
        results[direction.name()] = copyAndCompare(direction, sub);
    }
    // The table of what was compared: per feature and direction, items found in the sources
    // by the other program and how many of them it found in the copies.
    std::ostringstream table;
    table << "direction      books  refused  warned  feature           compared  matched\n";
    for (const auto& [name, result] : results) {
        table << name << "  " << result.copied << "  " << result.sourceRefused << "  " << result.withWarnings << "\n";
        for (const auto& [feature, counts] : result.features)
            table << "               " << feature << "  " << counts.first << "  " << counts.second << "\n";
    }
    std::printf("%s", table.str().c_str());
    for (const auto& [name, result] : results) {
        EXPECT_GE(result.copied, static_cast<int>(kFilesPerKind) - 5) << name;
#ifndef QUIRE_SANITIZED_BUILD
        EXPECT_EQ(result.unreadable, 0) << name;
        // Every item of every feature arrives, but for the known misses, each with its reason.
        std::map<std::string, long> known;
        int reported = 0;
        for (const std::string& miss : result.misses) {
            std::istringstream fields(miss);
            std::string tag, feature, file;
            fields >> tag >> feature >> file;
            if (tag == "MISS" && knownMissReason(feature, file)) {
                ++known[feature];
            } else if (reported++ < 40) {
                ADD_FAILURE() << name << ": " << miss;
            }
        }
        for (const auto& [feature, counts] : result.features)
            EXPECT_EQ(counts.first, counts.second + known[feature]) << name << ": " << feature;
#endif
    }
}

}  // namespace
