// The factories of the C interface: the one place that knows both engines. Kept apart from the
// forwarding entry points, which see only the interfaces.
#include "api/book_factory.h"
#include "api/handles.h"
#include "foreign_sheet_copy.h"

using namespace quire::flat;

extern "C" {

// Every book can take a sheet of the other kind, so the copy is in place before the first book.
BookHandle qrCreateBookCW(void) {
    quire::installSheetCopy();
    return toHandle(quire::createBinaryBook());
}

BookHandle qrCreateXMLBookCW(void) {
    quire::installSheetCopy();
    return toHandle(quire::createXmlBook());
}

}  // extern "C"
