/*
 * Answers the prim questions that depend on the record layouts of single kinds: record sizes, bone
 * and spline tables, variants, draw layers, triangle counts and texture details. Most getters read
 * a handle at a fixed offset and resolve it to a block through DataOf, so a missing record or
 * field ends as a lookup of handle 0. Changes are written straight into the prim record with
 * PrimWrite, and no state is kept between calls. The kind is checked only in some methods; for the
 * others the caller must pass a prim of the fitting kind.
 */
#include "engine/render/primcontrolps2.h"

#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>
#include <string>

namespace {

void* DataOf(uint32_t prim, uint32_t offset)
{
    return PrimBlock(PrimField<uint32_t>(prim, offset));
}

bool IsBoned(uint32_t prim)
{
    // The block test guards the handle; the kind test matters because other kinds use the bytes
    // from 72 on differently.
    return PrimBlock(prim) && PrimField<uint16_t>(prim, 2) == 1;
}

}  // namespace

bool ZPrimControlPS2::ShouldUseBoundForLightCheck(uint32_t prim)
{
    const uint16_t kind = GetPrimType(prim);
    // A handle without a record reads as kind 0 and so answers false.
    return kind != 0 && kind != 6;
}

bool ZPrimControlPS2::IsRigidBones(uint32_t prim)
{
    return GetPrimPackType(prim) == 8;
}

unsigned ZPrimControlPS2::GetPrimSize(uint32_t prim)
{
    switch (GetPrimType(prim)) {
    case 0:
        return 72;
    case 1:
        return 144;
    case 4:
        return 80;
    case 6:
        return 96;
    case 12: {
        static const unsigned sizes[5] = {80, 64, 88, 64, 64};
        const uint8_t light = PrimField<uint8_t>(prim, 12);
        // Byte 12 selects the light's size; a value of 5 or more leaves the switch and is logged
        // like an unknown kind, with size 0.
        if (light < 5)
            return sizes[light];
        break;
    }
    default:
        break;
    }
    SDL_Log("prims: prim %u is of a kind without a console record (%u)", prim, GetPrimType(prim));
    return 0;
}

void ZPrimControlPS2::SetSubPrimOnTop(uint32_t chain, uint32_t prim)
{
    // Only kind-0 prims of the chain take part in the two maxima; with none, prim gets layer 1 and
    // 0 in byte 65.
    unsigned m13 = 0, m65 = 0;
    int steps = 0;
    for (uint32_t h = chain; h && PrimBlock(h) && steps < int(kPrimChainLimit); h = PrimField<uint32_t>(h, 8), ++steps) {
        if (GetPrimType(h) != 0)
            continue;
        const unsigned layer = PrimField<uint8_t>(h, 13), other = PrimField<uint8_t>(h, 65);
        m13 = layer > m13 ? layer : m13;
        m65 = other > m65 ? other : m65;
    }
    if (!PrimBlock(prim) || GetPrimType(prim) != 0)
        return;
    // The new layer is one above the highest found, so layers 3 and 7 give 8. Capping at 254 first
    // keeps the sum in a byte: 255 stays 255 and does not wrap to 0. If prim is already in the
    // chain its own layer counts too, so repeated calls keep raising it.
    const uint8_t layer = static_cast<uint8_t>((m13 < 254 ? m13 : 254) + 1), other = static_cast<uint8_t>(m65);
    PrimWrite(prim, 13, &layer, 1);
    PrimWrite(prim, 65, &other, 1);
}

bool ZPrimControlPS2::IsVariantAvailable(uint32_t prim, int variant)
{
    // Negative numbers are refused before the cast, which would otherwise make them large unsigned
    // values.
    if (!IsBoned(prim) || variant < 0 || static_cast<uint32_t>(variant) >= PrimField<uint32_t>(prim, 76))
        return false;
    const uint32_t table = PrimField<uint32_t>(prim, 120);
    // Table entries are 8 bytes and start with the variant's prim handle, so variant 2 is looked
    // up at offset 16. A handle of 0 marks a variant that is not there.
    return table && PrimField<uint32_t>(table, 8u * static_cast<uint32_t>(variant)) != 0;
}

int ZPrimControlPS2::GetNumVariants(uint32_t prim)
{
    // Without a table the stored count is ignored, in line with IsVariantAvailable.
    if (!IsBoned(prim) || !PrimField<uint32_t>(prim, 120))
        return 0;
    return static_cast<int>(PrimField<uint32_t>(prim, 76));
}

// None of these getters checks the kind. In a record that ends at byte 72 the field lies outside
// and reads as 0, but a longer record of another kind gives whatever it stores there.
int ZPrimControlPS2::GetNrBones(uint32_t prim) { return PrimField<uint16_t>(prim, 72); }
void* ZPrimControlPS2::GetLocalPrimBonesQuats(uint32_t prim) { return DataOf(prim, 80); }
void* ZPrimControlPS2::GetLocalPrimBones(uint32_t prim) { return DataOf(prim, 84); }
void* ZPrimControlPS2::GetGlobalPrimBones(uint32_t prim) { return DataOf(prim, 88); }
void* ZPrimControlPS2::GetInvertGlobalPrimBones(uint32_t prim) { return DataOf(prim, 96); }
void* ZPrimControlPS2::GetConvBones(uint32_t prim) { return DataOf(prim, 100); }
void* ZPrimControlPS2::GetBoneDefinitions(uint32_t prim) { return DataOf(prim, 112); }
void* ZPrimControlPS2::GetBoneIdToIndexLookup(uint32_t prim) { return DataOf(prim, 116); }
void* ZPrimControlPS2::GetBoneConstraints(uint32_t prim, uint32_t* size)
{
    // The constraints hang off the record named at byte 24, not off the prim itself: that record's
    // bytes 72-75 hold the handle of the list. PrimBlock is also given the size pointer to report
    // the block's length.
    return PrimBlock(PrimField<uint32_t>(PrimField<uint32_t>(prim, 24), 72), size);
}
// Offsets 72 and 76 hold the bone and variant counts in a boned prim, so these two must not be
// used on one.
void* ZPrimControlPS2::GetPrimSplineVertices(uint32_t prim) { return DataOf(prim, 72); }
void* ZPrimControlPS2::GetPrimSplineIndices(uint32_t prim) { return DataOf(prim, 76); }

void ZPrimControlPS2::CopyPrimDrawMode(uint32_t dst, uint32_t src)
{
    uint32_t mode = 0;
    uint16_t texture = 0;
    // Both values are read before either is written, so an unreadable source leaves dst as it was.
    if (PrimRead(src, 16, &mode, 4) && PrimRead(src, 4, &texture, 2)) {
        PrimWrite(dst, 16, &mode, 4);
        PrimWrite(dst, 4, &texture, 2);
    }
}

void ZPrimControlPS2::SetActiveNrTriangles(uint32_t prim, int n)
{
    // Three entries belong to one triangle, so 100 triangles store 300. Both fields have 16 bits,
    // which limits n to 21845 (65535 entries).
    const uint16_t triangles = static_cast<uint16_t>(n), entries = static_cast<uint16_t>(3 * n);
    PrimWrite(prim, 28, &triangles, 2);
    PrimWrite(prim, 30, &entries, 2);
}

int ZPrimControlPS2::GetActiveNrTriangles(uint32_t prim)
{
    return PrimField<uint16_t>(prim, 28);
}

bool ZPrimControlPS2::GetPrimTextureAnimData(uint32_t prim, uint32_t* out)
{
    // out is written only when the answer is true, and it must not be null.
    if (!PrimBlock(prim) || GetPrimType(prim) != 0 || !g_pRenderDll)
        return false;
    ZTextureBase* texture = g_pRenderDll->GetTexture(PrimField<uint16_t>(prim, 4));
    if (!texture || !texture->m_pAnimation)
        return false;
    *out = texture->m_pAnimation[0];
    return true;
}

unsigned ZPrimControlPS2::GetPrimInfoString(char* out, unsigned size, uint32_t prim)
{
    std::string text;
    char line[256];
    const uint16_t kind = GetPrimType(prim);
    // Other kinds and missing records are logged and give an empty text.
    if (!PrimBlock(prim) || (kind != 0 && kind != 1)) {
        SDL_Log("prims: no information text for prim %u of kind %u", prim, kind);
    } else if (kind == 1) {
        SDL_snprintf(line, sizeof line, "Bones %d\nChunks %d\nStrips %d\nEntries %d\n", GetNrBones(prim),
                     PrimField<uint8_t>(prim, 67), PrimField<uint16_t>(prim, 28), PrimField<uint16_t>(prim, 30));
        text = line;
        int steps = 0;
        // The counts above come from the first prim alone, while textures are listed for the boned
        // prims of the whole chain.
        for (uint32_t h = prim; h && PrimBlock(h) && steps < int(kPrimChainLimit); h = PrimField<uint32_t>(h, 8), ++steps) {
            if (GetPrimType(h) != 1 || !g_pRenderDll)
                continue;
            ZTextureBase* texture = g_pRenderDll->GetTexture(PrimField<uint16_t>(h, 4));
            if (!texture)
                continue;
            std::string name = texture->GetName();
            // The name is cut at its last '#', so "wall#2" is shown as "wall".
            const size_t hash = name.rfind('#');
            if (hash != std::string::npos)
                name.resize(hash);
            SDL_snprintf(line, sizeof line, "Tex %s\n(%d,%d) mem %d\n", name.c_str(), texture->m_iWidth,
                         texture->m_iHeight, texture->m_iMemorySize);
            text += line;
        }
    } else {
        SDL_snprintf(line, sizeof line, "Chunks %d\nStrips %d\n", PrimField<uint8_t>(prim, 67),
                     PrimField<uint16_t>(prim, 28));
        text = line;
    }
    if (out && size) {
        // One byte is kept for the terminator: with size 16, a text of 40 characters is cut to 15.
        const size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    }
    // The full length is returned even when the text was cut, so a result of size or more tells
    // the caller that the buffer was too small.
    return static_cast<unsigned>(text.size());
}
