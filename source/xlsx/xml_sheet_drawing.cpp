// Pictures placed on an Open XML sheet: the sheet's drawing part, its twoCellAnchor elements
// and the relationships from the sheet to the drawing and from the drawing to the pictures.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "common/sheet_limits.h"
#include "common/text_codec.h"
#include "xlsx/drawing_anchor.h"
#include "xlsx/drawing_parts.h"
#include "xlsx/package_names.h"
#include "xlsx/parts.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {
namespace {

// applyPosition and writePicture pass drawing:: enumerators to anchors of either flavour, so this
// stops the build if the strict values ever differ from the normal ones.
static_assert(static_cast<int>(drawing::ST_EditAs_oneCell) == static_cast<int>(strictdrawing::ST_EditAs_oneCell) &&
                  static_cast<int>(drawing::ST_EditAs_absolute) ==
                      static_cast<int>(strictdrawing::ST_EditAs_absolute) &&
                  static_cast<int>(drawing::ST_ShapeType_rect) == static_cast<int>(strictdrawing::ST_ShapeType_rect),
              "both flavours share the enumeration values used here");

// The position argument as the binary engine takes it: 0 moves and sizes with the cells, 1
// moves without sizing (what the spreadsheet application gives an inserted picture), 2 neither.
template <class Anchor>
void applyPosition(Anchor& anchor, int position) {
    // Only 1 and 2 set the attribute; 0 and any other value, negative ones included, fall through
    // to the twoCell default.
    if (position == 1) anchor.set_editAs(drawing::ST_EditAs_oneCell);
    else if (position == 2) anchor.set_editAs(drawing::ST_EditAs_absolute);
    else anchor.unset_editAs();  // twoCell, the attribute's default
}

// AnchorCorner holds its offsets in pixels, while the marker takes them as EMU text: an offset of
// 5 pixels is written as 5 * kEmuPerPixel.
template <class Marker>
void setMarker(Marker& marker, const AnchorCorner& corner) {
    marker.set_col(corner.col);
    marker.set_colOff(emuText(corner.colOffset * kEmuPerPixel));
    marker.set_row(corner.row);
    marker.set_rowOff(emuText(corner.rowOffset * kEmuPerPixel));
}

// The pic element as the spreadsheet application writes it for an inserted picture.
template <class Anchor>
void writePicture(Anchor& anchor, unsigned shapeId, const std::string& embedId, const std::string& linkId,
                  std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    auto& pic = anchor.get_pic();
    auto& properties = pic.get_nvPicPr().get_cNvPr();
    properties.set_id(shapeId);
    // The name counts one below the shape id, so shape id 3 gives "Picture 2".
    properties.set_name(L"Picture " + std::to_wstring(shapeId - 1));
    pic.get_nvPicPr().get_cNvPicPr().get_picLocks().set_noChangeAspect(true);
    auto& fill = pic.get_blipFill();
    auto& blip = fill.get_blip();
    // Either id may be empty, and then its attribute is left out; a picture with both a media part
    // and a link target gets both.
    if (!embedId.empty()) blip.set_embed(fromUtf8(embedId));
    if (!linkId.empty()) blip.set_link(fromUtf8(linkId));
    // The result is discarded: the call is there so that the element appears, empty, in the
    // written picture, as avLst and clientData do further down.
    fill.get_stretch().get_fillRect();
    auto& shape = pic.get_spPr();
    auto& transform = shape.get_xfrm();
    // Both the offset and the extent are in pixels multiplied into EMU in 64 bits. The offset is
    // written as text and the extent as a number.
    transform.get_off().set_x(emuText(left * kEmuPerPixel));
    transform.get_off().set_y(emuText(top * kEmuPerPixel));
    transform.get_ext().set_cx(width * kEmuPerPixel);
    transform.get_ext().set_cy(height * kEmuPerPixel);
    auto& geometry = shape.get_prstGeom();
    geometry.set_prst(drawing::ST_ShapeType_rect);
    geometry.get_avLst();
    anchor.get_clientData();
}

}  // namespace

// ---- The sheet's drawing part ----

template <class TCHAR, class Tag>
std::string XMLSheetImplT<TCHAR, Tag>::drawingPartName() {
    // An empty name comes back when the drawing element or its id is missing, the sheet has no
    // relationships, or the id names no target.
    const auto* element = this->document().find_drawing();
    if (!element || !element->isset_id()) return {};
    const Relationships* rels = sheetRelationships(false);
    if (!rels) return {};
    const std::string target = rels->target(toUtf8(element->get_id()));
    if (target.empty()) return {};
    // A relative target is resolved against the folder of this sheet's own part, giving a
    // package-absolute name.
    return package::resolveRelative(package::partFolder(book_->sheetPath(indexInBook())), target);
}

// partName is an output: it receives the name of the part returned, whether that part is reused or
// new.
template <class TCHAR, class Tag>
Drawing<Tag>& XMLSheetImplT<TCHAR, Tag>::drawingForNewAnchor(std::string& partName) {
    // A sheet that already refers to a drawing gets its new anchors added to that same part.
    if (this->document().find_drawing()) {
        partName = drawingPartName();
        auto* existing = dynamic_cast<Drawing<Tag>*>(book_->findPart(partName));
        if (!existing) throw qrerror("can't get access to existing drawing object");
        return *existing;
    }
    ContentTypes* types = book_->contentTypes();
    if (!types) throw qrerror("workbook content types are not found");
    // The new part gets the first "/xl/drawings/drawingN.xml" name that is not already taken.
    partName = drawing_parts::freePartName(book_->parts(), "/xl/drawings/drawing", ".xml");
    auto part = std::make_unique<Drawing<Tag>>();
    // The reference is taken before the move; the unique_ptr hands over the same object, so it
    // stays valid once the book owns it.
    Drawing<Tag>& made = *part;
    book_->insertPart(partName, std::move(part));
    types->setOverride(partName, package::kDrawingType);
    // substr(3) drops the leading "/xl", so "/xl/drawings/drawing2.xml" becomes the target
    // "../drawings/drawing2.xml", which is relative to the worksheets folder.
    const std::string id = sheetRelationships(true)->add(drawing_parts::kRelDrawing, ".." + partName.substr(3));
    this->document().get_drawing().set_id(fromUtf8(id));
    return made;
}

// ---- Placing pictures ----

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y,
                                           int position) {
    // A failure thrown inside the lambda is reported through message() and does not escape the
    // call.
    message().guardVoid([&] {
        if (!book_) throw qrerror("pictureId is out of range");
        const auto& pictures = book_->pictures();
        if (pictureId < 0 || pictureId >= static_cast<int>(pictures.size())) throw qrerror("pictureId is out of range");
        const BookPicture& picture = pictures[static_cast<std::size_t>(pictureId)];
        int width = picture.width, height = picture.height;
        // Scale is used only when it is positive and finite. For example, 200x100 with a scale of
        // 1.5 gives 300x150. Each side is capped at 1e6 before the cast to int.
        if (scale > 0 && std::isfinite(scale)) {
            width = static_cast<int>(std::min(1e6, std::round(width * scale)));
            height = static_cast<int>(std::min(1e6, std::round(height * scale)));
        }
        // setPicture2 repeats the pictureId check and applies its own guard.
        setPicture2(row, col, pictureId, width, height, offset_x, offset_y, position);
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPicture2(int row, int col, int pictureId, int width, int height, int offset_x,
                                            int offset_y, int position) {
    message().guardVoid([&] {
        if (!book_) throw qrerror("pictureId is out of range");
        const auto& pictures = book_->pictures();
        if (pictureId < 0 || pictureId >= static_cast<int>(pictures.size())) throw qrerror("pictureId is out of range");
        kOpenXmlSheet.checkCell(row, col);
        const BookPicture picture = pictures[static_cast<std::size_t>(pictureId)];
        // -1 asks for the picture's own size; any other negative value is rejected just below.
        if (width == -1) width = picture.width;
        if (height == -1) height = picture.height;
        if (width < 0 || height < 0) throw qrerror("width and height can't be negative");
        // Hidden columns and rows take no room on the sheet as shown.
        const PixelsOf colPixels = [this](int c) { return colHidden(c) ? 0 : colWidthPx(c); };
        const PixelsOf rowPixels = [this](int r) { return rowHidden(r) ? 0 : rowHeightPx(r); };
        // Negative offsets become 0. An offset past the cell is clipped: offset_x 120 in a
        // 64-pixel column becomes 64, and a warning is set once the picture is placed.
        offset_x = std::max(offset_x, 0);
        offset_y = std::max(offset_y, 0);
        const int cellWidth = colWidthPx(col), cellHeight = rowHeightPx(row);
        const bool cutX = offset_x > cellWidth, cutY = offset_y > cellHeight;
        if (cutX) offset_x = cellWidth;
        if (cutY) offset_y = cellHeight;

        std::string partName;
        Drawing<Tag>& part = drawingForNewAnchor(partName);
        Relationships& rels = drawing_parts::relationshipsOf(*book_, partName);
        std::string embedId, linkId;
        // A picture stored in the package gets an embed relationship with a target relative to the
        // drawing part. A linked picture gets an external one, and a picture may have both.
        if (!picture.mediaPart.empty())
            embedId = drawing_parts::relationshipTo(rels, drawing_parts::kRelImage,
                                                    drawing_parts::targetFrom(partName, picture.mediaPart), false);
        if (!picture.linkTarget.empty())
            linkId = drawing_parts::relationshipTo(rels, drawing_parts::kRelImage, picture.linkTarget, true);

        // The top-left cell, the offsets and the size become the from and to corners, measured in
        // visible pixels.
        const AnchorCells cells = placeAnchor(row, col, offset_x, offset_y, width, height, colPixels, rowPixels);
        // The shape id is read before the new anchor is appended to the part.
        const unsigned shapeId = drawing_parts::nextShapeId(part);
        auto& anchor = part.document().append_twoCellAnchor();
        applyPosition(anchor, position);
        setMarker(anchor.get_from(), cells.from);
        setMarker(anchor.get_to(), cells.to);
        // The absolute position is the visible pixels before the cell plus the clipped offset.
        writePicture(anchor, shapeId, embedId, linkId, pixelsBefore(col, colPixels) + offset_x,
                     pixelsBefore(row, rowPixels) + offset_y, width, height);

        // Warnings are set only after the anchor is written, so a clipped offset still leaves the
        // picture placed; otherwise the message is cleared with ok().
        if (cutX && cutY) message().set("warning: offset_x and offset_y exceed cell's size");
        else if (cutY) message().set("warning: offset_y exceed cell's height");
        else if (cutX) message().set("warning: offset_x exceed cell's width");
        else message().ok();
    });
}

// ---- Reading placed pictures ----

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::pictureSize() {
    // The result is 0 when there is no book, no drawing element, or no Drawing part under the
    // resolved name, and also on any failure.
    return message().guard(0, [&]() -> int {
        if (!book_ || !this->document().find_drawing()) return 0;
        const std::string partName = drawingPartName();
        auto* part = dynamic_cast<Drawing<Tag>*>(book_->findPart(partName));
        if (!part) return 0;
        // The count is whatever placedPictures finds for this drawing.
        return static_cast<int>(drawing_parts::placedPictures(*book_, *part, partName).size());
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight,
                                          int* width, int* height, int* offset_x, int* offset_y, int) {
    // Any failure gives -1, with its text left in message().
    return message().guard(-1, [&]() -> int {
        if (!book_ || !this->document().find_drawing()) throw qrerror("can't find drawing object");
        const std::string partName = drawingPartName();
        auto* part = dynamic_cast<Drawing<Tag>*>(book_->findPart(partName));
        if (!part) throw qrerror("can't find drawing object");
        // Placed pictures are looked up through the drawing's relationships, so a drawing without
        // a relationships part is reported as an error.
        if (book_->relationshipsPartOf(partName).empty()) throw qrerror("can't find drawing relationships");
        const auto placed = drawing_parts::placedPictures(*book_, *part, partName);
        if (index < 0 || static_cast<std::size_t>(index) >= placed.size())
            throw qrerror("picture index is out of range");
        const drawing_parts::PlacedPicture& found = placed[static_cast<std::size_t>(index)];
        const PixelsOf colPixels = [this](int c) { return colHidden(c) ? 0 : colWidthPx(c); };
        const PixelsOf rowPixels = [this](int r) { return rowHidden(r) ? 0 : rowHeightPx(r); };
        const AnchorCells& at = found.cells;
        // Spans are 64-bit values, clamped into the int range before they are stored.
        auto pixels = [](std::int64_t value) {
            return static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(value, INT32_MAX), INT32_MIN));
        };
        if (rowTop) *rowTop = at.from.row;
        if (colLeft) *colLeft = at.from.col;
        if (rowBottom) *rowBottom = at.to.row;
        if (colRight) *colRight = at.to.col;
        // Width and height are measured between the two corners over visible columns and rows, so
        // hidden ones add nothing.
        if (width) *width = pixels(spannedPixels(at.from.col, at.from.colOffset, at.to.col, at.to.colOffset, colPixels));
        if (height)
            *height = pixels(spannedPixels(at.from.row, at.from.rowOffset, at.to.row, at.to.rowOffset, rowPixels));
        // Only the top-left corner's offsets are returned, in pixels.
        if (offset_x) *offset_x = pixels(at.from.colOffset);
        if (offset_y) *offset_y = pixels(at.from.rowOffset);
        message().ok();
        // The returned value is the book's picture index, not the position of the anchor.
        return found.pictureId;
    });
}

// Explicitly instantiates every drawing member above for one flavour tag.
#define QUIRE_SHEET_DRAWING_MEMBERS(Tag)                                                                          \
    template std::string XMLSheetImplT<wchar_t, Tag>::drawingPartName();                                         \
    template Drawing<Tag>& XMLSheetImplT<wchar_t, Tag>::drawingForNewAnchor(std::string&);                       \
    template void XMLSheetImplT<wchar_t, Tag>::setPicture(int, int, int, double, int, int, int);                 \
    template void XMLSheetImplT<wchar_t, Tag>::setPicture2(int, int, int, int, int, int, int, int);              \
    template int XMLSheetImplT<wchar_t, Tag>::pictureSize();                                                     \
    template int XMLSheetImplT<wchar_t, Tag>::getPicture(int, int*, int*, int*, int*, int*, int*, int*, int*, int);

// Both flavours are instantiated so that each sheet type links against the same code.
QUIRE_SHEET_DRAWING_MEMBERS(excelNormal_tag)
QUIRE_SHEET_DRAWING_MEMBERS(excelStrict_tag)

}  // namespace quire
