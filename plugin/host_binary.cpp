/*
 * Moves bytes between host values and plugin memory. HostBytes either copies a host string into
 * its own buffer or borrows a memory block's pointer, and the free functions make memory blocks or
 * host strings from raw bytes. Sizes are held to what fits the unsigned or int the code passes on,
 * and out-of-range input gives an empty result or null.
 */
#include "host_binary.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "debug_log.h"
#include "host_api.h"
#include "host_exceptions.h"
#include "host_strings.h"

namespace quire_plugin {

HostBytes HostBytes::fromString(REALstring data) {
    HostBytes bytes;
    // The copy is kept as owned only when the conversion succeeds and its length fits the unsigned
    // size_.
    if (data && hostStringBytes(data, bytes.copy_) && bytes.copy_.size() <= UINT_MAX) {
        bytes.owned_ = true;
        bytes.size_ = static_cast<unsigned>(bytes.copy_.size());
    }
    return bytes;
}

HostBytes HostBytes::fromMemoryBlock(REALobject block) {
    HostBytes bytes;
    if (!block) return bytes;
    void* pointer = nullptr;
    RBInteger size = 0;
    // Accessor functions are preferred whenever the host resolves both of them.
    if (hostHasMemoryBlockAccessors()) {
        pointer = memoryBlockPointer(block);
        size = memoryBlockSize(block);
    } else {
        // A host that resolves no accessors leaves only the object's own fields to read.
        const auto* record = reinterpret_cast<const REALmemoryBlockRecordOld*>(block);
        pointer = record->data;
        size = record->size;
    }
    // A null pointer, a size of zero or less, or a size over UINT_MAX leaves the view empty; the
    // pointer is borrowed, so it is valid only while the block lives.
    if (pointer && size > 0 && static_cast<unsigned long long>(size) <= UINT_MAX) {
        bytes.pointer_ = static_cast<const char*>(pointer);
        bytes.size_ = static_cast<unsigned>(size);
    }
    return bytes;
}

REALobject newMemoryBlock(long long size) {
    if (size < 0) return nullptr;
    // The host takes an int size, so sizes from 0x7FFFFFFF up are refused with null instead of
    // being truncated.
    if (size >= 0x7FFFFFFF) {
        if (debugging()) debugWrite("Size too big in REALNewMemoryBlock!");
        return nullptr;
    }
    REALobject block = newMemoryBlockObject(static_cast<int>(size));
    if (!block && debugging()) debugWrite("Failed to allocate memory block.");
    return block;
}

REALobject memoryBlockFromBytes(const char* bytes, long long size) {
    if (!bytes || size <= 0) return nullptr;
    REALobject block = newMemoryBlock(size);
    void* target = nullptr;
    if (block) {
        if (hostHasMemoryBlockAccessors()) {
            target = memoryBlockPointer(block);
        } else {
            // Only for hosts that resolve no accessors: the data pointer from the object itself.
            target = reinterpret_cast<REALmemoryBlockRecordOld*>(block)->data;
        }
    }
    // Also reached when block is null; unlockObject ignores null, then an OutOfMemoryException
    // naming the size is raised and null returned.
    if (!target) {
        debugWrite("Error: Failed to allocate memoryblock");
        unlockObject(block);
        char message[200];
        std::snprintf(message, sizeof message, "Failed to allocate a memoryblock with %lld bytes in size.", size);
        raiseHostException("OutOfMemoryException", message);
        return nullptr;
    }
    // size is positive here and was accepted by newMemoryBlock, so the cast to size_t keeps its
    // value.
    std::memcpy(target, bytes, static_cast<size_t>(size));
    return block;
}

REALstring binaryToHostString(const char* bytes, unsigned size) {
    // Empty input gives null, not an empty host string; the bytes are handed over tagged with
    // kEncodingUnknown.
    if (!bytes || size == 0) return nullptr;
    return bytesToHostString(bytes, size, kEncodingUnknown);
}

}  // namespace quire_plugin
