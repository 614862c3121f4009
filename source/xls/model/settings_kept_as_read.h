#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace quire {

// Settings records that came in a size other than their layout's, and every SheetProtection
// (whose reserved fields other writers fill as they like). We read what fits of them,
// and write each back byte for byte for as long as its setting keeps the value it was loaded
// with: whatever the writer put in the bytes we do not know stays as it was. Once an operation
// changes the setting, the record is written in our own form.
class SettingsKeptAsRead {
public:
    // Our own form of a record of the type, from the model; false when we would write none.
    using OwnForm = std::function<bool(uint16_t type, std::vector<uint8_t>& out)>;

    // The last record of a type wins, as its values do in the model.
    void keep(uint16_t type, const uint8_t* data, size_t size);
    bool empty() const { return entries_.empty(); }
    // Once the load is complete: remembers our own form of each record for the model as loaded.
    void settle(const OwnForm& ownForm);
    // What to write for a record of the type whose own form now is `ours` (null when we would
    // write none): the record as read while that form is the one of the load, else `ours`.
    const std::vector<uint8_t>* choose(uint16_t type, const std::vector<uint8_t>* ours) const;

private:
    struct Entry {
        std::vector<uint8_t> asRead;
        bool settled = false;
        bool ownFormPresent = false;
        std::vector<uint8_t> ownFormAsLoaded;
    };
    std::map<uint16_t, Entry> entries_;
};

}  // namespace quire
