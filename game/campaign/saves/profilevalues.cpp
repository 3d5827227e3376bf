/*
 * Converts JSON nodes to C++ values without ever failing: a missing node or one of the wrong type
 * gives 0, false or an empty text. Each integer reader first tries a number node, which it clamps,
 * and then a string node, which it parses and cuts to width. The JsonNew functions write 64-bit
 * values as strings that these readers take back exactly.
 */
#include "game/campaign/saves/profilevalues.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// A C integer with automatic base, as strtoll reads it.
long long ParseSigned(const char* text)
{
    return SDL_strtoll(text, nullptr, 0);
}

unsigned long long ParseUnsigned(const char* text)
{
    return SDL_strtoull(text, nullptr, 0);
}

bool IsNumber(const SModJson* node)
{
    return node && node->m_uKind == MODJSON_NUMBER;
}

bool IsString(const SModJson* node)
{
    return node && node->m_uKind == MODJSON_STRING && node->m_pszText;
}

}  // namespace

// One leading digit is enough, as `end` then moves past the start: "12abc" is numeric and reads as
// 12. Callers use this to tell a real 0 from a value that can't be read.
bool JsonIsNumeric(const SModJson* node)
{
    if (IsNumber(node))
        return std::isfinite(node->m_dNumber);
    if (!IsString(node))
        return false;
    char* end = nullptr;
    SDL_strtoll(node->m_pszText, &end, 0);
    return end && end != node->m_pszText;
}

// Numbers and strings differ above the range: the number 4294967295 gives INT32_MAX, while the
// string "4294967295" keeps its low 32 bits and gives -1.
int32_t JsonReadI32(const SModJson* node)
{
    if (IsNumber(node)) {
        const double v = node->m_dNumber;
        if (!std::isfinite(v))
            return 0;
        // The limits are tested before the cast, because converting a double outside the target
        // range is undefined in C++.
        if (v <= -2147483648.0)
            return INT32_MIN;
        if (v >= 2147483647.0)
            return INT32_MAX;
        return int32_t(v);
    }
    if (IsString(node))
        return int32_t(uint32_t(uint64_t(ParseSigned(node->m_pszText))));
    return 0;
}

uint32_t JsonReadU32(const SModJson* node)
{
    if (IsNumber(node)) {
        const double v = node->m_dNumber;
        if (!std::isfinite(v) || v < 0.0)
            return 0;
        if (v >= 4294967295.0)
            return UINT32_MAX;
        return uint32_t(v);
    }
    if (IsString(node))
        return uint32_t(ParseUnsigned(node->m_pszText));
    return 0;
}

int64_t JsonReadI64(const SModJson* node)
{
    if (IsNumber(node)) {
        const double v = node->m_dNumber;
        if (!std::isfinite(v))
            return 0;
        if (v <= -9223372036854775808.0)
            return INT64_MIN;
        // INT64_MAX has no exact double, so the test is against 2^63, the first value that no
        // longer fits. JsonReadU64 does the same with 2^64.
        if (v >= 9223372036854775808.0)
            return INT64_MAX;
        return int64_t(v);
    }
    if (IsString(node))
        return int64_t(ParseSigned(node->m_pszText));
    return 0;
}

uint64_t JsonReadU64(const SModJson* node)
{
    if (IsNumber(node)) {
        const double v = node->m_dNumber;
        if (!std::isfinite(v) || v < 0.0)
            return 0;
        if (v >= 18446744073709551616.0)
            return UINT64_MAX;
        return uint64_t(v);
    }
    if (IsString(node))
        return uint64_t(ParseUnsigned(node->m_pszText));
    return 0;
}

bool JsonReadBool(const SModJson* node)
{
    return node && node->m_uKind == MODJSON_BOOL && node->m_bValue;
}

const char* JsonReadText(const SModJson* node)
{
    return IsString(node) ? node->m_pszText : "";
}

// A missing member reads as 0 before the clamp, so with a range of 1..3 it gives 1.
int32_t JsonMemberI32(const SModJson* object, const char* key, int32_t lo, int32_t hi)
{
    const int32_t v = JsonReadI32(ModJsonGet(object, key));
    return v < lo ? lo : v > hi ? hi : v;
}

// Written as text because a JSON number is held in a double, which is exact only up to 2^53:
// 9007199254740993 would come back as 9007199254740992. The longest value has 20 digits and fits
// the buffer.
SModJson* JsonNewU64Dec(uint64_t value)
{
    char text[32];
    SDL_snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return ModJsonNewString(text);
}

SModJson* JsonNewI64Dec(int64_t value)
{
    char text[32];
    SDL_snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return ModJsonNewString(text);
}

// The "0x" prefix lets the automatic base read it back: 255 is written as "0xff".
SModJson* JsonNewU64Hex(uint64_t value)
{
    char text[32];
    SDL_snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return ModJsonNewString(text);
}
