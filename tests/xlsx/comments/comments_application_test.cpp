// Notes built through our interface compared with the same notes saved by the spreadsheet
// application itself (the xw comment files of the shared corpus): the comments part, the VML
// drawing and the sheet's legacyDrawing, normalised as compare_comments.py says.
//
// The application made its files with default columns of 64 pixels (Calibri 11, whose digits are
// 7 pixels wide there). Fonts measured here may differ by a pixel, so the books below take
// Arial 10, whose stand-in Liberation Sans has the same 7-pixel digits; the note boxes depend
// on nothing else of the font.
//
// Left out where the application used what no operation of ours sets:
// - comment07, comment08: notes shown all the time (x:Visible, visibility:visible);
// - comment13: the note's own font (Courier 10 in the run properties).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "application_files.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

struct SameNotes {
    const char* file;
    int sheets;                                  // "Sheet1", "Sheet2", ... all compared
    std::function<void(IBook&)> build;
    std::vector<std::string> leftOut;            // "-Name" elements, "-style:property"
};

void PrintTo(const SameNotes& c, std::ostream* out) { *out << c.file; }

void note(IBook& book, int sheet, int row, int col, const wchar_t* text = L"Some text",
          const wchar_t* author = L"John") {
    book.getSheet(sheet)->writeComment(row, col, text, author, 0, 0);
}

const std::vector<std::string> kShownAlways = {"-Visible", "-style:visibility"};

const SameNotes kCases[] = {
    {"comment01.xlsx", 1,
     [](IBook& b) {
         b.getSheet(0)->writeStr(0, 0, L"Foo", nullptr, 0);
         note(b, 0, 1, 1);
     },
     {}},
    {"comment03.xlsx", 1,
     [](IBook& b) {
         note(b, 0, 0, 0);
         note(b, 0, 1048575, 16383);
     },
     {}},
    {"comment04.xlsx", 3,
     [](IBook& b) {
         note(b, 0, 1, 1);
         note(b, 2, 6, 2, L"More text");
     },
     {}},
    {"comment07.xlsx", 1,
     [](IBook& b) {
         for (int r = 0; r < 5; ++r) note(b, 0, r, 0);
     },
     kShownAlways},
    {"comment08.xlsx", 1,
     [](IBook& b) {
         for (int r = 0; r < 5; ++r) note(b, 0, r, 0);
     },
     kShownAlways},
    {"comment09.xlsx", 1,
     [](IBook& b) {
         note(b, 0, 0, 0);
         note(b, 0, 1, 0, L"Some text", L"Perl");
         note(b, 0, 2, 0);
     },
     {}},
    {"comment12.xlsx", 1,
     [](IBook& b) {
         ISheet* s = b.getSheet(0);
         s->setCol(1, 1, 10.7109375, nullptr, false);
         s->setRow(0, 21, nullptr, false);
         note(b, 0, 0, 0);
     },
     {}},
    {"comment13.xlsx", 1, [](IBook& b) { note(b, 0, 1, 1); }, {"-rPr"}},
    {"comment14.xlsx", 1,
     [](IBook& b) {
         b.getSheet(0)->setCol(2, 2, 13.7109375, nullptr, false);
         note(b, 0, 1, 1);
     },
     {}},
    {"comment15.xlsx", 1, [](IBook& b) { note(b, 0, 1, 1); }, {}},
    {"comment16.xlsx", 1,
     [](IBook& b) {
         const int cells[][2] = {{0, 0}, {0, 3}, {6, 2}, {9, 4}, {13, 6}};
         for (const auto& cell : cells) note(b, 0, cell[0], cell[1]);
     },
     {}},
};

std::string compareNotes(const std::string& ours, const std::string& theirs, const SameNotes& c) {
    std::string command = systemPython() + " " +
                          shellQuote(std::string(XLSX_COMMENTS_SCRIPTS_DIR) + "/compare_comments.py") + " " +
                          shellQuote(ours) + " " + shellQuote(theirs);
    for (int i = 0; i < c.sheets; ++i) command += " " + std::to_string(i);
    for (const std::string& drop : c.leftOut) command += " " + shellQuote(drop);
    std::string output;
    const int status = runCommand(command + " 2>&1", &output);
    if (status == 0) return "";
    return output.empty() ? "compare_comments.py failed with status " + std::to_string(status) : output;
}

class ApplicationNotes : public ::testing::TestWithParam<SameNotes> {};

TEST_P(ApplicationNotes, SameAsTheApplicationWrites) {
    const SameNotes& c = GetParam();
    const std::string theirs = applicationFile(c.file);
    if (theirs.empty()) GTEST_SKIP() << "shared corpus or python3-lxml missing";
    Released<IBook> book(createXmlBook());
    book->setDefaultFont(L"Arial", 10);
    for (int i = 0; i < c.sheets; ++i) {
        const std::wstring name = L"Sheet" + std::to_wstring(i + 1);
        ASSERT_NE(book->addSheet(name.c_str(), nullptr), nullptr) << book->errorMessage();
    }
    if (book->getSheet(0)->colWidthPx(0) != 64) GTEST_SKIP() << "no font of Arial's metrics is installed";
    c.build(*book);
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    const std::string ours = savedForComparison(*book);
    ASSERT_FALSE(ours.empty()) << book->errorMessage();
    EXPECT_EQ(compareNotes(ours, theirs, c), "");
}

INSTANTIATE_TEST_SUITE_P(Xw, ApplicationNotes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SameNotes>& param) {
                             std::string name = param.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace quire::test
