/*
 * Keeps the book's drawing group (an OfficeArt DggContainer) as parsed parts so it can be written
 * back with additions. load joins the kept records and reads the FDGG's shape-id counters and
 * clusters. It turns each picture-store entry into a StoredPicture and keeps every other child as
 * raw bytes on the side of the store where it stood. Any read failure drops all of that and keeps
 * the records whole, with a problem message that blocks additions. ensurePresent creates a new
 * group on first addition; save rebuilds the container, patching lengths once the children are in.
 */
#include "drawing_group.h"

#include <algorithm>

#include "api/enums.h"
#include "blip.h"
#include "common/qrerror.h"
#include "officeart.h"
#include "xls/little_endian.h"

namespace quire::xls {
namespace {

// Two blip types, a 16-byte digest, tag, size, cRef, foDelay and four single bytes: 1 + 1 + 16 + 2
// + 4 + 4 + 4 + 4 = 36.
constexpr size_t kFbseFixedSize = 36;
constexpr const char* kStoreCorrupt = "OfficeArtBStoreContainer: file is corrupt";

std::vector<uint8_t> bytesOf(const std::vector<uint8_t>& buffer, const art::Record& r) {
    return std::vector<uint8_t>(buffer.begin() + static_cast<std::ptrdiff_t>(r.start),
                                buffer.begin() + static_cast<std::ptrdiff_t>(r.end));
}

// A store entry read from a file: its blip decoded when it has one.
StoredPicture readEntry(std::vector<uint8_t> entry) {
    StoredPicture picture;
    picture.type = PictureTypeError;
    const art::Record fbse = art::readRecord(entry.data(), 0, entry.size(), "error in record OfficeArtFBSE #1");
    // An entry that is not an FBSE, is too short, or whose blip does not lie inside it keeps
    // PictureTypeError but is still kept as its entry bytes.
    if (fbse.type == art::Type::Fbse && fbse.length >= kFbseFixedSize) {
        const uint8_t* body = entry.data() + fbse.body;
        // Byte 33 of the body is the name length in bytes; the name lies between the fixed part
        // and the blip.
        const size_t nameSize = body[33];
        const size_t blipAt = fbse.body + kFbseFixedSize + nameSize;
        if (blipAt < fbse.end) {
            try {
                picture.type = decodeBlip(entry.data() + blipAt, fbse.end - blipAt, picture.bytes);
            } catch (const qrerror&) {
                // A blip that cannot be read is listed as such and written back as it came.
                picture.type = PictureTypeError;
                picture.bytes.clear();
            }
        }
    }
    picture.entry = std::move(entry);
    return picture;
}

// The default properties and menu colours a new drawing group carries.
std::vector<uint8_t> defaultProperties() {
    return art::propertyTable({{0x00BF, 0x00080008}, {0x0181, 0x08000041}, {0x01C0, 0x08000040}});
}
std::vector<uint8_t> defaultMenuColours() {
    std::vector<uint8_t> out;
    // Instance 4 with a 16-byte body: four 32-bit colours.
    art::appendHeader(out, 0, 4, art::Type::SplitMenuColors, 16);
    for (uint32_t colour : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u}) appendU32(out, colour);
    return out;
}

}  // namespace

// Resets every field, raw_ and problem_ included.
void DrawingGroup::clear() { *this = DrawingGroup(); }

void DrawingGroup::load(const std::vector<KeptRecord>& records) {
    clear();
    std::vector<uint8_t> buffer;
    // One logical record may span continuation records, so the payloads are read as one buffer.
    for (const KeptRecord& record : records) buffer.insert(buffer.end(), record.data.begin(), record.data.end());
    if (buffer.empty()) return;
    try {
        const art::Record dgg = art::readRecord(buffer.data(), 0, buffer.size(), kStoreCorrupt);
        if (dgg.type != art::Type::DggContainer) throw qrerror(kStoreCorrupt);
        bool storeSeen = false, headerSeen = false;
        for (size_t pos = dgg.body; pos < dgg.end;) {
            const art::Record child = art::readRecord(buffer.data(), pos, dgg.end, kStoreCorrupt);
            pos = child.end;
            // Only the first FDGG and the first store are parsed; duplicates fall through and are
            // kept as raw children.
            if (child.type == art::Type::Fdgg && !headerSeen) {
                // The fixed 16 bytes hold spidMax, a count skipped here (save recomputes it),
                // shapes saved and drawings saved; 8-byte cluster pairs follow, and a trailing
                // partial pair is ignored.
                if (child.length < 16) throw qrerror(kStoreCorrupt);
                const uint8_t* body = buffer.data() + child.body;
                spidMax_ = loadU32(body);
                shapesSaved_ = loadU32(body + 8);
                drawingsSaved_ = loadU32(body + 12);
                for (size_t at = 16; at + 8 <= child.length; at += 8) {
                    Cluster cluster{loadU32(body + at), loadU32(body + at + 4)};
                    // The highest cluster drawing id seeds lastDrawingId_, so newDrawing does not
                    // reuse one.
                    lastDrawingId_ = std::max(lastDrawingId_, cluster.drawingId);
                    clusters_.push_back(cluster);
                }
                headerSeen = true;
            } else if (child.type == art::Type::BStoreContainer && !storeSeen) {
                storeVersion_ = child.version;
                for (size_t at = child.body; at < child.end;) {
                    const art::Record fbse = art::readRecord(buffer.data(), at, child.end, kStoreCorrupt);
                    at = fbse.end;
                    pictures_.push_back(readEntry(bytesOf(buffer, fbse)));
                }
                storeSeen = storeRead_ = true;
            } else {
                (storeSeen ? afterStore_ : beforeStore_).push_back(bytesOf(buffer, child));
            }
        }
        if (!headerSeen) throw qrerror(kStoreCorrupt);
        // Without a store, every other child moves after it, so a store added later is written
        // right after the FDGG.
        if (!storeSeen) {
            afterStore_.insert(afterStore_.begin(), beforeStore_.begin(), beforeStore_.end());
            beforeStore_.clear();
        }
        present_ = true;
    } catch (const qrerror& error) {
        // Kept whole: the sheets' drawings still point into it, and nothing is lost.
        const std::string reason = error.what();
        // Clearing discards everything partly read before raw_ and problem_ are set.
        clear();
        raw_ = records;
        problem_ = "the drawing layer of this file can't be read (" + reason + ")";
    }
}

void DrawingGroup::ensurePresent() {
    // An unreadable group refuses additions; the default children are added only when a new group
    // is made.
    if (!problem_.empty()) throw qrerror(problem_);
    if (present_) return;
    present_ = true;
    afterStore_ = {defaultProperties(), defaultMenuColours()};
}

std::vector<uint8_t> DrawingGroup::save() const {
    std::vector<uint8_t> out;
    // Lengths start at zero and are patched once all children are written.
    art::appendHeader(out, 0xF, 0, art::Type::DggContainer, 0);
    const uint32_t clusterCount = static_cast<uint32_t>(clusters_.size());
    art::appendHeader(out, 0, 0, art::Type::Fdgg, 16 + 8 * clusterCount);
    appendU32(out, spidMax_);
    // The count field is written as the cluster count plus one.
    appendU32(out, clusterCount + 1);
    appendU32(out, shapesSaved_);
    appendU32(out, drawingsSaved_);
    for (const Cluster& cluster : clusters_) {
        appendU32(out, cluster.drawingId);
        appendU32(out, cluster.used);
    }
    for (const auto& child : beforeStore_) out.insert(out.end(), child.begin(), child.end());
    // An empty store that was read is written back; otherwise one is written only when there are
    // pictures. Its instance is the picture count.
    if (!pictures_.empty() || storeRead_) {
        const size_t store = out.size();
        art::appendHeader(out, storeVersion_, static_cast<uint16_t>(pictures_.size()), art::Type::BStoreContainer, 0);
        for (const StoredPicture& picture : pictures_) out.insert(out.end(), picture.entry.begin(), picture.entry.end());
        art::patchLength(out, store, static_cast<uint32_t>(out.size() - store - art::kHeaderSize));
    }
    for (const auto& child : afterStore_) out.insert(out.end(), child.begin(), child.end());
    art::patchLength(out, 0, static_cast<uint32_t>(out.size() - art::kHeaderSize));
    return out;
}

int DrawingGroup::addPicture(int type, const std::vector<char>& bytes) {
    const uint8_t blipType = blipTypeOf(type);
    // The type and problem checks, then encoding, all run before ensurePresent, so a refusal or
    // failed encode leaves the group unchanged.
    if (blipType == 0) throw qrerror("unknown picture format");
    if (!problem_.empty()) throw qrerror(problem_);
    std::array<uint8_t, 16> uid{};
    const std::vector<uint8_t> blip = encodeBlip(type, bytes, uid);
    ensurePresent();
    StoredPicture picture;
    picture.type = type;
    picture.bytes = bytes;
    std::vector<uint8_t>& entry = picture.entry;
    // Version 2, instance the blip type, length the 36 fixed bytes plus the blip.
    art::appendHeader(entry, 2, blipType, art::Type::Fbse, static_cast<uint32_t>(kFbseFixedSize + blip.size()));
    entry.push_back(blipType);  // btWin32
    entry.push_back(blipType);  // btMacOS
    entry.insert(entry.end(), uid.begin(), uid.end());
    appendU16(entry, 0x00FF);                              // tag
    appendU32(entry, static_cast<uint32_t>(blip.size()));  // size
    appendU32(entry, 0);                                   // cRef
    appendU32(entry, 0);                                   // foDelay: the blip follows
    // cbName is zero, so readEntry finds the blip right after the 36 fixed bytes.
    entry.insert(entry.end(), {0, 0, 0, 0});               // unused, cbName, unused, unused
    entry.insert(entry.end(), blip.begin(), blip.end());
    pictures_.push_back(std::move(picture));
    // The id is the index into pictures_.
    return static_cast<int>(pictures_.size() - 1);
}

void DrawingGroup::addReference(int id) {
    // Out-of-range ids and entries too short to hold cRef are ignored.
    if (id < 0 || static_cast<size_t>(id) >= pictures_.size()) return;
    std::vector<uint8_t>& entry = pictures_[static_cast<size_t>(id)].entry;
    if (entry.size() < art::kHeaderSize + 28) return;
    // cRef sits at body offset 24 (2 + 16 + 2 + 4), so 28 body bytes are needed.
    uint8_t* cRef = entry.data() + art::kHeaderSize + 24;
    storeU32(cRef, loadU32(cRef) + 1);
}

void DrawingGroup::noteDrawing(uint32_t drawingId) { lastDrawingId_ = std::max(lastDrawingId_, drawingId); }

uint32_t DrawingGroup::newDrawing() {
    ensurePresent();
    ++drawingsSaved_;
    // An empty group hands out drawing id 1 first.
    return ++lastDrawingId_;
}

uint32_t DrawingGroup::newShapeId(uint32_t drawingId, uint32_t last) {
    ensurePresent();
    ++shapesSaved_;
    const uint32_t next = last + 1;
    // Cluster k (clusters_[k - 1]) covers ids k * 1024 to k * 1024 + 1023. last 2050 gives next
    // 2051 in cluster 2, and used becomes at least 2051 % 1024 + 1 = 4, provided drawingId owns
    // that cluster.
    if (last != 0 && next % kShapesPerCluster != 0) {
        const size_t cluster = next / kShapesPerCluster;
        if (cluster >= 1 && cluster <= clusters_.size() && clusters_[cluster - 1].drawingId == drawingId) {
            Cluster& c = clusters_[cluster - 1];
            c.used = std::max(c.used, next % kShapesPerCluster + 1);
            spidMax_ = std::max(spidMax_, next + 1);
            return next;
        }
    }
    // A cluster of its own above every id in use; a file may claim ids up to the top of the range.
    const size_t above = (static_cast<size_t>(spidMax_) + kShapesPerCluster - 1) / kShapesPerCluster;
    if (std::max(clusters_.size() + 1, above) > kMaxClusters) throw qrerror("no shape ids are left in the drawing");
    while ((clusters_.size() + 1) * kShapesPerCluster < spidMax_) clusters_.push_back(Cluster{});
    clusters_.push_back(Cluster{drawingId, 1});
    // A new cluster's first id is its index times 1024, with one id used.
    const uint32_t spid = static_cast<uint32_t>(clusters_.size() * kShapesPerCluster);
    spidMax_ = std::max(spidMax_, spid + 1);
    return spid;
}

}  // namespace quire::xls
