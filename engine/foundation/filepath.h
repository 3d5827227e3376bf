// ZFilePath: a path value of at most 259 characters with slashes as separators (backslashes are
// turned into slashes). A text that would not fit is refused: the path is left as it was (or
// empty, for construction) and one line is logged.
#pragma once

class ZFilePath {
public:
    enum { CAPACITY = 260 };

    ZFilePath() { Clear(); }
    ZFilePath(const char* text);

    bool SetValue(const char* text);   // false (path unchanged) when the text is too long
    bool IsEmpty() const { return m_uLength == 0; }
    void Clear()
    {
        m_szText[0] = '\0';
        m_uLength = 0;
    }
    // Adds other as a further component; false (path unchanged) when the result is too long.
    bool Append(const ZFilePath& other);
    bool Append(const char* other);
    // The part after the last slash; empty when onlyWithExtension and it has no dot.
    ZFilePath FileNamePart(bool onlyWithExtension) const;
    // The path without the extension of its last component.
    ZFilePath WithoutExtension() const;

    const char* GetValue() const { return m_szText; }
    unsigned Length() const { return m_uLength; }

private:
    char m_szText[CAPACITY];
    unsigned m_uLength;
};
