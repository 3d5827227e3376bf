// Name dictionaries of the packed serializer: while a stream is written, names and texts get
// consecutive tokens (0, 1, 2 ... in order of first use).
//   ZFastDictionary: a character trie with 128 branches per node; characters count by their
//     low 7 bits, so names that differ only in bit 7 share a token.
//   ZDictionary: a sorted array of pooled strings (see dictionarysorted.h).
#pragma once

#include "engine/foundation/serializer.h"

class ZOutputStreamBase;
class ZPackedDictionary;

class ZFastDictionary {
public:
    class cNode {
    public:
        cNode();
        ~cNode();
        cNode(const cNode&) = delete;
        cNode& operator=(const cNode&) = delete;

        // This node and every node below it.
        unsigned CountNodes() const;
        // The sum, over this node and those below that hold a token, of their depth (plus 1
        // each when withTerminator).
        unsigned CountWordsLength(bool withTerminator, unsigned depth) const;
        // The largest token in the subtree, or start when that is larger.
        ZToken GetLargestToken(ZToken start) const;
        // Lays the children out at next... (see ZPackedDictionary); returns the index after
        // this node's last child.
        int Pack(ZPackedDictionary& packed, int& next) const;
        // Writes every name of the subtree in full at dst (depth first, ascending characters),
        // pointing texts[token] at each; prefix holds the path so far. Returns the end of the
        // written texts.
        char* Unpack(char* dst, char* prefix, unsigned prefixLength, const char** texts) const;

        cNode* m_apChildren[128];
        ZToken m_Token = ZToken::Void;
    };

    ZFastDictionary() = default;
    virtual ~ZFastDictionary() = default;
    ZFastDictionary(const ZFastDictionary&) = delete;
    ZFastDictionary& operator=(const ZFastDictionary&) = delete;

    virtual ZToken GetToken(const char* text);
    // The node at the end of the text's path, made when missing; the root for null or "".
    cNode* FindOrAdd(const char* text);

    const cNode& Root() const { return m_Root; }

private:
    cNode m_Root;
    ZToken m_LastToken = ZToken::Void;
};

// Adds saving in the two compact forms to a dictionary.
class ISerializerlibDictionary {
public:
    virtual ~ISerializerlibDictionary() = default;
    virtual ZToken GetToken(const char* text) = 0;
    virtual void SaveAsPackedDictionary(ZOutputStreamBase& out) = 0;
    virtual void SaveAsTokenTable(ZOutputStreamBase& out) = 0;
};

class ZFastDictionary_Serializerlib : public ZFastDictionary, public ISerializerlibDictionary {
public:
    ZToken GetToken(const char* text) override { return ZFastDictionary::GetToken(text); }
    void SaveAsPackedDictionary(ZOutputStreamBase& out) override;
    void SaveAsTokenTable(ZOutputStreamBase& out) override;
};
