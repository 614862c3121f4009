// Cell notes of an Open XML sheet. A note lives in two parts: its text and author in the sheet's
// comments part, and the box that shows it as a shape of the sheet's legacy VML drawing, which
// the sheet names in its legacyDrawing element. Both are reached through the sheet's
// relationships; both are made with the first note and removed with the last.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet_limits.h"
#include "common/text_codec.h"
#include "xlsx/cell_ref.h"
#include "xlsx/comments_part.h"
#include "xlsx/package_names.h"
#include "xlsx/parts.h"
#include "xlsx/relationships.h"
#include "xlsx/vml_drawing.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {

namespace {

// writeComment refuses note text longer than this.
constexpr std::size_t kMaxCommentLength = 32767;  // UTF-16 units, as in the binary engine
// The application's note box when the caller gives no size: 96 x 55.5 points.
constexpr int kDefaultNoteWidth = 128;
constexpr int kDefaultNoteHeight = 74;

// `target` relative to `folder` ("/xl/worksheets", "/xl/comments1.xml" -> "../comments1.xml").
std::string relativeTarget(const std::string& folder, const std::string& target) {
    // Splits on '/', skipping empty pieces, so leading, doubled or trailing slashes add no
    // segment.
    auto segments = [](const std::string& path) {
        std::vector<std::string> parts;
        std::size_t at = 0;
        while (at < path.size()) {
            std::size_t next = path.find('/', at);
            if (next == std::string::npos) next = path.size();
            if (next > at) parts.push_back(path.substr(at, next - at));
            at = next + 1;
        }
        return parts;
    };
    const std::vector<std::string> from = segments(folder), to = segments(target);
    std::size_t common = 0;
    while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
    std::string relative;
    for (std::size_t i = common; i < from.size(); ++i) relative += "../";
    for (std::size_t i = common; i < to.size(); ++i) relative += (i > common ? "/" : "") + to[i];
    return relative;
}

// The first name prefix N suffix that no part of the table has, in any letter case.
template <class Book>
std::string freePartName(const Book& book, const std::string& prefix, const std::string& suffix) {
    // Counts up from 1: with /xl/comments1.xml taken, the prefix "/xl/comments" and suffix ".xml"
    // give /xl/comments2.xml.
    for (unsigned n = 1;; ++n) {
        const std::string name = prefix + std::to_string(n) + suffix;
        const std::string key = package::partNameKey(name);
        bool taken = false;
        for (const auto& entry : book.parts()) taken = taken || package::partNameKey(entry.first) == key;
        if (!taken) return name;
    }
}

// Accepts both comments relationship types, the strict one included, whatever the flavour of Tag.
bool isCommentsRelationship(const std::wstring& type) {
    return type == fromUtf8(comments_part::kRelComments) || type == fromUtf8(comments_part::kRelStrictComments);
}

}  // namespace

// The note parts of one sheet as noteParts found or made them; the pointers refer to parts held by
// the book.
template <class TCHAR, class Tag>
struct XMLSheetImplT<TCHAR, Tag>::NoteParts {
    Relationships* rels = nullptr;
    std::string commentsName, commentsId;  // part name and relationship id
    XFile* commentsPart = nullptr;         // null: none; not Comments: kept unread
    std::string vmlName, vmlId;
    XFile* vmlPart = nullptr;

    // Null when there is no comments part or it was not read as Comments.
    Comments<Tag>* comments() const { return dynamic_cast<Comments<Tag>*>(commentsPart); }
};

// Finds the comments and VML parts through the sheet's relationships. With create it also makes
// whichever is missing, registering each with a content type and a relationship, and for VML also
// with the legacyDrawing id.
template <class TCHAR, class Tag>
typename XMLSheetImplT<TCHAR, Tag>::NoteParts XMLSheetImplT<TCHAR, Tag>::noteParts(bool create) {
    if (!isBound()) throw qrerror("sheet not found");
    NoteParts parts;
    const std::string sheetName = book_->sheetPath(indexInBook());
    const std::string folder = package::partFolder(sheetName);
    const std::string relsName = package::relationshipsPartName(sheetName);
    // A relationships part that exists but was not read as one fails here, before any part
    // changes.
    if (book_->findPart(relsName) && !dynamic_cast<Relationships*>(book_->findPart(relsName)))
        throw qrerror("sheet relationships can't be read");
    parts.rels = sheetRelationships(false);
    if (parts.rels) {
        const auto& list = parts.rels->document();
        for (std::size_t i = 0; i < list.size_Relationship(); ++i) {
            const auto& rel = list.get_Relationship(i);
            // Only the first comments relationship is used.
            if (!isCommentsRelationship(rel.get_Type())) continue;
            parts.commentsId = toUtf8(rel.get_Id());
            parts.commentsName = package::resolveRelative(folder, toUtf8(rel.get_Target()));
            parts.commentsPart = book_->findPart(parts.commentsName);
            break;
        }
        // The VML part is found through the legacyDrawing's id, not by relationship type; an id
        // with no target leaves vmlPart null but keeps vmlId.
        if (const auto* legacy = this->document().find_legacyDrawing(); legacy && legacy->isset_id()) {
            parts.vmlId = toUtf8(legacy->get_id());
            const std::string target = parts.rels->target(parts.vmlId);
            if (!target.empty()) {
                parts.vmlName = package::resolveRelative(folder, target);
                parts.vmlPart = book_->findPart(parts.vmlName);
            }
        }
    }
    // Unreadable parts fail even when nothing is to be made.
    if (parts.commentsPart && !parts.comments()) throw qrerror("the sheet's comments part can't be read");
    // A VML part read as bytes is taken up as text, which keeps every byte of it.
    if (parts.vmlPart && !dynamic_cast<VmlDrawing*>(parts.vmlPart)) {
        const auto* bytes = dynamic_cast<BinaryFile*>(parts.vmlPart);
        if (!bytes) throw qrerror("the sheet's VML drawing can't be read");
        // The converted part replaces the byte part under the same name, even on a call with
        // create false.
        auto vml = std::make_unique<VmlDrawing>(bytes->bytes());
        parts.vmlPart = vml.get();
        book_->insertPart(parts.vmlName, std::move(vml));
    }
    if (!create) return parts;

    ContentTypes* types = book_->contentTypes();
    if (!types) throw qrerror("workbook content types are not found");
    if (!parts.commentsPart) {
        // The stale relationship goes first, so the sheet never names two comments parts.
        if (!parts.commentsId.empty()) parts.rels->removeById(parts.commentsId);  // it led nowhere
        parts.commentsName = freePartName(*book_, "/xl/comments", ".xml");
        auto made = std::make_unique<Comments<Tag>>();
        parts.commentsPart = made.get();
        book_->insertPart(parts.commentsName, std::move(made));
        types->setOverride(parts.commentsName, package::kCommentsType);
        // Asked for again with create, since rels may have been null until now.
        parts.rels = sheetRelationships(true);
        parts.commentsId =
            parts.rels->add(comments_part::kRelComments, relativeTarget(folder, parts.commentsName));
    }
    if (!parts.vmlPart) {
        if (!parts.vmlId.empty() && parts.rels) parts.rels->removeById(parts.vmlId);
        parts.vmlName = freePartName(*book_, "/xl/drawings/vmlDrawing", ".vml");
        std::vector<unsigned> blocks = vmlIdBlocksInUse(book_->parts(), nullptr);
        // The smallest positive shape-id block that no VML part uses; with 1, 2 and 4 in use,
        // block 3 is taken.
        unsigned block = 1;
        while (std::find(blocks.begin(), blocks.end(), block) != blocks.end()) ++block;
        auto made = VmlDrawing::forNotes(block);
        parts.vmlPart = made.get();
        book_->insertPart(parts.vmlName, std::move(made));
        // The extension default is added only when no content type already resolves for the new
        // name.
        if (types->contentType(parts.vmlName).empty()) types->addDefault("vml", comments_part::kVmlType);
        parts.rels = sheetRelationships(true);
        parts.vmlId = parts.rels->add(comments_part::kRelVmlDrawing, relativeTarget(folder, parts.vmlName));
        // The sheet's legacyDrawing is pointed at the new relationship, which is how noteParts
        // finds the VML part next time.
        this->document().get_legacyDrawing().set_id(fromUtf8(parts.vmlId));
    }
    return parts;
}

// Drops, in order, an empty comments part, then the VML part once no comments part remains and it
// has no shapes, then the relationships part once it holds none. Each step can only happen after
// the one before it.
template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::dropEmptyNoteParts(NoteParts& parts) {
    ContentTypes* types = book_->contentTypes();
    // Only a comments part read as Comments and holding no comment is removed.
    if (parts.comments() && !comments_part::hasComments(parts.comments()->document())) {
        if (types) types->removeOverride(parts.commentsName);
        if (parts.rels) parts.rels->removeById(parts.commentsId);
        book_->removePart(parts.commentsName);
        parts.commentsPart = nullptr;
    }
    auto* vml = dynamic_cast<VmlDrawing*>(parts.vmlPart);
    if (!parts.commentsPart && vml && !vml->hasShapes()) {
        if (types) types->removeOverride(parts.vmlName);
        if (parts.rels) parts.rels->removeById(parts.vmlId);
        book_->removePart(parts.vmlName);
        parts.vmlPart = nullptr;
        this->document().unset_legacyDrawing();
        // The default for the extension goes with the book's last VML part.
        bool otherVml = false;
        for (const auto& entry : book_->parts()) {
            const std::string& name = entry.first;
            // Matches the last four characters of each remaining name against ".vml" in any letter
            // case.
            otherVml = otherVml || (name.size() > 4 && package::partNameKey(name.substr(name.size() - 4)) == ".vml");
        }
        if (types && !otherVml) {
            auto& list = types->document();
            // Walks backward so that deleting an entry does not shift the ones still to visit.
            for (std::size_t i = list.size_Default(); i-- > 0;)
                if (package::partNameKey(toUtf8(list.get_Default(i).get_Extension())) == "vml")
                    list.delete_Default(i);
        }
    }
    // A sheet left without relationships loses its relationships part and that part's override
    // too.
    if (parts.rels && parts.rels->count() == 0) {
        const std::string relsName = package::relationshipsPartName(book_->sheetPath(indexInBook()));
        if (types) types->removeOverride(relsName);
        book_->removePart(relsName);
        parts.rels = nullptr;
    }
}

// Anchors a note box: a cell and pixel offset for each corner, plus the box's pixel left and top
// on the sheet.
template <class TCHAR, class Tag>
NoteBox XMLSheetImplT<TCHAR, Tag>::noteBox(int row, int col, int width, int height) {
    const int lastRow = kOpenXmlSheet.lastRow, lastCol = kOpenXmlSheet.lastCol;
    NoteBox box;
    // A zero or negative size takes the default box size.
    box.width = width > 0 ? width : kDefaultNoteWidth;
    box.height = height > 0 ? height : kDefaultNoteHeight;
    // The box stands a little right of the cell and a little above it; at the right and bottom
    // edges of the grid it moves left of and above the cell, as the application places it.
    if (col >= lastCol - 2) {
        box.leftCol = col - 3;
        box.leftOffset = 49;
    } else {
        box.leftCol = col + 1;
        box.leftOffset = 15;
    }
    // Row 0 has no row above it, so the box starts in row 0 itself.
    if (row == 0) {
        box.topRow = 0;
        box.topOffset = 2;
    } else if (row >= lastRow - 2) {
        box.topRow = row - 4;
        box.topOffset = row == lastRow ? 14 : 16;
    } else {
        box.topRow = row - 1;
        box.topOffset = 10;
    }
    // The pixel position sums every column before leftCol and every row before topRow, then adds
    // the starting offset.
    for (int c = 0; c < box.leftCol; ++c) box.left += colWidthPx(c);
    box.left += box.leftOffset;
    for (int r = 0; r < box.topRow; ++r) box.top += rowHeightPx(r);
    box.top += box.topOffset;
    // Offsets past a narrow cell continue into the next ones.
    auto walkColumns = [&](int& colAt, long long x) {
        // Moves colAt right while the offset reaches past the current column, never beyond the
        // last column, and caps what is left so it fits an int. With 64-pixel columns, an offset
        // of 143 from column 2 ends at column 4 with 15 left.
        for (int w = colWidthPx(colAt); colAt < lastCol && x >= w; w = colWidthPx(colAt)) {
            x -= w;
            ++colAt;
        }
        return static_cast<int>(std::min<long long>(x, 1 << 30));
    };
    auto walkRows = [&](int& rowAt, long long y) {
        for (int h = rowHeightPx(rowAt); rowAt < lastRow && y >= h; h = rowHeightPx(rowAt)) {
            y -= h;
            ++rowAt;
        }
        return static_cast<int>(std::min<long long>(y, 1 << 30));
    };
    box.rightCol = box.leftCol;
    // The right edge is walked from the start column and the unwalked offset first, because the
    // next line moves leftCol and leftOffset themselves.
    box.rightOffset = walkColumns(box.rightCol, static_cast<long long>(box.leftOffset) + box.width);
    box.leftOffset = walkColumns(box.leftCol, box.leftOffset);
    box.bottomRow = box.topRow;
    box.bottomOffset = walkRows(box.bottomRow, static_cast<long long>(box.topOffset) + box.height);
    // The bottom edge is walked before the top for the same reason.
    box.topOffset = walkRows(box.topRow, box.topOffset);
    return box;
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::readComment(int row, int col) {
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        kOpenXmlSheet.checkCell(row, col);
        const Comments<Tag>* comments = nullptr;
        try {
            // Parts that can't be read are taken as having no notes, so the caller sees the same
            // error as for a cell without a note.
            comments = noteParts(false).comments();
        } catch (const qrerror&) {
            comments = nullptr;
        }
        const int index = comments ? comments_part::findComment(comments->document(), row, col) : -1;
        if (index < 0) throw qrerror("error in readComment");
        // Kept in stringResult_ so the returned pointer outlives the call, until the next result
        // is stored there.
        stringResult_ = comments_part::commentText(
            comments->document().find_commentList()->get_comment(static_cast<std::size_t>(index)));
        return stringResult_.c_str();
    });
}

template <class TCHAR, class Tag>
std::vector<std::pair<int, int>> XMLSheetImplT<TCHAR, Tag>::commentCells() {
    std::vector<std::pair<int, int>> cells;
    const Comments<Tag>* comments = nullptr;
    try {
        comments = noteParts(false).comments();
    } catch (const qrerror&) {
        return cells;  // parts that cannot be read hold no comment readComment could give
    }
    const auto* list = comments ? comments->document().find_commentList() : nullptr;
    for (std::size_t i = 0; list && i < list->size_comment(); ++i) {
        int row = 0, col = 0;
        // References that do not parse are skipped; the list is then sorted by row, then by
        // column.
        if (parseCellRef(list->get_comment(i).get_ref(), row, col)) cells.emplace_back(row, col);
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::writeComment(int row, int col, const TCHAR* value, const TCHAR* author, int width,
                                             int height) {
    message().guardVoid([&] {
        kOpenXmlSheet.checkCell(row, col);
        // A null value writes empty text, and a null author writes quire.
        const std::wstring text = value ? value : L"";
        if (utf16Length(text) > kMaxCommentLength) throw qrerror("comment is too long");
        const std::wstring writer = author ? author : L"quire";
        // The box is worked out before any part is read or made.
        const NoteBox box = noteBox(row, col, width, height);
        // Both parts are checked before either changes.
        NoteParts parts = noteParts(false);
        parts = noteParts(true);
        auto* vml = dynamic_cast<VmlDrawing*>(parts.vmlPart);
        if (!vml) throw qrerror("the sheet's VML drawing can't be read");
        // If putNote throws, putComment is never reached, so the text is not added without its
        // box.
        vml->putNote(row, col, box, vmlIdBlocksInUse(book_->parts(), vml));
        comments_part::putComment(parts.comments()->document(), row, col, text, writer);
        message().ok();
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::removeComment(int row, int col) {
    message().guardVoid([&] {
        kOpenXmlSheet.checkCell(row, col);
        NoteParts parts = noteParts(false);
        // Without a readable comments part there is nothing to remove.
        if (!parts.comments()) return;
        comments_part::dropComment(parts.comments()->document(), row, col);
        // The box is removed only when the VML part was read as a drawing.
        if (auto* vml = dynamic_cast<VmlDrawing*>(parts.vmlPart)) vml->removeNote(row, col);
        dropEmptyNoteParts(parts);
        message().ok();
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::copyComments(XMLSheetImplT& source) {
    // Either sheet being outside a book leaves the copy's notes as they are.
    if (!source.isBound() || !isBound()) return;
    const NoteParts from = source.noteParts(false);
    const Comments<Tag>* sourceComments = from.comments();
    // A source without comments leaves this sheet untouched. Otherwise this sheet's comments are
    // replaced by the source's whole list.
    if (!sourceComments || !comments_part::hasComments(sourceComments->document())) return;
    NoteParts parts = noteParts(true);
    parts.comments()->document() = sourceComments->document();
    // The copy's VML part holds the source's notes under ids of its own.
    auto* made = dynamic_cast<VmlDrawing*>(parts.vmlPart);
    const auto* original = dynamic_cast<const VmlDrawing*>(from.vmlPart);
    if (made && original) {
        // The source's notes are rebuilt under the first id block of this sheet's drawing, and
        // that copy replaces this sheet's VML part under the same name.
        const std::vector<unsigned> blocks = made->idBlocks();
        if (!blocks.empty()) {
            auto copy = original->copyOfNotes(blocks.front());
            made = copy.get();
            book_->insertPart(parts.vmlName, std::move(copy));
        }
    }
    // Comments the source showed in no box get the application's box.
    if (!made) return;
    const auto& list = *parts.comments()->document().find_commentList();
    // The shapes are listed once, before any box is added below.
    std::vector<VmlDrawing::Shape> shapes = made->shapes();
    for (std::size_t i = 0; i < list.size_comment(); ++i) {
        int row = 0, col = 0;
        // References that don't parse, or that lie outside the grid, get no box.
        if (!parseCellRef(list.get_comment(i).get_ref(), row, col) || !kOpenXmlSheet.hasRow(row) ||
            !kOpenXmlSheet.hasCol(col))
            continue;
        const bool shown = std::any_of(shapes.begin(), shapes.end(), [&](const VmlDrawing::Shape& shape) {
            return shape.note && shape.row == row && shape.col == col;
        });
        // A default-sized box, since noteBox takes 0 for both sizes.
        if (!shown) made->putNote(row, col, noteBox(row, col, 0, 0), vmlIdBlocksInUse(book_->parts(), made));
    }
}

// The members defined in this file; the other files of the sheet instantiate their own.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
