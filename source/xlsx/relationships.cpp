/*
 * Keeps a relationships part's parsed document together with the highest numeric id in it, so that
 * new relationships get unused "rIdN" ids. Both read paths load the document through the base
 * class and then recount the ids. add raises that count. The lookup and removal methods scan the
 * relationship list one entry at a time, converting between UTF-8 strings and the document's wide
 * strings.
 */
#include "xlsx/relationships.h"

#include <cstdlib>

#include "common/text_codec.h"
#include "xlsx/package_names.h"

namespace quire {

void Relationships::read(const std::string& partName, const char* data, std::size_t size) {
    XmlFile::read(partName, data, size);
    countIds();
}

void Relationships::readFile(const std::string& partName, const std::string& path) {
    XmlFile::readFile(partName, path);
    countIds();
}

void Relationships::countIds() {
    // Reset first, so that a part read again does not keep the count of the previous one.
    counter_ = 0;
    const auto& rels = document();
    for (std::size_t i = 0; i < rels.size_Relationship(); ++i) {
        const std::wstring& id = rels.get_Relationship(i).get_Id();
        // The number is read after the first three characters, the "rId" prefix. wcstoul stops at
        // the first non-digit, so "rId12x" counts as 12 and an id with no digits there counts as
        // 0. Example: rId1 and rId5 leave counter_ at 5.
        if (id.size() <= 3) continue;
        const unsigned long number = std::wcstoul(id.c_str() + 3, nullptr, 10);
        if (number > counter_) counter_ = number;
    }
}

std::string Relationships::add(const std::string& type, const std::string& target, bool external) {
    // Incremented before use, so after rId1 and rId5 the new id is rId6.
    ++counter_;
    const std::string id = "rId" + std::to_string(counter_);
    std::string escaped;
    // Only spaces are percent-encoded; every other character of the target is kept as it is.
    for (char c : target) {
        if (c == ' ') escaped += "%20";
        else escaped += c;
    }
    auto& rel = document().append_Relationship();
    rel.set_Id(fromUtf8(id));
    rel.set_Type(fromUtf8(type));
    rel.set_Target(fromUtf8(escaped));
    // Hyperlink relationships are always marked external, whatever `external` says.
    if (external || type == package::kRelHyperlink) rel.set_TargetMode(relationships::ST_TargetMode_External);
    return id;
}

std::string Relationships::targetOfType(const std::string& type) const {
    const std::wstring wanted = fromUtf8(type);
    const auto& rels = document();
    // The first relationship of the type wins. An empty string means none was found, and it cannot
    // be told apart from an empty target.
    for (std::size_t i = 0; i < rels.size_Relationship(); ++i)
        if (rels.get_Relationship(i).get_Type() == wanted) return toUtf8(rels.get_Relationship(i).get_Target());
    return {};
}

// Looks up by exact id; like the other lookups it returns an empty string when nothing matches.
std::string Relationships::target(const std::string& id) const {
    const std::wstring wanted = fromUtf8(id);
    const auto& rels = document();
    for (std::size_t i = 0; i < rels.size_Relationship(); ++i)
        if (rels.get_Relationship(i).get_Id() == wanted) return toUtf8(rels.get_Relationship(i).get_Target());
    return {};
}

std::string Relationships::idOfTarget(const std::string& target) const {
    const std::wstring wanted = fromUtf8(target);
    const auto& rels = document();
    for (std::size_t i = 0; i < rels.size_Relationship(); ++i)
        if (rels.get_Relationship(i).get_Target() == wanted) return toUtf8(rels.get_Relationship(i).get_Id());
    return {};
}

void Relationships::removeById(const std::string& id) {
    const std::wstring wanted = fromUtf8(id);
    auto& rels = document();
    // Walking from the end means a deletion leaves the indexes still to be visited in place. Every
    // matching relationship is removed, not only the first.
    for (std::size_t i = rels.size_Relationship(); i > 0; --i)
        if (rels.get_Relationship(i - 1).get_Id() == wanted) rels.delete_Relationship(i - 1);
}

void Relationships::removeByTarget(const std::string& target) {
    const std::wstring wanted = fromUtf8(target);
    auto& rels = document();
    for (std::size_t i = rels.size_Relationship(); i > 0; --i)
        if (rels.get_Relationship(i - 1).get_Target() == wanted) rels.delete_Relationship(i - 1);
}

}  // namespace quire
