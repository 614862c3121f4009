#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quire {

struct WorkbookContents;
class FontImplT;
class FormatImplT;
class SheetImplT;

// Which part of a file a load reads.
struct LoadRequest {
    int sheetIndex = -1;  // -1: every sheet
    int firstRow = -1;    // rows of the selected sheet, inclusive; -1: no bound
    int lastRow = -1;
    bool infoOnly = false;  // globals only, no sheet objects
    // Formatted empty cells are kept: dropping them would lose their borders and fills on save.
    bool skipBlanks = false;
};

// Makes the fonts, formats and sheets a load adds to the contents, each one tied to the book
// that owns the contents (their operations report through it).
class BookObjectFactory {
public:
    virtual ~BookObjectFactory() = default;
    virtual std::unique_ptr<FontImplT> makeFont() = 0;
    virtual std::unique_ptr<FormatImplT> makeFormat() = 0;
    virtual std::unique_ptr<SheetImplT> makeSheet() = 0;
};

// Reads a binary workbook (compound file bytes) into the contents of a new book, whose
// default fonts, formats and styles it replaces with the file's. The bytes are read in place
// and must stay valid for the call.
void readWorkbook(WorkbookContents& contents, BookObjectFactory& objects, const uint8_t* fileBytes, size_t size,
                  const LoadRequest& request);

// Serialises the contents as a compound file holding their workbook stream.
std::vector<uint8_t> writeWorkbook(const WorkbookContents& contents);

}  // namespace quire
