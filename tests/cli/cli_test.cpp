// The `quire` command as a user runs it: what it prints for books we write through the library,
// its exit status, and its messages for files it cannot read and arguments it does not take.
#include <gtest/gtest.h>

#include <string>

#include "api/book_factory.h"
#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

struct CommandRun {
    // Holds the exit status from runCommand, or -1 if it was never set.
    int status = -1;
    std::string out;  // stdout and stderr together
};

CommandRun quire(const std::string& arguments) {
    CommandRun run;
    // Adding 2>&1 merges stderr into stdout, so out holds messages and output in the order
    // printed.
    run.status = runCommand(shellQuote(QUIRE_CLI) + " " + arguments + " 2>&1", &run.out);
    return run;
}

class CommandTest : public ::testing::Test {
protected:
    // Builds one binary and one Open XML book with identical cells, once for the whole suite.
    // Every test reads these two files. The cells cover CSV quoting, embedded newline and tab, a
    // repeating fraction, a date, a date-time, a boolean, an error and non-ASCII text.
    static void SetUpTestSuite() {
        dir_ = makeTempDir("quire-cli");
        for (IBook* created : {createBinaryBook(), createXmlBook()}) {
            Released<IBook> book(created);
            // Only the binary book reports a nonzero biffVersion, which picks the .xls or .xlsx
            // ending.
            const bool binary = created->biffVersion() != 0;
            ISheet* sheet = book->addSheet(L"Data", nullptr);
            sheet->writeStr(0, 0, L"name", nullptr, 2);
            sheet->writeStr(0, 1, L"value", nullptr, 2);
            sheet->writeStr(1, 0, L"comma, \"quoted\"", nullptr, 2);
            sheet->writeNum(1, 1, 0.1, nullptr);
            sheet->writeStr(2, 0, L"two\nlines\ttab", nullptr, 2);
            sheet->writeNum(2, 1, 1.0 / 3, nullptr);
            IFormat* date = book->addFormat(nullptr);
            date->setNumFormat(NumformatDate);
            sheet->writeNum(3, 0, book->datePack(2024, 2, 29, 0, 0, 0, 0), date);
            sheet->writeNum(3, 1, book->datePack(2024, 2, 29, 13, 45, 30, 0), date);
            sheet->writeBool(4, 0, true, nullptr, ErrorTypeNoError);
            sheet->writeError(4, 1, ErrorTypeDiv0, nullptr);
            // Row 5, column 3 is D6. It makes the used range A1:D6, so every cat row has four
            // fields.
            sheet->writeStr(5, 3, L"\u00e9t\u00e9 \u4e2d", nullptr, 2);
            ISheet* second = book->addSheet(L"Second sheet", nullptr);
            second->writeNum(2, 2, 1e20, nullptr);
            // A1 of the second sheet doubles C3. With --formulas, cat prints this text instead of
            // a value.
            second->writeFormula(0, 0, L"C3*2", nullptr);
            const std::string path = dir_ + (binary ? "/book.xls" : "/book.xlsx");
            ASSERT_TRUE(book->save(std::wstring(path.begin(), path.end()).c_str(), false)) << book->errorMessage();
        }
    }
    // Returns the path already shell-quoted, so callers splice it straight into a command line.
    static std::string file(bool binary) { return shellQuote(dir_ + (binary ? "/book.xls" : "/book.xlsx")); }
    static std::string dir_;
};
std::string CommandTest::dir_;

TEST_F(CommandTest, CatPrintsEachFormatFromA1) {
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "xls" : "xlsx");
        CommandRun csv = quire("cat " + file(binary));
        EXPECT_EQ(csv.status, 0) << csv.out;
        // CSV rows end in CRLF. Fields holding a comma, quote or newline are quoted, with quotes
        // doubled. The date prints as a bare date and the date-time with a T. Trailing empty
        // fields pad each row to column D.
        EXPECT_EQ(csv.out,
                  "name,value,,\r\n"
                  "\"comma, \"\"quoted\"\"\",0.1,,\r\n"
                  "\"two\nlines\ttab\",0.3333333333333333,,\r\n"
                  "2024-02-29,2024-02-29T13:45:30,,\r\n"
                  "TRUE,#DIV/0!,,\r\n"
                  ",,,\u00e9t\u00e9 \u4e2d\r\n");
        CommandRun tsv = quire("cat --format tsv --range A2:B3 " + file(binary));
        // TSV uses no quoting: newline and tab inside a cell become \n and \t, and rows end in a
        // plain LF. A2:B3 keeps just two rows of two cells.
        EXPECT_EQ(tsv.out, "comma, \"quoted\"\t0.1\ntwo\\nlines\\ttab\t0.3333333333333333\n");
        CommandRun json = quire("cat " + file(binary) + " --format json --range A4:B5 --formulas");
        // JSON prints one array per row, a boolean as true and an error as its text. Options may
        // follow the file.
        EXPECT_EQ(json.out, "[\"2024-02-29\",\"2024-02-29T13:45:30\"]\n[true,\"#DIV/0!\"]\n");
        // A sheet can be chosen by name, quoted for the shell because of the space, or by its
        // 1-based position.
        for (const char* sheet : {"'Second sheet'", "2"}) {
            CommandRun second = quire("cat --formulas --sheet " + std::string(sheet) + " " + file(binary));
            // The second sheet's used range ends at C3, so each row has three fields. 1e20 prints
            // in exponent form as 1e+20.
            EXPECT_EQ(second.out, "=C3*2,,\r\n,,\r\n,,1e+20\r\n") << sheet;
        }
    }
}

TEST_F(CommandTest, NumbersPrintInTheShortestFormThatReadsBack) {
    // Each value pairs with the text cat must print. 123456789012345 stays plain, 1e15 switches to
    // exponent form, 1e-05 keeps two exponent digits, and -0.0 loses its sign.
    const struct {
        double value;
        const char* text;
    } numbers[] = {{10, "10"}, {-250, "-250"}, {1234.5, "1234.5"}, {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"},
                   {123456789012345, "123456789012345"}, {1e15, "1e+15"}, {0.00001, "1e-05"}, {-0.0, "0"},
                   {99999999999999.9, "99999999999999.9"}};
    Released<IBook> book(createXmlBook());
    ISheet* sheet = book->addSheet(L"Numbers", nullptr);
    std::string expected;
    // Row i holds numbers[i] in column A, so the TSV output is the texts joined by newlines.
    for (int i = 0; i < static_cast<int>(sizeof numbers / sizeof numbers[0]); ++i) {
        sheet->writeNum(i, 0, numbers[i].value, nullptr);
        expected += std::string(numbers[i].text) + "\n";
    }
    const std::string path = dir_ + "/numbers.xlsx";
    ASSERT_TRUE(book->save(std::wstring(path.begin(), path.end()).c_str(), false)) << book->errorMessage();
    EXPECT_EQ(quire("cat --format tsv " + shellQuote(path)).out, expected);
}

TEST_F(CommandTest, InfoDescribesTheBook) {
    CommandRun xls = quire("info " + file(true));
    EXPECT_EQ(xls.status, 0) << xls.out;
    EXPECT_NE(xls.out.find("kind      binary workbook (BIFF8)"), std::string::npos) << xls.out;
    EXPECT_NE(xls.out.find("Data                     worksheet visible     A1:D6"), std::string::npos) << xls.out;
    EXPECT_NE(xls.out.find("Second sheet             worksheet visible     A1:C3"), std::string::npos) << xls.out;
    CommandRun xlsx = quire("info " + file(false));
    // The trailing newline proves nothing follows "(transitional)" on that line.
    EXPECT_NE(xlsx.out.find("kind      Open XML workbook (transitional)\n"), std::string::npos) << xlsx.out;
    EXPECT_NE(xlsx.out.find("sheets    2"), std::string::npos) << xlsx.out;
}

TEST_F(CommandTest, ExitStatusSortsGoodFilesFromBadAndUsageErrors) {
    const std::string notABook = dir_ + "/notes.txt";
    writeFile(notABook, "just text");
    const std::string broken = dir_ + "/broken.xlsx";
    // The first 300 bytes of a valid package make a file that starts like one but cannot be read.
    writeFile(broken, readFile(dir_ + "/book.xlsx").substr(0, 300));
    // Status 0 means success, 1 a file that cannot be read or written, and 2 a usage error. says
    // must appear somewhere in the output.
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"check " + file(true), 0, "ok"},
        {"--quiet check " + file(false), 0, ""},
        {"check " + shellQuote(notABook), 1, "not a workbook"},
        {"check " + shellQuote(broken), 1, "broken.xlsx: "},
        {"info " + shellQuote(dir_ + "/missing.xls"), 1, "can't open file"},
        {"cat --sheet Nowhere " + file(true), 2, "no sheet Nowhere"},
        {"cat --range Z " + file(true), 2, "not a range"},
        {"cat --format xml " + file(true), 2, "--format is csv, tsv or json"},
        {"cat --sheet", 2, "--sheet needs a value"},
        {"frobnicate", 2, "unknown command frobnicate"},
        {"", 2, "usage: quire"},
        {"info", 2, "expects one FILE"},
        {"convert " + file(true), 2, "expects IN OUT"},
        {"convert " + file(true) + " " + shellQuote(dir_ + "/out.ods"), 2, "the ending must be"},
        {"convert " + shellQuote(notABook) + " " + shellQuote(dir_ + "/out.xlsx"), 1, "not a workbook"},
        {"convert " + file(true) + " " + shellQuote(dir_ + "/no/such/folder/out.xlsx"), 1, "out.xlsx: "},
    };
    for (const Case& c : cases) {
        CommandRun run = quire(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        // find("") returns 0, so a case with an empty says checks only the status.
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

TEST_F(CommandTest, HelpAndManualPageComeFromTheSameText) {
    CommandRun overview = quire("--help");
    EXPECT_EQ(overview.status, 0);
    // Each command's own --help must show its usage line, and the overview must name it.
    for (const char* command : {"info", "cat", "convert", "check"}) {
        CommandRun help = quire(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("usage: quire " + std::string(command)), std::string::npos) << help.out;
        EXPECT_NE(overview.out.find(command), std::string::npos) << command;
    }
    const std::string man = readFile(QUIRE_MAN_PAGE);
    EXPECT_NE(man.find(".TH QUIRE 1"), std::string::npos);
    // Man page source escapes hyphens as \-, so --formulas appears as \-\-formulas.
    EXPECT_NE(man.find("\\-\\-formulas"), std::string::npos);
    // Rendering is checked only where man is installed. -l reads the given file, and MANWIDTH
    // fixes the line width.
    if (haveProgram("man")) {
        std::string rendered;
        EXPECT_EQ(runCommand("MANWIDTH=100 man -l " + shellQuote(QUIRE_MAN_PAGE) + " 2>&1", &rendered), 0) << rendered;
        for (const char* heading : {"SYNOPSIS", "COMMANDS", "EXIT STATUS"})
            EXPECT_NE(rendered.find(heading), std::string::npos) << rendered;
    }
}

// Converted to the other kind and back, each sheet prints the same, formulas included; a template
// ending makes a template. Past the binary limits, the losses are counted on stderr.
TEST_F(CommandTest, ConvertKeepsEveryCellAndReportsWhatTheBinaryKindCannotHold) {
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "xls" : "xlsx");
        // The binary book goes to an Open XML template ending, and the Open XML book goes to .xls.
        const std::string converted = shellQuote(dir_ + (binary ? "/converted.xltx" : "/converted.xls"));
        CommandRun run = quire("convert " + file(binary) + " " + converted);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "");
        // The converted file must print exactly as its source, for the first sheet and for the
        // second sheet's formulas.
        for (const char* options : {"", "--formulas --sheet 2 "}) {
            EXPECT_EQ(quire(std::string("cat ") + options + converted).out,
                      quire(std::string("cat ") + options + file(binary)).out)
                << options;
        }
        EXPECT_NE(quire("info " + converted).out.find(binary ? "kind      Open XML template (transitional)"
                                                             : "kind      binary workbook (BIFF8)"),
                  std::string::npos);
    }
    Released<IBook> big(createXmlBook());
    ISheet* sheet = big->addSheet(L"Tall", nullptr);
    sheet->writeNum(0, 0, 1, nullptr);
    // Row 70000 lies past the 65,536 rows a BIFF8 sheet holds, so this cell cannot reach the .xls.
    sheet->writeNum(70000, 0, 2, nullptr);
    const std::string tall = dir_ + "/tall.xlsx";
    ASSERT_TRUE(big->save(std::wstring(tall.begin(), tall.end()).c_str(), false)) << big->errorMessage();
    CommandRun run = quire("convert " + shellQuote(tall) + " " + shellQuote(dir_ + "/tall.xls"));
    EXPECT_EQ(run.status, 0) << run.out;
    // The loss is only a warning: the status stays 0 and the one dropped cell is counted.
    EXPECT_EQ(run.out, "quire convert: warning: 1 cell past the last row of the destination was not copied\n");
}

// Another reader's view of what `cat` prints: Python's csv module reads it back, and openpyxl
// reads the same values from the package.
TEST_F(CommandTest, PythonReadsTheSameCells) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "other programs' readings are checked in the plain build";
#endif
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
    const std::string script = dir_ + "/compare.py";
    // The script parses cat's CSV with newline='' so the quoted newline stays inside its field. It
    // then compares the first three rows and two columns against openpyxl, numerically for floats.
    // Any mismatch prints a differs line.
    writeFile(script,
              "import csv, io, subprocess, sys, openpyxl\n"
              "out = subprocess.run([sys.argv[1], 'cat', sys.argv[2]], capture_output=True, check=True).stdout\n"
              "rows = list(csv.reader(io.StringIO(out.decode('utf-8'), newline='')))\n"
              "ws = openpyxl.load_workbook(sys.argv[2])['Data']\n"
              "for r, row in enumerate(ws.iter_rows(min_row=1, max_row=3, max_col=2, values_only=True)):\n"
              "    for c, value in enumerate(row):\n"
              "        mine = rows[r][c]\n"
              "        same = float(mine) == value if isinstance(value, float) else mine == value\n"
              "        if not same: print('differs', r, c, repr(mine), repr(value))\n"
              "print('rows', len(rows))\n");
    std::string output;
    EXPECT_EQ(runCommand(systemPython() + " " + shellQuote(script) + " " + shellQuote(QUIRE_CLI) + " " + file(false) +
                             " 2>&1",
                         &output),
              0)
        << output;
    // No differs lines and six rows, one for each row of the Data sheet.
    EXPECT_EQ(output, "rows 6\n");
}

}  // namespace
}  // namespace quire::test
