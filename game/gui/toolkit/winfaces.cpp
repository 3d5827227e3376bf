/*
 * Turns a mixed list of textured quads into runs of one texture each, with one sprite array per
 * run. CreateWinFaces sorts the refs, uses memswap to bring the quads into the same order, then
 * counts the runs and fills the two lists. The arrays point into the caller's element block, so
 * that block has to outlive them.
 */
#include "game/gui/toolkit/winfaces.h"

#include "game/gui/toolkit/winobj.h"

#include <cstdlib>
#include <cstring>

void memswap(void* a, void* b, size_t n)
{
    auto* p = static_cast<unsigned char*>(a);
    auto* q = static_cast<unsigned char*>(b);
    unsigned char t[16];
    for (; n >= 16; n -= 16, p += 16, q += 16) {
        std::memcpy(t, p, 16);
        std::memcpy(p, q, 16);
        std::memcpy(q, t, 16);
    }
    for (; n >= 4; n -= 4, p += 4, q += 4) {
        std::memcpy(t, p, 4);
        std::memcpy(p, q, 4);
        std::memcpy(q, t, 4);
    }
    for (; n; --n, ++p, ++q) {
        const unsigned char c = *p;
        *p = *q;
        *q = c;
    }
}

int SimpleUInt32Compare(const void* a, const void* b)
{
    // Reads only the first 4 bytes of each item, so m_lTexture has to stay the first member of
    // STextureRef.
    uint32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x < y ? -1 : (x > y ? 1 : 0);
}

uint32_t CreateWinFaces(STextureRef* refs, SSpriteArrayElementUV* elements, uint32_t*& primList,
                        SSpriteArray*& arrays, uint32_t count, uint32_t drawWord, ZWINOBJ* owner,
                        uint32_t* iconTexture)
{
    if (count == 0 || !refs || !elements)
        return 0;
    // Texts on one page come in order already; the sort would keep that order.
    bool sorted = true;
    for (uint32_t j = 1; j < count && sorted; ++j)
        sorted = refs[j - 1].m_lTexture <= refs[j].m_lTexture;
    if (!sorted)
        std::qsort(refs, count, sizeof *refs, SimpleUInt32Compare);
    for (uint32_t j = 0; j < count; ++j) {
        // Places in front of j are final, so a quad that began there has been swapped away;
        // following the refs from its old place finds where it is now. With sorted indices 1, 0,
        // 2, step 0 swaps quads 0 and 1, and step 1 goes from 0 to refs[0], which gives 1, so
        // nothing moves.
        uint64_t c = refs[j].m_lIndex;
        while (c < j)
            c = refs[c].m_lIndex;
        if (c != j)
            memswap(&elements[j], &elements[c], sizeof *elements);
    }
    uint32_t groups = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Texture 0 means no sprite array: textures 0, 0, 3, 5, 5 make two groups. The loop below
        // skips the same quads, so g never passes this count.
        if (refs[i].m_lTexture && (i == 0 || refs[i].m_lTexture != refs[i - 1].m_lTexture))
            ++groups;
    }
    if (groups == 0)
        return 0;
    // Lists passed in by the caller are filled as they are and need room for all groups.
    if (!primList) {
        primList = ZPrimControlBase::AllocPrimList(groups);
        arrays = ZPrimControlBase::AllocSpriteArrays(groups);
        if (!primList || !arrays) {
            ZPrimControlBase::FreePrimList(primList, groups);
            ZPrimControlBase::FreeSpriteArrays(arrays, groups);
            primList = nullptr;
            arrays = nullptr;
            return 0;
        }
    }
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    bool iconPlaced = false;
    uint32_t g = 0;
    for (uint32_t i = 0; i < count;) {
        const uint32_t texture = refs[i].m_lTexture;
        uint32_t end = i + 1;
        while (end < count && refs[end].m_lTexture == texture)
            ++end;
        if (texture) {
            const uint32_t word = drawWord | 0xC000u;
            uint32_t prim = 0;
            if (owner)
                prim = owner->CreateSpriteArray(uint16_t(texture), word, 5);
            else if (prims)
                prim = prims->CreateSpriteArray(uint16_t(texture), word, 5, false);
            primList[g] = prim;
            arrays[g].m_pElements = &elements[i];
            arrays[g].m_lCount = end - i;
            arrays[g].m_lPrim = prim;
            if (iconTexture && !iconPlaced && *iconTexture == texture) {
                *iconTexture = prim;
                iconPlaced = true;
            }
            ++g;
        }
        i = end;
    }
    return groups;
}
