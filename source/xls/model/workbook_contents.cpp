/*
 * Builds and resets the workbook's contents to those of a new book.
 */
#include "workbook_contents.h"

#include "font_impl.h"
#include "format_impl.h"
#include "sheet_impl.h"

namespace quire {

WorkbookContents::WorkbookContents() { globals.setDefaults(); }

WorkbookContents::~WorkbookContents() = default;

void WorkbookContents::reset() {
    sheets.clear();
    boundSheets.clear();
    formats.clear();
    fonts.clear();
    numFormats.clear();
    styles.clear();
    palette = BookPalette();
    sharedStrings.clear();
    names.clear();
    externSheets.clear();
    supBooks.clear();
    // The globals go back to a new book's single-value records, with every kept record dropped.
    globals.setDefaults();
    drawingGroup.clear();
    // The container holds no foreign entries, so a reset book writes only its own stream.
    containerEntries = xls::CompoundEntry::emptyRoot();
    activeSheet = 0;
    date1904 = false;
    isTemplate = false;
    biffVersion = 0x0600;
}

}  // namespace quire
