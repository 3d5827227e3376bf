/*
 * Numbers strings through a sorted array and builds the packed and plain saved forms from it.
 * GetToken searches the sorted pairs and adds a missing text to both arrays, so a token is also
 * the text's index in Texts(). The packed form relies on the sorted order, where texts with a
 * common prefix lie side by side. The token table relies on the order of first use instead.
 */
#include "engine/foundation/dictionarysorted.h"

#include "engine/foundation/packeddictionary.h"
#include "engine/foundation/tokentable.h"

#include <cstring>

namespace {

// Gives a null text as "", so the packing code can index and measure the result directly.
const char* TextOf(const ZTokenizedString& entry)
{
    const char* text = entry.m_String.GetText();
    return text ? text : "";
}

}  // namespace

ZToken ZDictionary::GetToken(const char* text)
{
    if (!text) {
        text = "";
    }
    unsigned lo = 0;
    unsigned hi = m_Sorted.Count();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        // The order is that of the stored text relative to the one sought, so a negative result
        // moves the search to the upper half.
        int order = m_Sorted[mid].m_String.Compare(text);
        if (order == 0) {
            return m_Sorted[mid].m_Token;
        }
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // Asking for "b", "a", "b" gives 0, 1, 0. Texts() then holds b, a, and Sorted() holds a with
    // 1, b with 0.
    int token = static_cast<int>(m_Texts.Count());
    ZRTString pooled(text);
    m_Texts.Insert(m_Texts.Count(), pooled);
    ZTokenizedString entry;
    entry.m_String = pooled;
    entry.m_Token = token;
    // After a failed search lo is the first position whose text is greater, so inserting there
    // keeps the order that the search and the packing need.
    m_Sorted.Insert(lo, entry);
    return token;
}

void ZDictionary_Serializerlib::SaveAsPackedDictionary(ZOutputStreamBase& out)
{
    ZPackedDictionary_Serializerlib packed(static_cast<const ZDictionary&>(*this));
    packed.Save(out);
}

void ZDictionary_Serializerlib::SaveAsTokenTable(ZOutputStreamBase& out)
{
    ZTokenTable_Serializerlib table(static_cast<ZDictionary&>(*this));
    table.Save(out);
}

// Packing sorted texts: at each depth the entries of a range form groups that share the
// character at that depth; each group is one node, holding the token of the entry that ends
// right after that character (else -2), with the rest of the group packed below it. The empty
// text, which has no character, gives its token to the root.

unsigned ZPackedDictionary::CalculatePackedSize(const ZTokenizedString* entries, unsigned first, unsigned end,
                                                unsigned depth)
{
    // Each text in the range must be longer than depth. For "a", "ab", "b" at depth 0, group 'a'
    // counts 1 plus 1 for the 'b' below it, and group 'b' counts 1, giving 3.
    unsigned nodes = 0;
    for (unsigned i = first; i < end;) {
        char c = TextOf(entries[i])[depth];
        unsigned j = i + 1;
        while (j < end && TextOf(entries[j])[depth] == c) {
            ++j;
        }
        ++nodes;
        // The texts are distinct and sorted, so one that ends at this character is the first of
        // its group. It is left out of the recursion because it has no character at the next
        // depth.
        unsigned pending = std::strlen(TextOf(entries[i])) == depth + 1 ? i + 1 : i;
        if (pending < j) {
            nodes += CalculatePackedSize(entries, pending, j, depth + 1);
        }
        i = j;
    }
    return nodes;
}

unsigned ZPackedDictionary::PackRecursive(const ZTokenizedString* entries, unsigned& next, unsigned first,
                                          unsigned end, unsigned depth)
{
    // Works in two passes so that the nodes of one level are adjacent: the first places every
    // group, the second packs what lies below each.
    unsigned level = next;
    for (unsigned i = first; i < end;) {
        const char* text = TextOf(entries[i]);
        char c = text[depth];
        unsigned j = i + 1;
        while (j < end && TextOf(entries[j])[depth] == c) {
            ++j;
        }
        unsigned node = next++;
        m_pCharacters[node] = static_cast<unsigned char>(c);
        bool ends = std::strlen(text) == depth + 1;
        m_pTokens[node] = ends ? entries[i].m_Token : ZToken::Unknown;
        m_pFirst[node] = ends ? i + 1 : i;   // the pending entry range until it is packed
        m_pEnd[node] = j;
        i = j;
    }
    unsigned levelEnd = next;
    for (unsigned node = level; node < levelEnd; ++node) {
        unsigned pendingFirst = m_pFirst[node];
        unsigned pendingEnd = m_pEnd[node];
        // The pending range has been read out above, so its slots can now take node indexes. For
        // "a", "ab", "b" starting at 1, 'a' and 'b' take 1 and 2, the lower 'b' takes 3, and the
        // first 'a' ends with the range 3 to 4.
        m_pFirst[node] = next;
        m_pEnd[node] = pendingFirst < pendingEnd ? PackRecursive(entries, next, pendingFirst, pendingEnd, depth + 1)
                                                 : next;
    }
    // Returns the end of this level rather than next, which has moved on past the deeper levels.
    return levelEnd;
}

ZPackedDictionary::ZPackedDictionary(const ZDictionary& dictionary)
{
    const TDynamicArray<ZTokenizedString>& sorted = dictionary.Sorted();
    const ZTokenizedString* entries = sorted.Data();
    unsigned count = sorted.Count();
    unsigned first = 0;
    int rootToken = ZToken::Unknown;
    // The empty text sorts before all others, so looking at the first entry is enough. It has to
    // be skipped, as packing at depth 0 needs at least one character.
    if (count != 0 && TextOf(entries[0])[0] == '\0') {
        rootToken = entries[0].m_Token;
        first = 1;
    }
    // The extra node is the root at index 0, which is why packing starts at index 1. PackRecursive
    // then fills as many nodes as were counted.
    m_lNodeCount = CalculatePackedSize(entries, first, count, 0) + 1;
    Setup();
    m_pFirst[0] = 1;
    m_pTokens[0] = rootToken;
    unsigned next = 1;
    m_pEnd[0] = PackRecursive(entries, next, first, count, 0);
}

ZTokenTable::ZTokenTable(ZDictionary& dictionary)
{
    const TDynamicArray<ZRTString>& texts = dictionary.Texts();
    // The highest token, or -1 for an empty dictionary, in which case no block is made.
    m_iLast = static_cast<int>(texts.Count()) - 1;
    if (m_iLast < 0) {
        return;
    }
    unsigned size = 0;
    for (unsigned i = 0; i < texts.Count(); ++i) {
        const char* text = texts[i].GetText();
        size += static_cast<unsigned>(std::strlen(text ? text : "")) + 1;
    }
    // One block holds all texts with their terminators in token order: "b" and "a" take 4 bytes,
    // with pointers at offsets 0 and 2.
    m_pBlock = new char[size];
    m_ppTexts = new const char*[texts.Count()];
    char* at = m_pBlock;
    for (unsigned i = 0; i < texts.Count(); ++i) {
        const char* text = texts[i].GetText();
        size_t length = std::strlen(text ? text : "");
        // Copying length + 1 bytes brings the terminator along; a null text is stored as a lone
        // terminator, matching the size counted above.
        std::memcpy(at, text ? text : "", length + 1);
        m_ppTexts[i] = at;
        at += length + 1;
    }
}
