// The factories of the C interface: the one place that knows both engines. Kept apart from the
// forwarding entry points, which see only the interfaces.
#include "api/book_factory.h"
#include "api/handles.h"

using namespace quire::flat;

extern "C" {

BookHandle qrCreateBookCW(void) { return toHandle(quire::createBinaryBook()); }

BookHandle qrCreateXMLBookCW(void) { return toHandle(quire::createXmlBook()); }

}  // extern "C"
