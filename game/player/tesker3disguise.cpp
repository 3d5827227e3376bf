// What the player's disguise and security zone need of the player: the quality of what he wears,
// the hand-over of inspections to the cloth tracker, and the custom zones he stands in.
#include "game/actors/tk3tkas.h"
#include "game/objects/clothtracker.h"
#include "game/player/tesker3.h"

int ZTesker3::GetDressQuality() const
{
    if (!m_pCurrentOutfit)
        return -1;
    if (m_pCurrentOutfit->IsA<ZTK3TkAs>())
        return static_cast<const ZTK3TkAs*>(m_pCurrentOutfit)->m_eQuality;
    // The own suit's group need not be a disguise definition.
    return m_pCurrentOutfit == m_pDefaultOutfit ? eQualityTesker : -1;
}

void ZTesker3::OnStartInspection(unsigned long actor)
{
    m_Inspectors.AddUnique(actor);
    if (ZClothTracker* tracker = ZClothTracker::Of(this))
        tracker->Start_InvestigateTesker(actor);
}

void ZTesker3::OnEndInspection(unsigned long actor)
{
    m_Inspectors.RemoveIfExists(actor);
    if (ZClothTracker* tracker = ZClothTracker::Of(this))
        tracker->End_InvestigateTesker(actor);
}

void ZTesker3::OnEnterCustomSecurityZone(uint32_t zone, ZGEOM*)
{
    m_eCustomZone = int32_t(zone);
}

void ZTesker3::OnLeaveCustomSecurityZone(uint32_t, ZGEOM*)
{
    m_eCustomZone = 0;
}
