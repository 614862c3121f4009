#pragma once
// The records a host exchanges with its plugins, as the host's published plugin SDK lays them
// out on 64-bit targets. The host reads class records through these and fills text records in
// full, so that a plugin whose own declarations differ fails here as it would in a real host.
#include <cstddef>
#include <cstdint>

namespace testhost {
namespace sdk {

struct Attribute {
    const char* name;
    const char* value;
};

struct Method {
    void* function;
    void* setterFunction;
    const char* declaration;
    uint32_t flags;
    size_t attributeCount;
    const Attribute* attributes;
};

struct Property {
    const char* group;
    const char* name;
    const char* type;
    uint32_t flags;
    void* getter;
    void* setter;
    int32_t param;
    void* editor;
    size_t enumCount;
    const char** enumEntries;
    size_t attributeCount;
    const Attribute* attributes;
};

struct Event {
    const char* declaration;
    int64_t forSystemUse;
    size_t attributeCount;
    const Attribute* attributes;
};

struct EventInstance {
    const char* name;
    void* implementation;
};

struct Constant {
    const char* declaration;
    void* reserved1;
    uint32_t flags;
    size_t attributeCount;
    const Attribute* attributes;
};

struct Enumeration {
    const char* name;
    const char* type;
    uint32_t flags;
    const char** fields;
    size_t fieldCount;
    size_t attributeCount;
    const Attribute* attributes;
};

struct Delegate {
    const char* declaration;
    uint32_t flags;
    size_t attributeCount;
    const Attribute* attributes;
};

struct ClassDefinition {
    uint32_t version;
    const char* name;
    const char* superName;
    size_t dataSize;
    int64_t forSystemUse;  // the host keeps the offset of the instance data here
    void* constructor;
    void* destructor;
    Property* properties;
    size_t propertyCount;
    Method* methods;
    size_t methodCount;
    Event* events;
    size_t eventCount;
    EventInstance* eventInstances;
    size_t eventInstanceCount;
    const char* interfaces;
    Attribute* attributes;
    size_t attributeCount;
    Constant* constants;
    size_t constantCount;
    uint32_t flags;
    Property* sharedProperties;
    size_t sharedPropertyCount;
    Method* sharedMethods;
    size_t sharedMethodCount;
    Delegate* delegates;
    size_t delegateCount;
    Enumeration* enums;
    size_t enumCount;
};

// Hosts whose plugins register with a version code below 10 read records without attributes,
// and a class record that ends after the shared methods.
struct MethodBeforeAttributes {
    void* function;
    void* setterFunction;
    const char* declaration;
    uint32_t flags;
};

struct PropertyBeforeAttributes {
    const char* group;
    const char* name;
    const char* type;
    uint32_t flags;
    void* getter;
    void* setter;
    int32_t param;
    void* editor;
    size_t enumCount;
    const char** enumEntries;
};

struct EventBeforeAttributes {
    const char* declaration;
    int64_t forSystemUse;
};

struct ConstantBeforeAttributes {
    const char* declaration;
    void* reserved1;
    uint32_t flags;
};

struct ClassDefinitionBeforeAttributes {
    uint32_t version;
    const char* name;
    const char* superName;
    size_t dataSize;
    int64_t forSystemUse;
    void* constructor;
    void* destructor;
    PropertyBeforeAttributes* properties;
    size_t propertyCount;
    MethodBeforeAttributes* methods;
    size_t methodCount;
    EventBeforeAttributes* events;
    size_t eventCount;
    EventInstance* eventInstances;
    size_t eventInstanceCount;
    const char* interfaces;
    Attribute* attributes;
    size_t attributeCount;
    ConstantBeforeAttributes* constants;
    size_t constantCount;
    uint32_t flags;
    PropertyBeforeAttributes* sharedProperties;
    size_t sharedPropertyCount;
    MethodBeforeAttributes* sharedMethods;
    size_t sharedMethodCount;
};

// What "PluginGetStringData" fills and "PluginDisposeStringData" takes back: the host's own
// bookkeeping rides in the private fields.
struct StringData {
    const void* data;
    size_t length;
    uint32_t encoding;
    const void* private1;
    uint32_t private2;
};

static_assert(sizeof(Attribute) == 16 && sizeof(EventInstance) == 16, "");
static_assert(sizeof(Method) == 48 && offsetof(Method, flags) == 24 && offsetof(Method, attributes) == 40, "");
static_assert(sizeof(Property) == 96 && offsetof(Property, param) == 48 && offsetof(Property, attributes) == 88, "");
static_assert(sizeof(Event) == 32 && sizeof(Constant) == 40 && offsetof(Constant, flags) == 16, "");
static_assert(sizeof(Enumeration) == 56 && sizeof(Delegate) == 32, "");
static_assert(sizeof(ClassDefinition) == 232 && offsetof(ClassDefinition, forSystemUse) == 32 &&
                  offsetof(ClassDefinition, flags) == 160 && offsetof(ClassDefinition, enumCount) == 224,
              "");
static_assert(sizeof(MethodBeforeAttributes) == 32 && sizeof(PropertyBeforeAttributes) == 80, "");
static_assert(sizeof(EventBeforeAttributes) == 16 && sizeof(ConstantBeforeAttributes) == 24, "");
static_assert(sizeof(ClassDefinitionBeforeAttributes) == 200, "");
static_assert(sizeof(StringData) == 40 && offsetof(StringData, private1) == 24 && offsetof(StringData, private2) == 32,
              "");

}  // namespace sdk
}  // namespace testhost
