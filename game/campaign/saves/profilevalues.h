// The reading rules of profile values: a member of a profile document may be missing or of any
// JSON type (the files are the player's to edit), and each reading gives a value of its kind.
#pragma once

#include "host/modjson.h"

#include <cstdint>

// Numbers truncated toward zero and clamped to the type's range (NaN and infinity give 0; the
// unsigned kinds give 0 for negative numbers, all ones above their range); strings parsed as C
// integers with automatic base (decimal, "0x" hexadecimal, leading "0" octal) and cut to the
// type's width; any other type, or a null node, gives 0.
int32_t JsonReadI32(const SModJson* node);
uint32_t JsonReadU32(const SModJson* node);
int64_t JsonReadI64(const SModJson* node);
uint64_t JsonReadU64(const SModJson* node);
// A finite number, or a string the C integer reading takes at least one digit from ("M01" and
// "" are not numeric).
bool JsonIsNumeric(const SModJson* node);
// JSON true or false; anything else false.
bool JsonReadBool(const SModJson* node);
// A JSON string's text; anything else "".
const char* JsonReadText(const SModJson* node);
// The int32 reading of a member, then clamped to lo..hi.
int32_t JsonMemberI32(const SModJson* object, const char* key, int32_t lo, int32_t hi);

// A string node holding the decimal text of the value ("%llu").
SModJson* JsonNewU64Dec(uint64_t value);
// A string node holding "%lld".
SModJson* JsonNewI64Dec(int64_t value);
// A string node holding lower-case hexadecimal "0x%llx".
SModJson* JsonNewU64Hex(uint64_t value);
