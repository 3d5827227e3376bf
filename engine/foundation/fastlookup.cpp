#include "engine/foundation/fastlookup.h"

#include "engine/foundation/strutil.h"

#include <cstdint>
#include <cstring>

namespace {

// An entry: the text pointer (the ref), the text length, the value.
enum { ENTRY_TEXT = 0, ENTRY_LENGTH = 1, ENTRY_VALUE = 2 };

uint64_t LittleEndian64(uint64_t w)
{
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        return __builtin_bswap64(w);
    return w;
}

uint32_t LittleEndian32(uint32_t w)
{
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        return __builtin_bswap32(w);
    return w;
}

// The same `length` bytes at a and b. Texts of 8 to 40 bytes are compared as five 8-byte words
// at offsets 0, 8, 16, 24 and length - 8, each offset clamped to length - 8 (words overlap
// instead of reading past the text), without a call and without a branch on the length.
bool SameBytes(const char* a, const char* b, unsigned length)
{
    if (length < 8 || length > 40)
        return std::memcmp(a, b, length) == 0;
    auto differ = [a, b](unsigned offset) {
        uint64_t x, y;
        std::memcpy(&x, a + offset, 8);
        std::memcpy(&y, b + offset, 8);
        return x ^ y;
    };
    const unsigned last = length - 8;
    auto upTo = [last](unsigned offset) { return offset < last ? offset : last; };
    return (differ(0) | differ(upTo(8)) | differ(upTo(16)) | differ(upTo(24)) | differ(last)) == 0;
}

// Eight bytes of text with ASCII 'A'-'Z' lowered, as AsciiToLower does byte by byte: a byte's top
// bit tells, after adding to its low seven bits, whether it is at least 'A' and whether above
// 'Z'; bytes from 0x80 stay as they are.
void LowerWord(const char* from, char* to)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint64_t w;
    std::memcpy(&w, from, 8);
    const uint64_t low7 = w & (0x7F * kOnes);
    const uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const uint64_t upper = (atLeastA ^ aboveZ) & ~w & (0x80 * kOnes);
    w |= upper >> 2;
    std::memcpy(to, &w, 8);
}

// A lower-cased copy of a text: in the buffer when it fits, else on the heap.
class CLowerText {
public:
    explicit CLowerText(const char* text)
    {
        m_uLength = static_cast<unsigned>(std::strlen(text));
        m_pText = m_uLength < sizeof m_aBuffer ? m_aBuffer : new char[m_uLength + 1];
        if (m_uLength < 8) {
            for (unsigned i = 0; i < m_uLength; ++i)
                m_pText[i] = static_cast<char>(AsciiToLower(static_cast<unsigned char>(text[i])));
        } else {
            // Eight bytes at a time; the last word overlaps the one before (both are folded
            // from the source, so the overlap is written twice with the same bytes).
            for (unsigned i = 0; i + 8 < m_uLength; i += 8)
                LowerWord(text + i, m_pText + i);
            LowerWord(text + m_uLength - 8, m_pText + m_uLength - 8);
        }
        m_pText[m_uLength] = 0;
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
    IndexFree();
    delete m_pTree;
}

namespace {

unsigned IndexHome(unsigned checksum, unsigned size)
{
    return (checksum * 0x9E3779B9u) >> (32 - static_cast<unsigned>(__builtin_ctz(size)));
}

}  // namespace

CFastLookup2::SIndexPlace* CFastLookup2::IndexPlace(unsigned checksum) const
{
    // The place holding the checksum, or the free place where it would go.
    unsigned mask = m_uIndexSize - 1;
    unsigned i = IndexHome(checksum, m_uIndexSize);
    while (m_pIndex[i].m_pChain && m_pIndex[i].m_uChecksum != checksum)
        i = (i + 1) & mask;
    return &m_pIndex[i];
}

void CFastLookup2::IndexInsert(unsigned checksum, LINKREFTAB* chain)
{
    if (2 * (m_uIndexCount + 1) > m_uIndexSize) {
        SIndexPlace* old = m_pIndex;
        unsigned oldSize = m_uIndexSize;
        m_uIndexSize = oldSize ? 2 * oldSize : 64;
        m_pIndex = new SIndexPlace[m_uIndexSize]();
        for (unsigned i = 0; i < oldSize; ++i)
            if (old[i].m_pChain)
                *IndexPlace(old[i].m_uChecksum) = old[i];
        delete[] old;
    }
    SIndexPlace* place = IndexPlace(checksum);
    if (!place->m_pChain)
        ++m_uIndexCount;
    *place = {checksum, 0, chain, nullptr, 0};
    IndexRefreshFirst(checksum);
}

void CFastLookup2::IndexRefreshFirst(unsigned checksum)
{
    if (!m_uIndexSize)
        return;
    SIndexPlace* place = IndexPlace(checksum);
    if (!place->m_pChain)
        return;
    RefRun run;
    place->m_pChain->RunInitNxtRef(run);
    REF* first = place->m_pChain->RunNxtRefPtr(run);
    place->m_pFirstText = first ? reinterpret_cast<const char*>(first[ENTRY_TEXT]) : nullptr;
    place->m_uFirstLength = first ? static_cast<unsigned>(first[ENTRY_LENGTH]) : 0;
    place->m_uFirstValue = first ? first[ENTRY_VALUE] : 0;
}

void CFastLookup2::IndexErase(unsigned checksum)
{
    if (!m_uIndexSize)
        return;
    SIndexPlace* place = IndexPlace(checksum);
    if (!place->m_pChain)
        return;
    // Backward shift: later members of the run move up into the hole when their home allows.
    unsigned mask = m_uIndexSize - 1;
    unsigned hole = static_cast<unsigned>(place - m_pIndex);
    m_pIndex[hole].m_pChain = nullptr;
    --m_uIndexCount;
    for (unsigned i = (hole + 1) & mask; m_pIndex[i].m_pChain; i = (i + 1) & mask) {
        unsigned home = IndexHome(m_pIndex[i].m_uChecksum, m_uIndexSize);
        // The entry may fill the hole when its home is not in the cyclic range (hole, i].
        bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!stays) {
            m_pIndex[hole] = m_pIndex[i];
            m_pIndex[i].m_pChain = nullptr;
            hole = i;
        }
    }
}

void CFastLookup2::IndexFree()
{
    delete[] m_pIndex;
    m_pIndex = nullptr;
    m_uIndexSize = 0;
    m_uIndexCount = 0;
}

unsigned CFastLookup2::CalcChkSum(const char* text, unsigned length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    unsigned sum = length;
    unsigned i = 0;
    // The 4-byte groups two at a time, each read as one little-endian word.
    for (; i + 8 <= length; i += 8) {
        uint64_t pair;
        std::memcpy(&pair, p + i, 8);
        pair = LittleEndian64(pair);
        sum += static_cast<unsigned>(pair) + static_cast<unsigned>(pair >> 32);
    }
    if (i + 4 <= length) {
        uint32_t word;
        std::memcpy(&word, p + i, 4);
        sum += LittleEndian32(word);
        i += 4;
    }
    for (; i < length; ++i)
        sum += static_cast<unsigned>(static_cast<int>(static_cast<signed char>(p[i])));
    return sum;
}

LINKREFTAB* CFastLookup2::Chain(unsigned checksum) const
{
    return m_uIndexSize ? IndexPlace(checksum)->m_pChain : nullptr;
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
        if (entry[ENTRY_LENGTH] == length && stored && SameBytes(stored, text, length))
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
            // The index's copy of a first entry must not keep the freed text; until the entry
            // is noted again, look-ups of the chain read the entry itself.
            IndexRefreshFirst(checksum);
            return entry;
        }
    } else {
        chain = new LINKREFTAB(4, 2);
        m_pTree->InsertKey(static_cast<int>(checksum), reinterpret_cast<REF>(chain));
        IndexInsert(checksum, chain);
    }
    REF* extra = chain->Add(0);
    IndexRefreshFirst(checksum);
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
    IndexRefreshFirst(CalcChkSum(copy, length));
    return entry;
}

REF* CFastLookup2::SetLowerCase(const char* text, REF value)
{
    CLowerText lower(text);
    return Set(lower.Text(), value);
}

REF CFastLookup2::Get(const char* text) const
{
    return Lookup(text, static_cast<unsigned>(std::strlen(text)));
}

REF CFastLookup2::Lookup(const char* text, unsigned length) const
{
    if (!m_uIndexSize)
        return 0;
    const SIndexPlace* place = IndexPlace(CalcChkSum(text, length));
    if (!place->m_pChain)
        return 0;
    // The chain's first entry is the usual answer, compared through the index's copy of it; the
    // chain is walked only when it is not.
    const char* stored = place->m_pFirstText;
    if (place->m_uFirstLength == length && stored && SameBytes(stored, text, length))
        return place->m_uFirstValue;
    REF* entry = FindFastLink(place->m_pChain, text, length);
    return entry ? entry[ENTRY_VALUE] : 0;
}

REF CFastLookup2::GetLowerCase(const char* text) const
{
    CLowerText lower(text);
    return Lookup(lower.Text(), lower.Length());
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
        IndexErase(checksum);
    } else {
        IndexRefreshFirst(checksum);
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
    if (m_uIndexCount) {
        for (unsigned i = 0; i < m_uIndexSize; ++i)
            m_pIndex[i].m_pChain = nullptr;
        m_uIndexCount = 0;
    }
    m_bChanged = false;
    m_bKeepsNoText = false;
}
