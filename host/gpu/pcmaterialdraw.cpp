// Static prims with a PC material: the prim's indices decoded once into a GPU index buffer, each
// prim instance's 84-byte vertices lit by its light set (split into ambient, diffuse and a
// dominant direction) and rebuilt only when its lights or placement change, drawn with the
// pcmaterial program and recorded for the highlights and the projected static shadows.
#include "host/gpu/pcmaterialdraw.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/highlight.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/meshuploads.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/staticprojection.h"
#include "host/gpu/stripdraw.h"
#include "host/gpu/texturecache.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The lit vertex buffer of one prim instance. Record, hash and serial describe what the buffer was
// last filled from; InstanceVertices compares them to decide whether it is still good.
struct SPcMatInstanceSDL {
    const ZPrimInstDrawEntry* m_pKey;
    const SPrims* m_pRecord;
    uint32_t m_lHash;
    uint32_t m_lSerial;
    SDL_GPUBuffer* m_pVertices;
    uint32_t m_lCapacity;
};

// One open-addressed table of entries keyed by address (slot from the address >> 3).
template <class T>
struct STable {
    // A slot with a null key is free. The capacity is 0 or a power of two, which the wrap-around
    // masks depend on.
    T* m_pSlots = nullptr;
    uint32_t m_lCapacity = 0;
    uint32_t m_lCount = 0;

    // Probes slot by slot from the key's home until it meets the key or a free slot. This ends
    // because Insert keeps at least half the slots free. Entries must not be removed singly: a gap
    // would hide those that were pushed past it.
    T* Find(const void* key) const
    {
        if (!m_pSlots)
            return nullptr;
        for (uint32_t i = MeshCacheSlot(key, 3, m_lCapacity);; i = (i + 1) & (m_lCapacity - 1)) {
            if (m_pSlots[i].m_pKey == key)
                return &m_pSlots[i];
            if (!m_pSlots[i].m_pKey)
                return nullptr;
        }
    }
    // Starts at 256 slots and doubles, placing every entry anew because its home depends on the
    // capacity. If the allocation fails the old table stays as it was. Pointers to entries from
    // before a successful call are no longer valid.
    bool Grow()
    {
        const uint32_t capacity = m_lCapacity ? m_lCapacity * 2 : 256;
        auto* slots = static_cast<T*>(SDL_calloc(capacity, sizeof(T)));
        if (!slots)
            return false;
        for (uint32_t i = 0; i < m_lCapacity; ++i) {
            if (!m_pSlots[i].m_pKey)
                continue;
            uint32_t k = MeshCacheSlot(m_pSlots[i].m_pKey, 3, capacity);
            while (slots[k].m_pKey)
                k = (k + 1) & (capacity - 1);
            slots[k] = m_pSlots[i];
        }
        SDL_free(m_pSlots);
        m_pSlots = slots;
        m_lCapacity = capacity;
        return true;
    }
    // Returns the entry of the key, or a zeroed new one with *fresh set; null only when the table
    // had to grow and could not. The pointer holds until a later insert makes the table grow.
    T* Insert(const void* key, bool* fresh)
    {
        *fresh = false;
        if (T* found = Find(key))
            return found;
        // Keeps the table at most half full: with 256 slots the 128th entry still goes in, and the
        // 129th first doubles the table to 512.
        if (m_lCapacity < 2 * m_lCount + 2 && !Grow())
            return nullptr;
        uint32_t i = MeshCacheSlot(key, 3, m_lCapacity);
        while (m_pSlots[i].m_pKey)
            i = (i + 1) & (m_lCapacity - 1);
        std::memset(&m_pSlots[i], 0, sizeof(T));
        m_pSlots[i].m_pKey = static_cast<decltype(m_pSlots[i].m_pKey)>(key);
        ++m_lCount;
        *fresh = true;
        return &m_pSlots[i];
    }
    void Free()
    {
        SDL_free(m_pSlots);
        *this = STable{};
    }
};

STable<SPcMatPrimSDL> s_Prims;
STable<SPcMatInstanceSDL> s_Instances;
// The mesh cache generation the tables were filled under; PcMaterialCheckGeneration empties them
// when it moves on.
uint32_t s_lGeneration = 0;
// Remembered from the draw list because ReleaseAll gets no device from its callers.
SDL_GPUDevice* s_pDevice = nullptr;

// This frame's numbers and the last frame's.
uint32_t s_lStatsFrame = 0;
uint32_t s_lDraws = 0;
uint32_t s_lRebuilt = 0;

// Borrowed through PcMaterialSetRefraction and handed to MaterialTerms as the frame copy; it is
// never released here.
SDL_GPUTexture* s_pRefraction = nullptr;

long TraceLevel()
{
    return PcMaterialTraceLevel();
}

// The text is looked up on the first call and kept, so changing the variable later has no effect.
const char* HiddenGeomText()
{
    static const char* text = EnvSwitchValue("KELVANE_HIDE_GEOM");
    return text;
}

// The frame's counters start over when the list's frame changes; the trace line reports the
// frame that ended.
void StatsFrame(SDrawListSDL* list)
{
    const uint32_t frame = list ? list->m_lFrame : 0;
    if (frame == s_lStatsFrame)
        return;
    // Only frames whose number divides by 100 are reported, and the line must come before the
    // counters are cleared.
    if (TraceLevel() >= 1 && s_lStatsFrame % 100 == 0)
        SDL_Log("pc material: frame %u: %u draws, %u lit buffers rebuilt; %u prims, %u instances, %u cube maps cached",
                s_lStatsFrame, s_lDraws, s_lRebuilt, s_Prims.m_lCount, s_Instances.m_lCount, PcCubeCount());
    s_lStatsFrame = frame;
    s_lDraws = 0;
    s_lRebuilt = 0;
}

// Frees the CPU side only; the GPU index buffer stays with the entry for DecodePrim to fill again.
void FreePrimData(SPcMatPrimSDL* p)
{
    SDL_free(p->m_pVertices);
    SDL_free(p->m_pSubMeshes);
    p->m_pVertices = nullptr;
    p->m_pSubMeshes = nullptr;
    p->m_lVertexCount = 0;
    p->m_lSubMeshCount = 0;
}

void Release(SDL_GPUDevice* device, SDL_GPUBuffer* buffer)
{
    if (device && buffer)
        SDL_ReleaseGPUBuffer(device, buffer);
}

// A matrix entry takes precedence over the matrix stored in the geom itself.
ZMatrix DrawMatrix(const ZGeomDrawEntry* geom)
{
    if (geom->m_pMatrixEntry)
        return *geom->m_pMatrixEntry;
    ZMatrix m;
    std::memcpy(m.m_Mat, geom->m_Mat, sizeof m.m_Mat);
    std::memcpy(m.m_Pos, geom->m_Pos, sizeof m.m_Pos);
    return m;
}

// Column-major 4 x 4 of an engine matrix (x, y, z rows, then the position).
void Columns(const ZMatrix& m, float out[16])
{
    // The engine keeps the z row first, at m_Mat[0], and the x row last, at m_Mat[6]. A point (2,
    // 0, 0) thus lands at twice m_Mat[6..8] plus the position.
    const float c[16] = {m.m_Mat[6], m.m_Mat[7], m.m_Mat[8], 0, m.m_Mat[3], m.m_Mat[4], m.m_Mat[5], 0,
                         m.m_Mat[0], m.m_Mat[1], m.m_Mat[2], 0, m.m_Pos[0], m.m_Pos[1], m.m_Pos[2], 1};
    std::memcpy(out, c, sizeof c);
}

// For row vectors the product applies a first and b second. The output must not overlap an input,
// as it is written while both are still being read.
void Multiply4(const float a[16], const float b[16], float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] + a[r * 4 + 2] * b[2 * 4 + c] +
                             a[r * 4 + 3] * b[3 * 4 + c];
}

// Takes the running hash, so several blocks of data can be chained into one value.
uint32_t Fnv(uint32_t h, const void* data, size_t size)
{
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ b[i]) * 16777619u;
    return h;
}

// Rounds to the nearest value and clamps: 127.6 gives 128, 300 gives 255 and -3 gives 0.
uint8_t LightByte(float x)
{
    return uint8_t(std::clamp(x + 0.5f, 0.0f, 255.0f));
}

// A zero vector is passed through unchanged instead of being divided by zero.
void Normalised(const float in[3], float out[3])
{
    const float l = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    for (int k = 0; k < 3; ++k)
        out[k] = l > 0.0f ? in[k] / l : in[k];
}

const char* GeomName(const ZGeomDrawEntry* geom)
{
    if (!geom || !geom->m_pGeom)
        return "?";
    return geom->m_pGeom->DisplayName();
}

// The instance's vertices: rebuilt when the record, the lights, the placement or the prim's
// decode changed; false without a buffer afterwards.
bool InstanceVertices(SDrawListSDL* list, SPcMatInstanceSDL* inst, const SPcMatPrimSDL* prim,
                      const SLightSetSDL* lights, const ZMatrix& matrix, const SPcMaterialExtension* ext,
                      const ZGeomDrawEntry* geom)
{
    // The hash stands for both the lights and the placement, so moving an instance relights it
    // just as a changed light does.
    const uint32_t hash = PcMaterialInstanceHash(lights, &matrix);
    if (inst->m_pRecord == prim->m_pKey && inst->m_lHash == hash && inst->m_lSerial == prim->m_lSerial &&
        inst->m_pVertices)
        return true;
    // Lighting needs a light or an environment term, flag 0x80 set and flag 0x08 clear. Otherwise
    // the lighting structure stays unfilled and null is passed on in its place.
    const uint32_t flags = RecordField<uint32_t>(prim->m_pKey, 16);
    const bool lit = (lights->m_bEnvironment || lights->m_lCount) && (flags & 0x80) && !(flags & 0x08);
    SStaticLightingSDL lighting;
    if (lit)
        LightsStaticSetup(lights, &matrix, &lighting);
    const uint32_t bytes = prim->m_lVertexCount * kPcMaterialVertexBytes;
    auto* vertices = static_cast<SPcMaterialVertexSDL*>(SDL_malloc(bytes ? bytes : 1));
    // Without memory the older vertices, if there are any, are still drawn. The stored hash is
    // left alone, so the next draw tries again.
    if (!vertices)
        return inst->m_pVertices != nullptr;
    PcMaterialFillVertices(prim->m_pVertices, prim->m_lVertexCount, lit ? &lighting : nullptr, vertices);
    // Logged when the instance takes on a new record, not each time it is relit.
    if (TraceLevel() >= 2 && inst->m_pRecord != prim->m_pKey)
        SDL_Log("pc material: %s at %.0f %.0f %.0f: flags 0x%x (technique in the top byte), %u vertices, %u lights%s",
                GeomName(geom), double(matrix.m_Pos[0]), double(matrix.m_Pos[1]), double(matrix.m_Pos[2]),
                unsigned(ext->m_lFeatures | (uint32_t(ext->m_uKind) << 24)), prim->m_lVertexCount,
                unsigned(lights->m_lCount), lights->m_bEnvironment ? ", environment" : "");
    bool ok;
    // The buffer is refilled in place only for the same record and when it is large enough.
    // Otherwise a new one is made, and the old one is retired only after the upload has succeeded,
    // so a failure leaves the instance with its previous buffer.
    if (inst->m_pVertices && inst->m_pRecord == prim->m_pKey && inst->m_lCapacity >= bytes) {
        ok = MeshQueueUpdate(list, inst->m_pVertices, vertices, bytes, true);
    } else {
        SDL_GPUBuffer* fresh = nullptr;
        ok = MeshQueueUpload(list, eMeshUsageVertex, vertices, bytes, &fresh);
        if (ok) {
            if (inst->m_pVertices)
                MeshRetireBuffer(list, inst->m_pVertices);
            inst->m_pVertices = fresh;
            inst->m_lCapacity = bytes;
        }
    }
    SDL_free(vertices);
    // What the buffer was built from is noted only on success; after a failure the comparison
    // above keeps failing and the rebuild is repeated on the next draw.
    if (ok) {
        inst->m_pRecord = prim->m_pKey;
        inst->m_lHash = hash;
        inst->m_lSerial = prim->m_lSerial;
        ++s_lRebuilt;
    }
    // A failed rebuild still counts as usable while an older buffer exists.
    return inst->m_pVertices != nullptr;
}

// Gathers the camera's matrices, position and fog terms in the form the strip functions take.
void CameraTerms(const ZCameraViewEntrySDL* c, SStripCameraSDL* out)
{
    std::memcpy(out->m_Projection, c->m_Projection, sizeof out->m_Projection);
    std::memcpy(out->m_ViewProjection, c->m_ViewProjection, sizeof out->m_ViewProjection);
    std::memcpy(out->m_WorldRotation, c->m_Mat, sizeof out->m_WorldRotation);
    std::memcpy(out->m_vEye, c->m_Pos, sizeof out->m_vEye);
    out->m_fFogScale = c->m_fFogScale;
    out->m_fFogOffset = c->m_fFogOffset;
}

}  // namespace

// Level 0 while the variable is unset. Level 1 logs the frame numbers, level 2 also logs instances
// as they take on a record.
long PcMaterialTraceLevel()
{
    // The switch helper reads the variable once.
    return EnvSwitchValue("KELVANE_TRACE_PCMATERIAL") ? EnvSwitchInt("KELVANE_TRACE_PCMATERIAL", 1) : 0;
}

// The output must have room for count vertices; it is written in full, so it may come in
// uninitialised.
void PcMaterialFillVertices(const SPrimDecodeVertex* in, uint32_t count, const SStaticLightingSDL* lighting,
                            SPcMaterialVertexSDL* out)
{
    for (uint32_t i = 0; i < count; ++i) {
        const SPrimDecodeVertex& v = in[i];
        SPcMaterialVertexSDL& o = out[i];
        std::memcpy(o.m_vPosition, v.m_vPosition, sizeof v.m_vPosition);
        o.m_vPosition[3] = 1.0f;
        std::memcpy(o.m_vTexture, v.m_vTexture, sizeof o.m_vTexture);
        std::memcpy(o.m_aColor, v.m_aColor, 4);
        // The tangent frame as decoded: the same on the first decode and every later one.
        std::memcpy(o.m_vTangent, v.m_vTangent, sizeof o.m_vTangent);
        std::memcpy(o.m_vTangent2, v.m_vTangent2, sizeof o.m_vTangent2);
        // Must come before the lighting, which works from the normalised normal in the output
        // vertex.
        Normalised(v.m_vNormal, o.m_vNormal);
        if (lighting) {
            float ambient[3], direction[3], diffuse[3];
            LightsStaticVertexSplit(lighting, v.m_vPosition, o.m_vNormal, ambient, direction, diffuse);
            std::memcpy(o.m_vLight, direction, sizeof o.m_vLight);
            for (int k = 0; k < 3; ++k) {
                o.m_aAmbient[k] = LightByte(ambient[k]);
                o.m_aDiffuse[k] = LightByte(diffuse[k]);
            }
        } else {
            std::memcpy(o.m_vLight, o.m_vNormal, sizeof o.m_vLight);
            o.m_aAmbient[0] = o.m_aAmbient[1] = o.m_aAmbient[2] = 128;
            o.m_aDiffuse[0] = o.m_aDiffuse[1] = o.m_aDiffuse[2] = 0;
        }
        o.m_aAmbient[3] = 255;
        o.m_aDiffuse[3] = 255;
    }
}

// Hashes raw bytes, any padding included. A light set built on the stack must therefore be cleared
// first, or equal lights could hash differently and force rebuilds.
uint32_t PcMaterialInstanceHash(const SLightSetSDL* lights, const ZMatrix* matrix)
{
    uint32_t h = 0x811C9DC5u;
    h = Fnv(h, lights, sizeof *lights);
    return Fnv(h, matrix, sizeof *matrix);
}

// Decodes the strips of the entry's record, uploads the indices and keeps vertices and submeshes
// on the CPU, where InstanceVertices lights them for each instance. False when the record has no
// vertices or indices, or when decoding or the upload fails.
bool DecodePrim(SDrawListSDL* list, SPcMatPrimSDL* entry)
{
    const auto* record = reinterpret_cast<const SPrimStripsPS2*>(entry->m_pKey);
    SPrimDecodeSizes sizes{};
    bool ok = PrimDecodeQueryStrips(record, &sizes) && sizes.m_lVertices > 0 && sizes.m_lIndices > 0;
    // Cleared so that the frees below also hold when the chain stops before the allocation.
    SPrimDecodeMesh m{};
    ok = ok && PrimDecodeMeshAlloc(sizes, &m) && PrimDecodeStrips(record, 0, &m);
    if (ok) {
        // The frame number is still that of the last draw, since the caller updates it only after
        // decoding. This tells the upload whether the present frame has already drawn from the
        // index buffer.
        const bool current = list && entry->m_lFrame == list->m_lFrame;
        ok = MeshUploadData(list, eMeshUsageIndex, m.m_pIndices, m.m_lIndexCount * uint32_t(sizeof(uint16_t)),
                            &entry->m_pIndices, &entry->m_lIndexCapacity, current);
    }
    // The indices now live on the GPU and the variant vertices are not used here, so both go
    // whatever the outcome.
    SDL_free(m.m_pIndices);
    SDL_free(m.m_pVariantVertices);
    if (!ok) {
        // An entry decoded before keeps its older mesh.
        SDL_free(m.m_pSubMeshes);
        SDL_free(m.m_pVertices);
        return false;
    }
    // The old arrays are dropped only now that the new mesh is complete; the new ones then belong
    // to the entry.
    FreePrimData(entry);
    entry->m_pVertices = m.m_pVertices;
    entry->m_pSubMeshes = m.m_pSubMeshes;
    entry->m_lVertexCount = m.m_lVertexCount;
    entry->m_lSubMeshCount = m.m_lSubMeshCount;
    entry->m_bDecoded = 1;
    // Cleared only on success, so an entry marked as changed is tried again on each draw until a
    // decode works.
    entry->m_bDirty = 0;
    // The new serial makes every instance of this prim refill its vertices at its next draw.
    ++entry->m_lSerial;
    return true;
}

// Only sets a mark; the decoding waits for the next draw. Prims that were never drawn have no
// entry and are ignored.
void PcMaterialMeshChanged(const SPrims* prim)
{
    if (SPcMatPrimSDL* p = s_Prims.Find(prim))
        p->m_bDirty = 1;
}

// To be called before entries are looked up for a draw, since it may empty both tables. The device
// is noted first because ReleaseAll releases the buffers through it.
void PcMaterialCheckGeneration(SDrawListSDL* list)
{
    if (list && list->m_pGpu)
        s_pDevice = list->m_pGpu->m_pDevice;
    if (s_lGeneration != MeshCacheGeneration()) {
        ReleaseAll();
        s_lGeneration = MeshCacheGeneration();
    }
    StatsFrame(list);
}

// Empties both tables in one go but keeps their slot arrays for further use. The white cube and
// the remembered device also stay.
void ReleaseAll()
{
    SDL_GPUDevice* device = s_pDevice;
    for (uint32_t i = 0; i < s_Prims.m_lCapacity; ++i) {
        SPcMatPrimSDL& p = s_Prims.m_pSlots[i];
        if (!p.m_pKey)
            continue;
        FreePrimData(&p);
        Release(device, p.m_pIndices);
        p = SPcMatPrimSDL{};
    }
    s_Prims.m_lCount = 0;
    for (uint32_t i = 0; i < s_Instances.m_lCapacity; ++i) {
        SPcMatInstanceSDL& e = s_Instances.m_pSlots[i];
        // Free slots need no test here, as Release ignores a null buffer.
        Release(device, e.m_pVertices);
        e = SPcMatInstanceSDL{};
    }
    s_Instances.m_lCount = 0;
    PcCubesRelease(device);
    PcMaterialBlocksForget();
}

// ReleaseAll must run first, since it finds the buffers through the slot arrays that are freed
// next. The device is forgotten only after the white cube has been released with it.
void PcMaterialCacheClose()
{
    ReleaseAll();
    s_Prims.Free();
    s_Instances.Free();
    PcWhiteCubeRelease(s_pDevice);
    PcMaterialBlocksFree();
    s_pDevice = nullptr;
    s_pRefraction = nullptr;
}

SPcMaterialStatsSDL PcMaterialStats()
{
    return {s_lDraws, s_lRebuilt, s_Prims.m_lCount, s_Instances.m_lCount, PcCubeCount()};
}

// StatsFrame comes first, so that the first draw of a new frame is counted after the reset and not
// wiped by it.
void PcMaterialCountDraw(SDrawListSDL* list)
{
    StatsFrame(list);
    ++s_lDraws;
}

void PcMaterialSetRefraction(SDL_GPUTexture* source)
{
    s_pRefraction = source;
}

// Follows the sort entry through view entry, instance and prim entry to the record. *prim is set
// even when there is no extension, and is null when a link in the chain is missing.
const SPcMaterialExtension* PcMaterialEntryExtension(const SDrawSortEntry* entry, const SPrims** prim)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const ZPrimInstDrawEntry* instance = view ? view->m_pDrawEntry : nullptr;
    const SPrims* record = instance && instance->m_pPrimEntry ? instance->m_pPrimEntry->m_pPrim : nullptr;
    if (prim)
        *prim = record;
    return record ? PcMaterialExtension(record) : nullptr;
}

// False means that the entry is not a PC material draw and nothing was done. True means that it
// was dealt with here, even if it was hidden or could not be drawn. Pass 0 draws the colour; any
// other pass writes only alpha.
bool DrawPcMaterialEntry(ZOldViewSDL* view, const SDrawSortEntry* entry, int pass)
{
    SDrawListSDL* list = view ? view->DrawList() : &s_DrawList;
    const ZPrimInstViewEntry* instView = entry ? entry->m_pEntry : nullptr;
    const ZPrimInstDrawEntry* instance = instView ? instView->m_pDrawEntry : nullptr;
    const SPrims* record = nullptr;
    const SPcMaterialExtension* ext = PcMaterialEntryExtension(entry, &record);
    // 0xffff stands for a missing record and matches none of the accepted kinds.
    const uint16_t kind = record ? RecordField<uint16_t>(record, 2) : 0xffff;
    const ZGeomViewEntry* geomView = instView ? instView->m_pOwner : nullptr;
    const auto* camera = geomView ? static_cast<const ZCameraViewEntrySDL*>(geomView->m_pCamera) : nullptr;
    if (!instance || !ext || (kind != 0 && kind != 1 && kind != 6) || !geomView || !camera || !PcDataActive())
        return false;

    // Must precede the lookups below, because entries found earlier could be wiped by it.
    PcMaterialCheckGeneration(list);
    const uint32_t flags = RecordField<uint32_t>(record, 16);
    if (flags & kPrimFlagHidden)
        return true;
    bool fresh = false;
    // This pointer stays good to the end of the function: the insert further down goes into the
    // other table.
    SPcMatPrimSDL* prim = s_Prims.Insert(record, &fresh);
    if (!prim)
        return true;
    if (fresh || prim->m_bDirty)
        DecodePrim(list, prim);
    // Set after the decode, which still needs the frame of the previous draw.
    prim->m_lFrame = list->m_lFrame;
    ZGeomDrawEntry* geom = geomView->m_pDrawEntry;
    if (!prim->m_bDecoded || !geom) {
        DrawTraceReason("pc material: no mesh or geom");
        return true;
    }
    const ZMatrix matrix = DrawMatrix(geom);
    SLightSetSDL own;
    // Cleared with memset because the instance hash covers every byte of the set.
    std::memset(&own, 0, sizeof own);
    const SLightSetSDL* lights = nullptr;
    // The geom's bone set is preferred, then its cached light set; with neither, only the
    // environment is filled in.
    if (LightsBoneSet(geom, &own))
        lights = &own;
    else if (const SLightSetSDL* cached = LightsForGeom(geom))
        lights = cached;
    else {
        LightsEnvironment(geom, &own);
        lights = &own;
    }
    // Hides every geom whose name contains the text; unnamed ones are matched as <NONAME>.
    if (const char* hide = HiddenGeomText()) {
        const char* name = geom->m_pGeom && geom->m_pGeom->GetName() ? geom->m_pGeom->GetName() : "<NONAME>";
        if (std::strstr(name, hide))
            return true;
    }
    // A new entry is all zero, so its null record makes InstanceVertices fill a buffer at once.
    SPcMatInstanceSDL* inst = s_Instances.Insert(instance, &fresh);
    if (!inst || !InstanceVertices(list, inst, prim, lights, matrix, ext, geom)) {
        DrawTraceReason("pc material: no vertex buffer");
        return true;
    }

    // Uniforms: the strips' own, then the PC material rows.
    SStripCameraSDL stripCamera;
    CameraTerms(camera, &stripCamera);
    const bool cameraSpace = (geomView->m_nFlags & kGeomViewCameraSpace) != 0;
    SStripEntrySDL strip{};
    strip.m_pPrim = record;
    strip.m_pInstance = instance;
    strip.m_pGeom = geom;
    strip.m_bCameraSpace = cameraSpace;
    strip.m_pCamera = &stripCamera;
    strip.m_lFogColour = GsRoomFogColor();
    ZTextureDrawEntry* textureEntry = instance->TextureDrawEntry();
    SDrawUniformsSDL uniforms;
    // Fills the block first; the PC material rows are then written into their part of the same
    // block.
    StripsUniforms(&strip, textureEntry, &uniforms, kind == 6);
    SPcMaterialRowsSDL* rows = PcMaterialRows(&uniforms);
    ZMatrix scratch;
    // The program is given the plane-aligned placement, while the vertices above were lit with the
    // geom's own matrix. The scratch matrix has to live as long as the returned pointer is used.
    const ZMatrix* placed = PlaneAlignedMatrix(&matrix, flags, &stripCamera, cameraSpace, &scratch);
    Columns(*placed, rows->ObjectToRoot);
    rows->EyeRoot[0] = camera->m_Pos[0];
    rows->EyeRoot[1] = camera->m_Pos[1];
    rows->EyeRoot[2] = camera->m_Pos[2];
    rows->EyeRoot[3] = 1.0f;
    std::memset(rows->EyeObject, 0, sizeof rows->EyeObject);

    // State: the console material, then the PC material's own rules.
    SGsStateSDL gs;
    // The mirror glass flag is kept out of the console state; it is looked at again for the mirror
    // kind below.
    GsCalcMaterialState(&gs, strip.m_lFogColour, flags & ~kPrimFlagMirrorGlass, kind, RecordField<uint16_t>(record, 4),
                        RecordField<uint8_t>(record, 66), true);
    SDrawStateSDL state;
    SFragmentUniformsSDL fragment;
    std::memset(&fragment, 0, sizeof fragment);
    uint32_t blendConstant = 0;
    GsToDrawState(&gs, &state, &fragment, &blendConstant);
    state.program = PcMaterialShader();
    state.extVertex = 1;
    state.cull = (ext->m_lFeatures & kPmfxTwoSided) ? 0 : 1;
    if (!(ext->m_lFeatures & kPmfxFog))
        fragment.FogColor[3] = 0.0f;
    // The PC kind overrides the console blending: glass is drawn unblended with depth writes,
    // mirrors with preset 1. Other kinds change it only with a non-zero blend code and otherwise
    // keep the console's.
    switch (ext->m_uKind) {
    case kPmfxKindGlass:
    case kPmfxKindGlassSurface:
        state.blend = 0;
        state.depthWrite = 1;
        break;
    case kPmfxKindMirror:
        state.blend = 1;
        state.blendPreset = 1;
        state.depthWrite = 1;
        state.depthTest = 2;
        break;
    default:
        if (ext->m_uBlendCode) {
            state.blend = 1;
            state.blendPreset = ext->m_uBlendCode;
        }
        break;
    }
    bool linear = true;
    SDL_GPUTexture* texture = nullptr;
    if (textureEntry && gs.m_bTextured)
        texture = TextureForDraw(list, textureEntry->m_pTexture, &linear);
    // Two bits of address mode per texture axis: a value of 6 gives mode 2 for the first and 1 for
    // the second.
    const uint32_t modes = ext->m_lAddressModes;
    const uint32_t sampler = DrawSamplerMode(linear, int(modes & 3), int((modes >> 2) & 3));
    fragment.Modulate[0] = texture ? 1.0f : 0.0f;
    SDL_GPUTexture* slots[8];
    uint32_t samplers[8];
    // The rows are written from SpecularColor on. Without a cube for slot 2 the draw is dropped
    // but still reported as handled.
    if (!MaterialTerms(list, ext, false, slots, samplers, &fragment.SpecularColor, s_pRefraction))
        return true;
    if (pass == 0) {
        // Selectors 0, 1, 0, 1 are the GS's ordinary alpha blend, (source - destination) x source
        // alpha + destination. It is switched to preset 1 along with its own technique value.
        if (state.blend == 1 && state.blendPreset == 0 && state.blendA == 0 && state.blendB == 1 && state.blendC == 0 &&
            state.blendD == 1) {
            state.blendPreset = 1;
            fragment.TechniquePS[1] = 3.0f;
        }
        VertexRows(ext, &uniforms);
        if (ext->m_uKind == kPmfxKindMirror)
            fragment.Refraction[3] = (flags & kPrimFlagMirrorGlass) ? 0.0f : 1.0f;
    } else {
        VertexRows(ext, &uniforms);
        fragment.TechniquePS[0] = 16.0f;
        // Colour mask 0x8 is the alpha channel alone; with blending and depth writes off, this
        // pass leaves colour and depth untouched.
        state.blend = 0;
        state.depthWrite = 0;
        state.colorMask = 0x8;
    }
    // Stored once and shared by all submeshes, so every change to the uniforms has to come before
    // this call.
    const uint32_t block = DrawListAddUniforms(list, &uniforms, &fragment);
    const ZGeomDrawEntry* owner = geom->Owner();
    const bool projection = !cameraSpace && StaticProjectionWanted(geom, owner);
    float rootToClip[16];
    float model[16];
    // Highlights are recorded in the colour pass only, so an entry drawn in both passes is not
    // recorded twice.
    const bool highlight = pass == 0 && !cameraSpace && geom->m_pGeom && HighlightCount();
    if (highlight) {
        float toClip[16];
        GpuScreenToClip(toClip, 1792.0f, 1824.0f);
        Multiply4(stripCamera.m_ViewProjection, toClip, rootToClip);
    }
    if (projection)
        std::memcpy(model, rows->ObjectToRoot, sizeof model);
    // The scissor holds the inclusive first and last pixel of each axis, while the viewport wants
    // the starts and then exclusive ends: 0, 639, 0, 447 becomes 0, 0, 640, 448. Negative values
    // are raised to 0.
    const int32_t* s = camera->m_alScissor;
    const unsigned viewport[4] = {unsigned(std::max(s[0], 0)), unsigned(std::max(s[2], 0)), unsigned(std::max(s[1] + 1, 0)),
                                  unsigned(std::max(s[3] + 1, 0))};
    for (uint32_t i = 0; i < prim->m_lSubMeshCount; ++i) {
        const SPrimDecodeSubMesh& sub = prim->m_pSubMeshes[i];
        if ((sub.m_lDecodeFlags & kPrimDecodeFlag23) || sub.m_lIndexCount == 0)
            continue;
        // When the list takes no further mesh, the remaining submeshes are given up as well.
        if (!DrawListAddMesh(list, &state, texture, sampler, block, blendConstant, inst->m_pVertices, prim->m_pIndices,
                             true, sub.m_lFirstIndex, sub.m_lIndexCount, sub.m_lFirstVertex))
            break;
        // Names no draw, so it has to follow directly on the mesh it belongs to.
        DrawListSetExtraTextures(list, kPcMaterialSlots, slots, samplers);
        if (highlight)
            HighlightRecordMesh(list, geom->m_pGeom, uniforms.ObjectToClip, sub.m_lFirstIndex, sub.m_lIndexCount,
                                int32_t(sub.m_lFirstVertex), rootToClip, inst->m_pVertices, prim->m_pIndices, true);
        if (projection) {
            SStaticProjectionMeshSDL mesh{};
            mesh.m_pUniforms = &uniforms;
            mesh.m_pModel = model;
            mesh.m_lKind = 1;
            mesh.m_pVertices = inst->m_pVertices;
            mesh.m_pIndices = prim->m_pIndices;
            mesh.m_lFirstIndex = sub.m_lFirstIndex;
            mesh.m_lIndexCount = sub.m_lIndexCount;
            mesh.m_lFirstVertex = sub.m_lFirstVertex;
            StaticProjectionRecordMesh(list, geom, owner, &mesh, camera->m_FullMatrix, viewport, camera->m_fFogScale,
                                       camera->m_fFogOffset);
        }
    }
    // Counts entries, not submeshes, and leaves out the alpha pass.
    if (pass == 0)
        ++s_lDraws;
    return true;
}
