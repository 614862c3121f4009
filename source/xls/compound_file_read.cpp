// Reading side of the compound file: header, DIFAT, FAT, mini FAT,
// directory and stream extraction. Every walk along a sector chain marks the
// sectors it has visited, so a hostile chain can neither loop nor make the
// reader allocate more than the input's own size.

#include <algorithm>
#include <cstring>
#include <fstream>

#include "common/qrerror.h"
#include "xls/compound_file.h"
#include "xls/little_endian.h"

namespace quire::xls {

namespace {

// Stream names that locateWorkbook looks for, in this order. Workbook is tried first, then Book,
// and EncryptionInfo only when neither is present.
constexpr const char16_t* WorkbookName = u"Workbook";
constexpr const char16_t* BookName = u"Book";
constexpr const char16_t* EncryptionInfoName = u"EncryptionInfo";

// Converts counts to text for the error messages built below.
std::string numberText(uint64_t n) { return std::to_string(n); }

}  // namespace

// The header's DIFAT slots start as free. A default-built header, which the writer starts from,
// then lists no FAT sectors until they are filled in.
CompoundFileHeader::CompoundFileHeader() { std::fill(std::begin(difat), std::end(difat), CompoundFile::FreeSect); }

// Reads the header fields at fixed byte offsets, little-endian. p must have
// CompoundFileHeader::Size bytes, which readHeader checks before calling. Bytes 34..39 are
// skipped. The DIFAT slots run from 76 in 4-byte steps, so 109 of them end at byte 512.
CompoundFileHeader CompoundFileHeader::parse(const uint8_t* p) {
    CompoundFileHeader h;
    std::memcpy(h.signature, p, 8);
    std::memcpy(h.clsid, p + 8, 16);
    h.minorVersion = loadU16(p + 24);
    h.majorVersion = loadU16(p + 26);
    h.byteOrder = loadU16(p + 28);
    h.sectorShift = loadU16(p + 30);
    h.miniSectorShift = loadU16(p + 32);
    h.numDirSectors = loadU32(p + 40);
    h.numFatSectors = loadU32(p + 44);
    h.firstDirSector = loadU32(p + 48);
    h.transactionSignature = loadU32(p + 52);
    h.miniStreamCutoff = loadU32(p + 56);
    h.firstMiniFatSector = loadU32(p + 60);
    h.numMiniFatSectors = loadU32(p + 64);
    h.firstDifatSector = loadU32(p + 68);
    h.numDifatSectors = loadU32(p + 72);
    for (size_t i = 0; i < HeaderDifatEntries; ++i) h.difat[i] = loadU32(p + 76 + 4 * i);
    return h;
}

// The file is opened at its end (ios::ate), so tellg gives its size. The whole file is read into
// memory and passed to the vector overload, which takes ownership of it.
void CompoundFile::open(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) throw qrerror("can't open file");
    const std::streamoff size = file.tellg();
    if (size < 0) throw qrerror("can't read file");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) throw qrerror("can't read file");
    open(std::move(bytes));
}

// Copies the caller's bytes, so the caller's buffer can be freed as soon as this returns.
void CompoundFile::open(const uint8_t* data, size_t size) { open(std::vector<uint8_t>(data, data + size)); }

// inputData_ points into ownedInput_. Moving the vector in keeps its buffer, so the pointer stays
// valid until ownedInput_ is reassigned.
void CompoundFile::open(std::vector<uint8_t>&& bytes) {
    ownedInput_ = std::move(bytes);
    inputData_ = ownedInput_.data();
    inputSize_ = ownedInput_.size();
    loadInput();
}

// Nothing is copied here. The caller's buffer must outlive every later read through inputData_,
// including readStream calls. Null data gives size 0, which readHeader rejects as too small.
void CompoundFile::openView(const uint8_t* data, size_t size) {
    ownedInput_ = std::vector<uint8_t>();
    inputData_ = data;
    inputSize_ = data ? size : 0;
    loadInput();
}

// Clears everything a previous open parsed, so a second open on the same object starts from
// nothing.
void CompoundFile::loadInput() {
    header_ = CompoundFileHeader();
    difat_.clear();
    fat_.clear();
    miniFat_.clear();
    dir_.clear();
    workbook_.clear();
    workbookEntry_ = SIZE_MAX;
    encryptionInfoEntry_ = SIZE_MAX;
    encrypted_ = false;
    try {
        load();
    } catch (...) {
        // A failed open leaves nothing half-read behind.
        ownedInput_ = std::vector<uint8_t>();
        inputData_ = nullptr;
        inputSize_ = 0;
        difat_.clear();
        fat_.clear();
        miniFat_.clear();
        dir_.clear();
        workbookEntry_ = SIZE_MAX;
        encrypted_ = false;
        // The caller sees the original error.
        throw;
    }
}

// The order matters because each step uses what the one before it built. The DIFAT names the FAT
// sectors, the FAT chains the mini FAT and directory sectors, and the directory gives the workbook
// entry.
void CompoundFile::load() {
    readHeader();
    loadDifat();
    loadFat();
    loadMiniFat();
    loadDir();
    locateWorkbook();
}

void CompoundFile::readHeader() {
    // The header takes the first 512 bytes, and sector 0 starts after it.
    if (inputSize_ < CompoundFileHeader::Size) throw qrerror("readHeader: file is corrupt (size < 512 bytes)");
    header_ = CompoundFileHeader::parse(inputData_);
    static const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(header_.signature, signature, 8) != 0) throw qrerror("invalid file format");
    // Shifts of 32 or more would overflow; they leave a zero size like a
    // missing one does.
    sectorSize_ = header_.sectorShift < 32 ? (uint32_t{1} << header_.sectorShift) : 0;
    miniSectorSize_ = header_.miniSectorShift < 32 ? (uint32_t{1} << header_.miniSectorShift) : 0;
    if (sectorSize_ == 0) throw qrerror("Xls::readHeader(): _sectorSize can't be 0");
    if (miniSectorSize_ == 0) throw qrerror("Xls::readHeader(): _miniSectorSize can't be 0");
    // Real files use 512 or 4096; anything outside 128..65536, or a mini
    // sector larger than a sector, cannot be laid out consistently.
    if (sectorSize_ < 128 || sectorSize_ > 65536 || miniSectorSize_ > sectorSize_) throw qrerror("invalid file format");
    // Sectors are counted from the end of the header, and a partial last sector counts too.
    // Example: 1512 bytes with 512-byte sectors gives body 1000 and sectorsInInput_ 2, and the
    // second sector is cut short.
    const uint64_t body = inputSize_ - CompoundFileHeader::Size;
    sectorsInInput_ = (body + sectorSize_ - 1) / sectorSize_;
}

// A sector passes only if it is among the counted sectors and its whole byte range ends inside the
// input. A cut-short last sector fails the second test.
bool CompoundFile::wholeSectorInInput(uint32_t sector) const {
    return sector < sectorsInInput_ && sectorOffset(sector) + sectorSize_ <= inputSize_;
}

// difat_ holds the header's slots followed by the entries of each DIFAT sector, in chain order. A
// DIFAT sector holds sectorSize_/4 - 1 entries, and its last 4 bytes give the next DIFAT sector.
// With 512-byte sectors that is 127 entries plus the link.
void CompoundFile::loadDifat() {
    difat_.assign(header_.difat, header_.difat + CompoundFileHeader::HeaderDifatEntries);
    const uint32_t entriesPerSector = sectorSize_ / 4 - 1;
    // visited is sized only once a DIFAT sector is actually met, so files without DIFAT sectors
    // allocate nothing here.
    std::vector<bool> visited;
    uint32_t count = 0;
    uint32_t sector = header_.firstDifatSector;
    while (sector != EndOfChain && sector != FreeSect) {
        // The count is checked before each read, so a chain longer than declared stops at the
        // first extra sector.
        if (count >= header_.numDifatSectors)
            throw qrerror("Xls::loadDifat(): difat chain contains more sectors than _header.numDifatSectors (" +
                          numberText(header_.numDifatSectors) + ")");
        const uint64_t offset = sectorOffset(sector);
        // The sectorsInInput_ bound also keeps the visited index in range.
        if (sector >= sectorsInInput_ || offset + uint64_t{entriesPerSector} * 4 > inputSize_)
            throw qrerror("loadDifat: file is corrupt [1]");
        if (offset + sectorSize_ > inputSize_) throw qrerror("loadDifat: file is corrupt [2]");
        if (visited.empty()) visited.resize(sectorsInInput_);
        if (visited[sector]) throw qrerror("Xls::loadDifat(): difat chain is cyclic");
        visited[sector] = true;
        const uint8_t* p = inputData_ + offset;
        for (uint32_t i = 0; i < entriesPerSector; ++i) difat_.push_back(loadU32(p + 4 * i));
        sector = loadU32(p + 4 * entriesPerSector);
        ++count;
    }
    // A chain that ends early, with fewer sectors than declared, is rejected as well.
    if (count != header_.numDifatSectors)
        throw qrerror("Xls::loadDifat(): difat chain sectors (" + numberText(count) +
                      ") not equal _header.numDifatSectors (" + numberText(header_.numDifatSectors) + ")");
}

// Every non-free DIFAT entry names a FAT sector, wherever it stands in the list. The FAT is the
// concatenation of those sectors' 32-bit entries, and entry n gives the sector that follows sector
// n.
void CompoundFile::loadFat() {
    std::vector<uint32_t> fatSectors;
    for (uint32_t s : difat_)
        if (s != FreeSect) fatSectors.push_back(s);
    if (fatSectors.size() != header_.numFatSectors)
        throw qrerror("Xls::loadFat(): extract fat sectors (" + numberText(fatSectors.size()) +
                      ") not equal _header.numFatSectors (" + numberText(header_.numFatSectors) + ")");
    // Every FAT sector must lie in the input and appear once, which bounds
    // the FAT by the input's size before anything is allocated.
    std::vector<bool> seen(sectorsInInput_);
    for (uint32_t s : fatSectors) {
        if (!wholeSectorInInput(s) || seen[s]) throw qrerror("loadFat: file is corrupt");
        seen[s] = true;
    }
    // With 512-byte sectors each FAT sector holds 128 entries, so 3 FAT sectors map sectors
    // 0..383.
    const uint32_t entriesPerSector = sectorSize_ / 4;
    fat_.resize(fatSectors.size() * size_t{entriesPerSector});
    size_t index = 0;
    for (uint32_t s : fatSectors) {
        const uint8_t* p = inputData_ + sectorOffset(s);
        for (uint32_t i = 0; i < entriesPerSector; ++i) {
            if (index >= fat_.size()) throw qrerror("Xls::loadFat(): index is out of range of _fat");
            fat_[index++] = loadU32(p + 4 * i);
        }
    }
}

// The mini FAT is stored as an ordinary FAT chain. Its entries are concatenated like the FAT's,
// but each one links mini sectors of miniSectorSize_ bytes.
void CompoundFile::loadMiniFat() {
    // A zero count or an end-of-chain start means there is no mini FAT; a
    // start at sector 0 with a non-zero count is an ordinary chain.
    if (header_.firstMiniFatSector == EndOfChain || header_.firstMiniFatSector == FreeSect ||
        header_.numMiniFatSectors == 0)
        return;
    const uint32_t entriesPerSector = sectorSize_ / 4;
    // visited is indexed like the FAT, so any sector that passes the bound check below can be
    // marked.
    std::vector<bool> visited(fat_.size());
    uint32_t sectorsRead = 0;
    uint32_t sector = header_.firstMiniFatSector;
    while (sector != EndOfChain) {
        if (sector >= fat_.size()) throw qrerror("error in loading minifat");
        // A sector that links to itself is caught at once, and longer cycles are caught by
        // visited.
        if (fat_[sector] == sector || visited[sector]) throw qrerror("loadMiniFat: error in fat");
        visited[sector] = true;
        // More sectors than the header declares throw, but fewer are accepted.
        if (sectorsRead >= header_.numMiniFatSectors) throw qrerror("Xls::loadMiniFat(): file is corrupt");
        if (!wholeSectorInInput(sector)) throw qrerror("loadMiniFat: file is corrupt");
        const uint8_t* p = inputData_ + sectorOffset(sector);
        for (uint32_t i = 0; i < entriesPerSector; ++i) miniFat_.push_back(loadU32(p + 4 * i));
        ++sectorsRead;
        sector = fat_[sector];
    }
}

// The chain is walked and checked in full before any entry is parsed, so a bad link throws before
// dir_ grows. There is no declared length. The visited marks limit the chain to fat_.size()
// sectors, and loadFat bounded that by the input size.
void CompoundFile::loadDir() {
    std::vector<uint32_t> chain;
    std::vector<bool> visited(fat_.size());
    uint32_t sector = header_.firstDirSector;
    while (sector != EndOfChain) {
        if (sector >= fat_.size())
            throw qrerror("Xls::loadDir(): sector #" + numberText(sector) + " is not found in _fat");
        if (fat_[sector] == sector || visited[sector]) throw qrerror("loadDir: error in fat [1]");
        visited[sector] = true;
        if (!wholeSectorInInput(sector)) throw qrerror("loadDir: file is corrupt [1]");
        chain.push_back(sector);
        sector = fat_[sector];
    }
    // Each directory sector holds sectorSize_ / DirEntry::Size entries, all of which are parsed,
    // unused slots included.
    const size_t entriesPerSector = sectorSize_ / DirEntry::Size;
    dir_.reserve(chain.size() * entriesPerSector);
    for (uint32_t s : chain) {
        const uint8_t* p = inputData_ + sectorOffset(s);
        for (size_t i = 0; i < entriesPerSector; ++i) dir_.push_back(DirEntry::parse(p + i * DirEntry::Size));
    }
}

void CompoundFile::locateWorkbook() {
    // Only Stream entries match, so a storage with one of these names is ignored. The first match
    // in directory order wins.
    auto findStream = [this](const std::u16string& name) {
        for (size_t i = 0; i < dir_.size(); ++i)
            if (dir_[i].type == DirEntry::Stream && dir_[i].hasName(name)) return i;
        return size_t{SIZE_MAX};
    };
    workbookEntry_ = findStream(WorkbookName);
    if (workbookEntry_ == SIZE_MAX) workbookEntry_ = findStream(BookName);
    // With no workbook stream, an EncryptionInfo stream marks the file as encrypted and nothing is
    // read. If all three names are missing, the open fails.
    if (workbookEntry_ == SIZE_MAX) {
        encryptionInfoEntry_ = findStream(EncryptionInfoName);
        if (encryptionInfoEntry_ == SIZE_MAX) throw qrerror("Xls::read(): EncryptionInfo section is not found");
        encrypted_ = true;
        return;
    }
    // These are fresh marks for this one read. readEntry throws if the workbook's chain reaches
    // the same sector twice.
    std::vector<bool> usedSectors(fat_.size());
    std::vector<bool> usedMiniSectors(miniFat_.size());
    // The workbook is read during open, so workbookStream can hand out a reference without
    // reading.
    readEntry(dir_[workbookEntry_], &workbook_, usedSectors, usedMiniSectors);
}

const std::vector<uint8_t>& CompoundFile::workbookStream() const {
    // Encryption is checked first, so an encrypted file reports that instead of a missing stream.
    if (encrypted_) throw qrerror("workbook is encrypted");
    if (workbookEntry_ == SIZE_MAX) throw qrerror("Xls::read(): stream is empty");
    return workbook_;
}

std::vector<uint8_t> CompoundFile::takeWorkbookStream() {
    // The checks run before anything is moved, so on an error the object keeps its workbook and
    // input.
    workbookStream();  // the same checks
    std::vector<uint8_t> stream = std::move(workbook_);
    // A moved-from vector is valid but unspecified, so workbook_ is reset to a known empty state.
    workbook_ = std::vector<uint8_t>();
    // The input is dropped as well, so only the returned bytes remain held. Streams can no longer
    // be read from the input afterwards.
    ownedInput_ = std::vector<uint8_t>();
    inputData_ = nullptr;
    inputSize_ = 0;
    return stream;
}

std::u16string CompoundFile::workbookStreamName() const {
    // Gives an empty string when no workbook stream was found, as with an encrypted file.
    return workbookEntry_ == SIZE_MAX ? std::u16string() : dir_[workbookEntry_].nameString();
}

uint64_t CompoundFile::declaredStreamSize(const DirEntry& entry) const {
    // Version 3 files keep a 32-bit size; some writers leave garbage in the
    // high half.
    return header_.majorVersion == 3 ? (entry.streamSize & 0xFFFFFFFFu) : entry.streamSize;
}

// The mini stream is kept in ordinary sectors chained from the root entry, dir_[0], and its length
// is the root's declared size. The walk stops after the sectors that size needs. Example: a root
// size of 1000 with 512-byte sectors wants 2 sectors, so a longer chain is cut there, while a
// shorter one returns fewer sectors.
std::vector<uint32_t> CompoundFile::miniStreamSectors() const {
    if (dir_.empty()) throw qrerror("Xls::goMiniSector(): _dir is empty");
    std::vector<uint32_t> chain;
    std::vector<bool> visited(fat_.size());
    const uint64_t wanted = (declaredStreamSize(dir_[0]) + sectorSize_ - 1) / sectorSize_;
    uint32_t sector = dir_[0].startingSector;
    while (sector != EndOfChain && chain.size() < wanted) {
        if (sector >= fat_.size()) throw qrerror("Xls::read(): sector is out of fat");
        if (visited[sector]) throw qrerror("Xls::read(): error in fat");
        visited[sector] = true;
        chain.push_back(sector);
        sector = fat_[sector];
    }
    return chain;
}

// Appends a stream's bytes to *out, or only walks the chain when out is null. Streams under the
// cutoff follow the mini FAT through the mini stream, and others follow the FAT. The caller owns
// the used-sector sets, so sharing them across calls makes a sector claimed by two streams throw.
// A precomputed miniChain saves rebuilding the mini stream chain on each call.
void CompoundFile::readEntry(const DirEntry& entry, std::vector<uint8_t>* out, std::vector<bool>& usedSectors,
                             std::vector<bool>& usedMiniSectors, const std::vector<uint32_t>* miniChain) const {
    // An EndOfChain start throws even when the declared size is zero.
    if (entry.startingSector == EndOfChain) throw qrerror("Xls::read(): stream is empty");
    const uint64_t declared = declaredStreamSize(entry);
    // A chain cannot hold more than the input; a larger declared size is a lie.
    uint64_t remaining = std::min<uint64_t>(declared, inputSize_);
    if (out) out->reserve(out->size() + remaining);

    // The cutoff is fixed at 4096 by the format, whatever the header says.
    if (declared < MiniStreamCutoff) {
        // A zero-length short stream returns without building the mini stream chain.
        if (remaining == 0) return;
        std::vector<uint32_t> ownChain;
        if (!miniChain) {
            ownChain = miniStreamSectors();
            miniChain = &ownChain;
        }
        const std::vector<uint32_t>& container = *miniChain;
        // Each regular sector holds perSector mini sectors. Example with 512 and 64: mini sector
        // 19 lies in container[2], at 3 * 64 = 192 bytes into that sector.
        const uint32_t perSector = sectorSize_ / miniSectorSize_;
        uint32_t mini = entry.startingSector;
        while (remaining > 0 && mini != EndOfChain) {
            if (mini >= miniFat_.size()) throw qrerror("Xls::read(): sector is out of fat");
            if (usedMiniSectors[mini]) throw qrerror("Xls::read(): error in fat");
            usedMiniSectors[mini] = true;
            const size_t position = mini / perSector;
            if (position >= container.size()) break;  // the mini stream ends early: return what there is
            const uint64_t offset = sectorOffset(container[position]) + uint64_t{mini % perSector} * miniSectorSize_;
            if (offset >= inputSize_) break;
            // remaining makes the last mini sector a partial copy, and inputSize_ - offset keeps
            // the copy inside the input.
            const uint64_t n = std::min<uint64_t>({remaining, miniSectorSize_, inputSize_ - offset});
            if (out) out->insert(out->end(), inputData_ + offset, inputData_ + offset + n);
            remaining -= n;
            mini = miniFat_[mini];
        }
        return;
    }

    // Streams of 4096 bytes or more come here, so remaining is at least 512 on entry.
    uint32_t sector = entry.startingSector;
    if (sector >= fat_.size()) throw qrerror("Xls::read(): sector is out of fat");
    while (remaining > 0 && sector != EndOfChain) {
        if (sector >= fat_.size()) throw qrerror("Xls::read(): sector is out of fat");
        if (usedSectors[sector]) throw qrerror("Xls::read(): error in fat");
        usedSectors[sector] = true;
        const uint64_t offset = sectorOffset(sector);
        if (offset >= inputSize_) break;  // truncated file: return what there is
        // Example: a 5000-byte stream in 512-byte sectors copies nine full sectors, then 392 bytes
        // from the tenth.
        const uint64_t n = std::min<uint64_t>({remaining, sectorSize_, inputSize_ - offset});
        if (out) out->insert(out->end(), inputData_ + offset, inputData_ + offset + n);
        remaining -= n;
        // A short copy with bytes still wanted means this sector was cut off by the end of the
        // input, so the walk stops there.
        if (n < sectorSize_ && remaining > 0) break;
        sector = fat_[sector];
    }
}

// Each call uses fresh used-sector sets, so the same stream can be read again. The mini stream
// chain is rebuilt on every call because no miniChain is passed.
std::vector<uint8_t> CompoundFile::readStream(size_t entryIndex) const {
    if (entryIndex >= dir_.size()) throw qrerror("index is out of range");
    std::vector<uint8_t> out;
    std::vector<bool> usedSectors(fat_.size());
    std::vector<bool> usedMiniSectors(miniFat_.size());
    readEntry(dir_[entryIndex], &out, usedSectors, usedMiniSectors);
    return out;
}

}  // namespace quire::xls
