#pragma once
// The host's plugin interface: the records through which classes are declared to the host and
// the value types that cross the boundary. The layouts follow the host's published plugin SDK
// exactly, so that a real host reads them as its own.
#include <cstddef>
#include <cstdint>

extern "C" {

#if defined(__LP64__) || defined(_WIN64)
typedef int64_t RBInteger;
#else
typedef int32_t RBInteger;
#endif
typedef int64_t RBInt64;
typedef int8_t RBBoolean;
typedef uint32_t RBColor;

struct REALstringStruct;
typedef struct REALstringStruct* REALstring;
struct REALobjectStruct;
typedef struct REALobjectStruct* REALobject;
struct REALarrayStruct;
typedef struct REALarrayStruct* REALarray;

typedef void (*REALproc)(void);

// The host's own field accessor: a property whose getter or setter is this reads or writes the
// instance field at offset `param` of the class data.
#define REALstandardGetter ((REALproc)-1)
#define REALstandardSetter ((REALproc)-1)

// The class-definition layout this plugin is written against.
enum { kCurrentREALControlVersion = 13 };

typedef struct {
    const char* mName;
    const char* mValue;
} REALattribute;

typedef struct {
    REALproc function;
    REALproc setterFunction;
    const char* declaration;
    uint32_t mFlags;
    size_t attributeCount;
    REALattribute* attributes;
} REALmethodDefinition;

typedef struct {
    const char* group;
    const char* name;
    const char* type;
    uint32_t flags;
    REALproc getter;
    REALproc setter;
    int32_t param;
    REALproc editor;
    size_t enumCount;
    const char** enumEntries;
    size_t attributeCount;
    REALattribute* attributes;
} REALproperty;

typedef struct {
    const char* declaration;
    RBInteger forSystemUse;
    size_t attributeCount;
    REALattribute* attributes;
} REALevent;

typedef struct {
    const char* name;
    REALproc implementation;
} REALeventInstance;

typedef struct {
    const char* declaration;
    void* reserved1;
    uint32_t mFlags;
    size_t attributeCount;
    REALattribute* attributes;
} REALconstant;

typedef struct {
    const char* name;
    const char* type;
    uint32_t mFlags;
    const char** fields;
    size_t numFields;
    size_t attributeCount;
    REALattribute* attributes;
} REALenum;

typedef struct {
    const char* declaration;
    uint32_t mFlags;
    size_t attributeCount;
    REALattribute* attributes;
} REALdelegate;

typedef struct {
    uint32_t version;
    const char* name;
    const char* superName;
    size_t dataSize;
    RBInteger forSystemUse;  // the host stores the offset of the class data here
    REALproc constructor;
    REALproc destructor;
    REALproperty* properties;
    size_t propertyCount;
    REALmethodDefinition* methods;
    size_t methodCount;
    REALevent* events;
    size_t eventCount;
    REALeventInstance* eventInstances;
    size_t eventInstanceCount;
    const char* interfaces;
    REALattribute* attributes;
    size_t attributeCount;
    REALconstant* constants;
    size_t constantCount;
    uint32_t mFlags;
    REALproperty* sharedProperties;
    size_t sharedPropertyCount;
    REALmethodDefinition* sharedMethods;
    size_t sharedMethodCount;
    REALdelegate* delegates;
    size_t delegateCount;
    REALenum* enums;
    size_t enumCount;
} REALclassDefinition;

// The layout of hosts that predate attributes on members (version codes below 10): the same
// records without their trailing attribute fields, and a class record that ends after the
// shared methods.
typedef struct {
    REALproc function;
    REALproc setterFunction;
    const char* declaration;
    uint32_t mFlags;
} REALmethodDefinitionOld;

typedef struct {
    const char* group;
    const char* name;
    const char* type;
    uint32_t flags;
    REALproc getter;
    REALproc setter;
    int32_t param;
    REALproc editor;
    size_t enumCount;
    const char** enumEntries;
} REALpropertyOld;

typedef struct {
    const char* declaration;
    RBInteger forSystemUse;
} REALeventOld;

typedef struct {
    const char* declaration;
    void* reserved1;
    uint32_t mFlags;
} REALconstantOld;

typedef struct {
    uint32_t version;
    const char* name;
    const char* superName;
    size_t dataSize;
    RBInteger forSystemUse;
    REALproc constructor;
    REALproc destructor;
    REALpropertyOld* properties;
    size_t propertyCount;
    REALmethodDefinitionOld* methods;
    size_t methodCount;
    REALeventOld* events;
    size_t eventCount;
    REALeventInstance* eventInstances;
    size_t eventInstanceCount;
    const char* interfaces;
    REALattribute* attributes;
    size_t attributeCount;
    REALconstantOld* constants;
    size_t constantCount;
    uint32_t mFlags;
    REALpropertyOld* sharedProperties;
    size_t sharedPropertyCount;
    REALmethodDefinitionOld* sharedMethods;
    size_t sharedMethodCount;
} REALclassDefinitionOld;

// Text handed out by the host's "PluginGetStringData", released with "PluginDisposeStringData".
// The host fills the whole record, its private fields included, and reads them back on release:
// the record must be declared in full, or the host writes past it.
typedef struct {
    const void* data;
    size_t length;
    uint32_t encoding;
    const void* private1;
    uint32_t private2;
} REALstringData;

// A memory block object of hosts before 2017, which offer no accessor functions: the object
// header of two pointers, then the data pointer and the byte size.
typedef struct {
    void* header[2];
    void* data;
    RBInteger size;
} REALmemoryBlockRecordOld;

// The host's resolver: a host function's address by name, or null.
typedef void* (*REALresolver)(const char* entryName);

}  // extern "C"

// The records' sizes and field offsets as the host lays them out, on each word size.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(REALattribute) == 8, "");
static_assert(sizeof(REALmethodDefinition) == 24 && sizeof(REALmethodDefinitionOld) == 16, "");
static_assert(offsetof(REALmethodDefinition, mFlags) == 12 && offsetof(REALmethodDefinition, attributes) == 20, "");
static_assert(sizeof(REALproperty) == 48 && sizeof(REALpropertyOld) == 40, "");
static_assert(offsetof(REALproperty, param) == 24 && offsetof(REALproperty, enumEntries) == 36 &&
                  offsetof(REALproperty, attributes) == 44,
              "");
static_assert(sizeof(REALconstant) == 20 && sizeof(REALconstantOld) == 12, "");
static_assert(sizeof(REALevent) == 16 && sizeof(REALeventOld) == 8, "");
static_assert(sizeof(REALeventInstance) == 8, "");
static_assert(sizeof(REALenum) == 28 && offsetof(REALenum, attributes) == 24, "");
static_assert(sizeof(REALdelegate) == 16 && offsetof(REALdelegate, attributes) == 12, "");
static_assert(sizeof(REALclassDefinition) == 116 && sizeof(REALclassDefinitionOld) == 100, "");
static_assert(offsetof(REALclassDefinition, forSystemUse) == 16 && offsetof(REALclassDefinition, mFlags) == 80 &&
                  offsetof(REALclassDefinition, delegates) == 100 && offsetof(REALclassDefinition, enumCount) == 112,
              "");
static_assert(sizeof(REALstringData) == 20 && offsetof(REALstringData, encoding) == 8 &&
                  offsetof(REALstringData, private1) == 12 && offsetof(REALstringData, private2) == 16,
              "");
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(REALattribute) == 16, "");
static_assert(sizeof(REALmethodDefinition) == 48 && sizeof(REALmethodDefinitionOld) == 32, "");
static_assert(offsetof(REALmethodDefinition, declaration) == 16 && offsetof(REALmethodDefinition, mFlags) == 24 &&
                  offsetof(REALmethodDefinition, attributeCount) == 32 &&
                  offsetof(REALmethodDefinition, attributes) == 40,
              "");
static_assert(sizeof(REALproperty) == 96 && sizeof(REALpropertyOld) == 80, "");
static_assert(offsetof(REALproperty, flags) == 24 && offsetof(REALproperty, getter) == 32 &&
                  offsetof(REALproperty, setter) == 40 && offsetof(REALproperty, param) == 48 &&
                  offsetof(REALproperty, editor) == 56 && offsetof(REALproperty, enumCount) == 64 &&
                  offsetof(REALproperty, enumEntries) == 72 && offsetof(REALproperty, attributeCount) == 80 &&
                  offsetof(REALproperty, attributes) == 88,
              "");
static_assert(sizeof(REALevent) == 32 && sizeof(REALeventOld) == 16, "");
static_assert(offsetof(REALevent, attributeCount) == 16 && offsetof(REALevent, attributes) == 24, "");
static_assert(sizeof(REALeventInstance) == 16, "");
static_assert(sizeof(REALconstant) == 40 && sizeof(REALconstantOld) == 24, "");
static_assert(offsetof(REALconstant, mFlags) == 16 && offsetof(REALconstant, attributeCount) == 24 &&
                  offsetof(REALconstant, attributes) == 32,
              "");
static_assert(sizeof(REALenum) == 56, "");
static_assert(offsetof(REALenum, mFlags) == 16 && offsetof(REALenum, fields) == 24 &&
                  offsetof(REALenum, numFields) == 32 && offsetof(REALenum, attributeCount) == 40 &&
                  offsetof(REALenum, attributes) == 48,
              "");
static_assert(sizeof(REALdelegate) == 32, "");
static_assert(offsetof(REALdelegate, mFlags) == 8 && offsetof(REALdelegate, attributeCount) == 16 &&
                  offsetof(REALdelegate, attributes) == 24,
              "");
static_assert(sizeof(REALclassDefinition) == 232 && sizeof(REALclassDefinitionOld) == 200, "");
static_assert(offsetof(REALclassDefinition, name) == 8 && offsetof(REALclassDefinition, dataSize) == 24 &&
                  offsetof(REALclassDefinition, forSystemUse) == 32 &&
                  offsetof(REALclassDefinition, constructor) == 40 && offsetof(REALclassDefinition, properties) == 56 &&
                  offsetof(REALclassDefinition, methods) == 72 && offsetof(REALclassDefinition, events) == 88 &&
                  offsetof(REALclassDefinition, eventInstances) == 104 &&
                  offsetof(REALclassDefinition, interfaces) == 120 &&
                  offsetof(REALclassDefinition, attributes) == 128 && offsetof(REALclassDefinition, constants) == 144 &&
                  offsetof(REALclassDefinition, mFlags) == 160 &&
                  offsetof(REALclassDefinition, sharedProperties) == 168 &&
                  offsetof(REALclassDefinition, sharedMethods) == 184 &&
                  offsetof(REALclassDefinition, delegates) == 200 && offsetof(REALclassDefinition, enums) == 216 &&
                  offsetof(REALclassDefinition, enumCount) == 224,
              "");
static_assert(sizeof(REALstringData) == 40 && offsetof(REALstringData, length) == 8 &&
                  offsetof(REALstringData, encoding) == 16 && offsetof(REALstringData, private1) == 24 &&
                  offsetof(REALstringData, private2) == 32,
              "");
#endif

// Flags of the records.
namespace quire_plugin {
constexpr uint32_t kClassFlags = 4;
constexpr uint32_t kMethodFlags = 4;
constexpr uint32_t kConstructorFlags = 0x84;
constexpr uint32_t kPropertyFlags = 6;
constexpr uint32_t kSharedPropertyFlags = 0x26;

// Host text encodings.
constexpr uint32_t kEncodingUtf8 = 0x08000100;
constexpr uint32_t kEncodingUtf16 = 0x100;
constexpr uint32_t kEncodingUtf32 = 0x0C000100;
constexpr uint32_t kEncodingAscii = 0x600;
constexpr uint32_t kEncodingWindowsLatin1 = 0x500;
constexpr uint32_t kEncodingIsoLatin1 = 0x201;
constexpr uint32_t kEncodingMacRoman = 0;
constexpr uint32_t kEncodingUnknown = 0xFFFF;

// Element kind of object arrays.
constexpr int kArrayOfObjects = 4;
}  // namespace quire_plugin
