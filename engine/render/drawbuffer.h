// ZDrawBuffer: what an object that draws itself sees of a view: the view's size and aspect,
// the object-to-root matrix of the object being drawn, and the hand-over of bone-matrix and
// sprite arrays, which the view turns into extended prim-instance entries sorted like any prim.
#pragma once

#include <cstdint>

class ZRender;
class ZOldViewBase;
class ZCAMERA;
struct ZGeomViewEntry;
struct ZPrimInstViewEntry;

class ZDrawBuffer {
public:
    static constexpr uint8_t kNoList = 255;
    static constexpr uint8_t kBonesSortPriority = 7;

    ZDrawBuffer(ZOldViewBase* view, ZRender* render) : m_pView(view), m_pRender(render) {}
    virtual ~ZDrawBuffer() = default;

    // The view's viewport rectangle in pixels.
    virtual int GetSizeX();
    virtual int GetSizeY();
    // The render's pixel aspect (x over y).
    virtual float PixelAspectXY();
    // (view height / main render height) / (view width / main render width); 1 for a view that
    // covers the whole render (and without a main render).
    virtual float ViewAspectXY();
    virtual ZRender* GetRender() { return m_pRender; }
    virtual ZOldViewBase* GetViewBase() { return m_pView; }
    virtual void BeginCamera(ZCAMERA* /*camera*/, uint32_t /*flags*/) {}
    virtual void EndCamera() {}
    // bonesArray: its first word is the count. Null for an empty array or when the view gives
    // no extended entry.
    virtual ZPrimInstViewEntry* DrawBonesArray(int32_t id, uint32_t* bonesArray);
    // Null for id 0, an empty array or when the view gives no extended entry. The body is the
    // desktop renderer's.
    virtual ZPrimInstViewEntry* DrawSpriteArray(int32_t id, uint32_t* spriteArray, const float* rotation,
                                                const float* position, uint8_t sortPriority, bool forList,
                                                uint32_t value);
    // The world transform (rotation, position) held in the drawn object's draw entry; null when
    // no object is being drawn.
    virtual float* GetObjectToRootMatrix();

    void* m_pReserved = nullptr;
    ZGeomViewEntry* m_pGeomEntry = nullptr;
    ZOldViewBase* m_pView;
    ZRender* m_pRender;
    uint8_t m_nListIndex = kNoList;
};

// The HUD's sprite shift (game/gui): added to a sprite array's x position times its z while the
// HUD hands over its sprite arrays (0 for no shift).
extern float g_fPortSpriteShiftX;
