// zstring: the engine's general string value (names, formatted texts, menu texts). A byte
// string in one heap buffer that holds exactly what its text needs, always NUL-terminated.
#pragma once

#include <cstddef>
#include <string>

class zstring {
public:
    zstring();
    zstring(const char* text);
    zstring(const zstring& other);
    zstring(const std::string& text);
    zstring(const char* buffer, size_t n);                     // exactly the first n bytes
    zstring(const zstring& other, size_t pos, size_t len);     // substring; pos past the end is fatal
    ~zstring();

    zstring& operator=(const zstring& other);
    zstring& operator=(const char* text);

    const char* c_str() const { return m_pBegin; }
    const char* data() const { return m_pBegin; }
    size_t length() const { return static_cast<size_t>(m_pEnd - m_pBegin); }
    size_t size() const { return length(); }
    size_t capacity() const { return static_cast<size_t>(m_pCap - m_pBegin); }
    bool empty() const { return m_pEnd == m_pBegin; }
    void clear();
    zstring& append(const char* text, size_t n);
    zstring& append(const char* text);

    int compare(const zstring& other) const;
    int compare(const zstring& other, size_t n) const;

    // printf-style formatting into a shared 1,024-byte buffer (not reentrant); the text is cut
    // to 1,023 characters.
    void format(const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Latin-1 to UTF-8 into a buffer of size bytes; at most size - 2 bytes of text, always
    // terminated.
    static void CStrToUTF8(char* dst, const char* src, unsigned size);

    // Upper-cases in place: ASCII through m_aToUpper; with the pc_fixes setting on, also the
    // UTF-8 small letters U+00E0-U+00FE (except U+00F7).
    void to_upper();

    static const unsigned char m_aToUpper[256];
    // Reports the settings record's pc_fixes switch; null means on (its default). The settings
    // code installs it.
    static bool (*s_pfnPcFixes)();

private:
    void Assign(const char* text, size_t n);

    char* m_pBegin;
    char* m_pEnd;
    char* m_pCap;
};
