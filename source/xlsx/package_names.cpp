/*
 * Maps between the names that parts of an Open XML package go by: it normalises and compares part
 * names, derives a part's relationships part and folder, resolves relationship targets against
 * folders, and picks the workbook content type for a file name. The functions share no state, and
 * the comparing ones take names that have already been through normalisePartName.
 */
#include "xlsx/package_names.h"
#include "common/ascii_case.h"

#include <cwctype>
#include <unordered_map>
#include <vector>

namespace quire::package {

std::string normalisePartName(const std::string& name) {
    std::string result = name;
    for (char& c : result)
        if (c == '\\') c = '/';
    // Example: "xl\workbook.xml" comes out as "/xl/workbook.xml", and an empty name as "/".
    if (result.empty() || result[0] != '/') result.insert(result.begin(), '/');
    return result;
}

std::string partNameKey(const std::string& normalisedName) { return asciiLower(normalisedName); }

std::pair<std::size_t, std::size_t> firstSamePartNames(const std::vector<std::string>& normalisedNames) {
    std::unordered_map<std::string, std::size_t> seen;
    seen.reserve(normalisedNames.size());
    for (std::size_t i = 0; i < normalisedNames.size(); ++i) {
        // emplace keeps the first index stored for a key, so a failed insert pairs the earlier
        // index with this one: "/A.xml", "/b.xml", "/a.xml" gives {0, 2}.
        const auto placed = seen.emplace(partNameKey(normalisedNames[i]), i);
        if (!placed.second) return {placed.first->second, i};
    }
    return {std::string::npos, std::string::npos};
}

std::string relationshipsPartName(const std::string& partName) {
    const std::size_t slash = partName.rfind('/');
    if (slash == std::string::npos) return "/_rels/" + partName + ".rels";
    // "/xl/workbook.xml" gives "/xl/_rels/workbook.xml.rels"; a name without any "/" is treated as
    // lying at the root.
    return partName.substr(0, slash + 1) + "_rels/" + partName.substr(slash + 1) + ".rels";
}

std::string resolveWorkbookTarget(const std::string& target) {
    if (target.compare(0, 4, "/xl/") == 0) return target;
    return "/xl/" + target;
}

std::string partFolder(const std::string& partName) {
    const std::size_t slash = partName.rfind('/');
    return slash == std::string::npos ? std::string() : partName.substr(0, slash);
}

std::string resolveRelative(const std::string& folder, const std::string& target) {
    // A target starting with "/" ignores the folder.
    std::string path = !target.empty() && target[0] == '/' ? target : folder + "/" + target;
    std::vector<std::string> segments;
    std::size_t at = 0;
    // Running up to at == size handles the last segment, which has no slash after it. Empty
    // segments from "//" or the leading "/" are dropped, and so is ".." above the root. Example:
    // "/xl/worksheets" and "../drawings/d1.xml" give "/xl/drawings/d1.xml".
    while (at <= path.size()) {
        std::size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        const std::string segment = path.substr(at, next - at);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = next + 1;
    }
    std::string result;
    for (const auto& segment : segments) result += "/" + segment;
    return result.empty() ? "/" : result;
}

const char* workbookTypeForFileName(const std::wstring& fileName) {
    // At least one character must come before the five-character ending, so ".xlsx" alone yields
    // null; the ending is compared without regard to case.
    if (fileName.size() < 6) return nullptr;
    std::wstring ending = fileName.substr(fileName.size() - 5);
    for (wchar_t& c : ending) c = static_cast<wchar_t>(std::towlower(c));
    if (ending == L".xlsx") return kXlsxMain;
    if (ending == L".xltx") return kXltxMain;
    if (ending == L".xlsm") return kXlsmMain;
    if (ending == L".xltm") return kXltmMain;
    return nullptr;
}

}  // namespace quire::package
