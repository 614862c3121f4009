// The copy component on books in memory: each mapping, each switch, the edge cases of copying
// within one book, row copies, book copies, and the warnings for what a destination cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "copy/copier.h"
#include "copy/linked_functions.h"

namespace {

using quire::copy::Copier;
using quire::copy::Loss;
using quire::copy::Options;

// The table is built once, on the first call, and every test shares it; a test that needs an entry
// removed copies the table first and never changes this one.
const quire::copy::Functions& linked() {
    static const quire::copy::Functions table = quire::copy::linkedFunctions();
    return table;
}

// Owns one book handle and releases it on destruction; true makes a binary book, false an Open XML
// one. Copying is deleted so that the handle is released exactly once.
struct Book {
    explicit Book(bool binary) : handle(binary ? qrCreateBookCW() : qrCreateXMLBookCW()) {}
    ~Book() { qrBookReleaseW(handle); }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    SheetHandle sheet(int index) const { return qrBookGetSheetW(handle, index); }
    BookHandle handle;
};

// Turns a null result into empty text, so a comparison never builds a std::wstring from a null
// pointer.
std::wstring str(const wchar_t* text) { return text ? text : L""; }

// A sheet with one of everything a sheet copy carries.
SheetHandle fillSource(BookHandle book) {
    SheetHandle sheet = qrBookAddSheetW(book, L"Source", nullptr);
    FontHandle font = qrBookAddFontW(book, nullptr);
    qrFontSetBoldW(font, 1);
    qrFontSetSizeW(font, 14);
    qrFontSetNameW(font, L"Courier New");
    FormatHandle format = qrBookAddFormatW(book, nullptr);
    qrFormatSetFontW(format, font);
    // The custom format is added to the book first; the id it returns is what the format stores,
    // and the copy must resolve that id back to the same text.
    qrFormatSetNumFormatW(format, qrBookAddCustomNumFormatW(book, L"0.000\" kg\""));
    qrFormatSetBorderLeftW(format, BorderStyleThick);
    qrFormatSetFillPatternW(format, FillPatternSolid);
    qrFormatSetPatternForegroundColorW(format, ColorRed);
    qrSheetWriteNumW(sheet, 1, 1, 2.5, format);
    qrSheetWriteStrW(sheet, 1, 2, L"text", nullptr);
    qrSheetWriteBoolW(sheet, 2, 1, 1, nullptr);
    qrSheetWriteFormulaNumW(sheet, 2, 2, L"B2*2", 5, nullptr);
    qrSheetWriteErrorW(sheet, 3, 1, ErrorTypeDiv0, nullptr);
    // Cell (5,5) holds no value, so only a copy that carries formats of empty cells will show it.
    qrSheetSetCellFormatW(sheet, 5, 5, format);  // a format without a value
    // Merges rows 3 to 4 and columns 2 to 3, in the same argument order that qrSheetMergeW reports
    // back.
    qrSheetSetMergeW(sheet, 3, 4, 2, 3);
    // Row 2 stays visible at height 30, and row 3 is hidden through the last argument; the
    // copyRowHidden check reads both.
    qrSheetSetRowW(sheet, 2, 30, nullptr, 0);
    qrSheetSetRowW(sheet, 3, 15, nullptr, 1);
    // Column 2 is visible at width 20 and column 3 is hidden, matching what the copyColHidden
    // check reads.
    qrSheetSetColW(sheet, 2, 2, 20, nullptr, 0);
    qrSheetSetColW(sheet, 3, 3, 10, nullptr, 1);
    qrSheetSetPrintAreaW(sheet, 0, 4, 0, 3);
    qrSheetSetPrintRepeatRowsW(sheet, 0, 1);
    // A fit of 1 by 2, the exact pair that the copyPrintFit check expects back.
    qrSheetSetPrintFitW(sheet, 1, 2);
    qrSheetSetHorPageBreakW(sheet, 3, 1);
    qrSheetSetVerPageBreakW(sheet, 2, 1);
    qrSheetSetNamedRangeW(sheet, L"Amounts", 1, 2, 1, 1);
    return sheet;
}

// Scans the sheet's names by index and compares only the text. The out-parameters are required by
// the call and otherwise ignored.
bool hasNamedRange(SheetHandle sheet, const std::wstring& wanted) {
    for (int i = 0; i < qrSheetNamedRangeSizeW(sheet); ++i) {
        int a, b, c, d, scope, hidden;
        if (str(qrSheetNamedRangeW(sheet, i, &a, &b, &c, &d, &scope, &hidden)) == wanted) return true;
    }
    return false;
}

// What each switch carries, and how to see it in the destination sheet.
struct SwitchCase {
    const char* name;
    // A pointer to one bool member of Options, so that each table entry switches exactly one
    // option and leaves the others at their defaults.
    bool Options::*field;
    // Reads the destination sheet and reports whether the content that fillSource made for this
    // switch is there.
    bool (*present)(SheetHandle);
};

const SwitchCase kSwitches[] = {
    {"copyMerge", &Options::copyMerge, [](SheetHandle s) { return qrSheetMergeSizeW(s) == 1; }},
    {"copyNamedRanges", &Options::copyNamedRanges, [](SheetHandle s) { return hasNamedRange(s, L"Amounts"); }},
    {"copyPrintArea", &Options::copyPrintArea,
     [](SheetHandle s) {
         int a, b, c, d;
         return qrSheetPrintAreaW(s, &a, &b, &c, &d) != 0;
     }},
    {"copyPrintRepeat", &Options::copyPrintRepeat,
     [](SheetHandle s) {
         int a, b;
         return qrSheetPrintRepeatRowsW(s, &a, &b) != 0;
     }},
    {"copyPrintFit", &Options::copyPrintFit,
     [](SheetHandle s) {
         int w = 0, h = 0;
         // Checks both parts of the fit, not only the call's result, so a copy that wrote some
         // other fit does not count as present.
         return qrSheetGetPrintFitW(s, &w, &h) != 0 && w == 1 && h == 2;
     }},
    {"copyHorPageBreak", &Options::copyHorPageBreak, [](SheetHandle s) { return qrSheetGetHorPageBreakSizeW(s) == 1; }},
    {"copyFormat", &Options::copyFormat, [](SheetHandle s) { return qrSheetCellFormatW(s, 1, 1) != nullptr &&
                                                                     qrFontBoldW(qrFormatFontW(qrSheetCellFormatW(s, 1, 1))); }},
    {"copyRowHidden", &Options::copyRowHidden,
     [](SheetHandle s) { return qrSheetRowHiddenW(s, 3) == 1 && qrSheetRowHeightW(s, 2) == 30; }},
    {"copyColHidden", &Options::copyColHidden,
     [](SheetHandle s) { return qrSheetColHiddenW(s, 3) == 1 && qrSheetColWidthW(s, 2) > 15; }},
};

// The parameters are the source kind, the destination kind and an index into kSwitches.
class Switches : public ::testing::TestWithParam<std::tuple<bool, bool, int>> {};

// Each switch on carries its content; off, leaves it out and everything else in.
TEST_P(Switches, EachSwitchCarriesItsContentAndOffLeavesItOut) {
    const auto [fromBinary, toBinary, which] = GetParam();
    const SwitchCase& tested = kSwitches[which];
    // Fresh books are built for each pass, so nothing written with the switch on can show up in
    // the run with it off.
    for (bool on : {true, false}) {
        Book source(fromBinary), dest(toBinary);
        SheetHandle sheet = fillSource(source.handle);
        Options options;
        options.*tested.field = on;
        Copier copier(linked(), options, source.handle, dest.handle);
        SheetHandle copy = copier.copySheet(sheet, nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(tested.present(copy), on) << tested.name << (on ? " on" : " off");
        // The value of B2 arrives whatever the switch, copyFormat off included.
        EXPECT_EQ(qrSheetReadNumW(copy, 1, 1, nullptr), 2.5);
        // Vertical page breaks go whatever the switches say.
        EXPECT_EQ(qrSheetGetVerPageBreakSizeW(copy), 1);
        EXPECT_TRUE(copier.warnings().empty()) << copier.warnings().summary();
    }
}

// Two source kinds, two destination kinds and the 9 switches make 36 instances; Range excludes its
// upper bound, so the index stays inside kSwitches.
INSTANTIATE_TEST_SUITE_P(AllDirections, Switches,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Range(0, static_cast<int>(std::size(kSwitches)))));

class Directions : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(Directions, EveryKindOfCellAndItsFormatArrives) {
    const auto [fromBinary, toBinary] = GetParam();
    Book source(fromBinary), dest(toBinary);
    SheetHandle sheet = fillSource(source.handle);
    Copier copier(linked(), Options(), source.handle, dest.handle);
    SheetHandle copy = copier.copySheet(sheet, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(str(qrSheetNameW(copy)), L"Source");
    EXPECT_EQ(qrSheetReadNumW(copy, 1, 1, nullptr), 2.5);
    EXPECT_EQ(str(qrSheetReadStrW(copy, 1, 2, nullptr)), L"text");
    EXPECT_EQ(qrSheetCellTypeW(copy, 2, 1), CellTypeBoolean);
    EXPECT_TRUE(qrSheetReadBoolW(copy, 2, 1, nullptr));
    EXPECT_EQ(str(qrSheetReadFormulaW(copy, 2, 2, nullptr)), L"B2*2");
    EXPECT_EQ(qrSheetReadNumW(copy, 2, 2, nullptr), 5);  // the last result goes with the formula
    EXPECT_EQ(qrSheetReadErrorW(copy, 3, 1), ErrorTypeDiv0);
    // The format, its font and its custom number format, by text in the destination.
    FormatHandle format = qrSheetCellFormatW(copy, 1, 1);
    ASSERT_NE(format, nullptr);
    // The id stored in the copy's format is resolved through the destination book, so the check
    // holds whatever id that book assigned.
    EXPECT_EQ(str(qrBookCustomNumFormatW(dest.handle, qrFormatNumFormatW(format))), L"0.000\" kg\"");
    EXPECT_EQ(qrFormatBorderLeftW(format), BorderStyleThick);
    EXPECT_EQ(qrFormatFillPatternW(format), FillPatternSolid);
    int red = 0, green = 0, blue = 0;
    // The packed colour is unpacked by the destination book into components; the red set in the
    // source must come back as 255 red and 0 green.
    qrBookColorUnpackW(dest.handle, qrFormatPatternForegroundColorW(format), &red, &green, &blue);
    EXPECT_EQ(red, 255);
    EXPECT_EQ(green, 0);
    FontHandle font = qrFormatFontW(format);
    EXPECT_TRUE(qrFontBoldW(font));
    EXPECT_EQ(qrFontSizeW(font), 14);
    EXPECT_EQ(str(qrFontNameW(font)), L"Courier New");
    // An empty cell with a format keeps it; one format of the source is one in the copy.
    FormatHandle emptyCell = qrSheetCellFormatW(copy, 5, 5);
    ASSERT_NE(emptyCell, nullptr);
    EXPECT_EQ(qrFormatBorderLeftW(emptyCell), BorderStyleThick);
    EXPECT_TRUE(copier.warnings().empty()) << copier.warnings().summary();
}

TEST_P(Directions, PicturesAreAddedOnceAndPlacedAsInTheSource) {
    const auto [fromBinary, toBinary] = GetParam();
    Book source(fromBinary), dest(toBinary);
    SheetHandle sheet = qrBookAddSheetW(source.handle, L"Pictures", nullptr);
    // A 1x1 PNG.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // A negative id means the book refused the bytes, and the book's message tells why.
    const int id = qrBookAddPicture2W(source.handle, reinterpret_cast<const char*>(png), sizeof(png));
    ASSERT_GE(id, 0) << qrBookErrorMessageW(source.handle);
    // The same picture is placed twice, at row 2 column 1 and at row 6 column 3, so the copy must
    // add it to the destination once and place it twice.
    qrSheetSetPicture2W(sheet, 2, 1, id, 40, 30, 0, 0, 0);
    qrSheetSetPicture2W(sheet, 6, 3, id, 20, 10, 0, 0, 0);
    // Without both placements listed in the source there is nothing to compare, so the test is
    // skipped rather than failed.
    if (qrSheetPictureSizeW(sheet) != 2) GTEST_SKIP() << "this engine does not list placed pictures yet";
    Copier copier(linked(), Options(), source.handle, dest.handle);
    SheetHandle copy = copier.copySheet(sheet, nullptr);
    EXPECT_EQ(qrBookPictureSizeW(dest.handle), 1);
    // An engine that cannot place pictures yet refuses them: each is counted, none dropped unsaid.
    if (!toBinary && qrSheetPictureSizeW(copy) == 0) {
        // Two placements give two refusals; the one picture added to the book is not counted as a
        // loss.
        EXPECT_EQ(copier.warnings().count(Loss::PictureRefused), 2) << copier.warnings().summary();
        GTEST_SKIP() << "Open XML sheets do not place pictures yet";
    }
    EXPECT_TRUE(copier.warnings().empty()) << copier.warnings().summary();
    ASSERT_EQ(qrSheetPictureSizeW(copy), 2);
    int rowTop, colLeft, rowBottom, colRight, width, height, ox, oy;
    // Index 1 is the second placement, so its anchor at row 6 column 3 also shows that the copy
    // kept the source's order.
    qrSheetGetPictureW(copy, 1, &rowTop, &colLeft, &rowBottom, &colRight, &width, &height, &ox, &oy);
    EXPECT_EQ(rowTop, 6);
    EXPECT_EQ(colLeft, 3);
}

TEST_P(Directions, BookCopyKeepsSheetCountOrderAndActiveSheet) {
    const auto [fromBinary, toBinary] = GetParam();
    Book source(fromBinary), dest(toBinary);
    // Each sheet's A1 holds its own name, so the check on each destination sheet confirms both its
    // name and its position.
    for (const wchar_t* name : {L"One", L"Two", L"Three"})
        qrSheetWriteStrW(qrBookAddSheetW(source.handle, name, nullptr), 0, 0, name, nullptr);
    // Index 2, the third sheet; the copy must report the same index.
    qrBookSetActiveSheetW(source.handle, 2);
    Copier copier(linked(), Options(), source.handle, dest.handle);
    copier.copyBook();
    ASSERT_EQ(qrBookSheetCountW(dest.handle), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(str(qrSheetNameW(dest.sheet(i))), str(qrSheetReadStrW(dest.sheet(i), 0, 0, nullptr)));
    EXPECT_EQ(str(qrSheetNameW(dest.sheet(1))), L"Two");
    EXPECT_EQ(qrBookActiveSheetW(dest.handle), 2);
}

TEST_P(Directions, RowCopyShiftsTheMergedRangesThroughTheRow) {
    const auto [fromBinary, toBinary] = GetParam();
    Book source(fromBinary), dest(toBinary);
    SheetHandle sheet = fillSource(source.handle);
    SheetHandle target = qrBookAddSheetW(dest.handle, L"Rows", nullptr);
    Copier copier(linked(), Options(), source.handle, dest.handle);
    // Row 3 goes to row 10, a shift of 7. The merge over rows 3 to 4 and columns 2 to 3 therefore
    // becomes rows 10 to 11 with its columns unchanged.
    copier.copyRow(sheet, 3, target, 10, true);
    EXPECT_EQ(qrSheetReadErrorW(target, 10, 1), ErrorTypeDiv0);
    ASSERT_EQ(qrSheetMergeSizeW(target), 1);
    int rowFirst, rowLast, colFirst, colLast;
    qrSheetMergeW(target, 0, &rowFirst, &rowLast, &colFirst, &colLast);
    EXPECT_EQ(std::make_tuple(rowFirst, rowLast, colFirst, colLast), std::make_tuple(10, 11, 2, 3));
}

// Notes on empty cells outside the used range (as spreadsheet programs write them) arrive too;
// without the engines' list of comment cells only those inside it can be found.
TEST_P(Directions, CommentsArriveInsideAndOutsideTheUsedRange) {
    const auto [fromBinary, toBinary] = GetParam();
    Book source(fromBinary);
    SheetHandle sheet = qrBookAddSheetW(source.handle, L"Notes", nullptr);
    qrSheetWriteStrW(sheet, 2, 2, L"value", nullptr);
    const struct {
        int row, col;
        const wchar_t* text;
    } notes[] = {{2, 2, L"on the value"}, {0, 0, L"above and left"}, {2, 7, L"right of it"}, {40, 1, L"far below"}};
    for (const auto& note : notes) qrSheetWriteCommentW(sheet, note.row, note.col, note.text, L"author", 0, 0);
    // Once as made, once as read back from the file, whose engine finds the notes differently.
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(qrBookSaveRawW(source.handle, &data, &size)) << qrBookErrorMessageW(source.handle);
    Book loaded(fromBinary);
    ASSERT_TRUE(qrBookLoadRawW(loaded.handle, data, size)) << qrBookErrorMessageW(loaded.handle);
    for (const Book* from : {&source, &loaded}) {
        for (bool withList : {true, false}) {
            quire::copy::Functions table = linked();
            // Without the commentCells entry the copier can find notes only by visiting cells of
            // the used range.
            if (!withList) table.commentCells = nullptr;
            Book dest(toBinary);
            Copier copier(table, Options(), from->handle, dest.handle);
            SheetHandle copy = copier.copySheet(from->sheet(0), nullptr);
            ASSERT_NE(copy, nullptr);
            for (const auto& note : notes) {
                const bool inside = note.row == 2 && note.col == 2;
                // With the list every note arrives; without it only (2,2) does. For (40,1) without
                // the list, the expected text is therefore empty.
                EXPECT_EQ(str(qrSheetReadCommentW(copy, note.row, note.col)), withList || inside ? note.text : L"")
                    << note.row << "," << note.col << (withList ? "" : " without the list");
            }
            EXPECT_TRUE(copier.warnings().empty()) << copier.warnings().summary();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, Directions, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

class SameBook : public ::testing::TestWithParam<bool> {};

TEST_P(SameBook, ReusesFormatsAndFontsTakesANewNameAndCopiesNoPictures) {
    Book book(GetParam());
    SheetHandle sheet = fillSource(book.handle);
    // Counted before the copy, so any format or font the copy added would raise the counts.
    const int formats = qrBookFormatSizeW(book.handle), fonts = qrBookFontSizeW(book.handle);
    // Source and destination are the same book.
    Copier copier(linked(), Options(), book.handle, book.handle);
    SheetHandle copy = copier.copySheet(sheet, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(qrBookSheetCountW(book.handle), 2);
    // The name is taken: the library chose another.
    EXPECT_NE(str(qrSheetNameW(copy)), L"Source");
    EXPECT_EQ(qrBookFormatSizeW(book.handle), formats);
    EXPECT_EQ(qrBookFontSizeW(book.handle), fonts);
    // The copy's cell points at the very same format object as the source's, not at an equal one.
    EXPECT_EQ(qrSheetCellFormatW(copy, 1, 1), qrSheetCellFormatW(sheet, 1, 1));
    EXPECT_EQ(qrSheetPictureSizeW(copy), 0);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SameBook, ::testing::Bool());

TEST(CopyFormatOff, CellsCarryNoFormatAndNoFormatIsAdded) {
    Book source(true), dest(false);
    SheetHandle sheet = fillSource(source.handle);
    Options options;
    options.copyFormat = false;
    // Read before the copier is built, so anything added during the copy would show as a
    // difference.
    const int formats = qrBookFormatSizeW(dest.handle);
    Copier copier(linked(), options, source.handle, dest.handle);
    SheetHandle copy = copier.copySheet(sheet, nullptr);
    EXPECT_EQ(qrBookFormatSizeW(dest.handle), formats);
    EXPECT_EQ(qrSheetReadNumW(copy, 1, 1, nullptr), 2.5);
}

// What the binary format cannot hold is counted, per kind, and the rest copied.
TEST(Warnings, WhatTheBinaryDestinationCannotHoldIsCountedNotDropped) {
    Book source(false), dest(true);
    // A copy reads every cell of the used range: a tall sheet one column wide, a wide one two rows
    // high, so that the run stays short.
    SheetHandle tall = qrBookAddSheetW(source.handle, L"Tall", nullptr);
    qrSheetWriteNumW(tall, 0, 0, 1, nullptr);
    // A binary sheet has 65536 rows, numbered 0 to 65535, so these three cells are each one
    // RowPastEnd loss; each holds its own row number.
    for (int row : {65536, 70000, 100000}) qrSheetWriteNumW(tall, row, 0, row, nullptr);
    // A function the binary formula table does not have: its last result is kept.
    ASSERT_TRUE(qrSheetWriteFormulaNumW(tall, 3, 0, L"XLOOKUP(1,A1:A2,A1:A2)", 1, nullptr));
    // The merge runs from inside the binary sheet's rows to past them, so it is refused as a whole
    // and counted once.
    qrSheetSetMergeW(tall, 65530, 65540, 0, 1);
    SheetHandle wide = qrBookAddSheetW(source.handle, L"Wide", nullptr);
    // Columns 256 and 300 are past the binary sheet's 256 columns, numbered 0 to 255, which gives
    // the two ColumnPastEnd losses.
    qrSheetWriteStrW(wide, 1, 256, L"far right", nullptr);
    qrSheetWriteStrW(wide, 1, 300, L"further right", nullptr);

    Copier copier(linked(), Options(), source.handle, dest.handle);
    SheetHandle copy = copier.copySheet(tall, nullptr);
    ASSERT_NE(copier.copySheet(wide, nullptr), nullptr);
    const auto& warnings = copier.warnings();
    EXPECT_EQ(warnings.count(Loss::RowPastEnd), 3);
    EXPECT_EQ(warnings.count(Loss::ColumnPastEnd), 2);
    EXPECT_EQ(warnings.count(Loss::FormulaAsValue), 1);
    EXPECT_EQ(warnings.count(Loss::MergeRefused), 1);
    EXPECT_EQ(qrSheetReadNumW(copy, 0, 0, nullptr), 1);
    // The formula in row 3 arrives as its stored result of 1.
    EXPECT_EQ(qrSheetReadNumW(copy, 3, 0, nullptr), 1);
    const auto texts = warnings.texts();
    ASSERT_FALSE(texts.empty());
    // The row losses are listed before the column losses, and each text carries its count.
    EXPECT_EQ(texts[0], "warning: 3 cells past the last row of the destination were not copied");
    EXPECT_EQ(texts[1], "warning: 2 cells past the last column of the destination were not copied");
    // rfind from position 0 matches only at the start, so this checks that every text begins with
    // the prefix.
    for (const auto& text : texts) EXPECT_EQ(text.rfind("warning: ", 0), 0u) << text;
}

// Dates keep their day: a new book takes the source's date system, a book with sheets keeps its
// own and the dates are moved into it.
TEST_P(Directions, DatesKeepTheirDayAcrossDateSystems) {
    const auto [fromBinary, toBinary] = GetParam();
    Book source(fromBinary);
    // The source uses the 1904 date system, so the number stored for a date differs from the 1900
    // system's number for the same day.
    qrBookSetDate1904W(source.handle, 1);
    SheetHandle sheet = qrBookAddSheetW(source.handle, L"Dates", nullptr);
    FormatHandle date = qrBookAddFormatW(source.handle, nullptr);
    qrFormatSetNumFormatW(date, NumformatDate);
    qrSheetWriteNumW(sheet, 0, 0, qrBookDatePackW(source.handle, 2026, 12, 8, 0, 0, 0, 0), date);
    // Written without the date format, so the copy must leave it as it is.
    qrSheetWriteNumW(sheet, 0, 1, 100, nullptr);  // not a date: never moved

    // Packs year, month and day as year*10000 + month*100 + day, so a single integer comparison
    // checks all three.
    auto dayOf = [](BookHandle book, SheetHandle copy) {
        int year = 0, month = 0, day = 0, hour, minute, second, msec;
        qrBookDateUnpackW(book, qrSheetReadNumW(copy, 0, 0, nullptr), &year, &month, &day, &hour, &minute, &second,
                          &msec);
        return year * 10000 + month * 100 + day;
    };
    Book fresh(toBinary);
    // A book with no sheets takes the source's 1904 system, so the date number can go over
    // unchanged.
    Copier(linked(), Options(), source.handle, fresh.handle).copyBook();
    EXPECT_TRUE(qrBookIsDate1904W(fresh.handle));
    EXPECT_EQ(dayOf(fresh.handle, fresh.sheet(0)), 20261208);

    Book existing(toBinary);
    // This destination already has a sheet of its own and keeps its 1900 system; the copied sheet
    // lands at index 1 and its dates must be moved into that system.
    qrBookAddSheetW(existing.handle, L"Own", nullptr);
    Copier(linked(), Options(), source.handle, existing.handle).copyBook();
    EXPECT_FALSE(qrBookIsDate1904W(existing.handle));
    EXPECT_EQ(dayOf(existing.handle, existing.sheet(1)), 20261208);
    EXPECT_EQ(qrSheetReadNumW(existing.sheet(1), 0, 1, nullptr), 100);
}

// The binary kind's automatic font colour is no palette index of a package: the copy's font has
// no colour (which shows as automatic), never the index 32767 other programs cannot read.
TEST(FontColors, AutomaticColourOfABinaryFontArrivesAsAutomatic) {
    Book source(true), dest(false);
    SheetHandle sheet = qrBookAddSheetW(source.handle, L"Auto", nullptr);
    FontHandle font = qrBookAddFontW(source.handle, nullptr);
    qrFontSetColorW(font, ColorAuto);
    FormatHandle format = qrBookAddFormatW(source.handle, nullptr);
    qrFormatSetFontW(format, font);
    qrSheetWriteStrW(sheet, 0, 0, L"text", format);
    SheetHandle copy = Copier(linked(), Options(), source.handle, dest.handle).copySheet(sheet, nullptr);
    ASSERT_NE(copy, nullptr);
    // The automatic colour of the binary font comes back as ColorDefaultForeground, the value a
    // font without a colour reports.
    EXPECT_EQ(qrFontColorW(qrFormatFontW(qrSheetCellFormatW(copy, 0, 0))), ColorDefaultForeground);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(qrBookSaveRawW(dest.handle, &data, &size));
    Book reloaded(false);
    ASSERT_TRUE(qrBookLoadRawW(reloaded.handle, data, size)) << qrBookErrorMessageW(reloaded.handle);
    // The same value must hold after a save and a load, so the written file carries no colour for
    // the font either.
    EXPECT_EQ(qrFontColorW(qrFormatFontW(qrSheetCellFormatW(reloaded.sheet(0), 0, 0))), ColorDefaultForeground);
}

TEST(MissingEntries, EachKindOfCopyNamesTheFirstEntryItLacksAndOptionalOnesNever) {
    quire::copy::Functions table = linked();
    // A null result means the table has every entry that this kind of copy needs.
    EXPECT_EQ(firstMissingEntry(table, quire::copy::CopyKind::Book), nullptr);
    // Merge and print-area entries are optional: removing them still leaves nothing missing.
    table.qrSheetSetMergeW = nullptr;  // merges are skipped without it
    table.qrSheetSetPrintAreaW = nullptr;
    EXPECT_EQ(firstMissingEntry(table, quire::copy::CopyKind::Book), nullptr);
    table.qrBookSetActiveSheetW = nullptr;  // only a book copy needs it
    EXPECT_EQ(firstMissingEntry(table, quire::copy::CopyKind::Sheet), nullptr);
    // The active-sheet entry is needed only for a book copy, so the sheet copy above still finds
    // nothing missing.
    EXPECT_STREQ(firstMissingEntry(table, quire::copy::CopyKind::Book), "qrBookSetActiveSheetW");
    table.qrSheetCellTypeW = nullptr;
    // For a row copy the first missing entry is the cell-type one; the absent active-sheet entry
    // is not reported, since a row copy never needs it.
    EXPECT_STREQ(firstMissingEntry(table, quire::copy::CopyKind::Row), "qrSheetCellTypeW");

    // Without the merge entries a copy still runs, and leaves the merges out.
    Book source(true), dest(true);
    SheetHandle sheet = fillSource(source.handle);
    // Starts again from the full table, so only the merge entry is missing in this copy.
    table = linked();
    table.qrSheetSetMergeW = nullptr;
    Copier copier(table, Options(), source.handle, dest.handle);
    SheetHandle copy = copier.copySheet(sheet, nullptr);
    // The merge is left out without a failure, and the value at B2 still arrives.
    EXPECT_EQ(qrSheetMergeSizeW(copy), 0);
    EXPECT_EQ(qrSheetReadNumW(copy, 1, 1, nullptr), 2.5);
}

}  // namespace
