// The view's resident entries: sort entries the view draws every frame whatever its cameras see
// (the desktop view's post-filter and shadow break entries). They hang off the view's resident
// geom entry, whose camera is the main camera entry, stay in use for good and keep their places
// in the sort list through every merge, since their instances always hold the main list's bit.
#include "engine/render/oldview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/viewentries.h"

#include <SDL3/SDL_log.h>

namespace {

constexpr uint16_t kMainListBit = uint16_t(1u << 15);

}  // namespace

bool ZOldViewBase::AddAlwaysDraw(ZPrimInstViewEntry* instance, uint32_t key)
{
    if (m_lAlwaysDraw > 0 && key < m_aAlwaysDraw[m_lAlwaysDraw - 1].m_lKey)
        ZFatalTrap("render view %u: resident entry key %08x below the last one (%08x)", m_lIndex, key,
                   m_aAlwaysDraw[m_lAlwaysDraw - 1].m_lKey);
    ZOldDrawSortList<4096>& sorted = m_SortList;
    if (m_lAlwaysDraw >= kAlwaysDrawMax || sorted.m_lCount >= sorted.GetSize()) {
        SDL_Log("render view %u: no room for the resident entry of key %08x", m_lIndex, key);
        return false;
    }
    instance->m_pOwner = &m_ResidentGeom;
    instance->m_nFlags |= kDrawFlagInUse;
    instance->m_iFrame = -1;
    instance->m_nListIndex = 15;
    instance->m_nListMask |= kMainListBit;
    m_aAlwaysDraw[m_lAlwaysDraw++] = SDrawSortEntry{key, instance};

    // Behind every entry of the same or a lower key.
    uint32_t at = sorted.m_lCount;
    while (at > 0 && sorted.m_aEntries[at - 1].m_lKey > key)
        --at;
    for (uint32_t i = sorted.m_lCount; i > at; --i)
        sorted.m_aEntries[i] = sorted.m_aEntries[i - 1];
    sorted.m_aEntries[at] = SDrawSortEntry{key, instance};
    ++sorted.m_lCount;
    return true;
}

void ZOldViewBase::RemoveAlwaysDraw()
{
    if (m_lAlwaysDraw == 0)
        return;
    auto resident = [this](const ZPrimInstViewEntry* instance) {
        for (uint32_t i = 0; i < m_lAlwaysDraw; ++i) {
            if (m_aAlwaysDraw[i].m_pEntry == instance)
                return true;
        }
        return false;
    };
    ZOldDrawSortList<4096>& sorted = m_SortList;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < sorted.m_lCount; ++i) {
        if (!resident(sorted.m_aEntries[i].m_pEntry))
            sorted.m_aEntries[kept++] = sorted.m_aEntries[i];
    }
    for (uint32_t i = kept; i < sorted.m_lCount; ++i)
        sorted.m_aEntries[i] = SDrawSortEntry{};
    sorted.m_lCount = kept;
    for (uint32_t i = 0; i < m_lAlwaysDraw; ++i)
        m_aAlwaysDraw[i].m_pEntry->m_nListMask &= uint16_t(~kMainListBit);
    m_lAlwaysDraw = 0;
}

void ZOldViewBase::MakeResidentEntries()
{
    RemoveAlwaysDraw();
    m_ResidentGeom.m_nFlags |= kDrawFlagInUse;
    m_ResidentGeom.m_iFrame = -1;
    m_ResidentGeom.m_pCamera = m_pMainCamera;
    m_pResidentCamera = m_pMainCamera;
    m_nResidentOrder = m_pMainCamera ? m_pMainCamera->m_nListPosition : 0;
    m_bResidentMade = true;
    AddAlwaysDrawMaterials();
}

void ZOldViewBase::RefreshAlwaysDraw()
{
    // The keys carry the main camera's place, and the entries its camera entry: both may change
    // from frame to frame, while the entries must never point at a camera entry that left.
    bool stale = !m_bResidentMade || m_pResidentCamera != m_pMainCamera ||
                 (m_pMainCamera && m_pMainCamera->m_nListPosition != m_nResidentOrder);
    for (uint32_t i = 0; i < m_lAlwaysDraw && !stale; ++i)
        stale = !(m_aAlwaysDraw[i].m_pEntry->m_nListMask & kMainListBit);
    if (stale)
        MakeResidentEntries();
}
