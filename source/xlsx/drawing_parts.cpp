/*
 * Helpers the sheet drawing code shares for naming new parts, writing relationship targets and
 * numbering shapes. freePartName picks an unused part name, targetFrom turns two absolute part
 * names into the target written in `from`'s relationships, and relationshipTo reuses or adds a
 * relationship. findLink reads one relationship back by id, and unescapedTarget undoes the "%20"
 * that relationshipTo writes into the targets it compares. nextShapeIdInText scans a drawing's
 * serialized text for cNvPr ids.
 */
#include "xlsx/drawing_parts.h"

#include <cstdlib>

namespace quire::drawing_parts {

std::string freePartName(const std::map<std::string, XFile*>& parts, const std::string& prefix,
                         const std::string& suffix) {
    // Every candidate is checked against every part, and the first unused number wins: with
    // image1.png and Image2.png present, the result is image3.png.
    for (unsigned long n = 1;; ++n) {
        std::string name = prefix + std::to_string(n) + suffix;
        // Part names are equal when they differ in letter case only.
        bool used = false;
        const std::string key = package::partNameKey(name);
        for (const auto& entry : parts)
            if (package::partNameKey(entry.first) == key) {
                used = true;
                break;
            }
        if (!used) return name;
    }
}

std::string targetFrom(const std::string& from, const std::string& to) {
    const std::string root = "/xl/";
    // When either name lies outside /xl/, the absolute `to` is returned unchanged.
    if (from.compare(0, root.size(), root) != 0 || to.compare(0, root.size(), root) != 0) return to;
    // Parts one folder below /xl reach the others through "..".
    const std::string fromFolder = package::partFolder(from);
    // A part directly in /xl drops the root: "/xl/media/image1.png" becomes "media/image1.png".
    if (fromFolder == "/xl") return to.substr(root.size());
    if (package::partFolder(fromFolder) != "/xl") return to;
    // substr(3) removes "/xl" but keeps its slash: "/xl/media/image1.png" becomes
    // "../media/image1.png".
    return ".." + to.substr(3);
}

std::string relationshipTo(Relationships& rels, const std::string& type, const std::string& target, bool external) {
    const auto& document = rels.document();
    std::string escaped;
    // Spaces become "%20" before the comparison, the form in which stored targets are compared;
    // add still receives the unescaped target.
    for (char c : target) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
    const std::wstring wantedType = fromUtf8(type), wantedTarget = fromUtf8(escaped);
    for (std::size_t i = 0; i < document.size_Relationship(); ++i) {
        const auto& rel = document.get_Relationship(i);
        const bool isExternal =
            rel.isset_TargetMode() && rel.get_TargetMode() == relationships::ST_TargetMode_External;
        // Type, target and mode must all match, so a relationship with the same target but another
        // mode gets its own id.
        if (rel.get_Type() == wantedType && rel.get_Target() == wantedTarget && isExternal == external)
            return toUtf8(rel.get_Id());
    }
    return rels.add(type, target, external);
}

// `link` is written only when the id is found; otherwise it is left as it was and the result is
// false.
bool findLink(const Relationships& rels, const std::string& id, Link& link) {
    const auto& document = rels.document();
    const std::wstring wanted = fromUtf8(id);
    for (std::size_t i = 0; i < document.size_Relationship(); ++i) {
        const auto& rel = document.get_Relationship(i);
        if (rel.get_Id() != wanted) continue;
        link.type = toUtf8(rel.get_Type());
        link.target = toUtf8(rel.get_Target());
        link.external = rel.isset_TargetMode() && rel.get_TargetMode() == relationships::ST_TargetMode_External;
        return true;
    }
    return false;
}

std::string unescapedTarget(const std::string& target) {
    std::string out;
    for (std::size_t i = 0; i < target.size(); ++i) {
        // Only "%20" is decoded and other escapes stay as written; `i += 2` and the loop's
        // increment step over the three characters.
        if (target.compare(i, 3, "%20") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += target[i];
        }
    }
    return out;
}

unsigned nextShapeIdInText(const std::string& text) {
    unsigned long largest = 1;
    // A plain text search, not an XML parse; each search resumes 5 characters (the length of
    // "cNvPr") past the last match.
    for (std::size_t at = text.find("cNvPr"); at != std::string::npos; at = text.find("cNvPr", at + 5)) {
        // Only the start tag of a cNvPr element: "<" and an optional prefix before the name.
        const std::size_t open = text.rfind('<', at);
        // A ">" or whitespace between the "<" and the match rejects it, so "<xdr:cNvPr" counts but
        // a "cNvPr" inside an attribute value or element text does not.
        if (open == std::string::npos || text.find_first_of("> \t\r\n", open) < at) continue;
        const std::size_t end = text.find('>', at);
        // The id attribute must lie in the same start tag, before its ">".
        const std::size_t id = text.find(" id=\"", at);
        if (id == std::string::npos || id > end) continue;
        const unsigned long value = std::strtoul(text.c_str() + id + 5, nullptr, 10);
        // `largest` starts at 1, so a drawing without ids yields 2; ids of 0xFFFFFFF0 or more are
        // ignored so that adding one still fits in unsigned. Ids 2 and 5 give 6.
        if (value > largest && value < 0xFFFFFFF0ul) largest = value;
    }
    return static_cast<unsigned>(largest + 1);
}

}  // namespace quire::drawing_parts
