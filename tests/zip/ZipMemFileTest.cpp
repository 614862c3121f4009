/*
 * Checks the in-memory file behind the archive. Its own buffer grows in geometric steps that are
 * whole multiples of 1024 bytes, and seeking past the end then writing zero-fills the gap. A
 * caller's buffer can be attached read-only or with fixed writable capacity, and the file never
 * owns it. detach hands an owned buffer to the caller, and setLength cuts the data.
 */
#include "ZipException.h"
#include "ZipMemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using quire::zip::CZipException;
using quire::zip::CZipMemFile;

// The first one-byte write allocates a 1024-byte capacity. After 1501 bytes the capacity is still
// a multiple of 1024 and at least the length.
TEST(ZipMemFileGrowth, CapacityGrowsInWholeSteps) {
    CZipMemFile file;
    file.write("a", 1);
    EXPECT_EQ(file.capacity(), 1024u);
    const std::string block(1500, 'x');
    file.write(block.data(), block.size());
    EXPECT_EQ(file.length(), 1501u);
    EXPECT_EQ(file.capacity() % 1024, 0u);
    EXPECT_GE(file.capacity(), 1501u);
}

// 100000 writes of 100 bytes make 10,000,000 bytes. Growing by a fixed 1024 each time would take
// about 9766 capacity changes.
TEST(ZipMemFileGrowth, ManySmallWritesStayLinear) {
    CZipMemFile file;
    const std::string chunk(100, 'y');
    std::size_t reallocations = 0;
    std::size_t lastCapacity = 0;
    for (int i = 0; i < 100000; ++i) {
        file.write(chunk.data(), chunk.size());
        if (file.capacity() != lastCapacity) {
            ++reallocations;
            lastCapacity = file.capacity();
        }
    }
    EXPECT_EQ(file.length(), 10000000u);
    // Geometric growth: a handful of reallocations, not one per 1024 bytes.
    EXPECT_LT(reallocations, 60u);
}

// Seeking to 10 on an empty file and writing one byte gives length 11, with bytes 0 to 9 reading
// as zero.
TEST(ZipMemFileGrowth, WritingPastTheEndZeroFillsTheGap) {
    CZipMemFile file;
    file.seek(10);
    file.write("z", 1);
    ASSERT_EQ(file.length(), 11u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(file.data()[i], 0);
    EXPECT_EQ(file.data()[10], 'z');
}

// data() returns the caller's own pointer, not a copy. A read at the end returns 0.
TEST(ZipMemFileAttach, ReadsTheCallersBufferInPlace) {
    const std::string caller = "caller's bytes";
    CZipMemFile file;
    file.attachReadOnly(caller.data(), caller.size());
    EXPECT_EQ(file.data(), reinterpret_cast<const unsigned char*>(caller.data()));
    EXPECT_FALSE(file.ownsBuffer());
    char got[64] = {};
    EXPECT_EQ(file.read(got, sizeof got), caller.size());
    EXPECT_EQ(std::string(got, caller.size()), caller);
    EXPECT_EQ(file.read(got, sizeof got), 0u);
}

// Write, setLength and detach all throw on a read-only attachment, and the caller's bytes stay
// unchanged.
TEST(ZipMemFileAttach, ReadOnlyBufferRefusesWrites) {
    const std::string caller = "fixed";
    CZipMemFile file;
    file.attachReadOnly(caller.data(), caller.size());
    EXPECT_THROW(file.write("x", 1), CZipException);
    EXPECT_THROW(file.setLength(0), CZipException);
    EXPECT_THROW(file.detach(), CZipException);
    EXPECT_EQ(caller, "fixed");
}

// A writable attachment never grows. The ninth byte into an 8-byte buffer throws ENOSPC.
TEST(ZipMemFileAttach, WritableBufferHasAFixedCapacity) {
    char target[8] = {};
    CZipMemFile file;
    file.attachWritable(target, sizeof target);
    file.write("12345678", 8);
    EXPECT_EQ(std::string(target, 8), "12345678");
    try {
        file.write("9", 1);
        FAIL() << "wrote past a caller's buffer";
    } catch (const CZipException& error) {
        EXPECT_EQ(error.code(), ENOSPC);
    }
}

// After detach the file is empty with a null data(). The released pointer is freed with std::free,
// so the buffer belongs to the malloc family.
TEST(ZipMemFileDetach, CallerTakesTheBufferAndTheFileIsEmpty) {
    CZipMemFile file;
    file.write("archive", 7);
    auto buffer = file.detach();
    ASSERT_EQ(buffer.size(), 7u);
    EXPECT_EQ(std::memcmp(buffer.data(), "archive", 7), 0);
    EXPECT_EQ(file.length(), 0u);
    EXPECT_EQ(file.data(), nullptr);
    unsigned char* raw = buffer.release();
    EXPECT_EQ(buffer.data(), nullptr);
    std::free(raw);
}

// Cutting to 4 while the position is 10 moves the position back to 4.
TEST(ZipMemFileLength, SetLengthCutsAndClampsThePosition) {
    CZipMemFile file;
    file.write("0123456789", 10);
    file.setLength(4);
    EXPECT_EQ(file.length(), 4u);
    EXPECT_EQ(file.position(), 4u);
    file.seek(0);
    char got[10] = {};
    EXPECT_EQ(file.read(got, 10), 4u);
    EXPECT_EQ(std::string(got, 4), "0123");
}
