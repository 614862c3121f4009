// The storages and streams of a compound file besides its workbook stream,
// gathered into a tree to be written back. Damage in one part leaves that
// part out and never fails the open: every directory entry is taken at most
// once, every sector serves one stream, and storages nest only so deep, so the
// work stays within the file's size.

#include <algorithm>
#include <set>

#include "common/qrerror.h"
#include "xls/compound_file.h"
#include "xls/directory_names.h"

namespace quire::xls {

namespace {

bool namesAWorkbookStream(const std::u16string& name) {
    return compareDirectoryNames(name, u"Workbook") == 0 || compareDirectoryNames(name, u"Book") == 0;
}

}  // namespace

struct CompoundFile::EntryWalk {
    std::vector<bool> taken;  // directory entries already reached
    std::vector<bool> usedSectors;
    std::vector<bool> usedMiniSectors;
    std::vector<uint32_t> miniChain;
    bool miniChainRead = false;
    bool miniChainBroken = false;
};

CompoundEntry CompoundFile::otherEntries() const {
    CompoundEntry root = CompoundEntry::emptyRoot();
    if (dir_.empty()) return root;
    std::copy(std::begin(dir_[0].clsid), std::end(dir_[0].clsid), root.clsid.begin());
    root.stateBits = dir_[0].stateBits;

    EntryWalk walk;
    walk.taken.resize(dir_.size());
    walk.taken[0] = true;
    walk.usedSectors.resize(fat_.size());
    walk.usedMiniSectors.resize(miniFat_.size());
    if (workbookEntry_ != SIZE_MAX) {
        // The workbook stream's sectors belong to it alone.
        try {
            readEntry(dir_[workbookEntry_], nullptr, walk.usedSectors, walk.usedMiniSectors);
        } catch (const qrerror&) {
            // Read once already at the open; what it holds is claimed.
        }
    }
    collectChildren(0, 1, walk, root.children);
    return root;
}

void CompoundFile::collectChildren(uint32_t storage, size_t level, EntryWalk& walk,
                                   std::vector<CompoundEntry>& out) const {
    // The storage's sibling tree, walked without recursion; an entry already
    // reached from anywhere is not followed again, which ends cycles.
    std::vector<uint32_t> members;
    std::vector<uint32_t> pending{dir_[storage].child};
    while (!pending.empty()) {
        const uint32_t index = pending.back();
        pending.pop_back();
        if (index >= dir_.size() || walk.taken[index]) continue;
        walk.taken[index] = true;
        const DirEntry& entry = dir_[index];
        if (entry.type != DirEntry::Storage && entry.type != DirEntry::Stream) continue;
        members.push_back(index);
        pending.push_back(entry.leftSibling);
        pending.push_back(entry.rightSibling);
    }
    std::sort(members.begin(), members.end());

    std::set<std::u16string, DirectoryNameLess> names;  // of the children kept
    for (uint32_t index : members) {
        if (index == workbookEntry_) continue;
        const DirEntry& entry = dir_[index];
        CompoundEntry kept;
        kept.name = entry.nameString();
        kept.type = entry.type;
        if (!validDirectoryName(kept.name) || (storage == 0 && namesAWorkbookStream(kept.name)) ||
            names.count(kept.name) != 0)
            continue;
        if (entry.type == DirEntry::Stream) {
            if (!readKeptStream(entry, walk, kept.data)) continue;
        } else {
            std::copy(std::begin(entry.clsid), std::end(entry.clsid), kept.clsid.begin());
            kept.stateBits = entry.stateBits;
            kept.creationTime = entry.creationTime;
            kept.modificationTime = entry.modificationTime;
            if (level < CompoundEntry::MaxLevel) collectChildren(index, level + 1, walk, kept.children);
        }
        names.insert(kept.name);
        out.push_back(std::move(kept));
    }
}

bool CompoundFile::readKeptStream(const DirEntry& entry, EntryWalk& walk, std::vector<uint8_t>& out) const {
    const uint64_t declared = declaredStreamSize(entry);
    if (declared == 0) return true;
    if (declared < MiniStreamCutoff && !walk.miniChainRead) {
        walk.miniChainRead = true;
        try {
            walk.miniChain = miniStreamSectors();
        } catch (const qrerror&) {
            walk.miniChainBroken = true;
        }
    }
    if (declared < MiniStreamCutoff && walk.miniChainBroken) return false;
    try {
        readEntry(entry, &out, walk.usedSectors, walk.usedMiniSectors, &walk.miniChain);
    } catch (const qrerror&) {
        return false;
    }
    // A chain that ends early is broken: half a stream is not written back.
    return out.size() == declared;
}

}  // namespace quire::xls
