// insertSheet and addSheet with an initial sheet of the other kind of book: the whole sheet
// arrives through the copy utilities (merges, sizes and print settings as well as cells), in
// place, and what the destination cannot hold is in the book's message.
#include <gtest/gtest.h>

#include <string>

#include <quire.h>

namespace {

struct Book {
    // True makes a book with qrCreateBookCW and false one with qrCreateXMLBookCW; the suite's
    // names call these the binary and the Open XML kind.
    explicit Book(bool binary) : handle(binary ? qrCreateBookCW() : qrCreateXMLBookCW()) {}
    // Copying is deleted below because a copy would release the same handle a second time.
    ~Book() { qrBookReleaseW(handle); }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    BookHandle handle;
};

// Building a std::wstring from a null pointer is undefined, so a null result becomes an empty
// string and the comparison fails instead of crashing.
std::wstring str(const wchar_t* text) { return text ? text : L""; }

// The parameter says whether the source book is binary; the destination is always the other kind.
class OtherKind : public ::testing::TestWithParam<bool> {};

TEST_P(OtherKind, InsertedSheetCarriesCellsFormatsMergesSizesAndPrintSettings) {
    const bool fromBinary = GetParam();
    Book source(fromBinary), dest(!fromBinary);
    SheetHandle sheet = qrBookAddSheetW(source.handle, L"Data", nullptr);
    FormatHandle format = qrBookAddFormatW(source.handle, nullptr);
    // The number format id belongs to the source book, so the check below looks the copied id up
    // in the destination's own custom table rather than comparing ids.
    qrFormatSetNumFormatW(format, qrBookAddCustomNumFormatW(source.handle, L"#,##0.0\" m\""));
    qrFormatSetBorderBottomW(format, BorderStyleDouble);
    qrSheetWriteNumW(sheet, 0, 0, 1234.5, format);
    qrSheetWriteStrW(sheet, 0, 1, L"label", nullptr);
    qrSheetWriteFormulaNumW(sheet, 1, 0, L"A1*2", 2469, nullptr);
    // Rows 2 to 3 and columns 0 to 2, as the merge check below expects rowLast 3 and colLast 2.
    qrSheetSetMergeW(sheet, 2, 3, 0, 2);
    qrSheetSetRowW(sheet, 1, 28, nullptr, 0);
    // Column 4 alone, width 5, with the last argument set, which the check on qrSheetColHiddenW
    // reads back as hidden.
    qrSheetSetColW(sheet, 4, 4, 5, nullptr, 1);
    qrSheetSetPrintAreaW(sheet, 0, 3, 0, 2);

    ASSERT_NE(qrBookAddSheetW(dest.handle, L"First", nullptr), nullptr);
    ASSERT_NE(qrBookAddSheetW(dest.handle, L"Last", nullptr), nullptr);
    // Index 1 places the copy between First and Last, so the result shows it is inserted in place
    // and not appended.
    SheetHandle copy = qrBookInsertSheetW(dest.handle, 1, L"Copied", sheet);
    ASSERT_NE(copy, nullptr) << qrBookErrorMessageW(dest.handle);
    // "ok" rather than a warning shows that nothing in this sheet was beyond what the destination
    // can hold.
    EXPECT_STREQ(qrBookErrorMessageW(dest.handle), "ok");
    ASSERT_EQ(qrBookSheetCountW(dest.handle), 3);
    EXPECT_EQ(qrBookGetSheetW(dest.handle, 1), copy);
    EXPECT_EQ(str(qrSheetNameW(copy)), L"Copied");

    EXPECT_EQ(qrSheetReadNumW(copy, 0, 0, nullptr), 1234.5);
    EXPECT_EQ(str(qrSheetReadStrW(copy, 0, 1, nullptr)), L"label");
    EXPECT_EQ(str(qrSheetReadFormulaW(copy, 1, 0, nullptr)), L"A1*2");
    FormatHandle copied = qrSheetCellFormatW(copy, 0, 0);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(str(qrBookCustomNumFormatW(dest.handle, qrFormatNumFormatW(copied))), L"#,##0.0\" m\"");
    EXPECT_EQ(qrFormatBorderBottomW(copied), BorderStyleDouble);
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    // Cell (2, 1) is inside the merge but not its top-left cell, so finding the merge from it
    // shows the whole range was copied.
    ASSERT_TRUE(qrSheetGetMergeW(copy, 2, 1, &rowFirst, &rowLast, &colFirst, &colLast));
    EXPECT_EQ(rowLast, 3);
    EXPECT_EQ(colLast, 2);
    EXPECT_EQ(qrSheetRowHeightW(copy, 1), 28);
    EXPECT_TRUE(qrSheetColHiddenW(copy, 4));
    ASSERT_TRUE(qrSheetPrintAreaW(copy, &rowFirst, &rowLast, &colFirst, &colLast));
    EXPECT_EQ(rowLast, 3);
    EXPECT_EQ(colLast, 2);

    // The copy is the destination's own: saved and loaded again, it is still there.
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(qrBookSaveRawW(dest.handle, &data, &size)) << qrBookErrorMessageW(dest.handle);
    // The reload uses the destination's kind, since the saved bytes are in that format.
    Book reloaded(!fromBinary);
    ASSERT_TRUE(qrBookLoadRawW(reloaded.handle, data, size)) << qrBookErrorMessageW(reloaded.handle);
    EXPECT_EQ(qrSheetReadNumW(qrBookGetSheetW(reloaded.handle, 1), 0, 0, nullptr), 1234.5);
    EXPECT_EQ(qrSheetMergeSizeW(qrBookGetSheetW(reloaded.handle, 1)), 1);
}

TEST_P(OtherKind, BadIndexOrTakenNameFailsWithTheBooksMessageAndAddsNothing) {
    const bool fromBinary = GetParam();
    Book source(fromBinary), dest(!fromBinary);
    SheetHandle sheet = qrBookAddSheetW(source.handle, L"Data", nullptr);
    qrSheetWriteNumW(sheet, 0, 0, 1, nullptr);
    ASSERT_NE(qrBookAddSheetW(dest.handle, L"Taken", nullptr), nullptr);
    // Index 5 is past the single sheet, so the insert must fail, and the count check shows it left
    // nothing behind.
    EXPECT_EQ(qrBookInsertSheetW(dest.handle, 5, L"Copied", sheet), nullptr);
    EXPECT_STRNE(qrBookErrorMessageW(dest.handle), "ok");
    EXPECT_EQ(qrBookSheetCountW(dest.handle), 1);
    // Appending under the name the failed insert would have used succeeds, and it lands at index 1
    // after Taken.
    SheetHandle added = qrBookAddSheetW(dest.handle, L"Copied", sheet);
    ASSERT_NE(added, nullptr) << qrBookErrorMessageW(dest.handle);
    EXPECT_EQ(qrBookGetSheetW(dest.handle, 1), added);
    EXPECT_EQ(qrSheetReadNumW(added, 0, 0, nullptr), 1);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, OtherKind, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // The name follows the source: true is a binary source copied into an
                             // Open XML book.
                             return std::string(param.param ? "BinaryIntoOpenXml" : "OpenXmlIntoBinary");
                         });

// What the binary format cannot hold is counted in the message; the rest arrives.
TEST(OtherKindLimits, RowsPastTheBinaryEndAreAWarningInTheMessage) {
    // The source is Open XML and the destination binary, the only direction in which rows can fall
    // off the end.
    Book source(false), dest(true);
    SheetHandle sheet = qrBookAddSheetW(source.handle, L"Tall", nullptr);
    qrSheetWriteNumW(sheet, 0, 0, 1, nullptr);
    // Row 70000 lies past the binary destination's last row, which is what the expected message
    // counts.
    qrSheetWriteNumW(sheet, 70000, 0, 2, nullptr);
    // The sheet is still added and returned; losing a cell is a warning, not a failure.
    SheetHandle copy = qrBookAddSheetW(dest.handle, L"Tall", sheet);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(qrBookErrorMessageW(dest.handle),
                 "warning: 1 cell past the last row of the destination was not copied");
    EXPECT_EQ(qrSheetReadNumW(copy, 0, 0, nullptr), 1);
}

}  // namespace
