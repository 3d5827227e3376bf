// The draw database's entries, one type per kind, each beginning with the ZOldDrawResource
// header. They live in the draw database's arrays and are named by 12-bit draw ids; the desktop
// renderer reads their fields directly when it draws. Transforms are a rotation of nine floats
// (engine row order) followed by a position.
#pragma once

#include "engine/render/drawresource.h"

#include <cstdint>

class ZBaseGeom;
class ZCAMERA;
class ZGEOM;
class ZROOM;
class ZTextureBase;
struct ZMatrix;
struct ZLightDrawEntry;
struct ZPrimInstDrawEntry;

// A prim record of the prim store: bytes 6-7 hold its draw id.
struct SPrims;
uint16_t& PrimDrawIdField(SPrims* prim);

struct ZCameraDrawEntry : ZOldDrawResource {
    ZCameraDrawEntry() : ZOldDrawResource(eDrawKindCamera) {}

    uint8_t m_bCleared = 0;
    ZCAMERA* m_pCamera = nullptr;   // its geom record holds the draw id
};

// One culling element of a room: bound centre in room space, radius, rotation relative to the
// room, bound half-size.
struct SRoomCullElement {
    float m_Cen[3];
    float m_fRadius;
    float m_Mat[9];
    float m_Size[3];
};
static_assert(sizeof(SRoomCullElement) == 64);

struct ZRoomDrawEntry : ZOldDrawResource {
    static constexpr uint32_t kSplashTexturesMax = 16;

    ZRoomDrawEntry() : ZOldDrawResource(eDrawKindRoom) {}

    // The room splash object's textures, one per change of material between its packed strips
    // (the splash data read within its block); at most `max` (the rest are left out, one log
    // line). 0 without a splash object.
    uint32_t GetSplashTextures(ZTextureBase** out, uint32_t max) const;

    float m_Mat[9] = {};
    float m_Pos[3] = {};
    ZROOM* m_pRoom = nullptr;
    uint16_t m_nMoving = 0;         // culling elements of moving objects (they come first)
    uint16_t m_nLights = 0;         // records at the end of the record array that are lights
    uint16_t m_nTotal = 0;          // culling elements and records
    uint8_t m_bRebuild = 0;         // bit 0
    void* m_pCullBlock = nullptr;   // as allocated; the elements start at its first 64-byte boundary
    ZBaseGeom** m_ppRecords = nullptr;
    const uint8_t* m_pSplashData = nullptr;   // the rain-splash triangle data
    void* m_pSplashRandom = nullptr;
    uint32_t m_lSplashRandomBytes = 0;
    uint32_t m_lSplashCount = 0;
    ZTextureBase** m_ppSplashTextures = nullptr;
    uint32_t m_lSplashTextures = 0;
    // What the entry knows of the splash object: the bytes of its triangle data that may be read
    // and its texture id per material number (-1 none).
    uint32_t m_lSplashDataBytes = 0;
    const int32_t* m_pSplashMaterialTextures = nullptr;
    uint32_t m_lSplashMaterials = 0;
};

enum : uint16_t {
    kGeomDrawKeys = 0x0001,
    kGeomDrawHideRequests = 0x0002,
    kGeomDrawHQLights = 0x0004,
    kGeomDrawEnvironment = 0x0008,
    kGeomDrawOwner = 0x0010,
    kGeomDrawMirror = 0x0020,
    kGeomDrawPrimsHidden = 0x0040,   // its hideable prims are out of the main list
    kGeomDrawSubPrimTexture = 0x0080,
    kGeomDrawKind6 = 0x0100,
    kGeomDrawSecondBones = 0x0200,
};

// A geom carried on a bone of a boned object, and the bone's number.
struct SAttachedGeom {
    ZGEOM* m_pGeom;
    uint32_t m_lBone;
};

// A row of a geom entry's sub-prim table.
struct SGeomSubPrim {
    ZPrimInstDrawEntry* m_pInstance;
    SPrims* m_pPrim;
};

struct ZGeomDrawEntry : ZOldDrawResource {
    static constexpr uint32_t kHQLightsMaxBytes = 0x2E0;

    ZGeomDrawEntry() : ZOldDrawResource(eDrawKindGeom) {}

    // The bone block (from B, 16 bytes into the allocation): the bounding box, the lighting,
    // the bone matrices at the first 64-byte boundary at or after B + 0x90, deform bones, the
    // high-quality lights and the animation model's buffer.
    void* BoundingBox() const { return m_pBoneBlock; }
    void* Bones() const;
    void* Bones2() const;
    void* DeformBones() const;
    void* DeformBones2() const;
    void* HQLights() const;
    void* GetModelBuffer() const;
    uint32_t HQLightsMaxByteSize() const { return (m_nFlags16 & kGeomDrawHQLights) ? kHQLightsMaxBytes : 0; }
    // The bytes from B that a model of `modelSize` bytes needs (the allocation is 16 more).
    uint32_t BonesSize(int modelSize) const;
    // n × 2^d: the bone matrices of one kind (doubled with the second bone set).
    uint32_t BoneSets() const { return uint32_t(m_nBones) << ((m_nFlags16 & kGeomDrawSecondBones) ? 1 : 0); }

    void SetEnvironment(ZLightDrawEntry* light);
    void SetOwner(ZGeomDrawEntry* owner);
    // The geoms carried on the bones of a boned link object (from its bone modifier), with their
    // bone numbers, up to `max`; hidden or disabled ones and geoms without a record are skipped. Attachments whose geom has
    // gone are dropped from the modifier on the way (also those met before `max` stops it).
    int GetAttachedGeoms(SAttachedGeom* out, int max) const;
    ZLightDrawEntry* Environment() const
    {
        return (m_nFlags16 & kGeomDrawEnvironment) ? static_cast<ZLightDrawEntry*>(m_pOwnerOrLight) : nullptr;
    }
    ZGeomDrawEntry* Owner() const
    {
        return (m_nFlags16 & kGeomDrawOwner) ? static_cast<ZGeomDrawEntry*>(m_pOwnerOrLight) : nullptr;
    }

    float m_Mat[9] = {};
    float m_Pos[3] = {};
    ZBaseGeom* m_pGeom = nullptr;
    ZMatrix* m_pMatrixEntry = nullptr;
    uint16_t m_nFlags16 = 0;
    uint8_t m_bCleared = 0;
    uint8_t m_nBones = 0;
    uint16_t m_nSubPrims = 0;
    uint8_t m_nMirror = 0;          // mirror number + 1, 0 not a mirror
    uint8_t m_nStaticShadow = 0;
    SGeomSubPrim* m_pSubPrims = nullptr;
    void* m_pOwnerOrLight = nullptr;
    unsigned char* m_pBoneBlock = nullptr;   // B: 16 bytes into the allocation, null without bones
    // Views that have entered the geom: the entry leaves the draw database when the last one lets
    // go. A removed geom's id names no view entry any more, so only the count can tell.
    uint8_t m_nViews = 0;
    uint8_t m_abReserved[7] = {};
};

struct ZLightDrawEntry : ZOldDrawResource {
    ZLightDrawEntry() : ZOldDrawResource(eDrawKindLight) {}

    float m_Mat[9] = {};
    float m_Pos[3] = {};
    ZBaseGeom* m_pLight = nullptr;
    uint8_t m_nViews = 0;           // views that use the light
    uint16_t m_nUsers = 0;          // geom entries using it as environment light
    uint8_t m_abReserved[12] = {};
};

struct ZTextureDrawEntry;

struct ZPrimDrawEntry : ZOldDrawResource {
    ZPrimDrawEntry() : ZOldDrawResource(eDrawKindPrim) {}

    // Frame 0, or a texture without frames: the texture; a frame past the frame count: the
    // texture as well; null without texture entry.
    ZTextureBase* GetTextureFrame(uint32_t frame) const;
    uint32_t GetTextureNrFrames() const;

    SPrims* m_pPrim = nullptr;
    uint16_t m_nUsers = 0;
    uint8_t m_bCleared = 0;
    uint8_t m_bChildView = 0;       // set: the prim belongs to a child view (sprites skip it)
    ZTextureDrawEntry* m_pTexture = nullptr;
};

struct ZPrimInstDrawEntry : ZOldDrawResource {
    ZPrimInstDrawEntry() : ZOldDrawResource(eDrawKindPrimInstance) {}

    // The texture entry to draw with: the prim's, or the entry of its current frame's texture
    // (null when that frame's texture has no draw entry).
    ZTextureDrawEntry* TextureDrawEntry() const;
    void GetDrawInfo(struct ZOldDrawInfo* /*info*/) const {}

    uint8_t m_nRow = 0;
    uint8_t m_nUses = 0;
    uint16_t m_nCleared = 0;
    ZGeomDrawEntry* m_pGeomEntry = nullptr;
    ZPrimDrawEntry* m_pPrimEntry = nullptr;
    uint32_t m_lViewMask = 0;
};

struct ZTextureDrawEntry : ZOldDrawResource {
    ZTextureDrawEntry() : ZOldDrawResource(eDrawKindTexture) {}

    ZTextureBase* GetTextureFrame(uint32_t frame) const;
    uint32_t GetTextureNrFrames() const;   // at least 1

    uint8_t m_bCleared = 0;
    uint16_t m_nFrame = 0;          // current frame, 0 the base texture
    ZTextureBase* m_pTexture = nullptr;
};

// A texture's frame f (0 or past the frame count: the texture itself).
ZTextureBase* TextureFrame(ZTextureBase* texture, uint32_t frame);

static_assert(sizeof(ZCameraDrawEntry) == 24);
static_assert(sizeof(ZRoomDrawEntry) == 144);
static_assert(sizeof(ZGeomDrawEntry) == 112);
static_assert(sizeof(ZLightDrawEntry) == 80);
static_assert(sizeof(ZPrimDrawEntry) == 32);
static_assert(sizeof(ZPrimInstDrawEntry) == 40);
static_assert(sizeof(ZTextureDrawEntry) == 24);
