// ZPhysicsBasedAnimated: registration, properties, initialisation, the frame update, messages and
// the interaction with the body (hits, fractures, grabs, releases, linkage).
#include "engine/animphys/physanimgeom.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/player.h"
#include "engine/animphys/boneextend.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/physgeom.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/sdowner.h"

#include <cstring>

namespace {

const ZRoutineRegistration<ZPhysicsBasedAnimated> s_PbaRegistration("ZLNKOBJ_PhysicsBasedAnimated",
                                                                    "PhysicsBasedAnimated", "ZLNKOBJ", 0);

ZMessageResolver s_msgPbaProjectileHit("ProjectileHit");
ZMessageResolver s_msgPbaFracture("Fracture");
ZMessageResolver s_msgPbaGrab("Grab");
ZMessageResolver s_msgPbaRelease("Release");
ZMessageResolver s_msgPbaActivate("Activate");
ZMessageResolver s_msgPbaDeactivate("Deactivate");

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// The three getters only call WriteOnlyProperty with the property's name and leave their bool
// argument unwritten. The setters go through SetFlag, so a value from a scene ends up as a single
// bit of m_bFlags.
void PbaGetAwake(ZPhysicsBasedAnimated&, bool&) { RTP::WriteOnlyProperty("ZPhysicsBasedAnimated SetAwake"); }
void PbaSetAwake(ZPhysicsBasedAnimated& e, const bool& on) { e.SetAwake(on); }
void PbaGetHit(ZPhysicsBasedAnimated&, bool&) { RTP::WriteOnlyProperty("ZPhysicsBasedAnimated SetProjectileHit"); }
void PbaSetHit(ZPhysicsBasedAnimated& e, const bool& on) { e.SetProjectileHit(on); }
void PbaGetHero(ZPhysicsBasedAnimated&, bool&) { RTP::WriteOnlyProperty("ZPhysicsBasedAnimated SetHeroCollision"); }
void PbaSetHero(ZPhysicsBasedAnimated& e, const bool& on) { e.SetHeroCollision(on); }

// In order: the flags (saved games), SetAwake, SetProjectileHit, SetHeroCollision (scenes,
// write-only), the sound set, the extension index and the body index.
const RTP::ZPropertyBase s_PbaBody = {nullptr, nullptr, kSceneStream | kSaveStream,
                                      kMember<&ZPhysicsBasedAnimated::m_nBody>};
// The list is linked back to front: an entry's first field points at the entry declared above it,
// so the body index, declared first, comes last in the stream order. To insert a property, link it
// to its successor here and repoint its predecessor.
const RTP::ZPropertyBase s_PbaExtension = {&s_PbaBody, nullptr, kSceneStream | kSaveStream,
                                           kMember<&ZPhysicsBasedAnimated::m_nExtension>};
const RTP::ZPropertyBase s_PbaSounds = {&s_PbaExtension, nullptr, kSceneStream | kSaveStream,
                                        kMember<&ZPhysicsBasedAnimated::m_pSDOwner>};
const RTP::ZPropertyBase s_PbaHero = {&s_PbaSounds, nullptr, kSceneStream, RTP::kAccessor<&PbaGetHero, &PbaSetHero>};
const RTP::ZPropertyBase s_PbaHit = {&s_PbaHero, nullptr, kSceneStream, RTP::kAccessor<&PbaGetHit, &PbaSetHit>};
const RTP::ZPropertyBase s_PbaAwake = {&s_PbaHit, nullptr, kSceneStream, RTP::kAccessor<&PbaGetAwake, &PbaSetAwake>};
// The whole flag byte goes into saved games only, so runtime bits such as kActive and
// kHasExtension travel with it. This entry is the head of the list that Info names.
const RTP::ZPropertyBase s_PbaFlags = {&s_PbaAwake, nullptr, kSaveStream, kMember<&ZPhysicsBasedAnimated::m_bFlags>};

}  // namespace

const RTP::ZPropertyInfo ZPhysicsBasedAnimated::Info = {&s_PbaFlags, &ZEventBase::Info,
                                                        "ZLNKOBJ_PhysicsBasedAnimated"};

// Both arrays start zeroed: no link counts as folded, and the slots hold ref 0, which SoundPlaying
// reports as not playing. At least one element is allocated even for a count of 0.
ZPhysicsBasedAnimated::SSoundEffects::SDeformSound::SDeformSound(uint16_t links, uint16_t slots)
    : m_nLinks(links), m_nSlots(slots), m_pFolded(new uint8_t[links ? links : 1]()),
      m_pSounds(new uint32_t[slots ? slots : 1]())
{
}

ZPhysicsBasedAnimated::SSoundEffects::SDeformSound::~SDeformSound()
{
    delete[] m_pFolded;
    delete[] m_pSounds;
}

ZPhysicsBasedAnimated::SSoundEffects::~SSoundEffects()
{
    delete m_pStretch;
    delete m_pCreak;
}

// The event owns its sound set as well as the sound state made by Init, so an m_pSDOwner must not
// be shared with another event.
ZPhysicsBasedAnimated::~ZPhysicsBasedAnimated()
{
    delete m_pSoundEffects;
    delete m_pSDOwner;
}

// The lookup runs afresh on each call and no pointer is kept in the event. It gives null when the
// flag is clear, the pool is absent, the pool has nothing at m_nExtension, or the body index is
// not valid there, so callers must test the result.
ZBoneExtend* ZPhysicsBasedAnimated::Extension()
{
    if (!(m_bFlags & kHasExtension))
        return nullptr;
    ZBoneExtendPool* pool = ZBoneExtendPool::Instance();
    ZBoneExtend* extension = pool ? pool->Get(m_nExtension) : nullptr;
    return (extension && extension->ValidBody(m_nBody)) ? extension : nullptr;
}

ZBoneExtend* ZPhysicsBasedAnimated::BoneExtend(uint16_t* body)
{
    ZBoneExtend* extension = Extension();
    // The body index is written only on success; on null the caller's variable keeps its old
    // value.
    if (extension && body)
        *body = m_nBody;
    return extension;
}

void ZPhysicsBasedAnimated::Init()
{
    // The bit has to be set before the lookup below, because Extension() returns null without it.
    if (m_nExtension != kNoExtension)
        m_bFlags |= kHasExtension;
    ZBoneExtend* extension = Extension();
    if (!extension || !m_pGeom) {
        // No extension, or one (or a body) that the pool does not hold.
        m_bFlags &= ~kHasExtension;
        // With kHasExtension already cleared, Extension() gives null and both Command and
        // FrameUpdate return at their first test.
        Remove();
        return;
    }
    extension->Init(m_nBody, m_pGeom);
    // SetAwake from the scene only stored a bit; here it turns into an actual wake or sleep of the
    // body.
    if (m_bFlags & kStartAwake)
        extension->WakeUp(m_nBody);
    else
        extension->Sleep(m_nBody);
    // From here the object's modifier holds a pointer to the extension, which End takes back.
    if (m_pGeom->IsA<ZLNKOBJ>()) {
        if (ZBoneModifyBase* modifier = static_cast<ZLNKOBJ*>(m_pGeom)->m_pBoneModify)
            modifier->SetDynamicsExtend(extension, m_nBody);
    }
    m_pGeom->CameraMessages(true);
    // Updates stay off until Command receives kMsgDrawn, which is why the camera messages are
    // requested first.
    DeactivateFrameUpdate();
    // Seeds the reference for the movement test in FrameUpdate. Left at zero, it would make a
    // sleeping body away from the origin look as if it had just moved.
    GetRootCenter(m_vLastPos, m_pGeom);
    m_bFlags |= kActive;

    // A repeated Init drops the earlier sound state first. If none of the three sounds exists, the
    // pointer stays null, which SoundEffects and Fracture test for.
    delete m_pSoundEffects;
    m_pSoundEffects = nullptr;
    const bool creak = m_pSDOwner && m_pSDOwner->GetSoundFromEnumIndex(kCreak) != 0;
    const bool stretch = m_pSDOwner && m_pSDOwner->GetSoundFromEnumIndex(kStretch) != 0;
    const bool fracture = m_pSDOwner && m_pSDOwner->GetSoundFromEnumIndex(kFractureSound) != 0;
    if (!creak && !stretch && !fracture)
        return;
    m_pSoundEffects = new SSoundEffects();
    if (creak) {
        m_pSoundEffects->m_bFlags |= SSoundEffects::kCreaks;
        // The fold array is sized by the link count at this moment; SoundEffects later limits its
        // loop to the smaller of this and the current count.
        m_pSoundEffects->m_pCreak = new SSoundEffects::SDeformSound(extension->GetLinks(), SSoundEffects::SDeformSound::kSlots);
    }
    if (stretch) {
        m_pSoundEffects->m_bFlags |= SSoundEffects::kStretchSound;
        m_pSoundEffects->m_pStretch = new SSoundEffects::SStretch();
    }
    if (fracture)
        m_pSoundEffects->m_bFlags |= SSoundEffects::kFractureSound;
    m_bFlags |= kSoundsSetUp;
}

void ZPhysicsBasedAnimated::End()
{
    delete m_pSoundEffects;
    m_pSoundEffects = nullptr;
    if (m_pGeom && m_pGeom->IsA<ZLNKOBJ>()) {
        ZBoneModifyBase* modifier = static_cast<ZLNKOBJ*>(m_pGeom)->m_pBoneModify;
        // The modifier is unhooked only if it still points at this event's extension; one that has
        // since been given another is left alone.
        if (modifier && modifier->m_pDynamicsExtend == Extension())
            modifier->SetDynamicsExtend(nullptr, 0);
    }
}

void ZPhysicsBasedAnimated::FrameUpdate()
{
    // Both bits must be set: the masked value is compared with the pair, not just tested for being
    // non-zero.
    if ((m_bFlags & (kHasExtension | kActive)) != (kHasExtension | kActive) || !m_pGeom)
        return;
    ZBoneExtend* extension = Extension();
    if (!extension)
        return;
    const ZDynamicsExtend::SBodyState* state = extension->State(m_nBody);
    // Only a sleeping body is checked for movement of its object, and only then is m_vLastPos
    // refreshed. An object moved while its body was awake is therefore noticed on the first
    // sleeping frame, which wakes the body once more.
    if (state && !state->m_bAwake) {
        float centre[3];
        GetRootCenter(centre, m_pGeom);
        if (vdist2(centre, m_vLastPos) > 0.000001f)
            extension->WakeUp(m_nBody);
        std::memcpy(m_vLastPos, centre, sizeof(m_vLastPos));
    }
    if (m_bFlags & kPlayerCollision)
        Collision();
    if ((m_bFlags & kSoundsSetUp) && state && state->m_bAwake)
        SoundEffects();
}

void ZPhysicsBasedAnimated::Collision()
{
    ZBoneExtend* extension = Extension();
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!extension || !player)
        return;
    ZGEOM* geom = player;
    float size[3];
    geom->GetSize(size);
    // The obstacle is given as half the width, nine tenths of the height and half the depth: a
    // player of size 60 × 180 × 40 gives 30, 162, 20.
    const float obstacle[3] = {0.5f * size[0], 0.9f * size[1], 0.5f * size[2]};
    if (extension->ObstacleCollision(m_nBody, geom, obstacle))
        extension->WakeUp(m_nBody);
}

int ZPhysicsBasedAnimated::Command(unsigned short id, void* data)
{
    if (!(m_bFlags & kHasExtension))
        return 0;
    ZBoneExtend* extension = Extension();
    // Activate and Deactivate are handled before the kActive test below, since otherwise an
    // inactive event could not be switched on again.
    if (id == s_msgPbaActivate.Id() && id != 0) {
        m_bFlags |= kActive;
        if (extension)
            extension->WakeUp(m_nBody);
    } else if (id == s_msgPbaDeactivate.Id() && id != 0) {
        m_bFlags &= ~kActive;
        if (extension)
            extension->Sleep(m_nBody);
    }
    if (!(m_bFlags & kActive) || !extension)
        return 0;
    ZDynamicsExtend::SBodyState* state = extension->State(m_nBody);
    if (id == kMsgNotDrawn) {
        // An undrawn object loses its frame updates and bone updates, but the body is not put to
        // sleep here.
        DeactivateFrameUpdate();
        state->m_bBoneUpdate = 0;
    } else if (id == kMsgDrawn) {
        ActivateFrameUpdate(false);
        state->m_bBoneUpdate = 1;
    } else if (id == 0) {
        // Id 0 leaves before the resolver comparisons, so a message name whose Id() is 0 cannot
        // match it.
        return 0;
    } else if (id == s_msgPbaProjectileHit.Id()) {
        if (data)
            ProjectileHit(static_cast<const SHitInfo*>(data));
    } else if (id == s_msgPbaFracture.Id()) {
        if (data)
            Fracture(static_cast<const SBodyFracture*>(data));
    } else if (id == s_msgPbaGrab.Id()) {
        if (data)
            Grab(static_cast<SBodyGMR*>(data));
    } else if (id == s_msgPbaRelease.Id()) {
        // With data, one particle or the surroundings of a point are released; without data, the
        // whole body is let go.
        if (data)
            Release(static_cast<SBodyGMR*>(data));
        else
            Release();
    }
    return 0;
}

bool ZPhysicsBasedAnimated::ProjectileHit(const SHitInfo* hit)
{
    ZBoneExtend* extension = Extension();
    if (!(m_bFlags & kProjectileHits) || !extension || !hit || !hit->m_pColi)
        return false;
    ZGEOM* weaponGeom = ZGEOM::RefToPtr(hit->m_rWeapon);
    // The hit counts only if the ref still leads to an object and that object is a weapon, because
    // the static cast below relies on it.
    if (!weaponGeom || !weaponGeom->IsA<ZItemWeapon>())
        return false;
    const ZItemWeapon* weapon = static_cast<const ZItemWeapon*>(weaponGeom);
    ZItemTemplateWeapon* weaponTemplate = weapon->GetWeaponTemplate();
    if (!weaponTemplate)
        return false;
    const float force = weaponTemplate->CalcImpact(weapon, hit->m_fDistance);
    float impulse[3];
    // The segment is copied because vnorm works in place and the collision record must keep its
    // values. Only the direction is taken from it; the length becomes ten times the weapon's
    // impact, so an impact of 3 gives an impulse of length 30.
    std::memcpy(impulse, hit->m_pColi->m_vSegment, sizeof(impulse));
    vnorm(impulse);
    vscalar(impulse, force * 10.0f);
    extension->Hit(m_nBody, hit->m_pColi->m_vHit, impulse);
    return true;
}

bool ZPhysicsBasedAnimated::Fracture(const SBodyFracture* fracture)
{
    // The message names the geometry that broke, and a fracture of any other object is turned
    // down. Once the ref matches, the result is true whether or not a sound is played.
    if (!fracture || !m_pGeom || fracture->m_rGeom != m_pGeom->GetRef())
        return false;
    if ((m_bFlags & kSoundsSetUp) && m_pSoundEffects && (m_pSoundEffects->m_bFlags & SSoundEffects::kFractureSound))
        PlaySound(kFractureSound, fracture->m_nBone);
    return true;
}

void ZPhysicsBasedAnimated::Grab(SBodyGMR* gmr)
{
    ZBoneExtend* extension = Extension();
    if (!gmr || !extension)
        return;
    bool holding = false;
    // A non-zero particle is grabbed directly. Zero asks for a search within m_fRadius of the
    // point, and the particle found is written back, so a repeated message with the same data
    // takes the direct branch.
    if (gmr->m_nParticle != 0) {
        holding = extension->Grab(m_nBody, gmr->m_vPoint, gmr->m_nParticle);
    } else {
        uint16_t particle = 0;
        holding = extension->Grab(m_nBody, particle, gmr->m_vPoint, gmr->m_fRadius);
        gmr->m_nParticle = particle;
        if (holding)
            extension->Stabilize(m_nBody, 10);
    }
    gmr->m_bHolding = holding ? 1 : 0;
    // Strain is measured after the grab, and is 0 when nothing is held.
    gmr->m_fStrain = holding ? extension->Strain(m_nBody, nullptr) : 0.0f;
}

void ZPhysicsBasedAnimated::Release(SBodyGMR* gmr)
{
    ZBoneExtend* extension = Extension();
    if (!gmr || !extension)
        return;
    // m_bHolding becomes 0 only if the extension reports a release. m_nParticle keeps its value,
    // so a later Grab with the same data goes for the same particle.
    if (gmr->m_nParticle != 0) {
        const bool released = extension->Release(m_nBody, gmr->m_nParticle);
        gmr->m_bHolding = released ? 0 : 1;
        if (released)
            extension->Stabilize(m_nBody, 10);
    } else {
        gmr->m_bHolding = extension->Release(m_nBody, gmr->m_vPoint, gmr->m_fRadius) ? 0 : 1;
    }
}

void ZPhysicsBasedAnimated::Release()
{
    if (ZBoneExtend* extension = Extension())
        extension->ReleaseSystem(m_nBody);
}

bool ZPhysicsBasedAnimated::Linkage(ZPhysicsBasedAnimated* other, uint16_t bone)
{
    // Bone 0 stands for no bone on either side, so it cannot be linked.
    if (!other || bone == 0 || m_nLinkBone == 0)
        return false;
    ZBoneExtend* mine = Extension();
    ZBoneExtend* theirs = other->Extension();
    if (!mine || !theirs)
        return false;
    // Both extensions are told, each with its own body and bone first and the partner's after.
    // Since both were looked up beforehand, a link known to one side only cannot arise from a
    // failed lookup.
    mine->Linkage(m_nBody, m_nLinkBone, theirs, other->m_nBody, bone);
    theirs->Linkage(other->m_nBody, bone, mine, m_nBody, m_nLinkBone);
    return true;
}
