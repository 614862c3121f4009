#include "ooxml/binding/compact_text.h"

#include <limits>
#include <new>

namespace quire::ooxml {

static_assert(sizeof(std::atomic<std::uint32_t>) <= sizeof(std::uint64_t), "the count fits before the text");

void compact_text::assign(std::string_view text) {
    if (text.size() < kTag) {
        // The text may be our own (assigning a view of ourselves): copy before releasing.
        unsigned char copy[kTag];
        if (!text.empty()) std::memcpy(copy, text.data(), text.size());
        release();
        if (!text.empty()) std::memcpy(bytes_, copy, text.size());
        bytes_[kTag] = static_cast<unsigned char>(text.size());
        return;
    }
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    char* data = new char[kCountBytes + text.size()];
    new (data) counter(1);
    std::memcpy(data + kCountBytes, text.data(), text.size());
    release();
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &data, sizeof data);
    std::memcpy(bytes_ + sizeof data, &size, sizeof size);
    bytes_[kTag] = kHeap;
}

void compact_text::release() {
    if (!on_heap()) return;
    // The last copy frees the block; the count is trivially destructible.
    if (references()->fetch_sub(1, std::memory_order_acq_rel) == 1) delete[] block();
    clear_inline();
}

}  // namespace quire::ooxml
