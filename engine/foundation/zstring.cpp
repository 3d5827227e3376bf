/*
 * Implements a string whose three pointers mark the start, the terminator and the end of one owned
 * heap buffer. Every constructor leaves a valid buffer, so the other methods need no test for null
 * storage. Assigning and appending reuse the buffer when the result fits and otherwise move to one
 * of exactly the needed size; nothing here shrinks it. Lengths and positions out of range end the
 * program.
 */
#include "engine/foundation/zstring.h"

#include "engine/foundation/utf8.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void BasicStringFault()
{
    std::puts("basic_string");
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(nullptr);
    std::abort();
}

// Storage for n characters and the terminator; the length + 1 must fit in 32 bits.
char* NewStorage(size_t n)
{
    if (n >= 0xFFFFFFFFu)
        BasicStringFault();
    return new char[n + 1];
}

constexpr unsigned char MakeUpper(unsigned c)
{
    return static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 0x20 : c);
}

char s_aFormatBuffer[1024];

}  // namespace

// Filled by expanding the indices 0 to 255 through MakeUpper. Bytes from 0x80 up map to
// themselves, so UTF-8 sequences pass through unchanged.
const unsigned char zstring::m_aToUpper[256] = {
#define KVN_U(i) MakeUpper(i)
#define KVN_U8(i) KVN_U(i), KVN_U(i + 1), KVN_U(i + 2), KVN_U(i + 3), KVN_U(i + 4), KVN_U(i + 5), KVN_U(i + 6), KVN_U(i + 7)
#define KVN_U64(i) KVN_U8(i), KVN_U8(i + 8), KVN_U8(i + 16), KVN_U8(i + 24), KVN_U8(i + 32), KVN_U8(i + 40), KVN_U8(i + 48), KVN_U8(i + 56)
    KVN_U64(0), KVN_U64(64), KVN_U64(128), KVN_U64(192)
#undef KVN_U64
#undef KVN_U8
#undef KVN_U
};

bool (*zstring::s_pfnPcFixes)() = nullptr;

zstring::zstring()
{
    m_pBegin = new char[8];
    m_pBegin[0] = '\0';
    m_pEnd = m_pBegin;
    // capacity() counts the terminator, so these 8 bytes hold up to 7 characters.
    m_pCap = m_pBegin + 8;
}

zstring::zstring(const char* text)
{
    if (!text)
        text = "";
    size_t n = std::strlen(text);
    m_pBegin = NewStorage(n);
    std::memcpy(m_pBegin, text, n);
    m_pBegin[n] = '\0';
    m_pEnd = m_pBegin + n;
    m_pCap = m_pEnd + 1;
}

zstring::zstring(const zstring& other)
    : zstring(other.m_pBegin, other.length())
{
}

zstring::zstring(const std::string& text)
    : zstring(text.data(), text.size())
{
}

zstring::zstring(const char* buffer, size_t n)
{
    m_pBegin = NewStorage(n);
    if (n)
        std::memcpy(m_pBegin, buffer, n);
    m_pBegin[n] = '\0';
    m_pEnd = m_pBegin + n;
    m_pCap = m_pEnd + 1;
}

zstring::zstring(const zstring& other, size_t pos, size_t len)
{
    size_t total = other.length();
    if (pos > total)
        BasicStringFault();
    // Comparing with total - pos avoids the overflow that pos + len could have. For "abcdef", pos
    // 4 and len 10 give "ef"; pos equal to the length gives an empty string.
    size_t n = total - pos < len ? total - pos : len;
    m_pBegin = NewStorage(n);
    if (n)
        std::memcpy(m_pBegin, other.m_pBegin + pos, n);
    m_pBegin[n] = '\0';
    m_pEnd = m_pBegin + n;
    m_pCap = m_pEnd + 1;
}

zstring::~zstring()
{
    delete[] m_pBegin;
}

void zstring::Assign(const char* text, size_t n)
{
    // The text may lie inside this string's own buffer: memmove copes with the overlap, and on
    // growth the old buffer is freed only after the copy.
    if (n + 1 <= capacity()) {
        std::memmove(m_pBegin, text, n);
    } else {
        char* storage = NewStorage(n);
        std::memcpy(storage, text, n);
        delete[] m_pBegin;
        m_pBegin = storage;
        m_pCap = storage + n + 1;
    }
    m_pBegin[n] = '\0';
    m_pEnd = m_pBegin + n;
}

zstring& zstring::operator=(const zstring& other)
{
    if (&other != this)
        Assign(other.m_pBegin, other.length());
    return *this;
}

zstring& zstring::operator=(const char* text)
{
    if (!text)
        text = "";
    Assign(text, std::strlen(text));
    return *this;
}

void zstring::clear()
{
    m_pEnd = m_pBegin;
    m_pBegin[0] = '\0';
}

zstring& zstring::append(const char* text, size_t n)
{
    size_t len = length();
    // Growth adds no spare room, so the next append after it allocates again unless it adds
    // nothing. The string's own text may be appended, as in Assign.
    if (len + n + 1 > capacity()) {
        if (len + n < len)
            BasicStringFault();
        char* storage = NewStorage(len + n);
        std::memcpy(storage, m_pBegin, len);
        std::memcpy(storage + len, text, n);
        delete[] m_pBegin;
        m_pBegin = storage;
        m_pCap = storage + len + n + 1;
    } else {
        std::memmove(m_pBegin + len, text, n);
    }
    m_pEnd = m_pBegin + len + n;
    *m_pEnd = '\0';
    return *this;
}

zstring& zstring::append(const char* text)
{
    return text ? append(text, std::strlen(text)) : *this;
}

int zstring::compare(const zstring& other) const
{
    // Stops at the first NUL, so text behind an embedded one plays no part, although copying goes
    // by length and keeps it.
    return std::strcmp(m_pBegin, other.m_pBegin);
}

int zstring::compare(const zstring& other, size_t n) const
{
    return std::strncmp(m_pBegin, other.m_pBegin, n);
}

void zstring::format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // The text is complete in the shared buffer before this string changes, so an argument may be
    // its own c_str().
    int n = std::vsnprintf(s_aFormatBuffer, sizeof s_aFormatBuffer, fmt, ap);
    va_end(ap);
    if (n < 0)
        s_aFormatBuffer[0] = '\0';
    *this = s_aFormatBuffer;
}

void zstring::CStrToUTF8(char* dst, const char* src, unsigned size)
{
    if (size == 0)
        return;
    unsigned written = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(src); *p; ++p) {
        char encoded[5];
        unsigned n = static_cast<unsigned>(UTC4ToUTF8(encoded, *p));
        // A character goes in whole or not at all. With size 4, a 2-byte character fits (0 + 2 + 1
        // < 4), and an ASCII letter after it ends the loop (2 + 1 + 1 = 4).
        if (written + n + 1 >= size)
            break;
        std::memcpy(dst + written, encoded, n);
        written += n;
    }
    dst[written] = '\0';
}

void zstring::to_upper()
{
    unsigned char* p = reinterpret_cast<unsigned char*>(m_pBegin);
    unsigned char* end = reinterpret_cast<unsigned char*>(m_pEnd);
    bool pcFixes = s_pfnPcFixes ? s_pfnPcFixes() : true;
    if (!pcFixes) {
        for (; p < end; ++p)
            *p = m_aToUpper[*p];
        return;
    }
    while (p < end) {
        if (*p < 0x80) {
            *p = m_aToUpper[*p];
            ++p;
        } else if (*p == 0xC3 && p + 1 < end && p[1] >= 0xA0 && p[1] <= 0xBE && p[1] != 0xB7) {
            // The bytes C3 A9 become C3 89, so the length never changes. U+00FF is left alone
            // because its capital, U+0178, is not 0x20 below it.
            p[1] = static_cast<unsigned char>(p[1] - 0x20);
            p += 2;
        } else {
            ++p;
        }
    }
}
