// Every Open XML package of the shared corpus: each view and print getter answers on each of
// its worksheets, and the frozen panes, margins and orientation are the ones openpyxl reads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;

// What both readers say of one worksheet.
struct SheetSettings {
    // Stays "-" when splitInfo reports no panes, matching the table's "-" for a sheet view without
    // a pane.
    std::string pane = "-";  // "ySplit,xSplit" of frozen or split panes
    // Filled in the order of the getter table below: header, footer, left, right, top, bottom, the
    // order the openpyxl script writes.
    std::vector<double> margins;
    bool landscape = false;
};

// Calls every getter; returns the calls that failed, and our answers for the comparison.
std::string askEveryGetter(IBook& book, ISheet& sheet, SheetSettings& settings) {
    // One line "call: message" per getter whose call left an unexpected message.
    std::string failures;
    // Reads the book's message right after a call; "ok" or one of the listed messages counts as
    // success.
    auto expectOk = [&](const char* call, std::initializer_list<const char*> allowed = {}) {
        const std::string message = book.errorMessage();
        if (message == "ok") return;
        for (const char* also : allowed)
            if (message == also) return;
        failures += std::string(call) + ": " + message + "\n";
    };
    int row = 0, col = 0;
    // row and col are reused below as scratch outputs for other getters.
    if (sheet.splitInfo(&row, &col)) settings.pane = std::to_string(row) + "," + std::to_string(col);
    // A sheet without panes reports "worksheet is not splitted", which is allowed here.
    expectOk("splitInfo", {"worksheet is not splitted"});
    sheet.getTopLeftView(&row, &col);
    expectOk("getTopLeftView");
    // The order of the four margin calls and the two header/footer margin calls fixes the order in
    // settings.margins; reordering them would pair the wrong margins with openpyxl's numbers.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"displayGridlines", [&] { sheet.displayGridlines(); }},
        {"zoom", [&] { sheet.zoom(); }},
        {"rightToLeft", [&] { sheet.rightToLeft(); }},
        {"printGridlines", [&] { sheet.printGridlines(); }},
        {"printZoom", [&] { sheet.printZoom(); }},
        {"getPrintFit", [&] { sheet.getPrintFit(&row, &col); }},
        {"landscape", [&] { settings.landscape = sheet.landscape(); }},
        {"paper", [&] { sheet.paper(); }},
        {"header", [&] { sheet.header(); }},
        {"headerMargin", [&] { settings.margins.push_back(sheet.headerMargin()); }},
        {"footer", [&] { sheet.footer(); }},
        {"footerMargin", [&] { settings.margins.push_back(sheet.footerMargin()); }},
        {"hCenter", [&] { sheet.hCenter(); }},
        {"vCenter", [&] { sheet.vCenter(); }},
        {"marginLeft", [&] { settings.margins.push_back(sheet.marginLeft()); }},
        {"marginRight", [&] { settings.margins.push_back(sheet.marginRight()); }},
        {"marginTop", [&] { settings.margins.push_back(sheet.marginTop()); }},
        {"marginBottom", [&] { settings.margins.push_back(sheet.marginBottom()); }},
        {"printRowCol", [&] { sheet.printRowCol(); }},
        {"groupSummaryBelow", [&] { sheet.groupSummaryBelow(); }},
        {"groupSummaryRight", [&] { sheet.groupSummaryRight(); }},
    };
    // Each call is checked at once, so a failure is named after its own getter.
    for (const auto& [name, call] : calls) {
        call();
        expectOk(name);
    }
    const int horizontal = sheet.getHorPageBreakSize();
    expectOk("getHorPageBreakSize");
    for (int i = 0; i < horizontal; ++i) {
        sheet.getHorPageBreak(i);
        // A break element without an id is allowed to report "c_CT_Break without id".
        expectOk("getHorPageBreak", {"c_CT_Break without id"});
    }
    const int vertical = sheet.getVerPageBreakSize();
    expectOk("getVerPageBreakSize");
    for (int i = 0; i < vertical; ++i) {
        sheet.getVerPageBreak(i);
        expectOk("getVerPageBreak", {"c_CT_Break without id"});
    }
    return failures;
}

// One line per worksheet: file, sheet name, panes, the six margins in our getters' order
// (header, footer, left, right, top, bottom) or "-" for openpyxl's own defaults, orientation.
const char* const kOpenpyxlTable = R"(import sys, openpyxl
corpus, out = sys.argv[1], open(sys.argv[3], 'w', encoding='utf-8')
for name in open(sys.argv[2], encoding='utf-8').read().split('\n'):
    if not name:
        continue
    try:
        wb = openpyxl.load_workbook(corpus + '/' + name)
    except Exception:
        continue
    for ws in wb.worksheets:
        pane = ws.sheet_view.pane
        panes = '%d,%d' % (int(pane.ySplit or 0), int(pane.xSplit or 0)) if pane is not None else '-'
        m = ws.page_margins
        margins = (m.header, m.footer, m.left, m.right, m.top, m.bottom)
        shown = '-' if margins == (0.5, 0.5, 0.75, 0.75, 1, 1) else ' '.join(repr(float(v)) for v in margins)
        out.write('\t'.join((name, ws.title, panes, shown, str(ws.page_setup.orientation == 'landscape'))) + '\n')
)";

TEST(ViewPrintCorpus, EveryGetterAnswersAndAgreesWithOpenpyxl) {
    // Both macro-free and macro-enabled packages are read.
    const auto files = corpusFiles({".xlsx", ".xlsm"});
    if (files.empty()) GTEST_SKIP() << "the corpus is not present";
    std::map<std::pair<std::string, std::string>, SheetSettings> ours;
    std::string names;
    int sheets = 0;
    for (const auto& file : files) {
        if (!file.ok) continue;
        BookPtr book(createXmlBook());
        // The narrow path is widened byte by byte.
        if (!book->load(std::wstring(file.path.begin(), file.path.end()).c_str(), nullptr)) {
            ADD_FAILURE() << file.name << " does not load: " << book->errorMessage();
            continue;
        }
        // Only files that loaded go to the openpyxl script, one name per line.
        names += file.name + "\n";
        for (int i = 0; i < book->sheetCount(); ++i) {
            // Only sheets of type SheetTypeSheet are asked.
            if (book->sheetType(i) != SheetTypeSheet) continue;
            const std::wstring wide = book->getSheetName(i);
            ISheet* sheet = book->getSheet(i);
            ASSERT_NE(sheet, nullptr) << file.name;
            SheetSettings settings;
            EXPECT_EQ(askEveryGetter(*book, *sheet, settings), "") << file.name << " sheet " << i;
            // Keyed by file and sheet name; the sheet name is narrowed character by character, so
            // names beyond ASCII do not equal openpyxl's titles.
            ours[{file.name, std::string(wide.begin(), wide.end())}] = settings;
            ++sheets;
        }
    }
    // The corpus must yield at least one worksheet, or the test proves nothing.
    EXPECT_GT(sheets, 0);

#ifdef QUIRE_SANITIZED_BUILD
    // Our getters have already run in this build; only the comparison with openpyxl is left to the
    // plain build.
    GTEST_SKIP() << "openpyxl's readings are compared in the plain build";
#endif
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::string dir = makeTempDir("quire-view-print-corpus-");
    writeFile(dir + "/table.py", kOpenpyxlTable);
    writeFile(dir + "/names.txt", names);
    std::string output;
    // Arguments: corpus folder, list of file names, and the table file the script writes.
    ASSERT_EQ(runCommand(systemPython() + " " + shellQuote(dir + "/table.py") + " " + shellQuote(corpusDir()) + " " +
                             shellQuote(dir + "/names.txt") + " " + shellQuote(dir + "/table.tsv") + " 2>&1",
                         &output),
              0)
        << output;
    std::istringstream table(readFile(dir + "/table.tsv"));
    int compared = 0;
    for (std::string line; std::getline(table, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
        // Lines with other than five fields (file, sheet, panes, margins, landscape) are skipped.
        if (fields.size() != 5) continue;
        // Sheets are matched by name; names beyond ASCII are not matched and not compared.
        const auto found = ours.find({fields[0], fields[1]});
        if (found == ours.end()) continue;
        const SheetSettings& mine = found->second;
        ++compared;
        EXPECT_EQ(mine.pane, fields[2]) << fields[0] << " / " << fields[1];
        // The script writes Python's str of a boolean, so the texts are 'True' and 'False'.
        EXPECT_EQ(mine.landscape ? "True" : "False", fields[4]) << fields[0] << " / " << fields[1];
        // "-" marks margins equal to openpyxl's default tuple, whether written or not. Those are
        // not compared, since our getters answer 0.3, 0.7 and 0.75 where no margins are written.
        if (fields[3] == "-") continue;
        std::istringstream numbers(fields[3]);
        std::vector<double> theirs;
        // The margins are space-separated Python reprs of floats.
        for (double value = 0; numbers >> value;) theirs.push_back(value);
        ASSERT_EQ(theirs.size(), 6u) << line;
        // Both sides parse the same decimal text from the file, so a tight tolerance holds.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(mine.margins[i], theirs[i], 1e-9) << fields[0] << " / " << fields[1] << " margin " << i;
    }
    // More than half of our sheets must be matched, for example at least 21 of 40.
    EXPECT_GT(compared, sheets / 2) << "openpyxl read too few of the sheets";
}

}  // namespace
}  // namespace quire::test
