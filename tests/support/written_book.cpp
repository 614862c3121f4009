/*
 * Fills a reference workbook through the library's interfaces and reads back what LibreOffice and
 * Gnumeric make of a saved file, as CSV text per sheet. fillWrittenBook writes three sheets with
 * numbers, a date, booleans, errors, formulas with cached results, a styled cell, a merge and
 * thousands of strings. libreOfficeSheets and gnumericSheets convert a file into a fresh temporary
 * folder and pass that folder to csvFiles. lineNumbers pulls the numbers out of one CSV line.
 */
#include "written_book.h"

#include <cstdlib>
#include <sstream>

#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"

namespace quire::test {

// The wide sheet name and kTextSheetUtf8 hold the same non-ASCII name, so a name read back as
// UTF-8 can be compared directly.
const wchar_t* const kTextSheet = L"Text \u00E9\u00E8 \u4E2D\u6587";
const char* const kTextSheetUtf8 = "Text \xC3\xA9\xC3\xA8 \xE4\xB8\xAD\xE6\x96\x87";
const char* const kUnicodeText =
    "caf\xC3\xA9 \xC3\xBC"
    "ber \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";

void fillWrittenBook(IBook& book) {
    ISheet* data = book.addSheet(L"Data", nullptr);
    ISheet* text = book.addSheet(kTextSheet, nullptr);
    book.addSheet(L"Empty", nullptr);

    IFormat* date = book.addFormat(nullptr);
    date->setNumFormat(NumformatDate);
    IFormat* custom = book.addFormat(nullptr);
    custom->setNumFormat(book.addCustomNumFormat(L"0.000"));
    IFont* boldFont = book.addFont(nullptr);
    boldFont->setBold(true);
    boldFont->setItalic(true);
    boldFont->setSize(14);
    boldFont->setName(L"Liberation Serif");
    IFormat* styled = book.addFormat(nullptr);
    styled->setFont(boldFont);
    styled->setFillPattern(FillPatternSolid);
    styled->setPatternForegroundColor(ColorYellow);
    styled->setBorder(BorderStyleThin);
    styled->setBorderColor(ColorRed);
    styled->setAlignH(AlignHCenter);
    styled->setWrap(true);

    data->writeNum(0, 0, 42, nullptr);
    data->writeNum(0, 1, -0.1, nullptr);
    data->writeNum(0, 2, 1e300, nullptr);
    data->writeNum(0, 3, 123456789.125, custom);
    // datePack turns 29 February 2024 into the stored number. Only the date format attached to the
    // cell marks it as a date.
    data->writeNum(1, 0, book.datePack(2024, 2, 29, 0, 0, 0, 0), date);
    data->writeBool(1, 1, true, nullptr, ErrorTypeNoError);
    data->writeBool(1, 2, false, nullptr, ErrorTypeNoError);
    data->writeError(1, 3, ErrorTypeDiv0, nullptr);
    data->writeError(1, 4, ErrorTypeNA, nullptr);
    data->writeStr(2, 0, L"styled", styled, 2);
    data->writeFormulaNum(3, 0, L"A1*2", 84, nullptr);
    data->writeFormulaStr(3, 1, L"\"ab\"&\"cd\"", L"abcd", nullptr);
    data->writeFormulaBool(3, 2, L"A1>40", true, nullptr);
    // A lone cell far from the rest widens the used range out to row 200 and column 100.
    data->writeNum(200, 100, 7, nullptr);
    data->setMerge(4, 5, 0, 2);
    data->setCol(0, 0, 20, nullptr, false);
    data->setRow(2, 30, nullptr, false);

    text->writeStr(0, 0, L"plain", nullptr, 2);
    text->writeStr(1, 0, L"caf\u00E9 \u00FCber \u4E2D\u6587 \U0001F600", nullptr, 2);
    text->writeStr(2, 0, L"line one\nline two", nullptr, 2);
    text->writeStr(3, 0, L"plain", nullptr, 2);
    text->writeStr(4, 0, L"", nullptr, 2);
    text->writeStr(5, 0, L"<&> \"quoted\" 'single'", nullptr, 2);
    // Enough text for a binary string table to need CONTINUE records.
    for (int i = 0; i < 3000; ++i)
        text->writeStr(10 + i, 1, (L"string number " + std::to_wstring(i)).c_str(), nullptr, 2);
}

namespace {

// The CSV files of `dir` whose names start with `prefix`, by the rest of their names.
std::map<std::string, std::string> csvFiles(const std::string& dir, const std::string& prefix) {
    std::map<std::string, std::string> files;
    std::string listing;
    runCommand("ls " + shellQuote(dir), &listing);
    std::istringstream lines(listing);
    std::string name;
    while (std::getline(lines, name)) {
        // Only names that start with the prefix and end in ".csv" are read. The map key is the
        // part between them, e.g. prefix "g-" and "g-Data.csv" give "Data".
        if (name.rfind(prefix, 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".csv") continue;
        std::istringstream content(readFile(dir + "/" + name));
        std::string line, trimmed;
        while (std::getline(content, line)) {
            while (!line.empty() && line.back() == ',') line.pop_back();
            trimmed += line + "\n";
        }
        files[name.substr(prefix.size(), name.size() - prefix.size() - 4)] = trimmed;
    }
    return files;
}

// Drops the folder and the last extension: "/tmp/book.xlsx" gives "book". A name without a dot
// stays whole, because substr with npos takes everything.
std::string stem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

}  // namespace

std::map<std::string, std::string> libreOfficeSheets(const std::string& path, std::string& output) {
    // HOME points at the fresh folder, so soffice keeps its user profile there. timeout ends a
    // stuck conversion after 300 seconds.
    const std::string out = makeTempDir("quire-lo-");
    // Every sheet, as UTF-8, raw values.
    const std::string command = "cd " + shellQuote(out) + " && HOME=" + shellQuote(out) +
                                " timeout 300 soffice --headless --norestore --convert-to "
                                "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' "
                                "--outdir " +
                                shellQuote(out) + " " + shellQuote(path);
    // A failed or timed-out run returns an empty map and leaves the tool's messages in output.
    // Files are expected to start with the input's stem and a dash.
    if (runCommand(command, &output) != 0) return {};
    return csvFiles(out, stem(path) + "-");
}

std::map<std::string, std::string> gnumericSheets(const std::string& path, std::string& output) {
    const std::string out = makeTempDir("quire-gnumeric-");
    // -S writes one file per sheet, with %s replaced by the sheet name, so the "g-" prefix finds
    // them all.
    if (runCommand("timeout 120 ssconvert -S " + shellQuote(path) + " " + shellQuote(out + "/g-%s.csv"), &output) != 0)
        return {};
    return csvFiles(out, "g-");
}

std::vector<double> lineNumbers(const std::string& csv, int index) {
    std::istringstream lines(csv);
    std::string line;
    // The index is zero-based: index 0 reads the first line.
    for (int i = 0; i <= index; ++i) std::getline(lines, line);
    std::vector<double> numbers;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) numbers.push_back(std::strtod(field.c_str(), nullptr));
    return numbers;
}

}  // namespace quire::test
