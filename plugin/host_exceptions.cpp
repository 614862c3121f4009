/*
 * Raises host exceptions: an instance of the named class, or of RuntimeException when that cannot
 * be made, gets its Message and ErrorNumber properties and is handed to the host. raiseOutOfRange
 * builds its message with the parameter, method, range and value.
 */
#include "host_exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_api.h"
#include "host_sdk.h"
#include "host_strings.h"

namespace quire_plugin {

void raiseHostException(const char* className, const char* message, int errorNumber) {
    REALobject exception = newInstance(className);
    if (!exception) exception = newInstance("RuntimeException");
    // With neither class available, nothing is raised and the caller carries on.
    if (!exception) return;
    REALstring text = cStringToHostString(message, kEncodingUtf8);
    setPropertyString(exception, "Message", text);
    // The message string is unlocked once it is set on the exception, and the exception is
    // unlocked after it is raised.
    unlockString(text);
    setPropertyInteger(exception, "ErrorNumber", errorNumber);
    raiseException(exception);
    unlockObject(exception);
}

void raiseOutOfRange(const char* parameter, const char* method, long long lowest, long long bound, long long value) {
    if (!parameter) parameter = "";
    if (!method) method = "";
    // The 200 bytes beyond the two names cover the fixed text and three 64-bit numbers.
    size_t size = std::strlen(parameter) + std::strlen(method) + 200;
    char* text = static_cast<char*>(std::calloc(size, 1));
    if (!text) {
        // If the buffer cannot be allocated, a short generic message is raised instead.
        raiseHostException("OutOfBoundsException", "Out of Bounds");
        return;
    }
    std::snprintf(text, size, "The parameter %s %s%s is too %s. Range is %lld to %lld, but value is %lld.", parameter,
                  *method ? "to method " : "", method, value < lowest ? "small" : "big", lowest, bound - 1, value);
    raiseHostException("OutOfBoundsException", text);
    std::free(text);
}

}  // namespace quire_plugin
