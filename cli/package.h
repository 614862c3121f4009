#pragma once
// What the command reads of an Open XML package itself, because the library does not report it:
// the entries' names and the text of small parts (which namespaces the package speaks, whether it
// holds macros).
#include <string>
#include <vector>

namespace quire::cli {

class Package {
public:
    // Reads the central directory; false when the file is not a ZIP archive this can read.
    bool open(const std::string& path);
    const std::vector<std::string>& names() const { return names_; }
    bool has(const std::string& name) const;
    // The inflated text of an entry of at most `limit` bytes; "" when it is missing, larger or damaged.
    std::string text(const std::string& name, std::size_t limit = 4u << 20) const;

private:
    struct Entry {
        std::string name;
        unsigned method = 0;
        unsigned long long compressedSize = 0;
        unsigned long long size = 0;
        unsigned long long headerOffset = 0;
    };
    std::string path_;
    std::vector<Entry> entries_;
    std::vector<std::string> names_;
};

// What the package's parts say about it.
struct PackageTraits {
    bool strict = false;         // the ISO Strict namespaces
    bool macroEnabled = false;   // a macro-enabled workbook or template
    bool hasMacros = false;      // a VBA project part
};
PackageTraits packageTraits(const std::string& path);

}  // namespace quire::cli
