/*
 * Converts between code points and UTF-8 bytes by shifting six bits per continuation byte, and
 * steps back to a character's first byte. The overloads for writable text delegate to the const
 * ones.
 */
#include "engine/foundation/utf8.h"

int UTC4ToUTF8(char* dst, unsigned cp)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(dst);
    int n;
    if (cp <= 0x7F) {
        out[0] = static_cast<unsigned char>(cp);
        n = 1;
    } else if (cp <= 0x7FF) {
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp <= 0xFFFF) {
        // For example, U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        out[0] = static_cast<unsigned char>((0xF0 | (cp >> 18)) & 0xFF);
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    out[n] = 0;
    return n;
}

unsigned GetNextUTC4Char(const char*& ptr)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(ptr);
    unsigned lead = p[0];
    if (lead == 0)
        return 0;
    int n = 0;
    // The number of leading one bits is the sequence length: 0xE2 is 11100010, so 3. The bound
    // ends the count for 0xFF.
    while (n < 8 && (lead & (0x80u >> n)))
        ++n;
    unsigned cp;
    if (n == 0) {
        n = 1;
        cp = lead & 0x7F;
    } else if (n == 1) {
        // It is consumed as one character, so a decoding loop still advances.
        cp = lead & 0x3F;  // a lone continuation byte
    } else if (n <= 5) {
        // Keeps the payload bits below the length marker: 0x1F for two bytes, 0x0F for three.
        cp = lead & ((1u << (7 - n)) - 1);
    } else {
        cp = lead & 1;
    }
    for (int i = 1; i < n; ++i) {
        // Testing each byte before going on to the next keeps the read from passing the
        // terminator.
        if (p[i] == 0) {
            ptr += i;  // cut short by the terminator: the text ends here
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    ptr += n;
    return cp;
}

unsigned GetNextUTC4Char(char*& ptr)
{
    const char* p = ptr;
    unsigned cp = GetNextUTC4Char(p);
    // A char* cannot bind to a const char*&, so the advance is measured on a copy and applied
    // here.
    ptr += p - ptr;
    return cp;
}

const char* FindPrevUTF8Char(const char* pos, int limit)
{
    int steps = 0;
    // Continuation bytes have the form 10xxxxxx. With limit zero or negative, only another kind of
    // byte ends the walk.
    while ((static_cast<unsigned char>(*pos) & 0xC0) == 0x80 && (limit <= 0 || steps < limit)) {
        --pos;
        ++steps;
    }
    return pos;
}

char* FindPrevUTF8Char(char* pos, int limit)
{
    return const_cast<char*>(FindPrevUTF8Char(static_cast<const char*>(pos), limit));
}
