// Notes we write, read back by other programs: openpyxl reads texts and authors; LibreOffice
// opens the file and, saving it as .xlsx again, still has the notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

// cell, text, author (null: ours, "quire")
struct Note {
    int sheet, row, col;
    const wchar_t* text;
    const wchar_t* author;
};

const Note kNotes[] = {
    {0, 0, 0, L"Plain", L"John"},
    {0, 1, 1, L"<markup> & \"quotes\"", nullptr},
    {0, 4, 2, L"Line one\nline two", L"Zo\u00eb"},
    {0, 1048575, 16383, L"At the last cell", L"John"},
    {1, 9, 3, L"\u00dcn\u00efc\u00f8d\u00e9 \u4e2d\u6587", L"Perl"},
};

// The lines read_comments.py prints for the notes, in its order (sheet, then row, then column).
const char* const kExpected =
    "C\t0\tA1\tJohn\tPlain\n"
    "C\t0\tB2\tquire\t<markup> & \"quotes\"\n"
    "C\t0\tC5\tZo\xC3\xAB\tLine one\\nline two\n"
    "C\t0\tXFD1048576\tJohn\tAt the last cell\n"
    "C\t1\tD10\tPerl\t\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87\n";

void skipUnlessPlainBuild() {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
}

// The last cell of the grid
constexpr int kLastRow = 1048575, kLastCol = 16383;

void saveNotesBook(const std::string& path, bool atLastCell) {
    Released<IBook> book(createXmlBook());
    ASSERT_NE(book->addSheet(L"Notes", nullptr), nullptr);
    ASSERT_NE(book->addSheet(L"More", nullptr), nullptr);
    book->getSheet(0)->writeStr(0, 0, L"cell", nullptr, 0);
    for (const Note& n : kNotes) {
        if (!atLastCell && n.row == kLastRow && n.col == kLastCol) continue;
        book->getSheet(n.sheet)->writeComment(n.row, n.col, n.text, n.author, 0, 0);
        ASSERT_EQ(std::string(book->errorMessage()), "ok");
    }
    // A note written and taken away again leaves nothing for the readers.
    book->getSheet(1)->writeComment(0, 0, L"gone", L"John", 0, 0);
    book->getSheet(1)->removeComment(0, 0);
    ASSERT_TRUE(book->save(std::wstring(path.begin(), path.end()).c_str(), false)) << book->errorMessage();
}

// What read_comments.py prints for one file, without its "F" line.
std::string commentsRead(const std::string& dir, const std::string& path) {
    writeFile(dir + "/list.txt", path + "\n");
    std::string output;
    const std::string script = std::string(XLSX_COMMENTS_SCRIPTS_DIR) + "/read_comments.py";
    EXPECT_EQ(runCommand(systemPython() + " " + shellQuote(script) + " " + shellQuote(dir + "/list.txt") + " 2>&1",
                         &output),
              0)
        << output;
    const std::size_t firstLine = output.find('\n');
    return firstLine == std::string::npos ? output : output.substr(firstLine + 1);
}

TEST(NotesReadByOthers, Openpyxl) {
    skipUnlessPlainBuild();
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "openpyxl is not installed";
    const std::string dir = makeTempDir("quire-comments-openpyxl");
    saveNotesBook(dir + "/notes.xlsx", true);
    EXPECT_EQ(commentsRead(dir, dir + "/notes.xlsx"), kExpected);
    runCommand("rm -rf " + shellQuote(dir));
}

// LibreOffice keeps every note with its text. It writes the notes of a sheet in its own order
// and may leave authors out (LibreOffice 7 writes a single space for each): they are compared
// where it kept them. A note on the last cell of
// the grid is left out here: LibreOffice does not finish loading such a file, the application's
// own comment03 included.
TEST(NotesReadByOthers, LibreOfficeRoundTrip) {
    skipUnlessPlainBuild();
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "openpyxl is not installed";
    const std::string dir = makeTempDir("quire-comments-lo");
    saveNotesBook(dir + "/notes.xlsx", false);
    std::string output;
    runCommand("mkdir -p " + shellQuote(dir + "/out") + " && cd " + shellQuote(dir) +
                   " && timeout -k 10 600 soffice -env:UserInstallation=file:///tmp/lo-comments --headless --convert-to xlsx --outdir " +
                   shellQuote(dir + "/out") + " notes.xlsx 2>&1",
               &output);
    const std::string converted = dir + "/out/notes.xlsx";
    ASSERT_FALSE(readFile(converted).empty()) << output;
    std::vector<std::string> theirs, ours;
    std::istringstream read(commentsRead(dir, converted)), expected(kExpected);
    for (std::string line; std::getline(read, line);) theirs.push_back(line);
    for (std::string line; std::getline(expected, line);)
        if (line.find("XFD1048576") == std::string::npos) ours.push_back(line);
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    ASSERT_EQ(theirs.size(), ours.size()) << commentsRead(dir, converted);
    auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) out.push_back(field);
        return out;
    };
    int authorsKept = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const auto a = fields(ours[i]), b = fields(theirs[i]);
        ASSERT_EQ(b.size(), 5u) << theirs[i];
        EXPECT_EQ(b[1], a[1]);  // sheet
        EXPECT_EQ(b[2], a[2]);  // cell
        EXPECT_EQ(b[4], a[4]);  // text
        if (b[3].find_first_not_of(' ') != std::string::npos) {
            EXPECT_EQ(b[3], a[3]);
            ++authorsKept;
        }
    }
    std::cout << "LibreOffice kept " << authorsKept << " of " << ours.size() << " authors\n";
    runCommand("rm -rf " + shellQuote(dir));
}

}  // namespace
}  // namespace quire::test
