// The first mesh of a GLB file into the renderer's decoded-mesh record: primitives checked and
// counted first, then the arrays allocated once and every vertex converted.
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
bool FinitePositions(const SAccessorView& view)
{
    uint32_t bad = 0;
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

uint32_t UnsignedAt(const SAccessorView& view, uint32_t element, uint32_t component)
{
    const uint8_t* p = view.m_pData + size_t(element) * view.m_lStride;
    switch (view.m_lComponentType) {
    case kGlbUnsignedByte:
        return p[component];
    case kGlbUnsignedShort:
        return LittleAt<uint16_t>(p + component * 2u);
    default:
        return LittleAt<uint32_t>(p + component * 4u);
    }
}

// Calls fn(i, value) for every element of a scalar accessor of unsigned components, the switch
// on the component type taken once.
template <typename T, typename Fn>
void EachScalarOf(const SAccessorView& view, Fn fn)
{
    for (uint32_t i = 0; i < view.m_lCount; ++i)
        fn(i, uint32_t(LittleAt<T>(view.m_pData + size_t(i) * view.m_lStride)));
}

template <typename Fn>
void EachScalar(const SAccessorView& view, Fn fn)
{
    if (view.m_lComponentType == kGlbUnsignedByte)
        EachScalarOf<uint8_t>(view, fn);
    else if (view.m_lComponentType == kGlbUnsignedShort)
        EachScalarOf<uint16_t>(view, fn);
    else
        EachScalarOf<uint32_t>(view, fn);
}

template <typename T>
uint32_t HighestOf(const SAccessorView& view)
{
    T highest = 0;
    for (uint32_t i = 0; i < view.m_lCount; ++i) {
        const T v = LittleAt<T>(view.m_pData + size_t(i) * view.m_lStride);
        highest = v > highest ? v : highest;
    }
    return highest;
}

// The largest index of a scalar accessor of unsigned components.
uint32_t HighestIndex(const SAccessorView& view)
{
    if (view.m_lComponentType == kGlbUnsignedByte)
        return HighestOf<uint8_t>(view);
    if (view.m_lComponentType == kGlbUnsignedShort)
        return HighestOf<uint16_t>(view);
    return HighestOf<uint32_t>(view);
}

bool MatchesFloat(const SAccessorView& view, uint32_t minComponents, uint32_t count)
{
    return view.m_lComponentType == kGlbFloat && view.m_lComponents >= minComponents && view.m_lCount == count;
}

// The optional attributes and the indices of one primitive, after its positions passed.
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
        if (HighestIndex(ix) >= n)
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

uint8_t UnitByte(float value, float scale)
{
    if (!(value > 0.0f))
        return 0;
    return uint8_t(SDL_min(value, 1.0f) * scale);
}

void ConvertVertex(const SGlbPrimitive& p, uint32_t i, SPrimDecodeVertex* v)
{
    // Floats are read as the file's bytes: little-endian, as every host we build for.
    std::memcpy(v->m_vPosition, p.m_Position.m_pData + size_t(i) * p.m_Position.m_lStride, 12);
    if (p.m_bNormals)
        std::memcpy(v->m_vNormal, p.m_Normal.m_pData + size_t(i) * p.m_Normal.m_lStride, 12);
    else
        v->m_vNormal[1] = 1.0f;
    if (p.m_bTexture)
        std::memcpy(v->m_vTexture, p.m_Texture.m_pData + size_t(i) * p.m_Texture.m_lStride, 8);
    v->m_aColor[0] = v->m_aColor[1] = v->m_aColor[2] = v->m_aColor[3] = 128;
    if (p.m_bColours && p.m_Colour.m_lComponentType == kGlbFloat) {
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (uint32_t k = 0; k < p.m_Colour.m_lComponents; ++k)
            c[k] = FloatAt(p.m_Colour, i, k);
        for (uint32_t k = 0; k < 4; ++k)
            v->m_aColor[k] = UnitByte(c[k], 128.0f);
    } else if (p.m_bColours) {
        for (uint32_t k = 0; k < 3; ++k)
            v->m_aColor[k] = uint8_t(UnsignedAt(p.m_Colour, i, k) >> 1);
        v->m_aColor[3] = p.m_Colour.m_lComponents >= 4 ? uint8_t(UnsignedAt(p.m_Colour, i, 3) >> 1) : 128;
    }
    v->m_aWeights[0] = 255;
    if (!p.m_bSkinned)
        return;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t joint = UnsignedAt(p.m_Joints, i, k);
        v->m_aBones[k] = joint < 255 ? uint8_t(joint) : 0;
        if (p.m_Weights.m_lComponentType == kGlbFloat) {
            const float w = FloatAt(p.m_Weights, i, k);
            v->m_aWeights[k] = w > 0.0f ? uint8_t(SDL_min(w, 1.0f) * 255.0f + 0.5f) : 0;
        } else {
            v->m_aWeights[k] = uint8_t(UnsignedAt(p.m_Weights, i, k));
        }
    }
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

void Fill(const SGlbPrimitive* records, uint32_t accepted, const SPrimDecodeSubMesh* templateSubMesh,
          SPrimDecodeMesh* mesh, float* low, float* high)
{
    uint32_t vertex = 0;
    uint32_t index = 0;
    for (uint32_t r = 0; r < accepted; ++r) {
        const SGlbPrimitive& p = records[r];
        FillSubMesh(p, templateSubMesh, vertex, index, &mesh->m_pSubMeshes[r]);
        for (uint32_t i = 0; i < p.m_Position.m_lCount; ++i) {
            SPrimDecodeVertex* v = &mesh->m_pVertices[vertex + i];
            ConvertVertex(p, i, v);
            for (uint32_t k = 0; k < 3; ++k) {
                low[k] = SDL_min(low[k], v->m_vPosition[k]);
                high[k] = SDL_max(high[k], v->m_vPosition[k]);
            }
        }
        if (p.m_bIndexed) {
            uint16_t* out = mesh->m_pIndices + index;
            EachScalar(p.m_Indices, [out, vertex](uint32_t i, uint32_t v) { out[i] = uint16_t(v + vertex); });
            index += p.m_Indices.m_lCount;
        } else {
            for (uint32_t i = 0; i < p.m_Position.m_lCount; ++i)
                mesh->m_pIndices[index + i] = uint16_t(vertex + i);
            index += p.m_Position.m_lCount;
        }
        vertex += p.m_Position.m_lCount;
    }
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
    if (ok) {
        float low[3] = {1e9f, 1e9f, 1e9f};
        float high[3] = {-1e9f, -1e9f, -1e9f};
        Fill(records, accepted, templateSubMesh, mesh, low, high);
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
