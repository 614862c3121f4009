/*
 * Derives a 16-bit verifier from a password by folding its characters, last to first, through a
 * 15-bit left rotation and XOR, then mixing in the length and a fixed constant.
 */
#include "password_hash.h"

#include <cwchar>

namespace quire {
namespace {

uint16_t rotateLeft15(uint16_t value) { return static_cast<uint16_t>(((value << 1) & 0x7FFF) | ((value >> 14) & 1)); }

}  // namespace

uint16_t passwordVerifier(const wchar_t* password) {
    // Empty text returns 0 rather than what the steps below would give for length 0, the bare
    // constant.
    if (!password || !*password) return 0;
    size_t length = std::wcslen(password);
    uint16_t verifier = 0;
    for (size_t i = length; i-- > 0;) {
        verifier = rotateLeft15(verifier);
        verifier ^= static_cast<uint16_t>(password[i] & 0xFFFF);
    }
    verifier = rotateLeft15(verifier);
    verifier ^= static_cast<uint16_t>(length);
    verifier ^= 0xCE4B;
    return verifier;
}

}  // namespace quire
