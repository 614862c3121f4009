// QrCopyOptionsKit: the switches of the copy utilities.
#include <cstddef>
#include <cstdlib>
#include <iterator>

#include "class_registration.h"
#include "copy_options.h"
#include "glue.h"

namespace quire_plugin {

namespace {

// Returns the options pointer held in the instance data, which is null after a failed construction
// or after destruction.
CopyOptions* optionsOf(REALobject self) { return instanceData<CopyOptionsData>(self, copyOptionsClass())->options; }

void constructor(REALobject self) {
    if (debugging()) debugLine("CopyOptions::CopyOptions");
    // calloc zeroes the block, so every switch starts off until the assignment below sets them.
    auto* options = static_cast<CopyOptions*>(std::calloc(1, sizeof(CopyOptions)));
    if (!options) {
        // On failure the pointer stays null, and every getter and setter then stops at
        // requireHandle.
        raiseHostException("OutOfMemoryException", "Failed to allocate memory for options.");
        return;
    }
    *options = CopyOptions{true, true, true, true, true, true, true, true, true, true, true};
    instanceData<CopyOptionsData>(self, copyOptionsClass())->options = options;
}

void destructor(REALobject self) {
    auto* data = instanceData<CopyOptionsData>(self, copyOptionsClass());
    // The pointer is nulled after freeing so that a later accessor call stops at requireHandle.
    std::free(data->options);
    data->options = nullptr;
}

// One instantiation per switch field, chosen by the member pointer; the integer parameter is not
// used.
template <bool CopyOptions::*Field>
RBBoolean getSwitch(REALobject self, RBInteger) {
    CopyOptions* options = optionsOf(self);
    if (!requireHandle(options)) return false;
    return options->*Field ? 1 : 0;
}

template <bool CopyOptions::*Field>
void setSwitch(REALobject self, RBInteger, RBBoolean value) {
    CopyOptions* options = optionsOf(self);
    if (!requireHandle(options)) return;
    // Any nonzero host boolean becomes true.
    options->*Field = value != 0;
}

// Builds a Boolean property whose getter and setter are the instantiations for that field, with
// param 0 and no editor, enums or attributes.
#define QR_SWITCH(name, field)                                                                                 \
    {                                                                                                          \
        nullptr, name, "Boolean", kPropertyFlags, reinterpret_cast<REALproc>(&getSwitch<&CopyOptions::field>), \
            reinterpret_cast<REALproc>(&setSwitch<&CopyOptions::field>), 0, nullptr, 0, nullptr, 0, nullptr    \
    }

REALproperty properties[] = {
    QR_SWITCH("CopyPicture", copyPicture),
    QR_SWITCH("CopyMerge", copyMerge),
    QR_SWITCH("CopyNamedRanges", copyNamedRanges),
    QR_SWITCH("CopyPrintArea", copyPrintArea),
    QR_SWITCH("CopyPrintFit", copyPrintFit),
    QR_SWITCH("CopyPrintRepeat", copyPrintRepeat),
    QR_SWITCH("CopyHorPageBreak", copyHorPageBreak),
    QR_SWITCH("CopyComments", copyComments),
    QR_SWITCH("CopyFormat", copyFormat),
    QR_SWITCH("CopyRowHidden", copyRowHidden),
    QR_SWITCH("CopyColHidden", copyColHidden),
};
#undef QR_SWITCH

}  // namespace

REALclassDefinition& copyOptionsClass() {
    // Built on the first call and kept, so every caller gets the same definition, which
    // registration may write back into.
    static REALclassDefinition definition =
        classDefinition({"QrCopyOptionsKit", sizeof(CopyOptionsData), reinterpret_cast<REALproc>(&constructor),
                         reinterpret_cast<REALproc>(&destructor), properties, std::size(properties)});
    return definition;
}

}  // namespace quire_plugin
