#pragma once

// How the compound file's directory names its storages and streams: which
// names may be written, and the order in which a storage's sibling tree
// keeps them.

#include <string>

namespace quire::xls {

// Upper case as the directory compares names: the simple mappings of the
// scripts that real files use (Latin, Greek, Cyrillic, full-width Latin);
// other units stay as they are.
char16_t directoryUpper(char16_t c);

// Negative, zero or positive as a sorts before, equals or after b: shorter
// names first, then unit by unit in upper case.
int compareDirectoryNames(const std::u16string& a, const std::u16string& b);

struct DirectoryNameLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const { return compareDirectoryNames(a, b) < 0; }
};

// One to 31 units, none of them zero, '/', '\', ':' or '!'.
bool validDirectoryName(const std::u16string& name);

}  // namespace quire::xls
