/*
 * Runs a crowd of walking instances over a grid of flow cells laid across the root geom. Property
 * setters gather the flow block, templates and box lists; ClassInit then decides whether the crowd
 * can live, and ClassInit2 builds states, scheduler, animation controllers, instances and lookup
 * map. A null m_pFlowData means the crowd stays inert, and the later stages test for it. Each
 * frame advances animations, states, movement and collisions, then refiles the instances by cell
 * so that neighbours can be found without scanning the whole crowd. Instance positions are in map
 * coordinates, which RootToMap derives from world points.
 */
#include "game/actors/hflow.h"

#include "engine/actors/player.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zfilename.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/hflowanim.h"
#include "game/actors/hflowlnkobj.h"
#include "game/actors/hflowvisibility.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZHFlow, ZHFlow::kClass, "ZSTDOBJ")

namespace {

const bool s_bHFlowRegistered = ZRegisterGeomClass<ZHFlow>();

using RTP::kSaveStream;
using RTP::kSceneStream;
using F = ZHFlow;

// The picture file is read and ignored; the offset is write-only; list getters give nothing back;
// the obstacle list is read and ignored (obstacles come from the flow block).
void GetFlowPicture(F&, ZFILENAME&) {}
void SetFlowPicture(F&, const ZFILENAME&) {}
void GetFlowOffset(F&, int32_t& v) { v = 0; }
void SetFlowOffset(F& f, const int32_t& v) { f.SetFlowDataOffset(v); }
void GetList(F&, REFTAB32&) {}
void SetInstances(F& f, const REFTAB32& v) { f.SetInstanceObjects(v); }
void SetLights(F& f, const REFTAB32& v) { f.SetLightList(v); }
void SetStaticBoxes(F& f, const REFTAB32& v) { f.SetStaticBoxList(v); }
void SetMovingBoxes(F& f, const REFTAB32& v) { f.SetMovingBoxList(v); }
void SetObstacles(F&, const REFTAB32&) {}
void GetCount(F& f, uint32_t& v) { v = f.m_lInstanceCount; }
void SetCount(F& f, const uint32_t& v) { f.SetInstanceCount(v); }

// The entries are linked backwards, each naming the previous one, so Info starts the chain at
// s_Flow1 and a new entry must be linked in to be seen.
const RTP::ZPropertyBase s_Flow12 = {nullptr, nullptr, kSceneStream, RTP::kAccessor<GetCount, SetCount>};
const RTP::ZPropertyBase s_Flow11 = {&s_Flow12, nullptr, kSceneStream | kSaveStream, RTP::kAccessor<GetList, SetObstacles>};
const RTP::ZPropertyBase s_Flow10 = {&s_Flow11, nullptr, kSceneStream | kSaveStream, RTP::kAccessor<GetList, SetMovingBoxes>};
const RTP::ZPropertyBase s_Flow9 = {&s_Flow10, nullptr, kSceneStream | kSaveStream, RTP::kAccessor<GetList, SetStaticBoxes>};
const RTP::ZPropertyBase s_Flow8 = {&s_Flow9, nullptr, kSceneStream | kSaveStream, RTP::kAccessor<GetList, SetLights>};
const RTP::ZPropertyBase s_Flow7 = {&s_Flow8, nullptr, kSceneStream | kSaveStream, RTP::kAccessor<GetList, SetInstances>};
const RTP::ZPropertyBase s_Flow6 = {&s_Flow7, nullptr, kSceneStream, RTP::kMember<&F::m_fReserved>};
const RTP::ZPropertyBase s_Flow5 = {&s_Flow6, nullptr, kSceneStream, RTP::kMember<&F::m_bReserved>};
const RTP::ZPropertyBase s_Flow4 = {&s_Flow5, nullptr, kSceneStream, RTP::kAccessor<GetFlowOffset, SetFlowOffset>};
const RTP::ZPropertyBase s_Flow3 = {&s_Flow4, nullptr, kSceneStream, RTP::kAccessor<GetFlowPicture, SetFlowPicture>};
const RTP::ZPropertyBase s_Flow2 = {&s_Flow3, nullptr, kSceneStream, RTP::kMember<&F::m_fMapSizeY>};
const RTP::ZPropertyBase s_Flow1 = {&s_Flow2, nullptr, kSceneStream, RTP::kMember<&F::m_fMapSizeX>};

// A map coordinate as a cell index in [0, n - 1].
int CellIndex(float v, uint32_t n)
{
    // Written as a negated comparison so that NaN also lands in cell 0, along with negative
    // values.
    if (!(v >= 0.0f))
        return 0;
    // Tested before the cast, so huge or infinite values never reach the int conversion. With n =
    // 64, 64.0 gives 63 and 63.7 gives 63 as well.
    if (v >= float(n))
        return int(n) - 1;
    return int(v);
}

}  // namespace

const RTP::ZPropertyInfo ZHFlow::Info = {&s_Flow1, &ZSTDOBJ::Info, "ZHFlow"};

// Frees what the crowd itself allocated; an inert crowd holds nulls here, which delete accepts.
// Templates and boxes are scene geoms that are only pointed to, so they are left alone.
ZHFlow::~ZHFlow()
{
    for (ZStateBase*& state : m_apStates) {
        delete state;
        state = nullptr;
    }
    delete m_pScheduler;
    m_pScheduler = nullptr;
    delete m_pBoneArrays;
    m_pBoneArrays = nullptr;
    ReleaseHandedBones();
    for (ZAnimBufferControler*& controller : m_apAnimControlers) {
        delete controller;
        controller = nullptr;
    }
    delete[] m_pInstances;
    m_pInstances = nullptr;
    delete[] m_pLookupMap;
    m_pLookupMap = nullptr;
}

// ---- properties ----

// The map and the count size the crowd's arrays: once it is set up, a stream naming them again
// (a scene stream read over a live crowd) changes nothing.
void ZHFlow::SetFlowDataOffset(int32_t offset)
{
    if (m_pScheduler || m_pLookupMap)
        return;
    const uint8_t* buffer = g_pEngineData ? g_pEngineData->GetStaticBuffer() : nullptr;
    const uint32_t size = g_pEngineData ? g_pEngineData->GetStaticBufferSize() : 0;
    // The pointer is set only if the block was read successfully; otherwise it is null and the
    // crowd stays inert.
    m_pFlowData = HFlowReadFlowBlock(buffer, size, offset, m_Flow) ? buffer + offset : nullptr;
}

void ZHFlow::SetInstanceCount(uint32_t count)
{
    // The count is the length of m_pInstances, which the frame loops walk, so it must not change
    // once that array exists.
    if (!m_pScheduler && !m_pInstances)
        m_lInstanceCount = count;
}

// Appends to the templates already held, so reading a list with no entries leaves them as they
// are.
void ZHFlow::SetInstanceObjects(const REFTAB32& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list.GetRefNr(i));
        if (!geom || !geom->IsA<ZHFlowLnkObj>())
            continue;
        // Hidden before the capacity test, so a template that finds no free slot does not stay
        // visible in the scene either.
        geom->Hide(true);
        if (m_nTemplates < kMaxTemplates)
            m_apTemplates[m_nTemplates++] = static_cast<ZHFlowLnkObj*>(geom);
    }
}

void ZHFlow::SetStaticBoxList(const REFTAB32& list)
{
    static constexpr char kSuffix[] = "HFlowBox";
    for (int i = 0; i < list.Count() && m_nStaticBoxes < kMaxBoxes; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list.GetRefNr(i));
        if (!geom)
            continue;
        const char* name = geom->GetName();
        if (!name || !*name)
            name = "<NONAME>";
        const size_t length = SDL_strlen(name);
        // Only geoms whose name ends in the suffix, in any case, take a slot. The suffix has 8
        // characters, so a 15-character name is compared from its eighth character on; the length
        // test keeps that start inside the name.
        if (length >= sizeof kSuffix - 1 && SDL_strcasecmp(name + length - (sizeof kSuffix - 1), kSuffix) == 0)
            m_apStaticBoxes[m_nStaticBoxes++] = geom;
    }
}

void ZHFlow::SetMovingBoxList(const REFTAB32& list)
{
    for (int i = 0; i < list.Count() && m_nMovingBoxes < kMaxBoxes; ++i) {
        if (ZGEOM* geom = ZGEOM::RefToPtr(list.GetRefNr(i)))
            m_apMovingBoxes[m_nMovingBoxes++] = geom;
    }
}

// ---- class hooks ----

void ZHFlow::CalcCenSize()
{
    // The X and Y values are half of the span RootToMap lays the grid over: a map size of 40 spans
    // 4000 units and gives 2000 here. The radius is the length of the size vector plus a margin of
    // 1.
    const float centre[3] = {0.0f, 0.0f, 100.0f};
    const float size[3] = {m_fMapSizeX * 50.0f, m_fMapSizeY * 50.0f, 100.0f};
    SetCen(centre);
    SetSize(size);
    SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

// A crowd is published as "rCrowd" only when it will live: its flow block read, its map sizes
// usable (finite and positive) and at least one template usable. Templates whose blocks proved
// bad are left out.
void ZHFlow::ClassInit()
{
    ZSTDOBJ::ClassInit();
    if (!m_pFlowData || !g_pEngineData)
        return;
    const char* name = GetName() ? GetName() : "<NONAME>";
    // RootToMap and GetRootToMapScale divide by these sizes, so zero, negative or non-finite ones
    // are turned away here.
    if (!(std::isfinite(m_fMapSizeX) && m_fMapSizeX > 0.0f && std::isfinite(m_fMapSizeY) && m_fMapSizeY > 0.0f)) {
        SDL_Log("crowd: %s: map size %g x %g is not usable; it stays inert", name, double(m_fMapSizeX),
                double(m_fMapSizeY));
        // Clearing the pointer is what makes ClassInit2 stop early.
        m_pFlowData = nullptr;
        return;
    }
    // Compacts in place: kept never runs ahead of i, so no entry is overwritten before it is read.
    // If only the middle one of three templates is bad, the third moves to slot 1 and the count
    // becomes 2.
    int kept = 0;
    for (int i = 0; i < m_nTemplates; ++i) {
        if (m_apTemplates[i]->Usable())
            m_apTemplates[kept++] = m_apTemplates[i];
    }
    m_nTemplates = kept;
    if (m_nTemplates == 0) {
        SDL_Log("crowd: %s has no usable templates; it stays inert", name);
        m_pFlowData = nullptr;
        return;
    }
    CSharedCom* scene = g_pEngineData->GetSceneCom();
    int previous = 0;
    scene->GetVal("rCrowd", &previous);
    scene->SetVal("rCrowd", int(GetRef()), eCOMTypeGRef);
}

void ZHFlow::ClassInit2()
{
    ZSTDOBJ::ClassInit2();
    // The map conversions work from this stored root, not from the geom's transform at the time of
    // the call.
    GetRootTM(m_mRoot, m_vRoot);
    if (!m_pFlowData)
        return;
    CreateStates();
    for (int i = 0; i < m_nTemplates; ++i)
        m_apTemplates[i]->Hide(true);
    // From here on the property setters for flow offset and instance count refuse changes.
    m_pScheduler = new ZStateScheduler();
    EnableClassCall(16);
    AssignControllers();
    // Has to come before CreateLookupMap, whose first fill walks m_pInstances.
    CreateInitialFlowInstances();
    CreateLookupMap();
    m_pBoneArrays = new ZBoneArrayManager();
    m_pBoneArrays->Init(256, 800, true);
    CollectAccesories();
}

// Each distinct raw-bones block of the templates gets the next controller slot, written into the
// block; templates sharing a block share the slot. A third block finds no slot and its templates
// are animated by slot 0's.
void ZHFlow::AssignControllers()
{
    // All blocks are marked unassigned before any slot is given out, so an index left in a block
    // from earlier is not taken for a current one.
    for (int i = 0; i < m_nTemplates; ++i) {
        if (uint8_t* bones = m_apTemplates[i]->m_pRawBones)
            bones[1] = 255;
    }
    int slots = 0;
    for (int i = 0; i < m_nTemplates; ++i) {
        uint8_t* bones = m_apTemplates[i]->m_pRawBones;
        // A block that no longer reads 255 was handled through an earlier template. Blocks A, B,
        // A, C thus give slots 0 and 1, A's shared slot 0, and slot 0 again for C.
        if (!bones || bones[1] != 255)
            continue;
        if (slots == 2) {
            SDL_Log("crowd: template %s brings a third skeleton; it shares the first one's animations",
                    m_apTemplates[i]->GetName() ? m_apTemplates[i]->GetName() : "<NONAME>");
            bones[1] = 0;
            continue;
        }
        m_apRawBones[slots] = bones;
        m_apAnimControlers[slots] = new ZAnimBufferControler(m_apTemplates[i], bones, m_pBonesAlloc);
        m_apAnimControlers[slots]->Init(g_M06AnimSubsetLists);
        // Outside a view fill until the first one: a shot before it takes no block.
        m_apAnimControlers[slots]->m_nNoAlloc = 1;
        bones[1] = uint8_t(slots++);
    }
}

void ZHFlow::ClassFrameUpdate()
{
    if (!Active())
        return;
    for (ZAnimBufferControler* controller : m_apAnimControlers) {
        if (controller && g_pSysInterface) {
            controller->m_lTime = int32_t(g_pSysInterface->m_FrameTime.secs >> 5);
            controller->Update(g_pSysInterface->m_fDeltaFrameTime);
        }
    }
    // Without a player the position stays at the map's origin, not at its last value.
    m_vPlayerMapPos[0] = m_vPlayerMapPos[1] = m_vPlayerMapPos[2] = 0.0f;
    if (ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr) {
        float world[3];
        player->GetWorldPosition(world);
        RootToMap(m_vPlayerMapPos, world);
    }
    // The lookup map is rebuilt last, so that its cells match the positions left by movement and
    // collision.
    m_pScheduler->Update(*this);
    UpdateMovingFlowInstances();
    FlowInstanceCollision();
    UpdateLookupMap();
}

// ---- states ----

void ZHFlow::ChangeState(ZFlowInstance& instance, uint8_t state)
{
    // Rejects a change to the current state and any state outside m_apStates, since m_eState is
    // used as an index into that array on the next change.
    if (instance.m_eState == state || state >= ZHFlowState::kStates)
        return;
    if (instance.m_eState != ZHFlowState::NONE) {
        // A state this crowd has no object for (dancing on a plain crowd) is not left.
        ZStateBase* current = m_apStates[instance.m_eState];
        if (!current || !current->AcceptStateLeave(instance, state))
            return;
        current->StateLeave(*this, instance);
    }
    // Set between the two calls: StateLeave still sees the old state and StateEnter already sees
    // the new one, so a further ChangeState made from StateEnter starts from the right place.
    instance.m_eState = state;
    if (ZStateBase* next = m_apStates[state])
        next->StateEnter(*this, instance);
}

void ZHFlow::CalculateNewState(ZFlowInstance& instance)
{
    ChangeState(instance, ZHFlowState::WALK);
}

uint8_t ZHFlow::RandomByte(const ZFlowInstance& instance) const
{
    // Picked by index, not drawn anew: an instance gets the same byte for as long as the table is
    // unchanged, and instances 3 and 259 share one. Gives 0 while there is no scheduler.
    return m_pScheduler ? m_pScheduler->m_abRandom[IndexOf(instance) & 255] : 0;
}

float ZHFlow::Speed(const ZFlowInstance& instance, int state, int mode) const
{
    const int controller = (instance.m_nFlags & kController1) ? 1 : 0;
    // The table holds 256 speeds per controller, 32 per state, 8 per mode, and the instance's
    // index picks one of the eight. Controller 1, state 2, mode 3 and instance 13 read entry 256 +
    // 64 + 24 + 5 = 349. A state above 7 or a mode above 3 would run into a neighbouring block.
    return m_afAnimSpeed[controller * 256 + state * 32 + mode * 8 + (IndexOf(instance) & 7)];
}

// ---- map ----

void ZHFlow::RootToMap(float* out, const float* point) const
{
    const float d[3] = {point[0] - m_vRoot[0], point[1] - m_vRoot[1], point[2] - m_vRoot[2]};
    float l[3];
    vmtmul(l, d, m_mRoot);
    // The root lies at the middle of the grid. With a map size of 40 and 64 cells, a local offset
    // of 1000 gives (0.25 + 0.5) * 64 = 48. Results are not clamped, and the height stays in world
    // units.
    out[0] = (l[0] / (m_fMapSizeX * 100.0f) + 0.5f) * float(m_Flow.m_lWidth);
    out[1] = (l[1] / (m_fMapSizeY * 100.0f) + 0.5f) * float(m_Flow.m_lHeight);
    out[2] = l[2];
}

int16_t ZHFlow::RootVectorToMapDirection(const float* direction) const
{
    // Both ends are mapped and subtracted, which cancels the root's position and the half-grid
    // shift but keeps the separate X and Y scales, so the angle is the one seen on the map.
    const float end[3] = {m_vRoot[0] + direction[0], m_vRoot[1] + direction[1], m_vRoot[2] + direction[2]};
    float a[3], b[3];
    RootToMap(a, m_vRoot);
    RootToMap(b, end);
    const float angle = GetAngle(a[0] - b[0], a[1] - b[1]);
    // A full turn is 65536 steps: a quarter turn is 16384, and a negative one wraps to 49152,
    // which reads as -16384 in the signed result.
    return int16_t(uint16_t(int(angle / (2.0f * float(M_PI)) * 65536.0f) & 0xFFFF));
}

float ZHFlow::GetRootToMapScale() const
{
    // Averages the cells per world unit of both axes: 64 and 32 cells over 4000 units each give
    // 0.016 and 0.008, hence 0.012. It is exact only where the two axes agree.
    return 0.5f * (float(m_Flow.m_lWidth) / (m_fMapSizeX * 100.0f) + float(m_Flow.m_lHeight) / (m_fMapSizeY * 100.0f));
}

uint32_t ZHFlow::CellAt(const float* mapPos) const
{
    // Without a flow block the grid sizes cannot be relied on, and a size of 0 would make
    // CellIndex return -1.
    if (!m_pFlowData)
        return 0;
    // Positions outside the map read the nearest border cell.
    return m_Flow.Cell(uint32_t(CellIndex(mapPos[0], m_Flow.m_lWidth)), uint32_t(CellIndex(mapPos[1], m_Flow.m_lHeight)));
}

void ZHFlow::CreateLookupMap()
{
    if (!m_pFlowData)
        return;
    // Allocated once; SetFlowDataOffset leaves the grid alone as soon as this map exists, so its
    // size keeps fitting.
    if (!m_pLookupMap)
        m_pLookupMap = new int16_t[size_t(m_Flow.m_lWidth) * m_Flow.m_lHeight];
    UpdateLookupMap();
}

void ZHFlow::UpdateLookupMap()
{
    if (!m_pLookupMap)
        return;
    const size_t cells = size_t(m_Flow.m_lWidth) * m_Flow.m_lHeight;
    // Zero marks an empty cell. Clearing the cells is enough, as the loop below rewrites the link
    // of every instance.
    SDL_memset(m_pLookupMap, 0, cells * sizeof(int16_t));
    for (uint32_t i = 0; i < m_lInstanceCount; ++i) {
        ZFlowInstance& instance = m_pInstances[i];
        const size_t cell = size_t(CellIndex(instance.m_vPos[1], m_Flow.m_lHeight)) * m_Flow.m_lWidth +
                            size_t(CellIndex(instance.m_vPos[0], m_Flow.m_lWidth));
        const int16_t first = m_pLookupMap[cell];
        instance.m_pLookupNext = first ? &m_pInstances[(first - 1) / 12] : nullptr;
        // Pushes the instance to the front of its cell's list. The + 1 keeps instance 0 apart from
        // an empty cell. If 3 and then 7 share a cell, 7 reads 37, links to (37 - 1) / 12 = 3 and
        // stores 85. Codes fit int16_t up to index 2730, which gives 32761.
        m_pLookupMap[cell] = int16_t(i * 12 + 1);
    }
}

// Returns the head of the cell's list, to be followed through m_pLookupNext. Cells off the grid
// give null, not the border cell as in CellAt, so a search across the edge does not meet border
// instances twice.
ZHFlow::ZFlowInstance* ZHFlow::FlowInstancesLookup(int x, int y) const
{
    if (!m_pLookupMap || x < 0 || y < 0 || uint32_t(x) >= m_Flow.m_lWidth || uint32_t(y) >= m_Flow.m_lHeight)
        return nullptr;
    const int16_t first = m_pLookupMap[size_t(y) * m_Flow.m_lWidth + size_t(x)];
    return first > 0 ? &m_pInstances[(first - 1) / 12] : nullptr;
}

int ZHFlow::GetInstancesFromMap(ZFlowInstance** out, int max, const float* mapPoint, int radius,
                                const ZFlowInstance* exclude) const
{
    // The negated bounds also reject NaN and keep the int conversions below within range.
    if (radius <= 0 || !m_pLookupMap || !(std::fabs(mapPoint[0]) < 1e6f) || !(std::fabs(mapPoint[1]) < 1e6f))
        return 0;
    const int cx = int(mapPoint[0]), cy = int(mapPoint[1]);
    int count = 0;
    // Radius 1 covers just the point's own cell and radius 2 a block of 3 by 3.
    for (int i = 1 - radius; i <= radius - 1; ++i) {
        for (int j = 1 - radius; j <= radius - 1; ++j) {
            for (ZFlowInstance* f = FlowInstancesLookup(cx + i, cy + j); f; f = f->m_pLookupNext) {
                // Checked before each write, so out needs room for max entries. Results come in
                // cell order, not by distance, and a full list may leave nearer instances out.
                if (count >= max)
                    return count;
                // The grid is flat, so instances 100 units or more above or below the point, such
                // as on another level, are sorted out by height.
                if (f == exclude || !(std::fabs(f->m_vPos[2] - mapPoint[2]) < 100.0f))
                    continue;
                out[count++] = f;
            }
        }
    }
    return count;
}
