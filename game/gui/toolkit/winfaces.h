// CreateWinFaces: groups a block of quads by texture, in place, and makes one sprite array per
// texture; shared by the text objects, rich text and frames.
#pragma once

#include "engine/render/primcontrol.h"

#include <cstdint>

class ZWINOBJ;

// A quad's texture and its index in the element block.
struct STextureRef {
    uint32_t m_lTexture;
    uint64_t m_lIndex;
};

// refs[i] names element i (indices form a permutation of 0..count-1). Sorts refs by texture,
// moves the elements to follow them, and fills primList and arrays (made with one entry per
// texture group when primList is null): each group's prim from the owner's CreateSpriteArray
// (or the prim control without an owner) with drawWord | 0xC000 and sprite type 5. The first
// group whose texture equals *iconTexture replaces it with its prim. Returns the number of groups.
uint32_t CreateWinFaces(STextureRef* refs, SSpriteArrayElementUV* elements, uint32_t*& primList,
                        SSpriteArray*& arrays, uint32_t count, uint32_t drawWord, ZWINOBJ* owner,
                        uint32_t* iconTexture);

// Exchanges two blocks of n bytes that do not overlap.
void memswap(void* a, void* b, size_t n);
// qsort's comparison of two unsigned 32-bit keys.
int SimpleUInt32Compare(const void* a, const void* b);
