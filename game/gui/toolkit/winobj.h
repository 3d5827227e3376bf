// ZWINOBJ: the window object, the leaf of every visible GUI piece. It owns textured quads in
// one element block, grouped into sprite arrays (one render prim each, usually one per
// texture), keeps colour, alpha, draw mode, scale, alignment, widget type and draw priority,
// places itself in front of the 2-D camera (CalcPosScale) and answers mouse hit tests.
//
// GUI space: pixels of the system's 2-D screen, origin top left, y down. The quads are laid
// out in a local frame whose y points up; the placement's negative y scale turns it down.
#pragma once

#include "engine/render/primcontrol.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZCAMERA;
class ZCameraSpace;
class ZDrawBuffer;

// What a mouse hit test leaves: the nearest hit's ref (0 none), its placed x and y, its placed
// depth (1e38 before any hit) and the camera whose camera space is used (the caller may hand
// that camera's space made once for the whole walk).
struct SMouseColi {
    unsigned long m_rHit = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fDepth = 1e38f;
    ZCAMERA* m_pCamera = nullptr;
    const ZCameraSpace* m_pSpace = nullptr;
};

// A window message: target ref, message bit, two data words, result (bit 0 handled).
struct ZWMEVENT {
    unsigned long m_rTarget = 0;
    uint32_t m_lMessage = 0;
    uint32_t m_lData1 = 0;
    uint32_t m_lData2 = 0;
    uint8_t m_nResult = 0;
};

class ZWINOBJ : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x20002C;
    // Alignment bits: horizontal 1 left, 2 right, 4 centre; vertical 0x10 top, 0x20 bottom,
    // 0x40 middle.
    enum : uint8_t { kLeft = 0x1, kRight = 0x2, kCentre = 0x4, kTop = 0x10, kBottom = 0x20, kMiddle = 0x40 };
    // Flag bits.
    enum : uint8_t { kFlagChanged = 0x1, kFlagStaticSprites = 0x2, kFlagFades = 0x4, kFlagConstructed = 0x8 };
    // The type byte holds 1 << EType; a background object never answers a hit test.
    enum EType : int32_t {
        TYPE_Normal, TYPE_Pushed, TYPE_Hover, TYPE_Focused, TYPE_Checked, TYPE_Disabled, TYPE_Invisible,
        TYPE_Background
    };
    enum EDrawMode : int32_t {
        DRAWMODE_NORMAL, DRAWMODE_ADD, DRAWMODE_SUB, DRAWMODE_TRANS, DRAWMODE_MUL, DRAWMODE_OPACITY,
        DRAWMODE_HARDOPACITY
    };
    // The sixteen alignments and the byte each sets (kAlignmentBytes).
    enum EAlignment : int32_t {
        ALIGNMENT_Top_Left, ALIGNMENT_Top_Right, ALIGNMENT_Top_Center, ALIGNMENT_Bottom_Left,
        ALIGNMENT_Bottom_Right, ALIGNMENT_Bottom_Center, ALIGNMENT_Middle_Left, ALIGNMENT_Middle_Right,
        ALIGNMENT_Middle_Center, ALIGNMENT_Left, ALIGNMENT_Right, ALIGNMENT_Center, ALIGNMENT_Top,
        ALIGNMENT_Bottom, ALIGNMENT_Middle, ALIGNMENT_None
    };
    static const uint8_t kAlignmentBytes[16];
    // The render draw words of the draw modes.
    enum : uint32_t { kDrawNormal = 0x16C010, kDrawAdd = 0x16C012, kDrawTrans = 0x16C011,
                      kDrawOpacity = 0x16C210, kDrawHardOpacity = 0x16C211 };

    ZWINOBJ(const char* name, ZBaseGeom* record);
    ~ZWINOBJ() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    // Bounds over the quads (scaled, y turned down) and the alignment offset from them.
    void CalcCenSize() override;
    void SetMat(const float* matrix) override;
    void SetPos(const float* position) override;
    void Hide(bool hide) override;
    void CopyData(const ZGEOM* source) override;
    void ClassInit() override;
    bool WantDrawBufferControl() override { return true; }
    using ZSTDOBJ::DrawBufferViewUpdate;
    // Draws at the geom's root transform carried into the camera space; answers false.
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;
    // The resets of a loaded object: the identity matrix, then SetDrawing.
    void LoadInit();

    // A sprite-array prim for a texture: a pooled one when the scene's holder has a free one,
    // else a new one from the prim control (0 without one).
    virtual uint32_t CreateSpriteArray(uint16_t texture, uint32_t drawWord, uint8_t spriteType);
    // Gives a prim back to the scene's holder.
    virtual void FreeSpriteArray(uint32_t prim);
    // Submits the sprite arrays with the given camera-space transform, no placement.
    virtual void DrawRaw(ZDrawBuffer* buffer, const float* matrix, const float* position, uint8_t priority);
    virtual void Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* position,
                      uint8_t priority);
    virtual void Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* position);
    virtual void RecalcMaxMin();
    virtual void GetMouseColi(SMouseColi* coli, const float* position, const float* matrix);
    // Frees what the object owns (nothing of static sprites) and hands its prims to the holder.
    virtual void RemoveGeometry();
    // The base forgets the geometry when loading (it is rebuilt); subclasses exchange theirs.
    virtual void LoadSaveGeometry(ISerializerStream& stream, bool save);
    virtual void SetDrawMode(uint32_t word, int alpha);
    virtual uint32_t CalcDrawMode(int mode, int alpha);
    virtual void SetDrawing();
    virtual void SetColor(const float* rgb);
    virtual void SetColor(uint32_t word, bool withAlpha);
    virtual void SetColor(uint32_t word);
    virtual void SetAlpha(unsigned char alpha);
    virtual void SetScale(const float* scale, bool flag);
    virtual void SetAlignment(unsigned char alignment);
    virtual unsigned char GetAlignment() const { return m_nAlignment; }
    virtual void SetPos(float x, float y, float z);
    virtual void SetType(unsigned char type) { m_nType = type; }
    virtual uint32_t GetDrawMode();
    virtual void SetPriority(unsigned char priority) { m_nPriority = priority; }

    // The placement: the camera-space position, scale and matrix of mat and pos in front of the
    // 2-D camera of space (W and H from the buffer when given, else the 2-D screen). False, with
    // a zero scale, when the viewport or the projection leaves no scale (nothing is drawn).
    bool CalcPosScale(ZCameraSpace* space, const float* matrix, const float* position, float* outPos,
                      float* outScale, float* outMat, ZDrawBuffer* buffer);
    // Every sprite array draws with prim p.
    void SetPrim(uint32_t prim);
    // The texture id of prim i, or 0.
    uint16_t GetTexture(int i) const;
    // The anchor in pixels of the 2-D screen: the positions of the object and its parents added.
    void GetScreenPos(float* out) const;
    // Each element's colour word becomes the object's colour.
    void WriteElementColours();

    // Property accessors.
    static void SetAlignmentEnum(ZWINOBJ& o, const int32_t& value);
    static void SetTypeEnum(ZWINOBJ& o, const int32_t& value);
    static void GetDrawModeEnum(ZWINOBJ& o, int32_t& value) { value = int32_t(o.m_lDrawMode); }
    static void SetDrawModeEnum(ZWINOBJ& o, const int32_t& value) { o.m_lDrawMode = uint32_t(value); }
    static void GetStaticSprites(ZWINOBJ& o, bool& value) { value = (o.m_nFlags & kFlagStaticSprites) != 0; }
    static void SetStaticSprites(ZWINOBJ& o, const bool& value);

    uint32_t m_lColor = 0xFFFFFFFF;  // 0xAARRGGBB; the alpha byte repeats m_nAlpha
    uint32_t m_lDrawMode = 0;        // an EDrawMode value (0-6) or a render draw word
    float m_vScale[2] = {1.0f, 1.0f};
    SSpriteArrayElementUV* m_pElements = nullptr;
    uint16_t m_nElements = 0;
    uint16_t m_nSpriteArrays = 0;
    uint32_t* m_pPrimList = nullptr;
    SSpriteArray* m_pSpriteArrays = nullptr;
    float m_vAlignOffset[2] = {0.0f, 0.0f};
    float m_vLastDrawPos[3] = {1e38f, 1e38f, 1e38f};
    float m_PlacedMat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_PlacedPos[3] = {};
    float m_PlacedScale[3] = {};
    uint8_t m_nAlignment = 0x11;
    uint8_t m_nType = 0x80;
    uint8_t m_nAlpha = 255;
    uint8_t m_nPriority = 16;
    uint8_t m_nFlags = kFlagConstructed;

    static const RTP::ZPropertyInfo Info;
};
