/*
 * Text helpers that ignore ASCII case, plus number formatting, a clamped float conversion and path
 * shortening. The comparisons share one lowercase mapping, and the wildcard matcher is built from
 * the block and suffix comparisons. Result conventions differ: most comparisons give 0 for a
 * match, but the alphabetical one answers whether the first text sorts later.
 */
#include "engine/foundation/strutil.h"

#include "engine/foundation/mystr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Returns the difference of the first unequal lowercase bytes, taken as unsigned: "abc" against
// "ABD" gives 99 - 100 = -1. A shorter text meets its terminator first and compares as smaller.
int AsciiStrICmp(const char* a, const char* b)
{
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
    for (;; ++pa, ++pb) {
        int ca = AsciiToLower(*pa);
        int cb = AsciiToLower(*pb);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// Tells equal from unequal only; -1 carries no order. Zero bytes do not stop it, so both buffers
// must hold n bytes.
int memicmp(const void* a, const void* b, size_t n)
{
    const unsigned char* pa = static_cast<const unsigned char*>(a);
    const unsigned char* pb = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < n; ++i) {
        if (AsciiToLower(pa[i]) != AsciiToLower(pb[i]))
            return -1;
    }
    return 0;
}

const char* stristr(const char* text, const char* part)
{
    size_t textLen = std::strlen(text);
    size_t partLen = std::strlen(part);
    if (partLen > textLen)
        return nullptr;
    // An empty part matches at once and returns the start of the text.
    for (size_t i = 0; i + partLen <= textLen; ++i) {
        if (memicmp(text + i, part, partLen) == 0)
            return text + i;
    }
    return nullptr;
}

// Zero means the text ends with the suffix; an empty suffix fits every text.
int stricmpend(const char* text, const char* suffix)
{
    size_t textLen = std::strlen(text);
    size_t suffixLen = std::strlen(suffix);
    if (suffixLen > textLen)
        return 1;
    return AsciiStrICmp(text + textLen - suffixLen, suffix);
}

// Returns 0 on a match; the sign of other results has no fixed meaning. For "hello.txt" and
// "*.t*", the segment ".t" is found at offset 5, the text moves to ".txt", and the final star
// leaves an empty suffix, which matches.
int striwcmp(const char* text, const char* pattern)
{
    const char* t = text;
    const char* p = pattern;
    for (;;) {
        if (*p == '*') {
            const char* segment = p + 1;
            const char* nextStar = std::strchr(segment, '*');
            if (!nextStar)
                return stricmpend(t, segment);
            size_t segmentLen = static_cast<size_t>(nextStar - segment);
            if (segmentLen == 0)
                return 0;
            // Seek the segment; the text position moves to the start of the occurrence (not
            // past it) and matching goes on at the following '*'.
            size_t rest = std::strlen(t);
            const char* found = nullptr;
            for (size_t i = 0; i + segmentLen <= rest; ++i) {
                if (memicmp(t + i, segment, segmentLen) == 0) {
                    found = t + i;
                    break;
                }
            }
            if (!found)
                return -1;
            t = found;
            p = nextStar;
            continue;
        }
        // Reached only when the whole pattern is empty, since later rounds start at a star; an
        // empty pattern matches any text.
        if (*p == '\0')
            return 0;
        const char* nextStar = std::strchr(p, '*');
        if (!nextStar)
            return AsciiStrICmp(p, t);
        size_t runLen = static_cast<size_t>(nextStar - p);
        // A text shorter than the run cannot begin with it; checking the length first keeps
        // the comparison inside the text.
        if (std::strlen(t) < runLen || memicmp(t, p, runLen) != 0)
            return -1;
        t += runLen;
        p += runLen;
    }
}

// Returns 1 when a sorts after b and 0 otherwise, equal texts included. "Abc" against "ab" agrees
// over two characters, so the longer length gives 1.
int AlphaiCompare(const char* a, const char* b)
{
    if (AsciiStrICmp(a, b) == 0)
        return 0;
    size_t lenA = std::strlen(a);
    size_t lenB = std::strlen(b);
    size_t n = lenA < lenB ? lenA : lenB;
    for (size_t i = 0; i < n; ++i) {
        // Compared as signed, bytes from 0x80 up sort before all ASCII characters.
        signed char ca = static_cast<signed char>(AsciiToLower(static_cast<unsigned char>(a[i])));
        signed char cb = static_cast<signed char>(AsciiToLower(static_cast<unsigned char>(b[i])));
        if (ca != cb)
            return ca > cb ? 1 : 0;
    }
    return lenA > lenB ? 1 : 0;
}

int QSortAlphaCompare(const void* pa, const void* pb)
{
    // qsort passes the addresses of array elements, which are themselves text pointers, hence the
    // extra dereference.
    const char* a = *static_cast<const char* const*>(pa);
    const char* b = *static_cast<const char* const*>(pb);
    return AlphaiCompare(a, b) ? 1 : -1;
}

namespace {

// Copies like strncpy: at most n bytes, no terminator when the text fills them, NUL padding
// otherwise.
void CopyNumberText(char* dst, const char* text, int n)
{
    if (n > 0)
        std::strncpy(dst, text, static_cast<size_t>(n));
}

}  // namespace

// For 12345, n = 3 writes "123" with no terminator, while n = 8 writes the five digits and three
// zero bytes. With n of 0 or less, dst is left alone.
char* zltoa(int value, int n, char* dst)
{
    char text[128];
    std::snprintf(text, sizeof text, "%d", value);
    CopyNumberText(dst, text, n);
    return dst;
}

char* zdtoa(double value, int n, char* dst)
{
    if (std::isnan(value)) {
        std::memcpy(dst, "NAN", 4);
        return dst;
    }
    char text[128];
    // "%f" gives six decimals, so 1.5 with n = 4 becomes "1.50" without a terminator. Very large
    // values are cut to 127 characters here.
    std::snprintf(text, sizeof text, "%f", value);
    CopyNumberText(dst, text, n);
    return dst;
}

unsigned fptoui(float value)
{
    if (!(value > 0.0f))
        return 0;  // negative, zero and NaN
    // Converting a float outside the unsigned range is undefined in C++, so 2^32 and above are
    // clamped; in range the fraction is dropped, 3.9 giving 3.
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<unsigned>(value);
}

MYSTR ConvertTo8Chars(const char* path)
{
    if (!path)
        return MYSTR();
    size_t len = std::strlen(path);
    // Each input character yields at most one output character, so the input length plus the
    // terminator is enough.
    char* out = new char[len + 1];
    size_t o = 0;
    int count = 0;  // characters of the current name part; a part may reach 8
    // Separators and colons restart the count, and surplus characters are dropped:
    // "maps/longfilename.jpeg" becomes "maps/longfile.jpe". Every dot sets the count to 5, so each
    // part after a dot keeps up to three characters.
    for (size_t i = 0; i < len; ++i) {
        char c = path[i];
        if (c == '\\' || c == '/') {
            out[o++] = '/';
            count = 0;
        } else if (c == ':') {
            out[o++] = c;
            count = 0;
        } else if (c == '.') {
            out[o++] = c;
            count = 5;  // three characters may follow
        } else if (count < 8) {
            out[o++] = c;
            ++count;
        }
    }
    out[o] = '\0';
    MYSTR result(out);
    delete[] out;
    return result;
}
