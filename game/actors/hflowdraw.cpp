// The crowd in one view: the visible cells' instances, nearest first, each with a level of detail
// by its cell distance, one drawing record each (and one per accessory), handed to the renderer
// as one bone array per template primitive and level and one per accessory pair. The renderer's
// bone array holds its records inline after the count; every run of records here is reserved
// with one spare record in front, whose last eight bytes take the count and padding, so the
// renderer reads the run in place and the accessories placed at the flip are what it draws. At
// the flip the records' bone sets are also handed over in the renderer's row order.
#include "game/actors/hflow.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbuffer.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/cameraspace.h"
#include "game/actors/hflowanim.h"
#include "game/actors/hflowlnkobj.h"
#include "game/actors/hflowvisibility.h"
#include "host/gpu/shadowblob.h"
#include "host/gpu/skinbonearray.h"
#include "host/settings.h"

#include <cstddef>
#include <cstring>
#include <vector>

static_assert(sizeof(SFlowBoneInstance) == sizeof(SBoneArrayInstanceSDL), "a drawing record is the renderer's");
static_assert(offsetof(SFlowBoneInstance, m_vPos) == offsetof(SBoneArrayInstanceSDL, m_Model.m_Pos));
static_assert(offsetof(SFlowBoneInstance, m_pBones) == offsetof(SBoneArrayInstanceSDL, m_pBones));
static_assert(offsetof(SFlowBoneInstance, m_pLight) == offsetof(SBoneArrayInstanceSDL, m_pLight));
static_assert(offsetof(SBoneArraySDL, m_aInstances) <= sizeof(SFlowBoneInstance));

namespace {

constexpr size_t kArrayHead = offsetof(SBoneArraySDL, m_aInstances);

uint32_t DrawnFrame()
{
    return g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
}

// The renderer's form of a run: the count written just before its first record.
uint32_t* HandOver(const ZBoneArrayManager::SBonesArray& array)
{
    auto* head = reinterpret_cast<uint8_t*>(array.m_pInstances) - kArrayHead;
    const uint32_t words[2] = {array.m_lCount, 0};
    std::memcpy(head, words, sizeof words);
    return reinterpret_cast<uint32_t*>(head);
}

// A primitive the renderer skins with more bones than a bone set holds is not drawn (0).
uint32_t Drawable(ZHFlowLnkObj* t, uint32_t prim)
{
    ZPrimControlBase* control = t->PrimControl();
    return prim && (!control || control->GetNrBones(prim) <= kHFlowBoneSetBones) ? prim : 0;
}

uint32_t LevelPrim(ZHFlowLnkObj* t, int level)
{
    if (level == 0)
        return Drawable(t, t->Prim());
    if (!t->m_pSetup)
        return 0;
    return Drawable(t, level == 1 ? t->m_Setup.m_lPrim1 : t->m_Setup.m_lPrim2);
}

// The instance's accessory pair at a level, or kNoPair.
int PairOf(const ZHFlow& flow, const ZHFlow::ZFlowInstance& f, int level)
{
    const int number = ZHFlow::AccessoryNumber(f);
    if (number < 0 || f.m_nTemplate >= flow.m_nTemplates)
        return ZHFlow::kNoPair;
    return flow.m_abAccessoryPrims[f.m_nTemplate][number][level];
}

// The instances of the visible cells, nearest buckets first, until `budget` were visited.
template <class F>
void VisitNearest(const ZHFlow& flow, const ZVisibleFlowInstances& visible, const int* limits, int budget, F&& visit)
{
    int visited = 0;
    for (int k = 0; k < ZVisibleFlowInstances::kBuckets; ++k) {
        const int level = k < limits[0] ? 0 : (k < limits[1] ? 1 : 2);
        for (int e = visible.m_anHeads[k]; e >= 0; e = visible.m_aEntries[e].m_nNext) {
            for (ZHFlow::ZFlowInstance* f = visible.m_aEntries[e].m_pFirst; f; f = f->m_pLookupNext) {
                if (visited >= budget)
                    return;
                // A state the crowd has no object for is not drawn.
                if (f->m_nTemplate >= flow.m_nTemplates || f->m_eState >= ZHFlowState::kStates ||
                    !flow.m_apStates[f->m_eState])
                    continue;
                visit(*f, level);
                ++visited;
            }
        }
    }
}

}  // namespace

bool ZHFlow::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    auto* buffer = static_cast<ZDrawBuffer*>(drawBuffer);
    const auto* camera = static_cast<const ZCameraSpace*>(cameraSpace);
    if (!Active() || !m_pBoneArrays || !buffer || !camera)
        return true;
    if (int32_t(DrawnFrame()) != m_lLastFrame) {
        m_lLastFrame = int32_t(DrawnFrame());
        m_pBoneArrays->Flip();
    }
    const uint32_t free = m_pBoneArrays->Free();
    if (free < 101)
        return false;
    int budget = camera->IsMain() ? 300 : 50;
    if (budget > int(free) - 100)
        budget = int(free) - 100;

    // What the camera sees of the map.
    ZFlowBitPlane occluders;
    occluders.m_lWidth = m_Flow.m_lBitWidth;
    occluders.m_lHeight = m_Flow.m_lBitHeight;
    occluders.m_pBits = m_Flow.m_pBits;
    std::vector<uint8_t> bits(size_t(m_Flow.m_lBitWidth / 8) * m_Flow.m_lBitHeight, 0);
    ZFlowWritablePlane seen;
    seen.m_lWidth = occluders.m_lWidth;
    seen.m_lHeight = occluders.m_lHeight;
    seen.m_pBits = seen.m_pWrite = bits.data();
    float points[15];
    CalcProjectedFrustrum(points, *camera);
    ZHFlowVisibility::TraceVisibleMap(points, seen, occluders);
    ZHFlowVisibility::ExtendVisibleMap(seen);
    ZVisibleFlowInstances visible;
    visible.m_nCameraX = int16_t(int((points[0] + 0.5f) * float(m_Flow.m_lWidth)));
    visible.m_nCameraY = int16_t(int((points[1] + 0.5f) * float(m_Flow.m_lHeight)));
    CollectAllVisibleLinks(visible, points, seen);
    int limits[3];
    ZHFlowVisibility::DetailLimits(camera->m_fFov, PortCharacterDetail(), limits);

    // Counting: per template and level, per accessory pair. Each run of records sits behind a
    // spare record that carries the renderer's count; the spares come out of the free records
    // too, so the nearest people stop at the first one whose records (its own, its accessory's,
    // and the spares of the runs it opens) no longer fit.
    uint32_t counts[kMaxTemplates][kDetailLevels] = {};
    uint32_t pairCounts[kMaxAttachedPrims] = {};
    uint32_t instances = 0, accessories = 0, runs = 0;
    bool full = false;
    m_nNear = 0;
    VisitNearest(*this, visible, limits, budget, [&](ZFlowInstance& f, int level) {
        const int pair = PairOf(*this, f, level);
        const bool withAccessory = pair != kNoPair && accessories < kMaxAttached;
        const uint32_t opened = (counts[f.m_nTemplate][level] ? 0 : 1) + (withAccessory && !pairCounts[pair] ? 1 : 0);
        full = full || instances + accessories + runs + 1 + (withAccessory ? 1 : 0) + opened > free;
        if (full)
            return;
        ++counts[f.m_nTemplate][level];
        ++instances;
        runs += opened;
        if (m_nNear < kNearInstances)
            m_apNear[m_nNear++] = &f;
        if (withAccessory) {
            ++pairCounts[pair];
            ++accessories;
        }
    });
    // Pool blocks are taken back once a frame even by a view that draws nobody: people drawn
    // in an earlier frame are no longer shot.
    SFlowBoneInstance* records = instances ? m_pBoneArrays->GetBoneInstances(instances + accessories + runs) : nullptr;
    if (!records) {
        VisibleUpdateBegin();
        VisibleUpdateEnd();
        // Every view takes its share of the frame's bone arrays, also one that draws nobody.
        if (!instances) {
            m_pBoneArrays->GetBoneArray(uint32_t(m_nTemplates) * kDetailLevels);
            m_pBoneArrays->GetBoneArray(kMaxAttachedPrims);
        }
        return true;
    }
    BlobShadowSetIgnoredBones(HandedResetBones());
    SFlowBoneInstance* next[kMaxTemplates][kDetailLevels] = {};
    SFlowBoneInstance* nextPair[kMaxAttachedPrims] = {};
    SFlowBoneInstance* at = records;
    for (int t = 0; t < m_nTemplates; ++t)
        for (int l = 0; l < kDetailLevels; ++l)
            if (counts[t][l]) {
                next[t][l] = at + 1;
                at += counts[t][l] + 1;
            }
    for (int p = 0; p < m_nAttachedPrims; ++p)
        if (pairCounts[p]) {
            nextPair[p] = at + 1;
            for (uint32_t i = 0; i < pairCounts[p]; ++i)
                nextPair[p][i].m_pBones = ZBoneArrayManager::ResetBones();
            at += pairCounts[p] + 1;
        }
    SFlowBoneInstance* firsts[kMaxTemplates][kDetailLevels];
    SFlowBoneInstance* firstPairs[kMaxAttachedPrims];
    std::memcpy(firsts, next, sizeof next);
    std::memcpy(firstPairs, nextPair, sizeof nextPair);

    // Filling, in the same order.
    VisibleUpdateBegin();
    uint32_t placed = 0;
    VisitNearest(*this, visible, limits, int(instances), [&](ZFlowInstance& f, int level) {
        SFlowBoneInstance& record = *next[f.m_nTemplate][level]++;
        m_apStates[f.m_eState]->VisibleUpdate(*this, f, record);
        const int pair = PairOf(*this, f, level);
        if (pair == kNoPair || placed >= kMaxAttached)
            return;
        ++placed;
        SFlowBoneInstance& accessory = *nextPair[pair]++;
        accessory.m_pLight = record.m_pLight;
        if (m_nAttached < kMaxAttached)
            m_aAttached[m_nAttached++] = {&accessory, &record,
                                          m_apTemplates[f.m_nTemplate]->GetGlobalPrimToDeformBones(),
                                          m_aAttachedPrims[pair].m_lBone};
    });
    VisibleUpdateEnd();

    // The hand-over.
    if (ZBoneArrayManager::SBonesArray* arrays = m_pBoneArrays->GetBoneArray(uint32_t(m_nTemplates) * kDetailLevels)) {
        for (int t = 0; t < m_nTemplates; ++t)
            for (int l = 0; l < kDetailLevels; ++l) {
                if (!counts[t][l])
                    continue;
                ZBoneArrayManager::SBonesArray& a = arrays[t * kDetailLevels + l];
                a = {counts[t][l], firsts[t][l]};
                if (const uint32_t prim = LevelPrim(m_apTemplates[t], l))
                    buffer->DrawBonesArray(int32_t(prim), HandOver(a));
            }
    }
    if (ZBoneArrayManager::SBonesArray* arrays = m_pBoneArrays->GetBoneArray(kMaxAttachedPrims)) {
        for (int p = 0; p < m_nAttachedPrims; ++p) {
            if (!pairCounts[p])
                continue;
            arrays[p] = {pairCounts[p], firstPairs[p]};
            if (const uint32_t prim = Drawable(m_apTemplates[0], m_aAttachedPrims[p].m_lPrim))
                buffer->DrawBonesArray(int32_t(prim), HandOver(arrays[p]));
        }
    }
    return true;
}

// Each accessory sits on its owner's bone: the bone's model transform (its rotation turned into
// the engine's row order) carried by the owner's world transform.
void ZHFlow::PlaceAccessories()
{
    for (int i = 0; i < m_nAttached; ++i) {
        const SAttached& a = m_aAttached[i];
        if (!a.m_pInverseBind || !a.m_pOwner->m_pBones)
            continue;
        float local[kHFlowBoneFloats];
        GetLocalBone(local, a.m_pOwner->m_pBones, a.m_pInverseBind, a.m_lBone);
        float engine[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                engine[3 * (2 - r) + c] = local[3 * r + c];
        mmmul(a.m_pAccessory->m_mMatrix, engine, a.m_pOwner->m_mMatrix);
        vmmul(a.m_pAccessory->m_vPos, local + 9, a.m_pOwner->m_mMatrix);
        for (int k = 0; k < 3; ++k)
            a.m_pAccessory->m_vPos[k] += a.m_pOwner->m_vPos[k];
    }
    m_nAttached = 0;
}

int ZHFlow::AddAttachedPrim(const SAttachedPrim& pair)
{
    for (int i = 0; i < m_nAttachedPrims; ++i)
        if (m_aAttachedPrims[i].m_lPrim == pair.m_lPrim && m_aAttachedPrims[i].m_lBone == pair.m_lBone)
            return i;
    if (m_nAttachedPrims >= kMaxAttachedPrims)
        return kNoPair;
    m_aAttachedPrims[m_nAttachedPrims] = pair;
    return m_nAttachedPrims++;
}

// A pair whose bone the owner's bone set or skeleton does not have is left out (not drawn).
void ZHFlow::CollectAccesories()
{
    std::memset(m_abAccessoryPrims, kNoPair, sizeof m_abAccessoryPrims);
    m_nAttachedPrims = 0;
    for (int t = 0; t < m_nTemplates; ++t) {
        ZHFlowLnkObj* templ = m_apTemplates[t];
        ZPrimControlBase* control = templ->PrimControl();
        const int skeleton = control ? control->GetNrBones(templ->Prim()) : 0;
        for (uint32_t k = 0; k < templ->AccessoryCount() && k < kAccessoriesPerTemplate; ++k) {
            const SHFlowAccessory& accessory = templ->m_Setup.m_aAccessories[k];
            for (int l = 0; l < kDetailLevels; ++l) {
                const int bone = templ->GetBoneNrFromId(accessory.m_abBones[l]);
                if (bone < 0 || bone >= kHFlowBoneSetBones || bone >= skeleton)
                    continue;
                const int pair = AddAttachedPrim({accessory.m_alPrims[l], bone});
                m_abAccessoryPrims[t][k][l] = uint8_t(pair);
            }
        }
    }
}

// ---- bone sets in the renderer's order ----

struct ZHFlow::SHandedBones {
    const float* m_apSource[kHandedSets];
    alignas(16) float m_aSets[kHandedSets][kHFlowBoneSetFloats];
    int m_nSets;
    uint32_t m_lFrame;
};

void ZHFlow::ReleaseHandedBones()
{
    delete m_pHanded;
    m_pHanded = nullptr;
}

namespace {

// A bone set keeps its rotation rows x first; the renderer's bones keep them z first.
void ToRendererOrder(float* out, const float* bones)
{
    for (int b = 0; b < kHFlowBoneSetBones; ++b) {
        const float* in = bones + b * kHFlowBoneFloats;
        float* o = out + b * kHFlowBoneFloats;
        for (int r = 0; r < 3; ++r)
            std::memcpy(o + 3 * (2 - r), in + 3 * r, 3 * sizeof(float));
        std::memcpy(o + 9, in + 9, 3 * sizeof(float));
    }
}

}  // namespace

const float* ZHFlow::HandedResetBones()
{
    static float s_Bones[kHFlowBoneSetFloats];
    static const bool s_bMade = (ToRendererOrder(s_Bones, ZBoneArrayManager::ResetBones()), true);
    (void)s_bMade;
    return s_Bones;
}

void ZHFlow::HandOverBones()
{
    if (!m_pBoneArrays || !m_pBoneArrays->m_pCurrent)
        return;
    if (!m_pHanded) {
        m_pHanded = new SHandedBones();
        m_pHanded->m_lFrame = DrawnFrame() + 1;
    }
    SHandedBones& h = *m_pHanded;
    if (h.m_lFrame != DrawnFrame()) {
        h.m_lFrame = DrawnFrame();
        h.m_nSets = 0;
    }
    SFlowBoneInstance* records = m_pBoneArrays->m_pCurrent;
    for (uint32_t i = 0; i < m_pBoneArrays->m_lUsedInstances; ++i) {
        const float* bones = records[i].m_pBones;
        if (!bones || bones == HandedResetBones())
            continue;
        // A record a state left alone may still hold a copy of two frames ago.
        if (bones >= &h.m_aSets[0][0] && bones < &h.m_aSets[0][0] + sizeof h.m_aSets / sizeof(float))
            continue;
        if (bones == ZBoneArrayManager::ResetBones()) {
            records[i].m_pBones = HandedResetBones();
            continue;
        }
        int k = 0;
        while (k < h.m_nSets && h.m_apSource[k] != bones)
            ++k;
        if (k == h.m_nSets) {
            if (h.m_nSets == kHandedSets) {
                records[i].m_pBones = nullptr;   // not drawn
                continue;
            }
            h.m_apSource[k] = bones;
            ToRendererOrder(h.m_aSets[k], bones);
            ++h.m_nSets;
        }
        records[i].m_pBones = h.m_aSets[k];
    }
}
