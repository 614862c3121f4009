/*
 * Reaches the host's plugin functions by name through the resolver the host supplies, caching each
 * address, null included, in a map under one mutex. Each wrapper returns 0, null or false, or does
 * nothing, when the host lacks the function. setHostResolver must run before any lookup can
 * succeed; it also empties the cache, so names that stored null earlier are looked up again.
 */
#include "host_api.h"

#include <map>
#include <mutex>
#include <string>

namespace quire_plugin {

namespace {
// Null until setHostResolver is called; while it is null, every lookup caches and returns null.
REALresolver hostResolver = nullptr;

// Resolution happens on the host thread and, for a few functions, on worker threads.
std::mutex& cacheMutex() {
    // Function-local statics, so the mutex and map exist before the first lookup, whatever the
    // order of static initialization.
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, void*>& cache() {
    // Keys are std::string, so the map keeps its own copy of each name; null results are stored
    // too, so a function the host lacks is asked for only once per resolver.
    static std::map<std::string, void*> resolved;
    return resolved;
}

template <typename F>
F hostFunction(const char* name) {
    return reinterpret_cast<F>(resolveHostFunction(name));
}

template <typename F>
F hostFunction(const char* name, const char* fallback) {
    // The fallback name is tried only when the first resolves to null; each result is cached under
    // its own name.
    if (F function = hostFunction<F>(name)) return function;
    return hostFunction<F>(fallback);
}
}  // namespace

void setHostResolver(REALresolver resolver) {
    // Swapping the resolver and clearing the cache under the lookup lock keeps any lookup from
    // caching an address from the old resolver after the switch.
    std::lock_guard<std::mutex> lock(cacheMutex());
    hostResolver = resolver;
    cache().clear();
}

bool hasHostResolver() { return hostResolver != nullptr; }

void* resolveHostFunction(const char* name) {
    std::lock_guard<std::mutex> lock(cacheMutex());
    auto found = cache().find(name);
    // A cached null returns here too, without asking the resolver again.
    if (found != cache().end()) return found->second;
    // The resolver is called with the lock held, so concurrent lookups of different names wait for
    // each other.
    void* address = hostResolver ? hostResolver(name) : nullptr;
    cache().emplace(name, address);
    return address;
}

double hostVersionNumber() {
    auto function = hostFunction<double (*)()>("REALGetRBVersion");
    // 0.0 stands for a host without the version function.
    return function ? function() : 0.0;
}

void registerPluginVersion(int code) {
    if (auto function = hostFunction<void (*)(int)>("RegisterPluginVersion")) function(code);
}

bool registerClassWithHost(void* definition) {
    auto function = hostFunction<void (*)(void*)>("PluginRegisterClass");
    // False only when the host lacks PluginRegisterClass; nothing the host does with the
    // definition is visible here.
    if (!function) return false;
    function(definition);
    return true;
}

REALobject newInstance(const char* className) {
    auto function = hostFunction<REALobject (*)(const char*)>("PluginNewInstance");
    return function ? function(className) : nullptr;
}

void lockObject(REALobject object) {
    auto function = hostFunction<void (*)(REALobject)>("REALLockObject");
    // A null object is skipped, so callers may pass the result of a failed allocation straight in,
    // as memoryBlockFromBytes does.
    if (function && object) function(object);
}

void unlockObject(REALobject object) {
    auto function = hostFunction<void (*)(REALobject)>("REALUnlockObject");
    if (function && object) function(object);
}

void lockString(REALstring text) {
    auto function = hostFunction<void (*)(REALstring)>("REALLockString");
    if (function && text) function(text);
}

void unlockString(REALstring text) {
    auto function = hostFunction<void (*)(REALstring)>("REALUnlockString");
    if (function && text) function(text);
}

void raiseException(REALobject exception) {
    if (auto function = hostFunction<void (*)(REALobject)>("RuntimeRaiseException")) function(exception);
}

bool setPropertyString(REALobject object, const char* name, REALstring value) {
    auto function = hostFunction<RBBoolean (*)(REALobject, const char*, REALstring)>("REALSetPropValueString");
    // The host's RBBoolean becomes true for any nonzero value; a missing function gives false
    // without a call.
    return function && function(object, name, value);
}

bool setPropertyInteger(REALobject object, const char* name, RBInteger value) {
    // REALSetPropValueInteger is preferred, and REALSetPropValueInt is used only when the host
    // lacks it.
    auto function = hostFunction<RBBoolean (*)(REALobject, const char*, RBInteger)>("REALSetPropValueInteger",
                                                                                    "REALSetPropValueInt");
    return function && function(object, name, value);
}

bool getPropertyInteger(REALobject object, const char* name, RBInteger* value) {
    auto function = hostFunction<RBBoolean (*)(REALobject, const char*, RBInteger*)>("REALGetPropValueInteger",
                                                                                     "REALGetPropValueInt");
    return function && function(object, name, value);
}

void* loadObjectMethod(REALobject object, const char* declaration) {
    auto function = hostFunction<void* (*)(REALobject, const char*)>("REALLoadObjectMethod");
    return function ? function(object, declaration) : nullptr;
}

REALstring buildString(const void* bytes, int byteCount) {
    auto function = hostFunction<REALstring (*)(const void*, int)>("REALBuildString");
    return function ? function(bytes, byteCount) : nullptr;
}

REALstring buildStringWithEncoding(const void* bytes, int byteCount, uint32_t encoding) {
    auto function = hostFunction<REALstring (*)(const void*, int, uint32_t)>("REALBuildStringWithEncoding");
    return function ? function(bytes, byteCount, encoding) : nullptr;
}

void setStringEncoding(REALstring text, uint32_t encoding) {
    auto function = hostFunction<void (*)(REALstring, uint32_t)>("REALSetStringEncoding");
    if (function && text) function(text, encoding);
}

uint32_t getStringEncoding(REALstring text) {
    auto function = hostFunction<uint32_t (*)(REALstring)>("REALGetStringEncoding");
    // kEncodingUnknown is returned both for a host without the function and for a null text.
    return function && text ? function(text) : kEncodingUnknown;
}

REALstring convertString(REALstring text, uint32_t encoding) {
    auto function = hostFunction<REALstring (*)(REALstring, uint32_t)>("REALConvertString");
    return function && text ? function(text, encoding) : nullptr;
}

bool getStringData(REALstring text, uint32_t encoding, REALstringData* data) {
    auto function = hostFunction<RBBoolean (*)(REALstring, uint32_t, REALstringData*)>("PluginGetStringData");
    // A null text gives false without calling the host; data filled by a successful call must
    // later go to disposeStringData.
    return function && text && function(text, encoding, data);
}

void disposeStringData(REALstringData* data) {
    auto function = hostFunction<void (*)(REALstringData*)>("PluginDisposeStringData");
    // Unlike the other wrappers, this forwards a null data pointer unchanged.
    if (function) function(data);
}

REALstring pathFromFolderItem(REALobject folderItem) {
    auto function = hostFunction<REALstring (*)(REALobject)>("REALpathFromFolderItem");
    return function && folderItem ? function(folderItem) : nullptr;
}

REALobject newMemoryBlockObject(int size) {
    auto function = hostFunction<REALobject (*)(int)>("newMemoryBlock");
    return function ? function(size) : nullptr;
}

bool hostHasMemoryBlockAccessors() {
    // Both names must resolve; when they don't, HostBytes and memoryBlockFromBytes read the
    // object's own fields instead.
    return resolveHostFunction("memoryBlockGetPtr") && resolveHostFunction("memoryBlockGetSize");
}

void* memoryBlockPointer(REALobject block) {
    auto function = hostFunction<void* (*)(REALobject)>("memoryBlockGetPtr");
    return function && block ? function(block) : nullptr;
}

RBInteger memoryBlockSize(REALobject block) {
    auto function = hostFunction<RBInteger (*)(REALobject)>("memoryBlockGetSize");
    return function && block ? function(block) : 0;
}

REALarray newObjectArray(RBInteger upperBound) {
    auto function = hostFunction<REALarray (*)(int, RBInteger)>("RuntimeArrayCreateSingleDimBoundedArray");
    // The element kind goes first, fixed to kArrayOfObjects; upperBound is passed through
    // unchanged.
    return function ? function(kArrayOfObjects, upperBound) : nullptr;
}

bool insertIntoObjectArray(REALarray array, RBInteger index, REALobject object) {
    using Insert = void (*)(REALarray, RBInteger, REALobject);
    // The host hands out an insert procedure for each array rather than inserting itself; the
    // getter is looked up under two names.
    auto getter = hostFunction<Insert (*)(REALarray)>("PluginObjectArrayInsertProc", "RuntimeArrayDirectGetInsertProc");
    Insert insert = getter && array ? getter(array) : nullptr;
    // False when the getter is missing, the array is null or the host gives no procedure; the
    // object is not inserted then.
    if (!insert) return false;
    insert(array, index, object);
    return true;
}

void yieldToHost() {
    if (auto function = hostFunction<void (*)()>("REALYieldToRB")) function();
}

}  // namespace quire_plugin
