#pragma once
// The workbook that other programs read back in the conformance tests of both engines, and the
// ways those programs read it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "api/IBookT.h"
#include "corpus.h"
#include "released.h"

namespace quire::test {

extern const wchar_t* const kTextSheet;
extern const char* const kTextSheetUtf8;
extern const char* const kUnicodeText;  // UTF-8 of the text in cell A2 of the text sheet

// Three sheets: "Data" with every kind of value, formulas, styles, a merge, a column width and
// a row height; kTextSheet with Unicode, line breaks, markup characters and 3,000 distinct
// strings; "Empty".
void fillWrittenBook(IBook& book);

// A suite over the written workbook, saved once by the engine that `created` belongs to as
// written.<extension> in a folder of its own.
class WrittenFileTest : public ::testing::Test {
protected:
    static void saveWrittenBook(IBook* created, const std::string& extension) {
        Released<IBook> book(created);
        dir_ = makeTempDir("quire-" + extension + "-");
        path_ = dir_ + "/written." + extension;
        fillWrittenBook(*book);
        ok_ = book->save(std::wstring(path_.begin(), path_.end()).c_str(), false);
        message_ = book->errorMessage();
    }
    void SetUp() override { ASSERT_TRUE(ok_) << message_; }

    static inline std::string dir_, path_, message_;
    static inline bool ok_ = false;
};

// The sheets of a file as another program exports them to CSV, by name, each with the empty
// cells at the ends of its lines cut off; `output` gets what the program printed.
std::map<std::string, std::string> libreOfficeSheets(const std::string& path, std::string& output);
std::map<std::string, std::string> gnumericSheets(const std::string& path, std::string& output);

// The fields of one CSV line as numbers: programs print the same double in different ways.
std::vector<double> lineNumbers(const std::string& csv, int index);

}  // namespace quire::test
