// Writing side of the compound file: lays out header, workbook stream,
// further streams, mini stream and mini FAT, DIFAT, FAT and directory with
// 512-byte sectors.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "common/qrerror.h"
#include "xls/compound_file.h"
#include "xls/directory_names.h"
#include "xls/little_endian.h"

namespace quire::xls {

namespace {

// The writer always lays out 512-byte sectors and 64-byte mini sectors, whatever sizes a file read
// earlier used.
constexpr uint32_t SectorSize = 512;
constexpr uint32_t MiniSectorSize = 64;
constexpr uint32_t FatEntriesPerSector = SectorSize / 4;
// The last slot of each DIFAT sector links the next DIFAT sector, which leaves 127 entries.
constexpr uint32_t DifatEntriesPerSector = FatEntriesPerSector - 1;
constexpr uint32_t DirEntriesPerSector = SectorSize / DirEntry::Size;
// Sector numbers above this value are reserved for markers such as EndOfChain and FreeSect, so
// both the sector count and the directory size are capped here.
constexpr uint32_t MaxRegularSector = 0xFFFFFFFA;

// Rounds up. Example: ceilDiv(1000, 512) is 2.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// Example: 109 FAT sectors fit in the header and need none, while 200 leave 91 over and need one
// DIFAT sector.
uint64_t difatSectorsFor(uint64_t fatSectors) {
    return fatSectors <= CompoundFileHeader::HeaderDifatEntries
               ? 0
               : ceilDiv(fatSectors - CompoundFileHeader::HeaderDifatEntries, DifatEntriesPerSector);
}

// Builds a balanced search tree over sorted[lo, hi) and returns its root,
// noting each node's depth. Nodes on the deepest level are red, all others
// black: every path from the root then meets the same number of black nodes,
// as a red-black tree needs.
uint32_t buildSiblingTree(std::vector<DirEntry>& dir, const std::vector<uint32_t>& sorted, size_t lo, size_t hi,
                          size_t depth, std::vector<std::pair<uint32_t, size_t>>& depths) {
    if (lo >= hi) return DirEntry::NoStream;
    // Taking the middle as root keeps the two sides within one node of each other in size. Example
    // with sorted a..e: c is the root, b and e are at depth 1, and a and d are at depth 2, so a
    // and d become red.
    const size_t mid = lo + (hi - lo) / 2;
    const uint32_t node = sorted[mid];
    depths.emplace_back(node, depth);
    dir[node].leftSibling = buildSiblingTree(dir, sorted, lo, mid, depth + 1, depths);
    dir[node].rightSibling = buildSiblingTree(dir, sorted, mid + 1, hi, depth + 1, depths);
    return node;
}

// The directory being laid out: entries in writing order, and for each
// stream entry the bytes it holds.
struct DirectoryLayout {
    std::vector<DirEntry> dir;
    // Parallel to dir. It is null for the root, for storages and for the workbook entry, whose
    // bytes are placed separately.
    std::vector<const std::vector<uint8_t>*> data;

    // The returned index is the new entry's directory ID, which child and sibling links use.
    uint32_t append(const DirEntry& entry, const std::vector<uint8_t>* bytes) {
        if (dir.size() >= MaxRegularSector) throw qrerror("Xls::close(): too many entries");
        dir.push_back(entry);
        data.push_back(bytes);
        return static_cast<uint32_t>(dir.size() - 1);
    }
};

// The members of one storage as a red-black tree under its child pointer.
void linkSiblings(DirectoryLayout& layout, uint32_t parent, std::vector<uint32_t> members,
                  const std::vector<std::u16string>& names) {
    std::vector<DirEntry>& dir = layout.dir;
    std::vector<std::pair<uint32_t, std::u16string>> keyed;
    // members[i] and names[i] describe the same entry. They are paired so that sorting by name
    // carries the indices along.
    for (size_t i = 0; i < members.size(); ++i) keyed.emplace_back(members[i], names[i]);
    // Sorting by directory-name order makes the built tree a search tree under that same
    // comparison.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return compareDirectoryNames(a.second, b.second) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i) members[i] = keyed[i].first;
    std::vector<std::pair<uint32_t, size_t>> depths;
    dir[parent].child = buildSiblingTree(dir, members, 0, members.size(), 0, depths);
    size_t deepest = 0;
    for (const auto& d : depths) deepest = std::max(deepest, d.second);
    // A lone member has depth 0 and stays black, since deepest > 0 is required before any node
    // turns red.
    for (const auto& d : depths)
        dir[d.first].colour = (deepest > 0 && d.second == deepest) ? DirEntry::Red : DirEntry::Black;
}

// Appends the children of 'storage' (entry 'parent' of the layout, on
// 'level'), links them, then does the same for each child storage. 'members'
// and 'names' come with the entries the caller placed there already.
void appendChildren(const CompoundEntry& storage, uint32_t parent, size_t level, DirectoryLayout& layout,
                    std::vector<uint32_t> members, std::vector<std::u16string> names) {
    // The depth limit applies only when this storage would add children, so an empty storage past
    // the limit is allowed.
    if (level > CompoundEntry::MaxLevel && !storage.children.empty())
        throw qrerror("Xls::close(): storages are nested too deeply");
    // A storage's children are appended one after another from first, so child i gets index first
    // + i, which the recursion below uses.
    const size_t first = layout.dir.size();
    // Names the caller already placed, such as Workbook at the root, seed the set, so no child can
    // reuse them.
    std::set<std::u16string, DirectoryNameLess> taken(names.begin(), names.end());
    for (const CompoundEntry& child : storage.children) {
        if (!validDirectoryName(child.name)) throw qrerror("Xls::close(): invalid entry name");
        if (child.type != DirEntry::Storage && child.type != DirEntry::Stream)
            throw qrerror("Xls::close(): invalid entry type");
        if (child.type == DirEntry::Stream && !child.children.empty())
            throw qrerror("Xls::close(): a stream cannot hold entries");
        // At the root, no second workbook stream under the older name either.
        if (!taken.insert(child.name).second || (level == 1 && compareDirectoryNames(child.name, u"Book") == 0))
            throw qrerror("Xls::close(): duplicate entry name");
        // Stream sizes are written as 32-bit values when the file is laid out.
        if (child.data.size() > 0xFFFFFFFFu) throw qrerror("Xls::close(): stream is too big");
        DirEntry entry(child.name.c_str(), child.type, DirEntry::NoStream);
        if (child.type == DirEntry::Storage) {
            // The format keeps these for storages only, and no sector.
            std::copy(child.clsid.begin(), child.clsid.end(), entry.clsid);
            entry.stateBits = child.stateBits;
            entry.creationTime = child.creationTime;
            entry.modificationTime = child.modificationTime;
            entry.startingSector = 0;
        }
        // Stream entries keep a pointer to child.data, so the CompoundEntry tree must stay alive
        // until the output has been written.
        members.push_back(layout.append(entry, child.type == DirEntry::Stream ? &child.data : nullptr));
        names.push_back(child.name);
    }
    // Siblings are linked after the whole storage is appended and before any recursion, so
    // grandchildren come after all children of a storage.
    linkSiblings(layout, parent, std::move(members), names);
    for (size_t i = 0; i < storage.children.size(); ++i)
        if (storage.children[i].type == DirEntry::Storage)
            appendChildren(storage.children[i], static_cast<uint32_t>(first + i), level + 1, layout, {}, {});
}

// Marks sectors start..start+count-1 as one contiguous chain. Example: start 8 and count 3 give
// fat[8]=9, fat[9]=10 and fat[10]=EndOfChain. A zero count writes nothing.
void writeFatChain(std::vector<uint32_t>& fat, uint64_t start, uint64_t count, const char* startMessage) {
    if (count == 0) return;
    if (start >= fat.size()) throw qrerror(startMessage);
    for (uint64_t i = 0; i < count; ++i) {
        if (start + i >= fat.size()) throw qrerror("Xls::close(): sector is out of fat");
        fat[start + i] = i + 1 < count ? static_cast<uint32_t>(start + i + 1) : CompoundFile::EndOfChain;
    }
}

}  // namespace

CompoundFile::CompoundFile() {
    // These two entries stay in dir_, but writing does not use dir_: close builds its own
    // directory from workbookOut_ and otherEntries_.
    dir_.emplace_back(u"Root Entry", DirEntry::Root, 1);
    dir_.emplace_back(u"Workbook", DirEntry::Stream, DirEntry::NoStream);
}

// The bytes are kept until close, which is const, so the same content can be written more than
// once.
void CompoundFile::setWorkbookStream(std::vector<uint8_t> bytes) { workbookOut_ = std::move(bytes); }

void CompoundFile::setOtherEntries(CompoundEntry root) {
    otherEntries_ = std::move(root);
    // The type is forced to Root because the layout walk starts from this entry. Its clsid and
    // stateBits go to the root directory entry.
    otherEntries_.type = DirEntry::Root;
}

void CompoundFile::addStream(const std::u16string& name, std::vector<uint8_t> bytes) {
    const DirEntry probe(name.c_str(), DirEntry::Stream, DirEntry::NoStream);  // checks the name
    const std::vector<CompoundEntry>& children = otherEntries_.children;
    // Names are compared the way DirEntry::hasName compares them, and only against the root's
    // children and the two fixed names. Book is rejected later, when close lays out the directory.
    if (name.empty() || probe.hasName(u"Workbook") || probe.hasName(u"Root Entry") ||
        std::any_of(children.begin(), children.end(), [&](const CompoundEntry& e) { return probe.hasName(e.name); }))
        throw qrerror("Xls::addStream(): duplicate stream name");
    CompoundEntry stream;
    stream.name = name;
    stream.data = std::move(bytes);
    otherEntries_.children.push_back(std::move(stream));
}

// Each close lays out the whole file again from the stored workbook and entries.
void CompoundFile::close(std::vector<uint8_t>& out) const { writeCompoundFile(workbookOut_, otherEntries_, out); }

// Sectors are laid out in this order: the workbook from sector 0, the other large streams, the
// mini stream, the mini FAT, the DIFAT, the FAT and the directory. Every region is contiguous, so
// each chain is a simple run.
void writeCompoundFile(const std::vector<uint8_t>& workbook, const CompoundEntry& root, std::vector<uint8_t>& out) {
    constexpr uint32_t EndOfChain = CompoundFile::EndOfChain;
    constexpr uint32_t FreeSect = CompoundFile::FreeSect;
    constexpr uint64_t MiniStreamCutoff = CompoundFile::MiniStreamCutoff;

    // Directory: root, workbook, then the tree, each storage's children
    // together and linked as a red-black tree in directory order.
    DirectoryLayout layout;
    DirEntry rootEntry(u"Root Entry", DirEntry::Root, DirEntry::NoStream);
    std::copy(root.clsid.begin(), root.clsid.end(), rootEntry.clsid);
    rootEntry.stateBits = root.stateBits;  // the format wants no creation time on the root
    layout.append(rootEntry, nullptr);
    // The workbook's bytes bypass the placements and are copied to sector 0 directly.
    const uint32_t workbookIndex = layout.append(DirEntry(u"Workbook", DirEntry::Stream, DirEntry::NoStream), nullptr);
    // Level 1 means children of the root. Seeding with Workbook puts it in the root's sibling tree
    // alongside the other children.
    appendChildren(root, 0, 1, layout, {workbookIndex}, {u"Workbook"});
    std::vector<DirEntry>& dir = layout.dir;

    // Sizes of the streams. A short workbook stream is padded to the cutoff so
    // that it never lives in the mini stream; short further streams do, as the
    // format requires of every stream below the cutoff.
    const uint64_t workbookSize = std::max<uint64_t>(workbook.size(), MiniStreamCutoff);
    if (workbookSize > 0xFFFFFFFFu) throw qrerror("Xls::close(): stream is too big");
    // Example: a 5000-byte workbook takes 10 sectors, while a 100-byte one is padded to 4096 bytes
    // and takes 8.
    const uint64_t workbookSectors = ceilDiv(workbookSize, SectorSize);
    dir[workbookIndex].startingSector = 0;
    dir[workbookIndex].streamSize = workbookSize;

    struct Placement {
        uint32_t entry = 0;
        uint64_t start = EndOfChain;
        // For a stream of size zero, start stays EndOfChain and count stays 0, so it is given no
        // sectors at all.
        uint64_t count = 0;  // sectors, or mini sectors when inMini
        bool inMini = false;
    };
    std::vector<Placement> placements;
    uint64_t nextSector = workbookSectors;
    uint64_t miniSectors = 0;
    // Entries are visited in directory order, so streams are laid out in that order. Only entries
    // with bytes, the tree's streams, are placed.
    for (uint32_t i = 0; i < dir.size(); ++i) {
        if (!layout.data[i]) continue;
        const uint64_t size = layout.data[i]->size();
        Placement p;
        p.entry = i;
        if (size != 0 && size < MiniStreamCutoff) {
            p.inMini = true;
            p.start = miniSectors;
            // Example: a 100-byte stream takes 2 mini sectors of 64 bytes.
            p.count = ceilDiv(size, MiniSectorSize);
            miniSectors += p.count;
        } else if (size != 0) {
            p.start = nextSector;
            p.count = ceilDiv(size, SectorSize);
            nextSector += p.count;
        }
        placements.push_back(p);
    }
    const uint64_t miniStreamBytes = miniSectors * MiniSectorSize;
    const uint64_t miniStreamStart = nextSector;
    // The mini stream fills whole sectors. Example: 10 mini sectors make 640 bytes, which take 2
    // sectors.
    const uint64_t miniStreamSectorCount = ceilDiv(miniStreamBytes, SectorSize);
    nextSector += miniStreamSectorCount;
    const uint64_t miniFatStart = nextSector;
    // Each mini FAT sector maps 128 mini sectors.
    const uint64_t miniFatSectorCount = ceilDiv(miniSectors, FatEntriesPerSector);
    nextSector += miniFatSectorCount;
    const uint64_t dataSectors = nextSector;

    // Rounds up, and the unused slots of the last sector are written as empty entries.
    const uint64_t dirSectors = ceilDiv(dir.size(), DirEntriesPerSector);

    // FAT size: the established estimate first, then grown until the FAT
    // covers every sector including its own and the DIFAT's.
    const uint64_t d = dataSectors + dirSectors;
    const uint64_t f1 = ceilDiv(d, FatEntriesPerSector);
    const uint64_t f2 = ceilDiv(f1, FatEntriesPerSector);
    uint64_t fatSectors = f1 + f2 + f2 / FatEntriesPerSector;
    if (f2 % FatEntriesPerSector != 0) fatSectors += 1;
    if (f2 > 100) fatSectors += 3;
    while (fatSectors * FatEntriesPerSector < d + fatSectors + difatSectorsFor(fatSectors)) ++fatSectors;
    const uint64_t difatSectors = difatSectorsFor(fatSectors);
    const uint64_t difatStart = dataSectors;
    const uint64_t fatStart = difatStart + difatSectors;
    const uint64_t dirStart = fatStart + fatSectors;
    const uint64_t totalSectors = dirStart + dirSectors;
    // Keeps every sector number below the reserved marker values.
    if (totalSectors > MaxRegularSector) throw qrerror("Xls::close(): file is too big");

    // FAT.
    std::vector<uint32_t> fat(fatSectors * FatEntriesPerSector, FreeSect);
    writeFatChain(fat, 0, workbookSectors, "startingSectorLocation is out of range");
    for (const Placement& p : placements)
        if (!p.inMini) writeFatChain(fat, p.start, p.count, "startingSectorLocation is out of range");
    writeFatChain(fat, miniStreamStart, miniStreamSectorCount, "startingSectorLocation is out of range");
    writeFatChain(fat, miniFatStart, miniFatSectorCount, "miniFatSectorLocation is out of range");
    // DIFAT and FAT sectors get marker values instead of chains. at() throws if the layout
    // miscounted.
    for (uint64_t i = 0; i < difatSectors; ++i) fat.at(difatStart + i) = CompoundFile::DifSect;
    for (uint64_t i = 0; i < fatSectors; ++i) fat.at(fatStart + i) = CompoundFile::FatSect;
    writeFatChain(fat, dirStart, dirSectors, "Xls::close(): sector is out of fat");

    // Mini FAT: one chain per short stream.
    std::vector<uint32_t> miniFat(miniFatSectorCount * FatEntriesPerSector, FreeSect);
    // Mini FAT chains are numbered in mini sectors, counted from the start of the mini stream.
    for (const Placement& p : placements)
        if (p.inMini) writeFatChain(miniFat, p.start, p.count, "miniFatSectorLocation is out of range");

    // Header and DIFAT: the first 109 FAT sectors in the header, the rest in
    // DIFAT sectors of 127 entries, each ending with the next DIFAT sector.
    CompoundFileHeader header;
    // Fields not set here keep what the header's default constructor gives, including header DIFAT
    // slots that start as free.
    header.numFatSectors = static_cast<uint32_t>(fatSectors);
    header.firstDirSector = static_cast<uint32_t>(dirStart);
    // With no short streams, the mini FAT fields keep their defaults.
    if (miniFatSectorCount > 0) {
        header.firstMiniFatSector = static_cast<uint32_t>(miniFatStart);
        header.numMiniFatSectors = static_cast<uint32_t>(miniFatSectorCount);
    }
    if (difatSectors > 0) {
        header.firstDifatSector = static_cast<uint32_t>(difatStart);
        header.numDifatSectors = static_cast<uint32_t>(difatSectors);
    }
    std::vector<uint32_t> difat(difatSectors * FatEntriesPerSector, FreeSect);
    // FAT sectors past the header's slots fill 127 slots per DIFAT sector and skip each link slot.
    // Example: i = 109 gives k = 0 and index 0, while i = 236 gives k = 127 and index 128, the
    // first slot of the second DIFAT sector.
    for (uint64_t i = 0; i < fatSectors; ++i) {
        const uint32_t fatSector = static_cast<uint32_t>(fatStart + i);
        if (i < CompoundFileHeader::HeaderDifatEntries) {
            header.difat[i] = fatSector;
            continue;
        }
        const uint64_t k = i - CompoundFileHeader::HeaderDifatEntries;
        const uint64_t index = (k / DifatEntriesPerSector) * FatEntriesPerSector + k % DifatEntriesPerSector;
        if (index >= difat.size()) throw qrerror("Xls::close(): difat index is out of range");
        difat[index] = fatSector;
    }
    // Slot 127 of each DIFAT sector links the next one, and the last holds EndOfChain.
    for (uint64_t s = 0; s < difatSectors; ++s)
        difat[s * FatEntriesPerSector + DifatEntriesPerSector] =
            s + 1 < difatSectors ? static_cast<uint32_t>(difatStart + s + 1) : EndOfChain;

    // Where the streams went.
    dir[0].startingSector = miniStreamBytes > 0 ? static_cast<uint32_t>(miniStreamStart) : EndOfChain;
    dir[0].streamSize = miniStreamBytes;
    dir[workbookIndex].saved = true;
    for (const Placement& p : placements) {
        // An empty stream records an EndOfChain start and size 0.
        dir[p.entry].startingSector = static_cast<uint32_t>(p.start);
        dir[p.entry].streamSize = layout.data[p.entry]->size();
        dir[p.entry].saved = true;
    }

    // Output.
    out.assign((totalSectors + 1) * SectorSize, 0);
    header.serialize(out.data());
    // Sector n begins right after the header, at (n + 1) * 512.
    auto sectorData = [&](uint64_t sector) { return out.data() + (sector + 1) * SectorSize; };
    // A workbook shorter than its padded size leaves zeros up to 4096 bytes.
    std::copy(workbook.begin(), workbook.end(), sectorData(0));
    std::vector<uint8_t> miniStream(miniStreamBytes, 0);
    for (const Placement& p : placements) {
        const std::vector<uint8_t>& data = *layout.data[p.entry];
        // Empty streams are skipped because their start holds EndOfChain, which is no sector.
        if (p.count == 0) continue;
        if (p.inMini) std::copy(data.begin(), data.end(), miniStream.begin() + p.start * MiniSectorSize);
        else std::copy(data.begin(), data.end(), sectorData(p.start));
    }
    std::copy(miniStream.begin(), miniStream.end(), sectorData(miniStreamStart));
    // The mini FAT, DIFAT and FAT are each contiguous, so every table is written as one run across
    // its sectors.
    for (size_t i = 0; i < miniFat.size(); ++i) storeU32(sectorData(miniFatStart) + 4 * i, miniFat[i]);
    for (size_t i = 0; i < difat.size(); ++i) storeU32(sectorData(difatStart) + 4 * i, difat[i]);
    for (size_t i = 0; i < fat.size(); ++i) storeU32(sectorData(fatStart) + 4 * i, fat[i]);
    // The rest of the last directory sector holds unused entries.
    const DirEntry unused;
    // Entries are written in index order, so each entry's position matches the IDs used in child
    // and sibling links.
    for (size_t i = 0; i < dirSectors * DirEntriesPerSector; ++i)
        (i < dir.size() ? dir[i] : unused).serialize(sectorData(dirStart) + i * DirEntry::Size);
}

void CompoundFile::close(const std::string& path) const {
    std::vector<uint8_t> bytes;
    // The whole file is built in memory before the path is opened, so a layout error throws before
    // any existing file is truncated.
    close(bytes);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw qrerror("stream error");
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checking after close() also catches write errors that only show when the stream is flushed.
    if (!file) throw qrerror("stream error");
}

// Returns the number of bytes written. Nothing is copied when buffer is null or too small.
size_t CompoundFile::close(uint8_t* buffer, size_t capacity) const {
    std::vector<uint8_t> bytes;
    close(bytes);
    if (!buffer || bytes.size() > capacity) throw qrerror("stream error, perhaps it's too small writing buffer");
    std::copy(bytes.begin(), bytes.end(), buffer);
    return bytes.size();
}

void CompoundFileHeader::serialize(uint8_t* p) const {
    std::memcpy(p, signature, 8);
    std::memcpy(p + 8, clsid, 16);
    storeU16(p + 24, minorVersion);
    storeU16(p + 26, majorVersion);
    storeU16(p + 28, byteOrder);
    storeU16(p + 30, sectorShift);
    storeU16(p + 32, miniSectorShift);
    // Bytes 34..39, which parse skips, are written as zeros.
    std::memset(p + 34, 0, 6);
    storeU32(p + 40, numDirSectors);
    storeU32(p + 44, numFatSectors);
    storeU32(p + 48, firstDirSector);
    storeU32(p + 52, transactionSignature);
    storeU32(p + 56, miniStreamCutoff);
    storeU32(p + 60, firstMiniFatSector);
    storeU32(p + 64, numMiniFatSectors);
    storeU32(p + 68, firstDifatSector);
    storeU32(p + 72, numDifatSectors);
    for (size_t i = 0; i < HeaderDifatEntries; ++i) storeU32(p + 76 + 4 * i, difat[i]);
}

}  // namespace quire::xls
