/*
 * Flattens a name trie into four parallel arrays indexed by node, looks names up in them, and
 * writes them to or reads them from a stream. Building and loading both set the node count before
 * calling Setup, which sizes the arrays from it, and fill them afterwards. A lookup starts at node
 * 0 and consumes one character per level. Save and Load must keep the same order: count,
 * characters, first, end, tokens.
 */
#include "engine/foundation/packeddictionary.h"

#include "engine/foundation/bytestream.h"
#include "engine/foundation/dictionary.h"

#include <SDL3/SDL_log.h>

ZPackedDictionary::ZPackedDictionary(const ZFastDictionary& dictionary)
{
    const ZFastDictionary::cNode& root = dictionary.Root();
    m_lNodeCount = root.CountNodes();
    Setup();
    m_pCharacters[0] = 0;
    m_pFirst[0] = 1;
    // Node 0 is taken by the root, so the index handed to Pack starts at 1, and what Pack returns
    // closes the root's child range.
    int next = 1;
    m_pEnd[0] = static_cast<unsigned>(root.Pack(*this, next));
    m_pTokens[0] = root.m_Token;
}

ZPackedDictionary::~ZPackedDictionary()
{
    Cleanup();
}

void ZPackedDictionary::Setup()
{
    Cleanup();
    if (m_lNodeCount == 0) {
        return;
    }
    m_pCharacters = new unsigned char[m_lNodeCount]();
    m_pFirst = new unsigned[m_lNodeCount]();
    m_pEnd = new unsigned[m_lNodeCount]();
    m_pTokens = new int[m_lNodeCount];
    for (unsigned i = 0; i < m_lNodeCount; ++i) {
        m_pTokens[i] = ZToken::Void;
    }
}

void ZPackedDictionary::Cleanup()
{
    delete[] m_pCharacters;
    delete[] m_pFirst;
    delete[] m_pEnd;
    delete[] m_pTokens;
    m_pCharacters = nullptr;
    m_pFirst = nullptr;
    m_pEnd = nullptr;
    m_pTokens = nullptr;
}

ZToken ZPackedDictionary::GetToken(const char* text)
{
    if (m_lNodeCount == 0) {
        return ZToken::Void;
    }
    unsigned node = 0;
    // A null text is read as the empty name and yields the root's token.
    for (const char* p = text ? text : ""; *p; ++p) {
        // Only the low seven bits are compared, so byte 0xC1 matches a stored 0x41.
        unsigned char c = static_cast<unsigned char>(*p) & 0x7F;
        unsigned lo = m_pFirst[node];
        unsigned hi = m_pEnd[node];
        bool found = false;
        while (lo < hi) {
            unsigned mid = (lo + hi) / 2;
            if (c < m_pCharacters[mid]) {
                hi = mid;
            } else if (c > m_pCharacters[mid]) {
                lo = mid + 1;
            } else {
                node = mid;
                found = true;
                break;
            }
        }
        if (!found) {
            return ZToken::Unknown;
        }
    }
    return m_pTokens[node];
}

void ZPackedDictionary_Serializerlib::Save(ZOutputStreamBase& out) const
{
    unsigned n = m_lNodeCount;
    out.WriteNumber(&n, 4);
    if (n == 0) {
        return;
    }
    out.WriteRaw(reinterpret_cast<const char*>(m_pCharacters), n);
    out.WriteNumbers32(m_pFirst, n);
    out.WriteNumbers32(m_pEnd, n);
    out.WriteNumbers32(m_pTokens, n);
}

bool ZPackedDictionary_Serializerlib::Load(ZInputStreamBase& in)
{
    m_lNodeCount = 0;
    Cleanup();
    unsigned n = 0;
    if (!in.ReadNumber(&n, 4)) {
        SDL_Log("serializer: names dictionary cut short");
        return false;
    }
    if (n == 0) {
        return true;
    }
    // The characters arrive first; the larger arrays are made only once they are there.
    char* characters = ByteStreamReadBlock(in, n);
    if (!characters) {
        SDL_Log("serializer: names dictionary cut short");
        return false;
    }
    // Setup reads this field, so it must be set first; on the early returns above it is still 0,
    // in step with the null arrays.
    m_lNodeCount = n;
    Setup();
    for (unsigned i = 0; i < n; ++i) {
        m_pCharacters[i] = static_cast<unsigned char>(characters[i]);
    }
    delete[] characters;
    bool ok = in.ReadNumbers32(m_pFirst, n) && in.ReadNumbers32(m_pEnd, n) && in.ReadNumbers32(m_pTokens, n);
    // GetToken indexes the arrays by these ranges without checking them. With n = 5, a node whose
    // range is [3, 6) rejects the whole load.
    for (unsigned i = 0; ok && i < n; ++i) {
        ok = m_pFirst[i] <= m_pEnd[i] && m_pEnd[i] <= n;
    }
    if (!ok) {
        SDL_Log("serializer: names dictionary damaged");
        m_lNodeCount = 0;
        Cleanup();
        return false;
    }
    return true;
}
