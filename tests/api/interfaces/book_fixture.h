#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "api/book_factory.h"
#include "api/enums.h"

namespace quire {

// What the shared tests need to know where the engines legitimately differ.
struct Engine {
    const char* name;
    IBook* (*create)();
    int lastRow, lastCol;
    const wchar_t *lastCell, *wholeColumn;  // the address of column C as a whole, if the sheet has one
    int biffVersion;
    bool failedLoadKeepsTheBook;
    // A new book's style set, and what new fonts, formats and cells take from it.
    int fontCount, formatCount;
    const wchar_t *defaultFont, *newFontName;
    int defaultFontSize, newFontSize, newFontColor;
    int unsetForeground, unsetBackground, defaultCellFormat, firstCustomFormat;
    // Rows and columns; Open XML widths come back from whole pixels.
    double defaultRowHeight;
    int rowHeightPxOf20Points;
    double widthTolerance;
    bool clearKeepsMerges;
    // Messages.
    const char *rowRange, *colRange, *rowLastRange, *colFirstRange, *colLastRange, *mergeColRange;
    const char *badSheetIndex, *nullLoadName, *noFormula, *notBlank, *blankWithoutFormat, *missingCell;
    // linkRefused: addPictureAsLink of a file that is not there.
    const char *foreignFont, *linkRefused;
    const char* foreignCellFormat;  // setCellFormat with a format of another book
};

inline const Engine kBinary{"Binary",
                            createBinaryBook,
                            65535,
                            255,
                            L"IV65536",
                            L"none",
                            0x0600,
                            false,
                            5,
                            21,
                            L"Arial",
                            L"Arial",
                            10,
                            10,
                            ColorAuto,
                            ColorDefaultForeground,
                            ColorDefaultBackground,
                            15,
                            164,
                            12.75,
                            27,
                            0,
                            true,
                            "row must be in range 0-65535",
                            "col must be in range 0-255",
                            "rowLast must be in range 0-65535",
                            "colFirst must be in range 0-255",
                            "colLast must be in range 0-255",
                            "col must be in range 0-255",
                            "index is out of range",
                            "file name name can't be 0",
                            "cell doesn't contain a formula",
                            "this cell doesn't contain a blank",
                            "format mustn't be NULL",
                            "this cell doesn't contain a number",
                            "specified font not found",
                            "function is not supported for xls files",
                            "specified format is not found"};

inline const Engine kOpenXml{"OpenXml",
                             createXmlBook,
                             1048575,
                             16383,
                             L"XFD1048576",
                             L"$C",
                             0,
                             true,
                             1,
                             1,
                             L"Calibri",
                             L"",
                             11,
                             11,
                             ColorDefaultForeground,
                             -1,
                             -1,
                             0,
                             166,
                             15,
                             26,
                             1,
                             false,
                             "row must be in range 0-1048575",
                             "col must be in range 0-16383",
                             "row must be in range 0-1048575",
                             "col must be in range 0-16383",
                             "col must be in range 0-16383",
                             "col must be less than 16384",
                             "sheet not found",
                             "file name can't be 0",
                             "this cell doesn't contain a formula",
                             "cell is not blank",
                             "cell is not blank",
                             "cell is not found",
                             "ok",
                             "can't open file",
                             "specified format not found"};

inline void PrintTo(const Engine& engine, std::ostream* out) { *out << engine.name; }
inline std::string engineName(const ::testing::TestParamInfo<Engine>& info) { return info.param.name; }

// A new book of the engine under test, released after each test. Suites of it run on both
// engines: INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(kBinary, kOpenXml), engineName).
class BookTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { book = engine().create(); }
    void TearDown() override { book->release(); }
    virtual const Engine& engine() const { return GetParam(); }
    std::string message() const { return book->errorMessage(); }
    ISheet* addSheet(const wchar_t* name) { return book->addSheet(name, nullptr); }

    IBook* book = nullptr;
};

// Behaviour of the binary engine alone, or reached through its internal classes (TEST_F).
class BinaryBookTest : public BookTest {
protected:
    const Engine& engine() const override { return kBinary; }
};

// The same with one sheet added.
template <class Book>
class SheetTest : public Book {
protected:
    void SetUp() override {
        Book::SetUp();
        sheet = this->addSheet(L"Sheet");
    }
    ISheet* sheet = nullptr;
};

}  // namespace quire
