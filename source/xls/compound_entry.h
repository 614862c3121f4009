#pragma once

// A storage or stream of a compound file with everything below it, as the
// book keeps what the file holds besides its workbook stream (macros,
// embedded objects, document properties) to write it back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xls/dir_entry.h"
#include "xls/directory_names.h"

namespace quire::xls {

struct CompoundEntry {
    // The root's children are on level 1; nothing lies deeper than this
    // (real files nest a few levels: a VBA project's forms, an embedded
    // object's own storages).
    static constexpr size_t MaxLevel = 32;

    std::u16string name;              // empty for the root
    uint8_t type = DirEntry::Stream;  // Stream, Storage, or Root for the top of a tree
    // Storages and the root only: the format wants them zero on streams.
    std::array<uint8_t, 16> clsid{};
    uint32_t stateBits = 0;
    uint64_t creationTime = 0;            // storages only; the root's is always zero
    uint64_t modificationTime = 0;        // storages only
    std::vector<uint8_t> data;            // streams only
    std::vector<CompoundEntry> children;  // storages and the root, in directory order

    // The top of a tree with nothing below it.
    static CompoundEntry emptyRoot() {
        CompoundEntry root;
        root.type = DirEntry::Root;
        return root;
    }

    // The child of that name, compared as the directory compares names; null when there is none.
    const CompoundEntry* child(const std::u16string& childName) const {
        for (const CompoundEntry& c : children)
            if (compareDirectoryNames(c.name, childName) == 0) return &c;
        return nullptr;
    }
};

}  // namespace quire::xls
