// Fitted widths checked by other programs: Pillow's FreeType measure of the same texts in the
// same fonts, and LibreOffice reading the fitted files.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire {
namespace {

using test::Released;

// One cell to write, with the text the checking script should measure for it; the fields after
// number set the cell's font and format and go into the manifest.
struct FitCell {
    const wchar_t* text;  // a string cell, or null for a number
    double number;
    int numFormat;               // built-in id, or -1 for `customFormat`
    const wchar_t* customFormat;
    const wchar_t* font;
    int points;
    bool bold;
    int rotation;
    const char* measured;  // what the application shows in the column's width, as Pillow measures it
};

// One column of the fitted sheet; its cells go into rows 0, 1 and onward, in order.
struct FitColumn {
    std::vector<FitCell> cells;
};

// Strings, numbers in several formats, dates, bold, large and turned text in the default fonts
// of both kinds of book. The texts Pillow measures for numbers are written out by hand.
const std::vector<FitColumn>& columns() {
    // Built once on first use and shared by both book kinds and both tests, so the manifest and
    // the expected count of 18 columns agree. The two-line text's sample holds a backslash and an
    // n instead of a newline, which keeps its manifest record on one line.
    static const std::vector<FitColumn> table = {
        {{{L"Hello World", 0, 0, nullptr, L"Arial", 10, false, 0, "Hello World"},
          {L"Quarterly results by region", 0, 0, nullptr, L"Arial", 10, false, 0, "Quarterly results by region"}}},
        {{{L"Quarterly results by region", 0, 0, nullptr, L"Calibri", 11, false, 0, "Quarterly results by region"}}},
        {{{nullptr, 1234567.891, 0, nullptr, L"Arial", 10, false, 0, "1234567.891"}}},
        {{{nullptr, 1234567.891, 4, nullptr, L"Calibri", 11, false, 0, "1234567.89  "}}},
        {{{nullptr, 0.1234, 10, nullptr, L"Arial", 10, false, 0, "12.34%"},
          {nullptr, -0.5, 10, nullptr, L"Arial", 10, false, 0, "-50.00%"}}},
        {{{nullptr, 1234567.891, 11, nullptr, L"Calibri", 11, false, 0, "1.23E+06"}}},
        {{{nullptr, 45000.5, 22, nullptr, L"Arial", 10, false, 0, "00.00.0000 00:00"},
          {nullptr, 45000, 14, nullptr, L"Arial", 10, false, 0, "00.00.0000"}}},
        {{{nullptr, 45000, -1, L"dd mmm yyyy", L"Calibri", 11, false, 0, "00 mmm 0000"}}},
        {{{nullptr, 1234567.891, -1, L"#,##0.00", L"Arial", 10, false, 0, "1234567  .00"}}},
        {{{L"Quarterly results by region", 0, 0, nullptr, L"Arial", 10, true, 0, "Quarterly results by region"}}},
        {{{L"Quarterly results by region", 0, 0, nullptr, L"Calibri", 11, true, 0, "Quarterly results by region"}}},
        {{{L"Large heading", 0, 0, nullptr, L"Arial", 20, false, 0, "Large heading"}}},
        {{{L"Large heading", 0, 0, nullptr, L"Calibri", 18, true, 0, "Large heading"}}},
        {{{L"Turned heading", 0, 0, nullptr, L"Arial", 10, false, 45, "Turned heading"}}},
        {{{L"Upright heading", 0, 0, nullptr, L"Calibri", 11, false, 90, "Upright heading"}}},
        {{{L"first\nthe second line", 0, 0, nullptr, L"Calibri", 11, false, 0, "first\\nthe second line"}}},
        {{{L"Stacked", 0, 0, nullptr, L"Arial", 10, false, 255, "Stacked"}}},
        {{{L"Turned down", 0, 0, nullptr, L"Calibri", 11, false, 135, "Turned down"}}},
    };
    return table;
}

// Turns each wide character into one char; the font names in the table are plain ASCII.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Fills the first sheet with the table, fits every column at once, saves, and writes the
// manifest the checking script reads.
void writeFittedBook(IBook& book, const std::string& path, const std::string& manifestPath) {
    // An ASSERT failure here returns only from this function, not from the caller.
    ISheet* sheet = book.addSheet(L"Fitted", nullptr);
    ASSERT_NE(sheet, nullptr);
    std::ostringstream manifest;
    const auto& table = columns();
    for (size_t col = 0; col < table.size(); ++col) {
        int row = 0;
        for (const FitCell& cell : table[col].cells) {
            // Every cell gets its own font and format, so cells of different size, weight or
            // rotation never share one.
            IFont* font = book.addFont(nullptr);
            font->setName(cell.font);
            font->setSize(cell.points);
            font->setBold(cell.bold);
            IFormat* format = book.addFormat(nullptr);
            format->setFont(font);
            // A negative id registers the custom format string and uses the id that comes back.
            format->setNumFormat(cell.numFormat >= 0 ? cell.numFormat : book.addCustomNumFormat(cell.customFormat));
            if (cell.rotation) format->setRotation(cell.rotation);
            const int c = static_cast<int>(col);
            if (cell.text) ASSERT_TRUE(sheet->writeStr(row, c, cell.text, format, 2)) << book.errorMessage();
            else ASSERT_TRUE(sheet->writeNum(row, c, cell.number, format)) << book.errorMessage();
            // One tab-separated record per cell: column, font name, points, bold as 0 or 1,
            // rotation and sample text.
            manifest << col << '\t' << narrow(cell.font) << '\t' << cell.points << '\t' << cell.bold << '\t'
                     << cell.rotation << '\t' << cell.measured << '\n';
            ++row;
        }
    }
    // A single call fits all the table's columns at once, as the unit tests do for a range.
    ASSERT_TRUE(sheet->setCol(0, static_cast<int>(table.size()) - 1, -1, nullptr, false)) << book.errorMessage();
    // The path is widened one char at a time for the wide-string save call.
    ASSERT_TRUE(book.save(std::wstring(path.begin(), path.end()).c_str(), false)) << book.errorMessage();
    test::writeFile(manifestPath, manifest.str());
}

// The directory comes from the build through QUIRE_AUTO_FIT_SCRIPTS; both tests run this one
// script in different modes.
std::string script() { return std::string(QUIRE_AUTO_FIT_SCRIPTS) + "/measured_widths.py"; }

std::map<int, double> widthsIn(const std::string& path, std::string& output) {
    std::map<int, double> widths;
    std::string printed;
    // Runs the script's widths mode on a saved file and appends everything it printed to output,
    // so a failed assertion can show it.
    const int status = test::runCommand(
        test::systemPython() + " " + test::shellQuote(script()) + " widths " + test::shellQuote(path), &printed);
    output += printed;
    // A failed run yields an empty map, which the caller's size check reports together with the
    // output.
    if (status != 0) return widths;
    std::istringstream lines(printed);
    int col = 0;
    double width = 0;
    while (lines >> col >> width) widths[col] = width;
    return widths;
}

// One kind of book: a display name, the factory that makes it and the extension given to the saved
// file.
struct Kind {
    const char* name;
    IBook* (*create)();
    const char* extension;
};

class IndependentMeasure : public ::testing::TestWithParam<Kind> {
protected:
    // The book is built and saved once per test, before the test body runs, in a new temporary
    // directory.
    void SetUp() override {
#ifdef QUIRE_SANITIZED_BUILD
        GTEST_SKIP() << "other programs are not run in the sanitizer build";
#endif
        dir_ = test::makeTempDir("quire-autofit-");
        path_ = dir_ + "/fitted." + GetParam().extension;
        manifest_ = dir_ + "/fitted.txt";
        Released<IBook> book(GetParam().create());
        writeFittedBook(*book, path_, manifest_);
    }
    std::string dir_, path_, manifest_;
};

TEST_P(IndependentMeasure, WidthsMatchPillowsFreeTypeMeasureWithinAPixel) {
    // Each missing tool skips the test instead of failing it: the check needs Pillow, a reader
    // module matching the file's format, and fc-match.
    if (!test::havePythonModule("PIL")) GTEST_SKIP() << "python3-pil is not installed";
    if (!test::havePythonModule(GetParam().extension == std::string("xls") ? "xlrd" : "openpyxl"))
        GTEST_SKIP() << "no reader for the file";
    if (!test::haveProgram("fc-match")) GTEST_SKIP() << "fontconfig's fc-match is not installed";
    std::string output;
    // The script's pil mode compares the saved widths with its own measure of each manifest
    // record; its exit status alone decides the test, and its printout is shown either way.
    const int status = test::runCommand(test::systemPython() + " " + test::shellQuote(script()) + " pil " +
                                            test::shellQuote(path_) + " " + test::shellQuote(manifest_),
                                        &output);
    EXPECT_EQ(status, 0) << output;
    std::cout << output;
}

TEST_P(IndependentMeasure, LibreOfficeReadsTheWidthsWeStored) {
    if (!test::haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    if (!test::havePythonModule("openpyxl") || !test::havePythonModule("xlrd")) GTEST_SKIP() << "no reader";
    std::string output;
    const std::map<int, double> ours = widthsIn(path_, output);
    // Our file must report a width for every column of the table before anything is compared.
    ASSERT_EQ(ours.size(), columns().size()) << output;
    const std::string out = dir_ + "/lo";
    // HOME and -env:UserInstallation keep LibreOffice's profile inside the test directory, timeout
    // ends a hung run after 300 seconds, and --convert-to writes fitted.xlsx into dir/lo for
    // either input kind.
    const std::string command = "cd " + test::shellQuote(dir_) + " && HOME=" + test::shellQuote(dir_) +
                                " timeout 300 soffice -env:UserInstallation=file://" + dir_ +
                                "/profile --headless --norestore --convert-to xlsx --outdir " + test::shellQuote(out) +
                                " " + test::shellQuote(path_);
    ASSERT_EQ(test::runCommand(command, &output), 0) << output;
    const std::map<int, double> theirs = widthsIn(out + "/fitted.xlsx", output);
    // The largest absolute difference over all columns, in characters, printed at the end.
    double worst = 0;
    for (const auto& [col, width] : ours) {
        const auto found = theirs.find(col);
        ASSERT_NE(found, theirs.end()) << "column " << col << " lost its width\n" << output;
        // LibreOffice keeps widths in its own unit (1/100 mm) and writes them back rounded.
        EXPECT_NEAR(found->second, width, 0.02) << "column " << col;
        worst = std::max(worst, std::fabs(found->second - width));
    }
    std::cout << "columns " << ours.size() << ", largest difference " << std::fixed << std::setprecision(4) << worst
              << " characters\n";
}

// Both kinds run both tests, and the test names carry the kind's name.
INSTANTIATE_TEST_SUITE_P(, IndependentMeasure,
                         ::testing::Values(Kind{"Binary", createBinaryBook, "xls"},
                                           Kind{"OpenXml", createXmlBook, "xlsx"}),
                         [](const ::testing::TestParamInfo<Kind>& kind) { return std::string(kind.param.name); });

}  // namespace
}  // namespace quire
