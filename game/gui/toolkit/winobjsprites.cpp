// The window object's sprite arrays: prims from the scene's pool or the prim control, handed
// back to the pool when the geometry goes.
#include "game/gui/toolkit/winobj.h"

#include "game/gui/toolkit/spriteholder.h"

#include <cstring>

uint32_t ZWINOBJ::CreateSpriteArray(uint16_t texture, uint32_t drawWord, uint8_t spriteType)
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (!prims)
        return 0;
    if (REFTAB32* pool = ZWINOBJSPRITEHOLDER::GetFreeSpriteArraysList()) {
        RefRun run;
        pool->RunInitNxtRef(run);
        while (REF* entry = pool->RunNxtRefPtr(run)) {
            const uint32_t prim = uint32_t(*entry);
            unsigned char* record = prims->GetPrimData(prim);
            if (!record || record[0] != 0)
                continue;
            // The record becomes what the prim control makes for a new sprite array.
            const uint16_t kind = 2;
            std::memcpy(record + 2, &kind, 2);
            std::memcpy(record + 4, &texture, 2);
            std::memset(record + 8, 0, 4);
            record[12] = spriteType;
            std::memcpy(record + 16, &drawWord, 4);
            record[0] = 1;
            pool->RunDelRef(run);
            return prim;
        }
    }
    return prims->CreateSpriteArray(texture, drawWord, spriteType, false);
}

void ZWINOBJ::FreeSpriteArray(uint32_t prim)
{
    REFTAB32* pool = ZWINOBJSPRITEHOLDER::GetFreeSpriteArraysList();
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    unsigned char* record = prims && prim ? prims->GetPrimData(prim) : nullptr;
    uint16_t kind = 0;
    if (record)
        std::memcpy(&kind, record + 2, 2);
    // Only sprite-array records are pooled, each once (prims set with SetPrim may be shared).
    if (!pool || kind != 2 || pool->Exists(REF(prim)))
        return;
    // No window object uses the prim any more: it may be handed out again.
    record[0] = 0;
    pool->Add(REF(prim));
}

void ZWINOBJ::RemoveGeometry()
{
    m_nFlags &= uint8_t(~kFlagChanged);
    if (m_nFlags & kFlagStaticSprites)
        return;
    if (m_pElements)
        ZPrimControlBase::FreeSpriteArrayUV(m_pElements, m_nElements);
    m_pElements = nullptr;
    m_nElements = 0;
    if (m_pPrimList) {
        for (unsigned i = 0; i < m_nSpriteArrays; ++i)
            FreeSpriteArray(m_pPrimList[i]);
        ZPrimControlBase::FreePrimList(m_pPrimList, m_nSpriteArrays);
    }
    if (m_pSpriteArrays)
        ZPrimControlBase::FreeSpriteArrays(m_pSpriteArrays, m_nSpriteArrays);
    m_pPrimList = nullptr;
    m_pSpriteArrays = nullptr;
    m_nSpriteArrays = 0;
}

void ZWINOBJ::SetPrim(uint32_t prim)
{
    for (unsigned i = 0; m_pPrimList && i < m_nSpriteArrays; ++i) {
        m_pPrimList[i] = prim;
        if (m_pSpriteArrays)
            m_pSpriteArrays[i].m_lPrim = prim;
    }
    m_nFlags |= kFlagChanged;
    RecalcMaxMin();
}
