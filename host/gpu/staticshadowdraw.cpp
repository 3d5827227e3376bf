// The view's static-shadow pass: a run of static-shadow sort entries gathered, the PC-lit ones
// drawn the PC way, the console ones by shadow colour into the channels of the shadow target and
// merged onto the picture.
#include "host/gpu/staticshadowdraw.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/pclighting.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/texturecache.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Draws a run of static-shadow sort entries onto the picture. The run is gathered into a static
// array, entries with an active PC extension are taken out and drawn first, and the rest are
// sorted by shadow colour. Coloured shadows are drawn as density into one channel per colour of
// the shadow target and then merged as rectangles; the others go straight onto the picture. Both
// ways clear and reuse the same shadow target, so the PC merge has to finish before the console
// shadows begin. The scratch arrays are shared, so a pass must not be started inside another.
constexpr uint32_t kStaticShadowClass = 6;
constexpr uint32_t kNoMaterial = 15;
constexpr uint32_t kShadowKind = 10;

// Twice the limit: the gathered run comes first and its sorted copy directly behind it.
SShadowEntrySDL s_aShadowEntries[2 * kShadowEntriesMax];
SShadowEntrySDL s_aPcShadowEntries[kShadowEntriesMax];
FnShadowMeshSDL s_pMeshSource = nullptr;

// The class is in bits 15 to 19: a key of 0x30000 gives 6, the static-shadow class.
uint32_t KeyClass(uint32_t key)
{
    return (key >> 15) & 31;
}

bool KeyTextured(uint32_t key)
{
    return ((key >> 4) & 0x7ff) != 0;
}

uint8_t ShadowProgram()
{
    static const uint8_t program = uint8_t(ShaderIndexSDL("shadow"));
    return program;
}

uint8_t MergeProgram()
{
    static const uint8_t program = uint8_t(ShaderIndexSDL("shadowmerge"));
    return program;
}

// Read from the environment once; zero or less turns the trace off.
long TraceEvery()
{
    static const long every = EnvSwitchInt("KELVANE_TRACE_STATIC_SHADOW_MESHES", 0);
    return every;
}

bool NoStaticShadows()
{
    static const bool off = EnvSwitchInt("KELVANE_NO_STATIC_SHADOWS", 0) != 0;
    return off;
}

// Reads through the byte count that ShadowEntryPrim worked out, so a record and its size must stay
// together.
template <class T>
T Field(const SShadowPrimSDL& prim, uint32_t at)
{
    return BlockField<T>(prim.m_pRecord, prim.m_lBytes, at);
}

// The entry's mesh with indices, or null.
SMeshSDL* ShadowMesh(SDrawListSDL* list, const SShadowPrimSDL& prim)
{
    const auto* record = reinterpret_cast<const SPrims*>(prim.m_pRecord);
    SMeshSDL* mesh = s_pMeshSource ? s_pMeshSource(list, record) : MeshForDraw(list, record);
    if (!mesh || !mesh->m_pVertices || !mesh->m_pIndices || !mesh->m_pSubMeshes)
        return nullptr;
    // A mesh whose submeshes are all empty counts as no mesh, which spares the callers a texture
    // lookup and uniforms for nothing.
    for (uint32_t i = 0; i < mesh->m_lSubMeshCount; ++i) {
        if (mesh->m_pSubMeshes[i].m_lIndexCount)
            return mesh;
    }
    return nullptr;
}

// The texture of a textured entry (its instance's texture through the cache) and its sampler;
// null and sampler 1 otherwise.
SDL_GPUTexture* ShadowTexture(SDrawListSDL* list, const SShadowPrimSDL& prim, bool textured, uint32_t* sampler)
{
    *sampler = 1;
    ZTextureDrawEntry* entry = textured && prim.m_pInstance ? prim.m_pInstance->TextureDrawEntry() : nullptr;
    if (!entry || !entry->m_pTexture)
        return nullptr;
    bool linear = false;
    SDL_GPUTexture* texture = TextureForDraw(list, entry->m_pTexture, &linear);
    // The entry is then drawn as an untextured one, since the callers derive the textured flag
    // from the returned pointer.
    if (!texture)
        return nullptr;
    const uint32_t mode = Field<uint32_t>(prim, kShadowRecordMode);
    *sampler = DrawSampler(linear, (mode >> 14) & 1, (mode >> 15) & 1);
    return texture;
}

// The uniforms of the shadow program for a camera: colour scale rgb, textured flag.
uint32_t ShadowUniforms(SDrawListSDL* list, const ZCameraViewEntrySDL* camera, const float* scale, bool textured)
{
    SDrawUniformsSDL vertex;
    DrawUniformsDefault(&vertex);
    std::memcpy(vertex.ObjectToClip, camera->m_FullMatrix, sizeof vertex.ObjectToClip);
    // The block's second row is the fade: shadows go with the fog.
    vertex.FogDepth[0] = -camera->m_fFogScale;
    // Together with the negated scale this is one minus the camera's fog line. Scale 0.01 and
    // offset 0.2 become -0.01 and 0.8, so at depth 50 the fog is 0.7 and the shadow keeps 0.3.
    vertex.FogDepth[1] = 1.0f - camera->m_fFogOffset;
    vertex.ColorScale[0] = scale[0];
    vertex.ColorScale[1] = scale[1];
    vertex.ColorScale[2] = scale[2];
    vertex.ColorScale[3] = 1.0f;
    SFragmentUniformsSDL fragment;
    SDL_zero(fragment);
    // Cull.x -1 drops back faces; Textured.x.
    fragment.AlphaTest[0] = -1.0f;
    fragment.FogColor[0] = textured ? 1.0f : 0.0f;
    return DrawListAddUniforms(list, &vertex, &fragment);
}

void DrawMesh(SDrawListSDL* list, const SDrawStateSDL& state, SDL_GPUTexture* texture, uint32_t sampler,
              uint32_t uniform, const SMeshSDL* mesh)
{
    for (uint32_t i = 0; i < mesh->m_lSubMeshCount; ++i) {
        const SPrimDecodeSubMesh& s = mesh->m_pSubMeshes[i];
        if (s.m_lIndexCount == 0)
            continue;
        DrawListAddMesh(list, &state, texture, sampler, uniform, 128, mesh->m_pVertices, mesh->m_pIndices, true,
                        s.m_lFirstIndex, s.m_lIndexCount, s.m_lFirstVertex);
    }
}

// The exact flag belongs to the rectangle, as RestoreScissor uses it to choose the setter that
// puts the rectangle back.
void SaveScissor(const SDrawListSDL* list, int32_t* rect, uint32_t* exact)
{
    std::memcpy(rect, list->m_alScissor, 4 * sizeof(int32_t));
    *exact = list->m_bScissorExact;
}

void RestoreScissor(SDrawListSDL* list, const int32_t* rect, uint32_t exact)
{
    if (exact)
        DrawListSetScissorExact(list, rect[0], rect[1], rect[2], rect[3]);
    else
        DrawListSetScissor(list, rect[0], rect[1], rect[2], rect[3]);
}

// Clears the shadow target to no density (the scissor opened for it).
void ClearShadowTarget(SDrawListSDL* list)
{
    // Leaves the shadow target selected and the caller's scissor restored, so meshes drawn next
    // are clipped as usual. The caller must go back to target 0 itself.
    int32_t rect[4];
    uint32_t exact = 0;
    SaveScissor(list, rect, &exact);
    DrawListSetTarget(list, 1);
    DrawListSetScissor(list, 0, 0, 512, 448);
    DrawListFillRect(list, 0, 0, 512, 448, 0, true, false, 128);
    RestoreScissor(list, rect, exact);
}

// A rectangle over the picture sampling the shadow target, in the colour (0xBBGGRR).
void MergeRect(SDrawListSDL* list, const SDrawStateSDL& state, uint32_t colour, unsigned channel)
{
    SDrawUniformsSDL vertex;
    DrawUniformsDefault(&vertex);
    DrawPixelToClip(vertex.ObjectToClip, 512.0f, 448.0f);
    SFragmentUniformsSDL fragment;
    SDL_zero(fragment);
    // Channel: the one to read.
    fragment.AlphaTest[channel < 4 ? channel : 0] = 1.0f;
    const uint32_t uniform = DrawListAddUniforms(list, &vertex, &fragment);
    SDL_GPUTexture* target = list->m_pGpu ? list->m_pGpu->m_pShadowTarget : nullptr;
    SDrawVertexSDL* v = DrawListAddVertices(list, &state, target, 2, uniform, 0, 6);
    if (!v)
        return;
    // Two triangles over the 512 x 448 screen. The texture coordinates are the position divided by
    // that size, so each point of the picture reads the same point of the shadow target.
    const float xs[6] = {0, 512, 0, 512, 512, 0};
    const float ys[6] = {0, 0, 448, 0, 448, 448};
    for (int i = 0; i < 6; ++i)
        v[i] = SDrawVertexSDL{xs[i], ys[i], 0.0f, 1.0f, xs[i] / 512.0f, ys[i] / 448.0f, uint8_t(colour),
                              uint8_t(colour >> 8), uint8_t(colour >> 16), 255};
}

// Runs before the PC entries are taken out, so both sorts are listed; a kind of -1 marks an entry
// without an active PC extension.
void TraceMeshes(const SShadowEntrySDL* entries, int count)
{
    const long every = TraceEvery();
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    if (every <= 0 || frame % uint32_t(every) != 0)
        return;
    SDL_Log("static shadows: frame %u, %d meshes", frame, count);
    for (int i = 0; i < count; ++i) {
        SShadowPrimSDL prim;
        if (!ShadowEntryPrim(entries[i].m_pSort, &prim))
            continue;
        const SPcStaticShadowExtension* pc = ShadowPcExtension(prim);
        float centre[3], size[3];
        for (int k = 0; k < 3; ++k) {
            centre[k] = Field<float>(prim, kShadowRecordCentre + 4 * k);
            size[k] = Field<float>(prim, kShadowRecordSize + 4 * k);
        }
        SDL_Log("  %p texture %u lerp %d colour %06x PC colour %08x kind %d mode %08x triangles %u centre (%.0f %.0f "
                "%.0f) size (%.0f %.0f %.0f)",
                static_cast<const void*>(prim.m_pRecord), unsigned(Field<uint16_t>(prim, kShadowRecordTexture)),
                int(Field<uint8_t>(prim, kShadowRecordColourMode)),
                Field<uint32_t>(prim, kShadowRecordColour) & 0xffffffu, pc ? pc->m_lColor : 0u,
                pc ? int(pc->m_lMode) : -1, Field<uint32_t>(prim, kShadowRecordMode),
                Field<uint32_t>(prim, kShadowRecordTriangles), double(centre[0]), double(centre[1]),
                double(centre[2]), double(size[0]), double(size[1]), double(size[2]));
    }
}

}  // namespace

// Null goes back to the mesh cache.
void StaticShadowSetMeshSource(FnShadowMeshSDL source)
{
    s_pMeshSource = source;
}

// Walks from the sort entry through view entry and instance to the prim record; a null on the way
// or another kind gives false with `out` empty. True does not promise a camera: m_pCamera is null
// when the view entry has no owner, and callers that draw must check it.
bool ShadowEntryPrim(const SDrawSortEntry* entry, SShadowPrimSDL* out)
{
    *out = SShadowPrimSDL{};
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    ZPrimInstDrawEntry* instance = view ? view->m_pDrawEntry : nullptr;
    const ZPrimDrawEntry* prim = instance ? instance->m_pPrimEntry : nullptr;
    if (!prim || !prim->m_pPrim)
        return false;
    const auto* record = reinterpret_cast<const uint8_t*>(prim->m_pPrim);
    uint16_t kind = 0;
    std::memcpy(&kind, record + 2, 2);
    if (kind != kShadowKind)
        return false;
    out->m_pRecord = record;
    // The record's block, when it is the geom's own prim, tells how much is there to read; any
    // other record is known to hold the fields every kind-10 record has.
    out->m_lBytes = kShadowRecordBytes;
    const ZGeomDrawEntry* geom = instance->m_pGeomEntry;
    // The top bit of the prim word is not part of the handle.
    const uint32_t handle = geom && geom->m_pGeom ? geom->m_pGeom->m_lPrim & 0x7fffffffu : 0;
    uint32_t size = 0;
    // The block's size counts only if the block is this very record. Otherwise the length stays at
    // the common minimum.
    if (handle && PrimBlock(handle, &size) == record && size > kShadowRecordBytes)
        out->m_lBytes = size;
    out->m_pInstance = instance;
    const ZGeomViewEntry* owner = view->m_pOwner;
    out->m_pCamera = owner ? static_cast<ZCameraViewEntrySDL*>(owner->m_pCamera) : nullptr;
    return true;
}

const SPcStaticShadowExtension* ShadowPcExtension(const SShadowPrimSDL& prim)
{
    // The length is checked before the tag, because a plain record may end before the place where
    // the extension would be.
    if (!prim.m_pRecord || prim.m_lBytes < kShadowRecordExtension + sizeof(SPcStaticShadowExtension))
        return nullptr;
    const auto* ext = reinterpret_cast<const SPcStaticShadowExtension*>(prim.m_pRecord + kShadowRecordExtension);
    if (std::memcmp(ext->m_acTag, "PCSS", 4) != 0 || ext->m_lMode == 2)
        return nullptr;
    // With PC data or PC lighting off, a record with a valid extension is handled as a console
    // shadow.
    if (!PcDataActive() || !PcLightingActive())
        return nullptr;
    return ext;
}

// The first capacity - 1 different colours get slots of their own in order of appearance; every
// later one shares the last slot, which holds the average. With capacity 3 and colours A, B, C, A,
// D the slots are 0, 1, 2, 0, 2. Entries without flag 2 are passed over and keep their flags.
int ShadowChooseColors(SShadowEntrySDL* entries, int count, uint32_t* colours, int capacity)
{
    if (capacity <= 0)
        return 0;
    const int last = capacity - 1;
    int used = 0;
    uint64_t sums[3] = {};
    uint32_t lastCount = 0;
    for (int i = 0; i < count; ++i) {
        SShadowEntrySDL& e = entries[i];
        if (!(e.m_bFlags & 2))
            continue;
        const uint32_t colour = uint32_t(e.m_abColor[0]) | uint32_t(e.m_abColor[1]) << 8 | uint32_t(e.m_abColor[2]) << 16;
        int slot = -1;
        for (int s = 0; s < used && s < last; ++s) {
            if (colours[s] == colour) {
                slot = s;
                break;
            }
        }
        // The last slot is never given to a single colour here, so a capacity of 1 averages
        // everything.
        if (slot < 0 && used < last)
            colours[slot = used++] = colour;
        if (slot < 0) {
            slot = last;
            for (int k = 0; k < 3; ++k)
                sums[k] += e.m_abColor[k];
            ++lastCount;
            // Worked out again after each addition, rounding down: reds 30 and 61 give 45. A
            // colour that occurs twice among the shared ones weighs twice.
            colours[last] = uint32_t(sums[0] / lastCount) | uint32_t(sums[1] / lastCount) << 8 |
                            uint32_t(sums[2] / lastCount) << 16;
        }
        // Bit 0 stays textured and bit 1 coloured, with the slot above them: a textured entry in
        // slot 2 gets 3 + 8 = 11.
        e.m_bFlags = uint8_t((e.m_bFlags & 3) | (slot << 2));
    }
    // The shared slot comes into use only when all the others are taken, so the used slots have no
    // gap.
    return lastCount ? capacity : used;
}

// Draws into whatever target and scissor are current. DrawPcStaticShadows selects the shadow
// target for mode 0 and the picture for mode 1.
void DrawPcShadowMesh(SDrawListSDL* list, const SDrawSortEntry* entry, const SPcStaticShadowExtension* extension)
{
    SShadowPrimSDL prim;
    if (!extension || !ShadowEntryPrim(entry, &prim) || !prim.m_pCamera)
        return;
    SMeshSDL* mesh = ShadowMesh(list, prim);
    if (!mesh)
        return;
    uint32_t sampler = 1;
    SDL_GPUTexture* texture = ShadowTexture(list, prim, KeyTextured(entry->m_lKey), &sampler);
    const bool additive = extension->m_lMode == 1;
    float scale[3];
    for (int k = 0; k < 3; ++k) {
        // The extension keeps red in bits 16 to 23, unlike the console colour, which has red in
        // its low byte.
        const float c = float((extension->m_lColor >> (16 - 8 * k)) & 0xff) / 255.0f;
        // Ordinary shadows store how much light they take away: a channel of 51 is 0.2 and is
        // drawn as 0.8. Additive ones use the colour itself.
        scale[k] = additive ? c : 1.0f - c;
    }
    const uint32_t uniform = ShadowUniforms(list, prim.m_pCamera, scale, texture != nullptr);
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.depthWrite = 0;
    // Red, green and blue are written; alpha is left alone.
    state.colorMask = 7;
    state.program = ShadowProgram();
    state.blend = 1;
    if (additive) {
        state.blendA = 1;
        state.blendB = 2;
        state.blendC = 2;
        state.blendD = 0;
    } else {
        state.blendPreset = 3;
    }
    DrawMesh(list, state, texture, sampler, uniform, mesh);
}

// Returns how many sort entries were dealt with, and never 0: a first entry that does not belong
// here counts as one, so a caller stepping by the result always moves on. At most
// kShadowEntriesMax are taken; a longer run is left for another call.
unsigned ZOldViewSDL::DrawStaticShadows(const SDrawSortEntry* first, unsigned count)
{
    SShadowEntrySDL* entries = s_aShadowEntries;
    int n = 0;
    while (unsigned(n) < count && n < int(kShadowEntriesMax)) {
        const uint32_t key = first[n].m_lKey;
        if (KeyClass(key) != kStaticShadowClass || (key & 15) == kNoMaterial)
            break;
        SShadowEntrySDL& e = entries[n];
        e = SShadowEntrySDL{&first[n], uint8_t(KeyTextured(key) ? 1 : 0), {0, 0, 0}};
        SShadowPrimSDL prim;
        // Colour mode 1 sends a shadow through the shadow target; any other mode keeps flag 2
        // clear and is drawn directly.
        if (ShadowEntryPrim(&first[n], &prim) && Field<uint8_t>(prim, kShadowRecordColourMode) == 1) {
            const uint32_t colour = Field<uint32_t>(prim, kShadowRecordColour);
            e.m_bFlags |= 2;
            e.m_abColor[0] = uint8_t(colour);
            e.m_abColor[1] = uint8_t(colour >> 8);
            e.m_abColor[2] = uint8_t(colour >> 16);
        }
        ++n;
    }
    TraceMeshes(entries, n);
    if (n == 0)
        return 1;
    // The run still counts as handled, so the switch hides the shadows without changing how the
    // caller steps.
    if (NoStaticShadows())
        return unsigned(n);
    // The console entries now stand at the front of the array in their old order, and only the
    // first `left` of them are valid.
    const int left = DrawPcStaticShadows(entries, n);
    if (left == 0)
        return unsigned(n);

    uint32_t colours[3] = {};
    const int m = ChooseShadowColors(entries, left, colours, 3);
    // Channels by ascending colour, each with its slot.
    int slotOfChannel[3] = {0, 1, 2};
    // Insertion sort of slot numbers by their colours: colours 0x40, 0x10, 0x20 give the slots 1,
    // 2, 0 for channels 0, 1, 2.
    for (int i = 1; i < m; ++i) {
        for (int j = i; j > 0 && colours[slotOfChannel[j]] < colours[slotOfChannel[j - 1]]; --j)
        {
            const int t = slotOfChannel[j];
            slotOfChannel[j] = slotOfChannel[j - 1];
            slotOfChannel[j - 1] = t;
        }
    }
    // Stable buckets behind the entries: 2 x slot + textured for coloured ones, 6 + textured else.
    int starts[9] = {};
    auto bucketOf = [](const SShadowEntrySDL& e) {
        const int textured = e.m_bFlags & 1;
        // Slot 2 with a texture is bucket 5; an uncoloured entry without one is bucket 6. Three
        // slots fill buckets 0 to 5 exactly, so more colours would run into the uncoloured ones.
        return (e.m_bFlags & 2) ? 2 * (e.m_bFlags >> 2) + textured : 6 + textured;
    };
    // Each entry is counted one place too high, so after the running sum starts[b] is the first
    // index of bucket b and starts[b + 1] its end. Counts of 2, 0, 3 give the starts 0, 2, 2, 5.
    for (int i = 0; i < left; ++i)
        ++starts[bucketOf(entries[i]) + 1];
    for (int b = 1; b < 9; ++b)
        starts[b] += starts[b - 1];
    // There is room behind the entries because `left` is at most half the array.
    SShadowEntrySDL* sorted = entries + left;
    int fill[8];
    std::memcpy(fill, starts, sizeof fill);
    for (int i = 0; i < left; ++i) {
        const int b = bucketOf(entries[i]);
        sorted[fill[b]] = entries[i];
        // The sorted copy carries its bucket number in place of the flag bits, so the textured and
        // coloured bits can no longer be read from it.
        sorted[fill[b]++].m_bFlags = uint8_t(b);
    }
    auto run = [&](int bucket, const SShadowEntrySDL** at) {
        *at = sorted + starts[bucket];
        return starts[bucket + 1] - starts[bucket];
    };

    SDrawListSDL* list = DrawList();
    // Buckets 0 to 5 come first, so this start is the number of coloured entries. Without any, the
    // shadow target is neither cleared nor merged.
    if (starts[6] > 0) {
        int32_t rect[4];
        uint32_t exact = 0;
        SaveScissor(list, rect, &exact);
        ClearShadowTarget(list);
        // Kind 0 replaces the density in the channel, kind 1 adds to it.
        const unsigned plainKind = m_bDisableStaticShadowAdditive ? 0 : 1;
        for (int c = 0; c < m; ++c) {
            const SShadowEntrySDL* at = nullptr;
            const int k = run(2 * slotOfChannel[c], &at);
            DrawShadowsOfType(at, k, plainKind, 1u << c, true);
        }
        for (int c = 0; c < m; ++c) {
            const SShadowEntrySDL* at = nullptr;
            const int k = run(2 * slotOfChannel[c] + 1, &at);
            for (int i = 0; i < k; ++i) {
                // Taking the source off and adding it again leaves the larger of the two densities
                // where the target stops at zero: 0.3 under 0.5 goes to 0 and then 0.5, 0.7 under
                // 0.5 goes to 0.2 and then 0.7. This works only with both steps done for one entry
                // before the next.
                DrawShadowsOfType(at + i, 1, 2, 1u << c, true);
                DrawShadowsOfType(at + i, 1, 1, 1u << c, true);
            }
        }
        DrawListSetTarget(list, 0);
        // The merge rectangles cover the whole screen. Outside the caller's scissor the target
        // holds only the cleared value, since the meshes were clipped to it.
        DrawListSetScissor(list, 0, 0, 512, 448);
        for (int c = 0; c < m; ++c)
            MergeShadows(colours[slotOfChannel[c]], unsigned(c));
        RestoreScissor(list, rect, exact);
    }
    // Uncoloured shadows are added to the picture in their record's own colour, untextured ones
    // first.
    for (int b = 6; b < 8; ++b) {
        const SShadowEntrySDL* at = nullptr;
        const int k = run(b, &at);
        DrawShadowsOfType(at, k, 1, 7, false);
    }
    return unsigned(n);
}

// Moves the PC entries to their own array and closes the gaps in `entries`, keeping the order.
// `rest` never passes `i`, so no entry is overwritten before it is read. Returns the number of
// console entries left.
int ZOldViewSDL::DrawPcStaticShadows(SShadowEntrySDL* entries, int count)
{
    int pc = 0, rest = 0;
    bool anyShadow = false;
    const SPcStaticShadowExtension* firstExtension = nullptr;
    for (int i = 0; i < count; ++i) {
        SShadowPrimSDL prim;
        const SPcStaticShadowExtension* ext =
            ShadowEntryPrim(entries[i].m_pSort, &prim) ? ShadowPcExtension(prim) : nullptr;
        if (!ext) {
            entries[rest++] = entries[i];
            continue;
        }
        if (!firstExtension)
            firstExtension = ext;
        anyShadow = anyShadow || ext->m_lMode == 0;
        s_aPcShadowEntries[pc++] = entries[i];
    }
    if (pc == 0)
        return rest;
    SDrawListSDL* list = DrawList();
    // Mode 0 shadows are left out while the post-filter list is drawn. They are already gone from
    // `entries`, so the console way does not draw them either.
    if (anyShadow && (!GetPostfilter() || !DrawingPostFilterList())) {
        int32_t rect[4];
        uint32_t exact = 0;
        SaveScissor(list, rect, &exact);
        ClearShadowTarget(list);
        DrawListSetTarget(list, 1);
        for (int i = 0; i < pc; ++i) {
            SShadowPrimSDL prim;
            ShadowEntryPrim(s_aPcShadowEntries[i].m_pSort, &prim);
            const SPcStaticShadowExtension* ext = ShadowPcExtension(prim);
            if (ext && ext->m_lMode == 0)
                DrawPcShadowMesh(list, s_aPcShadowEntries[i].m_pSort, ext);
        }
        DrawListSetTarget(list, 0);
        DrawListSetScissor(list, 0, 0, 512, 448);
        // Each density channel darkens its own colour channel, which lets a PC shadow be tinted.
        for (unsigned c = 0; c < 3; ++c)
            MergePcShadows(c);
        SShadowPrimSDL first;
        // The camera of the first PC entry stands for the whole run here.
        if (ShadowEntryPrim(s_aPcShadowEntries[0].m_pSort, &first) && first.m_pCamera)
            ShadowMapKeepStaticShadows(list, first.m_pCamera->m_FullMatrix);
        RestoreScissor(list, rect, exact);
    }
    // Additive shadows come after the merge, onto the picture, so the ordinary ones of this run do
    // not darken what they add.
    for (int i = 0; i < pc; ++i) {
        SShadowPrimSDL prim;
        ShadowEntryPrim(s_aPcShadowEntries[i].m_pSort, &prim);
        const SPcStaticShadowExtension* ext = ShadowPcExtension(prim);
        if (ext && ext->m_lMode == 1)
            DrawPcShadowMesh(list, s_aPcShadowEntries[i].m_pSort, ext);
    }
    return rest;
}

int ZOldViewSDL::ChooseShadowColors(SShadowEntrySDL* entries, int count, unsigned* colours, int capacity)
{
    return ShadowChooseColors(entries, count, colours, capacity);
}

// Entries without a record, camera or mesh are passed over and the rest still drawn. The target
// and scissor are the caller's.
void ZOldViewSDL::DrawShadowsOfType(const SShadowEntrySDL* entries, int count, unsigned kind, unsigned colourMask,
                                    bool merged)
{
    SDrawListSDL* list = DrawList();
    for (int i = 0; i < count; ++i) {
        const SShadowEntrySDL& e = entries[i];
        SShadowPrimSDL prim;
        if (!ShadowEntryPrim(e.m_pSort, &prim) || !prim.m_pCamera)
            continue;
        SMeshSDL* mesh = ShadowMesh(list, prim);
        if (!mesh)
            continue;
        uint32_t sampler = 1;
        SDL_GPUTexture* texture = ShadowTexture(list, prim, KeyTextured(e.m_pSort->m_lKey), &sampler);
        float scale[3] = {1.0f, 1.0f, 1.0f};
        // A merged shadow is drawn as plain density, as MergeShadows brings in the colour later.
        // Otherwise the record's colour is scaled so that 128 is 1.0 and 255 almost 2.0.
        if (!merged) {
            const uint32_t colour = Field<uint32_t>(prim, kShadowRecordColour);
            for (int k = 0; k < 3; ++k)
                scale[k] = float((colour >> (8 * k)) & 0xff) / 128.0f;
        }
        const uint32_t uniform = ShadowUniforms(list, prim.m_pCamera, scale, texture != nullptr);
        SDrawStateSDL state;
        DrawStateOpaque(&state);
        state.depthWrite = 0;
        state.colorMask = uint8_t(colourMask);
        state.program = ShadowProgram();
        state.blend = kind != 0 ? 1 : 0;
        state.depthTest = kind == 3 ? 1 : 2;
        // The four factors read as (A - B) x C + D. For A, B and D, 0 is the source, 1 the
        // destination and 2 zero; for C, 0 is the source alpha and 2 a constant.
        switch (kind) {
        case 1:   // destination + source
            state.blendA = 1, state.blendB = 2, state.blendC = 2, state.blendD = 0;
            break;
        case 2:   // destination - source
            state.blendA = 1, state.blendB = 0, state.blendC = 2, state.blendD = 2;
            break;
        case 3:   // alpha blend
            state.blendA = 0, state.blendB = 1, state.blendC = 0, state.blendD = 1;
            break;
        default:
            break;
        }
        DrawMesh(list, state, texture, sampler, uniform, mesh);
    }
}

// Sets no blend factors of its own, so it depends on those DrawStateOpaque leaves in the state.
void ZOldViewSDL::MergeShadows(unsigned colour, unsigned channel)
{
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.blend = 1;
    state.depthTest = 1;
    state.depthWrite = 0;
    state.colorMask = 7;
    state.program = MergeProgram();
    MergeRect(DrawList(), state, colour, channel);
}

void ZOldViewSDL::MergePcShadows(unsigned channel)
{
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.blend = 1;
    // With the coding used in DrawShadowsOfType this is (0 - destination) x source alpha +
    // destination, so a picture value of 0.8 under an alpha of 0.25 becomes 0.6.
    state.blendA = 2;
    state.blendB = 1;
    state.blendC = 0;
    state.blendD = 1;
    state.depthTest = 1;
    state.depthWrite = 0;
    // Limits the write to the matching colour channel: channel 1 gives mask 2, which is green
    // alone.
    state.colorMask = uint8_t(1u << channel);
    state.program = MergeProgram();
    MergeRect(DrawList(), state, 0xffffffu, channel);
}
