// The first mesh of a GLB file into the renderer's decoded-mesh record: primitives checked and
// counted first, then the arrays allocated once and every vertex converted. The indices are
// tested against the vertex count in the pass that writes them; an index out of range frees the
// arrays and fails the decode as a whole.
#include "host/gpu/primdecode.h"
#include "host/modjson.h"
#include "host/mods/draw/glbdocument.h"
#include "host/mods/draw/glbreader.h"

#include <SDL3/SDL_endian.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

struct SGlbPrimitive {
    SAccessorView m_Position;
    SAccessorView m_Normal;
    SAccessorView m_Texture;
    SAccessorView m_Colour;
    SAccessorView m_Joints;
    SAccessorView m_Weights;
    SAccessorView m_Indices;
    uint8_t m_bNormals;
    uint8_t m_bTexture;
    uint8_t m_bColours;
    uint8_t m_bSkinned;
    uint8_t m_bIndexed;
};

// Whether no x, y or z is a NaN or an infinity (all exponent bits set), without early exits.
// Packed positions are one run of words, tested in a loop the compiler widens.
bool FinitePositions(const SAccessorView& view)
{
    uint32_t bad = 0;
    if (view.m_lStride == 12) {
        const size_t words = size_t(view.m_lCount) * 3;
        for (size_t i = 0; i < words; ++i) {
            uint32_t bits;
            std::memcpy(&bits, view.m_pData + i * 4, sizeof bits);
            bad |= uint32_t((bits & 0x7F800000u) == 0x7F800000u);
        }
        return bad == 0;
    }
    for (uint32_t i = 0; i < view.m_lCount; ++i) {
        uint32_t bits[3];
        std::memcpy(bits, view.m_pData + size_t(i) * view.m_lStride, sizeof bits);
        for (uint32_t b : bits)
            bad |= uint32_t((b & 0x7F800000u) == 0x7F800000u);
    }
    return bad == 0;
}

enum EPrimitiveCheck { ePrimitiveAccepted, ePrimitiveSkipped, ePrimitiveFailed };

float FloatAt(const SAccessorView& view, uint32_t element, uint32_t component)
{
    float f;
    std::memcpy(&f, view.m_pData + size_t(element) * view.m_lStride + component * 4u, 4);
    return f;
}

// A little-endian unsigned value of the file.
template <typename T>
T LittleAt(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (sizeof(T) == 2)
        v = SDL_Swap16LE(v);
    else if constexpr (sizeof(T) == 4)
        v = SDL_Swap32LE(v);
    return v;
}

bool MatchesFloat(const SAccessorView& view, uint32_t minComponents, uint32_t count)
{
    return view.m_lComponentType == kGlbFloat && view.m_lComponents >= minComponents && view.m_lCount == count;
}

// The optional attributes and the indices of one primitive, after its positions passed. The
// indices' range is tested where they are written (WriteIndices).
EPrimitiveCheck CheckAttributes(const SGlbDocument& document, const SModJson* primitive, const SModJson* attributes,
                                SGlbPrimitive* p)
{
    const uint32_t n = p->m_Position.m_lCount;
    const EGlbMember normal = ResolveMember(document, attributes, "NORMAL", &p->m_Normal);
    const EGlbMember texture = ResolveMember(document, attributes, "TEXCOORD_0", &p->m_Texture);
    const EGlbMember colour = ResolveMember(document, attributes, "COLOR_0", &p->m_Colour);
    const EGlbMember joints = ResolveMember(document, attributes, "JOINTS_0", &p->m_Joints);
    const EGlbMember weights = ResolveMember(document, attributes, "WEIGHTS_0", &p->m_Weights);
    if (normal == eGlbInvalid || texture == eGlbInvalid || colour == eGlbInvalid || joints == eGlbInvalid ||
        weights == eGlbInvalid)
        return ePrimitiveFailed;
    p->m_bNormals = normal == eGlbValid && MatchesFloat(p->m_Normal, 3, n);
    p->m_bTexture = texture == eGlbValid && MatchesFloat(p->m_Texture, 2, n);
    const SAccessorView& c = p->m_Colour;
    p->m_bColours = colour == eGlbValid && c.m_lComponents >= 3 && c.m_lCount == n &&
                    (c.m_lComponentType == kGlbFloat || c.m_lComponentType == kGlbUnsignedByte);
    const SAccessorView& j = p->m_Joints;
    const SAccessorView& w = p->m_Weights;
    p->m_bSkinned = joints == eGlbValid && weights == eGlbValid && j.m_lComponents == 4 && j.m_lCount == n &&
                    (j.m_lComponentType == kGlbUnsignedByte || j.m_lComponentType == kGlbUnsignedShort) &&
                    w.m_lComponents == 4 && w.m_lCount == n &&
                    (w.m_lComponentType == kGlbFloat || w.m_lComponentType == kGlbUnsignedByte);
    const EGlbMember indices = ResolveMember(document, primitive, "indices", &p->m_Indices);
    if (indices == eGlbInvalid)
        return ePrimitiveFailed;
    if (indices == eGlbValid) {
        const SAccessorView& ix = p->m_Indices;
        if (ix.m_lComponents != 1 || ix.m_lCount > kGlbMaxIndices ||
            (ix.m_lComponentType != kGlbUnsignedByte && ix.m_lComponentType != kGlbUnsignedShort &&
             ix.m_lComponentType != kGlbUnsignedInt))
            return ePrimitiveFailed;
        p->m_bIndexed = 1;
    }
    return ePrimitiveAccepted;
}

EPrimitiveCheck CheckPrimitive(const SGlbDocument& document, const SModJson* primitive, SGlbPrimitive* p)
{
    SDL_zerop(p);
    const SModJson* attributes = ModJsonGet(primitive, "attributes");
    if (!attributes || attributes->m_uKind != MODJSON_OBJECT)
        return ePrimitiveSkipped;
    const EGlbMember position = ResolveMember(document, attributes, "POSITION", &p->m_Position);
    if (position == eGlbAbsent)
        return ePrimitiveSkipped;
    if (position == eGlbInvalid)
        return ePrimitiveFailed;
    if (p->m_Position.m_lComponentType != kGlbFloat || p->m_Position.m_lComponents < 3)
        return ePrimitiveSkipped;
    if (p->m_Position.m_lCount > kGlbMaxVertices)
        return ePrimitiveFailed;
    if (!FinitePositions(p->m_Position))
        return ePrimitiveFailed;
    return CheckAttributes(document, primitive, attributes, p);
}

// Position, normal and texture coordinate of every vertex of a primitive, with the default
// colour and weights, into zeroed vertices; the positions' bounds are widened in the same pass.
// The attribute set is fixed per instance, so the loop tests nothing else.
template <bool kNormals, bool kTexture>
void ConvertVertices(const SGlbPrimitive& p, SPrimDecodeVertex* out, float* low, float* high)
{
    // Floats are read as the file's bytes: little-endian, as every host we build for.
    const uint8_t* position = p.m_Position.m_pData;
    const uint8_t* normal = p.m_Normal.m_pData;
    const uint8_t* texture = p.m_Texture.m_pData;
    const size_t positionStride = p.m_Position.m_lStride;
    const size_t normalStride = p.m_Normal.m_lStride;
    const size_t textureStride = p.m_Texture.m_lStride;
    const uint32_t colour = 0x80808080u;
    // The bounds in scalars, so that they stay in registers.
    float loX = low[0], loY = low[1], loZ = low[2];
    float hiX = high[0], hiY = high[1], hiZ = high[2];
    const uint32_t count = p.m_Position.m_lCount;
    for (uint32_t i = 0; i < count; ++i) {
        SPrimDecodeVertex& v = out[i];
        const uint8_t* at = position + i * positionStride;
        float x, y, z;
        std::memcpy(&x, at, 4);
        std::memcpy(&y, at + 4, 4);
        std::memcpy(&z, at + 8, 4);
        v.m_vPosition[0] = x;
        v.m_vPosition[1] = y;
        v.m_vPosition[2] = z;
        if constexpr (kNormals)
            std::memcpy(v.m_vNormal, normal + i * normalStride, 12);
        else
            v.m_vNormal[1] = 1.0f;
        if constexpr (kTexture)
            std::memcpy(v.m_vTexture, texture + i * textureStride, 8);
        std::memcpy(v.m_aColor, &colour, 4);
        v.m_aWeights[0] = 255;
        loX = SDL_min(loX, x);
        loY = SDL_min(loY, y);
        loZ = SDL_min(loZ, z);
        hiX = SDL_max(hiX, x);
        hiY = SDL_max(hiY, y);
        hiZ = SDL_max(hiZ, z);
    }
    low[0] = loX;
    low[1] = loY;
    low[2] = loZ;
    high[0] = hiX;
    high[1] = hiY;
    high[2] = hiZ;
}

using FConvertVertices = void (*)(const SGlbPrimitive&, SPrimDecodeVertex*, float*, float*);
constexpr FConvertVertices kConvertVertices[2][2] = {{ConvertVertices<false, false>, ConvertVertices<false, true>},
                                                     {ConvertVertices<true, false>, ConvertVertices<true, true>}};

uint8_t UnitByte(float value, float scale)
{
    if (!(value > 0.0f))
        return 0;
    return uint8_t(SDL_min(value, 1.0f) * scale);
}

// COLOR_0 over the default colour: FLOAT read over (1, 1, 1, 1), 1.0 giving 128; UNSIGNED_BYTE
// halved, a missing alpha 128.
void ConvertColours(const SAccessorView& c, SPrimDecodeVertex* out)
{
    for (uint32_t i = 0; i < c.m_lCount; ++i) {
        uint8_t* colour = out[i].m_aColor;
        if (c.m_lComponentType == kGlbFloat) {
            float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            for (uint32_t k = 0; k < c.m_lComponents; ++k)
                rgba[k] = FloatAt(c, i, k);
            for (uint32_t k = 0; k < 4; ++k)
                colour[k] = UnitByte(rgba[k], 128.0f);
        } else {
            const uint8_t* bytes = c.m_pData + size_t(i) * c.m_lStride;
            for (uint32_t k = 0; k < 3; ++k)
                colour[k] = uint8_t(bytes[k] >> 1);
            colour[3] = c.m_lComponents >= 4 ? uint8_t(bytes[3] >> 1) : 128;
        }
    }
}

// JOINTS_0 (bytes or u16, 255 and above stored as 0) and WEIGHTS_0 (FLOAT to 255 for 1.0, or
// bytes copied) over the default bones and weights.
void ConvertSkin(const SAccessorView& joints, const SAccessorView& weights, SPrimDecodeVertex* out)
{
    for (uint32_t i = 0; i < joints.m_lCount; ++i) {
        const uint8_t* j = joints.m_pData + size_t(i) * joints.m_lStride;
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t joint = joints.m_lComponentType == kGlbUnsignedByte ? j[k] : LittleAt<uint16_t>(j + k * 2u);
            out[i].m_aBones[k] = joint < 255 ? uint8_t(joint) : 0;
            if (weights.m_lComponentType == kGlbFloat) {
                const float w = FloatAt(weights, i, k);
                out[i].m_aWeights[k] = w > 0.0f ? uint8_t(SDL_min(w, 1.0f) * 255.0f + 0.5f) : 0;
            } else {
                out[i].m_aWeights[k] = weights.m_pData[size_t(i) * weights.m_lStride + k];
            }
        }
    }
}

// Writes every index of a scalar accessor plus `first` and returns the highest index read.
// kStride is the element step when known at compile time (packed indices, the usual case, in a
// loop the compiler can widen), 0 to take `stride`.
template <typename T, size_t kStride>
uint32_t OffsetIndicesOf(const uint8_t* data, size_t stride, uint32_t count, uint32_t first, uint16_t* out)
{
    const size_t step = kStride ? kStride : stride;
    T highest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const T v = LittleAt<T>(data + i * step);
        highest = v > highest ? v : highest;
        out[i] = uint16_t(v + first);
    }
    return highest;
}

template <typename T>
uint32_t OffsetIndices(const SAccessorView& view, uint32_t first, uint16_t* out)
{
    if (view.m_lStride == sizeof(T))
        return OffsetIndicesOf<T, sizeof(T)>(view.m_pData, sizeof(T), view.m_lCount, first, out);
    return OffsetIndicesOf<T, 0>(view.m_pData, view.m_lStride, view.m_lCount, first, out);
}

// The indices of an indexed primitive offset by its first vertex; false when one is not below
// its vertex count.
bool WriteIndices(const SGlbPrimitive& p, uint32_t first, uint16_t* out)
{
    const SAccessorView& view = p.m_Indices;
    uint32_t highest;
    if (view.m_lComponentType == kGlbUnsignedByte)
        highest = OffsetIndices<uint8_t>(view, first, out);
    else if (view.m_lComponentType == kGlbUnsignedShort)
        highest = OffsetIndices<uint16_t>(view, first, out);
    else
        highest = OffsetIndices<uint32_t>(view, first, out);
    return highest < p.m_Position.m_lCount;
}

void FillSubMesh(const SGlbPrimitive& p, const SPrimDecodeSubMesh* templateSubMesh, uint32_t firstVertex,
                 uint32_t firstIndex, SPrimDecodeSubMesh* sub)
{
    if (templateSubMesh)
        *sub = *templateSubMesh;
    else
        SDL_zerop(sub);
    sub->m_lFirstVertex = firstVertex;
    sub->m_lVertexCount = p.m_Position.m_lCount;
    sub->m_lFirstIndex = firstIndex;
    sub->m_lIndexCount = p.m_bIndexed ? p.m_Indices.m_lCount : p.m_Position.m_lCount;
    sub->m_lDecodeFlags = kPrimDecodeColors | (p.m_bNormals ? kPrimDecodeNormals : 0u) |
                          (p.m_bSkinned ? kPrimDecodeSkinned : 0u) | (p.m_bTexture ? kPrimDecodeTexStream : 0u);
    if (sub->m_fTextureScale == 0.0f)
        sub->m_fTextureScale = 1.0f;
}

// Converts the accepted primitives into the allocated arrays, one pass over each accessor.
// False when an index is out of range; the decode then fails whole.
bool Fill(const SGlbPrimitive* records, uint32_t accepted, const SPrimDecodeSubMesh* templateSubMesh,
          SPrimDecodeMesh* mesh, float* low, float* high)
{
    uint32_t vertex = 0;
    uint32_t index = 0;
    for (uint32_t r = 0; r < accepted; ++r) {
        const SGlbPrimitive& p = records[r];
        FillSubMesh(p, templateSubMesh, vertex, index, &mesh->m_pSubMeshes[r]);
        SPrimDecodeVertex* out = mesh->m_pVertices + vertex;
        kConvertVertices[p.m_bNormals][p.m_bTexture](p, out, low, high);
        if (p.m_bColours)
            ConvertColours(p.m_Colour, out);
        if (p.m_bSkinned)
            ConvertSkin(p.m_Joints, p.m_Weights, out);
        if (p.m_bIndexed) {
            if (!WriteIndices(p, vertex, mesh->m_pIndices + index))
                return false;
            index += p.m_Indices.m_lCount;
        } else {
            uint16_t* indices = mesh->m_pIndices + index;
            for (uint32_t i = 0; i < p.m_Position.m_lCount; ++i)
                indices[i] = uint16_t(vertex + i);
            index += p.m_Position.m_lCount;
        }
        vertex += p.m_Position.m_lCount;
    }
    return true;
}

// Checks every primitive of the first mesh; the accepted ones go to `records` in order.
bool CheckMesh(const SGlbDocument& document, const SModJson* primitives, SGlbPrimitive* records, uint32_t* accepted,
               uint32_t* vertices, uint32_t* indices)
{
    *accepted = *vertices = *indices = 0;
    for (uint32_t i = 0; i < primitives->m_uCount; ++i) {
        SGlbPrimitive* p = &records[*accepted];
        const EPrimitiveCheck check = CheckPrimitive(document, primitives->m_ppItems[i], p);
        if (check == ePrimitiveFailed)
            return false;
        if (check == ePrimitiveSkipped)
            continue;
        *vertices += p->m_Position.m_lCount;
        *indices += p->m_bIndexed ? p->m_Indices.m_lCount : p->m_Position.m_lCount;
        ++*accepted;
        if (*vertices > kGlbMaxVertices || *indices > kGlbMaxIndices)
            return false;
    }
    return *accepted > 0 && *vertices > 0 && *indices > 0;
}

bool AllocateMesh(uint32_t subMeshes, uint32_t vertices, uint32_t indices, SPrimDecodeMesh* mesh)
{
    mesh->m_pSubMeshes = static_cast<SPrimDecodeSubMesh*>(SDL_calloc(subMeshes, sizeof(SPrimDecodeSubMesh)));
    mesh->m_pVertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(vertices, sizeof(SPrimDecodeVertex)));
    mesh->m_pIndices = static_cast<uint16_t*>(SDL_calloc(indices, sizeof(uint16_t)));
    mesh->m_pVariantVertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(1, sizeof(SPrimDecodeVertex)));
    if (mesh->m_pSubMeshes && mesh->m_pVertices && mesh->m_pIndices && mesh->m_pVariantVertices)
        return true;
    ModGlbFreeMesh(mesh);
    return false;
}

}  // namespace

bool ModGlbParseMesh(const uint8_t* data, size_t size, const SPrimDecodeSubMesh* templateSubMesh,
                     SPrimDecodeMesh* mesh, float* boundsMin, float* boundsMax)
{
    if (!mesh)
        return false;
    SDL_zerop(mesh);
    SGlbDocument document;
    if (!GlbOpenDocument(data, size, &document))
        return false;
    const SModJson* meshes = ModJsonGet(document.m_pRoot, "meshes");
    const SModJson* first =
        meshes && meshes->m_uKind == MODJSON_ARRAY && meshes->m_uCount > 0 ? meshes->m_ppItems[0] : nullptr;
    const SModJson* primitives = ModJsonGet(first, "primitives");
    if (!primitives || primitives->m_uKind != MODJSON_ARRAY || primitives->m_uCount == 0 ||
        primitives->m_uCount > kGlbMaxPrimitives) {
        ModJsonFree(document.m_pRoot);
        return false;
    }
    auto* records = static_cast<SGlbPrimitive*>(SDL_calloc(primitives->m_uCount, sizeof(SGlbPrimitive)));
    uint32_t accepted, vertices, indices;
    bool ok = records && CheckMesh(document, primitives, records, &accepted, &vertices, &indices) &&
              AllocateMesh(accepted, vertices, indices, mesh);
    float low[3] = {1e9f, 1e9f, 1e9f};
    float high[3] = {-1e9f, -1e9f, -1e9f};
    if (ok && !Fill(records, accepted, templateSubMesh, mesh, low, high)) {
        ModGlbFreeMesh(mesh);
        ok = false;
    }
    if (ok) {
        mesh->m_lSubMeshCount = mesh->m_lSubMeshCapacity = accepted;
        mesh->m_lVertexCount = mesh->m_lVertexCapacity = vertices;
        mesh->m_lIndexCount = mesh->m_lIndexCapacity = indices;
        if (boundsMin)
            std::memcpy(boundsMin, low, sizeof low);
        if (boundsMax)
            std::memcpy(boundsMax, high, sizeof high);
    }
    SDL_free(records);
    ModJsonFree(document.m_pRoot);
    return ok;
}

void ModGlbFreeMesh(SPrimDecodeMesh* mesh)
{
    if (!mesh)
        return;
    SDL_free(mesh->m_pSubMeshes);
    SDL_free(mesh->m_pVertices);
    SDL_free(mesh->m_pIndices);
    SDL_free(mesh->m_pVariantVertices);
    SDL_zerop(mesh);
}
