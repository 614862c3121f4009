/*
 * Holds each record type's raw bytes and, at write time, decides whether to reuse them. keep
 * replaces an entry, settle must follow loading to capture each type's own form, and choose
 * compares against that capture.
 */
#include "settings_kept_as_read.h"

namespace quire {

void SettingsKeptAsRead::keep(uint16_t type, const uint8_t* data, size_t size) {
    Entry& entry = entries_[type];
    entry = Entry();
    entry.asRead.assign(data, data + size);
}

void SettingsKeptAsRead::settle(const OwnForm& ownForm) {
    for (auto& [type, entry] : entries_) {
        entry.ownFormAsLoaded.clear();
        entry.ownFormPresent = ownForm(type, entry.ownFormAsLoaded);
        if (!entry.ownFormPresent) entry.ownFormAsLoaded.clear();
        entry.settled = true;
    }
}

const std::vector<uint8_t>* SettingsKeptAsRead::choose(uint16_t type, const std::vector<uint8_t>* ours) const {
    auto found = entries_.find(type);
    if (found == entries_.end() || !found->second.settled) return ours;
    const Entry& entry = found->second;
    // Both absent also counts as unchanged; a present form must match the one captured byte for
    // byte.
    bool unchanged = ours ? entry.ownFormPresent && *ours == entry.ownFormAsLoaded : !entry.ownFormPresent;
    return unchanged ? &entry.asRead : ours;
}

}  // namespace quire
