// Reading the PC prim member: the container, scene headers, bone data and objects with their
// vertex layouts.
#include "host/pcdata/pcprimfile.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcprimsreport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Copying the bytes lets p sit at an unaligned offset in the member, which a cast to float pointer
// would not allow.
float F32(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// NaN needs its own test because it fails each comparison, while infinity is caught by the limit.
// A coordinate of exactly 1e7 is kept; anything beyond becomes 0 on that axis alone.
float CleanPosition(float v)
{
    return (std::isnan(v) || std::fabs(v) > 1e7f) ? 0.0f : v;
}

float CleanTexture(float v)
{
    return (std::isnan(v) || std::fabs(v) > 1e5f) ? 0.0f : v;
}

// A multiple of 16 stays as it is: 128 gives 128, while 120 gives 128.
uint64_t RoundUp16(uint64_t v)
{
    return (v + 15) & ~uint64_t(15);
}

// A usable block of at least `minimum` bytes.
const uint8_t* Need(const SPcBuffer& buffer, uint32_t h, uint32_t minimum, uint32_t* length = nullptr)
{
    // A null result covers both an unusable handle and a short block, and leaves the caller's
    // length untouched. A minimum of 0 accepts an empty block but still demands a usable handle.
    uint32_t n = 0;
    const uint8_t* block = buffer.Block(h, &n);
    if (!block || n < minimum)
        return nullptr;
    if (length)
        *length = n;
    return block;
}

}  // namespace

void PcPrimsReportError(SPcPrimsReport* report, const char* format, ...)
{
    // The first message wins, so a general error reported later by a caller cannot hide the
    // specific one. The report must therefore arrive with an empty message.
    if (!report || report->m_szMessage[0])
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(report->m_szMessage, sizeof report->m_szMessage, format, args);
    va_end(args);
}

// The buffer keeps pointers into data and copies nothing, so the member's bytes must outlive it
// and every block taken from it.
bool SPcBuffer::Open(const uint8_t* data, uint32_t length, SPcPrimsReport* report)
{
    *this = SPcBuffer();
    if (!data || length < 32) {
        PcPrimsReportError(report, "prim member too small");
        return false;
    }
    const uint32_t table = ReadLE32(data), count = ReadLE32(data + 4);
    // The test of table against length comes before the subtraction, which would otherwise wrap
    // for a table offset beyond the end.
    if (count < 1 || count > 0x9fff || table > length || uint64_t(count) * 16 > length - table) {
        PcPrimsReportError(report, "prim handle table out of range");
        return false;
    }
    for (uint32_t h = 0; h < count; ++h) {
        const uint8_t* e = data + table + 16 * h;
        const uint32_t offset = ReadLE32(e), size = ReadLE32(e + 4);
        // Blocks have to end at or before the handle table. With the table at 1000, offset 990 and
        // size 16 are refused because only 10 bytes remain. Every entry is checked, unused ones
        // too, so Block can later add the offset without a test of its own.
        if (offset > table || table - offset < size) {
            PcPrimsReportError(report, "prim block out of range");
            return false;
        }
    }
    // The fields are set only once all checks have passed. A failed Open leaves a count of 0, and
    // with that every handle is unusable and every table lookup returns 0.
    m_pData = data;
    m_lLength = length;
    m_lCount = count;
    m_pTable = data + table;
    return true;
}

bool SPcBuffer::Usable(uint32_t h) const
{
    // Handle 0 is refused here, so a zero handle field in the member reads as no block.
    return m_pTable && h >= 1 && h < m_lCount && UserCount(h) != 0;
}

const uint8_t* SPcBuffer::Block(uint32_t h, uint32_t* length) const
{
    if (length)
        *length = 0;
    if (!Usable(h))
        return nullptr;
    if (length)
        *length = Length(h);
    return m_pData + ReadLE32(m_pTable + 16 * h);
}

uint32_t SPcBuffer::Length(uint32_t h) const
{
    // This does not ask whether the handle is usable: an entry with a user count of 0 still
    // reports its stored size. Only Block tells whether the bytes may be read.
    return h < m_lCount ? ReadLE32(m_pTable + 16 * h + 4) : 0;
}

uint32_t SPcBuffer::UserCount(uint32_t h) const
{
    return h < m_lCount ? ReadLE32(m_pTable + 16 * h + 8) : 0;
}

uint32_t SPcBuffer::ExtraWord(uint32_t h) const
{
    return h < m_lCount ? ReadLE32(m_pTable + 16 * h + 12) : 0;
}

bool ReadHeader(const SPcBuffer& buffer, uint32_t handle, SHeader* header)
{
    *header = SHeader();
    const uint8_t* b = Need(buffer, handle, 60);
    // The 16-bit value at offset 2 tells block kinds apart: 7 is accepted here, and ReadObject
    // accepts 8.
    if (!b || ReadLE16(b + 2) != 7)
        return false;
    const uint32_t count = ReadLE32(b + 20), list = ReadLE32(b + 24);
    // The cap on count keeps 4 * count from wrapping. The list handle is checked only when there
    // are objects, so an empty header may carry any value there.
    if (count > 65536 || (count != 0 && !Need(buffer, list, 4 * count)))
        return false;
    header->m_lHandle = handle;
    header->m_lFlags = ReadLE32(b + 12);
    header->m_lBoneOrWater = ReadLE32(b + 16);
    header->m_lObjectCount = count;
    header->m_lObjectList = list;
    header->m_lHeaderWord = ReadLE32(b + 28);
    for (int k = 0; k < 3; ++k) {
        // The two stored corners may come in either order and are sorted axis by axis: 5 and -2
        // give a minimum of -2 and a maximum of 5.
        const float a = F32(b + 32 + 4 * k), c = F32(b + 44 + 4 * k);
        header->m_vMin[k] = a < c ? a : c;
        header->m_vMax[k] = a < c ? c : a;
    }
    header->m_bValid = 1;
    return true;
}

bool ReadBoneData(const SPcBuffer& buffer, uint32_t handle, SBoneData* bones)
{
    *bones = SBoneData();
    const uint8_t* holder = Need(buffer, handle, 8);
    if (!holder)
        return false;
    // The given handle leads to a small holder block, and the holder's second word is the handle
    // of the real 80-byte record.
    const uint8_t* b = Need(buffer, ReadLE32(holder + 4), 80);
    if (!b)
        return false;
    const int32_t count = int32_t(ReadLE32(b));
    if (count < 1 || count > 255)
        return false;
    const uint32_t matrices = ReadLE32(b + 4), rest = ReadLE32(b + 8), hierarchy = ReadLE32(b + 20);
    // Each bone takes 64 bytes in the first array and 48 in the second, so both are checked
    // against the count before it is stored. The hierarchy block only has to be non-empty. The
    // record keeps handles, not pointers.
    if (!Need(buffer, matrices, 64 * uint32_t(count)) || !Need(buffer, rest, 48 * uint32_t(count)) ||
        !Need(buffer, hierarchy, 1))
        return false;
    bones->m_iBones = count;
    bones->m_lMatrices = matrices;
    bones->m_lRest = rest;
    bones->m_lWord12 = ReadLE32(b + 12);
    bones->m_lWord16 = ReadLE32(b + 16);
    bones->m_lHierarchy = hierarchy;
    for (int k = 0; k < 6; ++k)
        bones->m_alWords24[k] = ReadLE32(b + 24 + 4 * k);
    bones->m_lWord48 = ReadLE32(b + 48);
    bones->m_lWord52 = ReadLE32(b + 52);
    for (int k = 0; k < 8; ++k)
        bones->m_auValues56[k] = ReadLE16(b + 56 + 2 * k);
    bones->m_lWord72 = ReadLE32(b + 72);
    bones->m_lWord76 = ReadLE32(b + 76);
    bones->m_bValid = 1;
    return true;
}

// The member does not state a stride, so it is worked out from the length of the vertex data. The
// object's type, block length, vertex count and frame count must be set before the call. A result
// of 0 makes ReadGeometry refuse the object.
uint32_t VertexStride(const SPcBuffer& buffer, const SObject& object, const SPcMaterial* material,
                      uint32_t dataHandle)
{
    const uint64_t length = buffer.Length(dataHandle);
    const uint64_t g = uint64_t(object.m_lVertexCount) * object.m_lFrames;
    if (object.m_uType == 3)
        return length == RoundUp16(52 * g) ? 52 : 0;
    // The block must reach 128 bytes because ReadGeometry takes sixteen floats from offset 56 and
    // a colour from offset 120 for this layout.
    if (object.m_uType == 0 && object.m_lBlockLength > 127 && length == 16 * g)
        return 16;
    // Padding to 16 bytes can make both layouts fit. Two vertices need 80 bytes at stride 40 and
    // 72 at stride 36, which also pads to 80; then a material of kind 6 decides for 36 and
    // anything else for 40. Three vertices give 128 against 112 and leave no doubt.
    const bool f40 = length == RoundUp16(40 * g), f36 = length == RoundUp16(36 * g);
    if (f36)
        return (!f40 || (material && material->kind == 6)) ? 36 : 40;
    // With no exact match, a longer block is accepted, and the larger stride is tried first
    // because data long enough for 40 is also long enough for 36.
    if (length >= 40 * g || f40)
        return 40;
    if (length >= 36 * g)
        return 36;
    return 0;
}

void UnpackNormal(uint32_t packed, float out[3])
{
    // Each byte maps from 0..255 to -1..1, with x in bits 16-23 and z in the lowest byte. No byte
    // gives exactly 0 (127 and 128 fall just either side), so a packed normal is never the zero
    // vector.
    out[0] = float((packed >> 16) & 255) / 127.5f - 1.0f;
    out[1] = float((packed >> 8) & 255) / 127.5f - 1.0f;
    out[2] = float(packed & 255) / 127.5f - 1.0f;
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 1e-6f) {
        for (int k = 0; k < 3; ++k)
            out[k] /= length;
    }
}

// Halves each channel with rounding so that 255 becomes 128, the console's 1.0; 0 stays 0 and 1
// becomes 1. The input holds alpha in the top byte, then red, green and blue.
void UnpackColor(uint32_t color, uint8_t out[4])
{
    out[0] = uint8_t((((color >> 16) & 255) + 1) >> 1);
    out[1] = uint8_t((((color >> 8) & 255) + 1) >> 1);
    out[2] = uint8_t(((color & 255) + 1) >> 1);
    out[3] = uint8_t((((color >> 24) & 255) + 1) >> 1);
}

// Turns four float weights into up to four distinct bones with byte weights. Bones 4, 7, 4 with
// 0.5, 0.25, 0.25 merge to 0.75 for bone 4 and 0.25 for bone 7, and are stored as 191 and 64.
void SetWeights(SVertex* vertex, const uint8_t bones[4], const float weights[4])
{
    // This is half of 1/255, below which a weight would round to a zero byte. The negated
    // comparison also drops NaN.
    constexpr float kThreshold = 0.0019607844f;
    uint8_t pairBones[4];
    float pairWeights[4];
    int pairs = 0;
    for (int i = 0; i < 4; ++i) {
        if (!(weights[i] > kThreshold))
            continue;
        int j = 0;
        while (j < pairs && pairBones[j] != bones[i])
            ++j;
        if (j < pairs) {
            pairWeights[j] += weights[i];
        } else {
            pairBones[pairs] = bones[i];
            pairWeights[pairs++] = weights[i];
        }
    }
    // A vertex whose weights were all dropped is bound fully to its first bone, so there is always
    // at least one pair.
    if (pairs == 0) {
        pairBones[0] = bones[0];
        pairWeights[0] = 1.0f;
        pairs = 1;
    }
    // Stable insertion sort, largest weight first.
    for (int i = 1; i < pairs; ++i) {
        for (int j = i; j > 0 && pairWeights[j] > pairWeights[j - 1]; --j) {
            std::swap(pairWeights[j], pairWeights[j - 1]);
            std::swap(pairBones[j], pairBones[j - 1]);
        }
    }
    std::memset(vertex->m_aBones, 0, 4);
    std::memset(vertex->m_aWeights, 0, 4);
    if (pairs == 1) {
        vertex->m_aWeights[0] = 255;
    } else {
        float total = 0;
        for (int i = 0; i < pairs; ++i)
            total += pairWeights[i];
        uint32_t given = 0;
        for (int i = 0; i + 1 < pairs; ++i) {
            // Weights that are not finite numbers in the member give no byte of their own.
            float f = pairWeights[i] / total * 255.0f + 0.5f;
            f = f >= 0.0f ? (f < 255.0f ? f : 255.0f) : 0.0f;
            uint32_t q = uint32_t(f);
            // Several weights rounding up could together pass 255, so each is held to what is
            // left. Otherwise the subtraction for the last slot would wrap.
            if (given + q > 255)
                q = 255 - given;
            vertex->m_aWeights[i] = uint8_t(q);
            given += q;
        }
        // The last and smallest weight takes the remainder instead of its own rounded value, which
        // makes the sum exactly 255.
        vertex->m_aWeights[pairs - 1] = uint8_t(255 - given);
    }
    for (int i = 0; i < pairs; ++i)
        vertex->m_aBones[i] = pairBones[i];
    vertex->m_uWeightCount = uint8_t(pairs);
}

// Any array added to SObject has to be freed here too, since ReadObject relies on this both before
// reusing a record and after a refusal. The block pointer is not owned: it points into the member.
void PcFreeObject(SObject* object)
{
    object->m_Vertices.Free();
    object->m_Triangles.Free();
    object->m_Palette.Free();
    object->m_ShadowBytes.Free();
}

namespace {

// The palette of a skinned object: pairs turned into the console palette list, and the bone
// total. False when the palette breaks a rule.
bool ReadPalette(const SPcBuffer& buffer, const uint8_t* block, SObject* object)
{
    const uint32_t count = ReadLE32(block + 56), handle = ReadLE32(block + 60);
    if (count > 30)
        return false;
    // Even an empty palette needs a usable handle, because the lookup is made with a minimum of 0
    // bytes.
    const uint8_t* p = Need(buffer, handle, 8 * count);
    if (!p)
        return false;
    uint32_t total = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t q = ReadLE32(p + 8 * k), r = ReadLE32(p + 8 * k + 4);
        // Both words of a pair count in twelves per bone. A pair of 36 and 24 means 3 bones and is
        // pushed as 12 and 32.
        if (q % 12 != 0 || r % 12 != 0)
            return false;
        total += q / 12;
        // Testing inside the loop stops the sum before it could wrap on large values.
        if (total > 30)
            return false;
        if (!object->m_Palette.Push(q / 12 * 4) || !object->m_Palette.Push(r / 12 * 16))
            return false;
    }
    object->m_lPaletteBones = total;
    return true;
}

void ReadVertex(const uint8_t* v, const SObject& object, bool alphaFromTexture, SVertex* out, uint8_t* shadow)
{
    *out = SVertex();
    for (int k = 0; k < 3; ++k)
        out->m_vPosition[k] = CleanPosition(F32(v + 4 * k));
    uint32_t color = 0xFFFFFFFFu;
    switch (object.m_lStride) {
    // This layout has no colour or normal: the vertex keeps the white default and zero normals,
    // and its last byte goes out through shadow. The other layouts leave shadow alone, so the
    // caller presets it.
    case 16:
        *shadow = v[15];
        break;
    case 36:
        for (int k = 0; k < 3; ++k)
            out->m_vNormal[k] = F32(v + 12 + 4 * k);
        color = ReadLE32(v + 24);
        out->m_vTexture[0] = F32(v + 28);
        out->m_vTexture[1] = F32(v + 32);
        break;
    case 40:
        UnpackNormal(ReadLE32(v + 12), out->m_vNormal);
        color = ReadLE32(v + 16);
        out->m_vTexture[0] = F32(v + 20);
        out->m_vTexture[1] = F32(v + 24);
        UnpackNormal(ReadLE32(v + 28), out->m_vTangent);
        UnpackNormal(ReadLE32(v + 32), out->m_vBinormal);
        break;
    case 52: {
        // Only three weights are stored; the fourth is whatever is missing from 1.
        const float w[4] = {F32(v + 12), F32(v + 16), F32(v + 20), 1.0f - F32(v + 12) - F32(v + 16) - F32(v + 20)};
        uint8_t bones[4];
        for (int k = 0; k < 4; ++k) {
            // The stored bone bytes are three times the palette index, so 15 means bone 5. An
            // index past the palette's bone total falls back to bone 0, which is why ReadPalette
            // must run before any vertex is read.
            const uint32_t bone = v[24 + k] / 3u;
            bones[k] = bone < object.m_lPaletteBones ? uint8_t(bone) : 0;
        }
        SetWeights(out, bones, w);
        UnpackNormal(ReadLE32(v + 28), out->m_vNormal);
        color = ReadLE32(v + 32);
        out->m_vTexture[0] = F32(v + 36);
        out->m_vTexture[1] = F32(v + 40);
        break;
    }
    default:
        break;
    }
    out->m_vTexture[0] = CleanTexture(out->m_vTexture[0]);
    out->m_vTexture[1] = CleanTexture(out->m_vTexture[1]);
    out->m_aRawColor[0] = uint8_t(color >> 16);
    out->m_aRawColor[1] = uint8_t(color >> 8);
    out->m_aRawColor[2] = uint8_t(color);
    UnpackColor(color, out->m_aColor);
    // Replaces the alpha UnpackColor has just written, so it must come after it. The result is
    // half the usual scale: 255 gives 64 instead of 128.
    if (alphaFromTexture)
        out->m_aColor[3] = uint8_t(((color >> 24) + 2) >> 2);
}

// Steps 4 to 11 of reading an object; false refuses it.
bool ReadGeometry(const SPcBuffer& buffer, const SPcMaterial* material, SObject* o, SPcPrimsReport* report,
                  uint32_t geometry[4])
{
    const uint8_t* block = o->m_pBlock;
    // Only morphing objects carry frame fields, and their block must reach 52 bytes to hold them.
    // Other types keep the single frame ReadObject has set. The count must be known before
    // VertexStride, which multiplies by it.
    if (o->m_uType == 1) {
        if (o->m_lBlockLength < 52)
            return false;
        o->m_lFrames = ReadLE32(block + 44);
        o->m_lFirstFrame = ReadLE16(block + 48);
        o->m_lFrameStep = ReadLE16(block + 50);
        if (o->m_lFrames < 1 || o->m_lFrames > 255)
            return false;
    }
    // The data is reached through a chain of handles: object block, descriptor, vertex set, then
    // vertex data and index block. Each is noted in geometry so that ReadObject can report them as
    // used.
    geometry[0] = ReadLE32(block + 40);
    const uint8_t* descriptor = Need(buffer, geometry[0], 4);
    if (!descriptor)
        return false;
    geometry[1] = ReadLE32(descriptor);
    const uint8_t* set = Need(buffer, geometry[1], 16);
    if (!set)
        return false;
    o->m_lVertexCount = ReadLE32(set);
    geometry[2] = ReadLE32(set + 4);
    geometry[3] = ReadLE32(set + 12);
    uint32_t dataLength = 0, indexLength = 0;
    const uint8_t* data = Need(buffer, geometry[2], 0, &dataLength);
    const uint8_t* indices = Need(buffer, geometry[3], 4, &indexLength);
    // Indices are 16 bits wide, so no more than 65536 vertices can be addressed. With at most 255
    // frames the total also fits the 32-bit size passed to Resize.
    if (!data || !indices || o->m_lVertexCount < 1 || o->m_lVertexCount > 65536)
        return false;
    o->m_lStride = VertexStride(buffer, *o, material, geometry[2]);
    if (o->m_lStride == 0)
        return false;
    const uint64_t count = uint64_t(o->m_lVertexCount) * o->m_lFrames;
    if (o->m_lStride == 16) {
        o->m_b16ByteVertices = 1;
        o->m_lShadowColor = ReadLE32(block + 120);
        for (int k = 0; k < 16; ++k)
            o->m_afShadowValues[k] = F32(block + 56 + 4 * k);
        if (!o->m_ShadowBytes.Resize(o->m_lVertexCount))
            return false;
    }
    if (dataLength < count * o->m_lStride)
        return false;
    if (o->m_uType == 2)
        o->m_uBoneIndex = o->m_lBlockLength >= 64 ? block[60] : 0;
    if (o->m_uType == 3 && (o->m_lBlockLength < 64 || !ReadPalette(buffer, block, o)))
        return false;

    // The reduced alpha scale applies to materials with a diffuse map and a blend mode of 1 to 5,
    // unless bit 23 of the object's mode is set or the vertices use the 16-byte layout.
    const bool alphaFromTexture = material && material->mapDiffuse != 0 && !o->m_b16ByteVertices &&
                                  (o->m_lMode & (1u << 23)) == 0 && material->blendMode >= 1 &&
                                  material->blendMode <= 5;
    if (!o->m_Vertices.Resize(uint32_t(count)))
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t shadow = 0;
        SVertex& v = o->m_Vertices[uint32_t(i)];
        ReadVertex(data + i * o->m_lStride, *o, alphaFromTexture, &v, &shadow);
        if (o->m_b16ByteVertices && i < o->m_lVertexCount)
            o->m_ShadowBytes[uint32_t(i)] = shadow;
        if (v.m_vNormal[0] != 0 || v.m_vNormal[1] != 0 || v.m_vNormal[2] != 0)
            o->m_bHasNormals = 1;
    }

    // The index block opens with two 16-bit values, a 1 and the index count n, followed by the
    // indices from offset 4.
    const uint32_t n = ReadLE16(indices + 2);
    if (ReadLE16(indices) != 1 || indexLength < 2 * n + 4)
        return false;
    uint32_t used = 0;
    // Left-over indices are ignored: 7 of them give two triangles.
    for (uint32_t t = 0; t + 3 <= n; t += 3) {
        const uint32_t a = ReadLE16(indices + 4 + 2 * t), b = ReadLE16(indices + 6 + 2 * t),
                       c = ReadLE16(indices + 8 + 2 * t);
        // A triangle with a repeated or out-of-range index is skipped without refusing the object,
        // so an accepted object can have fewer triangles than its index count suggests, or none.
        if (a >= o->m_lVertexCount || b >= o->m_lVertexCount || c >= o->m_lVertexCount || a == b || b == c || a == c)
            continue;
        // Swapping the last two corners reverses the winding: 0, 1, 2 is stored as 0, 2, 1.
        if (!o->m_Triangles.Push(a) || !o->m_Triangles.Push(c) || !o->m_Triangles.Push(b))
            return false;
        ++used;
    }
    // Added only after every check has passed, so a refused object contributes no triangles to the
    // report.
    if (report)
        report->m_lTrianglesRead += used;
    return true;
}

}  // namespace

bool ReadObject(const SPcBuffer& buffer, const SPcMaterials* materials, uint32_t handle, SObject* object,
                SPcPrimsReport* report, TArray<uint32_t>* used)
{
    PcFreeObject(object);
    *object = SObject();
    uint32_t length = 0;
    const uint8_t* block = Need(buffer, handle, 48, &length);
    // A block of the wrong kind returns before any counter is touched; it counts neither as
    // unsupported nor as refused.
    if (!block || ReadLE16(block + 2) != 8)
        return false;
    SObject& o = *object;
    o.m_lHandle = handle;
    // The object points into the member's own bytes, so it may be used only while they exist.
    o.m_pBlock = block;
    o.m_lBlockLength = length;
    o.m_uDestination = block[0];
    o.m_uStyle = block[1];
    o.m_uType = block[12];
    o.m_uByte14 = block[14];
    o.m_uVariant = block[15];
    o.m_uMaterial = ReadLE16(block + 18);
    o.m_lWord20 = ReadLE32(block + 20);
    // Bits 0-1 of byte 13 are the mode word's bits 28-29.
    o.m_lMode = ReadLE32(block + 28) | uint32_t(block[13] & 3u) << 28;
    o.m_lFrames = 1;
    o.m_lFirstFrame = 0;
    o.m_lFrameStep = 1;
    const SPcMaterial* material = PcFindMaterial(materials, o.m_uMaterial);
    if (o.m_uType >= 4) {
        if (report)
            ++report->m_lUnsupportedObjects;
        return false;
    }
    uint32_t geometry[4] = {};
    if (!ReadGeometry(buffer, material, &o, report, geometry)) {
        // Reading can fail after some arrays are filled, so they are released here. The plain
        // fields keep their partial values and mean nothing after a false return.
        PcFreeObject(&o);
        if (report)
            ++report->m_lRefusedObjects;
        return false;
    }
    // Handles are appended only for an accepted object. Blocks shared by several objects are
    // appended once per object, so the list can hold duplicates.
    if (used) {
        if (o.m_uType == 3)
            used->Push(ReadLE32(block + 60));
        for (uint32_t h : geometry)
            used->Push(h);
    }
    return true;
}
