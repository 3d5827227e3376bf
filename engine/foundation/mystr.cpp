/*
 * Keeps a text either in the object's own buffer or in a heap block, with m_pText pointing at the
 * one in use. Comparing that pointer with m_aBuffer, not the length, decides whether there is a
 * heap block to free. Constructors place the text with SetString, which frees nothing; assignment
 * and append free the old heap block once the new text is copied. Numbers are formatted first and
 * then assigned as text.
 */
#include "engine/foundation/mystr.h"

#include "engine/foundation/strutil.h"

#include <cmath>
#include <cstdio>
#include <cstring>

MYSTR::MYSTR()
{
    m_aBuffer[0] = '\0';
    m_pText = m_aBuffer;
}

MYSTR::MYSTR(const char* text)
{
    SetString(text);
}

MYSTR::MYSTR(const MYSTR& other)
{
    SetString(other.m_pText);
}

MYSTR::~MYSTR()
{
    DeleteString();
}

void MYSTR::SetString(const char* text)
{
    if (!text)
        text = "";
    size_t len = std::strlen(text);
    // 123 characters plus the terminator fill the 124 bytes; 124 characters go to a heap block of
    // 125.
    if (len < INLINE_SIZE) {
        std::memmove(m_aBuffer, text, len + 1);
        m_pText = m_aBuffer;
    } else {
        char* heap = new char[len + 1];
        std::memcpy(heap, text, len + 1);
        m_pText = heap;
    }
}

void MYSTR::DeleteString()
{
    if (m_pText != m_aBuffer)
        delete[] m_pText;
    // Leaves a valid empty string, so a second call frees nothing.
    m_aBuffer[0] = '\0';
    m_pText = m_aBuffer;
}

MYSTR& MYSTR::operator=(const MYSTR& other)
{
    return *this = other.m_pText;
}

MYSTR& MYSTR::operator=(const char* text)
{
    if (text == m_pText)
        return *this;
    // The old heap text goes only after the copy, so a text inside this string stays readable.
    char* oldHeap = m_pText != m_aBuffer ? m_pText : nullptr;
    if (!text)
        text = "";
    size_t len = std::strlen(text);
    if (len < INLINE_SIZE) {
        // memmove, because text may point into m_aBuffer itself, as when a string is assigned its
        // own tail.
        std::memmove(m_aBuffer, text, len + 1);
        m_pText = m_aBuffer;
    } else {
        char* heap = new char[len + 1];
        std::memcpy(heap, text, len + 1);
        m_pText = heap;
    }
    delete[] oldHeap;
    return *this;
}

void MYSTR::AssignNumberText(const char* text)
{
    char kept[128];
    std::snprintf(kept, sizeof kept, "%s", text);  // at most 127 characters
    *this = kept;
}

MYSTR& MYSTR::operator=(int value)
{
    char text[128];
    std::snprintf(text, sizeof text, "%d", value);
    AssignNumberText(text);
    return *this;
}

MYSTR& MYSTR::operator=(float value)
{
    if (std::isnan(value)) {
        AssignNumberText("NAN");
        return *this;
    }
    char text[128];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    AssignNumberText(text);
    return *this;
}

void MYSTR::Append(const char* text)
{
    if (!text || text == m_pText)
        return;
    size_t len = std::strlen(m_pText);
    size_t add = std::strlen(text);
    size_t combined = len + add;
    // Appending stays inline up to 122 characters: 100 + 23 needs 124 bytes, more than the 123
    // allowed here, and goes to the heap.
    if (m_pText == m_aBuffer && combined + 1 <= INLINE_SIZE - 1) {
        std::memmove(m_aBuffer + len, text, add + 1);
        return;
    }
    // A heap text never moves back and gets no spare room: each append allocates anew.
    char* heap = new char[combined + 1];
    // Both copies come before the delete, as text may lie inside the old heap block.
    std::memcpy(heap, m_pText, len);
    std::memcpy(heap + len, text, add + 1);
    if (m_pText != m_aBuffer)
        delete[] m_pText;
    m_pText = heap;
}

MYSTR& MYSTR::operator+=(const MYSTR& other)
{
    if (&other != this)
        Append(other.m_pText);
    return *this;
}

MYSTR& MYSTR::operator+=(const char* text)
{
    Append(text);
    return *this;
}

MYSTR MYSTR::operator+(const MYSTR& other) const
{
    MYSTR result(*this);
    if (&other != this)
        result.Append(other.m_pText);
    return result;
}

MYSTR MYSTR::operator+(const char* text) const
{
    MYSTR result(*this);
    // result holds its text at another address, so Append could not recognise this string's own
    // text. The test makes a + a yield a, just as a += a leaves a unchanged.
    if (text != m_pText)
        result.Append(text);
    return result;
}

bool MYSTR::operator==(const char* text) const
{
    // Null equals nothing, not even an empty string.
    return text && std::strcmp(m_pText, text) == 0;
}

int MYSTR::Length() const
{
    return static_cast<int>(std::strlen(m_pText));
}

void MYSTR::ToLower()
{
    for (char* p = m_pText; *p; ++p)
        *p = static_cast<char>(AsciiToLower(static_cast<unsigned char>(*p)));
}

void MYSTR::ToUpper()
{
    for (char* p = m_pText; *p; ++p)
        *p = static_cast<char>(AsciiToUpper(static_cast<unsigned char>(*p)));
}

bool MYSTR::operator==(const MYSTR& other) const
{
    return std::strcmp(m_pText, other.m_pText) == 0;
}
