// ZDictionary: a dictionary of pooled strings kept in two growing arrays: token to text, and
// the (text, token) pairs in ascending byte order of the text for binary search. Tokens run
// from 0 in order of first use; a null text counts as the empty text.
#pragma once

#include "engine/foundation/dictionary.h"
#include "engine/foundation/rtstring.h"

// A growing array whose new slots are copies of a fill value. Growing copies the kept
// elements into a new block and frees the old one.
template <class T>
class TDynamicArray {
public:
    explicit TDynamicArray(const T& fill = T()) : m_Fill(fill) {}
    ~TDynamicArray() { delete[] m_pData; }
    TDynamicArray(const TDynamicArray&) = delete;
    TDynamicArray& operator=(const TDynamicArray&) = delete;

    unsigned Count() const { return m_lCount; }
    unsigned Capacity() const { return m_lCapacity; }
    T& operator[](unsigned i) { return m_pData[i]; }
    const T& operator[](unsigned i) const { return m_pData[i]; }
    const T* Data() const { return m_pData; }

    void Resize(unsigned capacity)
    {
        T* data = new T[capacity];
        unsigned kept = m_lCount < capacity ? m_lCount : capacity;
        for (unsigned i = 0; i < capacity; ++i) {
            data[i] = i < kept ? m_pData[i] : m_Fill;
        }
        delete[] m_pData;
        m_pData = data;
        m_lCapacity = capacity;
        m_lCount = kept;
    }
    // Inserts at position `at`, moving the later elements up; a full array grows to twice the
    // new count.
    void Insert(unsigned at, const T& value)
    {
        if (m_lCount == m_lCapacity) {
            Resize(2 * (m_lCount + 1));
        }
        for (unsigned i = m_lCount; i > at; --i) {
            m_pData[i] = m_pData[i - 1];
        }
        m_pData[at] = value;
        ++m_lCount;
    }

private:
    T* m_pData = nullptr;
    unsigned m_lCapacity = 0;
    unsigned m_lCount = 0;
    T m_Fill;
};

struct ZTokenizedString {
    ZRTString m_String;
    int m_Token = ZToken::Void;
};

class ZDictionary {
public:
    using ZTokenizedString = ::ZTokenizedString;

    ZDictionary() = default;
    virtual ~ZDictionary() = default;
    ZDictionary(const ZDictionary&) = delete;
    ZDictionary& operator=(const ZDictionary&) = delete;

    virtual ZToken GetToken(const char* text);

    const TDynamicArray<ZRTString>& Texts() const { return m_Texts; }
    const TDynamicArray<ZTokenizedString>& Sorted() const { return m_Sorted; }

private:
    TDynamicArray<ZRTString> m_Texts;
    TDynamicArray<ZTokenizedString> m_Sorted;
};

class ZDictionary_Serializerlib : public ZDictionary, public ISerializerlibDictionary {
public:
    ZToken GetToken(const char* text) override { return ZDictionary::GetToken(text); }
    void SaveAsPackedDictionary(ZOutputStreamBase& out) override;
    void SaveAsTokenTable(ZOutputStreamBase& out) override;
};
