#pragma once
// Handing class definitions to the host: each definition is checked (findings go to the debug
// output) and registered in the layout that the host's version code asks for.
#include "host_sdk.h"

namespace quire_plugin {

// The plugin name, recorded at start-up; registration needs it.
void recordPluginName(const char* name);

void registerClass(REALclassDefinition* definition);

// What one of our classes sets in its record, in record order; the rest (superclass, events,
// interfaces, attributes, delegates, enums) stays empty for every class of the plugin.
struct ClassParts {
    const char* name;
    size_t dataSize;
    REALproc constructor = nullptr;
    REALproc destructor = nullptr;
    REALproperty* properties = nullptr;
    size_t propertyCount = 0;
    REALmethodDefinition* methods = nullptr;
    size_t methodCount = 0;
    REALconstant* constants = nullptr;
    size_t constantCount = 0;
    REALproperty* sharedProperties = nullptr;
    size_t sharedPropertyCount = 0;
    REALmethodDefinition* sharedMethods = nullptr;
    size_t sharedMethodCount = 0;
};

// The class record of the current layout holding those parts.
REALclassDefinition classDefinition(const ClassParts& parts);

}  // namespace quire_plugin
