/*
 * Checks each class definition the plugin hands over and registers it with the host. registerClass
 * first runs validate, which writes every problem it finds to the debug output but refuses
 * registration only for a null definition or when recordPluginName has not yet been called, so
 * that call must come first. Hosts whose version code is 10 or more receive the definition itself.
 * Older hosts receive an OldLayoutCopy built from it, kept in a static list for as long as the
 * plugin is loaded, and the slots the host fills in during registration are copied back into the
 * original definition.
 */
#include "class_registration.h"

#include <cstring>
#include <memory>
#include <vector>

#include "debug_log.h"
#include "host_api.h"
#include "host_version.h"

namespace quire_plugin {

namespace {

// Set only by recordPluginName; while it is null, validate rejects every class.
const char* pluginName = nullptr;

// Lets a null name be passed to a "%s" format by turning it into the empty string.
const char* text(const char* value) { return value ? value : ""; }

// One of a count and its list is set without the other.
template <typename T>
bool disagree(const T* list, size_t count) {
    // Example: a list with count 0, or a null list with count 3, gives true; null with 0, or a
    // list with 3, gives false.
    return (list == nullptr) != (count == 0);
}

// Reports each attribute that lacks a name, or has a name but no value. A null list is skipped
// even when count is nonzero, because callers report that mismatch themselves.
void checkAttributes(const char* className, const char* member, const REALattribute* attributes, size_t count) {
    if (!attributes) return;
    for (size_t i = 0; i < count; ++i) {
        if (!attributes[i].mName)
            debugWrite("Error: %s.%s has an attribute without name! Index: %d", className, member, static_cast<int>(i));
        else if (!attributes[i].mValue)
            debugWrite("Error: %s.%s has an attribute without value! Name: %s Index: %d", className, member,
                       attributes[i].mName, static_cast<int>(i));
    }
}

bool isStandardAccessor(REALproc proc) { return proc == REALstandardGetter; }

// Each check runs on its own, so one method can produce several lines; a missing declaration is
// reported by index instead of by name.
void checkMethods(const char* className, const REALmethodDefinition* methods, size_t count) {
    if (!methods) return;
    for (size_t i = 0; i < count; ++i) {
        const REALmethodDefinition& method = methods[i];
        if (!method.function)
            debugWrite("Error: The method %s.%s has nil function.", className, text(method.declaration));
        if (!method.declaration)
            debugWrite("Error: The method %s.%d has nil declaration.", className, static_cast<int>(i));
        if (disagree(method.attributes, method.attributeCount))
            debugWrite("Error: The method %s.%s has the wrong attributeCount value: %d", className,
                       text(method.declaration), static_cast<int>(method.attributeCount));
        checkAttributes(className, text(method.declaration), method.attributes, method.attributeCount);
    }
}

// Takes the whole class definition because its name prefixes each message and its dataSize bounds
// the offset check at the end.
void checkProperties(const REALclassDefinition& d, const REALproperty* properties, size_t count) {
    if (!properties) return;
    for (size_t i = 0; i < count; ++i) {
        const REALproperty& p = properties[i];
        if (!p.getter) debugWrite("Error: The property %s.%s has nil getter.", d.name, text(p.name));
        if (!p.name) debugWrite("Error: The property %s.%d has nil name.", d.name, static_cast<int>(i));
        if (!p.type) debugWrite("Error: The property %s.%d has nil type.", d.name, static_cast<int>(i));
        // A property that carries an editor is reported as an error, just like a missing field.
        if (p.editor) debugWrite("Error: The property %s.%s has editor.", d.name, text(p.name));
        if (disagree(p.enumEntries, p.enumCount))
            debugWrite("Error: The property %s.%s has wrong enumCount: %d", d.name, text(p.name),
                       static_cast<int>(p.enumCount));
        if (disagree(p.attributes, p.attributeCount))
            debugWrite("Error: The property %s.%s has attributes: %d", d.name, text(p.name),
                       static_cast<int>(p.attributeCount));
        checkAttributes(d.name, text(p.name), p.attributes, p.attributeCount);
        // When either accessor equals REALstandardGetter, param is taken as an offset into the
        // instance data that must hold a whole pointer. Example with 8-byte pointers and dataSize
        // 16: param 8 passes (8 + 8 = 16), param 12 is reported (20 > 16), and any negative param
        // is reported.
        if ((isStandardAccessor(p.getter) || isStandardAccessor(p.setter)) &&
            (p.param < 0 || static_cast<size_t>(p.param) + sizeof(void*) > d.dataSize))
            debugWrite("Error: Offset for variable too big: %s.%s %d %d", d.name, text(p.name),
                       static_cast<int>(p.param), static_cast<int>(d.dataSize));
    }
}

// Findings on the definition; false when it cannot be registered at all.
bool validate(const REALclassDefinition* d) {
    if (!d) {
        debugWrite("Error: A class registered is nil.");
        return false;
    }
    if (!pluginName) {
        debugWrite("Error: gpartname is nil!? %s", text(d->name));
        return false;
    }
    // A null name is replaced once here so the messages below can print it; the missing name
    // itself is reported separately.
    const char* name = text(d->name);
    if (d->version != kCurrentREALControlVersion)
        debugWrite("Error: The class %s has the wrong kCurrentREALControlVersion: %d vs. %d", name,
                   static_cast<int>(d->version), static_cast<int>(kCurrentREALControlVersion));
    if (!d->name) debugWrite("Error: A class without name.");
    if (d->forSystemUse != 0)
        debugWrite("Error: The class %s has the wrong forSystemUse value: %d", name, static_cast<int>(d->forSystemUse));
    // Applies the same list/count agreement as disagree to each list of the definition, naming the
    // field in the message.
    const auto count = [&](const void* list, size_t n, const char* field) {
        if ((list == nullptr) != (n == 0))
            debugWrite("Error: The class %s has the wrong %s value: %d", name, field, static_cast<int>(n));
    };
    count(d->properties, d->propertyCount, "propertyCount");
    count(d->methods, d->methodCount, "methodCount");
    count(d->events, d->eventCount, "eventCount");
    count(d->eventInstances, d->eventInstanceCount, "eventInstanceCount");
    count(d->constants, d->constantCount, "constantCount");
    count(d->sharedProperties, d->sharedPropertyCount, "sharedPropertyCounttionCount");
    count(d->sharedMethods, d->sharedMethodCount, "sharedMethodCount");
    count(d->attributes, d->attributeCount, "attributeCount");
    count(d->delegates, d->delegateCount, "delegateCount");
    count(d->enums, d->enumCount, "enumCount");
    // A class that has both a superclass and its own instance data only gets a warning, and no
    // warning at all for the four superclasses listed.
    if (d->superName && d->dataSize != 0) {
        const char* super = d->superName;
        if (std::strcmp(super, "RuntimeException") != 0 && std::strcmp(super, "Database") != 0 &&
            std::strcmp(super, "Thread") != 0 && std::strcmp(super, "PluginGlobalsAnalyser") != 0)
            debugWrite("Warning: The subclass %s of %s has data size: %d", name, super, static_cast<int>(d->dataSize));
    }
    checkAttributes(name, "", d->attributes, d->attributeCount);
    // Reports an entry whose function, declaration and setter are all null as one line. This comes
    // on top of the separate reports checkMethods gives for the same entry.
    if (d->methods)
        for (size_t i = 0; i < d->methodCount; ++i)
            if (!d->methods[i].function && !d->methods[i].declaration && !d->methods[i].setterFunction)
                debugWrite("Error: method %s.%d is NULL.", name, static_cast<int>(i));
    checkMethods(name, d->methods, d->methodCount);
    // Shared methods and properties go through the same checks as instance ones.
    checkMethods(name, d->sharedMethods, d->sharedMethodCount);
    checkProperties(*d, d->properties, d->propertyCount);
    checkProperties(*d, d->sharedProperties, d->sharedPropertyCount);
    if (d->constants)
        for (size_t i = 0; i < d->constantCount; ++i) {
            const REALconstant& c = d->constants[i];
            if (!c.declaration) debugWrite("Error: The constant %s.%d has nil declaration.", name, static_cast<int>(i));
            if (disagree(c.attributes, c.attributeCount))
                debugWrite("Error: The constant %s.%s has the wrong attributeCount value: %d", name,
                           text(c.declaration), static_cast<int>(c.attributeCount));
            checkAttributes(name, text(c.declaration), c.attributes, c.attributeCount);
        }
    if (d->events)
        for (size_t i = 0; i < d->eventCount; ++i) {
            const REALevent& e = d->events[i];
            if (!e.declaration) debugWrite("Error: The event %s.%d has nil declaration.", name, static_cast<int>(i));
            if (disagree(e.attributes, e.attributeCount))
                debugWrite("Error: The event %s.%s has the wrong attributeCount value: %d", name, text(e.declaration),
                           static_cast<int>(e.attributeCount));
            checkAttributes(name, text(e.declaration), e.attributes, e.attributeCount);
        }
    // Reached even after findings, because they are reported but never block registration.
    return true;
}

// The older layout: the same records without their attribute fields.
struct OldLayoutCopy {
    // The class record passed to the host. Its list pointers point into the vectors below, so the
    // copy must stay in place for as long as the record is in use.
    REALclassDefinitionOld definition{};
    std::vector<REALpropertyOld> properties, sharedProperties;
    std::vector<REALmethodDefinitionOld> methods, sharedMethods;
    std::vector<REALconstantOld> constants;
    std::vector<REALeventOld> events;
};

// Reports the same list/count mismatch as disagree, naming the converter; a mismatched list is
// then converted to an empty one.
bool listFits(const char* fixer, const void* list, size_t count) {
    if ((list == nullptr) != (count == 0)) {
        debugWrite("Error: %s called with wrong parameters: %p %d", fixer, list, static_cast<int>(count));
        return false;
    }
    return true;
}

std::vector<REALpropertyOld> fixProperties(const REALproperty* list, size_t count) {
    std::vector<REALpropertyOld> result;
    // A null list with count 0 passes listFits but has nothing to copy, so it also gives an empty
    // result.
    if (!listFits("FixProperties", list, count) || !list) return result;
    for (size_t i = 0; i < count; ++i) {
        const REALproperty& p = list[i];
        // Copies each field except the attribute ones, in the order of the older record.
        result.push_back(
            {p.group, p.name, p.type, p.flags, p.getter, p.setter, p.param, p.editor, p.enumCount, p.enumEntries});
    }
    return result;
}

std::vector<REALmethodDefinitionOld> fixMethods(const REALmethodDefinition* list, size_t count) {
    std::vector<REALmethodDefinitionOld> result;
    if (!listFits("FixMethods", list, count) || !list) return result;
    for (size_t i = 0; i < count; ++i)
        result.push_back({list[i].function, list[i].setterFunction, list[i].declaration, list[i].mFlags});
    return result;
}

std::vector<REALconstantOld> fixConstants(const REALconstant* list, size_t count) {
    std::vector<REALconstantOld> result;
    if (!listFits("FixConstants", list, count) || !list) return result;
    for (size_t i = 0; i < count; ++i) result.push_back({list[i].declaration, list[i].reserved1, list[i].mFlags});
    return result;
}

std::vector<REALeventOld> fixEvents(const REALevent* list, size_t count) {
    std::vector<REALeventOld> result;
    if (!listFits("FixEvents", list, count) || !list) return result;
    for (size_t i = 0; i < count; ++i) result.push_back({list[i].declaration, list[i].forSystemUse});
    return result;
}

template <typename T>
T* dataOrNull(std::vector<T>& list) {
    // Keeps an empty list as a null pointer with count 0, the pairing validate and listFits
    // expect, instead of whatever data() returns for an empty vector.
    return list.empty() ? nullptr : list.data();
}

// The host keeps the records it was given and reads them for as long as the plugin is loaded.
std::vector<std::unique_ptr<OldLayoutCopy>>& registeredOldLayouts() {
    // Holds pointers so that each OldLayoutCopy keeps its address when the vector grows, since the
    // host holds the address of the definition inside it.
    static std::vector<std::unique_ptr<OldLayoutCopy>> copies;
    return copies;
}

void registerOldLayout(REALclassDefinition* d) {
    // The copy goes into the static list first. Its vectors are filled before the record below
    // takes pointers into them, so no later assignment moves their storage.
    registeredOldLayouts().push_back(std::make_unique<OldLayoutCopy>());
    OldLayoutCopy* copy = registeredOldLayouts().back().get();
    copy->properties = fixProperties(d->properties, d->propertyCount);
    copy->sharedProperties = fixProperties(d->sharedProperties, d->sharedPropertyCount);
    copy->methods = fixMethods(d->methods, d->methodCount);
    copy->sharedMethods = fixMethods(d->sharedMethods, d->sharedMethodCount);
    copy->constants = fixConstants(d->constants, d->constantCount);
    copy->events = fixEvents(d->events, d->eventCount);
    REALclassDefinitionOld& old = copy->definition;
    // The version field carries the host's version code, not kCurrentREALControlVersion as the
    // current layout does.
    old.version = static_cast<uint32_t>(versionCode());
    old.name = d->name;
    old.superName = d->superName;
    old.dataSize = d->dataSize;
    old.forSystemUse = d->forSystemUse;
    old.constructor = d->constructor;
    old.destructor = d->destructor;
    old.properties = dataOrNull(copy->properties);
    old.propertyCount = copy->properties.size();
    old.methods = dataOrNull(copy->methods);
    old.methodCount = copy->methods.size();
    old.events = dataOrNull(copy->events);
    old.eventCount = copy->events.size();
    old.eventInstances = d->eventInstances;
    old.eventInstanceCount = d->eventInstanceCount;
    old.interfaces = d->interfaces;
    // The class-level attribute list is passed through unchanged, since the older record keeps
    // attribute fields at class level.
    old.attributes = d->attributes;
    old.attributeCount = d->attributeCount;
    old.constants = dataOrNull(copy->constants);
    old.constantCount = copy->constants.size();
    old.mFlags = d->mFlags;
    old.sharedProperties = dataOrNull(copy->sharedProperties);
    old.sharedPropertyCount = copy->sharedProperties.size();
    old.sharedMethods = dataOrNull(copy->sharedMethods);
    old.sharedMethodCount = copy->sharedMethods.size();
    // Registration comes only after every field is filled, and the host is given the address of
    // the record inside the long-lived copy.
    registerClassWithHost(&old);
    // The host stores the offset of the class data in the record it was given; the plugin finds
    // its instance data through the original definition, which must learn that offset too.
    d->forSystemUse = old.forSystemUse;
    // Event slots are copied back by index. fixEvents keeps the order and count of the original
    // list, or gives an empty list, in which case nothing is copied.
    for (size_t i = 0; i < copy->events.size(); ++i) d->events[i].forSystemUse = copy->events[i].forSystemUse;
}

}  // namespace

void recordPluginName(const char* name) { pluginName = name; }

void registerClass(REALclassDefinition* definition) {
    // Registration is skipped only in the two cases validate refuses.
    if (!validate(definition)) return;
    // Hosts reporting version code 10 or more take the current layout as it is, and no copy is
    // kept.
    if (versionCode() >= 10) {
        registerClassWithHost(definition);
        return;
    }
    registerOldLayout(definition);
}

// Every field not set here stays zero or null through value-initialisation, so the superclass,
// events, interfaces, attributes, delegates and enums are empty. Version and mFlags come from
// constants rather than from the parts.
REALclassDefinition classDefinition(const ClassParts& parts) {
    REALclassDefinition definition{};
    definition.version = kCurrentREALControlVersion;
    definition.name = parts.name;
    definition.dataSize = parts.dataSize;
    definition.constructor = parts.constructor;
    definition.destructor = parts.destructor;
    definition.properties = parts.properties;
    definition.propertyCount = parts.propertyCount;
    definition.methods = parts.methods;
    definition.methodCount = parts.methodCount;
    definition.constants = parts.constants;
    definition.constantCount = parts.constantCount;
    definition.mFlags = kClassFlags;
    definition.sharedProperties = parts.sharedProperties;
    definition.sharedPropertyCount = parts.sharedPropertyCount;
    definition.sharedMethods = parts.sharedMethods;
    definition.sharedMethodCount = parts.sharedMethodCount;
    return definition;
}

}  // namespace quire_plugin
