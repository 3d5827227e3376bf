// ZKnifeThrower: the arc, the spin, the flight's line test and what a hit or a crowd does.
#include "game/objects/knifethrower.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/player.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "engine/animphys/rigidbody.h"
#include "game/actors/hflow.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/actors/tk3actor.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/objects/itemenums.h"

#include <cmath>
#include <cstring>

namespace {

// Flies a thrown item along an arc and settles what it meets. SetTarget fixes the start, direction
// and launch angle, and FrameUpdate then places the item from those and the time flown, testing
// the line from the last position to the new one. Scene geoms and characters go to ResolveHit, the
// crowd to ResolveCrowdHit. A flight ends with the item stuck in a body, lying as a rigid body
// that can be picked up, or gone in the crowd, and each of these ends calls Remove.
const ZRoutineRegistration<ZKnifeThrower> s_KnifeThrowerRegistration("ZGEOM_KnifeThrower", "KnifeThrower", "ZGEOM", 48);

using RTP::kMember;
using K = ZKnifeThrower;
constexpr unsigned kKtSave = RTP::kSaveStream;
// m_bTargetSet is not among the saved members; PostLoad works it out again from the values that
// are.
const RTP::ZPropertyBase s_KtSpin = {nullptr, nullptr, kKtSave, kMember<&K::m_nSpinAxis>};
const RTP::ZPropertyBase s_KtStart = {&s_KtSpin, nullptr, kKtSave, kMember<&K::m_vStart>};
const RTP::ZPropertyBase s_KtTarget = {&s_KtStart, nullptr, kKtSave, kMember<&K::m_vTarget>};
const RTP::ZPropertyBase s_KtTime = {&s_KtTarget, nullptr, kKtSave, kMember<&K::m_fTime>};
const RTP::ZPropertyBase s_KtAngle = {&s_KtTime, nullptr, kKtSave, kMember<&K::m_fAngle>};
const RTP::ZPropertyBase s_KtThrower = {&s_KtAngle, nullptr, kKtSave, kMember<&K::m_rOwner>};
const RTP::ZPropertyBase s_KtDirection = {&s_KtThrower, nullptr, kKtSave, kMember<&K::m_vDirection>};

ZMessageResolver s_msgKtProjectileHit("ProjectileHit");
ZMessageResolver s_msgKtActivate("Activate");
ZMessageResolver s_msgKtSetMaterial("SetMaterial");
ZMessageResolver s_msgKtSendImpactEvent("SendImpactEvent");
ZMessageResolver s_msgKtSetVelocity("SetVelocity");

// The record bits the flight's line test leaves out on the item and its thrower.
constexpr uint32_t kKtLineBits = 0x16;
constexpr float kKtPanicRadius = 200.0f;
constexpr float kKtDamageFactor = 2.5f;
// The surface an item is set against: static rooms and dynamic geoms, at most 32 strips.
constexpr unsigned kKtStripMask = 0x200002;
constexpr int kKtMaxStrips = 32;

void KtRootPoint(ZGEOM* geom, float* out)
{
    // GetRootPoint transforms the point it is given in place, so starting from zero yields the
    // geom's own origin in root space.
    out[0] = out[1] = out[2] = 0.0f;
    geom->GetRootPoint(out);
}

float KtLength(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The result must not share memory with a or b, since out[0] is written while their elements are
// still to be read.
void KtCross(float* out, const float* a, const float* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void KtNormalise(float* v)
{
    const float l = KtLength(v);
    if (l > 0.0f)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

// Clears `bits` on the record and answers those it had, to be set again.
uint32_t KtClear(ZGEOM* geom, uint32_t bits)
{
    if (!geom || !geom->m_pBaseGeom)
        return 0;
    // Just the bits that were set are cleared and returned. With bits 0x16 and a record holding
    // 0x06, the answer is 0x06, and the restore does not switch on 0x10, which was off before.
    const uint32_t had = geom->m_pBaseGeom->GetControl() & bits;
    if (had)
        geom->m_pBaseGeom->SetControl(0, had);
    return had;
}

void KtRestore(ZGEOM* geom, uint32_t had)
{
    if (had && geom && geom->m_pBaseGeom)
        geom->m_pBaseGeom->SetControl(had, 0);
}

}  // namespace

const RTP::ZPropertyInfo ZKnifeThrower::Info = {&s_KtDirection, &ZBaseConRout::Info, "ZKnifeThrower"};

// Works through the arctangent: for 0.6 the root is 0.8 and atan(0.75) gives 0.6435. The cap on x
// * x keeps the root real for inputs beyond 1, and a root of 0 returns 0 instead of dividing by
// it.
float ZKnifeThrower::ArcSin(float x)
{
    const float root = std::sqrt(1.0f - std::fmin(x * x, 1.0f));
    return root == 0.0f ? 0.0f : std::atan(x / root);
}

void ZKnifeThrower::Init()
{
    m_fTime = 0.0f;
    // The item cannot be picked up in flight; Land allows it again.
    if (m_pGeom && m_pGeom->IsA<ZItem>())
        static_cast<ZItem*>(m_pGeom)->EnablePickup(false);
    // An index into the nine matrix elements: 6 is the third row, which SetTarget fills with the
    // sideways vector, so the item tumbles along its line of flight.
    m_nSpinAxis = 6;
    m_pCrowd = nullptr;
    int crowdRef = 0;
    // Without a ZHFlow under "rCrowd" the pointer stays null, and the crowd test and the panic are
    // skipped.
    if (g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowdRef) && crowdRef)
        if (ZGEOM* crowd = ZGEOM::RefToPtr(unsigned(crowdRef)); crowd && crowd->IsA<ZHFlow>())
            m_pCrowd = static_cast<ZHFlow*>(crowd);
}

bool ZKnifeThrower::PostLoad(ISerializerStream& stream)
{
    // The axis is read from three elements starting at this index, so 6 is the highest one that
    // stays within the matrix.
    if (m_nSpinAxis > 6)
        m_nSpinAxis = 6;
    // A flight resumes only from finite values.
    bool finite = std::isfinite(m_fTime) && std::isfinite(m_fAngle);
    for (int k = 0; k < 3; ++k)
        finite = finite && std::isfinite(m_vDirection[k]) && std::isfinite(m_vStart[k]);
    // A zero direction means the item was not aimed or had no distance to cover, so no flight
    // resumes from it.
    m_bTargetSet = finite && KtLength(m_vDirection) > 0.0f;
    return ZBaseConRout::PostLoad(stream);
}

void ZKnifeThrower::SetTarget(const float* point)
{
    for (int k = 0; k < 3; ++k)
        m_vTarget[k] = point[k];
    m_bTargetSet = true;
    m_fTime = 0.0f;
    if (!m_pGeom)
        return;
    KtRootPoint(m_pGeom, m_vStart);
    float d[3] = {point[0] - m_vStart[0], point[1] - m_vStart[1], point[2] - m_vStart[2]};
    const float distance = KtLength(d);
    // Written as a negated comparison so that a distance that is not a number also ends here.
    if (!(distance > 0.0f)) {
        // Nowhere to fly: the item drops where it is.
        m_vDirection[0] = m_vDirection[1] = m_vDirection[2] = 0.0f;
        Land(m_pGeom);
        return;
    }
    for (int k = 0; k < 3; ++k)
        m_vDirection[k] = d[k] / distance;
    float m[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    std::memcpy(m, m_vDirection, sizeof m_vDirection);
    // The rows are forward, upward and sideways. The third is made first because the second is
    // built from it: for direction 1, 0, 0 they come out as 0, 0, -1 and 0, 1, 0.
    KtCross(m + 6, up, m_vDirection);
    KtCross(m + 3, m_vDirection, m + 6);
    m_pGeom->SetRootTM(m, m_vStart);
    // From the level range of a throw: the sine of twice the angle equals distance times gravity
    // over speed squared. A product of 0.5 gives 30 degrees, halved to a launch angle of 15; of
    // the two angles that reach the target, this is the flatter.
    m_fAngle = 0.5f * ArcSin(distance * kGravityOverSpeed2);
}

void ZKnifeThrower::FrameUpdate()
{
    ZGEOM* item = m_pGeom;
    if (!item || !item->m_pBaseGeom || !m_bTargetSet)
        return;
    float previous[3];
    // Has to be read before the item moves, because it is the start of the line tested below.
    KtRootPoint(item, previous);
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // Flight time runs six times as fast as frame time: a frame of 0.05 s adds 0.3.
    m_fTime += dt * 6.0f;
    const float h = kSpeed * m_fTime * std::cos(m_fAngle);
    // The height is added to the straight line towards the target, and both parts are worked out
    // from the start, so frame steps add up no error in position. At angle 0 and time 0.5 it is 20
    // * (0 - 4.905 * 0.25), about -24.5.
    const float v = 20.0f * (kSpeed * m_fTime * std::sin(m_fAngle) - 4.905f * m_fTime * m_fTime);
    const float next[3] = {m_vStart[0] + m_vDirection[0] * h, m_vStart[1] + m_vDirection[1] * h + v,
                           m_vStart[2] + m_vDirection[2] * h};
    item->SetWorldPosition(next);
    // The spin: 30 degrees a thirtieth of a second about the item's x axis.
    {
        float mat[9], pos[3], turn[9], spun[9];
        item->GetRootTM(mat, pos);
        const int a = m_nSpinAxis <= 6 ? m_nSpinAxis : 6;  // three elements from it stay in the matrix
        mrotaxis(-30.0f * dt * 30.0f, mat[a], mat[a + 1], mat[a + 2], turn);
        mmmul(spun, mat, turn);
        // Repeated multiplication lets the rows drift away from unit length, which would slowly
        // scale the item.
        KtNormalise(spun);
        KtNormalise(spun + 3);
        KtNormalise(spun + 6);
        item->SetMatSimple(spun);
    }
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return;
    COLI line;
    std::memcpy(line.m_vStart, previous, sizeof previous);
    for (int k = 0; k < 3; ++k)
        line.m_vSegment[k] = next[k] - previous[k];
    // Copied before the scene test writes its hit into line, so the crowd test starts from a clean
    // segment.
    COLI crowdLine = line;
    ZGEOM* thrower = m_rOwner ? ZGEOM::RefToPtr(m_rOwner) : nullptr;
    // The line begins at the item itself and, early on, close to the thrower, so either could be
    // struck first. The bits go back right after the test, before anything else can depend on
    // them.
    const uint32_t itemBits = KtClear(item, kKtLineBits);
    const uint32_t throwerBits = KtClear(thrower, kKtLineBits);
    const bool hit = root->ChkLineColi(&line, 0, kKtLineBits, -1, true, true);
    KtRestore(item, itemBits);
    KtRestore(ZGEOM::RefToPtr(m_rOwner), throwerBits);
    ZGEOM* struck = hit && line.m_rGeom ? ZGEOM::RefToPtr(static_cast<unsigned long>(line.m_rGeom)) : nullptr;
    // A hit in the scene ends the frame here, so the crowd is tested just when the scene gave
    // nothing.
    if (struck) {
        ResolveHit(struck, line, previous);
        return;
    }
    if (m_pCrowd && static_cast<ZHFlow*>(m_pCrowd)->ChkLineColi(&crowdLine, true))
        ResolveCrowdHit(crowdLine);
}

void ZKnifeThrower::ResolveHit(ZGEOM* struck, const COLI& line, const float* previous)
{
    ZGEOM* item = m_pGeom;
    if (!item || !struck)
        return;
    float dir[3];
    std::memcpy(dir, line.m_vSegment, sizeof dir);
    KtNormalise(dir);
    if (struck->IsA<ZLNKOBJ>()) {
        // This copy carries a unit direction in place of the frame's step, so the receiver does
        // not see a length that changes with the frame rate. Both it and the record live on the
        // stack for the length of the command.
        COLI at;
        std::memcpy(at.m_vStart, line.m_vStart, sizeof at.m_vStart);
        std::memcpy(at.m_vSegment, dir, sizeof dir);
        std::memcpy(at.m_vHit, line.m_vHit, sizeof at.m_vHit);
        at.m_rGeom = struck->GetRef();
        float value = 1.0f;
        if (item->IsA<ZTK3ItemWeapon>())
            if (ZItemTemplateWeapon* t = static_cast<ZTK3ItemWeapon*>(item)->GetWeaponTemplate())
                value = t->m_fDamageMultiplier;
        ZTK3Damage record{};
        record.m_pHit = &at;
        ZGEOM* player = g_pGameData ? static_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
        record.m_rAttacker = player ? player->GetRef() : 0;
        record.m_rWeapon = item->GetRef();
        record.m_eKind = 1;
        // An item without a weapon template counts as 1 and gives 2.5; a multiplier of 2 gives 5.
        record.m_fAmount = kKtDamageFactor * value;
        struck->SendCommand(s_msgKtProjectileHit.Id(), &record, item);
        if (m_pCrowd) {
            float root2[3];
            KtRootPoint(struck, root2);
            // The panic starts at the hit's x and z but at the victim's root height, not at the
            // height of the wound.
            const float panic[3] = {line.m_vHit[0], root2[1], line.m_vHit[2]};
            CreatePanicInCrowd(panic, kKtPanicRadius);
        }
    }
    // Ten units back from the hit towards where the item was.
    float back[3] = {previous[0] - line.m_vHit[0], previous[1] - line.m_vHit[1], previous[2] - line.m_vHit[2]};
    const float l = KtLength(back);
    float rest[3];
    // The step back is no longer than the way just flown: with 4 units between the points the item
    // returns to its previous position, and with none it stays on the hit.
    for (int k = 0; k < 3; ++k)
        rest[k] = line.m_vHit[k] + (l > 0.0f ? back[k] / l * std::fmin(10.0f, l) : 0.0f);
    item->SetWorldPosition(rest);

    ZTK3Actor* actor = struck->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(struck) : nullptr;
    ZTK3ItemWeapon* weapon = item->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(item) : nullptr;
    const ETK3ItemType type = weapon ? weapon->GetTK3ItemType() : NoType;
    // Hitpoints are read after the damage command above, so a victim killed by this very throw can
    // hold the knife. If the blade cannot be attached, the item goes on to land like any other.
    if (actor && weapon && ZTK3ItemTool::GetItemCategory(type) == eCatKnife && actor->GetHitpoints() <= 0.0f &&
        StickInBody(actor, line.m_vHit, dir)) {
        Remove();
        return;
    }
    // Land below must work on the replacement, because the clean item has been hidden by then.
    if (actor && weapon && (type == CC_Screwdriver_01 || type == CC_Hammer_01))
        if (ZGEOM* bloody = SwapForBloody(weapon, rest))
            item = bloody;
    if (!actor && item->IsA<ZItem>())
        SetAgainstSurface(static_cast<ZItem*>(item), line);
    Land(item);
}

void ZKnifeThrower::ResolveCrowdHit(const COLI& crowdLine)
{
    ZGEOM* item = m_pGeom;
    ZGEOM* player = g_pGameData ? static_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
    // Just the y value is used: the player's height when there is a player, else that of the hit.
    float height[3] = {0.0f, crowdLine.m_vHit[1], 0.0f};
    if (player)
        KtRootPoint(player, height);
    const float panic[3] = {crowdLine.m_vHit[0], height[1], crowdLine.m_vHit[2]};
    CreatePanicInCrowd(panic, kKtPanicRadius);
    ZTK3ItemWeapon* weapon = item && item->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(item) : nullptr;
    const ETK3ItemType type = weapon ? weapon->GetTK3ItemType() : NoType;
    if (weapon && (type == CC_Hammer_01 || type == CC_Screwdriver_01 || type == CC_Hammer_Used_01 ||
                   type == CC_Screwdriver_Used_01)) {
        // It falls among them, bloody, from where the player stands.
        float at[3] = {0.0f, 0.0f, 0.0f};
        player ? KtRootPoint(player, at) : KtRootPoint(item, at);
        ZGEOM* landed = SwapForBloody(weapon, at);
        // With no bloody version the item itself lands, from where it was in flight.
        Land(landed ? landed : item);
        return;
    }
    // It vanishes in the crowd.
    if (item)
        item->m_pBaseGeom->MakeInactive();
    Remove();
}

ZGEOM* ZKnifeThrower::SwapForBloody(ZTK3ItemWeapon* clean, const float* position)
{
    ZItem* bloody = clean->GetBloodyVersionOfWeapon();
    // Leaves before anything has changed, so the caller can carry on with the clean item.
    if (!bloody)
        return nullptr;
    float m[9], p[3];
    // The bloody item takes over the clean one's rotation, while its place comes from the caller;
    // p is not used.
    clean->GetRootTM(m, p);
    clean->SetState(IS_HIDE, nullptr);
    bloody->SetState(IS_SHOW, nullptr);
    bloody->SetState(IS_NORMAL, nullptr);
    ZGEOM* owner = bloody->GetOwner(true);
    bloody->SetItemOwner(0, owner && owner->IsA<ZGROUP>() ? static_cast<ZGROUP*>(owner) : nullptr, false, true);
    bloody->SetRootTM(m, position);
    return bloody;
}

bool ZKnifeThrower::StickInBody(ZTK3Actor* actor, const float* hit, const float* dir)
{
    ZGEOM* item = m_pGeom;
    float local[3] = {hit[0], hit[1], hit[2]};
    // The bone search works in the actor's own frame, so the hit point is converted first.
    actor->GetLocalPoint(local);
    // The body finds bones by number; what it carries, and where it bleeds, it keeps by bone id.
    const int bone = actor->GetBoneFromPoint(local);
    const int boneId = bone >= 0 ? actor->GetBoneId(bone) : 0;
    float boneMat[9], bonePos[3];
    // The id is tested before the call, so a negative bone number does not reach GetBoneMatPos.
    // The pose is asked for by number, but the attachment below takes the id.
    if (boneId == 0 || !actor->GetBoneMatPos(boneMat, bonePos, bone))
        return false;
    // The blade's matrix from the line: screwdrivers take it turned round; other blades point
    // into the body with their model axis.
    float m[9], p[3];
    item->GetRootTM(m, p);
    const ETK3ItemType type = static_cast<ZTK3ItemWeapon*>(item)->GetTK3ItemType();
    float along[3] = {dir[0], dir[1], dir[2]};
    const bool screwdriver = type == CC_Screwdriver_01 || type == CC_Screwdriver_Used_01;
    // The dot product tells whether the item's first axis points along the flight: 0.7 turns the
    // line round, -0.7 leaves it as it is.
    if (screwdriver || m[0] * dir[0] + m[1] * dir[1] + m[2] * dir[2] > 0.0f)
        for (float& v : along)
            v = -v;
    float blade[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(blade, along, up);
    // The item's box centre sits on the hit point.
    float offset[3] = {0.0f, 0.0f, 0.0f}, size[3] = {0.0f, 0.0f, 0.0f};
    ZTK3ItemTool::GetBBOffsetSize(item, offset, size);
    float turned[3];
    vmmul(turned, offset, blade);
    const float world[3] = {hit[0] - turned[0], hit[1] - turned[1], hit[2] - turned[2]};
    // In the bone's frame: the body draws what a bone carries at rel * bone, bone + relPos * bone,
    // so the pose is taken back through the bone's turned (transposed) matrix.
    float rel[9], relPos[3];
    const float d[3] = {world[0] - bonePos[0], world[1] - bonePos[1], world[2] - bonePos[2]};
    mmtmul(rel, blade, boneMat);
    vmtmul(relPos, d, boneMat);
    // A failure returns before the item or the actor has been altered here, so the caller can
    // still let the item fall.
    if (!actor->AttachBaseGeomToBone(item->m_pBaseGeom, boneId, rel, relPos))
        return false;
    item->Hide(false);
    item->m_pBaseGeom->SetOwnerDraw(true);
    // The blood leaves against the direction of flight, back out of the wound.
    const float against[3] = {-dir[0], -dir[1], -dir[2]};
    actor->ActivateBloodSpurt(boneId, against, 2);
    return true;
}

void ZKnifeThrower::SetAgainstSurface(ZItem* item, const COLI& line)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return;
    float m[9], p[3];
    item->GetRootTM(m, p);
    float centre[3] = {0.0f, 0.0f, 0.0f}, size[3] = {0.0f, 0.0f, 0.0f};
    ZTK3ItemTool::GetCenSize(item, centre, size);
    const float* t = line.m_Triangle;
    // The triangle's nine floats are three corners in a row. Two edges from the first corner give
    // the normal, which is then turned from the struck geom's frame into root space.
    const float e1[3] = {t[3] - t[0], t[4] - t[1], t[5] - t[2]};
    const float e2[3] = {t[6] - t[0], t[7] - t[1], t[8] - t[2]};
    float normal[3];
    KtCross(normal, e1, e2);
    KtNormalise(normal);
    if (ZGEOM* struck = ZGEOM::RefToPtr(static_cast<unsigned long>(line.m_rGeom)))
        struck->m_pBaseGeom->GetRootVect(normal);
    // The box in which strips are gathered reaches well past the item, so it also covers the
    // places the item may be pushed to below.
    const float extent = 2.0f * KtLength(size);
    // Static, so this large buffer stays off the stack. It is shared between throwers, and the
    // collision box must be unlocked before another call may use it.
    static char s_Buffer[51200];
    if (ZCollisionBox* box = collision->LockCollisionBox(s_Buffer, sizeof s_Buffer)) {
        float identity[9];
        mreset(identity);
        const float half[3] = {extent, extent, extent};
        box->SetBox(identity, p, half);
        box->GetStrips(kKtStripMask);
        if (box->GetStripCount() > kKtMaxStrips)
            box->SetStripCount(kKtMaxStrips);
        const float step[3] = {normal[0] * extent / 20.0f, normal[1] * extent / 20.0f, normal[2] * extent / 20.0f};
        // Moves the item out along the normal until it is clear, at most ten steps. With a size of
        // length 15 the extent is 30 and a step 1.5, so it shifts by no more than 15 units and
        // then keeps the last place tried.
        for (int i = 0; i < 10 && box->CheckBoxCollision(m, p, size); ++i)
            for (int k = 0; k < 3; ++k)
                p[k] += step[k];
        collision->UnlockCollisionBox(box);
    }
    float c[3];
    // The box was tested with its centre at p, so the turned centre offset is taken off to get the
    // item's own origin.
    vmmul(c, centre, m);
    const float at[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    item->SetWorldPosition(at);
}

// The item passed in may be the bloody replacement, while Remove ends the throw on the item that
// flew, so it comes last.
void ZKnifeThrower::Land(ZGEOM* item)
{
    if (item->IsA<ZItem>())
        static_cast<ZItem*>(item)->EnablePickup(true);
    AddRigidBody(item);
    Remove();
}

void ZKnifeThrower::CreatePanicInCrowd(const float* pos, float radius)
{
    if (m_pCrowd)
        static_cast<ZHFlow*>(m_pCrowd)->AddPanicSource(pos, radius);
}

void ZKnifeThrower::AddRigidBody(ZGEOM* item)
{
    if (!item)
        return;
    // These values stand when the item has no template: material 0 and no impact events.
    uint32_t material = 0;
    uint8_t impact = 0;
    ZItemTemplate* t = item->IsA<ZItem>() ? static_cast<ZItem*>(item)->GetItemTemplate() : nullptr;
    if (t) {
        material = t->GetMaterial();
        impact = t->m_bSendImpactEvent ? 1 : 0;
    }
    ZEventBase* body = item->AddEvent("ZGEOM_QRigidBody");
    if (!body)
        return;
    body->Call(ZEventBase::kCommand, nullptr, s_msgKtActivate.Id());
    body->Call(ZEventBase::kCommand, &material, s_msgKtSetMaterial.Id());
    // Sent just to switch impact events off; otherwise the body keeps its own setting.
    if (!(impact & 1))
        body->Call(ZEventBase::kCommand, &impact, s_msgKtSendImpactEvent.Id());
    SRigidBodyVelocity velocity;
    item->GetRootTM(velocity.m_mPrevious, velocity.m_vPreviousPos);
    std::memcpy(velocity.m_mCurrent, velocity.m_mPrevious, sizeof velocity.m_mCurrent);
    std::memcpy(velocity.m_vCurrentPos, velocity.m_vPreviousPos, sizeof velocity.m_vCurrentPos);
    // The velocity is given as two poses. They differ by 0.018 in height and not in rotation, so
    // the body starts with a slight upward motion and no spin from the flight.
    velocity.m_vCurrentPos[1] += 0.018f;
    body->Call(ZEventBase::kCommand, &velocity, s_msgKtSetVelocity.Id());
}
