#pragma once
// The pictures, comments and hyperlinks of a workbook sheet by sheet, in one form for what we
// list through the API and for what other programs find (tests/xls/drawing/*.py print it).
#include <string>
#include <vector>

#include "api/IBookT.h"

namespace quire::test {

struct ListedPicture {
    int fromRow = -1, fromCol = -1, toRow = -1, toCol = -1;
    std::string bytes;  // the picture's bytes
};
struct ListedComment {
    int row = 0, col = 0;
    std::string text;  // UTF-8
    std::string author;
};
struct ListedHyperlink {
    std::string ref;
    std::string target;  // "target#location", or the location alone
};
struct ListedSheet {
    std::string name;
    std::vector<ListedPicture> pictures;
    std::vector<ListedComment> comments;
    std::vector<ListedHyperlink> hyperlinks;
    int shapes = 0;  // other anchored objects (shapes, charts, groups), as other programs count them
};
using Listing = std::vector<ListedSheet>;

// Parses the lines the scripts print; picture bytes are read from the files they name.
Listing parseListing(const std::string& text);
// What the API lists of a book.
Listing listBook(IBook& book);

// LibreOffice's .xlsx copies of .xls files, all in one run: the listing of each converted file
// (by the file's stem), empty for a file it did not convert. `log` receives what it printed.
std::vector<Listing> libreOfficeListings(const std::vector<std::string>& xlsFiles, std::string& log);
// What xlrd finds in an .xls file: comments and hyperlinks.
Listing xlrdListing(const std::string& xlsFile, std::string& log);

}  // namespace quire::test
