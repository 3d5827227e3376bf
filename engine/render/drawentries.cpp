/*
 * Turns the stored fields of draw entries into what drawing needs: addresses inside a geom's bone
 * block, the texture of an animation frame, and the textures a room's splash data refers to. The
 * bone block's parts are located from the bone count and the flags at each call, so changing these
 * while a block is attached moves where its parts are looked for. Texture lookups go from prim
 * instance to prim to texture entry and end in TextureFrame.
 */
#include "engine/render/drawentries.h"

#include "engine/render/drawbase.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

constexpr uint32_t kMatrixBytes = 48;

unsigned char* Align64(unsigned char* p)
{
    return reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}

}  // namespace

const char* DrawKindName(uint8_t kind)
{
    switch (kind) {
    case eDrawKindCamera: return "camera";
    case eDrawKindRoom: return "room";
    case eDrawKindGeom: return "geom";
    case eDrawKindLight: return "light";
    case eDrawKindPrim: return "prim";
    case eDrawKindPrimInstance: return "prim instance";
    case eDrawKindTexture: return "texture";
    default: return "unknown";
    }
}

uint16_t& PrimDrawIdField(SPrims* prim)
{
    return *reinterpret_cast<uint16_t*>(reinterpret_cast<unsigned char*>(prim) + 6);
}

// ---- geom entries: the bone block ----------------------------------------------------------

void* ZGeomDrawEntry::Bones() const
{
    // The address is aligned, not the offset: with B at 0x1010, B + 0x90 is 0x10A0 and the
    // matrices start at 0x10C0.
    return m_pBoneBlock ? Align64(m_pBoneBlock + 0x90) : nullptr;
}

void* ZGeomDrawEntry::Bones2() const
{
    if (!m_pBoneBlock || !(m_nFlags16 & kGeomDrawSecondBones))
        return nullptr;
    return static_cast<unsigned char*>(Bones()) + uint32_t(m_nBones) * kMatrixBytes;
}

void* ZGeomDrawEntry::DeformBones() const
{
    if (!m_pBoneBlock)
        return nullptr;
    return static_cast<unsigned char*>(Bones()) + BoneSets() * kMatrixBytes + 0x60;
}

void* ZGeomDrawEntry::DeformBones2() const
{
    if (!m_pBoneBlock || !(m_nFlags16 & kGeomDrawSecondBones))
        return nullptr;
    // Two matrix sets and the first deform set take three times 48 bytes a bone, hence 0x90: with
    // 10 bones this is 1,440 + 96 = 1,536 bytes past Bones().
    return static_cast<unsigned char*>(Bones()) + uint32_t(m_nBones) * 0x90 + 0x60;
}

void* ZGeomDrawEntry::HQLights() const
{
    if (!m_pBoneBlock || !(m_nFlags16 & kGeomDrawHQLights))
        return nullptr;
    return static_cast<unsigned char*>(Bones()) + 2 * BoneSets() * kMatrixBytes + 0x60;
}

void* ZGeomDrawEntry::GetModelBuffer() const
{
    if (!m_pBoneBlock)
        return nullptr;
    return m_pBoneBlock + 0xF0 + BoneSets() * 0x60 + HQLightsMaxByteSize();
}

uint32_t ZGeomDrawEntry::BonesSize(int modelSize) const
{
    // The same sum as in GetModelBuffer, so the two must change together: 20 bones with neither a
    // second set nor high-quality lights put the model at 240 + 1,920 = 2,160, and a 1,000-byte
    // model needs 3,160.
    return uint32_t(modelSize) + HQLightsMaxByteSize() + BoneSets() * 0x60 + 0xF0;
}

void ZGeomDrawEntry::SetEnvironment(ZLightDrawEntry* light)
{
    // SetOwner writes the same pointer and the flags alone tell which type it holds, so an entry
    // carries a light or an owner, not both; clear one before setting the other.
    m_pOwnerOrLight = light;
    if (light)
        m_nFlags16 |= kGeomDrawEnvironment;
    else
        m_nFlags16 &= uint16_t(~kGeomDrawEnvironment);
}

void ZGeomDrawEntry::SetOwner(ZGeomDrawEntry* owner)
{
    m_pOwnerOrLight = owner;
    if (owner)
        m_nFlags16 |= kGeomDrawOwner;
    else
        m_nFlags16 &= uint16_t(~kGeomDrawOwner);
}

// ---- textures ------------------------------------------------------------------------------

ZTextureBase* TextureFrame(ZTextureBase* texture, uint32_t frame)
{
    if (!texture || frame == 0 || !texture->m_pAnimation)
        return texture;
    const uint32_t* list = texture->m_pAnimation;
    if (frame >= list[0])
        return texture;
    // The list begins with its count, so frame f is at f + 1: in {3, 7, 8, 9} frame 2 is texture
    // 9, while frame 3 has already fallen back to the base texture.
    return g_pRenderDll ? g_pRenderDll->GetTexture(list[frame + 1]) : nullptr;
}

ZTextureBase* ZTextureDrawEntry::GetTextureFrame(uint32_t frame) const
{
    return TextureFrame(m_pTexture, frame);
}

uint32_t ZTextureDrawEntry::GetTextureNrFrames() const
{
    if (!m_pTexture || !m_pTexture->m_pAnimation || m_pTexture->m_pAnimation[0] == 0)
        return 1;
    return m_pTexture->m_pAnimation[0];
}

ZTextureBase* ZPrimDrawEntry::GetTextureFrame(uint32_t frame) const
{
    return m_pTexture ? m_pTexture->GetTextureFrame(frame) : nullptr;
}

uint32_t ZPrimDrawEntry::GetTextureNrFrames() const
{
    if (!m_pTexture)
        return 0;
    if (!m_pTexture->m_pTexture || !m_pTexture->m_pTexture->m_pAnimation)
        return 1;
    return m_pTexture->m_pTexture->m_pAnimation[0];
}

ZTextureDrawEntry* ZPrimInstDrawEntry::TextureDrawEntry() const
{
    ZTextureDrawEntry* base = m_pPrimEntry ? m_pPrimEntry->m_pTexture : nullptr;
    if (!base || base->m_nFrame == 0)
        return base;
    ZTextureBase* frame = base->GetTextureFrame(base->m_nFrame);
    if (!frame || frame->m_nDrawId == 0)
        return nullptr;
    IDraw* draw = IDraw::Instance();
    ZOldDrawResource* entry = draw ? draw->GetDrawIdEntry(frame->m_nDrawId) : nullptr;
    // A draw id can name an entry of another kind, so the kind is checked before the downcast.
    return entry && entry->m_nKind == eDrawKindTexture ? static_cast<ZTextureDrawEntry*>(entry) : nullptr;
}

// ---- rooms ---------------------------------------------------------------------------------

uint32_t ZRoomDrawEntry::GetSplashTextures(ZTextureBase** out, uint32_t max) const
{
    const uint8_t* data = m_pSplashData;
    const uint32_t size = m_lSplashDataBytes;
    if (!data || size < 8)
        return 0;
    uint32_t strips;
    std::memcpy(&strips, data + 4, 4);
    uint32_t at = 0x210;
    uint32_t count = 0;
    int previous = -1;
    for (uint32_t s = 0; s < strips; ++s) {
        // The order matters: size - at is unsigned and would wrap once at has passed the end.
        if (at > size || size - at < 4)
            break;   // the strips end with the data
        uint16_t n;
        std::memcpy(&n, data + at, 2);
        const uint8_t m = data[at + 2];
        const uint8_t material = data[at + 3];
        // A strip is compared with the one before it alone, so materials 1, 1, 2, 1 lead to three
        // lookups. The starting -1 equals no byte, so the first strip gets one as well.
        if (material != previous) {
            previous = material;
            const int32_t id =
                m_pSplashMaterialTextures && material < m_lSplashMaterials ? m_pSplashMaterialTextures[material] : -1;
            ZTextureBase* texture = id != -1 && g_pRenderDll ? g_pRenderDll->GetTexture(uint32_t(id)) : nullptr;
            if (texture) {
                if (count >= max) {
                    SDL_Log("render: room splash textures beyond %u left out", max);
                    break;
                }
                out[count++] = texture;
            }
        }
        // A strip takes 32 bytes plus 3n + 6m rounded up to 16: n = 10 and m = 1 give 36, rounded
        // to 48, so the next strip is 80 bytes on.
        at += 32 + ((3u * n + 6u * m + 15u) & ~15u);
    }
    return count;
}
