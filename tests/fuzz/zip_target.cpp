// The ZIP reader as the Open XML engine uses it: directory, names, every entry extracted with
// its CRC checked, under the engine's inflation bound. The entries that extract are then
// written into a new archive, which must read back the same.
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

namespace quire::fuzz::zip {

namespace {

// What XMLBookImplT asks of the reader by default.
constexpr unsigned kEngineInflateRatio = 100;

using Entries = std::vector<std::pair<std::wstring, std::string>>;

void rewrite(const Entries& entries) {
    try {
        quire::zip::ZipWriter writer;
        writer.createInMemory();
        for (const auto& [name, bytes] : entries) writer.add(name, bytes.data(), bytes.size());
        writer.close();
        const quire::zip::ZipBuffer buffer = writer.takeBuffer();
        quire::zip::ZipReader reader;
        reader.open(buffer.data(), buffer.size());
        fuzzCheck(reader.entryCount() == entries.size(), "a written archive keeps its entries");
        for (size_t i = 0; i < entries.size(); ++i) {
            fuzzCheck(reader.entryName(i) == entries[i].first, "a written entry keeps its name");
            fuzzCheck(reader.extract(i) == entries[i].second, "a written entry keeps its bytes");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rewriting failed: %s\n", e.what());
        fuzzCheck(false, "entries that were read write into an archive that reads back");
    }
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    Entries entries;
    try {
        quire::zip::ZipReader reader;
        reader.setMaxInflateRatio(kEngineInflateRatio);
        reader.open(data, size);
        for (size_t i = 0; i < reader.entryCount(); ++i) {
            const std::wstring name = reader.entryName(i);
            reader.entryNameUtf8(i);
            reader.find(name, false);
            try {
                std::string bytes = reader.extract(i);
                if (!name.empty())  // the writer refuses empty names, as it should
                    entries.emplace_back(name, std::move(bytes));
            } catch (const std::exception&) {
                // A damaged entry does not stop the others.
            }
        }
    } catch (const std::exception&) {
        return;
    }
    if (entries.size() <= 64) rewrite(entries);
}

}  // namespace quire::fuzz::zip
