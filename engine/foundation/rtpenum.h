// ZEnumInfo: the static description of an enumeration (value size, enumerator names and
// values) through which enumerations and bit fields are exchanged by value or by name.
#pragma once

struct ZEnumItem {
    const ZEnumItem* m_pNext;     // the enumerator declared before this one, or null
    unsigned long m_lValue;       // at most 32 bits
    const char* m_pName;
};

struct ZEnumInfo {
    const ZEnumItem* m_pFirst;    // the last declared enumerator (the chain runs backwards)
    const char* m_pName;
    unsigned m_lSize;             // bytes of one value: 1, 2 or 4

    // The value of the first enumerator in chain order named `name`, else fallback.
    unsigned FindItem(const char* name, unsigned fallback) const;
    // The same for the first `length` bytes of text; the enumerator's name must end there too.
    unsigned FindItem(const char* text, unsigned length, unsigned fallback) const;
    // The name of the first enumerator in chain order with this value, or null.
    const char* FindItem(unsigned value) const;
};

// The description of enumeration E; each described enumeration specialises it.
template <class E>
const ZEnumInfo& GetEnumInfo();
