// The OLE2 compound file reader: header, DIFAT, FAT, mini FAT, directory and every stream;
// then the workbook stream and the other root streams written into a new file, which must
// open again with the same workbook stream (padded as the writer pads it).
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

void rewrite(const std::vector<uint8_t>& workbook, const std::vector<xls::CompoundStream>& others) {
    xls::CompoundFile out;
    out.setWorkbookStream(workbook);
    try {
        for (const xls::CompoundStream& stream : others) out.addStream(stream.name, stream.data);
    } catch (const std::exception&) {
        out.clearStreams();  // a name the writer refuses; the workbook stream alone is enough
    }
    try {
        std::vector<uint8_t> file;
        out.close(file);
        xls::CompoundFile again;
        again.openView(file.data(), file.size());
        // The writer pads a short workbook stream with zeros to the mini stream cutoff.
        const std::vector<uint8_t>& read = again.workbookStream();
        const bool padded = read.size() == std::max<size_t>(workbook.size(), xls::CompoundFile::MiniStreamCutoff) &&
                            std::equal(workbook.begin(), workbook.end(), read.begin()) &&
                            std::all_of(read.begin() + static_cast<std::ptrdiff_t>(workbook.size()), read.end(),
                                        [](uint8_t b) { return b == 0; });
        fuzzCheck(padded, "a written compound file gives its workbook stream back");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rewriting failed: %s\n", e.what());
        fuzzCheck(false, "a compound file written from streams that were read opens again");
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
        const std::vector<xls::CompoundStream> others = container.rootStreams();
        if (container.encrypted()) return;
        rewrite(container.workbookStream(), others);
    } catch (const std::exception&) {
        // Reported as the load's message.
    }
}

}  // namespace quire::fuzz::compound_file
