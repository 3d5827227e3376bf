/*
 * Gives names consecutive tokens by walking a character trie, and turns that trie into compact
 * forms for saving. GetToken finds or makes the node at the end of a name and numbers it on first
 * use. Pack flattens the nodes into the parallel arrays of a ZPackedDictionary, while Unpack
 * writes the names out in full. Both visit children in ascending character order, so the layout
 * depends on the names and not on the order they were added.
 */
#include "engine/foundation/dictionary.h"

#include "engine/foundation/packeddictionary.h"
#include "engine/foundation/tokentable.h"

ZFastDictionary::cNode::cNode()
{
    for (cNode*& child : m_apChildren) {
        child = nullptr;
    }
}

ZFastDictionary::cNode::~cNode()
{
    // Each node owns its children, so deleting one frees the whole branch below it.
    for (cNode* child : m_apChildren) {
        delete child;
    }
}

unsigned ZFastDictionary::cNode::CountNodes() const
{
    unsigned count = 1;
    for (const cNode* child : m_apChildren) {
        if (child) {
            count += child->CountNodes();
        }
    }
    return count;
}

// Called on the root with depth 0 and terminators, this gives the bytes that Unpack writes: "ab"
// and "abc" need 3 + 4 = 7.
unsigned ZFastDictionary::cNode::CountWordsLength(bool withTerminator, unsigned depth) const
{
    unsigned length = 0;
    if (m_Token != ZToken::Void) {
        length += depth + (withTerminator ? 1 : 0);
    }
    for (const cNode* child : m_apChildren) {
        if (child) {
            length += child->CountWordsLength(withTerminator, depth + 1);
        }
    }
    return length;
}

ZToken ZFastDictionary::cNode::GetLargestToken(ZToken start) const
{
    int largest = start;
    if (m_Token > largest) {
        largest = m_Token;
    }
    for (const cNode* child : m_apChildren) {
        if (child) {
            largest = child->GetLargestToken(largest);
        }
    }
    return largest;
}

int ZFastDictionary::cNode::Pack(ZPackedDictionary& packed, int& next) const
{
    // Room for all children is reserved before any is descended into, which keeps siblings
    // adjacent so that a first and an end index describe them.
    int j = next;
    for (const cNode* child : m_apChildren) {
        if (child) {
            ++next;
        }
    }
    for (int c = 0; c < 128; ++c) {
        const cNode* child = m_apChildren[c];
        if (!child) {
            continue;
        }
        packed.m_pCharacters[j] = static_cast<unsigned char>(c);
        // Must be stored before the recursive call, which moves next. With "ab", "ac" and "b" and
        // next at 1, 'a' and 'b' take 1 and 2, and the children of 'a' take 3 and 4, giving 'a'
        // the range 3 to 5.
        packed.m_pFirst[j] = static_cast<unsigned>(next);
        packed.m_pEnd[j] = static_cast<unsigned>(child->Pack(packed, next));
        packed.m_pTokens[j] = child->m_Token;
        ++j;
    }
    return j;
}

char* ZFastDictionary::cNode::Unpack(char* dst, char* prefix, unsigned prefixLength, const char** texts) const
{
    if (m_Token != ZToken::Void) {
        texts[m_Token] = dst;
        for (unsigned i = 0; i < prefixLength; ++i) {
            *dst++ = prefix[i];
        }
        *dst++ = '\0';
    }
    for (int c = 0; c < 128; ++c) {
        if (const cNode* child = m_apChildren[c]) {
            // Siblings reuse this one slot of the shared prefix, so the buffer needs room for the
            // longest name only.
            prefix[prefixLength] = static_cast<char>(c);
            dst = child->Unpack(dst, prefix, prefixLength + 1, texts);
        }
    }
    return dst;
}

ZFastDictionary::cNode* ZFastDictionary::FindOrAdd(const char* text)
{
    cNode* node = &m_Root;
    if (!text) {
        return node;
    }
    for (const char* p = text; *p; ++p) {
        // The mask keeps the index within the 128 branches: byte 0xE1 goes to 0x61, the branch of
        // 'a'.
        cNode*& child = node->m_apChildren[static_cast<unsigned char>(*p) & 0x7F];
        if (!child) {
            child = new cNode;
        }
        node = child;
    }
    return node;
}

ZToken ZFastDictionary::GetToken(const char* text)
{
    cNode* node = FindOrAdd(text);
    // Nodes made on the way to a longer name hold no token until their own text is asked for.
    if (node->m_Token == ZToken::Void) {
        m_LastToken = m_LastToken + 1;
        node->m_Token = m_LastToken;
    }
    return node->m_Token;
}

void ZFastDictionary_Serializerlib::SaveAsPackedDictionary(ZOutputStreamBase& out)
{
    ZPackedDictionary_Serializerlib packed(static_cast<const ZFastDictionary&>(*this));
    packed.Save(out);
}

void ZFastDictionary_Serializerlib::SaveAsTokenTable(ZOutputStreamBase& out)
{
    ZTokenTable_Serializerlib table(static_cast<ZFastDictionary&>(*this));
    table.Save(out);
}
