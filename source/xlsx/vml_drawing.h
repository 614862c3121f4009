#pragma once
// A legacy VML drawing part (/xl/drawings/vmlDrawingN.vml): the boxes in which spreadsheet
// programs show cell notes, next to form controls and other shapes of older files.
//
// VML is not always well-formed XML (the application itself writes "<br>" into some parts), so
// the part is kept as its text. Only what the notes need is looked at: the shapes' extents in
// the text, their ids, the note data (x:ClientData ObjectType="Note", x:Row, x:Column) and the
// shape id blocks of o:idmap. Everything else goes back out byte for byte.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "xlsx/xfile.h"

namespace quire {

// Where a note box lies: the anchor cells with pixel offsets into them, and its place and size
// in pixels from the sheet's top-left corner (the shape's style repeats the anchor in points).
struct NoteBox {
    int leftCol = 0, leftOffset = 0, topRow = 0, topOffset = 0;
    int rightCol = 0, rightOffset = 0, bottomRow = 0, bottomOffset = 0;
    long long left = 0, top = 0;
    int width = 0, height = 0;
};

class VmlDrawing : public XFile {
public:
    // One v:shape element (not a shape type) of the text.
    struct Shape {
        std::size_t begin = 0, end = 0;  // the element's extent in the text
        unsigned id = 0;                 // the number of "_x0000_sN"; 0 when it has none
        bool note = false;
        int row = -1, col = -1;          // of a note
        int zIndex = 0;
    };

    explicit VmlDrawing(std::string text) : text_(std::move(text)) {}
    // A part of its own for notes, whose shape ids come from `block` (ids block * 1024 + 1...).
    static std::unique_ptr<VmlDrawing> forNotes(unsigned block);

    void write(const std::string& fileName, std::string& buffer) override;
    const std::string& text() const { return text_; }

    std::vector<Shape> shapes() const;
    // The shape id blocks of the o:idmap data ("1" or "1,2").
    std::vector<unsigned> idBlocks() const;

    // Puts the note of cell (row, col) in the box, in place of the cell's note shape when it has
    // one (keeping that shape's id), otherwise as a new shape after the others. `blocksInUse`
    // are the id blocks of the book's other VML parts, which a new block must avoid.
    void putNote(int row, int col, const NoteBox& box, const std::vector<unsigned>& blocksInUse);
    // Takes out the note shape of the cell; false when there is none.
    bool removeNote(int row, int col);
    bool hasShapes() const { return !shapes().empty(); }
    // The notes of this part alone, with ids renumbered into `block`, for a copied sheet.
    std::unique_ptr<VmlDrawing> copyOfNotes(unsigned block) const;

private:
    // A new shape id from the part's blocks, adding a free block when those are full.
    unsigned nextShapeId(const std::vector<Shape>& shapes, const std::vector<unsigned>& blocksInUse);
    void setIdBlocks(const std::vector<unsigned>& blocks);
    std::string noteShapeText(unsigned id, int zIndex, int row, int col, const NoteBox& box) const;
    // The text box shape type the notes refer to, put before the first shape when missing.
    void ensureNoteShapeType();

    std::string text_;
};

// The block numbers in use by the VML parts of a part table, other than `except`.
template <class Parts>
std::vector<unsigned> vmlIdBlocksInUse(const Parts& parts, const XFile* except) {
    std::vector<unsigned> blocks;
    for (const auto& entry : parts) {
        if (entry.second == except) continue;
        std::unique_ptr<VmlDrawing> kept;
        const VmlDrawing* vml = dynamic_cast<const VmlDrawing*>(entry.second);
        if (!vml) {
            const auto* bytes = dynamic_cast<const BinaryFile*>(entry.second);
            const std::string& name = entry.first;
            if (!bytes || name.size() < 4 || name.compare(name.size() - 4, 4, ".vml") != 0) continue;
            kept = std::make_unique<VmlDrawing>(bytes->bytes());
            vml = kept.get();
        }
        for (unsigned block : vml->idBlocks()) blocks.push_back(block);
    }
    return blocks;
}

}  // namespace quire
