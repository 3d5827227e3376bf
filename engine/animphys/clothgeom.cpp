/*
 * Steps cloth, tie and plant meshes from the draw path and lends them the limited instances of a
 * cloth record. A draw reaches DrawIt either from DrawUpdate or, for geoms their owner draws, from
 * CorrectOwnerDrawMatrix; it gathers planes and obstacles in cloth space, runs the simulation and
 * copies the particles into the instance's prim. Cloths that use the same record share its entry
 * table, where an owner ref and a time stamp mark each claim, and Acquire sweeps out stale claims
 * before taking a free entry. A record has to be set before Initialize can anchor its particles,
 * and Initialize also notes the geom's own prim, which ReleaseInstance puts back.
 */
#include "engine/animphys/clothgeom.h"

#include "engine/actors/player.h"
#include "engine/animphys/clothnoise.h"
#include "engine/animphys/clothvertexmap.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/physicstrace.h"
#include "engine/foundation/clothkernel.h"
#include "engine/foundation/scratchpad.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/render.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/foundation/zmathvector.h"
#include "host/frametiming.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

KVN_GEOM_CLASS_DEFINE(ZCloth, 0x2000F6, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZTie, 0x20011C, "ZCloth")
KVN_GEOM_CLASS_DEFINE(ZPlant, 0x2000FD, "ZCloth")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZCloth>() && ZRegisterGeomClass<ZTie>() && ZRegisterGeomClass<ZPlant>();

ZMessageResolver s_ChangeWindSpeed("ChangeWindSpeed");
ZMessageResolver s_ChangeElasticity("ChangeElasticity");
ZMessageResolver s_ChangeCurvature("ChangeCurvature");

// Each item points to the one before it, so the info below starts from the last item and the chain
// ends at value 0.
const ZEnumItem kCollision[] = {{nullptr, 0, "NONE"}, {&kCollision[0], 1, "HERO"}, {&kCollision[1], 2, "ALL"}};
const ZEnumInfo s_CollisionInfo = {&kCollision[2], "ActorCollisionType", 4};
const ZEnumItem kWind[] = {{nullptr, 0, "NO"},
                           {&kWind[0], 1, "STATIC"},
                           {&kWind[1], 2, "PERLIN"},
                           {&kWind[2], 3, "MOVEMENTBASED"}};
const ZEnumInfo s_WindInfo = {&kWind[3], "WindType", 4};

// The list and prim-id properties are set-only; reading one answers empty.
void GetRefs(ZCloth&, REFTAB32&) {}
void GetPrimId(ZCloth&, uint32_t& prim) { prim = 0; }
void GetPlantPrimId(ZPlant&, uint32_t& prim) { prim = 0; }
// These wrappers give the property table plain functions to call, so that setting a property runs
// the setter's side effects, such as building a ref array or taking over a record, instead of only
// storing a value.
void SetAnchors(ZCloth& c, const REFTAB32& list) { c.SetAnchorBoxes(list); }
void SetPlanes(ZCloth& c, const REFTAB32& list) { c.SetCollisionPlanes(list); }
void SetConstraints(ZCloth& c, const uint32_t& prim) { c.SetClothConstraints(prim); }
void SetTensions(ZPlant& p, const uint32_t& prim) { p.SetTensionConstraints(prim); }
void GetHidden(ZTie& t, bool& on) { on = t.m_bHidden; }
void SetHidden(ZTie& t, const bool& on) { t.HideTie(on); }
void GetHiddenMirror(ZTie& t, bool& on) { on = t.m_bHiddenInMirrors; }
void SetHiddenMirror(ZTie& t, const bool& on) { t.HideTieInMirror(on); }

using RTP::kEnum;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

// The chain is written tail first because each node needs the address of the one after it; c1 is
// the head that ZCloth::Info uses. The instance count (c2) stands ahead of the constraint prim
// (c11), whose setter reads that count when it takes the record. Wind and elasticity go to both
// streams, since ClassCommand can change them during play.
const RTP::ZPropertyBase c12 = {nullptr, nullptr, kSaveStream, kMember<&ZCloth::m_vLastWorld>};
const RTP::ZPropertyBase c11 = {&c12, nullptr, kSceneStream, RTP::kAccessor<&GetPrimId, &SetConstraints>};
const RTP::ZPropertyBase c10 = {&c11, nullptr, kSceneStream, RTP::kAccessor<&GetRefs, &SetPlanes>};
const RTP::ZPropertyBase c9 = {&c10, nullptr, kSceneStream, RTP::kAccessor<&GetRefs, &SetAnchors>};
const RTP::ZPropertyBase c8 = {&c9, nullptr, kBoth, kMember<&ZCloth::m_fDamping>};
const RTP::ZPropertyBase c7 = {&c8, nullptr, kSceneStream, kMember<&ZCloth::m_fGravityScale>};
const RTP::ZPropertyBase c6 = {&c7, nullptr, kBoth, kMember<&ZCloth::m_fElasticity>};
const RTP::ZPropertyBase c5 = {&c6, nullptr, kBoth, kMember<&ZCloth::m_vWind>};
const RTP::ZPropertyBase c4 = {&c5, nullptr, kSceneStream, kEnum<&ZCloth::m_eWindType, s_WindInfo>};
const RTP::ZPropertyBase c3 = {&c4, nullptr, kSceneStream, kEnum<&ZCloth::m_eActorCollision, s_CollisionInfo>};
const RTP::ZPropertyBase c2 = {&c3, nullptr, kSceneStream, kMember<&ZCloth::m_lInstanceCount>};
const RTP::ZPropertyBase c1 = {&c2, nullptr, kSceneStream, kMember<&ZCloth::m_lIterations>};

const RTP::ZPropertyBase t2 = {nullptr, nullptr, kSaveStream, RTP::kAccessor<&GetHiddenMirror, &SetHiddenMirror>};
const RTP::ZPropertyBase t1 = {&t2, nullptr, kSaveStream, RTP::kAccessor<&GetHidden, &SetHidden>};

const RTP::ZPropertyBase p2 = {nullptr, nullptr, kSceneStream, RTP::kAccessor<&GetPlantPrimId, &SetTensions>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kBoth, kMember<&ZPlant::m_fCurvature>};

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The stored time is divided by 1024, so a value of 1536 becomes 1.5. Instance stamps and the
// sweep time are kept on this scale.
float GameTime(const TIMETYPE& time)
{
    return static_cast<float>(time.secs) / 1024.0f;
}

float Now()
{
    return g_pSysInterface ? GameTime(g_pSysInterface->m_FrameTime) : 0.0f;
}

float Previous()
{
    return g_pSysInterface ? GameTime(g_pSysInterface->m_PrevFrameTime) : 0.0f;
}

// A counted copy of a list's refs (count in *count); null for an empty list.
uint32_t* CopyRefs(const REFTAB32& list, uint32_t* count, bool (*keep)(ZGEOM*), bool groups)
{
    *count = 0;
    // The caller owns the returned array and frees it with delete[]. If the list has entries but
    // none pass the filter, the result is a non-null array with a count of 0, so loops must go by
    // the count.
    const int n = list.Count();
    if (n <= 0)
        return nullptr;
    // A group contributes its children: room for a few per entry, grown when needed.
    uint32_t capacity = static_cast<uint32_t>(n) * 4;
    auto* out = new (std::nothrow) uint32_t[capacity];
    if (!out)
        return nullptr;
    // Dead refs and geoms the filter turns down are skipped. When the array is full it doubles,
    // for example from 8 to 16 for a list of two; if that allocation fails, this ref is dropped
    // and those already copied stay valid.
    auto add = [&](ZGEOM* geom) {
        if (!geom || !keep(geom))
            return;
        if (*count == capacity) {
            auto* grown = new (std::nothrow) uint32_t[capacity * 2];
            if (!grown)
                return;
            std::memcpy(grown, out, capacity * sizeof(uint32_t));
            delete[] out;
            out = grown;
            capacity *= 2;
        }
        out[(*count)++] = static_cast<uint32_t>(geom->GetRef());
    };
    for (int i = 0; i < n; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list.GetRefNr(i));
        add(geom);
        // The group itself has already been offered to the filter above. Only its direct children
        // are added here; a group among them is not opened in turn.
        if (geom && groups && geom->IsA<ZGROUP>()) {
            for (ZBaseGeom* r = static_cast<ZGROUP*>(geom)->m_pFirstChild; r; r = r->Next())
                add(r->m_pGeom);
        }
    }
    return out;
}

bool AnyGeom(ZGEOM*)
{
    return true;
}

bool StandardObject(ZGEOM* geom)
{
    return geom->IsA<ZSTDOBJ>();
}

}  // namespace

const RTP::ZPropertyInfo ZCloth::Info = {&c1, &ZSTDOBJ::Info, "ZCloth"};
const RTP::ZPropertyInfo ZTie::Info = {&t1, &ZCloth::Info, "ZTie"};
const RTP::ZPropertyInfo ZPlant::Info = {&p1, &ZCloth::Info, "ZPlant"};

ZCloth::ZCloth(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record) {}

ZCloth::~ZCloth()
{
    // The record may already be gone with its prims: an instance left owned is freed by the
    // next sweep, since its owner no longer stamps it.
    delete[] m_pAnchors;
    delete[] m_pPlanes;
}

bool ZCloth::PostLoad(ISerializerStream& stream)
{
    // Loaded values of 0 are raised to 1, so at least one constraint iteration and one instance
    // are asked for.
    m_lIterations = std::max<uint32_t>(m_lIterations, 1);
    m_lInstanceCount = std::max<uint32_t>(m_lInstanceCount, 1);
    return ZSTDOBJ::PostLoad(stream);
}

void ZCloth::SetAnchorBoxes(const REFTAB32& list)
{
    delete[] m_pAnchors;
    // Entries of the list are kept whatever their class, and groups are not expanded: a group
    // stands as one anchor, tested by its own bound.
    m_pAnchors = CopyRefs(list, &m_lAnchors, &AnyGeom, false);
}

void ZCloth::SetCollisionPlanes(const REFTAB32& list)
{
    delete[] m_pPlanes;
    m_pPlanes = CopyRefs(list, &m_lPlanes, &StandardObject, true);
    // The refs beyond the limit stay in the array, but lowering the count hides them from
    // UpdatePlanes.
    if (m_lPlanes > ZClothSimulation::kMaxPlanes) {
        SDL_Log("cloth: %s has %u collision planes; the first %d are used", GetName() ? GetName() : "?", m_lPlanes,
                ZClothSimulation::kMaxPlanes);
        m_lPlanes = ZClothSimulation::kMaxPlanes;
    }
}

void ZCloth::SetClothConstraints(uint32_t prim)
{
    // A claim held in the old record has to be given up first, while the simulation still points
    // at that record's entry table. Prim 0 then stops here with no record noted.
    ReleaseInstance();
    m_pRecord = nullptr;
    m_lRecordPrim = 0;
    if (prim == 0)
        return;
    uint32_t size = 0;
    // The block is taken as writable because owner refs, stamps, the state word and the sweep time
    // are all written into the record itself.
    uint8_t* data = PrimBlock(prim, &size);
    if (data && SetClothRecord(data, size))
        m_lRecordPrim = prim;
}

bool ZCloth::SetClothRecord(uint8_t* data, size_t size)
{
    ReleaseInstance();
    m_pRecord = nullptr;
    if (!data || !m_Sim.SetRecord(data, size, m_lInstanceCount))
        return false;
    m_pRecord = data;
    m_Sim.SetInstanceBuffer(nullptr);
    const SClothRecordView& view = m_Sim.View();
    // The state word lives in the record, so only the first cloth to take it clears the owner
    // words. Clearing them again for a later cloth would wipe the claims of those already using
    // it.
    if (*view.m_pState == 0) {
        // The run-time instance table is the entry table itself: the unused word holds the
        // owning cloth's ref.
        for (uint32_t i = 0; i < view.m_lInstances; ++i)
            view.m_pEntries[i].m_lUnused = 0;
        *view.m_pState = 1;
    }
    // Until an instance is claimed, the geom shows the mesh of the first entry.
    if (view.m_lInstances && view.m_pEntries[0].m_lPrim && m_pBaseGeom)
        m_pBaseGeom->SetPrim(view.m_pEntries[0].m_lPrim);
    return true;
}

void ZCloth::Initialize(bool flag)
{
    std::memset(m_vLastWorld, 0, sizeof m_vLastWorld);
    m_Sim.m_bLastWorldSet = false;
    // Anchoring runs only while the record's state word is 1, the value SetClothRecord leaves
    // after clearing the owners.
    if (m_Sim.HasData() && *m_Sim.View().m_pState == 1) {
        float matrix[9], position[3];
        GetRootTM(matrix, position);
        struct SAnchorTest {
            const ZCloth* cloth;
            const float* matrix;
            const float* position;
        } test = {this, matrix, position};
        // Decides whether a particle's rest position lies in one of the anchor boxes. The point
        // goes from cloth space to world space with the cloth's root transform, then into each
        // anchor's own space, since bounds are tested locally. One hit is enough, and anchors
        // whose ref no longer resolves are passed over. The lambda captures nothing, so its data
        // travels through the user pointer.
        auto inside = [](const float* rest, void* user) {
            const auto& t = *static_cast<const SAnchorTest*>(user);
            float world[3];
            vmmul(world, rest, t.matrix);
            for (int k = 0; k < 3; ++k)
                world[k] += t.position[k];
            for (uint32_t a = 0; a < t.cloth->m_lAnchors; ++a) {
                ZGEOM* anchor = ZGEOM::RefToPtr(t.cloth->m_pAnchors[a]);
                if (!anchor)
                    continue;
                float m[9], p[3], rel[3], local[3];
                anchor->GetRootTM(m, p);
                for (int k = 0; k < 3; ++k)
                    rel[k] = world[k] - p[k];
                vmtmul(local, rel, m);
                if (anchor->CheckPointInsideBound(local))
                    return true;
            }
            return false;
        };
        m_Sim.Initialize(inside, &test);
    }
    // Order matters: a held instance has replaced the geom's prim, so it must be released before
    // the prim is read. Otherwise an instance's prim would be remembered as the cloth's own.
    ReleaseInstance();
    m_lOwnPrim = m_pBaseGeom ? m_pBaseGeom->GetPrim() : 0;
    if (flag) {
        m_fElasticity = Clamp01(m_fElasticity);
        m_fDamping = Clamp01(m_fDamping);
        // Refs are stored rather than pointers and are resolved again at each use. A ref of 0
        // stands for no player or no parent group.
        ZGEOM* hero = g_pGameData ? static_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
        m_rHero = hero ? static_cast<uint32_t>(hero->GetRef()) : 0;
        ZGEOM* group = hero && hero->m_pBaseGeom ? hero->m_pBaseGeom->ParentGroup() : nullptr;
        m_rHeroGroup = group ? static_cast<uint32_t>(group->GetRef()) : 0;
    }
    m_Sim.m_fAccumulator = 0.0f;
    m_Sim.m_iPlanes = 0;
}

void ZCloth::ReleaseInstance()
{
    if (m_iInstance < 0)
        return;
    // Clearing the owner word is what frees the entry for other cloths. The index is checked
    // against the present record before it is used.
    if (m_Sim.HasData() && static_cast<uint32_t>(m_iInstance) < m_Sim.View().m_lInstances)
        m_Sim.View().m_pEntries[m_iInstance].m_lUnused = 0;
    m_iInstance = -1;
    m_Sim.SetInstanceBuffer(nullptr);
    if (m_pBaseGeom && m_lOwnPrim)
        m_pBaseGeom->SetPrim(m_lOwnPrim);
}

// Takes back entries whose owner was not stepped lately. An entry stamped at the previous frame's
// time survives, an older one is freed: with a previous time of 10.0, a stamp of 10.0 stays and
// 9.9 goes.
void ZCloth::Sweep(float now, float previous)
{
    const SClothRecordView& view = m_Sim.View();
    // The sweep time is shared through the record, so a record is swept once per frame however
    // many cloths try to claim. A sweep at time 10.0 blocks others while the previous time is
    // below 10.0; in the next frame the previous time is 10.0 and the sweep runs again.
    if (previous < *view.m_pSweepTime)
        return;
    for (uint32_t i = 0; i < view.m_lInstances; ++i) {
        SClothInstanceEntry& entry = view.m_pEntries[i];
        if (!entry.m_lUnused || !(entry.m_fStamp < previous))
            continue;
        ZGEOM* owner = ZGEOM::RefToPtr(entry.m_lUnused);
        // The owner may be gone or may hold another entry by now, so it is told to let go only if
        // it still claims this index. The word is cleared below in either case, which covers
        // owners that no longer exist.
        if (owner && owner->IsA<ZCloth>() && static_cast<ZCloth*>(owner)->m_iInstance == static_cast<int>(i))
            static_cast<ZCloth*>(owner)->ReleaseInstance();
        entry.m_lUnused = 0;
    }
    *view.m_pSweepTime = now;
}

// Claims the first free entry for this cloth and prepares the simulation on it. False means there
// is no record or that every entry is taken; the cloth then keeps its current prim.
bool ZCloth::Acquire()
{
    if (!m_Sim.HasData())
        return false;
    const float now = Now();
    Sweep(now, Previous());
    const SClothRecordView& view = m_Sim.View();
    for (uint32_t i = 0; i < view.m_lInstances; ++i) {
        SClothInstanceEntry& entry = view.m_pEntries[i];
        if (entry.m_lUnused)
            continue;
        entry.m_lUnused = static_cast<uint32_t>(GetRef());
        // Stamping at once keeps the new claim from looking stale to the next sweep, and it stops
        // a second draw in this frame from stepping the cloth again.
        entry.m_fStamp = now;
        m_iInstance = static_cast<int>(i);
        // Settings are copied before Prepare so that it works with this cloth's values, and
        // obstacles left from an earlier frame are dropped.
        SyncSimulation();
        m_Sim.m_iObstacles = 0;
        m_Sim.Prepare(i, m_Sim.m_vGravity);
        if (m_pBaseGeom) {
            m_pBaseGeom->SetControl(ZBaseGeom::kControlLightChanged, 0);
            if (entry.m_lPrim)
                m_pBaseGeom->SetPrim(entry.m_lPrim);
        }
        return true;
    }
    return false;
}

// Copies the properties into the simulation. DrawIt calls it before each run, so a changed
// property takes effect the next time the cloth is stepped.
void ZCloth::SyncSimulation()
{
    m_Sim.m_lIterations = std::max<uint32_t>(m_lIterations, 1);
    m_Sim.m_eWindType = static_cast<int32_t>(m_eWindType);
    std::memcpy(m_Sim.m_vWind, m_vWind, sizeof m_vWind);
    // Elasticity is turned round into stiffness: 0.25 gives 0.75, and values outside 0 to 1 are
    // clamped first.
    m_Sim.m_fStiffness = 1.0f - Clamp01(m_fElasticity);
    m_Sim.m_fGravityScale = m_fGravityScale;
    m_Sim.m_fDamping = Clamp01(m_fDamping);
    m_Sim.m_bTie = m_bTie;
    // The simulation takes a plain function pointer, so the object is passed as user data and the
    // virtual call picks the plant's bending pass or the empty base version.
    m_Sim.m_pfnTensions = [](float* positions, void* user) { static_cast<ZCloth*>(user)->HandleTensions(positions); };
    m_Sim.m_pTensionsUser = this;
}

void ZCloth::UpdatePlanes(const float* matrix, const float* position)
{
    m_Sim.m_iPlanes = 0;
    // Planes that no longer resolve use up no slot, so the filled part of the array has no gaps.
    // The list is rebuilt for each run because both the cloth and its planes may have moved.
    for (uint32_t i = 0; i < m_lPlanes && m_Sim.m_iPlanes < ZClothSimulation::kMaxPlanes; ++i) {
        ZGEOM* plane = ZGEOM::RefToPtr(m_pPlanes[i]);
        if (!plane || !plane->m_pBaseGeom)
            continue;
        float m[9], p[3], rel[3];
        plane->GetRootTM(m, p);
        SClothPlane& out = m_Sim.m_aPlanes[m_Sim.m_iPlanes++];
        // Rows into the cloth's space, the position relative to the cloth.
        for (int r = 0; r < 3; ++r)
            vmtmul(out.m_mMatrix + 3 * r, m + 3 * r, matrix);
        for (int k = 0; k < 3; ++k)
            rel[k] = p[k] - position[k];
        vmtmul(out.m_vPosition, rel, matrix);
        plane->m_pBaseGeom->GetSize(out.m_vHalf);
    }
}

void ZCloth::CollectObstacles(const float* matrix, const float* position, bool pc, float* ownCentre)
{
    m_Sim.m_iObstacles = 0;
    m_Sim.m_bObstaclesInIterations = m_eWindType != ZClothSimulation::eWindNo && !pc;
    if (m_eActorCollision == eCollideNone || !m_pBaseGeom)
        return;
    const float radius = m_eActorCollision == eCollideHero ? 30.0f : (pc ? 30.0f : 35.0f);
    // A body matters only if its radius and the cloth's bounding radius can meet, so farther ones
    // are dropped below.
    const float reach = radius + m_pBaseGeom->GetRadius();
    ZGEOM* found[ZClothSimulation::kMaxObstacles];
    int count = 0;
    if (m_eActorCollision == eCollideHero) {
        // The player's parent group is preferred, and the player geom is used if no group was
        // found.
        ZGEOM* hero = ZGEOM::RefToPtr(m_rHeroGroup ? m_rHeroGroup : m_rHero);
        if (hero)
            found[count++] = hero;
    } else if (ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase) {
        // Matrix rows are stored in z, y, x order, which makes this the identity: the query box is
        // aligned with the world axes.
        static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float r = m_pBaseGeom->GetRadius();
        const float half[3] = {r, r, r};
        ZBaseGeom* geoms[4];
        const unsigned n = collision->GetGeomsInBox(geoms, geoms + 4, 0, kIdentity, ownCentre, half, 2, false, true, true);
        for (unsigned i = 0; i < n && count < ZClothSimulation::kMaxObstacles; ++i)
            if (geoms[i] && geoms[i]->m_pGeom && geoms[i]->m_pGeom != this && geoms[i]->m_pGeom->IsA<ZSTDOBJ>())
                found[count++] = geoms[i]->m_pGeom;
    }
    for (int i = 0; i < count; ++i) {
        float m[9], p[3];
        found[i]->GetRootTM(m, p);
        const float dx = p[0] - position[0];
        const float dz = p[2] - position[2];
        // Only the horizontal distance counts. Height is ignored, so a body well above or below
        // the cloth still passes.
        if (dx * dx + dz * dz > reach * reach)
            continue;
        SClothObstacle& out = m_Sim.m_aObstacles[m_Sim.m_iObstacles++];
        float from[3], to[3];
        // The body becomes a capsule along the second row of its matrix. With a radius of 30 the
        // end centres lie at 35 and 160, so the rounded ends reach from 5 to 190; with 35 they lie
        // at 40 and 155 and cover the same span.
        vaddscalar(from, p, m + 3, radius + 5.0f);
        vaddscalar(to, p, m + 3, 190.0f - radius);
        for (int k = 0; k < 3; ++k) {
            from[k] -= position[k];
            to[k] -= position[k];
        }
        // The end points were made relative to the cloth just above; this turns them into its
        // axes, the space UpdatePlanes uses as well.
        vmtmul(out.m_vFrom, from, matrix);
        vmtmul(out.m_vTo, to, matrix);
        out.m_fRadius = radius;
    }
}

bool ZCloth::CutSequenceGravity() const
{
    // Both conditions are needed: a cut sequence must be running in the renderer, and the player
    // must be a linked object flagged as taking part in it.
    const ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    if (!render || render->m_lCutSequenceCount == 0)
        return false;
    ZGEOM* hero = ZGEOM::RefToPtr(m_rHero);
    return hero && hero->IsA<ZLNKOBJ>() && static_cast<ZLNKOBJ*>(hero)->m_bCutSequence;
}

void ZCloth::DrawIt(const float* matrix, const float* position)
{
    if (!m_Sim.HasData() || m_Sim.View().m_lParticles == 0)
        return;
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // When no time has passed, the particles and the stamp stay as they are.
    if (dt <= 0.0f)
        return;
    const float now = Now();
    SClothInstanceEntry* entry = m_iInstance >= 0 ? &m_Sim.View().m_pEntries[m_iInstance] : nullptr;
    // The cloth has already been stepped at this time, for instance by an earlier draw in the same
    // frame. Stepping again would make it run faster the more often it is drawn.
    if (entry && std::fabs(entry->m_fStamp - now) <= 1e-6f)
        return;
    SyncSimulation();
    // The last world position is a saved property of the cloth, while the simulation works on its
    // own copy. It is therefore copied in before the run and copied back afterwards.
    std::memcpy(m_Sim.m_vLastWorld, m_vLastWorld, sizeof m_vLastWorld);
    // Without the PS2 frame rate, being drawn is enough to keep the claim alive. With it, the
    // stamp moves only when at least one step was made, further down.
    if (!PS2FrameRate() && entry)
        entry->m_fStamp = now;
    const bool pc = PcPhysics();
    float centre[3] = {0.0f, 0.0f, 0.0f}, worldCentre[3];
    if (m_pBaseGeom)
        m_pBaseGeom->GetCen(centre);
    vmmul(worldCentre, centre, matrix);
    for (int k = 0; k < 3; ++k)
        worldCentre[k] += position[k];
    UpdatePlanes(matrix, position);
    CollectObstacles(matrix, position, pc, worldCentre);
    // While a cut-sequence camera films the player's staged body, gravity comes through the
    // cloth's own transform rather than the matrix it is drawn with.
    float ownMatrix[9], ownPosition[3];
    if (CutSequenceGravity()) {
        GetRootTM(ownMatrix, ownPosition);
        m_Sim.m_pGravityFrame = ownMatrix;
    }
    const int steps = m_Sim.Frame(dt, matrix, position, centre);
    // The pointer may refer to the local array above, so it has to be cleared before this function
    // returns.
    m_Sim.m_pGravityFrame = nullptr;
    std::memcpy(m_vLastWorld, m_Sim.m_vLastWorld, sizeof m_vLastWorld);
    // A movement-based wind is the movement of the last step: the cloth keeps it as its wind.
    if (m_eWindType == ZClothSimulation::eWindMovement)
        std::memcpy(m_vWind, m_Sim.m_vWind, sizeof m_vWind);
    if (steps > 0 && entry)
        entry->m_fStamp = now;
    // The simulation had no instance to work on, so one is claimed now. If that succeeds, the
    // instance's prepared particles can go to the mesh in this same draw.
    if (steps == ZClothSimulation::kNoInstance)
        Acquire();
    if (steps != 0 && m_iInstance >= 0)
        UpdateMesh();
}

void ZCloth::UpdateMesh()
{
    const SClothRecordView& view = m_Sim.View();
    const SClothInstanceEntry& entry = view.m_pEntries[m_iInstance];
    const float* positions = m_Sim.Current();
    // Also computes the vertex normals and leaves them in the scratchpad. That memory is shared
    // with other kernels, so the normals must be consumed before another one runs. On failure the
    // mesh keeps its earlier shape.
    if (!Cloth_UpdatePrims(positions, view.m_pTriangles, static_cast<int>(view.m_lTriangles),
                           static_cast<int>(view.m_lParticles), view.m_pWelded, static_cast<int>(view.m_lWelded)))
        return;
    const auto* normals = reinterpret_cast<const float*>(g_Scratchpad + kScratchpadClothNormals);
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    uint32_t prim = entry.m_lPrim;
    if (prims && prim && PcDataActive()) {
        ClothWritePcMesh(prims, prim, view.m_pRest, view.m_lParticles, positions, normals);
    } else if (prims && prim) {
        // Each range fills one prim in a chain of sub-prims, and the loop ends early if the chain
        // is shorter than the range table. The range's first value is added to a float pointer, so
        // it is an offset in floats, not in particles.
        for (uint32_t r = 0; r < view.m_lRanges && prim; ++r) {
            const uint32_t first = view.m_pRanges[2 * r];
            const int count = static_cast<int>(view.m_pRanges[2 * r + 1]);
            prims->SetPrimExtraData(prim, 1, positions + first, count);
            prims->SetPrimExtraData(prim, 4, normals + first, count);
            prim = prims->GetSubPrim(prim, 1);
        }
    }
    if (m_pBaseGeom)
        m_pBaseGeom->SetControl(ZBaseGeom::kControlLightChanged, 0);
}

void ZCloth::DrawUpdate()
{
    // Geoms drawn by an owner are stepped through CorrectOwnerDrawMatrix, which receives the
    // matrix they are really drawn with. Stepping them here would use the root transform instead
    // and use up the frame's one update.
    if (!m_pBaseGeom || (m_pBaseGeom->GetControl() & ZBaseGeom::kControlOwnerDraw))
        return;
    float matrix[9], position[3];
    GetRootTM(matrix, position);
    DrawIt(matrix, position);
}

void ZCloth::CorrectOwnerDrawMatrix(float* matrix, float* position, ZGEOM*, int)
{
    // Rows z, y, x: new x = −old y, new y = old z, new z = −old x.
    float turned[9];
    for (int k = 0; k < 3; ++k) {
        turned[0 + k] = -matrix[6 + k];
        turned[3 + k] = matrix[0 + k];
        turned[6 + k] = -matrix[3 + k];
    }
    std::memcpy(matrix, turned, sizeof turned);
    DrawIt(matrix, position);
}

int ZCloth::ClassCommand(unsigned short id, void* data)
{
    // The base class sees the command first, but its result is dropped and 0 is returned in all
    // cases.
    ZSTDOBJ::ClassCommand(id, data);
    if (id == 0 || !data)
        return 0;
    if (id == s_ChangeWindSpeed.Id()) {
        // The data must hold three floats for the wind; the elasticity command below reads a
        // single float.
        std::memcpy(m_vWind, data, sizeof m_vWind);
    } else if (id == s_ChangeElasticity.Id()) {
        float value;
        std::memcpy(&value, data, sizeof value);
        m_fElasticity = Clamp01(value);
    }
    return 0;
}

float ZCloth::PerlinNoise(const float* point)
{
    return std::fabs(noise3d(point));
}

ZTie::ZTie(const char* name, ZBaseGeom* record) : ZCloth(name, record)
{
    // SyncSimulation hands this flag to the simulation, so it is set before the tie can be drawn.
    m_bTie = true;
}

// A change has the views ask the tie again which prims it hides.
void ZTie::HideTie(bool hide)
{
    // Setting the value it already has asks nothing of the renderer.
    if (hide != m_bHidden) {
        if (ZRender* render = SceneRenderTarget())
            render->ReevaluatePrimHiding(m_pBaseGeom);
    }
    m_bHidden = hide;
}

void ZTie::HideTieInMirror(bool hide)
{
    if (hide != m_bHiddenInMirrors) {
        if (ZRender* render = SceneRenderTarget())
            render->ReevaluatePrimHiding(m_pBaseGeom);
    }
    m_bHiddenInMirrors = hide;
}

int ZPlant::ClassCommand(unsigned short id, void* data)
{
    // The cloth's own commands are handled first, so a plant also answers to wind and elasticity
    // changes.
    ZCloth::ClassCommand(id, data);
    if (id != 0 && data && id == s_ChangeCurvature.Id())
        std::memcpy(&m_fCurvature, data, sizeof m_fCurvature);
    return 0;
}

bool PlantTensionRecordCheck(const uint8_t* data, size_t size, uint32_t particles,
                             const PlantTensionConstraint** tensions, uint32_t* count)
{
    *tensions = nullptr;
    *count = 0;
    if (!data || size < 4) {
        SDL_Log("cloth: a tension record of %zu bytes holds no count", size);
        return false;
    }
    uint32_t n;
    std::memcpy(&n, data, 4);
    // Dividing the remaining bytes, rather than multiplying the count, keeps a huge count from
    // overflowing. A record of 36 bytes has room for (36 - 4) / 16 = 2 tensions.
    if (n > (size - 4) / sizeof(PlantTensionConstraint)) {
        SDL_Log("cloth: %u tensions do not fit in a record of %zu bytes", n, size);
        return false;
    }
    const auto* records = reinterpret_cast<const PlantTensionConstraint*>(data + 4);
    for (uint32_t i = 0; i < n; ++i) {
        const PlantTensionConstraint& t = records[i];
        if (t.a >= particles || t.b >= particles || t.c >= particles) {
            SDL_Log("cloth: tension %u names a particle beyond the plant's %u", i, particles);
            return false;
        }
    }
    *tensions = records;
    *count = n;
    return true;
}

// Pulls c towards the weighted point wa*a + wb*b until the gap is no longer than the curvature.
// Each particle moves in proportion to its free value, so one with 0 stays put. Tensions are
// solved in turn on the live positions, so later ones see the moves of earlier ones.
void PlantHandleTensions(float* positions, const float* free, uint32_t particles,
                         const PlantTensionConstraint* tensions, uint32_t count, float curvature)
{
    for (uint32_t i = 0; i < count; ++i) {
        const PlantTensionConstraint& t = tensions[i];
        if (t.a >= particles || t.b >= particles || t.c >= particles)
            continue;
        float* a = positions + 3 * t.a;
        float* b = positions + 3 * t.b;
        float* c = positions + 3 * t.c;
        float d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = t.wa * a[k] + t.wb * b[k] - c[k];
        const float length = vlen(d);
        // Gaps within the allowed curvature need no correction. The negated test also skips a
        // length that is not a number.
        if (!(length > curvature))
            continue;
        // Dividing by this sum makes the three moves together close exactly the excess. With both
        // weights 0.5, all particles free, a gap of 3 and a curvature of 0, h is 1.5 and k is 2: a
        // and b move by 1 each and c by 2, which closes the gap of 3. A sum of 0 means nothing can
        // move.
        const float h = t.wa * t.wa * free[t.a] + t.wb * t.wb * free[t.b] + free[t.c];
        if (h == 0.0f)
            continue;
        const float k = (length - curvature) / h;
        for (int j = 0; j < 3; ++j) {
            const float unit = d[j] / length;
            a[j] -= unit * k * t.wa * free[t.a];
            b[j] -= unit * k * t.wb * free[t.b];
            c[j] += unit * k * free[t.c];
        }
    }
}

void ZPlant::SetTensionConstraints(uint32_t prim)
{
    m_pTensions = nullptr;
    m_lTensions = 0;
    if (prim == 0)
        return;
    uint32_t size = 0;
    const uint8_t* data = PrimBlock(prim, &size);
    // Without cloth data the real particle count is unknown, so indices are checked against the
    // general maximum. PlantHandleTensions tests them again against the actual count.
    const uint32_t particles = Simulation().HasData() ? Simulation().View().m_lParticles : kClothMaxParticles;
    PlantTensionRecordCheck(data, size, particles, &m_pTensions, &m_lTensions);
}

void ZPlant::HandleTensions(float* positions)
{
    // A plant without tensions or without a cloth record skips the bending pass.
    if (!m_pTensions || !Simulation().HasData())
        return;
    const SClothRecordView& view = Simulation().View();
    PlantHandleTensions(positions, view.m_pFree, view.m_lParticles, m_pTensions, m_lTensions, m_fCurvature);
}
