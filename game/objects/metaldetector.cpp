/*
 * Each time update tests whether the player's centre lies in the detector's box, and the step from
 * outside to inside triggers one search of the inventory. A find sends the alarm message to the
 * targets and plays a sound at the box. The inside flag carries the state between updates, so
 * staying in the box neither searches nor alarms again. The audio definition is a plain data
 * holder that takes no part in this.
 */
#include "game/objects/metaldetector.h"

#include "engine/actors/player.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "engine/foundation/zmathvector.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"

namespace {

const ZRoutineRegistration<CMetalDetector> s_Registration("ZBoxPrimitive_MetalDetector", "MetalDetector",
                                                          "ZBoxPrimitive", 8);
const ZRoutineRegistration<CMetalDetectorAudioDef> s_AudioRegistration("ZGEOM_MetalDetectorAudioDef",
                                                                       "MetalDetectorAudioDef", "ZGEOM", 16);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using D = CMetalDetector;
using A = CMetalDetectorAudioDef;

// The inside flag goes to save games while the other detector properties come from the scene, so a
// game saved with the player in the box does not count as a new entry after loading.
const RTP::ZPropertyBase s_Detector6 = {nullptr, nullptr, kSaveStream, kMember<&D::m_bInside>};
const RTP::ZPropertyBase s_Detector5 = {&s_Detector6, nullptr, kSceneStream, kMember<&D::m_DetectedItems>};
const RTP::ZPropertyBase s_Detector4 = {&s_Detector5, nullptr, kSceneStream, kMember<&D::m_IgnoredItems>};
const RTP::ZPropertyBase s_Detector3 = {&s_Detector4, nullptr, kSceneStream, kMember<&D::m_ReservedList>};
const RTP::ZPropertyBase s_Detector2 = {&s_Detector3, nullptr, kSceneStream, kMember<&D::m_rAlarmSound>};
const RTP::ZPropertyBase s_Detector1 = {&s_Detector2, nullptr, kSceneStream, kMember<&D::m_AlarmTargets>};
const RTP::ZPropertyBase s_Audio2 = {nullptr, nullptr, kSceneStream, kMember<&A::m_rWeaponFoundSound>};
const RTP::ZPropertyBase s_Audio1 = {&s_Audio2, nullptr, kSceneStream, kMember<&A::m_rLoopingSound>};

// The item or its template is listed.
bool Listed(const REFTAB& list, ZItem* item)
{
    // A zero template means the item has none, and must not match a zero ref that happens to be in
    // the list.
    const unsigned long templ = item->m_rTemplate;
    return list.Exists(item->GetRef()) || (templ != 0 && list.Exists(templ));
}

}  // namespace

const RTP::ZPropertyInfo CMetalDetector::Info = {&s_Detector1, &ZBaseConRout::Info, "CMetalDetector"};
const RTP::ZPropertyInfo CMetalDetectorAudioDef::Info = {&s_Audio1, &ZBaseConRout::Info, "CMetalDetectorAudioDef"};

void CMetalDetectorAudioDef::CopyData(ZEventBase* source)
{
    // A source of another type fails the cast and leaves both sounds unchanged.
    if (auto* other = dynamic_cast<CMetalDetectorAudioDef*>(source)) {
        m_rLoopingSound = other->m_rLoopingSound;
        m_rWeaponFoundSound = other->m_rWeaponFoundSound;
    }
}

void CMetalDetector::TimeUpdate()
{
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!player || !m_pGeom)
        return;
    float centre[3];
    // The order matters: GetCen fills the centre, and GetRootPoint then converts that same array
    // in place.
    player->GetCen(centre);
    player->m_pBaseGeom->GetRootPoint(centre);
    float m[9], p[3], local[3];
    m_pGeom->GetRootTM(m, p);
    const float d[3] = {centre[0] - p[0], centre[1] - p[1], centre[2] - p[2]};
    // The box test takes a point in the box's own space, so the offset from the box's position is
    // first put through its matrix.
    vmtmul(local, d, m);
    const bool inside = m_pGeom->CheckPointInside(local, kMargin);
    if (inside && !m_bInside) {
        // Set before the search and whatever its result, so an item picked up inside the box goes
        // unnoticed until the player leaves and enters again.
        m_bInside = true;
        if (DoDetectWeapon())
            DoAlarm();
        return;
    }
    m_bInside = inside;
}

bool CMetalDetector::CheckItem(ZItem* item)
{
    // The ignore list is asked first and wins over both the weapon test and the detect list, so a
    // single weapon can be exempted by listing it or its template.
    if (!item || Listed(m_IgnoredItems, item))
        return false;
    if (item->IsA<ZItemWeapon>())
        return true;
    return Listed(m_DetectedItems, item);
}

bool CMetalDetector::DoDetectWeapon()
{
    // Without targets the search is skipped, which also keeps the alarm sound silent.
    if (m_AlarmTargets.Count() == 0 || !m_pGeom)
        return false;
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!player)
        return false;
    REFTAB* items = InventoryListOf(player, m_pGeom);
    if (!items)
        return false;
    for (int i = 0; i < items->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(items->GetRefNr(i));
        if (!geom || !geom->IsA<ZItem>())
            continue;
        auto* item = static_cast<ZItem*>(geom);
        if (geom->IsA<ZTK3ItemContainer>()) {
            auto* container = static_cast<ZTK3ItemContainer*>(geom);
            // A container that is not detectable hides its contents and itself, since this skips
            // the check after the loop too.
            if (!container->IsDetectable())
                continue;
            // Looks at direct children only: an item inside a container within this container is
            // not reached. If nothing in here matches, the container itself is still checked
            // below.
            for (ZBaseGeom* child = container->m_pFirstChild; child; child = child->Next()) {
                ZGEOM* inner = child->m_pGeom;
                if (inner && inner->IsA<ZItem>() && CheckItem(static_cast<ZItem*>(inner)))
                    return true;
            }
        }
        if (CheckItem(item))
            return true;
    }
    return false;
}

void CMetalDetector::DoAlarm()
{
    for (int i = 0; i < m_AlarmTargets.Count(); ++i)
        if (ZGEOM* target = ZGEOM::RefToPtr(m_AlarmTargets.GetRefNr(i)))
            target->SendCommand(kMsgMetalDetectorAlarm, nullptr, m_pGeom);
    // The sound is added through the parent group, so a zero sound ref or a missing parent means a
    // silent alarm. The targets have been told by then.
    ZGEOM* parent = m_pGeom && m_rAlarmSound ? m_pGeom->ParentGroup() : nullptr;
    if (parent && parent->IsA<ZGROUP>()) {
        float mat[9], pos[3];
        m_pGeom->GetMatPos(mat, pos);
        static_cast<ZGROUP*>(parent)->AddSound3d(mat, pos, int(m_rAlarmSound), 0, int(m_pGeom->GetRef()), 0);
    }
}
