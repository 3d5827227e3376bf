// ZPackedDictionary: the flat, read-only form of a name trie that maps a name back to its
// token. Node 0 is the root (its token is that of the empty name); the children of a node are
// the nodes [first, end), in ascending order of character, found by binary search.
#pragma once

#include "engine/foundation/serializer.h"

class ZFastDictionary;
class ZDictionary;
class ZInputStreamBase;
class ZOutputStreamBase;
struct ZTokenizedString;

class ZPackedDictionary {
public:
    ZPackedDictionary() = default;
    explicit ZPackedDictionary(const ZFastDictionary& dictionary);
    explicit ZPackedDictionary(const ZDictionary& dictionary);
    virtual ~ZPackedDictionary();
    ZPackedDictionary(const ZPackedDictionary&) = delete;
    ZPackedDictionary& operator=(const ZPackedDictionary&) = delete;

    // The token of a name; Void without nodes, Unknown for a name not stored, -1 (or -2) for a
    // text that is only a prefix of stored names.
    virtual ZToken GetToken(const char* text);

    // Allocates the four arrays for the current node count (tokens -1); Cleanup frees them.
    void Setup();
    void Cleanup();

    unsigned m_lNodeCount = 0;
    unsigned char* m_pCharacters = nullptr;
    unsigned* m_pFirst = nullptr;
    unsigned* m_pEnd = nullptr;
    int* m_pTokens = nullptr;

protected:
    // The packing walk over sorted entries (building from a ZDictionary).
    static unsigned CalculatePackedSize(const ZTokenizedString* entries, unsigned first, unsigned end, unsigned depth);
    unsigned PackRecursive(const ZTokenizedString* entries, unsigned& next, unsigned first, unsigned end, unsigned depth);
};

class ZPackedDictionary_Serializerlib : public ZPackedDictionary {
public:
    using ZPackedDictionary::ZPackedDictionary;

    void Save(ZOutputStreamBase& out) const;
    // Replaces the arrays with those read. False (and no nodes) when the stream ends early or
    // a child range lies outside the nodes.
    bool Load(ZInputStreamBase& in);
};
