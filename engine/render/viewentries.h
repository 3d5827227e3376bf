// The entries a view keeps for the draw entries it uses, one type per kind, each beginning with
// the ZOldDrawResource header (the camera entry after its own virtual table), and the 32-bit sort
// key a view gives each prim instance it draws.
#pragma once

#include "engine/render/drawresource.h"

#include <cstdint>

struct ZPrimInstDrawEntry;
struct ZGeomDrawEntry;
struct ZRoomDrawEntry;
struct ZLightDrawEntry;
struct ZPrimDrawEntry;
struct ZTextureDrawEntry;
struct ZCameraDrawEntry;
struct ZMatrix;
struct SDrawSortEntry;
struct ZOldDrawInfo;
class ZBaseGeom;
class ZCameraSpace;
class ZOldViewBase;

enum : uint8_t {
    kViewFlagReenter = 0x08,   // the instance's key changes: its sort entries are made afresh
};

// Header flags of view entries besides in use (0x01).
enum : uint8_t {
    kViewFlagForList = 0x04,        // prim instance: an extended instance made for a draw id list
    kViewFlagMultiFrame = 0x08,     // prim instance: its texture has more than one frame
    kViewFlagFilledBuffer = 0x10,   // geom: it filled the draw buffer this frame
    kViewFlagBufferControl = 0x40,  // geom: the draw entry asks for draw-buffer control
    kViewFlagExtended = 0x40,       // prim instance: made at draw time
    kViewFlagToSort = 0x80,         // prim instance: waiting to be sorted
};

struct ZCameraViewEntry;
struct ZGeomViewEntry;

struct ZRoomViewEntry : ZOldDrawResource {
    ZRoomViewEntry() : ZOldDrawResource(eDrawKindRoom) {}

    ZRoomDrawEntry* m_pDrawEntry = nullptr;
    int32_t m_iVisitFrame = 0;
    ZCameraViewEntry* m_pCamera = nullptr;
};

// Entry flags of geom view entries.
enum : uint8_t {
    kGeomViewMirror = 0x01,        // has its own mirror list or mirror-group membership
    kGeomViewEntered = 0x02,       // cleared on enter
    kGeomViewOtherList = 0x04,     // entered in a draw id list other than the main list
    kGeomViewSpecialPass = 0x08,   // one of its prims went to the special-pass collection
};

struct ZPrimInstViewEntry;

struct ZGeomViewEntry : ZOldDrawResource {
    ZGeomViewEntry() : ZOldDrawResource(eDrawKindGeom) {}

    ZGeomDrawEntry* m_pDrawEntry = nullptr;
    int32_t m_iCollectFrame = 0;
    uint8_t m_nLod = 0;
    uint8_t m_nWantedLod = 0;
    uint8_t m_nSortPriority = 0;
    uint8_t m_nEntryFlags = 0;
    ZGeomViewEntry* m_pNextInRoom = nullptr;
    ZPrimInstViewEntry* m_pFirstInstance = nullptr;
    ZCameraViewEntry* m_pCamera = nullptr;
};

struct ZLightViewEntry : ZOldDrawResource {
    ZLightViewEntry() : ZOldDrawResource(eDrawKindLight) {}

    ZLightDrawEntry* m_pDrawEntry = nullptr;
    int32_t m_iVisitFrame = 0;
};

struct ZPrimViewEntry : ZOldDrawResource {
    ZPrimViewEntry() : ZOldDrawResource(eDrawKindPrim) {}

    ZPrimDrawEntry* m_pDrawEntry = nullptr;
    uint32_t m_lUsers = 0;
    ZPrimInstViewEntry* m_pFirstSpare = nullptr;   // spare extended instances of this prim
    // The textures this view counted in when the prim entered (its own, then a normal-mapped
    // prim's two further ones): the shared draw entry may name another texture by the time the
    // prim leaves, once another view made its entry after the prim's texture changed.
    ZTextureDrawEntry* m_apEnteredTextures[3] = {};
};

struct ZPrimInstViewEntry : ZOldDrawResource {
    ZPrimInstViewEntry() : ZOldDrawResource(eDrawKindPrimInstance) {}

    // Adds the instance's figures to the record: a sprite array's sprites (a sort entry of kind
    // 2 whose draw-time data is an array, first word its count).
    void GetDrawInfo(const SDrawSortEntry* sortEntry, ZOldDrawInfo* info) const;

    ZPrimInstDrawEntry* m_pDrawEntry = nullptr;
    uint16_t m_nListMask = 0;     // bit n: the instance has a sort entry from draw id list n
    uint8_t m_nSortPriority = 0;
    uint8_t m_nListIndex = 0xFF;
    ZMatrix* m_pMatrix = nullptr;                  // extended instances of prims of kind 2 or more
    ZPrimInstViewEntry* m_pNextExtended = nullptr;
    ZGeomViewEntry* m_pOwner = nullptr;
    // The owner's next prim instance; for an extended instance its draw-time data (the array it
    // draws, whose first word is its count).
    void* m_pNext = nullptr;
};

struct ZTextureViewEntry : ZOldDrawResource {
    ZTextureViewEntry() : ZOldDrawResource(eDrawKindTexture) {}

    ZTextureDrawEntry* m_pDrawEntry = nullptr;
    uint32_t m_lUsers = 0;
};

// A view's entry of one of its cameras. The desktop renderer's entry extends Update.
struct ZCameraViewEntry {
    static constexpr int kMaxLights = 4;

    virtual ~ZCameraViewEntry() = default;
    // The entry whose header this is (the header follows the entry's virtual table).
    static ZCameraViewEntry* FromHeader(ZOldDrawResource* header);
    // Takes the camera's root transform and its inverse.
    virtual void Update(ZOldViewBase* view);

    // The camera's view-to-screen matrix (16 floats) in the console's screen coordinates, whose
    // origin lies at 2,048. viewport: x0, y0, x1, y1 in pixels; depthRange: two numbers, the
    // depth at the far plane in its low 32 bits, at the near plane in its high 32 bits. The pixel
    // aspect is the first render's (x over y; 1 without render).
    static void CalcCameraToView(float* out, const uint32_t* viewport, const ZCameraSpace& cameraSpace, float width,
                                 float height, float screenWidth, float screenHeight, uint64_t depthRange);

    ZOldDrawResource m_Header{eDrawKindCamera};
    ZCameraDrawEntry* m_pDrawEntry = nullptr;
    float m_InvMat[9] = {};
    float m_InvPos[3] = {};
    float m_Mat[9] = {};
    float m_Pos[3] = {};
    ZBaseGeom* m_apLights[kMaxLights] = {};
    uint32_t m_lLights = 0;
    uint8_t m_nListPosition = 0;
    // The point on the plane of the mirror last seen through this camera (world space).
    float m_MirrorPoint[3] = {};
};

// The storage of one camera entry in a view's camera-entry array: 8 to a 4096-byte page. A view
// constructs its own entry type in it (ZOldViewBase::NewCameraEntry).
struct SCameraViewEntrySlot {
    alignas(8) unsigned char m_abBytes[504];
};

// The draw id list index of a sort key (bits 24-27; 0 stands for the main list, 15).
inline uint32_t SortKeyList(uint32_t key)
{
    const uint32_t list = (key >> 24) & 0xF;
    return list ? list : 15;
}

// A prim instance's sort key: camera list position in bits 28-31, draw id list index 24-27
// (0 for prims of pack type 4 in the main list, 15), sort priority 20-23, texture priority
// 15-19, texture id (low 11 bits) 4-14, prim kind 0-3 (ORed in as it is).
uint32_t MakeSortKey(uint32_t cameraPosition, uint32_t list, uint32_t packType, uint32_t sortPriority,
                     uint32_t texturePriority, uint32_t textureId, uint32_t kind);
