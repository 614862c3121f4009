/*
 * Fills the shared table of library entry points, either from the library linked into the plugin
 * or by looking each name up in a loaded module. One list, entry_points.def, drives the name
 * array, the count check and both fill functions, so the fields, names and indices stay in step.
 */
#include "function_table.h"

#include <dlfcn.h>

#include "debug_log.h"

namespace quire_plugin {

namespace {
const char* const kNames[] = {
#define QR_ENTRY(name) #name,
#include "entry_points.def"
#undef QR_ENTRY
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kEntryPointCount, "entry point list");
}  // namespace

FunctionTable& functions() {
    static FunctionTable table;
    return table;
}

// An index outside 0 to kEntryPointCount - 1 gives null rather than reading past the array.
const char* entryPointName(int index) { return index >= 0 && index < kEntryPointCount ? kNames[index] : nullptr; }

void fillWithInternalLibrary() {
    FunctionTable& table = functions();
#define QR_ENTRY(name) table.name = &::name;
#include "entry_points.def"
#undef QR_ENTRY
}

// A name the module lacks gets a null address in its field, and each lookup is logged when
// debugging is on.
void fillFromModule(void* module) {
    FunctionTable& table = functions();
#define QR_ENTRY(name)                                                \
    {                                                                 \
        void* address = dlsym(module, #name);                         \
        if (debugging()) debugLine(#name, address);                   \
        table.name = reinterpret_cast<decltype(table.name)>(address); \
    }
#include "entry_points.def"
#undef QR_ENTRY
}

}  // namespace quire_plugin
