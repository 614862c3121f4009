/*
 * Keeps a sheet's drawing layer and its cell notes in a form that can be edited and written back.
 * load joins the OfficeArt bytes spread over the sheet's drawing records and remembers the other
 * records that were mixed in, by the byte offset they followed. It then cuts the group container
 * into one Shape per top-level child and hands each set of kept records to the shape whose bytes
 * it followed, before reading ids, anchor, pictures and text from every shape. emit rebuilds the
 * bytes from the saved headers and shapes, then splits them into drawing records at the offsets
 * where the kept records go back in. A drawing that fails to parse is written back unchanged, and
 * adding a shape to it throws.
 */
#include "sheet_drawing.h"

#include <algorithm>

#include "common/qrerror.h"
#include "common/text_codec.h"
#include "drawing_group.h"
#include "md4.h"
#include "officeart.h"
#include "xls/little_endian.h"

namespace quire::xls {
namespace {

namespace Biff {
constexpr uint16_t Eof = 0x000A, Note = 0x001C, Continue = 0x003C, Obj = 0x005D, MsoDrawing = 0x00EC,
                   TxO = 0x01B6, Bof = 0x0809;
}
constexpr uint16_t kObjPicture = 0x08, kObjComment = 0x19;
constexpr uint16_t kShapePictureFrame = 0x4B, kShapeTextBox = 0xCA;
constexpr uint32_t kShapeHasAnchorAndType = 0x0A00, kShapeGroupPatriarch = 0x0005;
constexpr uint16_t kPropertyPicture = 0x0104;
constexpr const char* kDrawingCorrupt = "OfficeArtDgContainer: file is corrupt";
constexpr const char* kGroupCorrupt = "error in record OfficeArtSpgrContainer";
constexpr size_t kTextPerRecord = 8224 - 1;  // a CONTINUE record's room after its flags byte

// Copies the half-open range [from, to); to must not exceed the size of the buffer.
std::vector<uint8_t> slice(const std::vector<uint8_t>& buffer, size_t from, size_t to) {
    return std::vector<uint8_t>(buffer.begin() + static_cast<std::ptrdiff_t>(from),
                                buffer.begin() + static_cast<std::ptrdiff_t>(to));
}

// Every shape record (FSP) within a span of records, containers entered.
void countShapes(const uint8_t* data, size_t from, size_t to, uint32_t& count, uint32_t& maxId, int depth = 0) {
    // The depth cap makes badly nested containers fail with an error instead of recursing without
    // limit.
    if (depth > 64) throw qrerror(kGroupCorrupt);
    for (size_t pos = from; pos < to;) {
        const art::Record r = art::readRecord(data, pos, to, kGroupCorrupt);
        pos = r.end;
        if (r.isContainer())
            countShapes(data, r.body, r.end, count, maxId, depth + 1);
        else if (r.type == art::Type::Fsp && r.length >= 4) {
            ++count;
            maxId = std::max(maxId, loadU32(data + r.body));
        }
    }
}

ClientAnchor readAnchor(const uint8_t* body) {
    ClientAnchor a;
    // The nine 16-bit fields appear in this order in the 18-byte body; callers check the length
    // before calling.
    uint16_t* fields[] = {&a.flags, &a.colL, &a.dxL, &a.rwT, &a.dyT, &a.colR, &a.dxR, &a.rwB, &a.dyB};
    for (size_t i = 0; i < 9; ++i) *fields[i] = loadU16(body + 2 * i);
    return a;
}

void appendAnchor(std::vector<uint8_t>& out, const ClientAnchor& a) {
    // The body length is 18, nine fields of two bytes each.
    art::appendHeader(out, 0, 0, art::Type::ClientAnchor, 18);
    for (uint16_t v : {a.flags, a.colL, a.dxL, a.rwT, a.dyT, a.colR, a.dxR, a.rwB, a.dyB}) appendU16(out, v);
}

void appendShapeRecord(std::vector<uint8_t>& out, uint16_t shapeType, uint32_t spid, uint32_t flags) {
    // The instance carries the shape type, and the 8-byte body holds the shape id and then the
    // flags.
    art::appendHeader(out, 2, shapeType, art::Type::Fsp, 8);
    appendU32(out, spid);
    appendU32(out, flags);
}

// The common object data (ftCmo) that opens an Obj record.
std::vector<uint8_t> objectHeader(uint16_t objType, uint16_t objId, uint16_t flags) {
    std::vector<uint8_t> obj;
    // 0x15 is the id that readShape looks for. 0x12 is the 18 bytes that follow: three 2-byte
    // fields and twelve zero bytes.
    appendU16(obj, 0x0015);
    appendU16(obj, 0x0012);
    appendU16(obj, objType);
    appendU16(obj, objId);
    appendU16(obj, flags);
    obj.insert(obj.end(), 12, 0);
    return obj;
}

// A comment's text in CONTINUE records: each starts with whether its characters are 8 or
// 16 bits wide; then the formatting runs, the last of which marks the end of the text.
void appendText(std::vector<KeptRecord>& records, const std::u16string& units) {
    // Empty text writes no CONTINUE records at all, and addComment then gives the TxO a run length
    // of 0.
    if (units.empty()) return;
    // A single unit above 0xFF makes the whole text 16 bits wide.
    const bool wide = std::any_of(units.begin(), units.end(), [](char16_t c) { return c > 0xFF; });
    // For example, 8223 narrow characters fit in one record, or 4111 wide ones (8222 bytes).
    const size_t perRecord = wide ? kTextPerRecord / 2 : kTextPerRecord;
    // For example, 10000 narrow units are written as records of 8223 and 1777 characters.
    for (size_t from = 0; from < units.size(); from += perRecord) {
        KeptRecord text{Biff::Continue, {static_cast<uint8_t>(wide ? 1 : 0)}};
        for (size_t i = from; i < std::min(units.size(), from + perRecord); ++i) {
            if (wide)
                appendU16(text.data, static_cast<uint16_t>(units[i]));
            else
                text.data.push_back(static_cast<uint8_t>(units[i]));
        }
        records.push_back(std::move(text));
    }
    KeptRecord runs{Biff::Continue, {}};
    // Two runs of 8 bytes each: one at 0 and one at the text length marking the end. Together they
    // are the 16 run bytes that addComment writes into the TxO.
    for (uint16_t ich : {uint16_t{0}, static_cast<uint16_t>(units.size())}) {
        appendU16(runs.data, ich);
        appendU16(runs.data, 0);  // font
        appendU32(runs.data, 0);
    }
    records.push_back(std::move(runs));
}

// The text a TxO record and the CONTINUE records after it carry.
std::wstring readText(const std::vector<KeptRecord>& records, size_t txo) {
    const std::vector<uint8_t>& head = records[txo].data;
    // The character count is read at offset 10 of the TxO.
    if (head.size() < 14) return std::wstring();
    size_t left = loadU16(head.data() + 10);
    std::u16string units;
    // Reading stops at the first record that is not a CONTINUE, or once the count runs out, so the
    // formatting-run records after the text are never read as characters.
    for (size_t i = txo + 1; i < records.size() && records[i].id == Biff::Continue && left > 0; ++i) {
        const std::vector<uint8_t>& d = records[i].data;
        if (d.empty()) continue;
        const bool wide = (d[0] & 1) != 0;
        // Each record sets its own width with its first byte; an odd trailing byte in a wide
        // record is skipped.
        for (size_t pos = 1; left > 0 && pos + (wide ? 2 : 1) <= d.size(); pos += wide ? 2 : 1, --left)
            units.push_back(wide ? static_cast<char16_t>(loadU16(d.data() + pos)) : static_cast<char16_t>(d[pos]));
    }
    return fromUtf16(units.data(), units.size());
}

}  // namespace

// Notes are read before the drawing, so they survive a drawing that fails to parse.
void SheetDrawing::load(std::vector<KeptRecord> drawing, std::vector<KeptRecord> notes, DrawingGroup& group) {
    *this = SheetDrawing();
    for (auto& record : notes) notes_.push_back(readNote(record.data));
    if (drawing.empty()) return;
    try {
        // When the book's drawing group already has a problem, the sheet's drawing is kept raw
        // rather than parsed.
        if (!group.problem().empty()) throw qrerror(group.problem());
        parse(drawing);
        // Only a drawing that parsed is reported to the group.
        group.noteDrawing(drawingId_);
        present_ = true;
    } catch (const qrerror& error) {
        const std::string reason = error.what();
        // On failure the state is reset, but the notes and the raw drawing records are kept so
        // that emit writes them back as they were.
        std::vector<Note> keptNotes = std::move(notes_);
        *this = SheetDrawing();
        notes_ = std::move(keptNotes);
        raw_ = std::move(drawing);
        // Messages that already start with "the drawing layer" are kept as they are. Others get
        // wrapped: "error in record OfficeArtSpgrContainer" becomes "the drawing of this sheet
        // can't be read (error in record OfficeArtSpgrContainer)".
        problem_ = reason.rfind("the drawing layer", 0) == 0 ? reason
                                                              : "the drawing of this sheet can't be read (" + reason + ")";
    }
}

void SheetDrawing::parse(const std::vector<KeptRecord>& drawing) {
    // The OfficeArt bytes joined, and the other records with the offset they followed. Drawing
    // bytes go on in CONTINUE records after a drawing record, after an Obj record, and after the
    // text and formatting runs of a TxO record (some writers do so instead of starting a new
    // drawing record).
    std::vector<uint8_t> art;
    // Non-drawing records grouped by the length the joined bytes had when they appeared; records
    // at the same offset share one entry.
    std::vector<Attached> loose;
    // Tells whether a CONTINUE with no TxO text or runs pending carries drawing bytes.
    bool artFollows = false;
    size_t textLeft = 0, runBytesLeft = 0;  // what the last TxO's CONTINUE records still carry
    int depth = 0;
    for (const KeptRecord& record : drawing) {
        bool artBytes = false;
        // At depth above 0 the records belong to an embedded chart between BOF and EOF, and none
        // of them are drawing bytes.
        if (depth == 0) {
            if (record.id == Biff::MsoDrawing) {
                artBytes = true;
            } else if (record.id == Biff::Continue && textLeft == 0 && runBytesLeft == 0) {
                // A CONTINUE after a drawing record, an Obj or a finished TxO carries drawing
                // bytes; after anything else it is kept as an ordinary record.
                artBytes = artFollows;
            } else if (record.id == Biff::Continue) {
                const std::vector<uint8_t>& d = record.data;
                if (textLeft > 0 && !d.empty()) {
                    const size_t width = (d[0] & 1) ? 2 : 1;
                    // Characters first, then run bytes. For example, a TxO with 10 characters and
                    // 16 run bytes followed by narrow CONTINUEs of 11 and 16 bytes leaves both
                    // counts at 0, so the next CONTINUE may be drawing bytes again.
                    textLeft -= std::min(textLeft, (d.size() - 1) / width);
                } else {
                    runBytesLeft -= std::min(runBytesLeft, d.size());
                }
            }
        }
        if (artBytes) {
            art.insert(art.end(), record.data.begin(), record.data.end());
            artFollows = true;
            // Drawing bytes are not kept among the loose records; emit recreates them from the
            // parsed pieces.
            continue;
        }
        if (record.id != Biff::Continue) {
            // Any other record ends what came before. Only an Obj or TxO outside a chart lets the
            // CONTINUE records after it carry drawing bytes.
            artFollows = depth == 0 && (record.id == Biff::Obj || record.id == Biff::TxO);
            textLeft = runBytesLeft = 0;
            if (depth == 0 && record.id == Biff::TxO && record.data.size() >= 14) {
                textLeft = loadU16(record.data.data() + 10);
                runBytesLeft = loadU16(record.data.data() + 12);
            }
        }
        if (record.id == Biff::Bof) ++depth;
        // Only the EOF that closes the outermost chart brings depth back to 0.
        if (record.id == Biff::Eof && depth > 0 && --depth == 0) artFollows = true;  // drawing bytes after a chart
        // A new entry starts only when drawing bytes have been added since the last one.
        if (loose.empty() || loose.back().offset != art.size()) loose.push_back(Attached{art.size(), {}});
        loose.back().records.push_back(record);
    }

    // Shapes added later go after the records read: inside an embedded chart that never ends
    // they would be taken for the chart's.
    if (depth > 0) throw qrerror("a chart in the drawing has no EOF record");
    // The joined bytes must open with a DgContainer; any bytes after its end are kept as
    // trailing_.
    const art::Record dg = art::readRecord(art.data(), 0, art.size(), kDrawingCorrupt);
    if (dg.type != art::Type::DgContainer) throw qrerror(kDrawingCorrupt);
    bool groupSeen = false, fdgSeen = false;
    struct Span {
        size_t start, end;
    };
    std::vector<Span> spans;
    size_t prefixEnd = 0;
    for (size_t pos = dg.body; pos < dg.end;) {
        const art::Record child = art::readRecord(art.data(), pos, dg.end, kDrawingCorrupt);
        pos = child.end;
        // Only the first Fdg before the group is read; any later one is kept as an ordinary child.
        if (child.type == art::Type::Fdg && !fdgSeen && !groupSeen) {
            if (child.length < 8) throw qrerror(kDrawingCorrupt);
            fdgRecord_ = slice(art, child.start, child.end);
            drawingId_ = child.instance;
            // The Fdg body holds the shape count and then the last shape id; emit writes back the
            // current values.
            shapeCount_ = loadU32(art.data() + child.body);
            lastShapeId_ = loadU32(art.data() + child.body + 4);
            fdgSeen = true;
        } else if (child.type == art::Type::SpgrContainer && !groupSeen) {
            // Only the group's header is kept, so that emit can set its length after shapes are
            // added or removed.
            groupHeader_ = slice(art, child.start, child.body);
            // The group's first child is the patriarch, kept as bytes.
            const art::Record own = art::readRecord(art.data(), child.body, child.end, kGroupCorrupt);
            patriarch_ = slice(art, own.start, own.end);
            prefixEnd = own.end;
            // Each later child of the group becomes one Shape; a nested group stays whole inside
            // its Shape.
            for (size_t at = own.end; at < child.end;) {
                const art::Record shape = art::readRecord(art.data(), at, child.end, kGroupCorrupt);
                at = shape.end;
                spans.push_back(Span{shape.start, shape.end});
            }
            groupSeen = true;
        } else if (!groupSeen) {
            // Children after the group, including any second group, are kept only as bytes.
            beforeGroup_.push_back(slice(art, child.start, child.end));
        } else {
            const auto tail = slice(art, child.start, child.end);
            afterGroup_.insert(afterGroup_.end(), tail.begin(), tail.end());
        }
    }
    if (!fdgSeen || !groupSeen) throw qrerror(kDrawingCorrupt);
    // Only the header is kept; emit rewrites its length.
    dgHeader_ = slice(art, 0, art::kHeaderSize);
    trailing_ = slice(art, dg.end, art.size());

    for (const Span& span : spans) {
        Shape shape;
        shape.art = slice(art, span.start, span.end);
        shapes_.push_back(std::move(shape));
    }
    for (Attached& group : loose) {
        const size_t at = group.offset;
        // A record set belongs to the shape whose bytes it follows, so a set at a shape's start
        // belongs to the shape before it. For example, with a span [100,200), a set at 200
        // attaches with offset 100, while a set at 100 does not.
        auto owner = std::find_if(spans.begin(), spans.end(), [&](const Span& s) { return s.start < at && at <= s.end; });
        if (owner != spans.end()) {
            Shape& shape = shapes_[static_cast<size_t>(owner - spans.begin())];
            group.offset = at - owner->start;
            shape.attached.push_back(std::move(group));
        } else {
            // Sets outside every shape go to opening_ (offset 0), leading_ (up to the end of the
            // patriarch) or closing_ (everything else). emit writes them at the start, after the
            // patriarch and after all bytes.
            auto& list = at == 0 ? opening_ : at <= prefixEnd ? leading_ : closing_;
            list.insert(list.end(), group.records.begin(), group.records.end());
        }
    }
    // Shapes are read only after every record set has been attached, because readShape takes the
    // Obj and TxO from shape.attached.
    for (Shape& shape : shapes_) readShape(shape);
}

namespace {

// The pictures of a picture frame, or of the frames within a group, in order.
void collectPictures(const uint8_t* data, size_t from, size_t to, std::vector<int>& pictures, int depth = 0) {
    // The same nesting cap as countShapes.
    if (depth > 64) throw qrerror(kGroupCorrupt);
    for (size_t pos = from; pos < to;) {
        const art::Record r = art::readRecord(data, pos, to, kGroupCorrupt);
        pos = r.end;
        // Groups are searched recursively, so pictures come out in document order.
        if (r.type == art::Type::SpgrContainer) {
            collectPictures(data, r.body, r.end, pictures, depth + 1);
            continue;
        }
        if (r.type != art::Type::SpContainer) continue;
        bool frame = false;
        uint32_t blip = 0;
        for (size_t at = r.body; at < r.end;) {
            const art::Record child = art::readRecord(data, at, r.end, kGroupCorrupt);
            at = child.end;
            if (child.type == art::Type::Fsp) frame = child.instance == kShapePictureFrame;
            // The last property table in the container decides; a table without the picture
            // property resets blip to 0.
            if (child.type == art::Type::Fopt && !art::findProperty(data + child.body, child.length, child.instance,
                                                                    kPropertyPicture, blip))
                blip = 0;
        }
        // The property holds the picture index plus 1, so 0 means none; for example, a value of 3
        // is picture 2. addPicture stores pictureId + 1.
        if (frame && blip > 0) pictures.push_back(static_cast<int>(blip) - 1);
    }
}

// An Obj record of an embedded object or control shows its picture only as a stand-in.
bool linksAnObject(const std::vector<uint8_t>& obj) {
    // Walks subrecords of a 4-byte id and size followed by size bytes. It stops at id 0, or when
    // no whole 4-byte header fits.
    for (size_t pos = 0; pos + 4 <= obj.size();) {
        const uint16_t ft = loadU16(obj.data() + pos), cb = loadU16(obj.data() + pos + 2);
        if (ft == 0x0009) return true;  // ftPictFmla
        if (ft == 0x0000) break;
        pos += 4 + cb;
    }
    return false;
}

}  // namespace

// What the API shows of a shape: its ids, the pictures it shows, its anchor, its text.
void SheetDrawing::readShape(Shape& shape) const {
    // These counts let removeComment take the shape's shapes off the drawing total.
    const uint8_t* data = shape.art.data();
    countShapes(data, 0, shape.art.size(), shape.shapeCount, shape.maxShapeId);
    bool standIn = false;
    for (const Attached& group : shape.attached) {
        for (size_t i = 0; i < group.records.size(); ++i) {
            const KeptRecord& r = group.records[i];
            // Only the first Obj that opens with the common object data is read; its type is at
            // offset 4 and its id at offset 6.
            if (r.id == Biff::Obj && !shape.hasObj && r.data.size() >= 8 && loadU16(r.data.data()) == 0x15) {
                shape.hasObj = true;
                shape.objType = loadU16(r.data.data() + 4);
                shape.objId = loadU16(r.data.data() + 6);
                standIn = linksAnObject(r.data);
            } else if (r.id == Biff::TxO && shape.text.empty()) {
                // The TxO's CONTINUE records follow it within the same set, so readText gets the
                // set and the index.
                shape.text = readText(group.records, i);
            }
        }
    }
    const art::Record container = art::readRecord(data, 0, shape.art.size(), kGroupCorrupt);
    // A group's anchor is the first child's own, its group shape's.
    size_t anchorFrom = container.body, anchorTo = container.end;
    if (container.type == art::Type::SpgrContainer) {
        const art::Record first = art::readRecord(data, container.body, container.end, kGroupCorrupt);
        anchorFrom = first.body;
        anchorTo = first.end;
    }
    for (size_t pos = anchorFrom; pos < anchorTo;) {
        const art::Record r = art::readRecord(data, pos, anchorTo, kGroupCorrupt);
        pos = r.end;
        // When several anchors are present, the last anchor of at least 18 bytes wins.
        if (r.type == art::Type::ClientAnchor && r.length >= 18) shape.anchor = readAnchor(data + r.body);
    }
    if (standIn || (shape.hasObj && container.type == art::Type::SpContainer && shape.objType != kObjPicture)) return;
    collectPictures(data, 0, shape.art.size(), shape.pictureIds);
}

// Layout: row, column, then the object id at 6, the author length at 8, the width flag at 10 and
// the characters from 11. A short record is kept with readable left false and is still written
// back from note.record.
SheetDrawing::Note SheetDrawing::readNote(const std::vector<uint8_t>& record) {
    Note note;
    note.record = record;
    if (record.size() < 11) return note;
    const uint8_t* d = record.data();
    note.row = loadU16(d);
    note.col = loadU16(d + 2);
    note.objId = loadU16(d + 6);
    const size_t count = loadU16(d + 8);
    const bool wide = (d[10] & 1) != 0;
    // For example, 5 wide characters need 11 + 10 = 21 bytes.
    if (11 + count * (wide ? 2 : 1) > record.size()) return note;
    std::u16string units;
    for (size_t i = 0; i < count; ++i)
        units.push_back(wide ? static_cast<char16_t>(loadU16(d + 11 + 2 * i)) : static_cast<char16_t>(d[11 + i]));
    note.author = fromUtf16(units.data(), units.size());
    note.readable = true;
    return note;
}

// Notes are always written from their stored records. A sheet without a parsed drawing writes raw_
// as it was read.
void SheetDrawing::emit(std::vector<KeptRecord>& drawing, std::vector<KeptRecord>& notes) const {
    drawing.clear();
    notes.clear();
    for (const Note& note : notes_) notes.push_back(KeptRecord{Biff::Note, note.record});
    if (!present_) {
        drawing = raw_;
        return;
    }
    std::vector<uint8_t> art;
    struct Split {
        size_t offset;
        const std::vector<KeptRecord>* records;
    };
    // Offsets where kept records go back in, added in increasing order as the bytes are built.
    std::vector<Split> splits{Split{0, &opening_}};
    // The headers as read (some writers differ in their version fields), the counts updated.
    if (dgHeader_.empty())
        art::appendHeader(art, 0xF, 0, art::Type::DgContainer, 0);
    else
        art.insert(art.end(), dgHeader_.begin(), dgHeader_.end());
    // The Fdg header is reused, its counts come from the current state, and any body bytes beyond
    // 8 are kept.
    if (fdgRecord_.empty())
        art::appendHeader(art, 0, static_cast<uint16_t>(drawingId_), art::Type::Fdg, 8);
    else
        art.insert(art.end(), fdgRecord_.begin(), fdgRecord_.begin() + art::kHeaderSize);
    appendU32(art, shapeCount_);
    appendU32(art, lastShapeId_);
    if (fdgRecord_.size() > art::kHeaderSize + 8)
        art.insert(art.end(), fdgRecord_.begin() + art::kHeaderSize + 8, fdgRecord_.end());
    for (const auto& child : beforeGroup_) art.insert(art.end(), child.begin(), child.end());
    // Where the group header starts, for patching its length once all shapes are in.
    const size_t group = art.size();
    art.insert(art.end(), groupHeader_.begin(), groupHeader_.end());
    art.insert(art.end(), patriarch_.begin(), patriarch_.end());
    splits.push_back(Split{art.size(), &leading_});
    for (const Shape& shape : shapes_) {
        const size_t base = art.size();
        art.insert(art.end(), shape.art.begin(), shape.art.end());
        // Attached offsets count from the shape's own start, so base converts them to offsets in
        // the whole drawing.
        for (const Attached& attached : shape.attached) splits.push_back(Split{base + attached.offset, &attached.records});
    }
    // The group length covers the patriarch and every shape.
    art::patchLength(art, group, static_cast<uint32_t>(art.size() - group - art::kHeaderSize));
    art.insert(art.end(), afterGroup_.begin(), afterGroup_.end());
    // The container length excludes trailing_, which lies outside it.
    art::patchLength(art, 0, static_cast<uint32_t>(art.size() - art::kHeaderSize));
    art.insert(art.end(), trailing_.begin(), trailing_.end());
    splits.push_back(Split{art.size(), &closing_});

    size_t written = 0;
    for (const Split& split : splits) {
        // Empty lists are skipped, so they do not split the bytes needlessly.
        if (split.records->empty()) continue;
        // Record sets at the same offset are written back to back, with no drawing record between
        // them.
        if (split.offset > written) {
            drawing.push_back(KeptRecord{Biff::MsoDrawing, slice(art, written, split.offset)});
            written = split.offset;
        }
        drawing.insert(drawing.end(), split.records->begin(), split.records->end());
    }
    // The bytes after the last record set go into a final drawing record.
    if (written < art.size()) drawing.push_back(KeptRecord{Biff::MsoDrawing, slice(art, written, art.size())});
}

// Every picture of every shape is paired with that shape's anchor, so all pictures in a group get
// the group's anchor.
std::vector<PlacedPicture> SheetDrawing::pictures() const {
    std::vector<PlacedPicture> placed;
    for (const Shape& shape : shapes_)
        for (int id : shape.pictureIds) placed.push_back(PlacedPicture{id, shape.anchor});
    return placed;
}

void SheetDrawing::begin(DrawingGroup& group) {
    // A drawing that failed to parse refuses every edit.
    if (!problem_.empty()) throw qrerror(problem_);
    // A drawing already present keeps its group and patriarch; begin only builds them the first
    // time.
    if (present_) return;
    drawingId_ = group.newDrawing();
    const uint32_t spid = group.newShapeId(drawingId_, 0);
    groupHeader_.clear();
    art::appendHeader(groupHeader_, 0xF, 0, art::Type::SpgrContainer, 0);
    patriarch_.clear();
    // Length 40: the Fspgr record (8 + 16 bytes) plus the shape record (8 + 8 bytes).
    art::appendHeader(patriarch_, 0xF, 0, art::Type::SpContainer, 40);
    art::appendHeader(patriarch_, 1, 0, art::Type::Fspgr, 16);
    patriarch_.insert(patriarch_.end(), 16, 0);
    appendShapeRecord(patriarch_, 0, spid, kShapeGroupPatriarch);
    // The patriarch counts as the first shape.
    shapeCount_ = 1;
    lastShapeId_ = spid;
    present_ = true;
}

// One more than the largest object id among the shapes, or 1 when there is none.
uint16_t SheetDrawing::nextObjId() const {
    uint16_t last = 0;
    for (const Shape& shape : shapes_)
        if (shape.hasObj) last = std::max(last, shape.objId);
    // The next id would not fit in 16 bits.
    if (last == 0xFFFF) throw qrerror("too many objects on the sheet");
    return static_cast<uint16_t>(last + 1);
}

// A new shape for one object: its container opened with the shape record, properties, anchor
// and client data, its shape and object ids taken from the book and the sheet.
SheetDrawing::Shape SheetDrawing::startShape(DrawingGroup& group, uint16_t shapeType, uint16_t objType,
                                             const std::vector<art::Property>& properties,
                                             const ClientAnchor& anchor) {
    // begin runs first, so drawingId_ and lastShapeId_ are set before new ids are taken.
    begin(group);
    Shape shape;
    shape.objId = nextObjId();
    // The new shape id is stored as maxShapeId, which addShape uses to raise lastShapeId_.
    shape.maxShapeId = group.newShapeId(drawingId_, lastShapeId_);
    shape.shapeCount = 1;
    shape.hasObj = true;
    shape.objType = objType;
    shape.anchor = anchor;
    std::vector<uint8_t>& a = shape.art;
    // The container length stays 0 until addShape patches it; the ClientData record has an empty
    // body.
    art::appendHeader(a, 0xF, 0, art::Type::SpContainer, 0);
    appendShapeRecord(a, shapeType, shape.maxShapeId, kShapeHasAnchorAndType);
    const auto table = art::propertyTable(properties);
    a.insert(a.end(), table.begin(), table.end());
    appendAnchor(a, anchor);
    art::appendHeader(a, 0, 0, art::Type::ClientData, 0);
    return shape;
}

// The shape, its container closed, joins the drawing.
void SheetDrawing::addShape(Shape shape) {
    // The patch happens last, so the length counts every child appended after startShape, such as
    // a comment's ClientTextbox.
    art::patchLength(shape.art, 0, static_cast<uint32_t>(shape.art.size() - art::kHeaderSize));
    ++shapeCount_;
    lastShapeId_ = std::max(lastShapeId_, shape.maxShapeId);
    shapes_.push_back(std::move(shape));
}

void SheetDrawing::addPicture(int pictureId, const ClientAnchor& anchor, DrawingGroup& group) {
    // 0x4000 sets a flag bit on the picture property, which findProperty ignores. The value is
    // pictureId + 1, matching the - 1 in collectPictures.
    Shape shape = startShape(group, kShapePictureFrame, kObjPicture,
                             {{0x4000 | kPropertyPicture, static_cast<uint32_t>(pictureId + 1)},
                              {0x01BF, 0x00010000},
                              {0x03BF, 0x00080000}},
                             anchor);
    std::vector<uint8_t> obj = objectHeader(kObjPicture, shape.objId, 0x6011);
    for (uint16_t v : {0x0007, 0x0002, 0xFFFF,   // clipboard format: none in particular
                       0x0008, 0x0002, 0x0001,   // picture flags: shown as a picture
                       0x0000, 0x0000})          // end
        appendU16(obj, v);
    // The Obj is attached at the end of the shape's bytes, so emit writes it right after the
    // shape.
    shape.attached.push_back(Attached{shape.art.size(), {KeptRecord{Biff::Obj, std::move(obj)}}});
    shape.pictureIds = {pictureId};
    addShape(std::move(shape));
    // The group learns of the picture's new use after the shape has joined the drawing.
    group.addReference(pictureId);
}

std::vector<CellNote> SheetDrawing::comments() const {
    std::vector<CellNote> list;
    for (const Note& note : notes_) {
        // Unreadable notes are left out of the list but are still written back.
        if (!note.readable) continue;
        CellNote item{note.row, note.col, std::wstring(), note.author};
        // The text stays empty when no comment shape has the note's object id.
        if (const Shape* shape = commentShape(note.objId)) item.text = shape->text;
        list.push_back(std::move(item));
    }
    return list;
}

// Finds the first shape with this object id whose object is a comment.
const SheetDrawing::Shape* SheetDrawing::commentShape(uint16_t objId) const {
    for (const Shape& shape : shapes_)
        if (shape.hasObj && shape.objId == objId && shape.objType == kObjComment) return &shape;
    return nullptr;
}

bool SheetDrawing::findComment(int row, int col, CellNote& found) const {
    for (const Note& note : notes_) {
        // Only the first readable note on the cell counts.
        if (!note.readable || note.row != row || note.col != col) continue;
        found = CellNote{row, col, std::wstring(), note.author};
        if (const Shape* shape = commentShape(note.objId)) found.text = shape->text;
        return true;
    }
    return false;
}

void SheetDrawing::addComment(const CellNote& note, const ClientAnchor& anchor, DrawingGroup& group) {
    const std::u16string units = toUtf16(note.text);
    // Longer texts are refused before any shape is created or any id is taken.
    if (units.size() > 32767) throw qrerror("comment is too long");
    // A text box filled with the tooltip colour, with a shadow, hidden until the cell is pointed at.
    Shape shape = startShape(group, kShapeTextBox, kObjComment,
                             {{0x0080, 0},
                              {0x008B, 0x00000002},
                              {0x00BF, 0x00080008},
                              {0x0158, 0x00000000},
                              {0x0181, 0x08000050},
                              {0x0183, 0x08000050},
                              {0x01BF, 0x00100010},
                              {0x0201, 0x00000000},
                              {0x023F, 0x00030003},
                              {0x03BF, 0x00020002}},
                             anchor);
    const uint16_t objId = shape.objId;
    std::vector<uint8_t>& a = shape.art;
    // The Obj goes after the ClientData and before the ClientTextbox that follows.
    const size_t objAt = a.size();
    art::appendHeader(a, 0, 0, art::Type::ClientTextbox, 0);

    std::vector<uint8_t> obj = objectHeader(kObjComment, objId, 0x4011);
    appendU16(obj, 0x000D);  // note data: an id of its own, not shared
    appendU16(obj, 0x0016);
    // The drawing id and shape id are hashed, so each comment shape gets its own 16-byte id.
    uint8_t seed[8];
    storeU32(seed, drawingId_);
    storeU32(seed + 4, shape.maxShapeId);
    const auto guid = md4(seed, sizeof seed);
    obj.insert(obj.end(), guid.begin(), guid.end());
    obj.insert(obj.end(), 6, 0);
    obj.insert(obj.end(), 4, 0);  // end

    std::vector<uint8_t> txo;
    appendU16(txo, 0x0212);  // left, top, locked text
    txo.insert(txo.end(), 8, 0);
    // The character count at offset 10 and the run bytes at 12 are where parse and readText read
    // them. 16 is the two 8-byte runs of appendText, and 0 for empty text, which writes no runs.
    appendU16(txo, static_cast<uint16_t>(units.size()));
    appendU16(txo, units.empty() ? 0 : 16);
    txo.insert(txo.end(), 6, 0);
    std::vector<KeptRecord> text{KeptRecord{Biff::TxO, std::move(txo)}};
    appendText(text, units);

    shape.attached.push_back(Attached{objAt, {KeptRecord{Biff::Obj, std::move(obj)}}});
    // The TxO and its CONTINUE records follow the ClientTextbox, at the end of the shape's bytes.
    shape.attached.push_back(Attached{a.size(), std::move(text)});
    shape.text = note.text;

    Note cellNote;
    cellNote.readable = true;
    cellNote.row = note.row;
    cellNote.col = note.col;
    cellNote.objId = objId;
    cellNote.author = note.author;
    std::u16string author = toUtf16(note.author);
    // The author is cut to 255 UTF-16 units.
    if (author.size() > 255) author.resize(255);
    std::vector<uint8_t>& r = cellNote.record;
    appendU16(r, static_cast<uint16_t>(note.row));
    appendU16(r, static_cast<uint16_t>(note.col));
    appendU16(r, 0);  // hidden until pointed at
    appendU16(r, objId);
    appendU16(r, static_cast<uint16_t>(author.size()));
    // The width flag 1 says the author is written in 16-bit units, as readNote expects.
    r.push_back(1);
    for (char16_t c : author) appendU16(r, static_cast<uint16_t>(c));
    r.push_back(0);

    // The shape is added only now, so its container length includes the ClientTextbox.
    addShape(std::move(shape));
    notes_.push_back(std::move(cellNote));
}

// The note is removed even when no comment shape matches its object id.
bool SheetDrawing::removeComment(int row, int col) {
    auto note = std::find_if(notes_.begin(), notes_.end(),
                             [&](const Note& n) { return n.readable && n.row == row && n.col == col; });
    if (note == notes_.end()) return false;
    const uint16_t objId = note->objId;
    notes_.erase(note);
    auto shape = std::find_if(shapes_.begin(), shapes_.end(), [&](const Shape& s) {
        return s.hasObj && s.objId == objId && s.objType == kObjComment;
    });
    if (shape != shapes_.end()) {
        // The drawing's count drops by the shapes this shape holds, floored at 0; lastShapeId_ is
        // left as it is.
        shapeCount_ = shapeCount_ > shape->shapeCount ? shapeCount_ - shape->shapeCount : 0;
        shapes_.erase(shape);
    }
    return true;
}

}  // namespace quire::xls
