// C-text helpers: ASCII-only case folding and comparison, case-insensitive search, suffix test,
// '*' wildcard matching, alphabetical ordering, number-to-text conversion and float-to-unsigned
// truncation. Case-insensitive operations fold 'A'-'Z' only; bytes from 0x80 compare as they
// are.
#pragma once

#include <cstddef>

class MYSTR;

inline unsigned char AsciiToLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 0x20) : c;
}

inline unsigned char AsciiToUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 0x20) : c;
}

// strcasecmp with ASCII folding only: <0, 0 or >0.
int AsciiStrICmp(const char* a, const char* b);

// 0 when the first n bytes are equal after ASCII folding (compared in full, past any NUL), -1
// otherwise.
int memicmp(const void* a, const void* b, size_t n);
// First occurrence of part in text, ignoring ASCII case; null when none.
const char* stristr(const char* text, const char* part);
// 1 when the suffix is longer than the text, else the case-insensitive comparison of the
// text's end with the suffix (0 means "ends with").
int stricmpend(const char* text, const char* suffix);
// '*' wildcard match: 0 when the text matches the pattern, nonzero otherwise.
int striwcmp(const char* text, const char* pattern);
// 1 when a sorts after b alphabetically, else 0.
int AlphaiCompare(const char* a, const char* b);
// Quicksort comparison over an array of text pointers: 1 or -1, never 0.
int QSortAlphaCompare(const void* pa, const void* pb);

// Decimal text of the value, copied into dst as strncpy does with n.
char* zltoa(int value, int n, char* dst);
// "NAN" for not-a-number, else "%f" of the value, copied into dst as strncpy does with n.
char* zdtoa(double value, int n, char* dst);
// Truncation toward zero; negative values and NaN give 0, values beyond the range 0xFFFFFFFF.
unsigned fptoui(float value);

// The path with every name part cut to eight characters and every extension to three;
// backslashes become slashes.
MYSTR ConvertTo8Chars(const char* path);
