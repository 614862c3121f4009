/*
 * Builds a deflated ZIP archive in memory by adding each named entry to a ZipWriter in the given
 * order, then copies the finished buffer into a byte string.
 */
#include "zip_entries.h"

#include "zip/ZipWriter.h"

namespace quire::test {

std::string zipped(const ZipEntries& entries) {
    zip::ZipWriter writer;
    writer.createInMemory();
    for (const auto& [name, bytes] : entries) writer.add(name, bytes.data(), bytes.size());
    writer.close();
    const zip::ZipBuffer buffer = writer.takeBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}

}  // namespace quire::test
