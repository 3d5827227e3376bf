// CExplosionController: taking shots, the blast's candidates and their damage three a frame,
// and the swaps when it is over.
#include "game/objects/explosioncontroller.h"

#include "engine/actors/iklnkobj.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/roomquery.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/actors/hflow.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/tesker3level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Turns hits and an explode message into a blast that is worked off over several frames. Command
// lowers the hit points or takes the message, sets m_bExploded and calls Explode, which does the
// one-time work: it gathers and sorts the candidates, reaches crowd, rooms and effect, and
// switches frame updates on. FrameUpdate then walks m_Victims through UpdateExplosion, which finds
// the damage by distance and hands it to ProjectileHitEvent. That sends the same message Command
// listens to, so one explosive can set off another. When the list is used up, ExplosionCleanup
// swaps the geoms and stops the updates.
const ZRoutineRegistration<CExplosionController> s_Registration("ZGEOM_ExplosionController", "ExplosionController",
                                                                "ZGEOM", 48);

using RTP::kMember;
using X = CExplosionController;
constexpr unsigned kExScene = RTP::kSceneStream;
constexpr unsigned kExBoth = RTP::kSceneStream | RTP::kSaveStream;

// Each entry points to the one before it, and Info names the last, s_ExDamage. A new property has
// to be linked into this chain to be reached from Info.
const RTP::ZPropertyBase s_ExMsg = {nullptr, nullptr, kExScene, kMember<&X::m_msgExplode>};
// The one property here that also goes to the save stream, because PostLoad reads from it whether
// the charge has gone off.
const RTP::ZPropertyBase s_ExHitPoints = {&s_ExMsg, nullptr, kExBoth, kMember<&X::m_fHitPoints>};
const RTP::ZPropertyBase s_ExHideAfter = {&s_ExHitPoints, nullptr, kExScene, kMember<&X::m_HideAfter>};
const RTP::ZPropertyBase s_ExShowAfter = {&s_ExHideAfter, nullptr, kExScene, kMember<&X::m_ShowAfter>};
const RTP::ZPropertyBase s_ExShowOn = {&s_ExShowAfter, nullptr, kExScene, kMember<&X::m_rShowOnExplode>};
const RTP::ZPropertyBase s_ExEffect = {&s_ExShowOn, nullptr, kExScene, kMember<&X::m_rEffect>};
const RTP::ZPropertyBase s_ExOuter = {&s_ExEffect, nullptr, kExScene, kMember<&X::m_fOuterRadius>};
const RTP::ZPropertyBase s_ExInner = {&s_ExOuter, nullptr, kExScene, kMember<&X::m_fInnerRadius>};
const RTP::ZPropertyBase s_ExDamage = {&s_ExInner, nullptr, kExScene, kMember<&X::m_fBlastDamage>};

ZMessageResolver s_msgExProjectileHit("ProjectileHit");
ZMessageResolver s_msgExTK3ExplodeBomb("TK3ExplodeBomb");
ZMessageResolver s_msgExExplodeBomb("ExplodeBomb");
ZMessageResolver s_msgExNotifyShotActivate("MSG_NOTIFYZSHOTACTIVATEGEOM");
ZMessageResolver s_msgExRoomShatterList("GetRoomShatterList");

// The noise kind actors hear a blast as.
constexpr int kExBlastNoise = 14;
// A record's control bit 2: out of the searches and line tests.
constexpr uint32_t kExOutOfTests = 2u;
constexpr unsigned kExLineMask = 0x200002;

ZGEOM* ExGeom(unsigned long ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

// Copies the local bounds centre and moves it in place to root space. Without a geom or its record
// the result is the origin, so callers get defined numbers but no sign of failure.
void ExBoundsCentre(ZGEOM* geom, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (!geom || !geom->m_pBaseGeom)
        return;
    std::memcpy(out, geom->m_pBaseGeom->m_Cen, 3 * sizeof(float));
    geom->GetRootPoint(out);
}

float ExDistance(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Used twice: when candidates are gathered and again when each one's turn comes, since the ref may
// by then lead to nothing or to a pane of glass.
bool IsExplosionVictim(ZGEOM* geom)
{
    return geom && (geom->IsA<ZIKLNKOBJ>() || geom->FindEvent("ExplosionController"));
}

// A target without an owner room counts as outside, which sends it to the line test in
// UpdateExplosion.
bool ExInRooms(ZGEOM* target, ZROOM* const* rooms, unsigned count)
{
    const ZGEOM* owner = target->m_pBaseGeom ? target->m_pBaseGeom->GetOwnerRoom() : nullptr;
    for (unsigned j = 0; owner && j < count; ++j)
        if (owner == static_cast<const ZGEOM*>(rooms[j]))
            return true;
    return false;
}

float ExRandom()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

void SetVisible(unsigned long ref, bool active)
{
    if (ZGEOM* geom = ExGeom(ref); geom && geom->m_pBaseGeom) {
        if (active)
            geom->m_pBaseGeom->MakeActive();
        else
            geom->m_pBaseGeom->MakeInactive();
    }
}

void SetAll(REFTAB& table, bool active)
{
    for (int i = 0; i < table.Count(); ++i)
        SetVisible(static_cast<unsigned long>(table.GetRefNr(i)), active);
}

}  // namespace

// Shared by all instances, so it holds only the latest blast's centre. Explode writes it just
// before sorting, and UpdateExplosion works out its own centre instead of reading it.
float CExplosionController::m_vExplosionCenter[3] = {0.0f, 0.0f, 0.0f};

const RTP::ZPropertyInfo CExplosionController::Info = {&s_ExDamage, &ZBaseConRout::Info, "CExplosionController"};

void CExplosionController::StaticReset()
{
    m_vExplosionCenter[0] = m_vExplosionCenter[1] = m_vExplosionCenter[2] = 0.0f;
}

bool CExplosionController::PostLoad(ISerializerStream& stream)
{
    // What has gone off is not saved; in a saved game the hit points and the geom's activity tell.
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return ZBaseConRout::PostLoad(stream);
    // ExplosionCleanup makes the geom inactive, so this also recognises a charge set off by
    // message, whose hit points may still be above zero.
    const bool inactive = m_pGeom && m_pGeom->m_pBaseGeom &&
                          (m_pGeom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    m_bExploded = m_fHitPoints <= 0.0f || inactive;
    return ZBaseConRout::PostLoad(stream);
}

// Undoes the swaps of ExplosionCleanup and also hides the geom that Explode showed. m_HideAfter is
// handled last, so a geom in both tables ends up visible.
void CExplosionController::Reset()
{
    SetVisible(m_rShowOnExplode, false);
    SetAll(m_ShowAfter, false);
    SetAll(m_HideAfter, true);
    if (m_pGeom && m_pGeom->m_pBaseGeom)
        m_pGeom->m_pBaseGeom->MakeDynamic(true);
    DeactivateFrameUpdate();
    m_bExploded = false;
}

// Tells the two record layouts apart by their second word and copies fields out by offset, because
// the pointer's real type is not known here. A blast's amount is taken unchanged; a shot's damage
// is worked out from the weapon's template and the distance.
float CExplosionController::CalcCausedDamage(const void* data)
{
    // Both records start with a pointer; the next word is the projectile's ref in a projectile's
    // hit record and 0 in a damage record. Both carry the weapon at 16 and its holder at 24.
    uint64_t second = 0, weaponRef = 0, shooterRef = 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::memcpy(&second, bytes + offsetof(ZTK3Damage, m_lZero), sizeof second);
    std::memcpy(&weaponRef, bytes + offsetof(ZTK3Damage, m_rWeapon), sizeof weaponRef);
    std::memcpy(&shooterRef, bytes + offsetof(ZTK3Damage, m_rAttacker), sizeof shooterRef);
    // Another kind of damage record drops through to the weapon lookup below, so only a crush
    // amount is taken directly.
    if (second == 0) {
        uint32_t kind = 0;
        std::memcpy(&kind, bytes + offsetof(ZTK3Damage, m_eKind), sizeof kind);
        if (kind == kDamageCrush) {
            float amount = 0.0f;
            std::memcpy(&amount, bytes + offsetof(ZTK3Damage, m_fAmount), sizeof amount);
            return amount;
        }
    }
    // A ref that leads to no weapon with a weapon template costs no hit points.
    ZGEOM* weapon = ExGeom(static_cast<unsigned long>(weaponRef));
    if (!weapon || !weapon->IsA<ZItem>())
        return 0.0f;
    ZItemTemplate* t = static_cast<ZItem*>(weapon)->GetItemTemplate();
    if (!t || !t->IsA<ZItemTemplateWeapon>())
        return 0.0f;
    // Stays 0 when the shooter can't be resolved, so the template is then asked for its damage at
    // point-blank range.
    float distance = 0.0f;
    if (ZGEOM* shooter = ExGeom(static_cast<unsigned long>(shooterRef)); shooter && m_pGeom) {
        float from[3] = {0.0f, 0.0f, 0.0f}, to[3] = {0.0f, 0.0f, 0.0f};
        shooter->GetRootPoint(from);
        m_pGeom->GetRootPoint(to);
        distance = ExDistance(from, to);
    }
    // The template is cast by its own type, but the item may be a ZItem without being a
    // ZItemWeapon; CalcDamage then gets null for it.
    const ZItemWeapon* held = weapon->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(weapon) : nullptr;
    return static_cast<ZItemTemplateWeapon*>(t)->CalcDamage(held, distance);
}

int CExplosionController::Command(unsigned short id, void* data)
{
    // After the blast has begun each message is ignored, which ends chains: two explosives in
    // reach of each other can't keep setting each other off. Id 0 is refused first, since it would
    // otherwise match an explode message whose id is 0.
    if (id == 0 || m_bExploded)
        return 0;
    if (id == s_msgExProjectileHit.Id() && data) {
        // With 30 hit points and hits of 20, the first leaves 10 and returns; the second gives -10
        // and sets it off. Exactly 0 also explodes.
        m_fHitPoints -= CalcCausedDamage(data);
        if (m_fHitPoints > 0.0f)
            return 0;
        uint64_t shooterRef = 0;
        std::memcpy(&shooterRef, static_cast<const unsigned char*>(data) + offsetof(ZTK3Damage, m_rAttacker),
                    sizeof shooterRef);
        ZGEOM* shooter = ExGeom(static_cast<unsigned long>(shooterRef));
        ZBaseGeom* record = shooter ? shooter->m_pBaseGeom : nullptr;
        // The shooter's own body is found by the search.
        if (record && !(record->GetControl() & kExOutOfTests)) {
            // The bit is set just while Explode gathers its candidates, and only if it was clear,
            // so a shooter that already carried it keeps it. The damage is dealt in later frames,
            // when the bit is clear again.
            record->SetControl(kExOutOfTests, 0);
            // Set before Explode, which calls into the level, the crowd and the rooms; a message
            // coming back from them must find the charge already spent.
            m_bExploded = true;
            Explode();
            // Resolved anew, because the calls made by Explode may have removed the shooter and
            // the earlier pointers would then dangle.
            if (ZGEOM* again = ExGeom(static_cast<unsigned long>(shooterRef)); again && again->m_pBaseGeom)
                again->m_pBaseGeom->SetControl(0, kExOutOfTests);
        } else {
            m_bExploded = true;
            Explode();
        }
    } else if (id == m_msgExplode.m_nId) {
        // The message sets it off whatever hit points are left, and leaves them as they are.
        m_bExploded = true;
        Explode();
    }
    return 0;
}

void CExplosionController::Explode()
{
    if (!m_pGeom || !m_pGeom->m_pBaseGeom)
        return;
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->OnObjectExplode(m_pGeom);
    // Needed even with no candidates: the first UpdateExplosion then finds the list empty and runs
    // the cleanup.
    ActivateFrameUpdate(false);
    SetVisible(m_rShowOnExplode, true);
    m_bExploding = true;
    m_nNextVictim = 0;
    m_nVictims = 0;

    const float r = m_fOuterRadius;
    float mat[9], pos[3];
    m_pGeom->GetRootTM(mat, pos);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The search box is lifted and flattened. With an outer radius of 500 its centre lies 100
    // above the geom and its half height is 350, so it reaches from 250 below to 450 above. Its
    // corners lie outside the radius; DamageAt gives 0 there.
    const float raised[3] = {pos[0], pos[1] + r / 5.0f, pos[2]};
    const float half[3] = {r, 0.7f * r, r};
    if (ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase; collision && r > 0.0f) {
        ZBaseGeom* records[kMaxVictims];
        const unsigned found = collision->GetGeomsInBox(records, records + kMaxVictims, 0, identity, raised, half, 2,
                                                        false, true, true);
        // The bound on i also keeps m_Victims within its size, as each record adds at most one
        // candidate.
        for (unsigned i = 0; i < found && i < kMaxVictims; ++i) {
            ZGEOM* geom = records[i] ? records[i]->m_pGeom : nullptr;
            // Its own geom is left out: its blast would come back to it unheeded.
            if (geom != m_pGeom && IsExplosionVictim(geom))
                m_Victims[m_nVictims++] = ZGEOMREF(geom->GetRef());
        }
    }
    int crowdRef = 0;
    if (g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowdRef))
        if (ZGEOM* crowd = ExGeom(unsigned(crowdRef)); crowd && crowd->IsA<ZHFlow>())
            static_cast<ZHFlow*>(crowd)->ExplodeBomb(raised, 500.0f);

    ExBoundsCentre(m_pGeom, m_vExplosionCenter);
    float keys[kMaxVictims];
    for (uint32_t i = 0; i < m_nVictims; ++i) {
        float at[3];
        ExBoundsCentre(ExGeom(m_Victims[i]), at);
        keys[i] = ExDistance(at, m_vExplosionCenter);
    }
    // Rising distance; equal ones keep the search's order.
    uint32_t order[kMaxVictims];
    for (uint32_t i = 0; i < m_nVictims; ++i)
        order[i] = i;
    // Sorts indices so that keys stay in step with the candidates. Keys 300, 120, 120 give the
    // order 1, 2, 0, which is then applied through a second array because sorting in place would
    // overwrite refs still to be read.
    std::stable_sort(order, order + m_nVictims, [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    ZGEOMREF sorted[kMaxVictims];
    for (uint32_t i = 0; i < m_nVictims; ++i)
        sorted[i] = m_Victims[order[i]];
    std::copy(sorted, sorted + m_nVictims, m_Victims);

    ZROOM* rooms[kMaxRooms];
    // With no outer radius there are no rooms, hence neither noise nor glass.
    const unsigned nRooms = r > 0.0f ? GetInnerRoomsLst(identity, raised, half, rooms, kMaxRooms) : 0;
    if (nRooms > 0 && g_pSysInterface && g_pSysInterface->m_pSoundModule) {
        // Copies, because GetLocalMatPos turns them into the room's space, while raised is needed
        // unchanged for the glass below. Only the first room gets the noise.
        float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, at[3] = {raised[0], raised[1], raised[2]};
        rooms[0]->GetLocalMatPos(m, at);
        rooms[0]->AddSound3d(m, at, 0, kExBlastNoise, int(m_pGeom->GetRef()), 0);
    }
    // Breakable glass the rooms list within the outer radius joins the candidates after the
    // sorted ones; the damage step passes over it, so it only takes places and turns.
    for (unsigned i = 0; i < nRooms && m_nVictims < kMaxVictims; ++i) {
        // Cleared for each room, so one that gives no list is passed over and the previous room's
        // table is not read again.
        REFTAB* glass = nullptr;
        rooms[i]->SendCommand(s_msgExRoomShatterList.Id(), &glass, m_pGeom);
        // Both loops stop at the limit: after 28 sorted candidates just two panes fit, and after
        // 30 none.
        for (int k = 0; glass && k < glass->Count() && m_nVictims < kMaxVictims; ++k) {
            ZGEOM* pane = ExGeom(static_cast<unsigned long>(glass->GetRefNr(k)));
            if (!pane || !pane->m_pBaseGeom)
                continue;
            float at[3];
            ExBoundsCentre(pane, at);
            if (ExDistance(at, raised) <= r)
                m_Victims[m_nVictims++] = ZGEOMREF(pane->GetRef());
        }
    }
    ActivateEffect();
}

// The referenced effect serves as a pattern: a copy of it is placed under the scene root at the
// geom's position and rotation. It thus does not hang on the geom, which ExplosionCleanup later
// makes inactive.
void CExplosionController::ActivateEffect()
{
    ZGEOM* effect = ExGeom(m_rEffect);
    auto* root = g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
    if (!effect || !root || !m_pGeom)
        return;
    float mat[9], pos[3];
    m_pGeom->GetRootTM(mat, pos);
    if (ZGEOM* copy = effect->DuplicateInit(root, mat, pos, nullptr, true); copy && copy->m_pBaseGeom) {
        copy->m_pBaseGeom->MakeDynamic(true);
        copy->m_pBaseGeom->SetAutoRoomAssign(true);
        copy->m_pBaseGeom->AutoAssignToRooms();
    }
}

// Full damage inside the inner radius, then a straight fall to 0 at the outer one. With damage
// 100, inner 200 and outer 600, a distance of 150 gives 100, 300 gives 75 and 600 gives 0.
float CExplosionController::DamageAt(float d) const
{
    if (d < m_fInnerRadius)
        return m_fBlastDamage;
    // Reached only with the outer radius beyond the inner one: never divided by zero.
    if (d < m_fOuterRadius && m_fOuterRadius > m_fInnerRadius)
        return m_fBlastDamage * (1.0f - (d - m_fInnerRadius) / (m_fOuterRadius - m_fInnerRadius));
    return 0.0f;
}

void CExplosionController::FrameUpdate()
{
    if (m_bExploding)
        UpdateExplosion();
}

// A skipped candidate uses up a turn too. Seven candidates take three updates, the third also
// cleaning up; six are done after two, and a third update only cleans up.
void CExplosionController::UpdateExplosion()
{
    if (!m_pGeom || !m_pGeom->m_pBaseGeom) {
        ExplosionCleanup();
        return;
    }
    ZBaseGeom* own = m_pGeom->m_pBaseGeom;
    ZROOM* rooms[kMaxRooms];
    unsigned nRooms = 0;
    {
        float mat[9], pos[3];
        m_pGeom->GetRootTM(mat, pos);
        float centre[3];
        ExBoundsCentre(m_pGeom, centre);
        // Built from the geom's own bounds, not the blast's box: these are the rooms the explosive
        // itself occupies.
        nRooms = GetInnerRoomsLst(mat, centre, own->m_Size, rooms, kMaxRooms);
    }
    for (int n = 0; n < kVictimsPerFrame; ++n) {
        if (m_nNextVictim < 0 || uint32_t(m_nNextVictim) >= m_nVictims) {
            ExplosionCleanup();
            return;
        }
        ZGEOM* target = ExGeom(m_Victims[m_nNextVictim]);
        // Advanced before the checks, so a candidate that is gone or refused can't hold up the
        // list.
        ++m_nNextVictim;
        if (!target || !IsExplosionVictim(target))
            continue;
        float from[3], to[3];
        ExBoundsCentre(m_pGeom, from);
        if (target->IsA<ZIKLNKOBJ>()) {
            auto* body = static_cast<ZIKLNKOBJ*>(target);
            to[0] = to[1] = to[2] = 0.0f;
            // A character is measured at the pelvis, which follows the pose, instead of at the
            // centre of its bounds.
            body->GetIKBonePos(body->PelvisBoneIndex(), to);
            body->GetRootPoint(to);
        } else {
            ExBoundsCentre(target, to);
        }
        COLI coli;
        std::memcpy(coli.m_vStart, from, sizeof from);
        for (int k = 0; k < 3; ++k)
            coli.m_vSegment[k] = to[k] - from[k];
        // The target's point stands as the hit unless the line test below replaces it.
        std::memcpy(coli.m_vHit, to, sizeof to);
        coli.m_rGeom = target->GetRef();
        // A target in one of the explosive's own rooms is hit without a line test. Elsewhere the
        // line must reach it, so walls between rooms shield it.
        if (!ExInRooms(target, rooms, nRooms)) {
            ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
            if (!collision)
                continue;
            const float length = ExDistance(to, from);
            // Lengthens the line by 10 so that it ends past the target's point: a length of 90
            // gets a scale of 100/90. Length 0 would divide by zero and gets a scale of 0.
            const float scale = length > 0.0f ? (length + 10.0f) / length : 0.0f;
            const float dir[3] = {coli.m_vSegment[0] * scale, coli.m_vSegment[1] * scale, coli.m_vSegment[2] * scale};
            const bool wasOut = own->GetControl() & kExOutOfTests;
            if (wasOut)
                own->SetControl(0, kExOutOfTests);
            SExtendedImpactInfo hit;
            // The control bit is put back straight after this call, ahead of the continue below,
            // so that no path leaves the geom's record changed.
            const int hits = collision->CalcLineColi(hit, 0, from, dir, false, kExLineMask, true, true);
            if (wasOut)
                own->SetControl(kExOutOfTests, 0);
            if (!hits || !hit.m_pRecord || hit.m_pRecord->m_pGeom != target)
                continue;
            // The distance now runs to the struck surface, which can be nearer than the target's
            // centre and so raise the damage.
            std::memcpy(coli.m_vHit, hit.m_vHit, sizeof coli.m_vHit);
        }
        const float damage = DamageAt(ExDistance(from, coli.m_vHit));
        if (damage > 0.0f)
            ProjectileHitEvent(damage, &coli);
    }
}

// The amount is settled before the call; moving the hit to a random bone changes where a character
// is struck, not how hard.
void CExplosionController::ProjectileHitEvent(float damage, COLI* coli)
{
    ZGEOM* target = coli ? ExGeom(static_cast<unsigned long>(coli->m_rGeom)) : nullptr;
    if (!target || !m_pGeom)
        return;
    if (target->IsA<ZIKLNKOBJ>()) {
        auto* body = static_cast<ZIKLNKOBJ*>(target);
        static constexpr int kBoneIds[5] = {0, 24, 19, 9, 13};
        // A random 0.37 gives 1 and so the second id; 0 gives the head, whose table entry is not
        // read. The clamp keeps a random value of 1.0, which would give 5, inside the table.
        const int pick = std::clamp(int(5.0f * ExRandom()), 0, 4);
        const int bone = pick == 0 ? body->HeadBoneIndex() : body->GetBoneNrFromId(kBoneIds[pick]);
        float at[3] = {0.0f, 0.0f, 0.0f};
        // Without a position for the bone the caller's hit point stays.
        if (body->GetIKBonePos(bone, at)) {
            body->GetRootPoint(at);
            std::memcpy(coli->m_vHit, at, sizeof at);
        }
    }
    // Zeroed as a whole, because CalcCausedDamage knows a damage record by its zero second word.
    // The record and the COLI it points to live on the stack, so a receiver can use them only
    // during the call.
    ZTK3Damage record{};
    record.m_pHit = coli;
    record.m_rWeapon = m_pGeom->GetRef();
    record.m_rAttacker = m_pGeom->GetRef();
    // Without this kind a receiving explosive would look for a weapon template behind m_rWeapon,
    // which here is the exploding geom itself.
    record.m_eKind = kDamageCrush;
    record.m_fAmount = damage;
    target->SendCommand(s_msgExProjectileHit.Id(), &record, m_pGeom);
}

// Leaves m_bExploded set, so the charge stays deaf to messages until Reset. The geom shown by
// Explode also stays visible until then.
void CExplosionController::ExplosionCleanup()
{
    m_nVictims = 0;
    m_bExploding = false;
    if (m_pGeom && m_pGeom->m_pBaseGeom)
        m_pGeom->m_pBaseGeom->MakeInactive();
    DeactivateFrameUpdate();
    // Hiding comes before showing, so a geom in both tables ends up visible.
    SetAll(m_HideAfter, false);
    SetAll(m_ShowAfter, true);
}
