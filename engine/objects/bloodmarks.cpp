/*
 * Keeps three sets of blood decals, splatters, pools and trails, on top of the mark handling in
 * ZProjectMarks. A caller first casts a ray with the class's check method, then hands the
 * resulting COLI to its create method, which makes the mark and records the ray's start and the
 * size under the mark's index. RunMark advances a mark's speed or run time, and for splatters and
 * pools CallBack turns that into new texture coordinates. Saved games carry the records; a later
 * frame update casts the rays again and recreates the marks from them.
 */
#include "engine/objects/bloodmarks.h"

#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/primcontrol.h"
#include "engine/render/watermanager.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/ztreegroup.h"
#include "host/frametiming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Starting slide speed of a splatter on an upright surface; it decays from there, and RunMark
// stops asking for updates at 0.01.
float g_fBloodSlideSpeed = 0.5f;

KVN_GEOM_CLASS_DEFINE(ZBloodSplatters, ZBloodSplatters::kClass, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZBloodStains, ZBloodStains::kClass, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZBloodTrails, ZBloodTrails::kClass, "ZSTDOBJ")

namespace {

// These constants exist for their initialisers, which register the classes during static
// initialisation.
const bool s_bBloodSplattersRegistered = ZRegisterGeomClass<ZBloodSplatters>();
const bool s_bBloodStainsRegistered = ZRegisterGeomClass<ZBloodStains>();
const bool s_bBloodTrailsRegistered = ZRegisterGeomClass<ZBloodTrails>();

using BL = ZBloodMarks;
using RTP::kMember;
using RTP::kSceneStream;
// Exchanged from the head: ring size, fade start, remove age, the 32 prims, then the seeable
// flag, interval and distance.
const RTP::ZPropertyBase s_Distance = {nullptr, nullptr, kSceneStream, kMember<&BL::m_fSeeableDistance>};
// Each entry points to the one exchanged after it, so the list is declared from its tail. Changing
// the links changes the saved layout.
const RTP::ZPropertyBase s_Interval = {&s_Distance, nullptr, kSceneStream, kMember<&BL::m_fSeeableInterval>};
const RTP::ZPropertyBase s_Seeable = {&s_Interval, nullptr, kSceneStream, kMember<&BL::m_bSeeable>};
const RTP::ZPropertyBase s_Prims = {&s_Seeable, nullptr, kSceneStream, kMember<&BL::m_aPrims>};
const RTP::ZPropertyBase s_RemoveAge = {&s_Prims, nullptr, kSceneStream, kMember<&BL::m_fRemoveAge>};
const RTP::ZPropertyBase s_FadeStart = {&s_RemoveAge, nullptr, kSceneStream, kMember<&BL::m_fFadeStart>};
const RTP::ZPropertyBase s_MaxMarks = {&s_FadeStart, nullptr, kSceneStream, kMember<&BL::m_lMaxMarks>};

// The ray for pools and trails, 200 units straight down. It is the same for them all, so their
// records need only the start point.
const float kDown[3] = {0.0f, -200.0f, 0.0f};

// The texture coordinates kept by a decal: u and v per vertex, three vertices a triangle, the
// parts one after another. Calls part(prim, coordinates, vertex count) for each part whose
// geom is valid, within the kept block.
template <class F>
void ForEachDecalPart(ZDecalMark* decal, F part)
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (!decal || !decal->m_pKept || !prims)
        return;
    auto* uv = static_cast<float*>(decal->m_pKept);
    // Counted in vertices, two floats each. Every part is cut to what is left, so at never passes
    // total and total - at cannot wrap.
    const uint32_t total = decal->m_lKeptBytes / (2 * sizeof(float));
    uint32_t at = 0;
    for (uint32_t i = 0; i < decal->m_lTargets && i < ZDecalMark::kTargetsMax; ++i) {
        const ZDecalTarget& target = decal->m_aTargets[i];
        if (!target.m_lPrim)
            continue;
        const int triangles = prims->GetActiveNrTriangles(target.m_lPrim);
        uint32_t vertices = triangles > 0 ? uint32_t(triangles) * 3 : 0;
        vertices = std::min(vertices, total - at);
        if (vertices && ZGEOM::RefToPtr(target.m_rGeom))
            part(target.m_lPrim, uv + 2 * at, vertices);
        // Advances even when the part's geom is gone, so that later parts keep their place: after
        // a part of 10 triangles the next starts at vertex 30, float 60.
        at += vertices;
    }
}

}  // namespace

// The three classes share one property list, since its members all belong to ZBloodMarks; an entry
// added there shows up in all three.
const RTP::ZPropertyInfo ZBloodSplatters::Info = {&s_MaxMarks, &ZSTDOBJ::Info, "ZBloodSplatters"};
const RTP::ZPropertyInfo ZBloodStains::Info = {&s_MaxMarks, &ZSTDOBJ::Info, "ZBloodStains"};
const RTP::ZPropertyInfo ZBloodTrails::Info = {&s_MaxMarks, &ZSTDOBJ::Info, "ZBloodTrails"};

// ---- shared ----

bool ZBloodMarks::BloodWanted()
{
    // Without a system interface, blood counts as wanted.
    return !g_pSysInterface || g_pSysInterface->m_bWantBlood;
}

bool ZBloodMarks::EnginePaused()
{
    return g_pEngineData && g_pEngineData->m_bPaused;
}

float ZBloodMarks::FrameSeconds()
{
    // Without a system interface no time passes, so run times stand still.
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

bool ZBloodMarks::CastMarkRay(const float* start, const float* dirAndLength, int type, COLI& coli)
{
    // The ray goes into coli before any test, because the create methods copy it from there into
    // their records.
    std::memcpy(coli.m_vStart, start, sizeof coli.m_vStart);
    std::memcpy(coli.m_vSegment, dirAndLength, sizeof coli.m_vSegment);
    ZGEOM* root = SceneRoot();
    // The kind of the root is checked before the static_cast; any other root gives no hit.
    if (!root || !root->IsA<ZTreeGroup>())
        return false;
    if (!static_cast<ZTreeGroup*>(root)->ChkLineColi(&coli, 0, unsigned(type), -1, true, false))
        return false;
    // A hit is refused when the stretch from the start to the hit crosses a water surface.
    return !(g_pWaterManager && g_pWaterManager->CrossesSurface(coli.m_vStart, coli.m_vHit));
}

void ZBloodMarks::ClassFrameUpdate()
{
    ZProjectMarks::ClassFrameUpdate();
    // Restoring casts rays into the scene, so it is left to a frame update instead of being done
    // inside LoadSave.
    if (!m_bRestored)
        RestoreLoadedMarks();
}

void ZBloodMarks::LoadSave(ISerializerStream& stream, bool save)
{
    ZSTDOBJ::LoadSave(stream, save);
    // The same call serves both directions. The records follow the ZSTDOBJ data in the stream, and
    // that order is part of the saved layout.
    SaveRecords(stream);
    if (!save)
        EnableClassCall(ZEventBase::kWhilePaused);
}

// A saved record is cast again only with a finite size and ray.
bool ZBloodMarks::Finite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// ---- splatters ----

void ZBloodSplatters::ClassInit()
{
    ZProjectMarks::ClassInit();
    // Publishes this object's reference under a fixed name in the scene's shared data, where it
    // can be looked up.
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("rBloodSplatters", int(GetRef()), eCOMTypeLong);
}

void ZBloodSplatters::ClassFrameUpdate()
{
    // Worked out afresh each frame, before the base update; CallBack multiplies the slide speeds
    // by it.
    m_fSlideDecay = PS2FrameDecay(0.99f);
    ZBloodMarks::ClassFrameUpdate();
}

bool ZBloodSplatters::MakeBloodSplatterColiCheck(const float* start, const float* dirAndLength, COLI& coli)
{
    return CastMarkRay(start, dirAndLength, 6, coli);
}

uint32_t ZBloodSplatters::CreateBloodSplatter(const COLI& coli, uint32_t primIndex, float size, bool fadeDown,
                                              bool slide, bool overrideVisibility)
{
    // With blood switched off the answer is 0, not kNoMark, and nothing is recorded.
    if (!BloodWanted())
        return 0;
    // The record below keeps this raised size, not the scaled extents, so a restore arrives at the
    // same mark.
    size = std::max(size, 15.0f);
    const float* t = coli.m_Triangle;
    // Edges from the first corner; the normal is (third - first) x (second - first). A triangle
    // without area keeps a zero normal instead of being divided by 0.
    const float a[3] = {t[6] - t[0], t[7] - t[1], t[8] - t[2]};
    const float b[3] = {t[3] - t[0], t[4] - t[1], t[5] - t[2]};
    float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0.0f)
        for (float& c : n)
            c /= len;
    if (ZGEOM* hit = ZGEOM::RefToPtr(static_cast<unsigned long>(coli.m_rGeom)))
        hit->GetRootVect(n);
    uint32_t mark;
    float slideSpeed = 0.0f;
    // A unit normal with |y| below 0.3 belongs to a surface within about 17 degrees of upright.
    // There the mark is stretched: size 20 gives extents of 12 and 30, against 15 and 15
    // elsewhere.
    if (std::fabs(n[1]) < 0.3f) {
        const float offset[4] = {0.0f, 0.5f, 0.0f, 0.0f};
        mark = CreateMark(coli, primIndex, 0.6f * size, 1.5f * size, offset, 0.0f);
        // Only upright surfaces get a speed; elsewhere the slide flag is recorded but the mark
        // stays still.
        slideSpeed = slide ? g_fBloodSlideSpeed : 0.0f;
    } else {
        const float offset[4] = {};
        mark = CreateMark(coli, primIndex, 0.75f * size, 0.75f * size, offset, 0.0f);
    }
    // Comes before the kNoMark test, so it happens even when no mark was made.
    if (!overrideVisibility)
        RegisterSeeable(coli, 2);
    if (mark == kNoMark)
        return mark;
    SBloodSplatterData& d = m_aData[mark];
    // The ray is kept rather than the hit point, so that a restore can repeat the same cast.
    std::memcpy(d.m_vStartPos, coli.m_vStart, sizeof d.m_vStartPos);
    std::memcpy(d.m_vDirAndLength, coli.m_vSegment, sizeof d.m_vDirAndLength);
    d.m_lSourcePrim = primIndex;
    d.m_fSize = size;
    d.m_fSlideCount = slideSpeed;
    d.m_bFlags = uint8_t((fadeDown ? kFadeDown : 0) | (slide ? kSlide : 0) | (overrideVisibility ? kOverrideVisibility : 0));
    m_aSlideSpeed[mark] = slideSpeed;
    // Must be set before the FadeMark call below, which reads it to apply the fade for large marks
    // at once.
    m_aFadeSize[mark] = fadeDown ? size : 0.0f;
    if (fadeDown)
        FadeMark(mark, 0.0f);
    return mark;
}

void ZBloodSplatters::FadeMark(uint32_t index, float amount)
{
    if (index >= kCapacity)
        return;
    // Marks that fade down and are larger than 60 start partly faded: size 100 adds 40 / 80 = 0.5,
    // and from size 140 the mark is fully faded. The sum is held at 1.
    if (m_aFadeSize[index] > 60.0f)
        amount += (m_aFadeSize[index] - 60.0f) / 80.0f;
    ZProjectMarks::FadeMark(index, std::min(amount, 1.0f));
}

void ZBloodSplatters::RunMark(uint32_t index)
{
    // Once the speed has decayed to 0.01 no more callbacks are requested, and the coordinates stay
    // as they are.
    if (index < kCapacity && !EnginePaused() && m_aSlideSpeed[index] > 0.01f)
        RequestCallBack(index);
}

void ZBloodSplatters::CallBack(ZDecalMark* callback, uint32_t index)
{
    if (index >= kCapacity)
        return;
    ForEachDecalPart(callback, [&](uint32_t prim, float* uv, uint32_t vertices) {
        const float d = m_aSlideSpeed[index];
        const float e = d * m_fSlideDecay;
        m_aSlideSpeed[index] = e;
        // A speed of 0.5 and a decay of 0.99 give 1.495 / 1.5, about 0.997. The factor is applied
        // to u in the kept block itself, so the small steps add up over the frames.
        const float scale = (e + 1.0f) / (d + 1.0f);
        for (uint32_t v = 0; v < vertices; ++v)
            uv[2 * v] *= scale;
        ZPrimControlBase::Instance()->SetPrimExtraData(prim, 8, uv, int(vertices));
    });
    // Mirrors the speed into the record, so a saved game resumes the slide where it stands.
    m_aData[index].m_fSlideCount = m_aSlideSpeed[index];
}

void ZBloodSplatters::SaveRecords(ISerializerStream& stream)
{
    for (SBloodSplatterData& d : m_aData) {
        // The flags are unpacked because Exchange works on variables in both directions. Packing
        // them again afterwards changes nothing on a save and takes over the loaded values on a
        // load.
        bool fadeDown = d.m_bFlags & kFadeDown, slide = d.m_bFlags & kSlide;
        bool overrideVisibility = d.m_bFlags & kOverrideVisibility;
        stream.Exchange("m_vStartPos", d.m_vStartPos);
        stream.Exchange("m_vDirAndLength", d.m_vDirAndLength);
        stream.Exchange("m_lSourcePrim", d.m_lSourcePrim);
        stream.Exchange("m_fSize", d.m_fSize);
        stream.Exchange("m_fSlideCount", d.m_fSlideCount);
        stream.Exchange("m_bFadeDown", fadeDown);
        stream.Exchange("m_bSlide", slide);
        stream.Exchange("m_bOverrideVisibility", overrideVisibility);
        d.m_bFlags = uint8_t((fadeDown ? kFadeDown : 0) | (slide ? kSlide : 0) |
                             (overrideVisibility ? kOverrideVisibility : 0));
    }
}

void ZBloodSplatters::RestoreLoadedMarks()
{
    SBloodSplatterData saved[kCapacity];
    // The records are moved aside and cleared first, because the create method writes into the
    // same array during the loop and may choose other indices.
    std::memcpy(saved, m_aData, sizeof saved);
    std::memset(m_aData, 0, sizeof m_aData);
    for (const SBloodSplatterData& d : saved) {
        COLI coli;
        // Written as !(size > 0) so that NaN fails as well; a size of 0 is an empty record. A ray
        // that no longer hits anything drops its mark.
        if (!(d.m_fSize > 0.0f) || !Finite(&d.m_fSize, 1) || !Finite(d.m_vStartPos, 3) ||
            !Finite(d.m_vDirAndLength, 3) || !Finite(&d.m_fSlideCount, 1) ||
            !MakeBloodSplatterColiCheck(d.m_vStartPos, d.m_vDirAndLength, coli))
            continue;
        // The final true keeps a load from calling RegisterSeeable for old blood; the new record
        // carries that flag from then on.
        const uint32_t mark = CreateBloodSplatter(coli, d.m_lSourcePrim, d.m_fSize, d.m_bFlags & kFadeDown,
                                                  d.m_bFlags & kSlide, true);
        if (mark < kCapacity) {
            // The create method has set the starting speed, so the saved one is put back over it.
            m_aSlideSpeed[mark] = d.m_fSlideCount;
            m_aData[mark].m_fSlideCount = d.m_fSlideCount;
        }
    }
    EnableClassCall(ZEventBase::kFrameUpdate);
    // Later frame updates skip the restore because of this flag.
    m_bRestored = true;
}

// ---- pools ----

void ZBloodStains::ClassInit()
{
    ZProjectMarks::ClassInit();
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("rBloodStains", int(GetRef()), eCOMTypeLong);
}

bool ZBloodStains::MakeBloodStainColiCheck(const float* point, COLI& coli)
{
    return CastMarkRay(point, kDown, 3, coli);
}

uint32_t ZBloodStains::CreateBloodStain(const COLI& coli, uint32_t primIndex, bool overrideVisibility, float size)
{
    if (!BloodWanted())
        return 0;
    const uint32_t mark = CreateMark(coli, primIndex, size, 0.0f, 0.0f);
    if (mark == kNoMark)
        return mark;
    if (m_bSeeable) {
        // The interval counts also when this pool is not to be seen.
        const int32_t now = Now();
        // The interval is multiplied by 1024 to match the units of Now(): an interval of 2 means
        // 2048. The first pool passes without waiting. An overriding pool restarts the interval
        // without registering anything.
        if (!m_bSeeableStamped || float(now - m_LastSeeable) >= m_fSeeableInterval * 1024.0f) {
            if (overrideVisibility) {
                m_LastSeeable = now;
                m_bSeeableStamped = true;
            } else {
                RegisterSeeable(coli, 1);
            }
        }
    }
    // Starts the spreading. The callback is requested right away instead of waiting for the first
    // RunMark.
    m_aRunTime[mark] = kRunSeconds;
    RequestCallBack(mark);
    SBloodStainData& d = m_aData[mark];
    std::memcpy(d.m_vPos, coli.m_vStart, sizeof d.m_vPos);
    d.m_lSourcePrim = primIndex;
    d.m_fSize = size;
    d.m_fRunFrameTime = kRunSeconds;
    d.m_bOverrideVisibility = overrideVisibility ? 1 : 0;
    return mark;
}

void ZBloodStains::RunMark(uint32_t index)
{
    if (index >= kCapacity || EnginePaused() || !(m_aRunTime[index] > 0.0f))
        return;
    // Held at 0, and the callback is still requested for that last step, so the pool ends at a
    // scale of exactly 1.
    m_aRunTime[index] = std::max(m_aRunTime[index] - FrameSeconds(), 0.0f);
    RequestCallBack(index);
    m_aData[index].m_fRunFrameTime = m_aRunTime[index];
}

void ZBloodStains::CallBack(ZDecalMark* callback, uint32_t index)
{
    if (index >= kCapacity)
        return;
    const float d = m_aRunTime[index] / kRunSeconds;
    // The scale falls from 11 at the start through 1.625 at half time to 1 at the end, so the pool
    // spreads fast at first and then slows down.
    const float scale = d * d * d * d * 10.0f + 1.0f;
    ForEachDecalPart(callback, [&](uint32_t prim, const float* uv, uint32_t vertices) {
        static float s_aCopy[ZDecalMark::kTargetsMax * ZGeometryDecal::kTrianglesMax * 6];
        const uint32_t n = std::min<uint32_t>(2 * vertices, uint32_t(sizeof s_aCopy / sizeof s_aCopy[0]));
        // Coordinates move away from the centre 0.5, which makes the image look smaller by the
        // scale. The result goes into a copy, because the scale is measured from the kept
        // coordinates and they must stay unchanged.
        for (uint32_t i = 0; i < n; ++i)
            s_aCopy[i] = (uv[i] - 0.5f) * scale + 0.5f;
        ZPrimControlBase::Instance()->SetPrimExtraData(prim, 8, s_aCopy, int(n / 2));
    });
}

void ZBloodStains::SaveRecords(ISerializerStream& stream)
{
    for (SBloodStainData& d : m_aData) {
        bool overrideVisibility = d.m_bOverrideVisibility;
        stream.Exchange("m_vPos", d.m_vPos);
        stream.Exchange("m_lSourcePrim", d.m_lSourcePrim);
        stream.Exchange("m_fSize", d.m_fSize);
        stream.Exchange("m_fRunFrameTime", d.m_fRunFrameTime);
        stream.Exchange("m_bOverrideVisibility", overrideVisibility);
        d.m_bOverrideVisibility = overrideVisibility ? 1 : 0;
    }
}

void ZBloodStains::RestoreLoadedMarks()
{
    SBloodStainData saved[kCapacity];
    std::memcpy(saved, m_aData, sizeof saved);
    std::memset(m_aData, 0, sizeof m_aData);
    for (const SBloodStainData& d : saved) {
        COLI coli;
        if (!(d.m_fSize > 0.0f) || !Finite(&d.m_fSize, 1) || !Finite(d.m_vPos, 3) ||
            !Finite(&d.m_fRunFrameTime, 1) || !MakeBloodStainColiCheck(d.m_vPos, coli))
            continue;
        const uint32_t mark = CreateBloodStain(coli, d.m_lSourcePrim, true, d.m_fSize);
        if (mark < kCapacity) {
            // Creating the stain set the full run time; without the saved value a pool that had
            // finished spreading would spread again.
            m_aRunTime[mark] = d.m_fRunFrameTime;
            m_aData[mark].m_fRunFrameTime = d.m_fRunFrameTime;
        }
    }
    EnableClassCall(ZEventBase::kFrameUpdate);
    m_bRestored = true;
}

// ---- trails ----

void ZBloodTrails::ClassInit()
{
    ZProjectMarks::ClassInit();
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("rBloodTrails", int(GetRef()), eCOMTypeLong);
    // Looked up once here; while the id is negative, CreateBloodTrail makes nothing.
    if (BS_Runtime::ZMaterialDescriptionDB::m_Instance)
        m_lTrailProperty = BS_Runtime::ZMaterialDescriptionDB::m_Instance->GetPropertyId("BloodTrails");
}

bool ZBloodTrails::MakeBloodTrailColiCheck(const float* point, COLI& coli)
{
    return CastMarkRay(point, kDown, 3, coli);
}

uint32_t ZBloodTrails::CreateBloodTrail(const COLI& coli, float size, float angle)
{
    BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    int32_t ref = 0;
    // Material numbers below 2, negative ones included, are looked up as material 1.
    const unsigned id = coli.m_iMaterial < 2 ? 1u : unsigned(coli.m_iMaterial);
    if (!db || m_lTrailProperty < 0 || !db->GetPropertyValue(id, m_lTrailProperty, &ref) || ref == 0)
        return 0;
    // The material's property value is a reference to a geom, and the prim of its base geom
    // becomes the trail's image. A missing link anywhere in this chain gives 0 and no mark.
    ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(uint32_t(ref)));
    if (!geom || !geom->m_pBaseGeom)
        return 0;
    const float offset[4] = {0.0f, -0.5f, -0.5f, 0.0f};
    const uint32_t mark = CreateMark(coli, geom->m_pBaseGeom->m_lPrim, size, size, offset, angle);
    if (mark == kNoMark)
        return mark;
    m_aRunTime[mark] = kRunSeconds;
    // The start of the ray is kept, not the hit, because a restore casts down from it again.
    std::memcpy(m_vTrailMarkPosition[mark], coli.m_vStart, sizeof m_vTrailMarkPosition[mark]);
    m_fTrailMarkAngle[mark] = angle;
    m_fTrailMarkSize[mark] = size;
    return mark;
}

void ZBloodTrails::RunMark(uint32_t index)
{
    // Only counts the time down; unlike the other two classes, trails request no callback here.
    if (index < kCapacity && !EnginePaused() && m_aRunTime[index] > 0.0f)
        m_aRunTime[index] = std::max(m_aRunTime[index] - FrameSeconds(), 0.0f);
}

void ZBloodTrails::RemoveMark(uint32_t index)
{
    // The base removes the mark first; the game data is told its index afterwards.
    ZProjectMarks::RemoveMark(index);
    if (g_pGameData)
        g_pGameData->OnDecalRemoval(index);
}

void ZBloodTrails::SaveRecords(ISerializerStream& stream)
{
    for (uint32_t i = 0; i < kCapacity; ++i) {
        // Position, angle and size alternate mark by mark in the stream, although they live in
        // three separate arrays.
        stream.Exchange("m_vTrailMarkPosition", m_vTrailMarkPosition[i]);
        stream.Exchange("m_fTrailMarkAngle", m_fTrailMarkAngle[i]);
        stream.Exchange("m_fTrailMarkSize", m_fTrailMarkSize[i]);
    }
}

void ZBloodTrails::RestoreLoadedMarks()
{
    float positions[kCapacity][3];
    float angles[kCapacity];
    float sizes[kCapacity];
    std::memcpy(positions, m_vTrailMarkPosition, sizeof positions);
    std::memcpy(angles, m_fTrailMarkAngle, sizeof angles);
    std::memcpy(sizes, m_fTrailMarkSize, sizeof sizes);
    // Cleared after copying, so that only trails recreated below leave a record; size 0 stands for
    // an empty one.
    std::memset(m_vTrailMarkPosition, 0, sizeof m_vTrailMarkPosition);
    std::memset(m_fTrailMarkAngle, 0, sizeof m_fTrailMarkAngle);
    std::memset(m_fTrailMarkSize, 0, sizeof m_fTrailMarkSize);
    for (uint32_t i = 0; i < kCapacity; ++i) {
        COLI coli;
        // The cheap tests come first, so a ray is cast only for a record with usable numbers.
        if (sizes[i] > 0.0f && Finite(&sizes[i], 1) && Finite(positions[i], 3) && Finite(&angles[i], 1) &&
            MakeBloodTrailColiCheck(positions[i], coli))
            CreateBloodTrail(coli, sizes[i], angles[i]);
    }
    EnableClassCall(ZEventBase::kFrameUpdate);
    m_bRestored = true;
}
