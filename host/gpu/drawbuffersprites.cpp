// The desktop renderer's part of the draw buffer: sprite arrays.
#include "engine/render/drawbuffer.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/render/oldview.h"
#include "engine/render/viewentries.h"

#include <cstring>

// Returns null when there is nothing to draw or the view gives no entry. The entry keeps the
// caller's array by pointer and value is written into its second word, so the array must outlive
// the entry, and drawing it again replaces the earlier value.
ZPrimInstViewEntry* ZDrawBuffer::DrawSpriteArray(int32_t id, uint32_t* spriteArray, const float* rotation,
                                                 const float* position, uint8_t sortPriority, bool forList,
                                                 uint32_t value)
{
    if (id == 0 || !spriteArray || spriteArray[0] == 0 || !m_pView)
        return nullptr;
    ZPrimInstViewEntry* entry = m_pView->ExtendPrimInstanceNotify(id, sortPriority, forList);
    if (!entry)
        return nullptr;
    if (ZMatrix* transform = entry->m_pMatrix) {
        std::memcpy(transform->m_Mat, rotation, sizeof(transform->m_Mat));
        std::memcpy(transform->m_Pos, position, sizeof(transform->m_Pos));
        // The sideways shift grows with z: a factor of 0.01 at z = 200 moves x by 2.
        transform->m_Pos[0] += g_fPortSpriteShiftX * position[2];
    }
    entry->m_pNext = spriteArray;
    spriteArray[1] = value;
    return entry;
}
