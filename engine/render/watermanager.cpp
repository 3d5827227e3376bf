/*
 * Keeps a fixed pool of water patches and a short list of ripples, and brings both up to date in
 * FrameUpdate. m_ppOrder holds pointers to the patches with those in use first, so taking, freeing
 * and searching work on that array while the patches themselves stay where they are. FrameUpdate
 * ages the ripples before it rebuilds the patches' ripple lists, because those lists point into
 * m_aRipples and removing a ripple moves another into its slot.
 */
#include "engine/render/watermanager.h"

#include "host/frametiming.h"

#include <cstring>

ZWaterManager* g_pWaterManager = nullptr;

// Values AddDefaultRipple passes on; the first amplitude is for large ripples. With a frame
// fraction of 1, an amplitude of 8 and damping of 0.1 last about 80 updates, while the radius
// grows by 5 in each.
float g_wfAmplitude1 = 8.0f;
float g_wfAmplitude2 = 6.0f;
float g_wfRadius = 100.0f;
float g_wfWaveLength = 110.0f;
float g_wfSpeed = -1.0f;
float g_wfRadiusSpeed = 5.0f;
float g_wfDamping = 0.1f;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;

}  // namespace

void WaterManagerReplace(ZWaterManager* manager)
{
    // Passing the current manager again must not delete it. The destructor clears the global, so
    // the assignment has to follow the delete.
    if (g_pWaterManager != manager)
        delete g_pWaterManager;
    g_pWaterManager = manager;
}

ZWaterManager::ZWaterManager(int count)
{
    m_lFrameCounter = 0;
    InitManager(count);
}

ZWaterManager::~ZWaterManager()
{
    FreePool();
    // A manager deleted directly, not through WaterManagerReplace, leaves no dangling global.
    if (g_pWaterManager == this)
        g_pWaterManager = nullptr;
}

void ZWaterManager::FreePool()
{
    delete[] m_pPatches;
    delete[] m_ppOrder;
    m_pPatches = nullptr;
    m_ppOrder = nullptr;
}

// Starts over with an empty pool: patches handed out earlier are freed, so pointers to them must
// be dropped first. The count is held to 0 to kMaxPatches; with 0 both arrays stay null and
// AllocWaterPatch returns null.
void ZWaterManager::InitManager(int count)
{
    FreePool();
    m_iRippleCount = 0;
    m_iCapacity = count < 0 ? 0 : count > kMaxPatches ? kMaxPatches : count;
    m_iInUse = 0;
    if (m_iCapacity == 0)
        return;
    m_pPatches = new SWaterPatchInst[m_iCapacity];
    std::memset(static_cast<void*>(m_pPatches), 0, sizeof(SWaterPatchInst) * m_iCapacity);
    m_ppOrder = new SWaterPatchInst*[m_iCapacity];
    for (int j = 0; j < m_iCapacity; ++j)
        m_ppOrder[j] = m_pPatches + j;
}

SWaterPatchInst* ZWaterManager::AllocWaterPatch(void* owner)
{
    if (m_iInUse >= m_iCapacity)
        return nullptr;
    // Entries from m_iInUse on are free. A reused patch keeps its former size, place and wave
    // fields, so the caller has to fill them in.
    SWaterPatchInst* patch = m_ppOrder[m_iInUse++];
    patch->m_lRippleCount = 0;
    patch->m_pOwner = owner;
    return patch;
}

void ZWaterManager::FreeWaterPatch(void* owner)
{
    for (int j = 0; j < m_iInUse; ++j) {
        if (m_ppOrder[j]->m_pOwner != owner)
            continue;
        // Swaps the freed patch with the last one in use to keep the used ones together: A, B, C
        // with A freed becomes C, B, A with two in use. Callers' pointers to B and C stay valid.
        // An unknown owner changes nothing.
        --m_iInUse;
        SWaterPatchInst* freed = m_ppOrder[j];
        m_ppOrder[j] = m_ppOrder[m_iInUse];
        m_ppOrder[m_iInUse] = freed;
        return;
    }
}

SWaterPatchInst* ZWaterManager::CheckInside(float x, float z)
{
    for (int j = 0; j < m_iInUse; ++j) {
        if (m_ppOrder[j]->Contains(x, z))
            return m_ppOrder[j];
    }
    return nullptr;
}

bool ZWaterManager::CrossesSurface(const float* a, const float* b)
{
    for (int j = 0; j < m_iInUse; ++j) {
        const SWaterPatchInst* patch = m_ppOrder[j];
        const float h = patch->m_fHeight;
        if ((a[1] < h && b[1] < h) || (a[1] > h && b[1] > h))
            continue;
        // Share of the way from a to b at which the height is reached: from 10 down to -10 with
        // the surface at 5, t is -5 / -20 = 0.25. A level segment gets here only when it lies at
        // the surface height; t = 1 then avoids dividing by zero.
        const float t = b[1] == a[1] ? 1.0f : (h - a[1]) / (b[1] - a[1]);
        const float x = a[0] + t * (b[0] - a[0]);
        const float z = a[2] + t * (b[2] - a[2]);
        if (patch->Contains(x, z))
            return true;
    }
    return false;
}

void ZWaterManager::AddRipple(float x, float y, float z, float amplitude, float radius, float waveLength, float speed,
                              uint32_t parameter, float radiusSpeed, float damping)
{
    // Written as negated comparisons so that NaN is turned away too; both values are divisors
    // below.
    if (m_iRippleCount >= kMaxRipples || !(radius > 0.0f) || !(waveLength > 0.0f))
        return;
    SWaterRipple& r = m_aRipples[m_iRippleCount++];
    r.m_fX = x, r.m_fY = y, r.m_fZ = z;
    r.m_fInvRadius = 1.0f / radius;
    r.m_fAmplitude = amplitude;
    r.m_fRadius = radius;
    r.m_fWaveNumber = kTwoPi / waveLength;
    r.m_fPhase = 0.0f;
    r.m_fWaveLength = waveLength;
    r.m_fSpeed = speed;
    r.m_lParameter = parameter;
    r.m_fDamping = damping;
    r.m_fRadiusSpeed = radiusSpeed;
}

void ZWaterManager::AddDefaultRipple(float x, float y, float z, uint32_t parameter, bool large)
{
    if (!g_pWaterManager)
        return;
    g_pWaterManager->AddRipple(x, y, z, large ? g_wfAmplitude1 : g_wfAmplitude2, g_wfRadius, g_wfWaveLength, g_wfSpeed,
                               parameter, g_wfRadiusSpeed, g_wfDamping);
}

int ZWaterManager::UpdateRippleInfo(SWaterPatchInst* patch)
{
    patch->m_lRippleCount = 0;
    const float x0 = patch->m_fOriginX, x1 = x0 + patch->ExtentX();
    const float z0 = patch->m_fOriginZ, z1 = z0 + patch->ExtentZ();
    for (int i = 0; i < m_iRippleCount && patch->m_lRippleCount < kMaxRipples; ++i) {
        SWaterRipple& r = m_aRipples[i];
        const float radius = r.m_fRadius;
        // Compares the square around the ripple with the patch's rectangle, so a ripple near a
        // corner may be listed though its circle misses the patch.
        if (r.m_fX + radius < x0 || x1 < r.m_fX - radius || r.m_fZ + radius < z0 || z1 < r.m_fZ - radius)
            continue;
        patch->m_apRipples[patch->m_lRippleCount++] = &r;
    }
    return static_cast<int>(patch->m_lRippleCount);
}

void ZWaterManager::FrameUpdate(float time)
{
    const float f = PS2FrameFraction();
    // The index advances only past a ripple that survives. A spent one is overwritten by the last,
    // which then has its own turn in the same slot.
    for (int i = 0; i < m_iRippleCount;) {
        SWaterRipple& r = m_aRipples[i];
        r.m_fAmplitude -= f * r.m_fDamping;
        if (r.m_fAmplitude > 0.0f) {
            r.m_fRadius += f * r.m_fRadiusSpeed;
            r.m_fInvRadius = 1.0f / r.m_fRadius;
            // Worked out afresh from the time rather than added up: speed -1 at 0.25 s gives -pi /
            // 2.
            r.m_fPhase = r.m_fSpeed * 2.0f * time * kPi;
            ++i;
            continue;
        }
        --m_iRippleCount;
        r = m_aRipples[m_iRippleCount];
    }
    for (int j = 0; j < m_iInUse; ++j) {
        SWaterPatchInst* patch = m_ppOrder[j];
        UpdateRippleInfo(patch);
        for (int k = 0; k < 4; ++k)
            patch->m_afWavePhase[k] = patch->m_afWaveSpeed[k] * patch->m_afWaveFrequency[k] * time;
    }
}
