/*
 * Reads and edits prim records through their handles, with PrimBlock, PrimField, PrimRead and
 * PrimWrite doing the lookups and this class holding no data itself. Prims link into chains
 * through the handle at byte 8, and copying, appending and merging bounds build on that link.
 * Combining variants runs through CreateVariantPrim, CopyPrim, AppendPrims and lastly
 * UpdateStripBounds, which needs the finished chain. Box and plane tests follow further handles
 * inside a record to its bounds or plane list. The rest packs colours and hands out sprite memory
 * from the draw database, whose blocks must go back with the count they were taken with.
 */
#include "engine/render/primcontrol.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

ZPrimControlBase* ZPrimControlBase::Instance()
{
    // The result is null until the render module exists, so a caller that may run before then has
    // to test it.
    return g_pRenderDll ? g_pRenderDll->m_pPrimControl : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Data access

unsigned char* ZPrimControlBase::GetPrimData(uint32_t prim)
{
    if (prim == 0 || !g_pRenderDll || !g_pRenderDll->m_pPrimBuffer)
        return nullptr;
    return PrimBlock(prim);
}

uint8_t ZPrimControlBase::GetPrimPackType(uint32_t prim)
{
    // A handle without a record reads as 0 here and in GetPrimType. Kind 0 is also a real kind
    // (strips), so code that must tell the two apart tests PrimBlock as well.
    return PrimField<uint8_t>(prim, 1);
}

uint16_t ZPrimControlBase::GetPrimType(uint32_t prim)
{
    return PrimField<uint16_t>(prim, 2);
}

uint32_t ZPrimControlBase::GetPrimOffset(uint32_t)
{
    // No return statement follows, here or in the other functions that only trap, so ZFatalTrap
    // must not come back to its caller.
    ZFatalTrap("prims: GetPrimOffset has no answer in this store");
}

bool ZPrimControlBase::CheckInPrimBuffer(const void* p)
{
    const ZRenderBaseDll* module = g_pRenderDll;
    if (!module || !module->m_pPrimBuffer)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(p);
    // The range is half-open: the first byte of the buffer belongs to it, m_pPrimBufferEnd does
    // not.
    return bytes >= module->m_pPrimBuffer && bytes < module->m_pPrimBufferEnd;
}

bool ZPrimControlBase::IsPrimUnique(uint32_t prim)
{
    // Handles from the count upwards are unique: with a count of 100, handle 100 answers true and
    // 99 false. The comparison is signed, so a bit-31 handle such as 0x80000005 turns negative and
    // answers false.
    return static_cast<int32_t>(prim) >= static_cast<int32_t>(g_lPrimHandleToPointerCount);
}

uint32_t ZPrimControlBase::AddPrimDataUnique(const void* data, unsigned size, bool persistent)
{
    if (!g_pRenderDll)
        ZFatalTrap("prims: a run-time prim without a render module");
    return g_pRenderDll->AddRunTimePrim(data, size, persistent);
}

void ZPrimControlBase::FreePrimData(uint32_t prim)
{
    PrimRelease(prim);
}

unsigned ZPrimControlBase::GetPrimInfoString(char* out, unsigned size, uint32_t)
{
    // The buffer is still terminated, so a caller that prints it without looking at the length
    // sees an empty text.
    if (out && size)
        out[0] = 0;
    return 0;
}

void* ZPrimControlBase::GetPrimVertices(uint32_t)
{
    ZFatalTrap("prims: GetPrimVertices has no answer in this store");
}

uint32_t ZPrimControlBase::CopyBasePrim(uint32_t)
{
    ZFatalTrap("prims: CopyBasePrim has no answer in this store");
}

uint32_t ZPrimControlBase::GetBasePrim(uint32_t)
{
    ZFatalTrap("prims: GetBasePrim has no answer in this store");
}

void* ZPrimControlBase::GetPrimPropertyBones(uint32_t prim)
{
    // Only a kind-7 record with bit 0 of byte 12 set carries this data.
    if (!PrimBlock(prim) || GetPrimType(prim) != 7 || !(PrimField<uint8_t>(prim, 12) & 1))
        return nullptr;
    // Two hops: bytes 16-19 of the mesh name a second record, and bytes 4-7 of that one name the
    // block returned. A break on the way reads as handle 0.
    return PrimBlock(PrimField<uint32_t>(PrimField<uint32_t>(prim, 16), 4));
}

uint8_t ZPrimControlBase::GetPrimColiBits(uint32_t prim)
{
    const uint16_t kind = GetPrimType(prim);
    // Boned strips (kind 1) answer 0, although they are strips in the other tests of this class.
    return (PrimBlock(prim) && (kind == 0 || kind == 6)) ? PrimField<uint8_t>(prim, 52) : 0;
}

// ---------------------------------------------------------------------------------------------
// Chains (every walk stops after as many steps as there are handles)

int ZPrimControlBase::CountSubPrims(uint32_t prim)
{
    int count = 0;
    // A handle that names nothing ends the count just as a 0 link does, and the step limit ends it
    // on a chain that loops back on itself.
    for (uint32_t h = prim; h && PrimBlock(h) && count < int(kPrimChainLimit); h = PrimField<uint32_t>(h, 8))
        ++count;
    return count;
}

uint32_t ZPrimControlBase::GetSubPrim(uint32_t prim, int n)
{
    // n counts links, so 0 (or a negative n) gives the prim itself and 1 its successor. An n past
    // the end of the chain gives 0.
    uint32_t h = prim;
    for (int i = 0; i < n && h; ++i) {
        if (i >= int(kPrimChainLimit) || !PrimBlock(h))
            return 0;
        h = PrimField<uint32_t>(h, 8);
    }
    return PrimBlock(h) ? h : 0;
}

int ZPrimControlBase::GetSubPrims(uint32_t prim, uint32_t* out, int max)
{
    int count = 0;
    // At most max handles are written, so out needs room for max; a result equal to max may mean
    // the chain goes on.
    for (uint32_t h = prim; h && PrimBlock(h) && count < max && count < int(kPrimChainLimit);
         h = PrimField<uint32_t>(h, 8))
        out[count++] = h;
    return count;
}

void ZPrimControlBase::AppendPrims(uint32_t prim, uint32_t tail)
{
    // The walk keeps the last handle that has a record, so a dangling link at the end of the chain
    // is overwritten by the new tail.
    uint32_t last = 0;
    int steps = 0;
    for (uint32_t h = prim; h && PrimBlock(h) && steps < int(kPrimChainLimit); h = PrimField<uint32_t>(h, 8), ++steps)
        last = h;
    if (last)
        PrimWrite(last, 8, &tail, 4);
}

uint32_t ZPrimControlBase::CopyPrim(uint32_t prim, int mode)
{
    uint32_t head = 0, previous = 0;
    int steps = 0;
    for (uint32_t h = prim; h && PrimBlock(h) && steps < int(kPrimChainLimit); h = PrimField<uint32_t>(h, 8), ++steps) {
        // This is a virtual call, and the base version answers 0, so without an override CopyPrim
        // returns 0.
        const uint32_t copy = CopySinglePrim(h, mode);
        if (!copy)
            break;
        // The link is cleared before the copy is joined, so that a copy which took over the
        // source's link cannot run on into the source chain. If a later copy fails, the chain
        // built so far still ends properly and its head is returned.
        const uint32_t none = 0;
        PrimWrite(copy, 8, &none, 4);
        if (previous)
            PrimWrite(previous, 8, &copy, 4);
        else
            head = copy;
        previous = copy;
    }
    return head;
}

uint32_t ZPrimControlBase::CreateVariantPrim(const SPrimVariant& variant)
{
    // Only the variant's handle is used; m_lFlags has no effect here.
    return CopyPrim(variant.m_lPrim, 0);
}

uint32_t ZPrimControlBase::CombinePrimVariants(const uint32_t* prims, int n, const SPrimVariant* variants, int m)
{
    if (n <= 0 || !prims)
        return 0;
    // The first prim becomes the head and its chain is extended in place; no new head is made. The
    // prims themselves are linked in, while variants are linked in as copies, so the variant
    // sources keep their own chains.
    const uint32_t head = prims[0];
    for (int i = 1; i < n; ++i)
        AppendPrims(head, prims[i]);
    for (int i = 0; i < m && variants; ++i) {
        // A variant that yields no copy is skipped and the others are still added.
        if (const uint32_t copy = CreateVariantPrim(variants[i]))
            AppendPrims(head, copy);
    }
    // This comes last because it merges the bounds of whatever is linked behind the head at this
    // moment.
    UpdateStripBounds(head);
    return head;
}

bool ZPrimControlBase::StripBounds(uint32_t prim, float* max, float* min)
{
    const uint16_t kind = PrimField<uint16_t>(prim, 2);
    // The PrimBlock test is needed because a missing record reads as kind 0 and would pass for a
    // strip.
    if (!PrimBlock(prim) || (kind != 0 && kind != 1 && kind != 6))
        return false;
    const uint32_t bounds = PrimField<uint32_t>(prim, 24);
    // max is filled before min is tried, so after a false answer neither array should be used.
    return PrimRead(bounds, 32, max, 12) && PrimRead(bounds, 44, min, 12);
}

void ZPrimControlBase::UpdateStripBounds(uint32_t prim)
{
    float headMax[3], headMin[3];
    if (!StripBounds(prim, headMax, headMin))
        return;
    int steps = 0;
    // The head's own bounds are the starting value, so the box can grow but never shrink. With a
    // head x range of -1 to 2 and a follower of -3 to 1, the head ends at -3 to 2. Followers
    // without strip bounds are passed over.
    for (uint32_t h = PrimField<uint32_t>(prim, 8); h && steps < int(kPrimChainLimit); h = PrimField<uint32_t>(h, 8), ++steps) {
        float max[3], min[3];
        if (!StripBounds(h, max, min))
            continue;
        for (int k = 0; k < 3; ++k) {
            headMax[k] = std::fmax(headMax[k], max[k]);
            headMin[k] = std::fmin(headMin[k], min[k]);
        }
    }
    const uint32_t bounds = PrimField<uint32_t>(prim, 24);
    PrimWrite(bounds, 32, headMax, 12);
    PrimWrite(bounds, 44, headMin, 12);
}

// ---------------------------------------------------------------------------------------------
// Textures and materials

uint32_t ZPrimControlBase::GetSubPrimUsingTexture(uint32_t prim, const char* name)
{
    // A null name or "*" accepts the first prim that has a texture at all.
    const bool any = !name || std::strcmp(name, "*") == 0;
    int steps = 0;
    for (uint32_t h = prim; h && PrimBlock(h) && steps < int(kPrimChainLimit); h = PrimField<uint32_t>(h, 8), ++steps) {
        const uint16_t id = PrimField<uint16_t>(h, 4);
        if (any) {
            // Only the low 11 bits name the texture, so an id of 0x0800 counts as having none.
            if (id & 0x7FF)
                return h;
            continue;
        }
        ZTextureBase* texture = g_pRenderDll ? g_pRenderDll->GetTexture(id) : nullptr;
        // Names are compared without regard to case.
        if (texture && SDL_strcasecmp(texture->GetName(), name) == 0)
            return h;
    }
    return 0;
}

uint16_t ZPrimControlBase::GetPrimTextureId(uint32_t prim, const char* name)
{
    const uint32_t h = GetSubPrimUsingTexture(prim, name);
    // The full 16 bits come back, including those above the 11 that name the texture.
    return h ? PrimField<uint16_t>(h, 4) : 0;
}

ZTextureBase* ZPrimControlBase::GetTextureFromPrim(uint32_t prim)
{
    const uint16_t kind = GetPrimType(prim);
    if (!PrimBlock(prim) || (kind != 0 && kind != 1 && kind != 6) || !g_pRenderDll)
        return nullptr;
    return g_pRenderDll->GetTexture(PrimField<uint16_t>(prim, 4));
}

uint16_t ZPrimControlBase::GetMaterialIdFromPrim(uint32_t prim, unsigned i)
{
    if (!PrimBlock(prim) || GetPrimType(prim) != 7 || i > PrimField<uint32_t>(prim, 20))
        return 0;
    const uint32_t material = PrimField<uint32_t>(PrimField<uint32_t>(prim, 24), 4 * i);
    return PrimField<uint16_t>(material, 18);
}

void ZPrimControlBase::SetPrimFrameNr(ZBaseGeom*, float)
{
    // Draw entries do not exist yet: nothing carries a frame number.
}

uint32_t ZPrimControlBase::CreateSpriteArray(uint16_t textureId, uint32_t parameter, uint8_t type, bool persistent)
{
    // Bytes not set below stay 0, among them the link at bytes 8-11, so the new prim is a chain of
    // one.
    unsigned char record[20] = {};
    record[0] = 1;
    record[1] = 1;
    const uint16_t kind = 2;
    std::memcpy(record + 2, &kind, 2);
    std::memcpy(record + 4, &textureId, 2);
    record[12] = type;
    std::memcpy(record + 16, &parameter, 4);
    return AddPrimDataUnique(record, sizeof record, persistent);
}

// ---------------------------------------------------------------------------------------------
// Bounds and containment

bool ZPrimControlBase::CalcPrimCenSize(uint32_t prim, float* centre, float* half, bool withLights)
{
    uint32_t size = 0;
    const unsigned char* record = PrimBlock(prim, &size);
    // The kind sits in bytes 2-3, so a shorter record cannot be classified.
    if (!record || size < 4)
        return false;
    // Kinds without a case of their own keep these values and answer true with a box from 0 to 1,
    // that is centre 0.5 and half-size 0.5.
    float upper[3] = {1, 1, 1}, lower[3] = {0, 0, 0};
    switch (BlockField<uint16_t>(record, size, 2)) {
    case 0:
    case 1:
    case 6:
        // A strip prim without its bounds record has no box.
        if (!StripBounds(prim, upper, lower))
            return false;
        break;
    case 7:
        if (size < 56)
            return false;
        // The order is the reverse of a strip's bounds record: here the minimum comes first, at
        // 32, and the maximum follows at 44.
        std::memcpy(upper, record + 44, 12);
        std::memcpy(lower, record + 32, 12);
        break;
    case 10:
        if (size < 88)
            return false;
        // A box record already stores centre and half-size, so it skips the conversion at the end.
        std::memcpy(centre, record + 64, 12);
        std::memcpy(half, record + 76, 12);
        return true;
    case 11: {
        const uint32_t water = BlockField<uint32_t>(record, size, 24);
        float maxX, maxZ, minX, minZ;
        if (!PrimRead(water, 64, &maxX, 4) || !PrimRead(water, 68, &maxZ, 4) || !PrimRead(water, 72, &minX, 4) ||
            !PrimRead(water, 80, &minZ, 4))
            return false;
        // The patch is flat, so it gets a height of 0.002 around y = 0 to keep the half-size above
        // zero.
        upper[0] = maxX, upper[1] = 0.001f, upper[2] = maxZ;
        lower[0] = minX, lower[1] = -0.001f, lower[2] = minZ;
        break;
    }
    case 12:
        // Lights have a box only when the caller asks for them; otherwise the answer is false, not
        // the default box.
        return withLights && size >= 40 && CalcLightCenSize(record, centre, half);
    default:
        break;
    }
    for (int k = 0; k < 3; ++k) {
        // For an upper value of 5 and a lower of 1 the half-size is 2 and the centre 5 - 2 = 3.
        half[k] = (upper[k] - lower[k]) / 2.0f;
        centre[k] = upper[k] - half[k];
    }
    return true;
}

bool ZPrimControlBase::CalcPrimCenSizeAlongMat(uint32_t prim, float* centre, float* half, const float* matrix,
                                               bool withLights)
{
    if (!CalcPrimCenSize(prim, centre, half, withLights))
        return false;
    // Both results are changed in place, after the untransformed box has been found; on failure
    // the matrix is not applied.
    vmmul(centre, matrix);
    TransformBox(matrix, half);
    return true;
}

namespace {

// Calls `test(plane)` for every plane of the chain's kind-0/6 plane lists until it answers
// false; false then.
template <class Test>
bool AllPlanes(uint32_t prim, Test test)
{
    int steps = 0;
    for (uint32_t h = prim; h && PrimBlock(h) && steps < int(kPrimChainLimit); h = PrimField<uint32_t>(h, 8), ++steps) {
        const uint16_t kind = PrimField<uint16_t>(h, 2);
        if (kind != 0 && kind != 6)
            continue;
        uint32_t size = 0;
        // Prims without a usable plane list are skipped, so a chain that has no planes at all
        // passes both containment tests.
        const unsigned char* list = PrimBlock(PrimField<uint32_t>(h, 44), &size);
        if (!list || size < 4)
            continue;
        uint32_t count = BlockField<uint32_t>(list, size, 0);
        // The stored count is cut to what the block can hold: a list of 100 bytes has room for
        // (100 - 4) / 16 = 6 planes. The size test above keeps size - 4 from wrapping.
        if (count > (size - 4) / 16)
            count = (size - 4) / 16;
        for (uint32_t i = 0; i < count; ++i) {
            float plane[4];
            std::memcpy(plane, list + 4 + 16 * i, 16);
            if (!test(plane))
                return false;
        }
    }
    return true;
}

}  // namespace

bool ZPrimControlBase::CheckPointInsidePrim(uint32_t prim, const float* point, float radius)
{
    return AllPlanes(prim, [&](const float* p) {
        // Planes face outwards, so inside is negative. The point must lie at least radius behind
        // each plane: with radius 2 a distance of -3 passes and -1 fails.
        return !(p[0] * point[0] + p[1] * point[1] + p[2] * point[2] + p[3] > -radius);
    });
}

bool ZPrimControlBase::CheckBoxInsidePrim(uint32_t prim, const float* rotation, const float* position,
                                          const float* half)
{
    const float hmax = std::fmax(half[0], std::fmax(half[1], half[2]));
    // The rows are taken in reverse: half[0] goes with the third row of the rotation and half[2]
    // with the first.
    const float* x = rotation + 6;
    const float* y = rotation + 3;
    const float* z = rotation;
    return AllPlanes(prim, [&](const float* p) {
        const float t = p[0] * position[0] + p[1] * position[1] + p[2] * position[2] + p[3];
        if (t > hmax)
            return false;
        // r is how far the box reaches along the plane's normal. With an identity rotation, normal
        // (0, 0, 1) and half (1, 2, 3), r is 1, so a centre 2 in front of the plane fails. A box
        // that straddles a plane passes this step, unlike the sphere in CheckPointInsidePrim.
        const float r = std::fabs(p[0] * x[0] + p[1] * x[1] + p[2] * x[2]) * half[0] +
                        std::fabs(p[0] * y[0] + p[1] * y[1] + p[2] * y[2]) * half[1] +
                        std::fabs(p[0] * z[0] + p[1] * z[1] + p[2] * z[2]) * half[2];
        return !(t > r);
    });
}

// ---------------------------------------------------------------------------------------------
// Colours

void ZPrimControlBase::ColorFVTOIU(uint32_t* out, const float* rgba)
{
    auto channel = [](float v) {
        const float scaled = v * 255.0f;
        // The range test keeps the conversion to int defined and turns NaN into 0. Fractions are
        // cut off, so 0.5 gives 127, and values above 1 wrap instead of clamping: 1.5 gives 382 &
        // 0xFF = 126.
        return (scaled > -2e9f && scaled < 2e9f) ? static_cast<uint32_t>(static_cast<int>(scaled)) & 0xFF : 0u;
    };
    *out = (channel(rgba[3]) << 24) | (channel(rgba[0]) << 16) | (channel(rgba[1]) << 8) | channel(rgba[2]);
}

void ZPrimControlBase::ColorIUTOFV(float* rgba, uint32_t colour)
{
    rgba[0] = float((colour >> 16) & 0xFF) / 255.0f;
    rgba[1] = float((colour >> 8) & 0xFF) / 255.0f;
    rgba[2] = float(colour & 0xFF) / 255.0f;
    rgba[3] = float(colour >> 24) / 255.0f;
}

void ZPrimControlBase::ColorUTOFV(float* rgba, uint32_t colour)
{
    ColorIUTOFV(rgba, colour);
}

// ---------------------------------------------------------------------------------------------
// Sprite memory

void* ZPrimControlBase::AllocSprites(unsigned bytes)
{
    IDraw* draw = IDraw::Instance();
    // Zero bytes or a missing draw database give null, so callers have to test the result.
    return (draw && bytes) ? draw->AllocSprites(static_cast<int>(bytes)) : nullptr;
}

void ZPrimControlBase::FreeSprites(void* block, unsigned bytes)
{
    IDraw* draw = IDraw::Instance();
    if (draw && block && bytes)
        draw->FreeSprites(block, static_cast<int>(bytes));
}

namespace {

template <class T>
T* AllocElements(unsigned count)
{
    // The limit keeps count * sizeof(T) from overflowing and within the int that AllocSprites
    // casts to.
    if (count == 0 || count > 0x7FFFFFF0u / sizeof(T))
        return nullptr;
    return static_cast<T*>(ZPrimControlBase::AllocSprites(count * sizeof(T)));
}

}  // namespace

SSpriteArrayElement* ZPrimControlBase::AllocSpriteArray(unsigned count) { return AllocElements<SSpriteArrayElement>(count); }
SSpriteArrayElementUV* ZPrimControlBase::AllocSpriteArrayUV(unsigned count) { return AllocElements<SSpriteArrayElementUV>(count); }
SSpriteArrayElementRaw* ZPrimControlBase::AllocSpriteArrayRaw(unsigned count) { return AllocElements<SSpriteArrayElementRaw>(count); }
uint32_t* ZPrimControlBase::AllocPrimList(unsigned count) { return AllocElements<uint32_t>(count); }

SSpriteArray* ZPrimControlBase::AllocSpriteArrays(unsigned count)
{
    SSpriteArray* arrays = AllocElements<SSpriteArray>(count);
    // Only these heads are cleared, so their counts and element pointers start at zero; the other
    // allocators here do not touch the memory.
    if (arrays)
        std::memset(static_cast<void*>(arrays), 0, count * sizeof(SSpriteArray));
    return arrays;
}

// The size is worked out again from count, so it must be the count given to the matching
// allocator. A null block is accepted.
void ZPrimControlBase::FreeSpriteArray(SSpriteArrayElement* block, unsigned count) { FreeSprites(block, count * sizeof *block); }
void ZPrimControlBase::FreeSpriteArrayUV(SSpriteArrayElementUV* block, unsigned count) { FreeSprites(block, count * sizeof *block); }
void ZPrimControlBase::FreeSpriteArrayRaw(SSpriteArrayElementRaw* block, unsigned count) { FreeSprites(block, count * sizeof *block); }
void ZPrimControlBase::FreePrimList(uint32_t* block, unsigned count) { FreeSprites(block, count * sizeof *block); }
void ZPrimControlBase::FreeSpriteArrays(SSpriteArray* block, unsigned count) { FreeSprites(block, count * sizeof *block); }

void SSpriteArrayElementUV::ResetTextureCoordinates()
{
    m_fU0 = 0.0f, m_fU1 = 1.0f, m_fV0 = 1.0f, m_fV1 = 0.0f;
}

void SSpriteArrayElementRaw::ResetTextureCoordinates()
{
    // The pairs follow the corner order of ResetVerticies, starting at the corner with the lowest
    // x and y, so v is 1 along the bottom edge and 0 along the top.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    std::memcpy(m_aUV, uv, sizeof uv);
}

void SSpriteArrayElementRaw::ResetVerticies()
{
    const float corners[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    std::memcpy(m_aCorner, corners, sizeof corners);
}

void SSpriteArrayElementRaw::VerticesAlignLeftBottom()
{
    // The order around the quad is the same as in ResetVerticies, so texture pairs stay matched;
    // only the anchor moves, from the middle of the quad to its first corner.
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::memcpy(m_aCorner, corners, sizeof corners);
}
