// MYSTR: the system layer's string (option names and values, paths, messages). Texts of up to
// 123 characters live in a 124-byte buffer inside the object; longer texts get a heap
// allocation of exactly their length + 1 bytes. The text pointer is never null.
#pragma once

class MYSTR {
public:
    enum { INLINE_SIZE = 124 };

    MYSTR();
    MYSTR(const char* text);
    MYSTR(const MYSTR& other);
    ~MYSTR();

    MYSTR& operator=(const MYSTR& other);
    MYSTR& operator=(const char* text);
    MYSTR& operator=(int value);    // "%d"
    MYSTR& operator=(float value);  // "NAN" or "%f"
    MYSTR& operator+=(const MYSTR& other);
    MYSTR& operator+=(const char* text);
    MYSTR operator+(const MYSTR& other) const;
    MYSTR operator+(const char* text) const;
    bool operator==(const char* text) const;
    bool operator==(const MYSTR& other) const;

    int Length() const;
    operator char*() const { return m_pText; }
    const char* GetText() const { return m_pText; }
    bool IsInline() const { return m_pText == m_aBuffer; }

    void ToLower();
    void ToUpper();
    // Places a copy of the text without freeing a previous heap text.
    void SetString(const char* text);
    // Frees a heap text; used before the string is discarded.
    void DeleteString();

private:
    void Append(const char* text);
    void AssignNumberText(const char* text);

    char* m_pText;
    char m_aBuffer[INLINE_SIZE];
};
