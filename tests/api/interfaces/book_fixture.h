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
    const wchar_t* lastCell;
    int biffVersion;
    // A new book's style set, and what new formats and cells take from it.
    int fontCount, formatCount;
    const wchar_t* defaultFont;
    int defaultFontSize;
    int defaultCellFormat;
    int unsetForeground, unsetBackground;
    int firstCustomFormat;
    // Rows and columns.
    double defaultRowHeight;
    int rowHeightPxOf20Points;
    double widthTolerance;  // Open XML widths come back from whole pixels
    // Messages.
    const char *rowRange, *colRange, *rowLastRange, *colFirstRange, *colLastRange, *mergeColRange;
    const char *badSheetIndex, *nullLoadName;
    const char *noFormula, *notBlank, *blankWithoutFormat, *missingCell;
    const char *foreignFont, *invalidColor;
    const char* lacksFeature;  // what an operation the engine does not have answers
};

inline const Engine kBinary{
    "Binary", createBinaryBook, 65535, 255, L"IV65536", 0x0600,
    5, 21, L"Arial", 10, 15, ColorDefaultForeground, ColorDefaultBackground, 164,
    12.75, 27, 0,
    "row must be in range 0-65535", "col must be in range 0-255", "rowLast must be in range 0-65535",
    "colFirst must be in range 0-255", "colLast must be in range 0-255", "col must be in range 0-255",
    "index is out of range", "file name name can't be 0",
    "cell doesn't contain a formula", "this cell doesn't contain a blank", "format mustn't be NULL",
    "this cell doesn't contain a number",
    "specified font not found", "invalid vector<T> subscript",
    "function is not supported for xls files"};

inline const Engine kOpenXml{
    "OpenXml", createXmlBook, 1048575, 16383, L"XFD1048576", 0,
    1, 1, L"Calibri", 11, 0, -1, -1, 166,
    15, 26, 1,
    "row must be in range 0-1048575", "col must be in range 0-16383", "row must be in range 0-1048575",
    "col must be in range 0-16383", "col must be in range 0-16383", "col must be less than 16384",
    "sheet not found", "file name can't be 0",
    "this cell doesn't contain a formula", "cell is not blank", "cell is not blank",
    "cell is not found",
    "ok", "invalid color",
    "not supported yet"};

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

// Behaviour of one engine alone, or reached through its internal classes (TEST_F).
class BinaryBookTest : public BookTest {
protected:
    const Engine& engine() const override { return kBinary; }
};

class OpenXmlBookTest : public BookTest {
protected:
    const Engine& engine() const override { return kOpenXml; }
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
