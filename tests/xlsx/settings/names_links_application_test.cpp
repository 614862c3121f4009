// Defined names, hyperlinks, protection, ignored errors and data validation built through our
// interface, compared with the same sheets saved by the spreadsheet application itself.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "api/book_factory.h"
#include "api/enums.h"
#include "application_files.h"
#include "corpus.h"
#include "released.h"

namespace quire::test {
namespace {

// Decodes UTF-8 from the count of continuation bytes implied by the lead byte, then shifts in six
// bits from each. For example, "é" is C3 A9: extra is 1, code starts at 0xC3 & 0x1F = 3, and (3 <<
// 6) | 0x29 gives 0xE9. A sequence cut short at the end stops early and ends the loop.
std::wstring widen(const std::string& utf8) {
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned long code = extra ? c & (0x3F >> extra) : c;
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
        out += static_cast<wchar_t>(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// A backslash before n, t or r gives that control character, and before any other character gives
// that character, so "\\\\" becomes one backslash. A backslash at the very end is kept as it is.
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return out;
}

// The sheets and cells of the application's file as its cell dump lists them.
void addSheetsAndCellsOf(IBook& book, const std::string& applicationPath) {
    // Reads the dump file named after the application file plus ".cells". "S" lines start a new
    // sheet. "C" lines give row, column, type and value for the current sheet, and any that come
    // before the first "S" line are skipped.
    std::ifstream dump(applicationPath + ".cells");
    std::string line;
    ISheet* sheet = nullptr;
    while (std::getline(dump, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "S") {
            int index = 0;
            fields >> index;
            std::string name;
            // The name is the rest of the line after leading blanks, so names with spaces such as
            // "Data Sheet" come through whole.
            std::getline(fields >> std::ws, name);
            sheet = book.addSheet(widen(name).c_str(), nullptr);
        } else if (kind == "C" && sheet) {
            int row = 0, col = 0;
            std::string type, value;
            fields >> row >> col >> type;
            // ignore(1) skips only the single separator, so a string value keeps any leading
            // spaces. Types other than N, S and B are skipped.
            std::getline(fields.ignore(1), value);
            if (type == "N") sheet->writeNum(row, col, std::stod(value), nullptr);
            else if (type == "S") sheet->writeStr(row, col, widen(unescaped(value)).c_str(), nullptr, 0);
            else if (type == "B") sheet->writeBool(row, col, value == "1", nullptr, -1);
        }
    }
}

// One file of the application's set. build runs after the dump's sheets and cells are in place,
// and parts lists the elements compareWithApplication should check.
struct SameAsApplication {
    const char* file;
    std::function<void(IBook&)> build;  // on the sheets and cells of the file
    std::vector<std::string> parts;
};

// Lets gtest print a parameter as its file name in test output, instead of raw bytes.
void PrintTo(const SameAsApplication& c, std::ostream* out) { *out << c.file; }

ISheet* first(IBook& book) { return book.getSheet(0); }

// Links over single cells, each at the cell that shows its text.
std::function<void(IBook&)> links(std::vector<std::tuple<int, int, const wchar_t*>> cells) {
    return [cells](IBook& book) {
        for (const auto& [row, col, text] : cells) first(book)->addHyperlink(text, row, row, col, col);
    };
}

const std::vector<std::string> kNames = {"workbook:definedNames"};
const std::vector<std::string> kLinks = {"hyperlinks"};
const std::vector<std::string> kProtection = {"sheetProtection"};
// Used by hyperlink18 through c_str(). It is defined before kCases in the same file, so it is
// initialized before the table takes that pointer.
const std::wstring kLongUrl =
    L"http://google.com/00000000001111111111222222222233333333334444444444555555555566666666666777777777778888888888"
    L"999999999990000000000111111111122222222223333333333444444444455555555556666666666677777777777888888888899999"
    L"999999000000000011111111112222222222x";

// One entry per application file. Each build call repeats through the interface what the
// application did for that file.
const SameAsApplication kCases[] = {
    // Print areas, print titles and named ranges, with sheet names that need quotes and not.
    {"print_area01.xlsx", [](IBook& b) { first(b)->setPrintArea(0, 0, 0, 0); }, kNames},
    {"print_area02.xlsx", [](IBook& b) { first(b)->setPrintArea(0, 0, 0, 6); }, kNames},
    {"print_area03.xlsx", [](IBook& b) { first(b)->setPrintArea(0, 0, 0, 16383); }, kNames},
    {"repeat01.xlsx", [](IBook& b) { first(b)->setPrintRepeatRows(0, 0); }, kNames},
    {"repeat03.xlsx",
     [](IBook& b) {
         first(b)->setPrintRepeatRows(0, 0);
         first(b)->setPrintRepeatCols(0, 0);
     },
     kNames},
    {"repeat05.xlsx",
     [](IBook& b) {
         first(b)->setPrintRepeatRows(0, 0);
         // This file is expected to have at least three sheets, since getSheet(2) is used
         // directly.
         b.getSheet(2)->setPrintRepeatRows(2, 3);
         b.getSheet(2)->setPrintRepeatCols(1, 5);
     },
     kNames},
    {"print_options06.xlsx",
     [](IBook& b) {
         first(b)->setPrintRepeatRows(0, 0);
         first(b)->setPrintArea(0, 19, 0, 6);
     },
     kNames},
    {"quote_name05.xlsx", [](IBook& b) { first(b)->setPrintRepeatRows(0, 1); }, kNames},
    {"quote_name06.xlsx", [](IBook& b) { first(b)->setPrintRepeatRows(0, 1); }, kNames},
    {"quote_name07.xlsx", [](IBook& b) { first(b)->setPrintRepeatRows(0, 1); }, kNames},
    {"quote_name09.xlsx", [](IBook& b) { first(b)->setPrintRepeatRows(0, 1); }, kNames},
    {"defined_name02.xlsx", [](IBook& b) { first(b)->setNamedRange(L"Sales", 0, 9, 6, 7, ScopeWorkbook); }, kNames},
    {"defined_name04.xlsx",
     [](IBook& b) {
         // Names starting with a backslash or underscore, with a dot, or with accented letters.
         // Each is set on one cell in column A of rows 0 to 5.
         const wchar_t* names[] = {L"\\__", L"a3f6", L"afoo.bar", L"étude", L"eésumé", L"b"};
         for (int row = 0; row < 6; ++row) first(b)->setNamedRange(names[row], row, row, 0, 0, ScopeWorkbook);
     },
     kNames},

    // Hyperlinks. The application writes the text a link shows (display) and tooltips, which
    // the interface does not set; and one relationship per link where we may share none either.
    {"hyperlink02.xlsx",
     links({{0, 0, L"http://www.perl.org/"},
            {3, 3, L"http://www.perl.org/"},
            {5, 1, L"http://www.cpan.org/"},
            {7, 0, L"http://www.perl.org/"},
            {11, 5, L"http://www.cpan.org/"}}),
     kLinks},
    {"hyperlink04.xlsx",
     links({{0, 0, L"Sheet2!A1"},
            {2, 0, L"Sheet2!A1:A5"},
            {4, 0, L"'Data Sheet'!D5"},
            {11, 4, L"Sheet1!J1"},
            {16, 6, L"Sheet2!A1"},
            {17, 0, L"Sheet2!A1"},
            {19, 0, L"Sheet2!A1"}}),
     {"hyperlinks -@display -@tooltip"}},
    {"hyperlink05.xlsx",
     links({{0, 0, L"http://www.perl.org/"},
            {2, 0, L"http://www.perl.org/"},
            {4, 0, L"http://www.perl.org/"},
            {6, 0, L"http://www.cpan.org/"}}),
     {"hyperlinks -@tooltip"}},
    {"hyperlink07.xlsx", links({{0, 0, L"file:///\\\\VBOXSVR\\share\\foo.xlsx"}, {2, 0, L"foo.xlsx"}}), kLinks},
    {"hyperlink08.xlsx", links({{0, 0, L"file:///\\\\VBOXSVR\\share\\foo.xlsx"}, {2, 0, L"foo.xlsx"}}), kLinks},
    {"hyperlink10.xlsx", links({{0, 0, L"http://www.perl.org/"}}), kLinks},
    {"hyperlink13.xlsx", links({{3, 2, L"http://www.perl.org/"}}), kLinks},
    {"hyperlink14.xlsx", links({{3, 2, L"http://www.perl.org/"}}), kLinks},
    {"hyperlink15.xlsx", links({{1, 1, L"subdir\\blank.xlsx"}}), kLinks},
    {"hyperlink16.xlsx", links({{1, 1, L"subdir\\blank.xlsx"}}), kLinks},
    {"hyperlink18.xlsx", links({{0, 0, kLongUrl.c_str()}}), kLinks},
    {"hyperlink21.xlsx", links({{0, 0, L"file:///C:\\Temp\\Test 1"}}), kLinks},
    {"hyperlink22.xlsx", links({{0, 0, L"file:///\\\\Vboxsvr\\share\\foo bar.xlsx"}}), kLinks},
    {"hyperlink28.xlsx", links({{0, 0, L"http://www.perl.org/"}}), kLinks},
    {"hyperlink29.xlsx", links({{0, 0, L"http://www.perl.org/"}, {1, 0, L"http://www.perl.com/"}}), kLinks},
    {"hyperlink30.xlsx",
     links(
         {{0, 0, L"http://www.python.org/1"}, {1, 0, L"http://www.python.org/2"}, {2, 0, L"http://www.python.org/3"}}),
     kLinks},
    {"hyperlink31.xlsx", links({{2, 0, L"http://www.python.org/"}}), kLinks},
    {"hyperlink52.xlsx", links({{0, 0, L"dynamicsnav://www.example.com"}}), kLinks},

    // Protection. The application's cells of protect01-06 have unlocked and hidden formats,
    // and protect04-06 protected ranges; neither is part of the sheet's protection element.
    {"protect01.xlsx", [](IBook&) {}, kProtection},
    {"protect02.xlsx", [](IBook& b) { first(b)->setProtectEx(true, nullptr, ProtectDefault); }, kProtection},
    {"protect03.xlsx", [](IBook& b) { first(b)->setProtectEx(true, L"password", ProtectDefault); }, kProtection},
    {"protect04.xlsx", [](IBook& b) { first(b)->setProtectEx(true, nullptr, ProtectDefault); }, kProtection},
    {"protect05.xlsx", [](IBook& b) { first(b)->setProtectEx(true, nullptr, ProtectDefault); }, kProtection},
    {"protect06.xlsx", [](IBook& b) { first(b)->setProtectEx(true, nullptr, ProtectDefault); }, kProtection},
    {"protect07.xlsx",
     [](IBook& b) {
         // Protects with a password and then unprotects, to match a file whose protection was
         // turned off again.
         first(b)->setProtectEx(true, L"password", ProtectDefault);
         first(b)->setProtectEx(false, nullptr, ProtectDefault);
     },
     kProtection},
    {"protect08.xlsx",
     [](IBook& b) {
         // Protection with every bit of the mask except the two cell-selection bits.
         first(b)->setProtectEx(true, nullptr, 32767 & ~(ProtectSelLockedCells | ProtectSelUnlockedCells));
     },
     kProtection},

    // Ignored errors and data validation.
    {"ignore_error02.xlsx",
     [](IBook& b) { first(b)->addIgnoredError(0, 0, 0, 0, IgnoreErrorNumberStoredAsText); },
     {"ignoredErrors"}},
    {"ignore_error03.xlsx",
     [](IBook& b) { first(b)->addIgnoredError(0, 0, 9, 0, IgnoreErrorNumberStoredAsText); },
     {"ignoredErrors"}},
    {"ignore_error05.xlsx",
     [](IBook& b) {
         first(b)->addIgnoredError(0, 0, 0, 0, IgnoreErrorNumberStoredAsText);
         first(b)->addIgnoredError(1, 0, 1, 0, IgnoreErrorEvalError);
     },
     {"ignoredErrors"}},
    {"ignore_error06.xlsx",
     [](IBook& b) { first(b)->addIgnoredError(1, 0, 1, 0, IgnoreErrorInconsistFormula); },
     {"ignoredErrors"}},
    {"data_validation01.xlsx",
     [](IBook& b) {
         first(b)->addDataValidation(ValidationTypeList, ValidationOpBetween, 1, 1, 2, 2, L"\"Foo,Bar,Baz\"", nullptr,
                                     true, false, true, true, nullptr, nullptr, nullptr, nullptr,
                                     ValidationErrstyleStop);
     },
     {"dataValidations"}},
};

class NamesAndLinksAsTheApplication : public testing::TestWithParam<SameAsApplication> {};

// Skips when the application file is missing, rebuilds its sheets and cells from the dump, applies
// build, and saves. It then compares only the listed parts; an empty string from the comparison
// means they match.
TEST_P(NamesAndLinksAsTheApplication, BuiltThroughTheInterface) {
    const SameAsApplication& c = GetParam();
    const std::string theirs = applicationFile(c.file);
    if (theirs.empty()) GTEST_SKIP() << "no application files or no python3-lxml";
    Released<IBook> book(createXmlBook());
    addSheetsAndCellsOf(*book, theirs);
    // Checked before build, because every build reads sheet 0 without a null check.
    ASSERT_GT(book->sheetCount(), 0);
    c.build(*book);
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    const std::string ours = savedForComparison(*book);
    // An empty save means the save failed, so the book's message is shown.
    ASSERT_FALSE(ours.empty()) << book->errorMessage();
    EXPECT_EQ(compareWithApplication(ours, theirs, c.parts), "");
}

// One test is made for each entry of kCases, and each is named after its file through PrintTo.
INSTANTIATE_TEST_SUITE_P(Files, NamesAndLinksAsTheApplication, testing::ValuesIn(kCases));

}  // namespace
}  // namespace quire::test
