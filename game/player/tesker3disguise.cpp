// What the player's disguise and security zone need of the player: the quality of what he wears,
// the hand-over of inspections to the cloth tracker, changing clothes, the zone of the room he
// is in and the custom zones he stands in, and whether what he wears may be there.
#include "engine/scene/basegeom.h"
#include "engine/scene/zroom.h"
#include "engine/sound/sdowner.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/clothbundle.h"
#include "game/objects/clothtracker.h"
#include "game/objects/securityzones.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/listgroup.h"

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

void ZTesker3::OnActorBlowingTeskersCover(unsigned long actor)
{
    if (ZClothTracker* tracker = ZClothTracker::Of(this))
        tracker->ActorBlowingTeskersCover(actor);
}

void ZTesker3::OnEnterCustomSecurityZone(uint32_t zone, ZGEOM*)
{
    if (int32_t(zone) > m_eCustomZone)
        m_eCustomZone = int32_t(zone);
    m_bZoneRecheck = true;
}

void ZTesker3::OnLeaveCustomSecurityZone(uint32_t, ZGEOM*)
{
    m_eCustomZone = 0;
    m_bZoneRecheck = true;
}

bool ZTesker3::IsOutfitAllowedInZone(int zone) const
{
    if (zone == 0 || !m_pCurrentOutfit || !m_pCurrentOutfit->IsA<ZTK3TkAs>())
        return true;
    return static_cast<const ZTK3TkAs*>(m_pCurrentOutfit)->IsZoneAllowed(uint32_t(zone));
}

int ZTesker3::RoomSecurityZone(ZROOM* room, int current) const
{
    if (room) {
        if (auto* own = dynamic_cast<ZSecurityZone*>(room->FindEvent("SecurityZone")))
            return int(own->m_Zone.m_lBits);
    }
    if (!m_pZoneControl)
        return 0;
    ZEventBase* events[32];
    const unsigned n = m_pZoneControl->CollectEvents(events, 32);
    for (unsigned i = 0; i < n; ++i) {
        auto* control = dynamic_cast<ZZoneControl*>(events[i]);
        if (control && control->IsRoomInList(room))
            return int(control->m_Zone.m_lBits);
    }
    return current;
}

bool ZTesker3::ChangeIntoNewClothes(ZTK3TkAs* outfit, ZGEOM* source, bool flag, const SAccessoryGeom* accessories,
                                    int count)
{
    if (!outfit)
        return false;
    // The accessories of what he wore come off.
    for (int i = 0; i < m_cAccessoryCount && i < 3; ++i) {
        SWornAccessory& worn = m_aAccessories[i];
        if (ZGEOM* geom = worn.m_pGeom) {
            DetachBaseGeomFromBone(geom->m_pBaseGeom, worn.m_iBone);
            geom->Hide(true);
            geom->m_pBaseGeom->SetOwnerDraw(false);
        }
        worn = SWornAccessory();
    }
    m_cAccessoryCount = 0;
    // The own suit's sound set is learnt while he wears it, for when he wears it again (a game
    // loaded in disguise has not learnt it: he keeps the set he has).
    const uint32_t current = m_pSpeechSet ? m_pSpeechSet->m_lSet : 0;
    if (!m_bOwnSoundSetKept && m_pCurrentOutfit == m_pDefaultOutfit) {
        m_lOwnSoundSet = current;
        m_bOwnSoundSetKept = true;
    }
    // The disguise's "Ground" mesh and its sound set.
    ChangeMesh(outfit);
    const uint32_t sounds = outfit->m_rAudio ? outfit->m_rAudio : m_bOwnSoundSetKept ? m_lOwnSoundSet : current;
    if (m_pSpeechSet)
        m_pSpeechSet->m_lSet = sounds;
    else if (sounds)
        (m_pSpeechSet = new ZSDOwner)->m_lSet = sounds;
    // The accessories that go with these clothes go on.
    if (accessories) {
        for (int i = 0; i < count && i < 3; ++i) {
            ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(accessories[i].rGeom));
            if (!geom)
                continue;
            SWornAccessory& worn = m_aAccessories[int(m_cAccessoryCount++)];
            worn.m_pGeom = geom;
            worn.m_iBone = int32_t(accessories[i].iBoneId);
            geom->m_pBaseGeom->SetOwnerDraw(true);
            geom->Hide(false);
            AttachBaseGeomToBone(geom->m_pBaseGeom, worn.m_iBone, nullptr, nullptr);
        }
    }
    m_bClothesState = flag;
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->OnTeskerChangeClothes(outfit, source);
    m_bZoneRecheck = true;
    return true;
}

ZTK3ClothBundle* ZTesker3::LeaveClothesBundle(ZTK3ClothBundle* taken)
{
    ZTK3ClothBundle* left = m_pCurrentOutfit && m_pCurrentOutfit->IsA<ZTK3TkAs>()
                                ? static_cast<ZTK3TkAs*>(m_pCurrentOutfit)->GetClothBundle()
                                : nullptr;
    if (!left || left == taken)
        return nullptr;
    SAccessoryGeom carried[ZTK3ClothBundle::kAccessories] = {};
    int carriedCount = 0;
    for (int i = 0; i < m_cAccessoryCount && i < 3; ++i)
        if (ZGEOM* geom = m_aAccessories[i].m_pGeom)
            carried[carriedCount++] = {geom->GetRef(), uint32_t(m_aAccessories[i].m_iBone)};
    float m[9], p[3];
    GetRootTM(m, p);
    left->m_bClothFlag = m_bClothesState;
    left->SetAccessoryGeoms(carried);
    left->m_nAccessoryGeoms = uint8_t(carriedCount);
    left->PlaceOnLevel(m, p);
    return left;
}

void ZTesker3::SendChangedClothes()
{
    if (ZLIST* tracked = g_pGameData ? g_pGameData->m_pTrackLinkObjects : nullptr)
        if (g_pEngineData)
            tracked->SendCommandToList(g_pEngineData->RegisterZMsg("Tesker_ChangedClothes", 0, nullptr, 0), nullptr);
}

bool ZTesker3::ChangeClothesFromBundle(ZTK3ClothBundle* bundle)
{
    ZGEOM* target = bundle ? ZGEOM::RefToPtr(static_cast<unsigned long>(bundle->m_rTkAs)) : nullptr;
    if (!target || !target->IsA<ZTK3TkAs>() || target == m_pCurrentOutfit)
        return false;
    // What he wears now is left at his feet, when its disguise has a bundle for it.
    const int takenCount = bundle->m_nAccessoryGeoms < ZTK3ClothBundle::kAccessories ? bundle->m_nAccessoryGeoms
                                                                                     : ZTK3ClothBundle::kAccessories;
    if (ZTK3ClothBundle* left = LeaveClothesBundle(bundle))
        if (ZTK3LevelControl* level = TeskerLevelControl())
            level->OnDropTeskerClothBundle(left);
    ChangeIntoNewClothes(static_cast<ZTK3TkAs*>(target), bundle, bundle->m_bClothFlag, bundle->m_AccessoryGeoms,
                         takenCount);
    bundle->RetireFromLevel();
    return true;
}
