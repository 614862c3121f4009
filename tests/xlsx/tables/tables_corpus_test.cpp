// Every Open XML package of the shared corpus that other readers take: the tables we list on
// each sheet are the ones openpyxl reads, by name, range and header and totals rows.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "common/a1.h"
#include "common/text_codec.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

// One package as openpyxl read it: readable comes from the F or E tag of its file line, and each T
// line appends one entry under its sheet index, in the order the script printed them.
struct Expected {
    bool readable = true;
    std::map<int, std::vector<std::string>> tables;  // by sheet: "name ref header totals"
};

// As openpyxl gives a table's ref: "A1:C3", a single cell as "A1".
std::string rangeText(int rf, int rl, int cf, int cl) {
    std::string text = toUtf8(columnLetters(cf)) + std::to_string(rf + 1);
    // A range of one cell keeps only its first corner; rows are zero-based here and shown
    // one-based, so rows 1 and 5 become the numbers 2 and 6.
    if (rf != rl || cf != cl) text += ":" + toUtf8(columnLetters(cl)) + std::to_string(rl + 1);
    return text;
}

// One run of openpyxl over the packages (tables_table.py); empty without it.
std::map<std::string, Expected> openpyxlTables(const std::vector<CorpusFile>& files) {
    std::map<std::string, Expected> out;
    const std::string dir = makeTempDir("quire-tables-corpus");
    std::string list;
    for (const CorpusFile& file : files) list += file.path + "\n";
    writeFile(dir + "/list.txt", list);
    std::string output;
    const std::string script = std::string(XLSX_TABLES_SCRIPTS_DIR) + "/tables_table.py";
    // A failed or missing script yields an empty map, which the test then reports as openpyxl not
    // having run.
    if (runCommand(systemPython() + " " + shellQuote(script) + " " + shellQuote(dir + "/list.txt"), &output) != 0)
        return out;
    std::istringstream lines(output);
    std::string line;
    // Points at the map entry of the file last announced; map nodes do not move when others are
    // inserted, so the pointer stays valid. T lines before any F or E line are dropped.
    Expected* current = nullptr;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = tabFields(line);
        if (f.size() >= 2 && (f[0] == "F" || f[0] == "E")) {
            // A repeated file line reuses the same entry and keeps the tables already gathered for
            // it.
            current = &out[f[1]];
            current->readable = f[0] == "F";
        } else if (current && f.size() == 6 && f[0] == "T") {
            current->tables[std::stoi(f[1])].push_back(f[2] + " " + f[3] + " " + f[4] + " " + f[5]);
        }
    }
    return out;
}

TEST(TablesOfCorpus, AreTheOnesOpenpyxlReads) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "other programs' readings are checked in the plain build";
#endif
    std::vector<CorpusFile> files;
    for (const CorpusFile& file : corpusFiles({".xlsx", ".xlsm"}))
        if (file.ok) files.push_back(file);
    if (files.empty()) GTEST_SKIP() << "no corpus";
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
    const std::map<std::string, Expected> expected = openpyxlTables(files);
    ASSERT_FALSE(expected.empty()) << "openpyxl did not run";

    std::size_t compared = 0;
    for (const CorpusFile& file : files) {
        const auto found = expected.find(file.path);
        // Files openpyxl did not list or could not read are left out rather than counted as
        // failures.
        if (found == expected.end() || !found->second.readable) continue;
        SCOPED_TRACE(file.name);
        Released<IBook> book(createXmlBook());
        // Widens each byte of the path to one wide character.
        const std::wstring path(file.path.begin(), file.path.end());
        ASSERT_TRUE(book->load(path.c_str(), nullptr)) << book->errorMessage();
        for (int index = 0; index < book->sheetCount(); ++index) {
            // Only worksheets are compared, but under the book's own sheet index, so the script's
            // sheet numbers must count every sheet the same way.
            if (book->sheetType(index) != SheetTypeSheet) continue;
            ISheet* sheet = book->getSheet(index);
            ASSERT_NE(sheet, nullptr) << book->errorMessage();
            std::vector<std::string> ours;
            for (int i = 0; i < sheet->tableSize(); ++i) {
                int rf = 0, rl = 0, cf = 0, cl = 0, header = 0, totals = 0;
                const wchar_t* name = sheet->table(i, &rf, &rl, &cf, &cl, &header, &totals);
                ASSERT_NE(name, nullptr) << "sheet " << index << " table " << i << ": " << book->errorMessage();
                // Built in the same "name ref header totals" shape as the script's fields, so the
                // two lists compare as whole vectors, order included.
                ours.push_back(toUtf8(name) + " " + rangeText(rf, rl, cf, cl) + " " + std::to_string(header) + " " +
                               std::to_string(totals));
            }
            const auto theirs = found->second.tables.find(index);
            // A sheet for which openpyxl gave no tables must have none here either.
            EXPECT_EQ(ours, theirs == found->second.tables.end() ? std::vector<std::string>() : theirs->second)
                << "sheet " << index;
            compared += ours.size();
        }
    }
    // The corpus holds some seventy tables.
    EXPECT_GT(compared, 50u);
    std::cout << compared << " tables compared with openpyxl's\n";
}

}  // namespace
}  // namespace quire::test
