/*
 * Keeps a book's shared string table. add escapes the text, encodes it as UTF-8, and returns the
 * index of an equal plain entry or of a newly appended one. appendCopy copies another table's
 * entry as it stands, and get or getInto read entries back. findPlain serves add through a hash
 * index of plain entries; the index is filled lazily up to the table's current size and rebuilt
 * from scratch if the table got shorter. Each add raises the count attribute through
 * countReference, and each append sets uniqueCount to the entry count.
 */
#include "xlsx/xml_shared_strings.h"

#include "common/text_codec.h"
#include "xlsx/xstring_escape.h"

namespace quire {

namespace {
constexpr std::size_t kMaxStringLength = 32767;
}

template <class Tag>
int SharedStrings<Tag>::add(const std::wstring& text) {
    // The limit counts UTF-16 units, as in the binary engine, whatever the width of wchar_t.
    if (utf16Length(text) > kMaxStringLength) throw qrerror("string is too long");
    // Lookup compares these escaped UTF-8 bytes, not the wide text.
    const std::string stored = ooxml::write_utf8(encodeXstring(text));
    // Counted before the lookup, so a reused entry counts a reference just as a new one does; a
    // text over the limit counts nothing.
    countReference();
    if (const int found = findPlain(stored); found >= 0) return found;
    auto& table = this->document();
    table.append_plain_si(stored);
    table.set_uniqueCount(static_cast<std::uint32_t>(table.size_si()));
    // The new entry is last: with 3 entries before, size becomes 4 and the index is 3.
    return static_cast<int>(table.size_si()) - 1;
}

template <class Tag>
int SharedStrings<Tag>::findPlain(std::string_view stored) {
    const auto& table = this->document();
    const std::hash<std::string_view> hash;
    // Entries are only ever appended: what was indexed stays right, unless the table was read again.
    if (indexedUpTo_ > table.size_si()) {
        plainByHash_.clear();
        indexedUpTo_ = 0;
    }
    // Rich entries are stepped over without being indexed, so add never returns one even when its
    // text matches.
    for (; indexedUpTo_ < table.size_si(); ++indexedUpTo_)
        if (!table.rich_si(indexedUpTo_))
            plainByHash_.emplace(hash(table.plain_si(indexedUpTo_)), static_cast<int>(indexedUpTo_));
    const auto [first, last] = plainByHash_.equal_range(hash(stored));
    int found = -1;
    // Equal hashes need not mean equal text, so each candidate is compared; among duplicates in a
    // read table the lowest index wins.
    for (auto it = first; it != last; ++it)
        if (table.plain_si(static_cast<std::size_t>(it->second)) == stored && (found < 0 || it->second < found))
            found = it->second;
    return found;
}

template <class Tag>
int SharedStrings<Tag>::appendCopy(const SharedStrings& source, int index) {
    const auto& from = source.document();
    if (index < 0 || static_cast<std::size_t>(index) >= from.size_si())
        throw qrerror("index is out of range or no value");
    auto& table = this->document();
    // Plain text is copied without a duplicate check, so the table may hold the same text twice
    // after this.
    if (const auto* rich = from.rich_si(static_cast<std::size_t>(index))) table.append_rich_si() = *rich;
    else table.append_plain_si(from.plain_si(static_cast<std::size_t>(index)));
    table.set_uniqueCount(static_cast<std::uint32_t>(table.size_si()));
    return static_cast<int>(table.size_si()) - 1;
}

template <class Tag>
void SharedStrings<Tag>::countReference() {
    auto& table = this->document();
    // An unknown count is recounted from the cells when the book is saved.
    if (!table.count_unknown()) table.set_count(table.isset_count() ? table.get_count() + 1 : 1);
}

template <class Tag>
std::wstring SharedStrings<Tag>::get(int index) const {
    std::wstring text;
    getInto(index, text);
    return text;
}

template <class Tag>
void SharedStrings<Tag>::getInto(int index, std::wstring& text) const {
    const auto& table = this->document();
    if (index < 0 || static_cast<std::size_t>(index) >= table.size_si())
        throw qrerror("index is out of range or no value");
    const auto* entry = table.rich_si(static_cast<std::size_t>(index));
    if (!entry) {
        ooxml::read_value(table.plain_si(static_cast<std::size_t>(index)), text);
        return;
    }
    // Cleared because the run loop below appends to the reused storage.
    text.clear();
    if (const auto* t = entry->find_t()) {
        text = t->get_value();
        return;
    }
    for (std::size_t i = 0; i < entry->size_r(); ++i)
        if (const auto* t = entry->get_r(i).find_t()) text += t->get_value();
}

template class SharedStrings<excelNormal_tag>;
template class SharedStrings<excelStrict_tag>;

}  // namespace quire
