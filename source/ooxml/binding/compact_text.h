#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quire::ooxml {

// UTF-8 text in 16 bytes: up to 14 bytes inside the object (numbers, shared-string indexes),
// longer texts in a block on the heap that copies share, counting references, since the text
// never changes in place. Cells hold their values in these, so a million cells stay small, and
// a million cells of a few thousand distinct inline strings hold each string once.
class compact_text {
public:
    static constexpr std::size_t inline_capacity = 14;

    compact_text() { clear_inline(); }
    compact_text(const compact_text& other) {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        if (on_heap()) references()->fetch_add(1, std::memory_order_relaxed);
    }
    compact_text(compact_text&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.clear_inline();
    }
    compact_text& operator=(const compact_text& other) {
        if (this != &other) {
            compact_text copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    compact_text& operator=(compact_text&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.clear_inline();
        }
        return *this;
    }
    ~compact_text() { release(); }

    std::string_view view() const {
        if (on_heap()) {
            std::uint32_t size;
            std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
            return {block() + kCountBytes, size};
        }
        return {reinterpret_cast<const char*>(bytes_), bytes_[kTag]};
    }
    bool empty() const { return view().empty(); }
    void assign(std::string_view text);
    void clear() {
        release();
        clear_inline();
    }

private:
    using counter = std::atomic<std::uint32_t>;
    static constexpr std::size_t kTag = inline_capacity + 1;
    static constexpr std::size_t kCountBytes = sizeof(std::uint64_t);  // keeps the text after the count aligned
    static constexpr unsigned char kHeap = 0xFF;
    bool on_heap() const { return bytes_[kTag] == kHeap; }
    char* block() const {
        char* data;
        std::memcpy(&data, bytes_, sizeof data);
        return data;
    }
    counter* references() const { return reinterpret_cast<counter*>(block()); }
    void clear_inline() {
        bytes_[0] = 0;
        bytes_[kTag] = 0;
    }
    void release();

    unsigned char bytes_[16];
};

}  // namespace quire::ooxml
