#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "xls/drawing/officeart.h"
#include "xls/kept_record.h"

namespace quire::xls {

class DrawingGroup;

// Where a shape sits: its top-left and bottom-right cells with offsets into them
// (horizontal in 1/1024 of the column's width, vertical in 1/256 of the row's height), and
// whether it moves and sizes with the cells.
struct ClientAnchor {
    uint16_t flags = 0;  // bit 0: does not move with cells; bit 1: does not size with them
    uint16_t colL = 0, dxL = 0, rwT = 0, dyT = 0, colR = 0, dxR = 0, rwB = 0, dyB = 0;
};

struct PlacedPicture {
    int pictureId = -1;  // the book's picture
    ClientAnchor anchor;
};

struct CellNote {
    int row = 0, col = 0;
    std::wstring text;
    std::wstring author;
};

// A sheet's drawing: its shapes (OfficeArt records carried in MsoDrawing records), each with
// the records that follow it (Obj, TxO with its text, an embedded chart), and the notes of
// its cells. Shapes it does not model are kept byte for byte; pictures and comments are
// listed, added and removed. A drawing that cannot be read is kept whole as it came.
class SheetDrawing {
public:
    // The drawing records as read, in order (MsoDrawing, Obj, TxO, their CONTINUE records
    // and chart substreams among them), and the Note records.
    void load(std::vector<KeptRecord> drawing, std::vector<KeptRecord> notes, DrawingGroup& group);
    // The records to write in their two places.
    void emit(std::vector<KeptRecord>& drawing, std::vector<KeptRecord>& notes) const;
    // Why additions are refused; empty when they are taken.
    const std::string& problem() const { return problem_; }

    std::vector<PlacedPicture> pictures() const;
    void addPicture(int pictureId, const ClientAnchor& anchor, DrawingGroup& group);

    std::vector<CellNote> comments() const;
    bool findComment(int row, int col, CellNote& note) const;
    void addComment(const CellNote& note, const ClientAnchor& anchor, DrawingGroup& group);
    bool removeComment(int row, int col);

private:
    struct Attached {
        size_t offset = 0;  // after this many bytes of the shape's records
        std::vector<KeptRecord> records;
    };
    struct Shape {
        std::vector<uint8_t> art;
        std::vector<Attached> attached;
        uint32_t shapeCount = 0;
        uint32_t maxShapeId = 0;
        bool hasObj = false;
        uint16_t objType = 0;
        uint16_t objId = 0;
        std::vector<int> pictureIds;  // the book's pictures it shows
        ClientAnchor anchor;
        std::wstring text;
    };
    struct Note {
        std::vector<uint8_t> record;
        bool readable = false;
        int row = 0, col = 0;
        uint16_t objId = 0;
        std::wstring author;
    };

    void parse(const std::vector<KeptRecord>& drawing);
    void readShape(Shape& shape) const;
    static Note readNote(const std::vector<uint8_t>& record);
    void begin(DrawingGroup& group);
    Shape startShape(DrawingGroup& group, uint16_t shapeType, uint16_t objType,
                     const std::vector<art::Property>& properties, const ClientAnchor& anchor);
    void addShape(Shape shape);
    uint16_t nextObjId() const;
    const Shape* commentShape(uint16_t objId) const;

    bool present_ = false;
    std::string problem_;
    std::vector<KeptRecord> raw_;  // as read, when it could not be understood
    std::vector<Note> notes_;
    uint32_t drawingId_ = 0;
    uint32_t shapeCount_ = 0;  // FDG csp
    uint32_t lastShapeId_ = 0;  // FDG spidCur
    std::vector<uint8_t> dgHeader_;                  // the drawing container's header as read
    std::vector<uint8_t> fdgRecord_;                 // the drawing record (FDG) as read
    std::vector<std::vector<uint8_t>> beforeGroup_;  // children before the shape group, FDG excepted
    std::vector<uint8_t> groupHeader_;               // the shape group's header, its length patched on write
    std::vector<uint8_t> patriarch_;                 // the group's own shape
    std::vector<Shape> shapes_;
    std::vector<uint8_t> afterGroup_;                // the rest of the drawing, solver rules included
    std::vector<uint8_t> trailing_;                  // bytes after the drawing container
    std::vector<KeptRecord> opening_;                // records before the drawing's first bytes
    std::vector<KeptRecord> leading_;                // records after the group's own shape
    std::vector<KeptRecord> closing_;                // records after everything
};

}  // namespace quire::xls
