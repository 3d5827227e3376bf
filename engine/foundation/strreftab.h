// STRREFTAB: a ref table of texts. Each entry's ref word points at a copy of the text that the
// table owns; lookups compare byte for byte when the case flag is 1, otherwise without regard
// to ASCII case.
#pragma once

#include "engine/foundation/reftab.h"

class STRREFTAB : public REFTAB {
public:
    STRREFTAB(int entriesPerBlock, int extraWords);
    ~STRREFTAB() override;

    void Clear() override;
    void ClearThis() override;   // frees every text; the entries stay
    void RunDelRef(RefRun& run) override;

    using REFTAB::Exists;
    virtual REF* FindStr(const char* text);        // the entry, or null
    virtual REF* AddStr(const char* text);         // null when the text is already present
    virtual REF* AddAlways(const char* text);      // address of the entry's first extra word
    virtual bool RemoveStr(const char* text);
    virtual bool Exists(const char* text);
    virtual void Sort();                           // alphabetical; extra words are not kept

    static const char* Text(const REF* entry) { return reinterpret_cast<const char*>(*entry); }

    unsigned char m_bCaseSensitive = 0;

private:
    bool Matches(const char* a, const char* b) const;
    void FreeTexts();
};
