/*
 * Builds Listing values, one entry per sheet with its pictures, shape count, comments and
 * hyperlinks, so the tests can compare how other programs read a written .xls file with what the
 * book reports about itself. parseListing reads the tab-separated lines printed by the Python
 * scripts; a "sheet" line starts a new entry and each later line is added to the last one.
 * listBook builds the same shape through the book API. libreOfficeListings converts all its files
 * in a single soffice run and then lists each result, and xlrdListing lists one file directly. If
 * a script fails, its output goes into the log and its listing is empty.
 */
#include "object_listing.h"

#include <algorithm>
#include <sstream>

#include "cell_dump.h"
#include "corpus.h"
#include "external_tools.h"
#include "xls/model/sheet_impl.h"

namespace quire::test {
namespace {

const std::string kScripts = QUIRE_DRAWING_TEST_DIR;

// A backslash followed by n, r or t becomes that control character, and one followed by any other
// character becomes that character, so "\\\\" gives one backslash; a lone backslash at the end of
// the text is kept.
std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) out.push_back(field);
    // getline drops the empty field after a final tab, so it is added here: "comment\t1\t2\t"
    // gives four fields, the last one empty.
    if (!line.empty() && line.back() == '\t') out.emplace_back();
    return out;
}

std::string columnLetters(int col) {
    std::string letters;
    // Column numbers start at 0 and letters have no zero digit: 0 gives "A", 25 gives "Z", and 26
    // gives col 27, then 'A' with col 1, then 'A' again, so "AA".
    for (++col; col > 0; col = (col - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (col - 1) % 26));
    return letters;
}

}  // namespace

Listing parseListing(const std::string& text) {
    Listing listing;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = fields(line);
        if (f.empty()) continue;
        if (f[0] == "sheet" && f.size() >= 2) {
            listing.push_back(ListedSheet{unescaped(f[1]), {}, {}, {}, 0});
        } else if (listing.empty()) {
            // Lines that come before any "sheet" line, or that have too few fields, are skipped; a
            // non-numeric field that must be a number makes stoi throw.
            continue;
        } else if (f[0] == "picture" && f.size() >= 6) {
            ListedPicture p{std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::string()};
            // The sixth field is the path of the file the script wrote the picture into; an empty
            // path leaves the bytes empty.
            if (!f[5].empty()) p.bytes = readFile(f[5]);
            listing.back().pictures.push_back(std::move(p));
        } else if (f[0] == "shapes" && f.size() >= 2) {
            listing.back().shapes = std::stoi(f[1]);
        } else if (f[0] == "comment" && f.size() >= 4) {
            listing.back().comments.push_back(
                ListedComment{std::stoi(f[1]), std::stoi(f[2]), unescaped(f[3]), f.size() > 4 ? unescaped(f[4]) : ""});
        } else if (f[0] == "hyperlink" && f.size() >= 3) {
            // "target#location", or the location alone, as the API lists links.
            std::string target = unescaped(f[2]);
            // The location is added after a "#" only when there is a target: "doc.xls" and
            // "Sheet1!A1" give "doc.xls#Sheet1!A1", while an empty target and "First!B3" give
            // "First!B3".
            if (f.size() > 3 && !f[3].empty()) target += (target.empty() ? "" : "#") + unescaped(f[3]);
            listing.back().hyperlinks.push_back(ListedHyperlink{f[1], target});
        }
    }
    return listing;
}

Listing listBook(IBook& book) {
    Listing listing;
    for (int s = 0; s < book.sheetCount(); ++s) {
        ISheet* sheet = book.getSheet(s);
        ListedSheet listed;
        listed.name = utf8(sheet->name());
        for (int i = 0; i < sheet->pictureSize(); ++i) {
            ListedPicture p;
            const int id = sheet->getPicture(i, &p.fromRow, &p.fromCol, &p.toRow, &p.toCol, nullptr, nullptr, nullptr,
                                             nullptr, 0);
            const char* data = nullptr;
            unsigned size = 0;
            // Bytes are copied only when the picture has an id, getPicture does not return 0xFF
            // and data is not null; otherwise the bytes stay empty.
            if (id >= 0 && book.getPicture(id, &data, &size) != 0xFF && data) p.bytes.assign(data, size);
            listed.pictures.push_back(std::move(p));
        }
        // The cells with comments from the sheet's drawing, their texts through the API, in row order
        // as the other programs list them.
        if (auto* binary = dynamic_cast<SheetImplT*>(sheet)) {
            std::vector<xls::CellNote> notes = binary->drawing().comments();
            std::sort(notes.begin(), notes.end(), [](const xls::CellNote& a, const xls::CellNote& b) {
                return a.row != b.row ? a.row < b.row : a.col < b.col;
            });
            for (const xls::CellNote& note : notes) {
                const wchar_t* text = sheet->readComment(note.row, note.col);
                listed.comments.push_back(ListedComment{note.row, note.col, utf8(text ? text : L""),
                                                        utf8(note.author.c_str())});
            }
        }
        for (int i = 0; i < sheet->hyperlinkSize(); ++i) {
            int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
            const wchar_t* target = sheet->hyperlink(i, &rowFirst, &rowLast, &colFirst, &colLast);
            // Rows and columns start at 0, so row 10, column 0 gives "A11"; a range that spans
            // more than one cell adds ":" and its last cell.
            std::string ref = columnLetters(colFirst) + std::to_string(rowFirst + 1);
            if (rowLast != rowFirst || colLast != colFirst)
                ref += ":" + columnLetters(colLast) + std::to_string(rowLast + 1);
            listed.hyperlinks.push_back(ListedHyperlink{ref, utf8(target)});
        }
        listing.push_back(std::move(listed));
    }
    return listing;
}

std::vector<Listing> libreOfficeListings(const std::vector<std::string>& xlsFiles, std::string& log) {
    const std::string out = makeTempDir("quire-drawing-lo-");
    // HOME points at the fresh directory, so soffice sets up its own profile there; timeout stops
    // the run after 900 seconds.
    std::string command = "cd " + shellQuote(out) + " && HOME=" + shellQuote(out) +
                          " timeout 900 soffice --headless --norestore --convert-to xlsx --outdir " + shellQuote(out);
    for (const std::string& file : xlsFiles) command += " " + shellQuote(file);
    // The exit status is not checked; a file that was not converted shows up when the script fails
    // on it below.
    runCommand(command, &log);
    std::vector<Listing> listings;
    for (size_t i = 0; i < xlsFiles.size(); ++i) {
        const std::string& file = xlsFiles[i];
        const size_t slash = file.rfind('/');
        std::string stem = file.substr(slash == std::string::npos ? 0 : slash + 1);
        // The stem loses the folder and its last extension, so "/tmp/x/objects.xls" maps to
        // "objects.xlsx" in the output directory.
        stem = stem.substr(0, stem.rfind('.'));
        const std::string converted = out + "/" + stem + ".xlsx";
        const std::string media = makeTempDir("quire-drawing-media-");
        std::string text;
        if (runCommand(systemPython() + " " + shellQuote(kScripts + "/converted_objects.py") + " " +
                           shellQuote(converted) + " " + shellQuote(media) + " 2>&1",
                       &text) != 0) {
            log += text;
            // An empty listing takes the failed file's place, so listings stays in the same order
            // as xlsFiles.
            listings.emplace_back();
            continue;
        }
        listings.push_back(parseListing(text));
    }
    return listings;
}

Listing xlrdListing(const std::string& xlsFile, std::string& log) {
    std::string text;
    if (runCommand(systemPython() + " " + shellQuote(kScripts + "/xlrd_objects.py") + " " + shellQuote(xlsFile) +
                       " 2>&1",
                   &text) != 0) {
        // Unlike libreOfficeListings, this replaces the log instead of appending to it.
        log = text;
        return {};
    }
    return parseListing(text);
}

}  // namespace quire::test
