// Every Open XML package of the shared corpus that other readers take: the notes we read are the
// ones openpyxl finds, cell by cell, and a package whose notes were read still comes back from a
// save with the same parts and XML.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "common/text_codec.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

// One "C" line of read_comments.py: the sheet index from field 1, the cell reference from field 2
// and the escaped text from field 4. Field 3 is not kept, so authors are not compared here.
struct TheirNote {
    int sheet = 0;
    std::string cell, text;  // text escaped as read_comments.py escapes it
};

// The script's results for one package. readable is false when its header line starts with "E"
// instead of "F", and the test then skips that package.
struct TheirNotes {
    bool readable = true;
    std::vector<TheirNote> notes;
};

// Only corpus entries flagged ok with one of the four package extensions are tried.
std::vector<CorpusFile> okPackages() {
    std::vector<CorpusFile> files;
    for (const CorpusFile& file : corpusFiles({".xlsx", ".xlsm", ".xltx", ".xltm"}))
        if (file.ok) files.push_back(file);
    return files;
}

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.push_back("");
    return fields;
}

// One run of read_comments.py over every package; empty without openpyxl.
std::map<std::string, TheirNotes> openpyxlNotes(const std::vector<CorpusFile>& files) {
    std::map<std::string, TheirNotes> out;
    if (!havePythonModule("openpyxl")) return out;
    // All paths go into one list file, so Python starts only once for the whole corpus.
    const std::string dir = makeTempDir("quire-comments-corpus");
    std::string list;
    for (const CorpusFile& file : files) list += file.path + "\n";
    writeFile(dir + "/list.txt", list);
    std::string output;
    const std::string script = std::string(XLSX_COMMENTS_SCRIPTS_DIR) + "/read_comments.py";
    // A failing run returns the empty map, which makes the test skip rather than fail.
    if (runCommand(systemPython() + " " + shellQuote(script) + " " + shellQuote(dir + "/list.txt"), &output) != 0)
        return out;
    std::istringstream lines(output);
    // Points into out. Nodes of a std::map stay put when later keys are inserted, so the pointer
    // stays valid. "C" lines before any header line are ignored.
    TheirNotes* current = nullptr;
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = tabFields(line);
        if (f.size() >= 2 && (f[0] == "F" || f[0] == "E")) {
            current = &out[f[1]];
            current->readable = f[0] == "F";
        } else if (current && f.size() == 5 && f[0] == "C") {
            current->notes.push_back({std::stoi(f[1]), f[2], f[4]});
        }
    }
    runCommand("rm -rf " + shellQuote(dir));
    return out;
}

// Escapes our text the way the script escapes its own, so the two compare as plain strings. Each
// character is handled once, so a backslash never gets escaped twice. Example: a, backslash,
// newline becomes "a\\\\\\n" as a C++ literal.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

TEST(NotesOfCorpus, SameAsOpenpyxlAndSavedWithoutLoss) {
    const std::vector<CorpusFile> files = okPackages();
    if (files.empty()) GTEST_SKIP() << "no corpus";
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    const auto table = openpyxlNotes(files);
    if (table.empty()) GTEST_SKIP() << "openpyxl is not installed";
    // The package comparison at the end runs only when lxml is importable; the note comparison
    // runs without it.
    const bool canCompare = havePythonModule("lxml");
    const std::string dir = makeTempDir("quire-comments-roundtrip");
    std::ostringstream pairs;
    std::size_t compared = 0, packages = 0, saved = 0;
    for (const CorpusFile& file : files) {
        const auto found = table.find(file.path);
        // Only packages that openpyxl read and that have at least one note are loaded, checked and
        // saved.
        if (found == table.end() || !found->second.readable || found->second.notes.empty()) continue;
        SCOPED_TRACE(file.name);
        Released<IBook> book(createXmlBook());
        ASSERT_TRUE(book->load(std::wstring(file.path.begin(), file.path.end()).c_str(), nullptr))
            << book->errorMessage();
        ++packages;
        for (const TheirNote& note : found->second.notes) {
            ISheet* sheet = book->getSheet(note.sheet);
            ASSERT_NE(sheet, nullptr) << book->errorMessage();
            int row = -1, col = -1;
            sheet->addrToRowCol(std::wstring(note.cell.begin(), note.cell.end()).c_str(), &row, &col, nullptr,
                                nullptr);
            const wchar_t* text = sheet->readComment(row, col);
            ASSERT_NE(text, nullptr) << note.cell << ": " << book->errorMessage();
            // Our text is escaped the same way before comparing, so tabs and line breaks in notes
            // match the script's output.
            EXPECT_EQ(escaped(toUtf8(text)), note.text) << note.cell;
            ++compared;
        }
        const char* data = nullptr;
        unsigned size = 0;
        // The save happens after every note was read, so it covers a book whose notes have been
        // touched.
        ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        // Saved files get numbered names, and saved ends as the count of packages written.
        const std::string out = dir + "/" + std::to_string(saved++) + ".xlsx";
        writeFile(out, std::string(data, size));
        // Each line pairs the corpus package with its saved copy for compare_packages.py.
        pairs << file.path << "\t" << out << "\n";
    }
    std::cout << compared << " notes of " << packages << " packages compared with openpyxl's\n";
    EXPECT_GT(compared, 150u) << "the corpus has some two hundred notes that openpyxl reads";
    if (canCompare) {
        writeFile(dir + "/pairs.txt", pairs.str());
        std::string output;
        runCommand(systemPython() + " " + shellQuote(std::string(XLSX_PACKAGE_SCRIPTS_DIR) + "/compare_packages.py") +
                       " " + shellQuote(dir + "/pairs.txt"),
                   &output);
        std::istringstream lines(output);
        std::size_t same = 0;
        for (std::string line; std::getline(lines, line);) {
            // Each line starting with "OK " counts as one package that matched. Any other line
            // becomes a failure whose message is that line.
            if (line.compare(0, 3, "OK ") == 0) ++same;
            else ADD_FAILURE() << line;
        }
        // Requiring one OK per saved package also fails a package that produced no line at all.
        EXPECT_EQ(same, saved);
    }
    runCommand("rm -rf " + shellQuote(dir));
}

}  // namespace
}  // namespace quire::test
