#pragma once
// What the view and print tests share: saving a book to a file, the text of a saved worksheet
// part, the order of its children and the attributes of one of its elements.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "api/IBookT.h"
#include "corpus.h"
#include "zip/ZipReader.h"
#include "zip_entries.h"

namespace quire::test {

inline std::wstring widePath(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Saves the book as `name` in a new temporary folder; "" (with a test failure) when that fails.
inline std::string saveInTemp(IBook& book, const std::string& name) {
    const std::string path = makeTempDir("quire-view-print-") + "/" + name;
    if (!book.save(widePath(path).c_str(), false)) {
        ADD_FAILURE() << "save failed: " << book.errorMessage();
        return "";
    }
    return path;
}

// One entry of a ZIP package, "" when it is not there.
inline std::string packageEntry(const std::string& path, const std::string& entry) {
    zip::ZipReader reader;
    reader.open(path);
    for (std::size_t i = 0; i < reader.entryCount(); ++i) {
        const std::wstring name = reader.entryName(i);
        if (std::string(name.begin(), name.end()) == entry) return reader.extract(i);
    }
    return "";
}

// The package at `path` with the first worksheet's text replaced, as bytes to load.
inline std::string withWorksheet(const std::string& path, const std::string& xml) {
    zip::ZipReader reader;
    reader.open(path);
    ZipEntries entries;
    for (std::size_t i = 0; i < reader.entryCount(); ++i) {
        const std::wstring wide = reader.entryName(i);
        std::string name(wide.begin(), wide.end());
        entries.emplace_back(name, name == "xl/worksheets/sheet1.xml" ? xml : reader.extract(i));
    }
    return zipped(entries);
}

inline std::string worksheetXml(const std::string& path, int number = 1) {
    return packageEntry(path, "xl/worksheets/sheet" + std::to_string(number) + ".xml");
}

// The local names of the worksheet element's children, in document order.
inline std::vector<std::string> worksheetChildren(const std::string& xml) {
    std::vector<std::string> names;
    int depth = 0;
    static const std::regex tag("<(/?)([A-Za-z_][\\w.]*:)?([A-Za-z_][\\w.]*)[^>]*?(/?)>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), tag), end; it != end; ++it) {
        const auto& match = *it;
        if (match[0].str().rfind("<?", 0) == 0) continue;
        if (match[1].length()) {
            --depth;
            continue;
        }
        if (depth == 1) names.push_back(match[3].str());
        if (!match[4].length()) ++depth;
    }
    return names;
}

// The attributes of the first element of that local name; {"-": "missing"} when there is none.
inline std::map<std::string, std::string> attributesOf(const std::string& xml, const std::string& element) {
    std::map<std::string, std::string> attributes;
    const std::regex start("<(?:[A-Za-z_][\\w.]*:)?" + element + "([\\s/>][^>]*)>");
    std::smatch found;
    if (!std::regex_search(xml, found, start)) return {{"-", "missing"}};
    const std::string text = found[1].str();
    static const std::regex attribute("([A-Za-z_:][\\w.:]*)=\"([^\"]*)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it)
        attributes[(*it)[1].str()] = (*it)[2].str();
    return attributes;
}

using Attributes = std::map<std::string, std::string>;

}  // namespace quire::test
