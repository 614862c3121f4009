/*
 * Reads and edits the cell notes of a VML drawing part by scanning its text rather than parsing it
 * as XML. A small tag scanner (nextTag, attribute, elementText) finds shapes, their ids, note rows
 * and columns, and the o:idmap blocks; shapes() turns these into Shape records that hold byte
 * offsets into text_. Every edit splices text_ directly, which shifts all later offsets. For that
 * reason the editing methods re-read shapes() after each change, and when they change several
 * places they work from the back. New shape ids come from the part's id blocks, and the id map
 * grows when those blocks are full.
 */
#include "xlsx/vml_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "common/qrerror.h"

namespace quire {

namespace {

// Shape ids are grouped in blocks: block b holds the ids from b * 1024 + 1 up to b * 1024 + 1023.
constexpr unsigned kIdsPerBlock = 1024;
// This is the highest block for which (block + 1) * kIdsPerBlock still fits in 32 bits. 0xFFFFFFFF
// / 1024 is 4194303, so the last block is 4194302, and (4194302 + 1) * 1024 is 4294966272.
constexpr unsigned kLastBlock = 0xFFFFFFFFu / kIdsPerBlock - 1;
constexpr long kHighestZIndex = 1L << 30;

const char* const kVmlNamespace = "urn:schemas-microsoft-com:vml";
const char* const kOfficeNamespace = "urn:schemas-microsoft-com:office:office";
const char* const kExcelNamespace = "urn:schemas-microsoft-com:office:excel";

// The text box shape type that note shapes refer to, as the application writes it.
const char* const kNoteShapeType =
    "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\"\n"
    "  path=\"m,l,21600r21600,l21600,xe\">\n"
    "  <v:stroke joinstyle=\"miter\"/>\n"
    "  <v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>\n"
    " </v:shapetype>";

// One tag of the text: its extent and its name.
struct Tag {
    std::size_t begin = std::string::npos, end = std::string::npos;  // '<' and one past '>'
    std::string name;
    // closing marks a "</name>" tag; empty marks a start tag that ends in "/>".
    bool closing = false, empty = false;

    // "v:shape" gives "shape", so matching does not depend on which prefix the part binds.
    std::string localName() const {
        const std::size_t colon = name.find(':');
        return colon == std::string::npos ? name : name.substr(colon + 1);
    }
};

// The next start or end tag at or after `from` and before `limit`; comments, processing
// instructions and declarations are passed over. begin is npos when there is none.
Tag nextTag(const std::string& text, std::size_t from, std::size_t limit) {
    Tag tag;
    std::size_t at = from;
    while (at < limit) {
        const std::size_t open = text.find('<', at);
        if (open == std::string::npos || open >= limit) return tag;
        // A comment is passed over whole; a comment with no "-->" ends the scan with no tag.
        if (text.compare(open, 4, "<!--") == 0) {
            const std::size_t close = text.find("-->", open + 4);
            if (close == std::string::npos) return tag;
            at = close + 3;
            continue;
        }
        // For "<?" and "<!" only those two characters are passed over, and the search resumes at
        // the next '<'.
        if (open + 1 < limit && (text[open + 1] == '?' || text[open + 1] == '!')) {
            at = open + 2;
            continue;
        }
        // The end of the tag: the first '>' outside quoted attribute values.
        char quote = 0;
        std::size_t close = open + 1;
        for (; close < limit; ++close) {
            const char c = text[close];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // A tag whose '>' does not come before limit is not returned, and the scan ends there.
        if (close >= limit) return tag;
        tag.begin = open;
        tag.end = close + 1;
        std::size_t nameAt = open + 1;
        if (text[nameAt] == '/') {
            tag.closing = true;
            ++nameAt;
        }
        std::size_t nameEnd = nameAt;
        while (nameEnd < close && !std::strchr(" \t\r\n/>", text[nameEnd])) ++nameEnd;
        tag.name = text.substr(nameAt, nameEnd - nameAt);
        // True for a tag such as "<x:MoveWithCells/>".
        tag.empty = text[close - 1] == '/';
        return tag;
    }
    return tag;
}

// The value of attribute `name` (with its prefix, if any) within the start tag; false when absent.
bool attribute(const std::string& text, const Tag& tag, const std::string& name, std::string& value,
               std::size_t* valueAt = nullptr) {
    // Scanning starts right after the tag's name. Each round reads one attribute name, its "=" and
    // its quoted value.
    std::size_t at = tag.begin + 1 + tag.name.size();
    while (at < tag.end) {
        while (at < tag.end && std::strchr(" \t\r\n", text[at])) ++at;
        std::size_t nameEnd = at;
        while (nameEnd < tag.end && !std::strchr(" \t\r\n=/>", text[nameEnd])) ++nameEnd;
        // Reaching "/" or ">" with no name left means the attribute is absent.
        if (nameEnd == at) return false;
        const std::string found = text.substr(at, nameEnd - at);
        std::size_t eq = nameEnd;
        while (eq < tag.end && std::strchr(" \t\r\n", text[eq])) ++eq;
        // A name without "=" after it is passed over.
        if (eq >= tag.end || text[eq] != '=') {
            at = nameEnd;
            continue;
        }
        std::size_t quoteAt = eq + 1;
        while (quoteAt < tag.end && std::strchr(" \t\r\n", text[quoteAt])) ++quoteAt;
        // An unquoted value stops the search, so any later attributes are not looked at.
        if (quoteAt >= tag.end || (text[quoteAt] != '"' && text[quoteAt] != '\'')) return false;
        const std::size_t close = text.find(text[quoteAt], quoteAt + 1);
        if (close == std::string::npos || close >= tag.end) return false;
        // The whole name is compared, prefix included: asking for "o:spid" does not match "spid".
        if (found == name) {
            value = text.substr(quoteAt + 1, close - quoteAt - 1);
            if (valueAt) *valueAt = quoteAt + 1;
            return true;
        }
        at = close + 1;
    }
    return false;
}

// The number of a shape id "_x0000_sN" (the application's spelling of shape N); 0 otherwise.
unsigned shapeNumber(const std::string& id) {
    const std::size_t at = id.find("_s");
    // "_x0000_s1025" gives 1025. "_x0000_t202" has no "_s" and gives 0, and so does "_x0000_s12a",
    // because the digits must run to the end.
    if (at == std::string::npos || id.compare(0, 2, "_x") != 0) return 0;
    const char* digits = id.c_str() + at + 2;
    if (*digits < '0' || *digits > '9') return 0;
    char* end = nullptr;
    const unsigned long number = std::strtoul(digits, &end, 10);
    // The bound keeps the cast from cutting the number short where unsigned long is wider than 32
    // bits.
    return *end == '\0' && number <= 0xFFFFFFFFul ? static_cast<unsigned>(number) : 0;
}

// The text of the first element named `local` (any prefix) between from and limit, up to its
// next tag; false when there is none.
bool elementText(const std::string& text, std::size_t from, std::size_t limit, const char* local,
                 std::string& value) {
    for (Tag tag = nextTag(text, from, limit); tag.begin != std::string::npos;
         tag = nextTag(text, tag.end, limit)) {
        if (tag.closing || tag.localName() != local) continue;
        if (tag.empty) {
            value.clear();
            return true;
        }
        // The value ends at the next tag, so "<x:Row>3</x:Row>" gives "3". An empty element gives
        // "", which parseInt rejects.
        const std::size_t next = text.find('<', tag.end);
        value = text.substr(tag.end, (next == std::string::npos ? limit : std::min(next, limit)) - tag.end);
        return true;
    }
    return false;
}

bool parseInt(const std::string& text, int& value) {
    const char* start = text.c_str();
    while (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n') ++start;
    char* end = nullptr;
    const long number = std::strtol(start, &end, 10);
    // Whitespace may surround the number, but nothing else may: " 12 " gives 12, while "-1", "12a"
    // and values above the int range are rejected.
    if (end == start || number < 0 || number > 0x7FFFFFFF) return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    if (*end != '\0') return false;
    value = static_cast<int>(number);
    return true;
}

// The value is taken by copy so it can be lower-cased; "NOTE" and "note" both match.
bool iequalsNote(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "note";
}

// Pixels as points (three quarters of a pixel each), in the shortest spelling: "7.5pt".
std::string points(long long pixels) {
    // Example: 10 pixels are 30 quarter points; 30 / 4 is 7 with remainder 2, which gives "7.5pt".
    const long long quarters = pixels * 3;
    std::string text = std::to_string(quarters / 4);
    static const char* const fractions[] = {"", ".25", ".5", ".75"};
    return text + fractions[quarters % 4] + "pt";
}

// The root element's start tag: the first tag of the text.
Tag rootTag(const std::string& text) { return nextTag(text, 0, text.size()); }

}  // namespace

std::unique_ptr<VmlDrawing> VmlDrawing::forNotes(unsigned block) {
    // The new part has the namespace declarations, an id map naming only `block`, and the note
    // shape type, but no shapes yet.
    std::string text = std::string("<xml xmlns:v=\"") + kVmlNamespace + "\"\n xmlns:o=\"" + kOfficeNamespace +
                       "\"\n xmlns:x=\"" + kExcelNamespace + "\">\n <o:shapelayout v:ext=\"edit\">\n"
                       "  <o:idmap v:ext=\"edit\" data=\"" + std::to_string(block) + "\"/>\n </o:shapelayout>" +
                       kNoteShapeType + "</xml>";
    return std::make_unique<VmlDrawing>(std::move(text));
}

void VmlDrawing::write(const std::string& fileName, std::string& buffer) {
    // With no file name, the text is handed back in `buffer`.
    if (fileName.empty()) buffer = text_;
    else writeXmlText(fileName, buffer, text_);
}

std::vector<VmlDrawing::Shape> VmlDrawing::shapes() const {
    std::vector<Shape> found;
    const std::size_t size = text_.size();
    // Where the end tag of each name was last found: the text is searched for it once only
    // while that place lies ahead, so that many unterminated shapes cannot make a long search.
    std::map<std::string, std::size_t> closes;
    // Only elements whose local name is "shape" count, so v:shapetype is left out.
    for (Tag tag = nextTag(text_, 0, size); tag.begin != std::string::npos; tag = nextTag(text_, tag.end, size)) {
        if (tag.closing || tag.localName() != "shape") continue;
        Shape shape;
        shape.begin = tag.begin;
        shape.end = tag.end;
        if (!tag.empty) {
            auto known = closes.find(tag.name);
            // The cached end-tag position is reused when it lies past this start tag, or when an
            // earlier search found no end tag at all; otherwise the text is searched again from
            // here. So once a search finds no end tag, no later shape of that name searches again.
            if (known == closes.end() || (known->second != std::string::npos && known->second < tag.end))
                known = closes.insert_or_assign(tag.name, text_.find("</" + tag.name, tag.end)).first;
            const std::size_t close = known->second;
            if (close == std::string::npos) continue;  // unterminated: not a shape we can tell apart
            const std::size_t closeEnd = text_.find('>', close);
            if (closeEnd == std::string::npos) continue;
            // The shape runs to the '>' of the first "</name" after its start tag.
            shape.end = closeEnd + 1;
        }
        std::string value;
        if (attribute(text_, tag, "id", value)) shape.id = shapeNumber(value);
        // An o:spid that yields a number overrides the id attribute.
        if (attribute(text_, tag, "o:spid", value) && shapeNumber(value)) shape.id = shapeNumber(value);
        if (attribute(text_, tag, "style", value)) {
            const std::size_t z = value.find("z-index:");
            if (z != std::string::npos) {
                // Bounded, so that the next shape's z-index stays a number.
                const long zIndex = std::strtol(value.c_str() + z + 8, nullptr, 10);
                shape.zIndex = static_cast<int>(std::min(std::max(zIndex, 0L), kHighestZIndex));
            }
        }
        // Only the first x:ClientData inside the shape is read. Its Row and Column are the first
        // such elements after it within the shape.
        for (Tag inner = nextTag(text_, tag.end, shape.end); inner.begin != std::string::npos;
             inner = nextTag(text_, inner.end, shape.end)) {
            if (inner.closing || inner.localName() != "ClientData") continue;
            std::string type;
            int row = -1, col = -1;
            std::string rowText, colText;
            // A shape is a note only when all of these hold: ObjectType is "Note" in any letter
            // case, and both Row and Column parse as non-negative ints. Otherwise it is kept as a
            // plain shape.
            if (attribute(text_, inner, "ObjectType", type) && iequalsNote(type) &&
                elementText(text_, inner.end, shape.end, "Row", rowText) && parseInt(rowText, row) &&
                elementText(text_, inner.end, shape.end, "Column", colText) && parseInt(colText, col)) {
                shape.note = true;
                shape.row = row;
                shape.col = col;
            }
            break;
        }
        found.push_back(shape);
        // Scanning resumes after the shape's end tag, so tags inside the shape are not taken for
        // shapes.
        tag.end = shape.end;
    }
    return found;
}

std::vector<unsigned> VmlDrawing::idBlocks() const {
    std::vector<unsigned> blocks;
    const std::size_t size = text_.size();
    for (Tag tag = nextTag(text_, 0, size); tag.begin != std::string::npos; tag = nextTag(text_, tag.end, size)) {
        if (tag.closing || tag.localName() != "idmap") continue;
        std::string data;
        if (!attribute(text_, tag, "data", data)) continue;
        const char* at = data.c_str();
        // Any character that does not start a number is passed over one at a time, so "1,2" and "1
        // 2" both give {1, 2}. Block 0 and blocks above kLastBlock are dropped.
        while (*at) {
            char* end = nullptr;
            const unsigned long block = std::strtoul(at, &end, 10);
            if (end == at) {
                ++at;
                continue;
            }
            if (block > 0 && block <= kLastBlock) blocks.push_back(static_cast<unsigned>(block));
            at = end;
        }
    }
    return blocks;
}

void VmlDrawing::setIdBlocks(const std::vector<unsigned>& blocks) {
    std::string data;
    // The blocks are joined with commas: {1, 2} becomes "1,2".
    for (unsigned block : blocks) data += (data.empty() ? "" : ",") + std::to_string(block);
    const std::size_t size = text_.size();
    for (Tag tag = nextTag(text_, 0, size); tag.begin != std::string::npos; tag = nextTag(text_, tag.end, size)) {
        if (tag.closing || tag.localName() != "idmap") continue;
        std::string old;
        std::size_t valueAt = 0;
        // Only the first id map with a data attribute is rewritten. The change is made in place at
        // the value's offset, and the rest of the text is left as it was.
        if (!attribute(text_, tag, "data", old, &valueAt)) continue;
        text_.replace(valueAt, old.size(), data);
        return;
    }
    // No id map yet: one right inside the root element.
    const Tag root = rootTag(text_);
    // An empty root element has no inside to take the id map.
    if (root.begin == std::string::npos || root.empty) throw qrerror("the VML drawing part can't be read");
    // The new shapelayout declares v and o itself only when either namespace URI is absent from
    // the text.
    const bool declared = text_.find(kOfficeNamespace) != std::string::npos &&
                          text_.find(kVmlNamespace) != std::string::npos;
    const std::string declarations =
        declared ? "" : std::string(" xmlns:v=\"") + kVmlNamespace + "\" xmlns:o=\"" + kOfficeNamespace + "\"";
    text_.insert(root.end, "\n <o:shapelayout" + declarations + " v:ext=\"edit\">\n  <o:idmap v:ext=\"edit\" data=\"" +
                               data + "\"/>\n </o:shapelayout>");
}

unsigned VmlDrawing::nextShapeId(const std::vector<Shape>& shapes, const std::vector<unsigned>& blocksInUse) {
    std::vector<unsigned> blocks = idBlocks();
    unsigned highest = 0;
    // Shapes with id 0, which have no number, do not raise highest.
    for (const Shape& shape : shapes) highest = std::max(highest, shape.id);
    // The next id after the highest, when it lies in one of the part's blocks.
    for (unsigned block : blocks) {
        // Example: with block 1 and highest 1030, first is 1025, last is 2047 and the candidate is
        // 1031. With no numbered shapes the candidate is 1025. When highest lies past this block,
        // the candidate exceeds last and the block is passed over.
        const unsigned first = block * kIdsPerBlock + 1, last = block * kIdsPerBlock + kIdsPerBlock - 1;
        const unsigned candidate = std::max(highest + 1, first);
        if (candidate <= last) {
            bool taken = false;
            for (const Shape& shape : shapes) taken = taken || shape.id == candidate;
            if (!taken) return candidate;
        }
    }
    // A block of its own that no other part and no shape of this one uses.
    unsigned block = 1;
    // A block counts as used when it is in this part's id map, in another part's, or holds the id
    // of any shape here (id / 1024).
    auto used = [&](unsigned b) {
        if (std::find(blocks.begin(), blocks.end(), b) != blocks.end()) return true;
        if (std::find(blocksInUse.begin(), blocksInUse.end(), b) != blocksInUse.end()) return true;
        for (const Shape& shape : shapes)
            if (shape.id / kIdsPerBlock == b) return true;
        return false;
    };
    while (block <= kLastBlock && used(block)) ++block;
    if (block > kLastBlock) throw qrerror("no shape ids are left for the note");
    blocks.push_back(block);
    // This rewrites text_, so any Shape offsets taken before the call no longer hold.
    setIdBlocks(blocks);
    return block * kIdsPerBlock + 1;
}

void VmlDrawing::ensureNoteShapeType() {
    // Either quote style around the type's id counts as the type being present.
    if (text_.find("\"_x0000_t202\"") != std::string::npos || text_.find("'_x0000_t202'") != std::string::npos)
        return;
    const std::vector<Shape> all = shapes();
    // The type goes before the first shape or, when there are no shapes, before the last end tag
    // in the text.
    std::size_t at = all.empty() ? text_.rfind("</") : all.front().begin;
    if (at == std::string::npos) throw qrerror("the VML drawing part can't be read");
    text_.insert(at, kNoteShapeType);
}

std::string VmlDrawing::noteShapeText(unsigned id, int zIndex, int row, int col, const NoteBox& box) const {
    // Prefixes of our own when the part binds v, o and x to other namespaces or not at all.
    const Tag root = rootTag(text_);
    // Only the root's start tag is checked, with either quote style. Any prefix it does not bind
    // to the expected URI gets a declaration on the shape itself.
    const std::string rootText = root.begin == std::string::npos ? std::string()
                                                                  : text_.substr(root.begin, root.end - root.begin);
    auto declares = [&](const char* prefix, const char* uri) {
        return rootText.find(std::string("xmlns:") + prefix + "=\"" + uri + "\"") != std::string::npos ||
               rootText.find(std::string("xmlns:") + prefix + "='" + uri + "'") != std::string::npos;
    };
    std::string declarations;
    if (!declares("v", kVmlNamespace)) declarations += std::string(" xmlns:v=\"") + kVmlNamespace + "\"";
    if (!declares("o", kOfficeNamespace)) declarations += std::string(" xmlns:o=\"") + kOfficeNamespace + "\"";
    if (!declares("x", kExcelNamespace)) declarations += std::string(" xmlns:x=\"") + kExcelNamespace + "\"";

    // The anchor lists column, offset, row and offset for the top-left corner, then the same for
    // the bottom-right, separated by commas.
    const std::string anchor = std::to_string(box.leftCol) + ", " + std::to_string(box.leftOffset) + ", " +
                               std::to_string(box.topRow) + ", " + std::to_string(box.topOffset) + ", " +
                               std::to_string(box.rightCol) + ", " + std::to_string(box.rightOffset) + ", " +
                               std::to_string(box.bottomRow) + ", " + std::to_string(box.bottomOffset);
    // A hidden text box in the tooltip colour with a shadow, shown while the cell is pointed at.
    return "<v:shape id=\"_x0000_s" + std::to_string(id) + "\" type=\"#_x0000_t202\"" + declarations +
           " style='position:absolute;\n  margin-left:" + points(box.left) + ";margin-top:" + points(box.top) +
           ";width:" + points(box.width) + ";height:" + points(box.height) + ";z-index:" + std::to_string(zIndex) +
           ";\n  visibility:hidden' fillcolor=\"#ffffe1\" o:insetmode=\"auto\">\n"
           "  <v:fill color2=\"#ffffe1\"/>\n"
           "  <v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>\n"
           "  <v:path o:connecttype=\"none\"/>\n"
           "  <v:textbox style='mso-direction-alt:auto'>\n"
           "   <div style='text-align:left'></div>\n"
           "  </v:textbox>\n"
           "  <x:ClientData ObjectType=\"Note\">\n"
           "   <x:MoveWithCells/>\n"
           "   <x:SizeWithCells/>\n"
           "   <x:Anchor>\n    " +
           anchor +
           "</x:Anchor>\n"
           "   <x:AutoFill>False</x:AutoFill>\n"
           "   <x:Row>" +
           std::to_string(row) + "</x:Row>\n   <x:Column>" + std::to_string(col) +
           "</x:Column>\n  </x:ClientData>\n </v:shape>";
}

void VmlDrawing::putNote(int row, int col, const NoteBox& box, const std::vector<unsigned>& blocksInUse) {
    std::vector<Shape> all = shapes();
    for (const Shape& shape : all) {
        // An existing note of the cell is replaced whole. If that shape has no numbered id, it
        // gets a fresh one.
        if (!shape.note || shape.row != row || shape.col != col) continue;
        const unsigned id = shape.id ? shape.id : nextShapeId(all, blocksInUse);
        all = shapes();  // the id map may have grown in front of the shape
        for (const Shape& same : all) {
            if (!same.note || same.row != row || same.col != col) continue;
            // The old shape's z-index is kept, but raised to at least 1.
            text_.replace(same.begin, same.end - same.begin,
                          noteShapeText(id, std::max(same.zIndex, 1), row, col, box));
            return;
        }
    }
    // The shape type is inserted first and the shapes are then read again, since the insert moves
    // every shape after it.
    ensureNoteShapeType();
    all = shapes();
    const unsigned id = nextShapeId(all, blocksInUse);
    // Read again because nextShapeId may have added an id map in front of the shapes.
    all = shapes();
    int zIndex = 0;
    // The new note goes above every shape, at the highest z-index plus one.
    for (const Shape& shape : all) zIndex = std::max(zIndex, shape.zIndex);
    // The note goes after the last shape or, when there are none, before the last end tag in the
    // text.
    const std::size_t at = all.empty() ? text_.rfind("</") : all.back().end;
    // An insert point before the end of the root's start tag would put the shape outside the root.
    if (at == std::string::npos || at < rootTag(text_).end) throw qrerror("the VML drawing part can't be read");
    text_.insert(at, noteShapeText(id, zIndex + 1, row, col, box));
}

bool VmlDrawing::removeNote(int row, int col) {
    for (const Shape& shape : shapes()) {
        if (!shape.note || shape.row != row || shape.col != col) continue;
        // Only the first matching shape is removed. The method returns right after, because the
        // erase makes the other offsets stale.
        text_.erase(shape.begin, shape.end - shape.begin);
        return true;
    }
    return false;
}

std::unique_ptr<VmlDrawing> VmlDrawing::copyOfNotes(unsigned block) const {
    auto copy = std::make_unique<VmlDrawing>(text_);
    // Edits go to the copy's text; this part stays as it is.
    std::string& text = copy->text_;
    // Other shapes belong to the source sheet's controls and objects, which a copy leaves out.
    const std::vector<Shape> all = copy->shapes();
    // Shapes are erased from the last to the first, so the offsets of earlier shapes stay valid.
    for (std::size_t i = all.size(); i-- > 0;)
        if (!all[i].note) text.erase(all[i].begin, all[i].end - all[i].begin);
    // The copy's id map names only `block`, whatever the source had. The shapes are read again
    // because this change moved them.
    copy->setIdBlocks({block});
    unsigned next = block * kIdsPerBlock + 1;
    std::vector<Shape> notes = copy->shapes();
    // Working from the last note back keeps earlier offsets valid while the ids change length.
    // Note i gets id block * 1024 + 1 + i, so with block 2 the notes become 2049, 2050 and so on.
    for (std::size_t i = notes.size(); i-- > 0;) {
        const Shape& shape = notes[i];
        const Tag tag = nextTag(text, shape.begin, shape.end);
        const unsigned id = next + static_cast<unsigned>(i);
        // Index 1023 would give (block + 1) * 1024, the first id of the next block, so at most
        // 1023 notes are kept.
        if (id >= (block + 1) * kIdsPerBlock) {
            text.erase(shape.begin, shape.end - shape.begin);  // more notes than one block holds
            continue;
        }
        // The later attribute first, so that the position of the earlier one stays valid.
        std::vector<std::pair<std::size_t, std::size_t>> values;
        for (const char* name : {"o:spid", "id"}) {
            std::string value;
            std::size_t valueAt = 0;
            // Only values that already are shape numbers are rewritten.
            if (attribute(text, tag, name, value, &valueAt) && shapeNumber(value))
                values.emplace_back(valueAt, value.size());
        }
        std::sort(values.rbegin(), values.rend());
        for (const auto& value : values) text.replace(value.first, value.second, "_x0000_s" + std::to_string(id));
    }
    return copy;
}

}  // namespace quire
