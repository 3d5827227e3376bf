#include "engine/foundation/fastlookup.h"

#include "engine/foundation/strutil.h"

#include <cstring>

namespace {

// An entry: the text pointer (the ref), the text length, the value.
enum { ENTRY_TEXT = 0, ENTRY_LENGTH = 1, ENTRY_VALUE = 2 };

// A lower-cased copy of a text: in the buffer when it fits, else on the heap.
class CLowerText {
public:
    explicit CLowerText(const char* text)
    {
        m_uLength = static_cast<unsigned>(std::strlen(text));
        m_pText = m_uLength < sizeof m_aBuffer ? m_aBuffer : new char[m_uLength + 1];
        for (unsigned i = 0; i <= m_uLength; ++i)
            m_pText[i] = static_cast<char>(AsciiToLower(static_cast<unsigned char>(text[i])));
    }
    ~CLowerText()
    {
        if (m_pText != m_aBuffer)
            delete[] m_pText;
    }
    const char* Text() const { return m_pText; }
    unsigned Length() const { return m_uLength; }

private:
    char m_aBuffer[256];
    char* m_pText;
    unsigned m_uLength;
};

}  // namespace

CFastLookup2::CFastLookup2(int n)
    : m_pTree(new ZValTree(n))
    , m_bKeepsNoText(false)
    , m_bChanged(false)
{
}

CFastLookup2::~CFastLookup2()
{
    Clear();
    delete m_pTree;
}

unsigned CFastLookup2::CalcChkSum(const char* text, unsigned length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    unsigned sum = length;
    unsigned i = 0;
    for (; i + 4 <= length; i += 4)
        sum += p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) | (static_cast<unsigned>(p[i + 3]) << 24);
    for (; i < length; ++i)
        sum += static_cast<unsigned>(static_cast<int>(static_cast<signed char>(p[i])));
    return sum;
}

LINKREFTAB* CFastLookup2::Chain(unsigned checksum) const
{
    return reinterpret_cast<LINKREFTAB*>(m_pTree->GetKeyVal(static_cast<int>(checksum)));
}

void CFastLookup2::FreeText(REF* entry)
{
    if (!m_bKeepsNoText)
        delete[] reinterpret_cast<char*>(entry[ENTRY_TEXT]);
    entry[ENTRY_TEXT] = 0;
}

REF* CFastLookup2::FindFastLink(LINKREFTAB* chain, const char* text, unsigned length)
{
    if (!chain)
        return nullptr;
    RefRun run;
    chain->RunInitNxtRef(run);
    while (REF* entry = chain->RunNxtRefPtr(run)) {
        const char* stored = reinterpret_cast<const char*>(entry[ENTRY_TEXT]);
        if (entry[ENTRY_LENGTH] == length && stored && std::memcmp(stored, text, length) == 0)
            return entry;
    }
    return nullptr;
}

REF* CFastLookup2::PrepareFastLink(const char* text, unsigned length)
{
    unsigned checksum = CalcChkSum(text, length);
    LINKREFTAB* chain = Chain(checksum);
    if (chain) {
        if (REF* entry = FindFastLink(chain, text, length)) {
            FreeText(entry);
            return entry;
        }
    } else {
        chain = new LINKREFTAB(4, 2);
        m_pTree->InsertKey(static_cast<int>(checksum), reinterpret_cast<REF>(chain));
    }
    REF* extra = chain->Add(0);
    return extra ? extra - 1 : nullptr;
}

REF* CFastLookup2::Set(const char* text, REF value)
{
    unsigned length = static_cast<unsigned>(std::strlen(text));
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    REF* entry = PrepareFastLink(text, length);
    m_bChanged = true;
    if (!entry) {
        delete[] copy;
        return nullptr;
    }
    entry[ENTRY_TEXT] = reinterpret_cast<REF>(copy);
    entry[ENTRY_LENGTH] = length;
    entry[ENTRY_VALUE] = value;
    return entry;
}

REF* CFastLookup2::SetLowerCase(const char* text, REF value)
{
    CLowerText lower(text);
    return Set(lower.Text(), value);
}

REF CFastLookup2::Get(const char* text) const
{
    unsigned length = static_cast<unsigned>(std::strlen(text));
    REF* entry = FindFastLink(Chain(CalcChkSum(text, length)), text, length);
    return entry ? entry[ENTRY_VALUE] : 0;
}

REF CFastLookup2::GetLowerCase(const char* text) const
{
    CLowerText lower(text);
    return Get(lower.Text());
}

void CFastLookup2::Remove(const char* text, unsigned length)
{
    unsigned checksum = CalcChkSum(text, length);
    LINKREFTAB* chain = Chain(checksum);
    REF* entry = FindFastLink(chain, text, length);
    if (!entry)
        return;
    FreeText(entry);
    chain->DelRefPtr(entry);
    if (chain->Count() == 0) {
        delete chain;
        m_pTree->DeleteKey(static_cast<int>(checksum));
    }
}

void CFastLookup2::RemoveLowerCase(const char* text)
{
    CLowerText lower(text);
    Remove(lower.Text(), lower.Length());
}

void CFastLookup2::Clear()
{
    while (!m_pTree->IsEmpty()) {
        SValTreeNode* node = static_cast<SValTreeNode*>(m_pTree->Root());
        LINKREFTAB* chain = reinterpret_cast<LINKREFTAB*>(node->m_uValue);
        if (chain) {
            RefRun run;
            chain->RunInitNxtRef(run);
            while (REF* entry = chain->RunNxtRefPtr(run))
                FreeText(entry);
            delete chain;
        }
        m_pTree->Delete(node);
    }
    m_bChanged = false;
    m_bKeepsNoText = false;
}
