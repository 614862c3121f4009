#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/number_formats.h"
#include "api/palette.h"
#include "cell_store.h"
#include "defined_names.h"
#include "shared_string_table.h"
#include "workbook_globals.h"
#include "xls/compound_entry.h"
#include "xls/drawing/drawing_group.h"

namespace quire {

class FontImplT;
class FormatImplT;
class SheetImplT;

// The sheet record of the workbook globals: name, visibility and kind of one sheet.
struct BoundSheet8 {
    uint32_t lbPlyPos = 0;
    uint8_t hsState = 0;  // SheetState
    uint8_t dt = 0;       // 0 worksheet, 2 chart, 1 macro sheet, 6 VBA module
    std::wstring stName;
};

// A Style record with the StyleExt records that follow it.
struct StyleRecord {
    uint16_t ixfe = 0;  // bits 0-11 XF index, bit 15 fBuiltIn
    uint8_t istyBuiltIn = 0;
    uint8_t iLevel = 0xFF;
    std::wstring name;  // user-defined styles only
    std::vector<KeptRecord> extensions;

    bool builtIn() const { return (ixfe & 0x8000) != 0; }
};

// The colours behind palette indexes 8 to 63. A file gets a Palette record once they differ
// from the default ones, or once the book has picked colours for itself.
struct BookPalette {
    std::array<uint32_t, kPaletteSize> colors = defaultPalette();
    bool changed = false;
};

// Everything of a binary workbook that its file carries and the book keeps: the workbook
// globals and the sheets. The file reader fills it, the writer writes it as it stands, and the
// book's operations work on it. Fonts, formats and sheets belong to the book that owns this.
struct WorkbookContents {
    WorkbookContents();
    ~WorkbookContents();
    WorkbookContents(const WorkbookContents&) = delete;
    WorkbookContents& operator=(const WorkbookContents&) = delete;

    // Back to a new book's contents, but for its default fonts, formats and styles, which the
    // book adds.
    void reset();

    int biffVersion = 0x0600;  // of the file read; what we write is BIFF8 whatever it was
    bool isTemplate = false;
    bool date1904 = false;
    int activeSheet = 0;
    // One record per sheet, in tab order, and the sheets themselves in the same order. After a
    // load of the globals alone there are records but no sheet objects.
    std::vector<BoundSheet8> boundSheets;
    std::vector<std::unique_ptr<SheetImplT>> sheets;
    // Fonts in file order; the font indexes of the file skip 4, which names none.
    std::vector<std::unique_ptr<FontImplT>> fonts;
    NumFormatRegistry numFormats;
    std::vector<std::unique_ptr<FormatImplT>> formats;  // the XFs, by index
    std::vector<StyleRecord> styles;
    BookPalette palette;
    SharedStringTable sharedStrings;
    std::vector<DefinedName> names;
    std::vector<SupBookBlock> supBooks;
    std::vector<XtiEntry> externSheets;
    WorkbookGlobals globals;  // the BOF, the single-value records and the records kept as read
    xls::DrawingGroup drawingGroup;  // the picture store and the shape ids of the sheets' drawings
    // What the loaded file's compound file holds besides the workbook stream (macros, embedded
    // objects, document properties) and its root's class id, written back beside ours.
    xls::CompoundEntry containerEntries = xls::CompoundEntry::emptyRoot();
};

}  // namespace quire
