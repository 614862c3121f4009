// The OLE2 compound file reader: header, DIFAT, FAT, mini FAT, directory and every stream;
// then the workbook stream and the tree of the other storages and streams written into a new
// file, which must open again with the same workbook stream (padded as the writer pads it) and
// the same tree.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "xls/compound_file.h"

namespace quire::fuzz::compound_file {

namespace {

bool sameTree(const xls::CompoundEntry& a, const xls::CompoundEntry& b) {
    if (a.name != b.name || a.type != b.type || a.clsid != b.clsid || a.stateBits != b.stateBits ||
        a.creationTime != b.creationTime || a.modificationTime != b.modificationTime || a.data != b.data ||
        a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.children.size(); ++i)
        if (!sameTree(a.children[i], b.children[i])) return false;
    return true;
}

void rewrite(const std::vector<uint8_t>& workbook, const xls::CompoundEntry& others) {
    try {
        std::vector<uint8_t> file;
        xls::writeCompoundFile(workbook, others, file);
        xls::CompoundFile again;
        again.openView(file.data(), file.size());
        // The writer pads a short workbook stream with zeros to the mini stream cutoff.
        const std::vector<uint8_t>& read = again.workbookStream();
        const bool padded = read.size() == std::max<size_t>(workbook.size(), xls::CompoundFile::MiniStreamCutoff) &&
                            std::equal(workbook.begin(), workbook.end(), read.begin()) &&
                            std::all_of(read.begin() + static_cast<std::ptrdiff_t>(workbook.size()), read.end(),
                                        [](uint8_t b) { return b == 0; });
        fuzzCheck(padded, "a written compound file gives its workbook stream back");
        fuzzCheck(sameTree(again.otherEntries(), others), "a written compound file gives its other entries back");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rewriting failed: %s\n", e.what());
        fuzzCheck(false, "a compound file written from what was read opens again");
    }
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    try {
        xls::CompoundFile container;
        container.openView(data, size);
        for (size_t i = 0; i < container.directory().size(); ++i) {
            try {
                container.readStream(i);
            } catch (const std::exception&) {
                // One damaged stream does not stop the others from being read.
            }
        }
        const xls::CompoundEntry others = container.otherEntries();
        if (container.encrypted()) return;
        rewrite(container.workbookStream(), others);
    } catch (const std::exception&) {
        // Reported as the load's message.
    }
}

}  // namespace quire::fuzz::compound_file
