// The frisk point's box tests, its frame update, its verdicts and the intrusion report, and the
// completion rules of a modifiable cloth.
#include "engine/actors/actor.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/friskbox.h"
#include "game/objects/inventory.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

ZTK3GameData* FriskFrameGame()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

ZTesker3* CurrentPlayer()
{
    ZGEOM* geom = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return geom && geom->IsA<ZTesker3>() ? static_cast<ZTesker3*>(geom) : nullptr;
}

// The clock counts 1024 units to the second, so a reading of 1536 gives 1.5.
float NowSeconds()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

float Distance(ZGEOM* a, ZGEOM* b)
{
    float p[3] = {0.0f, 0.0f, 0.0f}, q[3] = {0.0f, 0.0f, 0.0f};
    a->GetRootPoint(p);
    b->GetRootPoint(q);
    return vdist(p, q);
}

// Bone 7 (the head) of a body in world coordinates, else its root point.
void HeadPoint(ZGEOM* geom, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    float m[9];
    if (geom->IsA<ZLNKOBJ>() && static_cast<ZLNKOBJ*>(geom)->GetBoneMatPos(m, out, 7)) {
        geom->GetRootPoint(out);
        return;
    }
    geom->GetRootPoint(out);
}

// With no scene root there is nothing to block the line, so it counts as clear.
bool LineClear(ZGEOM* from, ZGEOM* to)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return true;
    float a[3], b[3];
    HeadPoint(from, a);
    HeadPoint(to, b);
    COLI coli;
    for (int k = 0; k < 3; ++k) {
        coli.m_vStart[k] = a[k];
        coli.m_vSegment[k] = b[k] - a[k];
    }
    return !root->ChkLineColi(&coli, 0, 16, -1, true, true);
}

// Only awake guards are asked.
ZGEOM* AwakeGuard(unsigned long ref)
{
    ZGEOM* guard = ZGEOM::RefToPtr(ref);
    return guard && guard->IsA<ZActor>() && static_cast<ZActor*>(guard)->GetActorState() == 1 ? guard : nullptr;
}

REF PlayerDisguise(const ZTesker3* player)
{
    return player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetRef() : 0;
}

}  // namespace

// m_vSize holds half sizes. With sx 100, m_fOuterPosX 40 and m_fOuterNegX 20, the outer box gets x
// centre 10 and half size 130, so it runs from -120 to 140. In z it runs from 0 to sz +
// m_fOuterFront: it covers the entry half and the space in front of it, not the exit half. A
// change to any of these values needs another call.
void ZFriskBox::CalcExtents()
{
    const float sx = m_vSize[0], sy = m_vSize[1], sz = m_vSize[2];
    m_fHalfDepth = sz * 0.5f;
    m_vOuterCentre[0] = (m_fOuterPosX - m_fOuterNegX) * 0.5f;
    m_vOuterCentre[1] = (sz + m_fOuterFront) * 0.5f;
    m_vOuterHalf[0] = sx + (m_fOuterPosX + m_fOuterNegX) * 0.5f;
    m_vOuterHalf[1] = sy;
    m_vOuterHalf[2] = (sz + m_fOuterFront) * 0.5f;
}

// Takes the geom's centre to root coordinates, subtracts the box's position and turns the rest
// into the box's axes, so the box tests work however the box is turned.
void ZFriskBox::LocalCentre(ZGEOM* geom, float* local) const
{
    float centre[3];
    geom->GetCen(centre);
    geom->m_pBaseGeom->GetRootPoint(centre);
    float m[9], p[3];
    GetRootTM(m, p);
    const float d[3] = {centre[0] - p[0], centre[1] - p[1], centre[2] - p[2]};
    vmtmul(local, d, m);
}

bool ZFriskBox::InsideWhole(const float* l) const
{
    return std::fabs(l[0]) <= m_vSize[0] - kMargin && std::fabs(l[1]) <= m_vSize[1] - kMargin &&
           std::fabs(l[2]) <= m_vSize[2] - kMargin;
}

bool ZFriskBox::CheckPointInside(const float* local, float margin)
{
    return std::fabs(local[0]) <= m_vSize[0] - margin && std::fabs(local[1]) <= m_vSize[1] - margin &&
           std::fabs(local[2]) <= m_vSize[2] - margin;
}

// The half on the positive z side: z runs from kMargin to sz - kMargin, as m_fHalfDepth is half of
// sz. A centre closer than kMargin to the middle plane is in neither half.
bool ZFriskBox::CheckGeomInsideEnterBox(const float* l) const
{
    return m_fHalfDepth > 0.0f && std::fabs(l[0]) <= m_vSize[0] - kMargin && std::fabs(l[1]) <= m_vSize[1] - kMargin &&
           std::fabs(l[2] - m_fHalfDepth) <= m_fHalfDepth - kMargin;
}

bool ZFriskBox::CheckGeomInsideExitBox(const float* l) const
{
    return m_fHalfDepth > 0.0f && std::fabs(l[0]) <= m_vSize[0] - kMargin && std::fabs(l[1]) <= m_vSize[1] - kMargin &&
           std::fabs(l[2] + m_fHalfDepth) <= m_fHalfDepth - kMargin;
}

bool ZFriskBox::CheckGeomInsideOuterBox(const float* l) const
{
    return std::fabs(l[0] - m_vOuterCentre[0]) <= m_vOuterHalf[0] - kMargin &&
           std::fabs(l[1]) <= m_vOuterHalf[1] - kMargin &&
           std::fabs(l[2] - m_vOuterCentre[1]) <= m_vOuterHalf[2] - kMargin;
}

// Remembers the last frame's position in flags, so each step can tell entering and leaving from
// staying. The order matters: the whole box is tested before the halves change their flags, and a
// verdict cleared in step 5 can be asked for again only on a later frame.
void ZFriskBox::ClassFrameUpdate()
{
    ZTesker3* player = CurrentPlayer();
    if (!Flag(kEnabled) || !player)
        return;
    // A command sent below may end with this box gone, so the ref is resolved again after each one
    // before any member is touched.
    const unsigned long self = GetRef();
    float local[3];
    LocalCentre(player, local);
    ZTK3GameData* game = FriskFrameGame();

    // 1. The outer box.
    const bool outer = CheckGeomInsideOuterBox(local);
    if (outer && !Flag(kInOuter)) {
        SetFlag(kInOuter, true);
        // A suitcase he already carries on the way in is marked as checked, so step 5 reacts only
        // to one picked up later.
        SetFlag(kSuitcaseChecked, player->IsCarryingSuitcase(false));
    } else if (!outer && Flag(kInOuter)) {
        SetFlag(kInOuter, false);
        // Passing into the exit half keeps the verdict. Leaving anywhere else calls off the
        // frisking guard and clears the verdict, so the next visit is judged afresh.
        if (!CheckGeomInsideExitBox(local)) {
            if (ZGEOM* guard = game && game->m_rFriskingGuard ? ZGEOM::RefToPtr(game->m_rFriskingGuard) : nullptr)
                ScriptSendCommand(guard, kMsgStopFollowFriskTarget, nullptr);
            if (ZGEOM::RefToPtr(self) != this)
                return;
            SetFlag(kDealtWith, false);
        }
    }
    // 2. The whole box.
    if (InsideWhole(local)) {
        SetFlag(kInWhole, true);
    } else if (Flag(kInWhole)) {
        // kInExit still holds the last frame's value here, because the halves are updated further
        // down. Moving step 3 above this one would clear it first, and a full pass from front to
        // back would go unnoticed.
        const bool through = Flag(kFromFront) && Flag(kInExit);
        SetFlag(kInWhole, false);
        SetFlag(kFromFront, false);
        SetFlag(kFromBack, false);
        if (through)
            SetFlag(kDealtWith, false);
    }
    // 3. The halves.
    if (CheckGeomInsideEnterBox(local)) {
        if (!Flag(kInEntry)) {
            SetFlag(kInEntry, true);
            // The half he reaches first fixes his direction, which stays until he leaves the whole
            // box.
            if (!Flag(kFromBack))
                SetFlag(kFromFront, true);
        }
        // True only with kFromFront set and kDealtWith clear. InitiateFrisk leaves kDealtWith
        // clear when it has no guard to command, so the request is repeated on each frame he stays
        // in the entry half.
        if ((m_lVars & (kDealtWith | kFromFront)) == kFromFront) {
            InitiateFrisk(player);
            if (ZGEOM::RefToPtr(self) != this)
                return;
        }
        if (IsForbiddenTKA(player) && Flag(kFromBack)) {
            SetTeskerIntrudedFriskBox();
            if (ZGEOM::RefToPtr(self) != this)
                return;
        }
    } else {
        SetFlag(kInEntry, false);
    }
    if (CheckGeomInsideExitBox(local)) {
        if (!Flag(kInExit)) {
            SetFlag(kInExit, true);
            if (!Flag(kFromFront))
                SetFlag(kFromBack, true);
        }
        // entry[2] is the verdict column, the one InitiateFrisk clears on a denial. No outfit, no
        // row or any value but 1 means not granted, and reaching the exit half from the front is
        // then an intrusion.
        REF* entry = PlayerDisguise(player) ? AccessEntry(PlayerDisguise(player)) : nullptr;
        const bool granted = entry && entry[2] == 1;
        if (!granted && Flag(kFromFront)) {
            SetTeskerIntrudedFriskBox();
            if (ZGEOM::RefToPtr(self) != this)
                return;
        }
    } else {
        SetFlag(kInExit, false);
    }
    // 4. Suitcases: placed ones carried off, unplaced ones after two minutes.
    const float now = NowSeconds();
    auto& cases = m_ConfiscatedSuitcases;
    for (int i = 0; i < cases.m_iCount;) {
        sConfiscatedSuitcase& record = cases.m_aItems[i];
        bool drop = false;
        if (record.bPlaced) {
            ZGEOM* item = ZGEOM::RefToPtr(static_cast<unsigned long>(record.rSuitcase));
            float m[9], p[3];
            if (item)
                item->GetRootTM(m, p);
            // p is filled only when the suitcase still exists, so !item has to be tested first. A
            // placed record goes once its suitcase is gone or more than 300 units from the
            // recorded spot.
            drop = !item || vdist(p, record.vPosition) > 300.0f;
        } else {
            drop = now - record.fTime > 120.0f;
        }
        if (drop) {
            // The last record fills the gap and i stays put, so the moved one is tested too:
            // dropping index 0 of 3 brings index 2 to 0 and leaves a count of 2.
            cases.m_aItems[i] = cases.m_aItems[--cases.m_iCount];
            continue;
        }
        ++i;
    }
    // 5. A suitcase picked up inside the outer box asks for a new verdict.
    if (Flag(kInOuter) && !Flag(kSuitcaseChecked) && player->IsCarryingSuitcase(true)) {
        SetFlag(kSuitcaseChecked, true);
        SetFlag(kDealtWith, false);
    }
}

// One pass finds two candidates: the nearest awake guard and the nearest awake guard who sees the
// player. If they differ, facing and a clear line decide between them; if nobody sees him, a
// short-range search follows. A result of 0 leaves InitiateFrisk with no guard to command.
unsigned long ZFriskBox::GetClosestGuard(ZTesker3* player) const
{
    ZGEOM* nearest = nullptr;
    ZGEOM* seeing = nullptr;
    float nearestDistance = 0.0f, seeingDistance = 0.0f;
    const ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible;
    for (int i = 0; i < m_Guards.Count(); ++i) {
        ZGEOM* guard = AwakeGuard(m_Guards.GetRefNr(i));
        if (!guard)
            continue;
        const float d = Distance(guard, player);
        if (!nearest || d < nearestDistance) {
            nearest = guard;
            nearestDistance = d;
        }
        if (visibility && visibility->IsObjectVisibleToSeer(guard, player) && (!seeing || d < seeingDistance)) {
            seeing = guard;
            seeingDistance = d;
        }
    }
    if (nearest && seeing && nearest != seeing) {
        float a[3] = {0.0f, 0.0f, 1.0f}, b[3] = {0.0f, 0.0f, 1.0f};
        nearest->m_pBaseGeom->GetRootVect(a);
        player->m_pBaseGeom->GetRootVect(b);
        // Compares the z axes of the nearest guard and the player. At 0 or more they point roughly
        // the same way and the guard who sees him is taken. With (0, 0, 1) and (0, 0, -1) the sum
        // is -1, and the nearest is taken if the line between the heads is clear.
        if (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] >= 0.0f)
            return seeing->GetRef();
        return LineClear(player, nearest) ? nearest->GetRef() : seeing->GetRef();
    }
    if (seeing)
        return seeing->GetRef();
    // Takes the first guard in list order within 100 units and with a clear line, not the closest
    // one.
    for (int i = 0; i < m_Guards.Count(); ++i) {
        ZGEOM* guard = AwakeGuard(m_Guards.GetRefNr(i));
        if (guard && Distance(guard, player) < 100.0f && LineClear(player, guard))
            return guard->GetRef();
    }
    return 0;
}

// The disguise's own rules come first, then the modifiable cloth, then the ordinary frisk, so an
// ignored or forbidden disguise is settled before any cloth is judged. kDealtWith is set only when
// a guard is there to act; otherwise it stays clear and the frame update asks again.
void ZFriskBox::InitiateFrisk(ZGEOM* geom)
{
    if (!geom || !geom->IsA<ZTesker3>())
        return;
    auto* player = static_cast<ZTesker3*>(geom);
    const unsigned long guardRef = GetClosestGuard(player);
    ZGEOM* guard = guardRef ? ZGEOM::RefToPtr(guardRef) : nullptr;
    const REF disguise = PlayerDisguise(player);
    ZModifiableCloth* cloth = IsTKHasModifiableCloth(player);
    uint64_t playerRef = player->GetRef();
    // Writes the refusal that the exit test reads. A disguise without a row needs nothing written,
    // since a missing row already counts as not granted.
    auto deny = [&] {
        if (REF* entry = disguise ? AccessEntry(disguise) : nullptr)
            entry[2] = 0;
    };
    auto claim = [&] {
        ZTK3GameData* game = FriskFrameGame();
        // Only one frisk runs at a time across the game data: the claim fails while another
        // recorded guard still exists. A recorded ref that no longer resolves does not block.
        if (!guard || (game && game->m_rFriskingGuard && ZGEOM::RefToPtr(game->m_rFriskingGuard)))
            return false;
        if (game) {
            game->m_rFriskingGuard = guardRef;
            game->m_eFriskOp = m_eFriskOp;
        }
        return true;
    };
    // The rows that let the disguise through grant it whether or not a guard is there to tell.
    if (IsIgnoredTKA(player)) {
        if (guard) {
            SetFlag(kDealtWith, true);
            // The second value is 1 for an ignored disguise and 0 for a valid cloth. The struct is
            // on the stack, so its address is good only during the command.
            SFriskGranted granted{playerRef, 1};
            ScriptSendCommand(guard, kMsgAccessGranted, &granted);
        }
        AccessGranted(player);
    } else if (IsForbiddenTKA(player)) {
        if (guard) {
            SetFlag(kDealtWith, true);
            deny();
            ScriptSendCommand(guard, kMsgAccessDenied, &playerRef);
        }
    } else if (cloth && cloth->IsClothModifiedToValidCloth(player)) {
        if (!cloth->m_bFriskWhenValid) {
            if (guard) {
                SetFlag(kDealtWith, true);
                SFriskGranted granted{playerRef, 0};
                ScriptSendCommand(guard, kMsgAccessGranted, &granted);
            }
            AccessGranted(player);
        } else if (claim()) {
            SetFlag(kDealtWith, true);
            ResetAccessGranted(player);
            ScriptSendCommand(guard, kMsgInitiateFrisk, &playerRef);
        }
    } else if (cloth) {
        if (guard) {
            SetFlag(kDealtWith, true);
            deny();
            ScriptSendCommand(guard, kMsgInvalidClothDeny, &playerRef);
        }
    } else if (claim()) {
        SetFlag(kDealtWith, true);
        deny();
        ScriptSendCommand(guard, kMsgInitiateFrisk, &playerRef);
    }
}

void ZFriskBox::SendDirectIntrudedPerception(ZGEOM* actor)
{
    ZTesker3* player = CurrentPlayer();
    if (!actor || !player)
        return;
    ZTK3Actor::SPerception record = {};
    float own[3] = {0.0f, 0.0f, 0.0f};
    player->GetRootPoint(own);
    record.m_lKind = 4;
    record.m_fDistance = Distance(player, actor);
    for (int k = 0; k < 3; ++k)
        record.m_vPos[k] = own[k];
    record.m_rSource = uint32_t(player->GetRef());
    record.m_lObjectKind = 4;
    // The disguise is reported as the object, with 0 when he wears no outfit.
    record.m_rObject = uint32_t(PlayerDisguise(player));
    record.m_fGameTime = NowSeconds();
    record.m_lExtra = 0;
    ScriptSendCommand(actor, ZTK3Actor::kMsgPerception, &record);
}

void ZFriskBox::SetTeskerIntrudedFriskBox()
{
    ZTesker3* player = CurrentPlayer();
    if (!player)
        return;
    const unsigned long self = GetRef();
    for (int i = 0; i < m_Guards.Count(); ++i) {
        ZGEOM* guard = ZGEOM::RefToPtr(m_Guards.GetRefNr(i));
        if (!guard)
            continue;
        // Only guards nearer than the box's half width are told directly: with a half width of
        // 150, one at 140 gets the perception and one at 160 does not. The mark below does not
        // depend on distance.
        if (Distance(guard, player) < m_vSize[0]) {
            SendDirectIntrudedPerception(guard);
            if (ZGEOM::RefToPtr(self) != this)
                return;
        }
        if (guard->IsA<ZTK3Actor>()) {
            auto* actor = static_cast<ZTK3Actor*>(guard);
            actor->m_lLoadSaveMask = uint16_t(actor->m_lLoadSaveMask | ZTK3Actor::kTrackFriskIntrusion);
            // Stored in raw clock units, not in the seconds that the perception carries.
            actor->m_tFriskIntrusion.secs = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
        }
    }
    player->SendObjectVisibleUpdate();
}

void ZModifiableCloth::ClassInit()
{
    ZSTDOBJ::ClassInit();
    DisableClassCall(16);
}

namespace {

// An item in the inventory, or an item of that template.
bool Carries(ZGEOM* carrier, ZGEOM* wanted)
{
    REFTAB* items = InventoryListOf(carrier, nullptr);
    if (!items || !wanted)
        return false;
    const unsigned long ref = wanted->GetRef();
    for (int i = 0; i < items->Count(); ++i) {
        const unsigned long item = items->GetRefNr(i);
        if (item == ref)
            return true;
        ZGEOM* geom = ZGEOM::RefToPtr(item);
        // A rule that names an item wants that very item. A rule that names anything else is
        // treated as a template and is met by any item made from it.
        if (!wanted->IsA<ZItem>() && geom && geom->IsA<ZItem>() && static_cast<ZItem*>(geom)->m_rTemplate == ref)
            return true;
    }
    return false;
}

bool InHand(unsigned long slotItem, unsigned long rule)
{
    ZGEOM* item = slotItem ? ZGEOM::RefToPtr(slotItem) : nullptr;
    ZGEOM* wanted = ZGEOM::RefToPtr(rule);
    if (!item || !wanted)
        return false;
    if (wanted->IsA<ZItem>())
        return item == wanted;
    return item->IsA<ZItem>() && static_cast<ZItem*>(item)->m_rTemplate == rule;
}

}  // namespace

bool ZModifiableCloth::IsClothModifiedToValidCloth(ZTesker3* player) const
{
    if (!player)
        return false;
    // A ref of 0 means there is no such rule. A required item that no longer resolves fails the
    // check, while a forbidden one that no longer resolves blocks nothing.
    if (m_rRequiredItem != 0) {
        ZGEOM* required = ZGEOM::RefToPtr(m_rRequiredItem);
        if (!required || !Carries(player, required))
            return false;
    }
    if (m_rHandItem1 != 0 && !InHand(player->m_rHandItems[0], m_rHandItem1))
        return false;
    if (m_rHandItem2 != 0 && !InHand(player->m_rHandItems[1], m_rHandItem2))
        return false;
    // The accessory geoms he wears: his accessory records in use.
    unsigned long worn[3] = {};
    int wearing = 0;
    // Records without a geom are skipped, so worn is packed from index 0 and wearing counts only
    // real entries.
    for (int w = 0; w < player->m_cAccessoryCount && w < 3; ++w)
        if (ZGEOM* accessory = player->m_aAccessories[w].m_pGeom)
            worn[wearing++] = accessory->GetRef();
    if (m_pAccessoryList && wearing > 0) {
        int ticked = 0;
        bool ticks[3] = {};
        for (int i = 0; i < m_pAccessoryList->Count() && ticked < wearing; ++i) {
            const unsigned long entry = m_pAccessoryList->GetRefNr(i);
            for (int w = 0; w < wearing; ++w) {
                // The tick stops a ref that is listed twice from counting twice: worn A and B
                // against a list of A, A and C gives 1 tick of 2, which is not enough.
                if (!ticks[w] && worn[w] == entry) {
                    ticks[w] = true;
                    ++ticked;
                }
            }
        }
        return ticked >= wearing;
    }
    if (m_rForbiddenItem != 0) {
        ZGEOM* forbidden = ZGEOM::RefToPtr(m_rForbiddenItem);
        if (forbidden && Carries(player, forbidden))
            return false;
    }
    return true;
}
