#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "xls/kept_record.h"

namespace quire::xls {

// A picture of the book's picture store: what the API hands out, and its store entry.
struct StoredPicture {
    int type = 0;                // PictureType; PictureTypeError when its blip cannot be read
    std::vector<char> bytes;     // the picture as a file of its type
    std::vector<uint8_t> entry;  // the store entry (FBSE with its blip), header included
};

// The book's drawing group: the picture store and the shape-id bookkeeping that every sheet
// drawing draws from. A group read from a file is written back as it was, with the pictures
// and drawings added since; one that cannot be read is kept whole and takes no additions.
class DrawingGroup {
public:
    static constexpr uint32_t kShapesPerCluster = 1024;
    static constexpr size_t kMaxClusters = 0x10000;

    void clear();
    // The payload of the MsoDrawingGroup records with their CONTINUE records, joined.
    void load(const std::vector<KeptRecord>& records);
    // Nothing to write: no pictures, no drawings, nothing read.
    bool empty() const { return !present_ && raw_.empty(); }
    // The MsoDrawingGroup record(s) to write, as payloads of one logical record.
    std::vector<uint8_t> save() const;
    // The records as read, when the group could not be read.
    const std::vector<KeptRecord>& unreadable() const { return raw_; }
    // Why additions are refused; empty when they are taken.
    const std::string& problem() const { return problem_; }

    const std::vector<StoredPicture>& pictures() const { return pictures_; }
    // Stores a picture of a type the store can hold (throws otherwise); returns its id.
    int addPicture(int type, const std::vector<char>& bytes);
    // One more shape shows picture `id`.
    void addReference(int id);

    // A drawing id for a sheet drawing read from the file, and a new one.
    void noteDrawing(uint32_t drawingId);
    uint32_t newDrawing();
    // The next shape id for drawing `drawingId` whose largest id so far is `last` (0: none).
    uint32_t newShapeId(uint32_t drawingId, uint32_t last);

private:
    struct Cluster {
        uint32_t drawingId = 0;
        uint32_t used = 0;
    };
    void ensurePresent();

    bool present_ = false;
    std::vector<KeptRecord> raw_;
    std::string problem_;
    std::vector<StoredPicture> pictures_;
    std::vector<std::vector<uint8_t>> beforeStore_;  // children between FDGG and the picture store
    std::vector<std::vector<uint8_t>> afterStore_;   // children after it
    uint16_t storeVersion_ = 0xF;
    bool storeRead_ = false;  // an empty store read is written back: a later one must not take its place
    uint32_t spidMax_ = 0;
    uint32_t shapesSaved_ = 0;
    uint32_t drawingsSaved_ = 0;
    uint32_t lastDrawingId_ = 0;
    std::vector<Cluster> clusters_;
};

}  // namespace quire::xls
