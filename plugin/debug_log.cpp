/*
 * Writes debug text either to a sink function the host may provide or to standard error.
 * debugWrite formats a message into a fixed buffer and emits it. The debugLine overloads prefix
 * "Kit Debug: " and the label, turn null strings into empty ones, and turn wide or host strings
 * into UTF-8. The flag read by debugging() only tells callers whether to log; debugWrite itself
 * writes regardless of it.
 */
#include "debug_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "host_api.h"
#include "host_strings.h"
#include "common/text_codec.h"

namespace quire_plugin {

namespace {
// Atomic, so the flag can be set and read from different threads without a data race.
std::atomic<bool> debugFlag{false};

void emit(const char* text) {
    using Sink = void (*)(const char*);
    // The sink is looked up on every message; without it, the text goes to stderr with a newline
    // added.
    if (auto sink = reinterpret_cast<Sink>(resolveHostFunction("QuireDebugSink"))) {
        sink(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text);
}
}  // namespace

bool debugging() { return debugFlag.load(); }
void setDebugging(bool on) { debugFlag.store(on); }

void debugWrite(const char* format, ...) {
    // vsnprintf truncates longer messages to 4095 characters and always terminates them.
    char buffer[4096] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    emit(buffer);
}

void debugLine(const char* label) { debugWrite("Kit Debug: %s", label); }
void debugLine(const char* label, long long value) { debugWrite("Kit Debug: %s %lld", label, value); }
void debugLine(const char* label, int a) { debugWrite("Kit Debug: %s %d", label, a); }
void debugLine(const char* label, int a, int b) { debugWrite("Kit Debug: %s %d, %d", label, a, b); }
void debugLine(const char* label, int a, int b, int c) { debugWrite("Kit Debug: %s %d, %d, %d", label, a, b, c); }
void debugLine(const char* label, int a, int b, int c, int d, int e, int f) {
    debugWrite("Kit Debug: %s %d, %d, %d, %d, %d, %d", label, a, b, c, d, e, f);
}
void debugLine(const char* label, int a, int b, int c, int d, int e, int f, int g) {
    debugWrite("Kit Debug: %s %d, %d, %d, %d, %d, %d, %d", label, a, b, c, d, e, f, g);
}
void debugLine(const char* label, unsigned value) { debugWrite("Kit Debug: %s %u", label, value); }
void debugLine(const char* label, double value) { debugWrite("Kit Debug: %s %f", label, value); }
void debugLine(const char* label, const void* a, const void* b) { debugWrite("Kit Debug: %s %p, %p", label, a, b); }
void debugLine(const char* label, const void* value) { debugWrite("Kit Debug: %s %p", label, value); }
void debugLine(const char* label, const char* a, const char* b) {
    debugWrite("Kit Debug: %s %s, %s", label, a ? a : "", b ? b : "");
}
void debugLine(const char* label, const char* text) { debugWrite("Kit Debug: %s %s", label, text ? text : ""); }
void debugLine(const char* label, const wchar_t* text) {
    // Converted here rather than by "%ls", which fails on characters outside the C locale.
    debugWrite("Kit Debug: %s %s", label, quire::toUtf8(text).c_str());
}
void debugLine(const char* label, REALstring text) {
    HostText converted(text);
    // Prints the string's address alongside its UTF-8 text.
    debugWrite("Kit Debug: %s %p: %s", label, static_cast<const void*>(text), converted.utf8().c_str());
}

}  // namespace quire_plugin
