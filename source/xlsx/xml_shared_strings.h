#pragma once
// The shared string table of a book: string cells hold an index into it.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "xlsx/flavour.h"
#include "xlsx/xfile.h"

namespace quire {

template <class Tag>
class SharedStrings : public XmlFile<typename XmlFlavour<Tag>::Sst> {
public:
    SharedStrings() : XmlFile<typename XmlFlavour<Tag>::Sst>("sst") {}
    // Index of the text: each distinct plain text is stored once, whether the table was read
    // or made here.
    int add(const std::wstring& text);
    // The text of an entry as the file holds it (escapes not decoded).
    std::wstring get(int index) const;
    // The same into `text`, whose storage is reused.
    void getInto(int index, std::wstring& text) const;
    int size() const { return static_cast<int>(this->document().size_si()); }
    // Appends entry `index` of another table as it stands there, runs and all; its index.
    // The cells that refer to it are counted by countReference.
    int appendCopy(const SharedStrings& source, int index);
    // One more cell refers to an entry of the table.
    void countReference();

private:
    // The plain entry holding exactly this text (UTF-8 as stored), or -1.
    int findPlain(std::string_view stored);

    // Plain entries by the hash of their text; entries from indexedUpTo_ on are not in it yet.
    std::unordered_multimap<std::size_t, int> plainByHash_;
    std::size_t indexedUpTo_ = 0;
};

}  // namespace quire
