// ZTokenTable: token to text, the compact form of a text dictionary. Token i's text is
// m_ppTexts[i], inside one block that holds every text with its NUL.
#pragma once

class ZFastDictionary;
class ZDictionary;
class ZInputStreamBase;
class ZOutputStreamBase;

class ZTokenTable {
public:
    ZTokenTable() = default;
    explicit ZTokenTable(ZFastDictionary& dictionary);
    explicit ZTokenTable(ZDictionary& dictionary);
    ~ZTokenTable();
    ZTokenTable(const ZTokenTable&) = delete;
    ZTokenTable& operator=(const ZTokenTable&) = delete;

    // The text of a token, or null outside 0 ... last.
    const char* GetText(int token) const;
    int GetLastToken() const { return m_iLast; }

protected:
    void Release();

    int m_iLast = -1;                 // the last token; -1 for an empty table
    char* m_pBlock = nullptr;
    const char** m_ppTexts = nullptr;   // m_iLast + 1 entries
};

class ZTokenTable_Serializerlib : public ZTokenTable {
public:
    using ZTokenTable::ZTokenTable;

    void Save(ZOutputStreamBase& out) const;
    // Replaces the table with the one read. False (and an empty table) when the stream ends
    // early or the texts do not match the stated count and size.
    bool Load(ZInputStreamBase& in);
};
