// Corpus packages rewritten cell by cell through our interfaces keep, as openpyxl sees them, the
// values and basic styles of the original.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "api/book_factory.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = quire::test::Released<IBook>;

// openpyxl decodes the escape of an underscore (_x005F_) in shared strings but not in inline
// strings: a package of escaped inline strings reads differently once its text is shared.
const char* const kInlineEscapes = "xw/optimize07.xlsx";

// Every 20th sound package, small enough for openpyxl to read in a moment.
std::vector<CorpusFile> sample() {
    std::vector<CorpusFile> files;
    int index = 0;
    for (const auto& file : corpusFiles({".xlsx", ".xlsm"})) {
        // Unsound packages and kInlineEscapes are skipped before the counter moves, so only the
        // remaining packages are counted.
        if (!file.ok || file.name == kInlineEscapes) continue;
        struct stat info {};
        // Because index++ runs first, every candidate advances the counter; packages 0, 20, 40 and
        // so on are taken. If the twentieth package fails stat or is larger than 2,000,000 bytes,
        // it is dropped and the next one does not take its place.
        if (index++ % 20 != 0 || stat(file.path.c_str(), &info) != 0 || info.st_size > 2000000) continue;
        files.push_back(file);
    }
    return files;
}

// Writes every value cell back with its own value and format; formulas stay as they are.
void rewriteCells(IBook& book) {
    // Only worksheets are rewritten, and a sheet index that yields no sheet is passed over.
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.sheetType(i) != SheetTypeSheet) continue;
        ISheet* sheet = book.getSheet(i);
        if (!sheet) continue;
        // lastRow and lastCol are used as exclusive bounds, so the loops stop one short of them.
        for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row) {
            for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col) {
                // Formula cells are skipped so that their expression is not replaced by a cached
                // value.
                if (sheet->isFormula(row, col)) continue;
                IFormat* format = nullptr;
                switch (sheet->cellType(row, col)) {
                    case CellTypeNumber: {
                        double value = sheet->readNum(row, col, &format);
                        // A number that cannot be read is reported only through errorMessage not
                        // being "ok", and such a cell is left untouched.
                        if (std::string(book.errorMessage()) == "ok") sheet->writeNum(row, col, value, format);
                        break;
                    }
                    case CellTypeString: {
                        const wchar_t* text = sheet->readStr(row, col, &format);
                        if (!text) break;
                        // The text returned by readStr is copied into a local string before
                        // writeStr overwrites the same cell.
                        std::wstring copy = text;
                        sheet->writeStr(row, col, copy.c_str(), format, 2);
                        break;
                    }
                    case CellTypeBoolean: {
                        bool value = sheet->readBool(row, col, &format);
                        sheet->writeBool(row, col, value, format, ErrorTypeNoError);
                        break;
                    }
                    case CellTypeError: {
                        int code = sheet->readError(row, col);
                        // readError has no format output, so the format is fetched on its own
                        // through cellFormat.
                        format = sheet->cellFormat(row, col);
                        sheet->writeError(row, col, code, format);
                        break;
                    }
                    case CellTypeBlank:
                        sheet->readBlank(row, col, &format);
                        sheet->writeBlank(row, col, format);
                        break;
                    // Any other cell type is left as it was loaded.
                    default: break;
                }
            }
        }
    }
}

// Prints one line per cell whose value or basic style differs between two packages.
const char* kCompareScript = R"PY(
import sys, warnings
warnings.filterwarnings("ignore")
import openpyxl

def style(cell):
    f, a, b, fill = cell.font, cell.alignment, cell.border, cell.fill
    return (cell.number_format, bool(f.b), bool(f.i), f.sz and float(f.sz), f.name,
            fill.fill_type, fill.fill_type and str(fill.fgColor.rgb),
            b.left.style, b.right.style, b.top.style, b.bottom.style,
            a.horizontal, a.vertical, bool(a.wrap_text))

def compare(original, saved, name):
    try:
        want = openpyxl.load_workbook(original, data_only=True)
    except Exception:
        return  # a package openpyxl cannot read has nothing to compare
    got = openpyxl.load_workbook(saved, data_only=True)
    if want.sheetnames != got.sheetnames:
        print(name, "sheets", want.sheetnames, got.sheetnames)
        return
    shown = 0
    for ws in want.worksheets:
        other = got[ws.title]
        for row in ws.iter_rows():
            for cell in row:
                mine = other[cell.coordinate]
                what = None
                if cell.value != mine.value:
                    what = "value %r %r" % (cell.value, mine.value)
                elif cell.value is not None and style(cell) != style(mine):
                    what = "style %r %r" % (style(cell), style(mine))
                if what and shown < 5:
                    print(name, ws.title, cell.coordinate, what)
                    shown += 1

args = sys.argv[1:]
for i in range(0, len(args), 3):
    compare(args[i], args[i + 1], args[i + 2])
print("compared")
)PY";

TEST(XlsxRoundTrip, RewrittenCellsKeepTheirValuesAndStylesInOpenpyxl) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    auto files = sample();
    // The test is skipped when no package was sampled, which covers a missing corpus.
    if (files.empty()) GTEST_SKIP() << "the corpus is not present";
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    std::string dir = makeTempDir("quire-xlsx-round-");
    std::string arguments;
    // Each package is loaded, rewritten and saved as f<i>.xlsx. A failed load or save stops the
    // test and names that package.
    for (size_t i = 0; i < files.size(); ++i) {
        const CorpusFile& file = files[i];
        BookPtr book(createXmlBook());
        ASSERT_TRUE(book->load(std::wstring(file.path.begin(), file.path.end()).c_str(), nullptr))
            << file.name << ": " << book->errorMessage();
        rewriteCells(*book);
        std::string saved = dir + "/f" + std::to_string(i) + ".xlsx";
        ASSERT_TRUE(book->save(std::wstring(saved.begin(), saved.end()).c_str(), false))
            << file.name << ": " << book->errorMessage();
        // Arguments go in threes (original, saved, name), which matches the script's loop stepping
        // by 3.
        arguments += " " + shellQuote(file.path) + " " + shellQuote(saved) + " " + shellQuote(file.name);
    }
    std::string script = dir + "/compare.py";
    writeFile(script, kCompareScript);
    std::string output;
    // All packages are compared in a single Python run. A non-zero exit, for example when a saved
    // package cannot be read, fails the test with the output shown.
    ASSERT_EQ(runCommand(systemPython() + " " + shellQuote(script) + arguments, &output), 0) << output;
    // The script prints at most five differences per package before its closing "compared", so any
    // extra line means a package changed.
    EXPECT_EQ(output, "compared\n") << files.size() << " packages:\n" << output;
}

}  // namespace
}  // namespace quire::test
