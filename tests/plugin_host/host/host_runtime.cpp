// The host functions the plugin resolves, and the records behind host strings and objects.
#include "host_runtime.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>

#include "host_text.h"
#include "sdk_records.h"

namespace testhost {

namespace {

// Provides the functions a plugin resolves by name through resolve, the reference-counted string
// and object records they hand out, and registration of plugin class records. Host::start loads
// the plugin with dlopen and runs REALPluginMain with a resolver; the plugin registers classes
// during it, and afterwards each record is read again and any change is recorded as a fault. All
// functions share file-level state reached through theHost, so none may run before start, which
// succeeds once per process. An object is an ObjectRec header followed by its payload; dropping
// the last reference runs the plugin destructor and frees it.
Host* theHost = nullptr;
// Guards debugLog, which debugSink appends to and debugLines copies.
std::mutex debugMutex;
std::vector<std::string> debugLog;
// Extra per-object state, created on first use by state and erased when the object is freed.
std::map<Obj, BuiltinState> builtins;
std::set<std::string> classNames;  // stable storage for ObjectRec::className
// Raised per allocated object and lowered when one is freed; liveObjects reports it.
std::atomic<int> live{0};

// Names newObject accepts without a plugin class; each gets a payload sized for MemoryBlockRec.
const std::set<std::string> kBuiltinClasses = {"Date",
                                               "RuntimeException",
                                               "NilObjectException",
                                               "FunctionNotFoundException",
                                               "OutOfBoundsException",
                                               "OutOfMemoryException",
                                               "FolderItem",
                                               "MemoryBlock",
                                               "Array"};

// Each name is stored once, since a duplicate insert returns the existing element, and set
// elements never move, so the returned pointer stays valid for the process.
const char* stableName(const std::string& name) { return classNames.insert(name).first->c_str(); }

// Linear search by exact name; the const_cast lets callers read constructor and destructor through
// a mutable pointer. Built-in names give null.
ClassInfo* pluginClass(const std::string& name) {
    for (auto& c : const_cast<std::vector<ClassInfo>&>(theHost->classes()))
        if (c.name == name) return &c;
    return nullptr;
}

// Offset of instance data from the start of an object; registerClass reports the same value to the
// plugin in forSystemUse.
size_t headerSize() { return sizeof(ObjectRec); }

// The host's memory block object. Plugins reach its bytes through "memoryBlockGetPtr" and
// "memoryBlockGetSize" only; the fields are in an order of this host's own choosing.
struct MemoryBlockRec {
    // The header comes first, so an Obj and its record share one address, which blockOf relies on.
    ObjectRec header;
    Integer size;
    void* data;
};
// Meaningful only for objects created as MemoryBlock; other built-ins have room for these fields,
// but they stay zero.
MemoryBlockRec* blockOf(Obj o) { return reinterpret_cast<MemoryBlockRec*>(o); }

// Text records handed out and not yet taken back: each one's bytes, found again through the
// record's first private field, and the cookie in its second.
constexpr uint32_t kStringDataCookie = 0x5EC0A7u;
// Guards stringDataOut and recordedFaults together.
std::mutex stringDataMutex;
// Buffers from getStringData not yet disposed; stringDataOutstanding reports how many.
std::set<const void*> stringDataOut;
std::vector<std::string> recordedFaults;
// Every buffer ever handed out; it is never lowered, so the total survives disposal.
std::atomic<size_t> stringDataCount{0};

// Faults are kept in order of arrival for protocolFaults.
void recordFault(const std::string& fault) {
    std::lock_guard<std::mutex> lock(stringDataMutex);
    recordedFaults.push_back(fault);
}

// ---- Host functions ----

double getVersion() { return *theHost->config().version; }
// Declared ahead so the resolve table can take its address; it is defined further down in this
// file's unnamed namespace.
void registerPluginVersion(int code);
void pluginRegisterClass(void* definition) { HostRuntime::registerClass(definition); }
Obj pluginNewInstance(const char* name) { return HostRuntime::newObject(name); }
void hostLockObject(Obj o) { HostRuntime::lock(o); }
void hostUnlockObject(Obj o) { HostRuntime::unlock(o); }
void hostLockString(Str s) { HostRuntime::lockString(s); }
void hostUnlockString(Str s) { HostRuntime::unlockString(s); }
void raiseException(Obj o) { HostRuntime::raise(o); }

// Only "Message" is accepted; other names return 0. The new string is locked before the old one is
// unlocked, so storing the string already held keeps it alive: refs go n, n+1, n.
int8_t setPropString(Obj o, const char* name, Str value) {
    auto obj = o;
    if (std::strcmp(name, "Message") != 0) return 0;
    BuiltinState& st = HostRuntime::state(obj);
    HostRuntime::lockString(value);
    HostRuntime::unlockString(st.message);
    st.message = value;
    return 1;
}
// Each call appends the name to integersSet, repeats included, so call order is kept, while the
// map keeps the latest value.
int8_t setPropInteger(Obj o, const char* name, Integer value) {
    BuiltinState& st = HostRuntime::state(o);
    st.integers[name] = value;
    st.integersSet.emplace_back(name);
    return 1;
}
// Returns 0 and leaves *value unchanged when the name was never set.
int8_t getPropInteger(Obj o, const char* name, Integer* value) {
    auto& ints = HostRuntime::state(o).integers;
    auto found = ints.find(name);
    if (found == ints.end()) return 0;
    *value = found->second;
    return 1;
}

// Writes the fields by name without touching integersSet, so propertiesSet does not list them.
void setDate(Obj d, Integer y, Integer mo, Integer day, Integer h, Integer mi, Integer s) {
    auto& ints = HostRuntime::state(d).integers;
    ints["Year"] = y, ints["Month"] = mo, ints["Day"] = day, ints["Hour"] = h, ints["Minute"] = mi, ints["Second"] = s;
}
void dateConstructorWithOffset(Obj d, Integer y, Integer mo, Integer day, Integer h, Integer mi, Integer s,
                               double offset) {
    setDate(d, y, mo, day, h, mi, s);
    // The flag is 1 only when offset equals exactly this value, and 0 for any other offset.
    HostRuntime::state(d).integers["GMTOffsetGiven"] = offset == -10000.0 ? 1 : 0;
}
void dateConstructorPlain(Obj d, Integer y, Integer mo, Integer day, Integer h, Integer mi, Integer s) {
    setDate(d, y, mo, day, h, mi, s);
}
// Serves only Date objects; null objects, other classes, and constructors switched off in the
// config all give null.
void* loadObjectMethod(Obj o, const char* declaration) {
    auto obj = o;
    if (!obj || std::strcmp(obj->className, "Date") != 0) return nullptr;
    std::string decl = declaration;
    // The offset form is tested first, so a declaration that matches both tests resolves to it.
    if (decl.find("GMTOffset as Double") != std::string::npos)
        return theHost->config().dateConstructorWithOffset ? reinterpret_cast<void*>(&dateConstructorWithOffset)
                                                           : nullptr;
    // Prefix match at position 0 only.
    if (decl.rfind("Constructor(Year as Integer", 0) == 0)
        return theHost->config().dateConstructorPlain ? reinterpret_cast<void*>(&dateConstructorPlain) : nullptr;
    return nullptr;
}

// Takes count bytes verbatim, zeros included; the new string starts with one reference owned by
// the caller.
Str buildString(const char* bytes, int count) { return HostRuntime::newString(std::string(bytes, count), kUnknown); }
Str buildStringWithEncoding(const char* bytes, int count, uint32_t encoding) {
    return HostRuntime::newString(std::string(bytes, count), encoding);
}
// Relabels the string; its bytes are left unchanged.
void setStringEncoding(Str s, uint32_t encoding) { s->encoding = encoding; }
uint32_t getStringEncoding(Str s) { return s->encoding; }

// A matching or unknown target copies the bytes verbatim without checking them; otherwise the text
// is decoded to code points and re-encoded. Returns false when the source fails to decode, leaving
// out as it was.
bool convert(Str s, uint32_t target, std::string& out) {
    if (target == s->encoding || target == kUnknown) {
        out = s->bytes;
        return true;
    }
    std::vector<char32_t> cps;
    if (!decodeText(s->bytes, s->encoding, cps)) return false;
    if (target == kUtf16) {
        Utf16Marking marking = theHost->config().utf16Marking;
        // U+FEFF goes ahead of the text for any marking other than None, so it is encoded like
        // every other character.
        if (marking != Utf16Marking::None) cps.insert(cps.begin(), 0xFEFF);
        out = encodeText(cps, target);
        if (marking == Utf16Marking::SwappedBom)
            for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
        return true;
    }
    out = encodeText(cps, target);
    return true;
}
// Returns null when conversion fails; otherwise a new string labelled with the target, owned by
// the caller.
Str convertString(Str s, uint32_t target) {
    std::string out;
    if (!convert(s, target, out)) return nullptr;
    return HostRuntime::newString(out, target);
}
int8_t getStringData(Str s, uint32_t encoding, sdk::StringData* data) {
    std::string out;
    // A null string or failed conversion returns 0 and leaves the record untouched.
    if (!s || !convert(s, encoding, out)) return 0;
    // Four extra zero bytes follow the text, so a terminator is present for units up to 32 bits,
    // and empty text still gets a buffer.
    char* copy = static_cast<char*>(std::calloc(out.size() + 4, 1));
    std::memcpy(copy, out.data(), out.size());
    // A host fills every field of the record, its own bookkeeping included.
    data->data = copy;
    data->length = out.size();
    data->encoding = encoding;
    data->private1 = copy;
    data->private2 = kStringDataCookie;
    std::lock_guard<std::mutex> lock(stringDataMutex);
    stringDataOut.insert(copy);
    ++stringDataCount;
    return 1;
}
// The cookie and the pointer in private1 must match an outstanding buffer; otherwise a fault is
// recorded and nothing is freed, so a second dispose of one record is reported rather than freed
// again.
void disposeStringData(sdk::StringData* data) {
    const void* held = data->private1;
    {
        std::lock_guard<std::mutex> lock(stringDataMutex);
        if (data->private2 != kStringDataCookie || !stringDataOut.erase(held)) {
            recordedFaults.push_back("PluginDisposeStringData got a record whose private fields changed");
            return;
        }
    }
    // Freed after the lock is released; only data is cleared, and the other fields keep their
    // values.
    std::free(const_cast<void*>(held));
    data->data = nullptr;
}

// Builds a new UTF-8 string on each call, owned by the caller.
Str pathFromFolderItem(Obj o) { return HostRuntime::newString(HostRuntime::state(o).path, kUtf8); }

// The payload is zeroed and at least one byte is allocated, so size 0 still gets a non-null
// pointer; size is stored as passed.
Obj newMemoryBlock(int size) {
    Obj block = HostRuntime::newObject("MemoryBlock");
    auto* record = blockOf(block);
    record->data = std::calloc(size > 0 ? size : 1, 1);
    record->size = size;
    return block;
}
void* memoryBlockGetPtr(Obj o) { return blockOf(o)->data; }
Integer memoryBlockGetSize(Obj o) { return blockOf(o)->size; }

// Only kind 4 is accepted, and the bound argument is unused.
Obj createArray(int kind, Integer) {
    if (kind != 4) return nullptr;
    return HostRuntime::newObject("Array");
}
// Locks the inserted object; the array's reference is dropped when unlock frees the array. The
// element goes before position index.
void arrayInsert(Obj a, Integer index, Obj o) {
    auto& elements = HostRuntime::state(a).elements;
    HostRuntime::lock(o);
    elements.insert(elements.begin() + static_cast<long>(index), o);
}
using InsertProc = void (*)(Obj, Integer, Obj);
// The same insert function is returned for every array.
InsertProc insertProc(Obj) { return &arrayInsert; }

std::atomic<long> yields{0};
// Counts calls only.
void yieldToHost() { ++yields; }

// Copies the text into the log under the mutex.
void debugSink(const char* text) {
    std::lock_guard<std::mutex> lock(debugMutex);
    debugLog.emplace_back(text);
}

}  // namespace

namespace {
void registerPluginVersion(int code) { HostRuntime::setVersionCode(code); }
}  // namespace

// registerClass reads this code to choose a record layout, so RegisterPluginVersion must come
// before PluginRegisterClass to affect that class.
void HostRuntime::setVersionCode(int code) { theHost->pluginVersionCode_ = code; }

// A new record starts with one reference for the caller.
Str HostRuntime::newString(const std::string& bytes, uint32_t encoding) { return new StringRec{1, encoding, bytes}; }

// Unknown names give null; a plugin class gets its dataSize as payload and a built-in gets room
// for MemoryBlockRec's fields.
Obj HostRuntime::newObject(const std::string& className) {
    ClassInfo* plugin = pluginClass(className);
    if (!plugin && !kBuiltinClasses.count(className)) return nullptr;
    size_t payload = plugin ? plugin->dataSize : sizeof(MemoryBlockRec) - headerSize();
    // calloc zeroes header and payload, so plugin instance data starts at zero.
    auto* memory = static_cast<char*>(std::calloc(headerSize() + payload + 1, 1));
    auto* object = reinterpret_cast<Obj>(memory);
    object->className = stableName(className);
    object->refs = 1;
    ++live;
    // The class record's constructor runs once the header is set, while refs is 1.
    if (plugin && plugin->constructor) reinterpret_cast<void (*)(Obj)>(plugin->constructor)(object);
    return object;
}

void HostRuntime::lock(Obj o) {
    if (o) ++o->refs;
}

void HostRuntime::unlock(Obj o) {
    // Null is ignored, and nothing more happens while references remain.
    if (!o || --o->refs > 0) return;
    if (ClassInfo* plugin = pluginClass(o->className)) {
        o->refs = 1;  // the destructor may hand the object around
        if (plugin->destructor) reinterpret_cast<void (*)(Obj)>(plugin->destructor)(o);
    }
    // State exists for any object that ever reached state(), plugin objects included.
    auto found = builtins.find(o);
    if (found != builtins.end()) {
        // The state is moved out and erased before its contents are released, so nested unlocks of
        // elements never work through a stale iterator into builtins.
        BuiltinState st = std::move(found->second);
        builtins.erase(found);
        unlockString(st.message);
        for (Obj element : st.elements) unlock(element);
    }
    // A memory block's data buffer is freed before its record.
    if (std::strcmp(o->className, "MemoryBlock") == 0) std::free(blockOf(o)->data);
    std::free(o);
    --live;
}

void HostRuntime::lockString(Str s) {
    if (s) ++s->refs;
}

void HostRuntime::unlockString(Str s) {
    // Deletes the record once the last reference is dropped; null is ignored.
    if (s && --s->refs == 0) delete s;
}

// operator[] creates empty state on first use, so reading an object that never got state yields
// defaults.
BuiltinState& HostRuntime::state(Obj o) { return builtins[o]; }

void* HostRuntime::data(Obj o) { return reinterpret_cast<char*>(o) + headerSize(); }

// Only records the class name and message for the current Host call; control returns to the
// plugin.
void HostRuntime::raise(Obj exception) {
    theHost->exceptionClass_ = exception->className;
    Str message = state(exception).message;
    // A null message is recorded as empty text.
    theHost->exceptionMessage_ = message ? message->bytes : "";
}

// The table is built on the first call; unknown names give null.
void* HostRuntime::resolve(const char* name) {
    static const std::map<std::string, void*> functions = {
        {"RegisterPluginVersion", reinterpret_cast<void*>(&registerPluginVersion)},
        {"PluginRegisterClass", reinterpret_cast<void*>(&pluginRegisterClass)},
        {"PluginNewInstance", reinterpret_cast<void*>(&pluginNewInstance)},
        {"REALLockObject", reinterpret_cast<void*>(&hostLockObject)},
        {"REALUnlockObject", reinterpret_cast<void*>(&hostUnlockObject)},
        {"REALLockString", reinterpret_cast<void*>(&hostLockString)},
        {"REALUnlockString", reinterpret_cast<void*>(&hostUnlockString)},
        {"RuntimeRaiseException", reinterpret_cast<void*>(&raiseException)},
        {"REALSetPropValueString", reinterpret_cast<void*>(&setPropString)},
        {"REALSetPropValueInteger", reinterpret_cast<void*>(&setPropInteger)},
        {"REALGetPropValueInteger", reinterpret_cast<void*>(&getPropInteger)},
        {"REALLoadObjectMethod", reinterpret_cast<void*>(&loadObjectMethod)},
        {"REALBuildString", reinterpret_cast<void*>(&buildString)},
        {"REALBuildStringWithEncoding", reinterpret_cast<void*>(&buildStringWithEncoding)},
        {"REALSetStringEncoding", reinterpret_cast<void*>(&setStringEncoding)},
        {"REALGetStringEncoding", reinterpret_cast<void*>(&getStringEncoding)},
        {"REALConvertString", reinterpret_cast<void*>(&convertString)},
        {"PluginGetStringData", reinterpret_cast<void*>(&getStringData)},
        {"PluginDisposeStringData", reinterpret_cast<void*>(&disposeStringData)},
        {"REALpathFromFolderItem", reinterpret_cast<void*>(&pathFromFolderItem)},
        {"newMemoryBlock", reinterpret_cast<void*>(&newMemoryBlock)},
        {"memoryBlockGetPtr", reinterpret_cast<void*>(&memoryBlockGetPtr)},
        {"memoryBlockGetSize", reinterpret_cast<void*>(&memoryBlockGetSize)},
        {"RuntimeArrayCreateSingleDimBoundedArray", reinterpret_cast<void*>(&createArray)},
        {"PluginObjectArrayInsertProc", reinterpret_cast<void*>(&insertProc)},
        {"REALYieldToRB", reinterpret_cast<void*>(&yieldToHost)},
        {"QuireDebugSink", reinterpret_cast<void*>(&debugSink)},
    };
    // Resolved only when the config has a version, so otherwise the plugin finds the function
    // missing.
    if (std::strcmp(name, "REALGetRBVersion") == 0)
        return theHost->config().version ? reinterpret_cast<void*>(&getVersion) : nullptr;
    auto found = functions.find(name);
    return found == functions.end() ? nullptr : found->second;
}

namespace {
// Reads a class record in either layout; the lists' element types follow the record's.
template <typename Definition>
ClassInfo readDefinition(const Definition* d) {
    ClassInfo info;
    info.name = d->name;
    info.dataSize = d->dataSize;
    info.version = d->version;
    info.flags = d->flags;
    info.constructor = d->constructor;
    info.destructor = d->destructor;
    // Generic, so the same code reads either layout's element types; shared marks which list an
    // entry came from.
    auto methods = [&](const auto* list, size_t count, bool shared) {
        for (size_t i = 0; i < count; ++i)
            info.methods.push_back(
                {list[i].declaration, list[i].function, list[i].setterFunction, list[i].flags, shared});
    };
    auto properties = [&](const auto* list, size_t count, bool shared) {
        for (size_t i = 0; i < count; ++i)
            info.properties.push_back(
                {list[i].name, list[i].type, list[i].getter, list[i].setter, list[i].param, list[i].flags, shared});
    };
    // Instance methods come before shared ones, and properties follow the same order.
    methods(d->methods, d->methodCount, false);
    methods(d->sharedMethods, d->sharedMethodCount, true);
    properties(d->properties, d->propertyCount, false);
    properties(d->sharedProperties, d->sharedPropertyCount, true);
    // Constants are kept as declaration text and parsed later by constant.
    for (size_t i = 0; i < d->constantCount; ++i) info.constants.push_back(d->constants[i].declaration);
    return info;
}

// The flag picks which record layout the pointer is read as.
ClassInfo readRecord(void* definition, bool beforeAttributes) {
    ClassInfo info = beforeAttributes
                         ? readDefinition(static_cast<const sdk::ClassDefinitionBeforeAttributes*>(definition))
                         : readDefinition(static_cast<const sdk::ClassDefinition*>(definition));
    info.oldLayout = beforeAttributes;
    return info;
}

// Compares every field, functions by address; the four-iterator form of std::equal also requires
// equal lengths.
bool sameClass(const ClassInfo& a, const ClassInfo& b) {
    auto sameMethods = [](const MethodInfo& x, const MethodInfo& y) {
        return x.declaration == y.declaration && x.function == y.function && x.setter == y.setter &&
               x.flags == y.flags && x.shared == y.shared;
    };
    auto sameProperties = [](const PropertyInfo& x, const PropertyInfo& y) {
        return x.name == y.name && x.type == y.type && x.getter == y.getter && x.setter == y.setter &&
               x.param == y.param && x.flags == y.flags && x.shared == y.shared;
    };
    return a.name == b.name && a.dataSize == b.dataSize && a.version == b.version && a.flags == b.flags &&
           a.constructor == b.constructor && a.destructor == b.destructor && a.constants == b.constants &&
           std::equal(a.methods.begin(), a.methods.end(), b.methods.begin(), b.methods.end(), sameMethods) &&
           std::equal(a.properties.begin(), a.properties.end(), b.properties.begin(), b.properties.end(),
                      sameProperties);
}

// The records as registered: a host keeps the plugin's records and reads them again later.
std::vector<std::pair<void*, bool>> registeredRecords;
}  // namespace

// The layout is fixed by the version code at registration time; records and classes_ grow
// together, so start can pair them by index.
void HostRuntime::registerClass(void* definition) {
    // Codes below 10 select the older layout: code 9 reads ClassDefinitionBeforeAttributes.
    bool beforeAttributes = theHost->pluginVersionCode() < 10;
    theHost->classes_.push_back(readRecord(definition, beforeAttributes));
    registeredRecords.emplace_back(definition, beforeAttributes);
    // Instance data follows the object header.
    if (beforeAttributes)
        static_cast<sdk::ClassDefinitionBeforeAttributes*>(definition)->forSystemUse = sizeof(ObjectRec);
    else static_cast<sdk::ClassDefinition*>(definition)->forSystemUse = sizeof(ObjectRec);
}

// ---- Host ----

Host& Host::start(const Config& config) {
    // All state is file-level, so a second start throws.
    if (theHost) throw std::logic_error("the host runs once per process");
    theHost = new Host();
    theHost->config_ = config;
    // RTLD_NOW binds every symbol at load, so a missing one fails here with dlerror's message.
    void* plugin = dlopen(QUIRE_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!plugin) throw std::runtime_error(dlerror());
    auto main = reinterpret_cast<void (*)(void* (*)(const char*))>(dlsym(plugin, "REALPluginMain"));
    if (!main) throw std::runtime_error("no REALPluginMain");
    // A capture-less lambda converts to the plain function pointer the entry point takes.
    main([](const char* name) { return HostRuntime::resolve(name); });
    // The host compiles against the records after the plugin's main has returned.
    for (size_t i = 0; i < registeredRecords.size(); ++i) {
        // Rereads with the layout flag from registration; index i pairs with classes_[i] because
        // registerClass appends both together.
        ClassInfo now = readRecord(registeredRecords[i].first, registeredRecords[i].second);
        if (!sameClass(now, theHost->classes_[i])) {
            recordFault("class record " + std::to_string(i) + " changed after REALPluginMain returned");
            // The record as it reads now replaces the earlier copy, so later calls use the current
            // values.
            theHost->classes_[i] = now;
        }
    }
    return *theHost;
}

// Dereferences without a check, so it is valid only after start.
Host& Host::get() { return *theHost; }

// Returns the first class with exactly this name, or null.
const ClassInfo* Host::findClass(const std::string& name) const {
    for (const auto& c : classes_)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> Host::debugLines() const {
    std::lock_guard<std::mutex> lock(debugMutex);
    // Returns a copy so the caller does not read the log outside the lock.
    return debugLog;
}

void Host::clearDebugLines() {
    std::lock_guard<std::mutex> lock(debugMutex);
    debugLog.clear();
}

int Host::liveObjects() { return live; }

std::vector<std::string> Host::protocolFaults() {
    std::lock_guard<std::mutex> lock(stringDataMutex);
    return recordedFaults;
}

size_t Host::stringDataOutstanding() {
    std::lock_guard<std::mutex> lock(stringDataMutex);
    return stringDataOut.size();
}

size_t Host::stringDataHandedOut() { return stringDataCount; }

// Changes what loadObjectMethod returns from then on.
void Host::setDateConstructors(bool withOffset, bool plain) {
    config_.dateConstructorWithOffset = withOffset;
    config_.dateConstructorPlain = plain;
}

void Host::setUtf16Marking(Utf16Marking marking) { config_.utf16Marking = marking; }

// Looks up a constant declaration and parses its value; a missing class or constant throws.
Integer Host::constant(const std::string& className, const std::string& name) const {
    const ClassInfo* info = findClass(className);
    if (info)
        for (const std::string& declaration : info->constants) {
            // The prefix must be the name followed by " = ", so "Max" does not match "MaxItems =
            // 3"; the first match wins.
            if (declaration.compare(0, name.size() + 3, name + " = ") != 0) continue;
            std::string value = declaration.substr(name.size() + 3);
            // "&H" or "&h" followed by at least one digit is parsed as base 16, so "Mask = &HFF"
            // gives 255; otherwise "Limit = 10" gives 10, and stoll throws on any other text.
            if (value.size() > 2 && value[0] == '&' && (value[1] == 'H' || value[1] == 'h'))
                return std::stoll(value.substr(2), nullptr, 16);
            return std::stoll(value);
        }
    throw std::invalid_argument("no constant " + className + "." + name);
}

// The returned Value holds the new object's only reference.
Value Host::folderItem(const std::string& path) {
    Obj item = HostRuntime::newObject("FolderItem");
    HostRuntime::state(item).path = path;
    return object(item);
}

Value Host::date(int year, int month, int day, int hour, int minute, int second) {
    Obj d = HostRuntime::newObject("Date");
    setDate(d, year, month, day, hour, minute, second);
    return object(d);
}

// Copies the content bytes into a fresh block of the same size.
Value Host::memoryBlock(const std::string& content) {
    auto block = (newMemoryBlock(static_cast<int>(content.size())));
    if (!content.empty()) std::memcpy(blockOf(block)->data, content.data(), content.size());
    return object(block);
}

std::string Host::rawBytes(const Value& v) { return v.kind == Value::String && v.s ? v.s->bytes : ""; }
uint32_t Host::encoding(const Value& v) { return v.kind == Value::String && v.s ? v.s->encoding : kUnknown; }

// Non-strings and null strings give empty text, and so does a failed conversion, because out is
// left unassigned.
std::string Host::utf8(const Value& v) {
    if (v.kind != Value::String || !v.s) return "";
    std::string out;
    convert(v.s, kUtf8, out);
    return out;
}

std::string Host::className(const Value& v) { return v.kind == Value::Object && v.o ? v.o->className : ""; }

// An unknown field is inserted as 0 and returns 0.
Integer Host::dateField(const Value& v, const std::string& field) {
    return v.kind == Value::Object && v.o ? HostRuntime::state(v.o).integers[field] : 0;
}

// Names passed to setPropInteger, in call order with repeats.
std::vector<std::string> Host::propertiesSet(const Value& v) {
    if (v.kind != Value::Object || !v.o) return {};
    return HostRuntime::state(v.o).integersSet;
}

std::string Host::memoryBlockBytes(const Value& v) {
    if (v.kind != Value::Object || !v.o) return "";
    auto* record = blockOf(v.o);
    return std::string(static_cast<const char*>(record->data), static_cast<size_t>(record->size));
}

// Each element is locked, so every returned Value owns a reference the caller must release.
std::vector<Value> Host::arrayElements(const Value& v) {
    std::vector<Value> out;
    if (v.kind != Value::Object || !v.o) return out;
    for (Obj o : HostRuntime::state(v.o).elements) {
        HostRuntime::lock(o);
        out.push_back(object(o));
    }
    return out;
}

// Resetting to nil makes a second release do nothing.
void Host::release(Value& v) {
    if (v.kind == Value::String) HostRuntime::unlockString(v.s);
    if (v.kind == Value::Object) HostRuntime::unlock(v.o);
    v = Value();
}

// ---- Values ----

Value nil() { return Value(); }
Value integer(Integer v) {
    Value r;
    r.kind = Value::Int;
    r.i = v;
    return r;
}
Value dbl(double v) {
    Value r;
    r.kind = Value::Dbl;
    r.d = v;
    return r;
}
Value boolean(bool v) {
    Value r;
    r.kind = Value::Bool;
    r.b = v;
    return r;
}
Value text(const std::string& utf8) { return bytes(utf8, kUtf8); }
Value bytes(const std::string& raw, uint32_t encoding) {
    Value r;
    r.kind = Value::String;
    r.s = HostRuntime::newString(raw, encoding);
    return r;
}
// A null pointer gives nil, never an Object kind holding null.
Value object(Obj o) {
    Value r;
    if (!o) return r;
    r.kind = Value::Object;
    r.o = o;
    return r;
}
// The shared cell lets invoke write byref results where the test can still read them.
Ref ref(Value initial) { return std::make_shared<Value>(initial); }

}  // namespace testhost
