#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace quire::xls {

// The MD4 message digest (RFC 1320). The drawing layer names each stored picture by the MD4
// digest of its bytes; nothing here is used for security.
std::array<uint8_t, 16> md4(const uint8_t* data, size_t size);

}  // namespace quire::xls
