// CMapIconDraw: the scene object that draws the in-game map's icons and labels. The map hands it
// up to 256 icons and 32 labels each frame; each icon glides after its object, pulses by its
// type's animation and is drawn as a sprite of its type (one sprite array per type, sharing one
// block of 256 raw elements); labels are drawn by the drawer's text objects, facing the camera.
// It registers itself under the scene value "rmapicondraw".
#pragma once

#include "engine/scene/zstdobj.h"
#include "game/gui/hud/hudclassids.h"
#include "game/gui/map/mapicons.h"

#include <cstdint>

class REFTAB32;
class ZCHAROBJ;
class ZCameraSpace;
struct SSpriteArray;
struct SSpriteArrayElementRaw;

class CMapIconDraw : public ZSTDOBJ {
public:
    static constexpr int kMaxIcons = 256;
    static constexpr int kMaxTexts = 32;
    static constexpr int kMaxTextObjects = 32;
    static constexpr int kTextRead = 512;
    static constexpr unsigned kClass = HudClassIds::kMapIconDraw;

    // The smoothed position and matrix (rows reversed) of an icon.
    struct SMatPos {
        float m_vPos[3];
        float m_mMat[9];
    };
    static_assert(sizeof(SMatPos) == 48);
    struct SIcon {
        uint32_t m_eType;
        uint32_t m_lPad;
        uint64_t m_rGeom;
        SMatPos m_MatPos;
    };
    static_assert(sizeof(SIcon) == 64);
    // The saved blocks "Icons" and "Texts": a count, a pad word, the entries.
    struct SIconBlock {
        uint32_t m_lCount;
        uint32_t m_lPad;
        SIcon m_aIcons[kMaxIcons];
    };
    static_assert(sizeof(SIconBlock) == 16392);
    struct STextBlock {
        uint32_t m_lCount;
        uint32_t m_lPad;
        SMapText m_aTexts[kMaxTexts];
    };
    static_assert(sizeof(STextBlock) == 5128);

    CMapIconDraw(const char* name, ZBaseGeom* record);
    ~CMapIconDraw() override;
    CMapIconDraw(const CMapIconDraw&) = delete;
    CMapIconDraw& operator=(const CMapIconDraw&) = delete;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // At the origin with an identity matrix, never culled; the sprites; "rmapicondraw".
    void ClassInit() override;
    // The box about the origin that no map camera over the level culls (not the prim's).
    void CalcCenSize() override;
    void CopyData(const ZGEOM*) override {}
    bool WantDrawBufferControl() override { return true; }
    using ZSTDOBJ::DrawBufferViewUpdate;
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;
    void LoadSave(ISerializerStream& stream, bool save) override;

    void AllocIconSprites();
    // Every text object of the table joins the drawer's (at most 32) and is hidden.
    void SetTextObjects(const REFTAB32& table);
    void AddTextObject(ZCHAROBJ* text);
    // The next icon's position-and-matrix part for the caller to fill; null once 256 are held.
    SMatPos* AddIcon(int type, uint64_t geom);
    // A copy of the label, drawn by text object i; false once 32 are held.
    bool AddText(const SMapText* text);
    void Clear() { m_Icons.m_lCount = 0; m_Texts.m_lCount = 0; }
    void SetScale(float scale) { m_fScale = scale; }
    float Scale() const { return m_fScale; }

    // The animation of the bits at game time seconds: size, offset and colour (memory-order
    // bytes, alpha the fourth) changed in place.
    void CalcAnimValues(uint32_t mode, float& size, float& offset, uint32_t& colour, float seconds) const;
    void CalcAnimValues(uint32_t mode, float& size, float& offset, uint32_t& colour) const;
    // The four texture coordinates of a definition's rectangle turned by the heading (dx, dz).
    static void CreateUV(const SIconDef& def, float dx, float dz, float uv[4][2]);

    // One view's icons: glide, animate, cull beyond 0.6 of the view and fill the sprites; the
    // number of sprites written per type goes to drawn (may be null).
    int DrawIcons(const ZCameraSpace* space, void* drawBuffer, float step);
    void DrawText(const ZCameraSpace* space, void* drawBuffer);

    // The scene's drawer ("rmapicondraw"), or null.
    static CMapIconDraw* Current();

    SIconBlock m_Icons{};
    STextBlock m_Texts{};
    ZCHAROBJ* m_apTextObjects[kMaxTextObjects] = {};
    int m_iTextObjects = 0;
    float m_fScale = 1.0f;
    // The sprites: one material and array per type, one block of raw elements.
    uint32_t m_alMaterials[MapIcon::kTypes] = {};
    SSpriteArray* m_pArrays = nullptr;
    SSpriteArrayElementRaw* m_pElements = nullptr;
    int m_aiDrawn[MapIcon::kTypes] = {};
    int32_t m_lLastTicks = -1;

    static void SetTextObjectsProperty(CMapIconDraw& o, const REFTAB32& value);
    static void GetTextObjectsProperty(CMapIconDraw& o, REFTAB32& value);
};
