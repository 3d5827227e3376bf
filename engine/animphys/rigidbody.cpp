// The rigid-body event: registration, properties, messages, waking and sleeping, and set-up
// (hull vertices, the fitted tetrahedron and the vertex weights).
#include "engine/animphys/rigidbody.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/physgeom.h"
#include "engine/animphys/physicstrace.h"
#include "engine/animphys/rigidbodypool.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>
#include <new>

// Simulates a loose object as four particles, indices 1 to 4, at the corners of a tetrahedron
// joined by six constraints. Setup2 averages the object's vertices into a centroid, places the
// particles round it and stores each vertex as weights of the four corners. Messages arrive in
// Command; hits and explosions push the particles and then call Enable, which starts frame
// updates, while Disable and DisableRemove end them. Enable and Disable do nothing until Setup2
// has set kFlagSetUp. Matrix and position are derived back from the particles by
// SetMatPosFromTetrahedron.
int CRigidBody::m_MaterialProperty_SoundMaterial = -1;
const char* const CRigidBody::NAME = "QRigidBody";

namespace {

const ZRoutineRegistration<CRigidBody> s_Registration("ZGEOM_QRigidBody", "QRigidBody", "ZGEOM", 1);

ZMessageResolver s_msgProjectileHit("ProjectileHit");
ZMessageResolver s_msgExplodeBomb("ExplodeBomb");
ZMessageResolver s_msgIKBombExplode("IKBomb_Explode");
ZMessageResolver s_msgActivate("Activate");
ZMessageResolver s_msgSetPosition("SetPosition");
ZMessageResolver s_msgSetVelocity("SetVelocity");
ZMessageResolver s_msgSetMaterial("SetMaterial");
ZMessageResolver s_msgSendImpactEvent("SendImpactEvent");
ZMessageResolver s_msgFreeze("Freeze");
ZMessageResolver s_msgThaw("Thaw");
ZMessageResolver s_msgRemove("Remove");
ZMessageResolver s_msgRequestDeltaY("RequestDeltaY");
ZMessageResolver s_msgGetElevBound("GETELEVBOUND");
ZMessageResolver s_msgGetHatchGeom("GetHatchGeom");

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

void GetRemoveAfterUse(CRigidBody&, bool&) { RTP::WriteOnlyProperty("CRigidBody RemoveAfterUse"); }
void SetRemoveAfterUse(CRigidBody& body, const bool& on) { body.SetRemoveAfterUse(on); }
void GetFrozen(CRigidBody&, bool&) { RTP::WriteOnlyProperty("CRigidBody Frozen"); }
void SetFrozen(CRigidBody& body, const bool& on) { body.SetFrozen(on); }

// In order: matrix, position, previous position, life countdown, rest threshold, last kinetic
// energy, last contact time, impact sounds left, RemoveAfterUse, sound material, Frozen, flags,
// elevator, no impact event.
const RTP::ZPropertyBase s_NoImpactEvent = {nullptr, nullptr, kSaveStream, kMember<&CRigidBody::m_bNoImpactEvent>};
// Each entry points to the one declared before it, so the declarations run from the last property
// to the first and Info starts at s_Matrix. A new property has to be linked into this chain.
const RTP::ZPropertyBase s_Elevator = {&s_NoImpactEvent, nullptr, kSaveStream, kMember<&CRigidBody::m_rElevator>};
const RTP::ZPropertyBase s_Flags = {&s_Elevator, nullptr, kSaveStream, kMember<&CRigidBody::m_nFlags>};
// Frozen and RemoveAfterUse are bits of m_nFlags, so they are read from scenes alone; saves carry
// them through s_Flags.
const RTP::ZPropertyBase s_Frozen = {&s_Flags, nullptr, kSceneStream, RTP::kAccessor<&GetFrozen, &SetFrozen>};
const RTP::ZPropertyBase s_SoundMaterial = {&s_Frozen, nullptr, kSceneStream | kSaveStream,
                                            kMember<&CRigidBody::m_lSoundMaterial>};
const RTP::ZPropertyBase s_RemoveAfterUse = {&s_SoundMaterial, nullptr, kSceneStream,
                                             RTP::kAccessor<&GetRemoveAfterUse, &SetRemoveAfterUse>};
const RTP::ZPropertyBase s_SoundsLeft = {&s_RemoveAfterUse, nullptr, kSaveStream,
                                         kMember<&CRigidBody::m_nImpactSoundsLeft>};
const RTP::ZPropertyBase s_LastContact = {&s_SoundsLeft, nullptr, kSaveStream, kMember<&CRigidBody::m_tLastContact>};
const RTP::ZPropertyBase s_LastEnergy = {&s_LastContact, nullptr, kSaveStream,
                                         kMember<&CRigidBody::m_fLastKineticEnergy>};
const RTP::ZPropertyBase s_RestThreshold = {&s_LastEnergy, nullptr, kSaveStream,
                                            kMember<&CRigidBody::m_fRestThreshold>};
const RTP::ZPropertyBase s_Life = {&s_RestThreshold, nullptr, kSaveStream, kMember<&CRigidBody::m_nLifeCountdown>};
const RTP::ZPropertyBase s_PrevPosition = {&s_Life, nullptr, kSaveStream, kMember<&CRigidBody::m_vPrevPosition>};
const RTP::ZPropertyBase s_Position = {&s_PrevPosition, nullptr, kSaveStream, kMember<&CRigidBody::m_vPosition>};
const RTP::ZPropertyBase s_Matrix = {&s_Position, nullptr, kSaveStream, kMember<&CRigidBody::m_mMatrix>};

// The regular tetrahedron of edge 100 centred on the origin.
constexpr float kTetrahedron[4][3] = {
    {50.0f, -20.412412f, -28.867512f},
    {-50.0f, -20.412412f, -28.867512f},
    {0.0f, -20.412412f, 57.735023f},
    {0.0f, 61.237244f, 0.0f},
};

// Object space to world space through the object's root placement.
void ToWorld(const ZGEOM* geom, const float* local, float* world)
{
    float m[9];
    float p[3];
    geom->GetRootTM(m, p);
    vmmul(world, local, m);
    for (int k = 0; k < 3; ++k)
        world[k] += p[k];
}

}  // namespace

const RTP::ZPropertyInfo CRigidBody::Info = {&s_Matrix, &ZEventBase::Info, "CRigidBody"};

// Looks the class up by name in the factory and lets IsA decide, so derived classes can match as
// well. A null geom, an unknown name or a class without a usable id and mask gives false.
bool GeomIsClass(const ZGEOM* geom, const char* className)
{
    if (!geom)
        return false;
    const ZFactory<ZGEOM>& factory = ZGEOM::GetFactory();
    for (auto c = factory.Begin(); !(c == factory.End()); c = factory.Next(c)) {
        const ZGEOMCLASSINFO* info = c.m_pRecord;
        if (!info->m_pName || SDL_strcmp(info->m_pName, className) != 0)
            continue;
        if (!info->m_pId || !info->m_pMask || *info->m_pMask == 0)
            return false;
        return geom->IsA(*info->m_pId, *info->m_pMask);
    }
    return false;
}

CRigidBody::CRigidBody() : m_Particles(3, 5)
{
    mreset(m_mMatrix);
    BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    // The id is shared by all bodies and looked up again by each constructor, so it follows the
    // database present at that time; without one it is -1.
    m_MaterialProperty_SoundMaterial = db ? db->GetPropertyId("SoundMaterial") : -1;
    m_Particles.SetNumConstraints(6);
    m_Particles.SetNumSpecConstraints(0);
}

CRigidBody::~CRigidBody()
{
    delete[] m_pVertexReps;
    m_pVertexReps = nullptr;
}

void CRigidBody::SetRemoveAfterUse(const bool& on)
{
    m_nFlags = on ? (m_nFlags | kFlagRemoveAfterUse) : (m_nFlags & ~kFlagRemoveAfterUse);
}

void CRigidBody::SetFrozen(const bool& on)
{
    m_nFlags = on ? (m_nFlags | kFlagFrozen) : (m_nFlags & ~kFlagFrozen);
}

void CRigidBody::Init()
{
    if (!m_pGeom)
        return;
    m_pGeom->m_pBaseGeom->SetControl(0, 0x1);
    m_pGeom->SetMoving(true);
    m_pGeom->CreateExData();
    // A body starts asleep and gets frame updates once Enable runs.
    DeactivateFrameUpdate();
}

void CRigidBody::Init2()
{
    UpdateElevatorState();
    Setup2();
}

bool CRigidBody::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The properties listed above hold neither the centroid nor the vertex weights, so a loaded
    // game has to work them out again from the geometry.
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        Setup2();
    return ok;
}

// Copies settings but not the vertex weights: each body deletes its own array, and a shared
// pointer would be deleted twice.
void CRigidBody::CopyData(ZEventBase* source)
{
    auto* other = static_cast<CRigidBody*>(source);
    m_lSoundMaterial = other->m_lSoundMaterial;
    m_nFlags = other->m_nFlags;
    m_rElevator = other->m_rElevator;
}

void CRigidBody::End()
{
    delete[] m_pVertexReps;
    // Nulling the pointer lets the destructor run its own delete afterwards without freeing the
    // array twice.
    m_pVertexReps = nullptr;
    m_lVertexCount = 0;
}

int CRigidBody::Command(unsigned short id, void* data)
{
    // Turned away first, so that id 0 cannot match a resolver whose own id is 0.
    if (id == 0)
        return 0;
    if (id == s_msgProjectileHit.Id()) {
        HandleHit(static_cast<SHitInfo*>(data));
    } else if (id == s_msgExplodeBomb.Id() || id == s_msgIKBombExplode.Id()) {
        HandleExplodeBomb(static_cast<SExplosion*>(data));
    } else if (id == s_msgActivate.Id()) {
        // Particles are placed from the object's present position before waking, since it may have
        // been moved while the body slept.
        SetupTransform();
        Enable();
    } else if (id == s_msgSetPosition.Id()) {
        if (data)
            SetPos(static_cast<const float*>(data));
    } else if (id == s_msgSetVelocity.Id()) {
        if (data)
            SetVelocity(*static_cast<const SRigidBodyVelocity*>(data));
    } else if (id == s_msgSetMaterial.Id()) {
        if (data)
            std::memcpy(&m_lSoundMaterial, data, 4);
    } else if (id == s_msgSendImpactEvent.Id()) {
        // Exactly 1 in the byte switches the flag on; any other value clears it.
        if (data)
            m_nFlags = *static_cast<const uint8_t*>(data) == 1 ? (m_nFlags | kFlagImpactEvent)
                                                               : (m_nFlags & ~kFlagImpactEvent);
    } else if (id == s_msgFreeze.Id()) {
        m_nFlags |= kFlagFrozen;
    } else if (id == s_msgThaw.Id()) {
        m_nFlags &= ~kFlagFrozen;
        // Thawing does not wake the body. It puts the particles back on the object so that the
        // next push starts from where the object now stands.
        SetupTransform();
    } else if (id == s_msgRemove.Id()) {
        DisableRemove(true);
    }
    return 0;
}

namespace {

// Sets and clears control bits on an object and every object below it.
void SetSubTreeControl(ZGEOM* geom, uint32_t set, uint32_t clear)
{
    if (!geom || !geom->m_pBaseGeom)
        return;
    geom->m_pBaseGeom->SetControl(set, clear);
    if (geom->IsA<ZGROUP>())
        for (ZBaseGeom* r = static_cast<ZGROUP*>(geom)->m_pFirstChild; r; r = r->Next())
            SetSubTreeControl(r->m_pGeom, set, clear);
}

}  // namespace

// Wakes the body, or does nothing before a successful Setup2. Calling it on a body already moving
// restarts the life countdown, rest values and impact sounds, so each new push gives it a full run
// again.
void CRigidBody::Enable()
{
    if (!(m_nFlags & kFlagSetUp) || !m_pGeom)
        return;
    m_nFlags |= kFlagMoving;
    m_nLifeCountdown = 1000;
    m_fMotion = 1600.0f;
    m_fRestThreshold = 400.0f;
    m_nImpactSoundsLeft = 3;
    if (m_pGeom->IsA<ZItem>())
        static_cast<ZItem*>(m_pGeom)->OnMoving();
    m_pGeom->MakeDynamic(true);
    m_pGeom->SetAutoRoomAssign(true);
    ActivateFrameUpdate(false);
    // Bit 0x2 is cleared over the whole subtree while a coin moves; Disable sets it again, so the
    // two must stay paired.
    if (m_nFlags & kFlagCoin)
        SetSubTreeControl(m_pGeom, 0, 0x2);
    m_nRestCounter = 0;
    m_fLastKineticEnergy = 0.0f;
}

void CRigidBody::Disable()
{
    if (!(m_nFlags & kFlagSetUp))
        return;
    m_nFlags &= ~kFlagMoving;
    if (m_pGeom && m_pGeom->IsA<ZItem>())
        static_cast<ZItem*>(m_pGeom)->OnMoved();
    if (m_nFlags & kFlagCoin)
        SetSubTreeControl(m_pGeom, 0x2, 0);
    DeactivateFrameUpdate();
}

void CRigidBody::DisableRemove(bool remove)
{
    Disable();
    // Both pointers are copied up front because the code after Remove() works from locals and
    // touches no member.
    ZGEOM* geom = m_pGeom;
    ZBaseGeom* impact = m_pImpactGeom;
    if ((m_nFlags & kFlagRemoveAfterUse) || remove) {
        if (geom)
            geom->m_pBaseGeom->SetControl(0x21, 0);
        const uint16_t pool = m_nPoolId;
        // The id is cleared before the manager is called, so the body already counts as unpooled
        // during RemoveId.
        m_nPoolId = kNotPooled;
        if (pool != kNotPooled)
            ZRigidBodyPoolManager::RemoveId(pool);
        Remove();
    }
    // A body that came to rest on a geom marked as a dynamic parent joins that geom's group.
    if (geom && impact && (impact->m_lControl & 0x40000000u) && impact->m_pParent && impact->m_pParent->m_pGeom &&
        impact->m_pParent->m_pGeom->IsA<ZGROUP>()) {
        // The root placement is read before the object changes parents and written back
        // afterwards, so joining the group does not shift it.
        float m[9];
        float p[3];
        geom->GetRootTM(m, p);
        geom->MakeDynamic(false);
        static_cast<ZGROUP*>(impact->m_pParent->m_pGeom)->AttachGeom(geom, true);
        geom->SetRootTM(m, p);
    }
}

// Gives the body speed by moving each particle's previous position to where it would have been in
// the earlier pose. With equal orientations, a previous x of 0 and a current x of 2, oldx becomes
// x - 2, which is 2 units of travel per step along with any turn.
void CRigidBody::SetVelocity(const SRigidBodyVelocity& v)
{
    // R: an offset out of the current orientation into the previous one.
    for (int i = 0; i < m_Particles.m_iNumParticles; ++i) {
        Particle& p = m_Particles.particles[i];
        float offset[3] = {p.x[0] - m_vLastCentre[0], p.x[1] - m_vLastCentre[1], p.x[2] - m_vLastCentre[2]};
        float local[3];
        vmtmul(local, offset, v.m_mCurrent);
        float turned[3];
        vmmul(turned, local, v.m_mPrevious);
        for (int k = 0; k < 3; ++k)
            p.oldx[k] = (v.m_vPreviousPos[k] - v.m_vCurrentPos[k]) + m_vLastCentre[k] + turned[k];
    }
    Enable();
}

void CRigidBody::SetupTransform()
{
    if (!m_pGeom)
        return;
    ToWorld(m_pGeom, m_vLocalCentroid, m_vLastCentre);
    InitParticles();
}

void CRigidBody::SetPos(const float* position)
{
    std::memcpy(m_vLastCentre, position, 12);
    InitParticles();
}

// Splits a push at a point over the four particles by solving for the point's weights in the
// tetrahedron. A hit on particle 1 gives 1, 0, 0, 0; one at the centre gives a quarter each. The
// weights add up to 1, so the total push stays the same, while uneven ones make the body spin. If
// the system cannot be solved, nothing is pushed.
void CRigidBody::Impact(const float* point, const float* dir)
{
    const float* p1 = m_Particles.particles[1].x;
    float m[9];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            m[3 * c + k] = m_Particles.particles[2 + c].x[k] - p1[k];
    const float rhs[3] = {point[0] - p1[0], point[1] - p1[1], point[2] - p1[2]};
    float x[3];
    if (!Solve3x3System(m, rhs, x))
        return;
    const float weights[4] = {1.0f - x[0] - x[1] - x[2], x[0], x[1], x[2]};
    ImpactWeights(dir, weights);
}

void CRigidBody::ImpactWeights(const float* dir, const float* weights)
{
    for (int i = 0; i < 4; ++i) {
        Particle& p = m_Particles.particles[1 + i];
        for (int k = 0; k < 3; ++k) {
            p.v[k] += dir[k] * weights[i];
            // oldx moves back by what v gains, so the velocity and the difference between
            // positions tell the same story.
            p.oldx[k] -= dir[k] * weights[i];
        }
    }
}

void CRigidBody::HandleHit(SHitInfo* hit)
{
    if ((m_nFlags & kFlagFrozen) || !hit || !hit->m_pColi)
        return;
    float dir[3];
    std::memcpy(dir, hit->m_pColi->m_vSegment, 12);
    vnorm(dir);
    const float h = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // The push scales with frame time: 128 at 0.02 s. Without a system interface it is zero,
    // though the body still wakes.
    vscalar(dir, h * 6400.0f);
    Impact(hit->m_pColi->m_vHit, dir);
    Enable();
}

void CRigidBody::HandleExplodeBomb(SExplosion* explosion)
{
    if ((m_nFlags & kFlagFrozen) || !explosion || !m_pGeom)
        return;
    float root[3] = {0.0f, 0.0f, 0.0f};
    m_pGeom->GetRootPoint(root);
    // Squared distance, so the reach is 500 units from the object's root point.
    if (vdist2(root, explosion->m_vCentre) > 250000.0f)
        return;
    m_Particles.BlowBomb(explosion->m_vCentre, explosion->m_fStrength * 5.0f);
    Enable();
}

float CRigidBody::GetElevatorDeltaY()
{
    if (!m_rElevator || !m_pGeom)
        return 0.0f;
    ZGEOM* elevator = ZGEOM::RefToPtr(m_rElevator);
    if (!elevator)
        return 0.0f;
    // Starts at zero, so an elevator that does not answer the message counts as standing still.
    float delta = 0.0f;
    m_pGeom->SendCommand(elevator, s_msgRequestDeltaY.Id(), &delta);
    return delta;
}

// Decides whether the object is inside the nearest elevator by testing its root in the elevator's
// own frame, and stores the elevator's reference or 0. It rests on the previous m_rElevator, so
// the result depends on the last call too.
void CRigidBody::UpdateElevatorState()
{
    if (!m_pGeom)
        return;
    const unsigned long ref = g_pGameData ? g_pGameData->FindClosestElevator(m_pGeom->GetRef(), 1000.0f) : 0;
    ZGEOM* elevator = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!elevator) {
        m_rElevator = 0;
        return;
    }
    // The car's space: its bound object's box raised by 50, or the car's own box above it.
    ZGEOM* bound = nullptr;
    m_pGeom->SendCommand(elevator, s_msgGetElevBound.Id(), &bound);
    float size[3], frame[9], origin[3], centre[3];
    if (bound) {
        bound->GetSize(size);
        size[1] += 50.0f;
        bound->GetRootTM(frame, origin);
        float local[3];
        bound->GetCen(local);
        vmmul(centre, local, frame);
        for (int k = 0; k < 3; ++k)
            centre[k] += origin[k];
    } else {
        elevator->GetSize(size);
        elevator->GetRootTM(frame, origin);
        std::memcpy(centre, origin, sizeof centre);
        // The size is used as half extents, so raising the centre by the half height makes the
        // space start at the car's origin.
        centre[1] += size[1];
    }
    ZGEOM* hatch = nullptr;
    m_pGeom->SendCommand(elevator, s_msgGetHatchGeom.Id(), &hatch);
    if (hatch && !bound)
        size[1] += 100.0f;
    if (m_rElevator) {
        float delta = 0.0f;
        m_pGeom->SendCommand(elevator, s_msgRequestDeltaY.Id(), &delta);
        // While the elevator moves, a body that was already inside gets 20 units of slack
        // sideways, so one close to a wall is not dropped on the way.
        if (delta != 0.0f) {
            size[0] += 20.0f;
            size[2] += 20.0f;
        }
    }
    float matrix[9], root[3], rel[3], local[3];
    m_pGeom->GetRootTM(matrix, root);
    for (int k = 0; k < 3; ++k)
        rel[k] = root[k] - centre[k];
    vmtmul(local, rel, frame);
    // With size[0] = 100, a local x from -100 to 100 is inside, edges included.
    const bool inside = std::fabs(local[0]) <= size[0] && std::fabs(local[1]) <= size[1] && std::fabs(local[2]) <= size[2];
    m_rElevator = inside ? static_cast<uint32_t>(ref) : 0;
}

// Set-up.

void CRigidBody::Tetrahedron(float (*corners)[3]) const
{
    // This default gives a scale of 1 on each axis, which leaves the tetrahedron at its basic size
    // when there is no object.
    float size[3] = {100.0f, 100.0f, 100.0f};
    if (m_pGeom)
        m_pGeom->GetSize(size);
    TetrahedronForSize(size, corners);
}

// Stretches the basic tetrahedron to the object's size but keeps it from going flat, since a flat
// one would leave the weight equations without a solution. Each axis is at least 0.25 and at least
// about a third of the mean of the other two. Size 300, 10, 300 gives 3, 0.25, 3; the middle axis
// is below a third of 3 and is raised to about 1.
void CRigidBody::TetrahedronForSize(const float* size, float (*corners)[3])
{
    float s[3];
    for (int k = 0; k < 3; ++k)
        s[k] = std::fmax(size[k] * 0.01f, 0.25f);
    float scale[3];
    for (int k = 0; k < 3; ++k) {
        const float mean = (s[(k + 1) % 3] + s[(k + 2) % 3]) * 0.5f;
        const float r = s[k] / mean;
        scale[k] = r < 0.33333f ? s[k] * 0.33333f / r : s[k];
    }
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k)
            corners[c][k] = kTetrahedron[c][k] * scale[k];
}

void CRigidBody::InitParticles()
{
    if (!m_pGeom)
        return;
    float corners[4][3];
    Tetrahedron(corners);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    for (int c = 0; c < 4; ++c) {
        float local[3];
        // The tetrahedron is centred on the centroid and not on the object's origin.
        // InitVertexReps takes off the same centroid, and the two must agree or the vertices would
        // shift.
        for (int k = 0; k < 3; ++k)
            local[k] = corners[c][k] + m_vLocalCentroid[k];
        float world[3];
        ToWorld(m_pGeom, local, world);
        m_Particles.InitParticle(1 + c, world, zero, 1.0f);
        std::memcpy(m_Particles.particles[1 + c].ok_x, world, 12);
    }
    // These are all six edges between four corners, so together they hold the shape in every
    // direction.
    static constexpr int kPairs[6][2] = {{4, 1}, {4, 2}, {4, 3}, {1, 2}, {1, 3}, {2, 3}};
    m_Particles.SetNumConstraints(6);
    for (int i = 0; i < 6; ++i)
        m_Particles.InitConstraint(i, kPairs[i][0], kPairs[i][1]);
}

// Expresses each vertex as weights of the tetrahedron's corners in object space, so that moving
// the particles moves the vertices. Replaces any earlier array. If memory runs out, the count
// becomes 0, which Setup2 takes as failure.
void CRigidBody::InitVertexReps(const float (*vertices)[3], int count)
{
    delete[] m_pVertexReps;
    m_pVertexReps = new (std::nothrow) SVertexRep[count > 0 ? count : 1];
    m_lVertexCount = m_pVertexReps ? static_cast<uint32_t>(count) : 0;
    if (!m_pVertexReps)
        return;
    float t[4][3];
    Tetrahedron(t);
    float m[9];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            m[3 * c + k] = t[1 + c][k] - t[0][k];
    for (int i = 0; i < count; ++i) {
        float rhs[3];
        for (int k = 0; k < 3; ++k)
            rhs[k] = vertices[i][k] - m_vLocalCentroid[k] - t[0][k];
        float x[3] = {0.0f, 0.0f, 0.0f};
        Solve3x3System(m, rhs, x);
        SVertexRep& rep = m_pVertexReps[i];
        rep.w[0] = 1.0f - x[0] - x[1] - x[2];
        rep.w[1] = x[0];
        rep.w[2] = x[1];
        rep.w[3] = x[2];
        // The sum of squares shows how concentrated the weights are: 1 at a corner, 0.25 at the
        // centre.
        rep.sum2 = rep.w[0] * rep.w[0] + rep.w[1] * rep.w[1] + rep.w[2] * rep.w[2] + rep.w[3] * rep.w[3];
    }
}

// Reads the orientation off particles 1 to 3: x runs from 2 to 1, y is perpendicular to their
// plane and z completes the set. This relies on corners 1 and 2 lying along the object's x axis in
// kTetrahedron. Particle 4 counts only through the mean position.
void CRigidBody::SetMatPosFromTetrahedron()
{
    const float* p1 = m_Particles.particles[1].x;
    const float* p2 = m_Particles.particles[2].x;
    const float* p3 = m_Particles.particles[3].x;
    float x[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    vnorm(x);
    const float toMid[3] = {(p1[0] + p2[0]) * 0.5f - p3[0], (p1[1] + p2[1]) * 0.5f - p3[1],
                            (p1[2] + p2[2]) * 0.5f - p3[2]};
    float y[3];
    vcross(y, x, toMid);
    vnorm(y);
    float z[3];
    vcross(z, x, y);
    // The axes are stored in reverse, z first and x last; the vmmul below uses the matrix in this
    // layout.
    std::memcpy(m_mMatrix + 6, x, 12);
    std::memcpy(m_mMatrix + 3, y, 12);
    std::memcpy(m_mMatrix + 0, z, 12);
    float mean[3];
    MeanPosition(mean);
    float offset[3];
    vmmul(offset, m_vLocalCentroid, m_mMatrix);
    // The mean is the centroid's place in the world, so the rotated centroid is taken off to get
    // the origin. Without rotation, mean 10, 5, 0 and centroid 0, 2, 0 give 10, 3, 0.
    for (int k = 0; k < 3; ++k)
        m_vPosition[k] = mean[k] - offset[k];
}

void CRigidBody::Setup2()
{
    // Saved or copied flags can carry this bit although no weights exist yet. It is cleared first
    // and set again at the very end, so each early return leaves a body that Enable ignores.
    m_nFlags &= ~kFlagSetUp;
    if (!m_pGeom)
        return;
    bool boxOnly = true;
    if (PcPhysics()) {
        UpdateElevatorState();
        bool actorChild = false;
        if (m_pGeom->IsA<ZGROUP>()) {
            for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child && !actorChild;
                 child = child->Next())
                actorChild = GeomIsClass(child->m_pGeom, "ZTK3Actor");
        }
        // Bodies in an elevator or with an actor among their direct children ask for box vertices;
        // without PcPhysics all bodies do.
        boxOnly = m_rElevator != 0 || actorChild;
        const char* name = m_pGeom->GetName() ? m_pGeom->GetName() : "<NONAME>";
        if (GeomIsClass(m_pGeom, "ZItem") && SDL_strcasestr(name, "Item_Coin"))
            m_nFlags |= kFlagCoin;
    }
    // One buffer serves all bodies and is overwritten by the next set-up, so the vertices must be
    // turned into weights before this method returns.
    static float s_Buffer[kMaxVerticesPc][3];
    const int count = GetVertices(s_Buffer, boxOnly);
    PhysicsTraceVertices(m_pGeom->GetName() ? m_pGeom->GetName() : "<NONAME>", m_pGeom->GetRef(),
                         static_cast<uint32_t>(count));
    if (count <= 0)
        return;
    float centroid[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            centroid[k] += s_Buffer[i][k];
    // The centroid has to be stored before the calls below, which all work from it. The count is
    // above zero here, so the division holds.
    for (int k = 0; k < 3; ++k)
        m_vLocalCentroid[k] = centroid[k] / static_cast<float>(count);
    ToWorld(m_pGeom, m_vLocalCentroid, m_vLastCentre);
    InitParticles();
    InitVertexReps(s_Buffer, count);
    if (m_lVertexCount == 0)
        return;
    SetMatPosFromTetrahedron();
    m_pGeom->m_pBaseGeom->SetControl(0, 0x20);
    m_nFlags |= kFlagSetUp;
}

// Reverses InitVertexReps using the particles' current places: weights 0.5, 0.5, 0, 0 give the
// midpoint of particles 1 and 2.
void CRigidBody::VertexPoint(const SVertexRep& rep, float* out) const
{
    for (int k = 0; k < 3; ++k)
        out[k] = 0.0f;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            out[k] += rep.w[i] * m_Particles.particles[1 + i].x[k];
}

void CRigidBody::MeanPosition(float* out) const
{
    for (int k = 0; k < 3; ++k)
        out[k] = 0.25f * (m_Particles.particles[1].x[k] + m_Particles.particles[2].x[k] +
                          m_Particles.particles[3].x[k] + m_Particles.particles[4].x[k]);
}

// Adds up the particles' energy at a quarter of the usual half m v squared, so four particles of
// mass 1 count as one body of mass 1: all at speed 10 give 50. The mean velocity ignores mass and
// is written only if the caller passes a place for it.
float CRigidBody::KineticEnergy(float* meanVelocity) const
{
    float energy = 0.0f;
    float mean[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 1; i <= 4; ++i) {
        const Particle& p = m_Particles.particles[i];
        energy += p.mass * (p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]) / 8.0f;
        for (int k = 0; k < 3; ++k)
            mean[k] += p.v[k] * 0.25f;
    }
    if (meanVelocity)
        std::memcpy(meanVelocity, mean, 12);
    return energy;
}
