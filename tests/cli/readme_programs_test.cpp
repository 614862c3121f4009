// The C programs of the README, as they stand there: each ```c block is compiled against the
// public header and the library with warnings as errors, and run.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "corpus.h"
#include "external_tools.h"

namespace quire::test {
namespace {

// The README's C blocks by the file name their first comment gives ("/* write_book.c: ...").
std::map<std::string, std::string> readmePrograms() {
    // Collects the lines between a ```c fence and the next ``` fence.
    std::map<std::string, std::string> programs;
    std::istringstream in(readFile(QUIRE_README));
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside && line == "```c") {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            const std::size_t start = block.find("/* "), end = block.find(".c:");
            if (start == 0 && end != std::string::npos) programs[block.substr(3, end - 1)] = block;
        } else if (inside) {
            block += line + "\n";
        }
    }
    return programs;
}

TEST(ReadmePrograms, CompileWithoutWarningsAndDoTheirJob) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "built and run against the plain library";
#endif
    const auto programs = readmePrograms();
    // Exactly three named blocks must exist, or the steps below would run missing programs.
    ASSERT_EQ(programs.size(), 3u) << "write_book.c, read_cells.c and convert.c";
    const std::string dir = makeTempDir("quire-readme");
    const std::string library = QUIRE_LIBRARY;
    // The library's directory goes into the rpath, so the built programs find the shared library
    // when run.
    const std::string libraryDir = library.substr(0, library.rfind('/'));
    for (const auto& [name, text] : programs) {
        writeFile(dir + "/" + name, text);
        std::string output;
        // Warnings count as errors, so a README program that compiles with warnings fails here.
        ASSERT_EQ(runCommand("cc -std=c11 -Wall -Wextra -Werror -pedantic -I" + shellQuote(QUIRE_INCLUDE_DIR) + " " +
                                 shellQuote(dir + "/" + name) + " -o " + shellQuote(dir + "/" + name + ".bin") + " " +
                                 shellQuote(library) + " -Wl,-rpath," + shellQuote(libraryDir) + " 2>&1",
                             &output),
                  0)
            << name << "\n"
            << output;
    }
    std::string written;
    // Runs inside dir, so the book it writes lands where the next step reads sales.xlsx.
    ASSERT_EQ(runCommand("cd " + shellQuote(dir) + " && ./write_book.c.bin 2>&1", &written), 0) << written;
    std::string cells;
    ASSERT_EQ(runCommand(shellQuote(dir + "/read_cells.c.bin") + " " + shellQuote(dir + "/sales.xlsx") + " 2>&1", &cells),
              0)
        << cells;
    // Expected output from read_cells: the sheet and R1C1-style cell, then the value. "(date)"
    // follows a date cell's number, and "-" marks a cell printed with no value.
    const std::string expected =
        "Sales!R1C1 Item\nSales!R1C2 Amount\nSales!R1C3 Sold on\nSales!R2C1 Apples\nSales!R2C2 1234.5\n"
        "Sales!R2C3 46364 (date)\nSales!R3C1 -\nSales!R3C2 0\nSales!R3C3 -\n";
    EXPECT_EQ(cells, expected);

    // Converted to the binary kind, the same cells, by our reading and by xlrd's.
    std::string converted;
    // The converted .xls must read back to the same lines, showing that values and the date flag
    // survive conversion.
    ASSERT_EQ(runCommand("cd " + shellQuote(dir) + " && ./convert.c.bin sales.xlsx sales.xls 2>&1", &converted), 0)
        << converted;
    cells.clear();
    ASSERT_EQ(runCommand(shellQuote(dir + "/read_cells.c.bin") + " " + shellQuote(dir + "/sales.xls") + " 2>&1", &cells),
              0)
        << cells;
    EXPECT_EQ(cells, expected);
    if (havePythonModule("xlrd")) {
        std::string xlrd;
        // formatting_info=True lets xlrd read the number format string of cell (1,1), B2.
        ASSERT_EQ(runCommand(systemPython() + " -c " +
                                 shellQuote("import xlrd,sys\nb=xlrd.open_workbook(sys.argv[1],formatting_info=True)\n"
                                            "s=b.sheet_by_name('Sales')\nprint(s.row_values(0),s.row_values(1),"
                                            "b.format_map[b.xf_list[s.cell_xf_index(1,1)].format_key].format_str)") +
                                 " " + shellQuote(dir + "/sales.xls") + " 2>&1",
                             &xlrd),
                  0)
            << xlrd;
        EXPECT_EQ(xlrd, "['Item', 'Amount', 'Sold on'] ['Apples', 1234.5, 46364.0] #,##0.00 \"EUR\"\n");
    }
}

}  // namespace
}  // namespace quire::test
