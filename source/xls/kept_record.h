#pragma once
#include <cstdint>
#include <vector>

namespace quire {

// A record kept verbatim (id and payload) to be written back where it was read.
struct KeptRecord {
    uint16_t id = 0;
    std::vector<uint8_t> data;
};

}  // namespace quire
