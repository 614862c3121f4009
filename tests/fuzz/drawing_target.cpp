// The drawing layer of binary workbooks: the input is a run of BIFF records (type, length,
// data) holding a drawing group, a sheet's drawing records and its notes. What is read must be
// written so that it reads back the same, with and without objects added.
#include <exception>
#include <vector>

#include "api/enums.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "xls/drawing/drawing_group.h"
#include "xls/drawing/sheet_drawing.h"

namespace quire::fuzz::drawing {

namespace {

using namespace quire::xls;

constexpr uint16_t kContinue = 0x003C, kNote = 0x001C, kDrawingGroup = 0x00EB;

// A tiny PNG header: enough for the store, which does not decode pictures.
const std::vector<char> kPicture = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0,      0,   0,   2,   0,    0,    0,      2};

struct Listing {
    size_t pictures = 0;
    std::vector<CellNote> comments;
    bool operator==(const Listing& o) const {
        if (pictures != o.pictures || comments.size() != o.comments.size()) return false;
        for (size_t i = 0; i < comments.size(); ++i)
            if (comments[i].row != o.comments[i].row || comments[i].col != o.comments[i].col ||
                comments[i].text != o.comments[i].text || comments[i].author != o.comments[i].author)
                return false;
        return true;
    }
};

Listing listOf(const SheetDrawing& drawing) { return Listing{drawing.pictures().size(), drawing.comments()}; }

// Writes the drawing out and reads it in again: the same listing.
void rereads(const SheetDrawing& drawing, DrawingGroup& group, const char* what) {
    std::vector<KeptRecord> records, notes;
    drawing.emit(records, notes);
    SheetDrawing again;
    again.load(records, notes, group);
    fuzzCheck(listOf(again) == listOf(drawing), what);
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    std::vector<KeptRecord> groupRecords, drawingRecords, notes;
    InputCursor in(data, size);
    uint16_t last = 0;
    while (in.restSize() >= 4) {
        KeptRecord record;
        record.id = in.u16();
        size_t length = in.u16();
        if (length > in.restSize()) length = in.restSize();
        record.data.assign(in.rest(), in.rest() + length);
        for (size_t i = 0; i < length; ++i) in.byte();
        const uint16_t kind = record.id == kContinue ? last : record.id;
        if (record.id != kContinue) last = record.id;
        if (kind == kDrawingGroup)
            groupRecords.push_back(std::move(record));
        else if (kind == kNote)
            notes.push_back(std::move(record));
        else
            drawingRecords.push_back(std::move(record));
    }

    DrawingGroup group;
    group.load(groupRecords);
    for (const StoredPicture& picture : group.pictures()) (void)picture.bytes.size();
    if (group.problem().empty() && !group.empty()) {
        DrawingGroup again;
        again.load({KeptRecord{kDrawingGroup, group.save()}});
        fuzzCheck(again.problem().empty() && again.pictures().size() == group.pictures().size(),
                  "a saved drawing group reads back with its pictures");
    }

    SheetDrawing drawing;
    drawing.load(drawingRecords, notes, group);
    for (const CellNote& note : drawing.comments()) {
        CellNote found;
        fuzzCheck(drawing.findComment(note.row, note.col, found), "a listed comment is found at its cell");
    }
    rereads(drawing, group, "a drawing reads back as it was written");
    if (!drawing.problem().empty()) return;
    try {
        ClientAnchor anchor;
        anchor.colR = 2;
        anchor.rwB = 3;
        drawing.addComment(CellNote{5, 5, L"added", L"fuzz"}, anchor, group);
        const int id = group.addPicture(PictureTypePNG, kPicture);
        drawing.addPicture(id, anchor, group);
    } catch (const std::exception&) {
        return;  // refused with a message
    }
    rereads(drawing, group, "a drawing with added objects reads back as it was written");
    drawing.removeComment(5, 5);
    rereads(drawing, group, "a drawing with a comment removed reads back as it was written");
}

}  // namespace quire::fuzz::drawing
