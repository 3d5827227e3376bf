/*
 * Builds and takes apart paths in a fixed buffer, with the length kept beside the text. SetValue
 * and Append turn separators into slashes as they copy, so the component scans look for '/' alone.
 * Both check the final length before writing, which leaves a refused path untouched.
 */
#include "engine/foundation/filepath.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

void LogTooLong(size_t length)
{
    SDL_Log("filepath: path of %zu characters refused (limit %d)", length, ZFilePath::CAPACITY - 1);
}

}  // namespace

ZFilePath::ZFilePath(const char* text)
{
    // SetValue leaves the members alone on refusal, so they need a valid empty state first.
    Clear();
    SetValue(text);
}

bool ZFilePath::SetValue(const char* text)
{
    if (!text)
        text = "";
    size_t length = std::strlen(text);
    if (length >= CAPACITY) {
        LogTooLong(length);
        return false;
    }
    for (size_t i = 0; i < length; ++i)
        m_szText[i] = text[i] == '\\' ? '/' : text[i];
    m_szText[length] = '\0';
    m_uLength = static_cast<unsigned>(length);
    return true;
}

bool ZFilePath::Append(const ZFilePath& other)
{
    return Append(other.m_szText);
}

bool ZFilePath::Append(const char* other)
{
    if (!other || !*other)
        return true;
    if (*other == '/' || *other == '\\')
        ++other;
    // Measured before anything is written, so a path can be appended to itself.
    size_t add = std::strlen(other);
    bool slash = m_uLength > 0 && m_szText[m_uLength - 1] != '/';
    size_t length = m_uLength + (slash ? 1 : 0) + add;
    if (length >= CAPACITY) {
        LogTooLong(length);
        return false;
    }
    char* out = m_szText + m_uLength;
    if (slash)
        *out++ = '/';
    for (size_t i = 0; i < add; ++i)
        out[i] = other[i] == '\\' ? '/' : other[i];
    out[add] = '\0';
    m_uLength = static_cast<unsigned>(length);
    return true;
}

ZFilePath ZFilePath::FileNamePart(bool onlyWithExtension) const
{
    // The scan runs from the end back to the second character; the first is not examined.
    unsigned start = 0;
    bool dot = false;
    for (unsigned i = m_uLength; i-- > 1;) {
        if (m_szText[i] == '/') {
            start = i + 1;
            break;
        }
        // Only dots after the last slash are reached: "v1.2/readme" counts as having none.
        if (m_szText[i] == '.')
            dot = true;
    }
    ZFilePath result;
    if (onlyWithExtension && !dot)
        return result;
    result.SetValue(m_szText + start);
    return result;
}

ZFilePath ZFilePath::WithoutExtension() const
{
    ZFilePath result(*this);
    for (unsigned i = m_uLength; i-- > 1;) {
        if (m_szText[i] == '/')
            break;
        // Only the last dot is cut: "a/b.tar.gz" becomes "a/b.tar", and ".rc" stays whole, its
        // first character being outside the scan.
        if (m_szText[i] == '.') {
            result.m_szText[i] = '\0';
            result.m_uLength = i;
            break;
        }
    }
    return result;
}
