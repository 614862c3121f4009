// Bounds that keep hostile archives from exhausting memory or time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quire::zip {

// Deflate cannot expand data by more than 1032:1 (a 258-byte match in two
// bits); a declared size beyond that, plus a small allowance for tiny
// entries, cannot be the true size of a deflated entry.
constexpr std::uint64_t maxDeflateRatio = 1032;
constexpr std::uint64_t deflateRatioAllowance = 4096;

// Entries that inflate to no more than this are not held to an inflation ratio set by the
// caller: small entries of repeated text compress far better than large ones and cost
// little memory.
constexpr std::uint64_t inflateRatioExemptSize = std::uint64_t(1) << 20;  // 1 MiB

// Default ceiling for one entry extracted into memory.
constexpr std::uint64_t defaultMaxMemoryEntrySize = std::uint64_t(1) << 30;  // 1 GiB

// Entries are deflated in pieces of this size where the codec compresses whole buffers only.
constexpr std::size_t deflatePieceSize = std::size_t(1) << 20;  // 1 MiB

// Transfer buffer between storage and codec.
constexpr std::size_t defaultTransferBufferSize = 0x10000;

}  // namespace quire::zip
