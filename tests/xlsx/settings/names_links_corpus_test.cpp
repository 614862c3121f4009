// Every Open XML package of the shared corpus that other readers take: the getters of names,
// print settings, hyperlinks and protection answer on each of its sheets, and its print areas
// and hyperlinks are the ones openpyxl reads.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

// Collects the corpus files with an .xlsx or .xlsm extension whose ok flag is set; both the
// openpyxl list and the test loop use it, so table keys and checked paths are the same strings.
std::vector<CorpusFile> okPackages() {
    std::vector<CorpusFile> files;
    for (const CorpusFile& file : corpusFiles({".xlsx", ".xlsm"}))
        if (file.ok) files.push_back(file);
    return files;
}

// What openpyxl reads from one package: print areas by sheet, hyperlinks by sheet in order.
struct Expected {
    // False for packages the script reported with an "E" line; checkPackage then compares nothing
    // for them but still calls every getter.
    bool readable = true;
    std::map<int, std::string> printAreas;
    // The ref is upper-cased and a one-cell range such as "A1:A1" is cut to "A1"; target and
    // location are joined by "#" only when both are non-empty.
    std::map<int, std::vector<std::string>> hyperlinks;  // "ref target#location"
};

// One run of openpyxl over every package (names_links_table.py); empty without it.
const std::map<std::string, Expected>& openpyxlTable() {
    // A function-local static built by a lambda, so the script runs at most once per process; a
    // missing module or a failing command leaves the table empty.
    static const std::map<std::string, Expected> table = [] {
        std::map<std::string, Expected> out;
        if (!havePythonModule("openpyxl")) return out;
        const std::string dir = makeTempDir("quire-names-corpus");
        std::string list;
        // The package paths go one per line into a list file whose path is the script's only
        // argument.
        for (const CorpusFile& file : okPackages()) list += file.path + "\n";
        writeFile(dir + "/list.txt", list);
        std::string output;
        const std::string script = std::string(XLSX_SETTINGS_SCRIPTS_DIR) + "/names_links_table.py";
        if (runCommand(systemPython() + " " + shellQuote(script) + " " + shellQuote(dir + "/list.txt"), &output) != 0)
            return out;
        std::istringstream lines(output);
        std::string line;
        Expected* current = nullptr;
        // Each "F" or "E" line with a path opens a record; "A" lines give a sheet index and an
        // area text, "H" lines a sheet index, ref, target and location; any other shape, or a line
        // before the first record, is ignored.
        while (std::getline(lines, line)) {
            const std::vector<std::string> f = tabFields(line);
            if (f.size() >= 2 && (f[0] == "F" || f[0] == "E")) {
                // A pointer into std::map stays valid while later records are inserted, so it can
                // be kept across loop iterations.
                current = &out[f[1]];
                current->readable = f[0] == "F";
            } else if (current && f.size() == 3 && f[0] == "A") {
                current->printAreas[std::stoi(f[1])] = f[2];
            } else if (current && f.size() == 5 && f[0] == "H") {
                std::string ref = f[2];
                // Upper case matches the column letters cellRange writes for our side.
                for (char& c : ref) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                const std::size_t colon = ref.find(':');
                // Example: "a1:a1" becomes "A1:A1", whose halves are equal, so it is cut to "A1";
                // "B2:C3" is kept.
                if (colon != std::string::npos && ref.substr(0, colon) == ref.substr(colon + 1)) ref.resize(colon);
                // Example: target "doc.xlsx" with location "Sheet2!A1" gives "doc.xlsx#Sheet2!A1";
                // with an empty location it gives "doc.xlsx".
                const std::string text = f[3].empty() || f[4].empty() ? f[3] + f[4] : f[3] + "#" + f[4];
                current->hyperlinks[std::stoi(f[1])].push_back(ref + " " + text);
            }
        }
        return out;
    }();
    return table;
}

// Encodes each wchar_t as UTF-8 of one, two or three bytes, chosen by its value; a null pointer
// gives an empty string. Example: 0xE9 gives 0xC3 0xA9.
std::string narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text) {
        const unsigned long c = static_cast<unsigned long>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Turns a 0-based column into letters, least significant first, each step taking (n - 1) % 26.
// Example: col 27 gives n = 28, letter 'B', then n = 1, letter 'A', so "AB".
std::string column(int col) {
    std::string letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// Takes 0-based bounds. With absolute set, a range across all 16384 columns is written as rows,
// e.g. "$1:$1", and one across all 1048576 rows as columns, e.g. "$B:$C"; otherwise a single cell
// has no colon. Example: rows 0..0, columns 0..6 give "$A$1:$G$1".
std::string cellRange(int rf, int rl, int cf, int cl, bool absolute) {
    const std::string d = absolute ? "$" : "";
    if (absolute && cf == 0 && cl == 16383) return d + std::to_string(rf + 1) + ":" + d + std::to_string(rl + 1);
    if (absolute && rf == 0 && rl == 1048575) return d + column(cf) + ":" + d + column(cl);
    std::string text = d + column(cf) + d + std::to_string(rf + 1);
    if (rf != rl || cf != cl) text += ":" + d + column(cl) + d + std::to_string(rl + 1);
    return text;
}

// Messages a getter may leave that count as an answer rather than as an error.
bool isAnswer(const std::string& message) {
    static const std::set<std::string> answers = {"ok", "not found", "print repeat columns are not found",
                                                  "warning: some parts were skipped"};
    return answers.count(message) > 0;
}

// Checks one package; adds the hyperlinks and print areas compared with openpyxl's to `compared`.
void checkPackage(const CorpusFile& file, const std::map<std::string, Expected>& table, std::size_t& compared) {
    SCOPED_TRACE(file.name);
    Released<IBook> book(createXmlBook());
    const std::wstring path(file.path.begin(), file.path.end());
    ASSERT_TRUE(book->load(path.c_str(), nullptr)) << book->errorMessage();
    const auto found = table.find(file.path);
    // Null when openpyxl gave nothing for this package or could not read it; the getters are still
    // exercised below.
    const Expected* expected = found != table.end() && found->second.readable ? &found->second : nullptr;
    for (int index = 0; index < book->sheetCount(); ++index) {
        if (book->sheetType(index) != SheetTypeSheet) continue;
        ISheet* sheet = book->getSheet(index);
        ASSERT_NE(sheet, nullptr) << book->errorMessage();
        SCOPED_TRACE("sheet " + std::to_string(index));
        // The same four variables serve every getter below, so each call overwrites what the one
        // before it left.
        int rf = -1, rl = -1, cf = -1, cl = -1;
        const bool hasArea = sheet->printArea(&rf, &rl, &cf, &cl);
        EXPECT_TRUE(isAnswer(book->errorMessage())) << book->errorMessage();
        // The area text is taken now, before printRepeatRows and printRepeatCols overwrite the
        // bounds.
        const std::string area = hasArea ? cellRange(rf, rl, cf, cl, true) : "";
        sheet->printRepeatRows(&rf, &rl);
        EXPECT_TRUE(isAnswer(book->errorMessage())) << book->errorMessage();
        sheet->printRepeatCols(&cf, &cl);
        EXPECT_TRUE(isAnswer(book->errorMessage())) << book->errorMessage();
        const int names = sheet->namedRangeSize();
        EXPECT_TRUE(isAnswer(book->errorMessage())) << book->errorMessage();
        for (int i = 0; i < names; ++i) {
            int scope = 0;
            bool hidden = false;
            EXPECT_NE(sheet->namedRange(i, &rf, &rl, &cf, &cl, &scope, &hidden), nullptr) << book->errorMessage();
        }
        // Protecting an unprotected loaded sheet must succeed with "ok".
        sheet->protect();
        EXPECT_EQ(std::string(book->errorMessage()), "ok");
        std::vector<std::string> links;
        for (int i = 0; i < sheet->hyperlinkSize(); ++i) {
            const wchar_t* text = sheet->hyperlink(i, &rf, &rl, &cf, &cl);
            ASSERT_NE(text, nullptr) << book->errorMessage();
            links.push_back(cellRange(rf, rl, cf, cl, false) + " " + narrow(text));
        }
        // Without openpyxl's data only the answers above are checked.
        if (!expected) continue;
        // Only a single area is a print area here; openpyxl lists the areas of any text.
        const auto theirArea = expected->printAreas.find(index);
        // A text with a comma lists several areas and an empty one lists none, so neither is
        // compared; a sheet absent from openpyxl's areas must have none here.
        if (theirArea != expected->printAreas.end() && theirArea->second.find(',') == std::string::npos &&
            !theirArea->second.empty()) {
            EXPECT_EQ(area, theirArea->second);
            ++compared;
        } else if (theirArea == expected->printAreas.end()) {
            EXPECT_EQ(area, "");
        }
        const auto theirLinks = expected->hyperlinks.find(index);
        // Order matters: both lists keep the order of the sheet's hyperlinks.
        EXPECT_EQ(links, theirLinks == expected->hyperlinks.end() ? std::vector<std::string>() : theirLinks->second);
        // Every link read counts, whether or not it matched.
        compared += links.size();
    }
}

// One test for the whole corpus: openpyxl reads every package in one run.
TEST(NamesAndLinksOfCorpus, GettersAnswerAndAgreeWithOpenpyxl) {
    const std::vector<CorpusFile> files = okPackages();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    const auto& table = openpyxlTable();
    // The test still runs, checking only that the getters answer.
    if (table.empty()) std::cout << "openpyxl is missing: the getters are checked alone\n";
    std::size_t compared = 0;
    for (const CorpusFile& file : files) checkPackage(file, table, compared);
    // The corpus has some hundred hyperlinks and some print areas.
    if (!table.empty()) {
        // The count guards against a script run that silently returned no areas or links.
        EXPECT_GT(compared, 100u);
    }
    std::cout << compared << " print areas and hyperlinks compared with openpyxl's\n";
}

}  // namespace
}  // namespace quire::test
