/*
 * Builds small one-sheet xlsx packages whose sheetData the caller supplies, and reads a book's
 * cells in two ways so the inline-string suites can compare them. One way goes through the C
 * functions on a loaded book; the other runs an openpyxl script under the system Python and parses
 * its printout. Both readings become a CellDump keyed by sheet, row and column.
 * decodeEscapesOpenpyxlLeaves brings openpyxl's strings to our form before compareDumps, and
 * expectReadAsOpenpyxlReads chains these steps. Each Python run gets its own temporary folder,
 * which is removed once the run ends.
 */
#include "inline_packages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "common/text_codec.h"
#include "corpus.h"
#include "external_tools.h"
#include "zip_entries.h"

namespace quire::test {

namespace {

// Prints how many times the bytes t="inlineStr" occur in the first worksheet part, as a decimal
// integer. savedInlineCells reads that number back with atoi.
const char* const kInlineCount = R"(import sys, zipfile
print(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').count(b't="inlineStr"'))
)";

// Widens each byte to one wchar_t without decoding it. A plain ASCII path comes through unchanged,
// but a multi-byte UTF-8 sequence becomes several wide characters.
std::wstring wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

std::string numberText(double value) {
    char buffer[40];
    // With 17 significant digits, %g prints enough to read back the same double. 1.25 prints as
    // "1.25", while 0.1 prints as "0.10000000000000001".
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// Runs a python script kept next to nothing else: written to a folder of its own each time.
bool runScript(const char* script, const std::string& argument, std::string& output) {
    // A fresh folder per call keeps runs from sharing a script file. Stderr is merged into
    // `output`, so on failure the caller gets the Python traceback as its error text.
    const std::string dir = makeTempDir("quire-inline-script-");
    writeFile(dir + "/script.py", script);
    const int status = runCommand(systemPython() + " " + shellQuote(dir + "/script.py") + " " +
                                      shellQuote(argument) + " 2>&1",
                                  &output);
    // The folder is removed before the status is checked, so it goes away whether the script
    // succeeded or failed.
    runCommand("rm -rf " + shellQuote(dir));
    return status == 0;
}

}  // namespace

// The caller's sheetData is pasted in without escaping, so it must already be well-formed
// worksheet content.
std::string inlineSheetPart(const std::string& sheetData) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           sheetData + "</worksheet>";
}

std::string inlinePackage(const std::string& sheetData) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // Both relationship sets use rId1, each within its own .rels file: the package root points at
    // the workbook, and the workbook points at sheet1. The r: namespace is relType with its
    // trailing slash cut off by the substr.
    return zipped({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
             type + "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + type +
             "worksheet+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + type +
             "sharedStrings+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + type +
             "styles+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + relType +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relType.substr(0, relType.size() - 1) +
                                "\"><sheets><sheet name=\"Inline\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + relType +
             "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + relType +
             "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" + relType +
             "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + main +
                                     "\" count=\"2\" uniqueCount=\"2\"><si><t>shared one</t></si>"
                                     "<si><t>shared two</t></si></sst>"},
        {"xl/styles.xml",
         "<styleSheet xmlns=\"" + main +
             "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
             "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
             "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
             "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
             "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
             "</cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", inlineSheetPart(sheetData)},
    });
}

// Only worksheets are visited: a null handle or any other sheet type is skipped. `number` is the
// position in dump.sheets, not the book's sheet index, so skipped sheets leave no gap in the keys.
CellDump dumpThroughCApi(BookHandle book) {
    CellDump dump;
    for (int index = 0; index < qrBookSheetCountW(book); ++index) {
        SheetHandle sheet = qrBookGetSheetW(book, index);
        if (!sheet || qrBookSheetTypeW(book, index) != SheetTypeSheet) continue;
        const int number = static_cast<int>(dump.sheets.size());
        dump.sheets.push_back(utf8(qrSheetNameW(sheet)));
        // Last row and last column are exclusive bounds. A sheet whose first and last are equal
        // gives no cells.
        for (int row = qrSheetFirstRowW(sheet); row < qrSheetLastRowW(sheet); ++row) {
            for (int col = qrSheetFirstColW(sheet); col < qrSheetLastColW(sheet); ++col) {
                DumpedCell cell;
                switch (qrSheetCellTypeW(sheet, row, col)) {
                    case CellTypeNumber:
                        cell.kind = 'N';
                        cell.value = numberText(qrSheetReadNumW(sheet, row, col, nullptr));
                        break;
                    case CellTypeString:
                        cell.kind = 'S';
                        cell.value = utf8(qrSheetReadStrW(sheet, row, col, nullptr));
                        break;
                    case CellTypeBoolean:
                        cell.kind = 'B';
                        cell.value = qrSheetReadBoolW(sheet, row, col, nullptr) ? "1" : "0";
                        break;
                    // This `continue` acts on the column loop, so empty, blank and error cells get
                    // no entry at all.
                    default: continue;
                }
                dump.cells[{number, row, col}] = cell;
            }
        }
    }
    return dump;
}

bool openpyxlDump(const std::string& path, CellDump& dump, std::string& error) {
    std::string output;
    if (!runScript(kOpenpyxlCellDump, path, output)) {
        error = output;
        return false;
    }
    dump = parseCellDump(output);
    return true;
}

// Scans each string for seven-character runs of the form _xHHHH_, where H is a hex digit. Each run
// is replaced by the one character its four digits give. For example, "a_x0041_b" becomes "aAb".
// Only 'S' cells are touched.
void decodeEscapesOpenpyxlLeaves(CellDump& dump) {
    const auto hex = [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; };
    for (auto& entry : dump.cells) {
        if (entry.second.kind != 'S') continue;
        const std::string& text = entry.second.value;
        std::wstring decoded;
        const std::wstring wide = fromUtf8(text);
        for (std::size_t i = 0; i < wide.size(); ++i) {
            // The test i + 6 < size makes sure the closing underscore at i + 6 exists before any
            // of the seven characters is read.
            if (wide[i] == L'_' && i + 6 < wide.size() && wide[i + 1] == L'x' && wide[i + 6] == L'_' &&
                hex(static_cast<char>(wide[i + 2])) && hex(static_cast<char>(wide[i + 3])) &&
                hex(static_cast<char>(wide[i + 4])) && hex(static_cast<char>(wide[i + 5]))) {
                decoded += static_cast<wchar_t>(std::wcstoul(wide.substr(i + 2, 4).c_str(), nullptr, 16));
                // Together with the loop's ++i, this steps past all seven characters of the
                // escape.
                i += 6;
            } else {
                decoded += wide[i];
            }
        }
        entry.second.value = toUtf8(decoded);
    }
}

// Returns -1 when Python fails. Otherwise it returns atoi of the printed count, which is 0 if the
// output does not start with a number.
int savedInlineCells(const std::string& path) {
    std::string output;
    if (!runScript(kInlineCount, path, output)) return -1;
    return std::atoi(output.c_str());
}

BookHandle loadedBook(const std::string& path, std::string& message) {
    BookHandle book = qrCreateXMLBookCW();
    if (!book) {
        message = "no book";
        return nullptr;
    }
    if (!qrBookLoadW(book, wide(path).c_str())) {
        // The message is copied before the release because it is read from the book itself. On
        // success, the caller owns the handle and must release it.
        message = qrBookErrorMessageW(book);
        qrBookReleaseW(book);
        return nullptr;
    }
    return book;
}

// Does not release the book. The caller still owns it, whether the save succeeds or fails.
bool savedBook(BookHandle book, const std::string& path, std::string& message) {
    if (qrBookSaveW(book, wide(path).c_str())) return true;
    message = qrBookErrorMessageW(book);
    return false;
}

// The ASSERTs return from this function only, not from the calling test. The book is released
// before Python runs. Each line from compareDumps becomes its own non-fatal failure, so every
// difference shows up in one run.
void expectReadAsOpenpyxlReads(const std::string& path, std::size_t cells, bool decodeOpenpyxlEscapes) {
    SCOPED_TRACE(path);
    std::string message;
    BookHandle read = loadedBook(path, message);
    ASSERT_NE(read, nullptr) << message;
    const CellDump ours = dumpThroughCApi(read);
    qrBookReleaseW(read);
    CellDump theirs;
    ASSERT_TRUE(openpyxlDump(path, theirs, message)) << message;
    if (decodeOpenpyxlEscapes) decodeEscapesOpenpyxlLeaves(theirs);
    EXPECT_EQ(ours.cells.size(), cells);
    for (const std::string& difference : compareDumps(theirs, ours)) ADD_FAILURE() << difference;
}

}  // namespace quire::test
