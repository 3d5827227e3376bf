// ZPrimControlBase: the primitive store, reached through ZPrimControlBase::Instance() (the
// render module's prim control). Prims are records in the render module's prim buffer named
// by 32-bit handles (primhandles.h); the store keeps no state of its own.
//
// Prim records (little-endian file data; offsets from the record start). Common header: byte 1
// pack type (8 rigid bones), bytes 2-3 kind, bytes 4-5 texture id (low 11 bits name the
// texture), bytes 6-7 draw id, bytes 8-11 next prim of the chain, bytes 16-19 draw mode (bit 4
// of byte 17: the prim's data blocks belong to the chain's head).
// Kinds: 0 strips, 1 boned strips, 2 sprite array, 4, 6 strips with collision data, 7 material
// mesh, 10 box, 11 water patch, 12 light. Strip kinds (0, 1, 6): byte 13 draw layer, 14-15
// variant id, 24 bounds record (max x, y, z at 32, min at 44), 28-29 active triangles, 30-31
// entries, 32 position stream, 36 value stream, 40 key table, 44 plane list, 52 collision bits,
// 56 texture-coordinate stream, 60 chunk table, 65, 67 chunk count, 68 texture-coordinate
// scale; kind 1 adds bones and variants from byte 72. Every field is read through the handle's
// block and only when it lies inside it: a field outside reads as 0.
#pragma once

#include "engine/render/primlight.h"

#include <cstdint>

class ZBaseGeom;
class ZTextureBase;

// Sprite memory elements (taken from the draw database's sprite memory).
// The element of a sprite array of sprite type 1 (the renderer reads the colour at byte 20).
struct SSpriteArrayElement {
    float m_vPos[3];
    float m_fSize;
    float m_fRotation;
    uint32_t m_lColor;
};

// The element of a sprite array of sprite type 5: a rectangle around its centre with a texture
// range of its own (u0 to u1 across, v0 to v1 up), ten words as the renderer reads them.
struct SSpriteArrayElementUV {
    float m_vPos[3];
    float m_fU0, m_fU1, m_fV0, m_fV1;
    float m_fWidth, m_fHeight;
    uint32_t m_lColor;
    // The four texture values become 0, 1, 1, 0.
    void ResetTextureCoordinates();
};
static_assert(sizeof(SSpriteArrayElementUV) == 40, "a type-5 sprite element is ten words");

// The element of a sprite array of sprite type 6, as the renderer reads it: a centre, the
// corners' texture pairs and offsets (listed around the quad, each offset's x and y times the
// scales), and four colours in drawing order.
struct SSpriteArrayElementRaw {
    float m_vCentre[3];
    float m_aUV[4][2];
    float m_aCorner[4][3];
    float m_fScaleX, m_fScaleY;
    uint32_t m_alColour[4];
    void ResetTextureCoordinates();
    void ResetVerticies();
    void VerticesAlignLeftBottom();
};
static_assert(sizeof(SSpriteArrayElementRaw) == 116, "a type-6 sprite element is 29 words");

// The head of a sprite array as the draw buffer and the renderer read it: the element count,
// the colour write mask (written by the draw buffer), then the elements.
struct SSpriteArray {
    uint32_t m_lCount;
    uint32_t m_lFlags;
    void* m_pElements;
    uint32_t m_lPrim;
    uint32_t m_lPad;
};

// A variant of a boned prim: its first field is the variant's prim handle.
struct SPrimVariant {
    uint32_t m_lPrim;
    uint32_t m_lFlags;
};

class ZPrimControlBase {
public:
    virtual ~ZPrimControlBase() = default;

    virtual bool ShouldUseBoundForLightCheck(uint32_t /*prim*/) { return false; }
    virtual uint8_t GetPrimPackType(uint32_t prim);
    // The record of a handle: null for 0, for a handle naming nothing, for a bit-31 handle
    // (an address in 31 bits cannot name memory here) and without a prim buffer.
    virtual unsigned char* GetPrimData(uint32_t prim);
    virtual uint32_t GetPrimOffset(uint32_t prim);
    virtual bool CheckInPrimBuffer(const void* p);
    virtual bool IsPrimUnique(uint32_t prim);
    // Whether a point (with a radius) or an oriented box lies inside the chain's plane lists.
    virtual bool CheckPointInsidePrim(uint32_t prim, const float* point, float radius);
    virtual bool CheckBoxInsidePrim(uint32_t prim, const float* rotation, const float* position, const float* half);
    virtual uint32_t AddPrimDataUnique(const void* data, unsigned size, bool persistent);
    virtual void FreePrimData(uint32_t prim);
    virtual unsigned GetPrimInfoString(char* out, unsigned size, uint32_t prim);
    virtual int CountSubPrims(uint32_t prim);
    virtual uint16_t GetPrimType(uint32_t prim);
    virtual bool HasKeys(uint32_t /*prim*/) { return false; }
    virtual bool IsRigidBones(uint32_t /*prim*/) { return false; }
    virtual unsigned GetPrimSize(uint32_t /*prim*/) { return 0; }
    virtual uint32_t GetSubPrim(uint32_t prim, int n);
    virtual int GetSubPrims(uint32_t prim, uint32_t* out, int max);
    virtual uint32_t CopySinglePrim(uint32_t /*prim*/, int /*mode*/) { return 0; }
    virtual int GetNumEntries(uint32_t /*prim*/, int /*what*/) { return 0; }
    // Copies every prim of the chain, linked in the same order; the first copy.
    virtual uint32_t CopyPrim(uint32_t prim, int mode);
    virtual void SetPrimExtraData(uint32_t /*prim*/, int /*what*/, const void* /*values*/, int /*count*/) {}
    virtual void SetSubPrimOnTop(uint32_t /*chain*/, uint32_t /*prim*/) {}
    virtual bool ExtraDataSupport() { return true; }
    virtual bool IsVariantAvailable(uint32_t /*prim*/, int /*variant*/) { return false; }
    virtual int GetNumVariants(uint32_t /*prim*/) { return 0; }

    // Light prims by handle.
    virtual uint32_t CreateUserLight(int kind);
    virtual bool GetOmniLightData(uint32_t prim, SPrimLightOmni& out);
    virtual bool GetSpotLightData(uint32_t prim, SPrimLightSpot& out);
    virtual bool GetSpotLightSquareData(uint32_t prim, SPrimLightSpotSquare& out);
    virtual bool GetEnvironmentLightData(uint32_t prim, SPrimLightEnvironment& out);
    virtual void ModifyOmniLight(uint32_t prim, const SPrimLightOmni& in);
    virtual void ModifySpotLight(uint32_t prim, const SPrimLightSpot& in);
    virtual void ModifySpotLightSquare(uint32_t prim, const SPrimLightSpotSquare& in);
    virtual void ModifyEnvironment(uint32_t prim, const SPrimLightEnvironment& in);

    // Bone tables of boned prims.
    virtual int GetNrBones(uint32_t /*prim*/) { return 0; }
    virtual void* GetLocalPrimBones(uint32_t /*prim*/) { return nullptr; }
    virtual void* GetLocalPrimBonesQuats(uint32_t /*prim*/) { return nullptr; }
    virtual void* GetGlobalPrimBones(uint32_t /*prim*/) { return nullptr; }
    virtual void* GetInvertGlobalPrimBones(uint32_t /*prim*/) { return nullptr; }
    virtual void* GetConvBones(uint32_t /*prim*/) { return nullptr; }
    virtual void* GetBoneDefinitions(uint32_t /*prim*/) { return nullptr; }
    // The skeleton's bone constraint list and, when asked, the size of its block (0 without one).
    virtual void* GetBoneConstraints(uint32_t /*prim*/, uint32_t* size = nullptr)
    {
        if (size)
            *size = 0;
        return nullptr;
    }
    virtual void* GetBoneIdToIndexLookup(uint32_t /*prim*/) { return nullptr; }

    virtual int GetVerticesXYZ(uint32_t /*prim*/, float* /*out*/, int /*max*/) { return 0; }
    virtual void GetVerticesColor(uint32_t /*prim*/, uint32_t* /*out*/, int /*max*/) {}
    virtual void* GetPrimVertices(uint32_t prim);
    virtual bool GetPrimVertAnim(uint32_t /*prim*/, int& /*a*/, int& /*b*/, int& /*keys*/) { return false; }
    // The draw entry of the geom's draw id takes `frame` as its frame number.
    virtual void SetPrimFrameNr(ZBaseGeom* geom, float frame);
    virtual bool GetPrimTextureAnimData(uint32_t /*prim*/, uint32_t* /*out*/) { return false; }
    virtual void SetPrimTextureFrameNr(uint32_t /*prim*/, int /*frame*/) {}
    virtual uint16_t GetPrimTextureId(uint32_t prim, const char* name);
    virtual uint32_t GetSubPrimUsingTexture(uint32_t prim, const char* name);
    virtual void CopyPrimDrawMode(uint32_t /*dst*/, uint32_t /*src*/) {}
    virtual void SetActiveNrTriangles(uint32_t /*prim*/, int /*n*/) {}
    virtual int GetActiveNrTriangles(uint32_t /*prim*/) { return 0; }
    virtual ZTextureBase* GetTextureFromPrim(uint32_t prim);
    virtual uint16_t GetMaterialIdFromPrim(uint32_t prim, unsigned i);
    virtual void* GetPrimSplineVertices(uint32_t /*prim*/) { return nullptr; }
    virtual void* GetPrimSplineIndices(uint32_t /*prim*/) { return nullptr; }
    virtual uint32_t CreateSpriteArray(uint16_t textureId, uint32_t parameter, uint8_t type, bool persistent);
    virtual uint32_t CopyBasePrim(uint32_t prim);
    virtual uint32_t GetBasePrim(uint32_t prim);

    // The prim's box: centre and half-size. False for handle 0 or a missing record.
    virtual bool CalcPrimCenSize(uint32_t prim, float* centre, float* half, bool withLights);
    // The same with the centre times the matrix and the extents turned by it.
    virtual bool CalcPrimCenSizeAlongMat(uint32_t prim, float* centre, float* half, const float* matrix,
                                         bool withLights = true);

    virtual unsigned GetSizeOfLightOmni() { return 0; }
    virtual unsigned GetSizeOfLightSpot() { return 0; }
    virtual unsigned GetSizeOfLightSpotSquare() { return 0; }
    virtual unsigned GetSizeOfLightEnvironment() { return 0; }

    // Packed colours: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
    virtual uint32_t ColorIUTOU(uint32_t colour) { return colour; }
    virtual uint32_t ColorUTOIU(uint32_t colour) { return colour; }
    virtual void ColorFVTOIU(uint32_t* out, const float* rgba);
    virtual void ColorIUTOFV(float* rgba, uint32_t colour);
    virtual void ColorUTOFV(float* rgba, uint32_t colour);

    virtual float GetLightIntensity(uint32_t prim, float distance);
    virtual uint32_t CombinePrimVariants(const uint32_t* prims, int n, const SPrimVariant* variants, int m);

    // Light records in hand (the record must hold the layer's size of its kind).
    virtual void ModifyLight(unsigned char* record, const SPrimLight& in);
    virtual void ModifyOmniLight(unsigned char* record, const SPrimLightOmni& in);
    virtual void ModifySpotLight(unsigned char* record, const SPrimLightSpot& in);
    virtual void ModifySpotLightSquare(unsigned char* record, const SPrimLightSpotSquare& in);
    virtual void ModifyEnvironmentLight(unsigned char* record, const SPrimLightEnvironment& in);
    virtual void GetLightData(SPrimLight& out, const unsigned char* record);
    virtual void GetLightOmniData(SPrimLightOmni& out, const unsigned char* record);
    virtual void GetLightSpotData(SPrimLightSpot& out, const unsigned char* record);
    virtual void GetLightSpotSquareData(SPrimLightSpotSquare& out, const unsigned char* record);
    virtual void GetLightEnvironmentData(SPrimLightEnvironment& out, const unsigned char* record);
    virtual bool CalcLightCenSize(const unsigned char* record, float* centre, float* size);

    virtual uint32_t CreateVariantPrim(const SPrimVariant& variant);
    virtual void AppendPrims(uint32_t prim, uint32_t tail);
    // The head's bounds grow to enclose the bounds of every following strip prim.
    virtual void UpdateStripBounds(uint32_t prim);
    virtual void ModifyAmbientColor(uint32_t /*prim*/, uint32_t /*colour*/) {}
    virtual int UnpackVertices(float* /*out*/, uint32_t /*prim*/) { return 0; }
    virtual int UnpackKeyVertices(float* /*out*/, uint32_t /*prim*/) { return 0; }

    // The render module's prim control, or null.
    static ZPrimControlBase* Instance();

    // Sprite memory from the draw database, in whole elements; zero elements answer null.
    static void* AllocSprites(unsigned bytes);
    static void FreeSprites(void* block, unsigned bytes);
    static SSpriteArrayElement* AllocSpriteArray(unsigned count);
    static SSpriteArrayElementUV* AllocSpriteArrayUV(unsigned count);
    static SSpriteArrayElementRaw* AllocSpriteArrayRaw(unsigned count);
    static uint32_t* AllocPrimList(unsigned count);
    static SSpriteArray* AllocSpriteArrays(unsigned count);
    static void FreeSpriteArray(SSpriteArrayElement* block, unsigned count);
    static void FreeSpriteArrayUV(SSpriteArrayElementUV* block, unsigned count);
    static void FreeSpriteArrayRaw(SSpriteArrayElementRaw* block, unsigned count);
    static void FreePrimList(uint32_t* block, unsigned count);
    static void FreeSpriteArrays(SSpriteArray* block, unsigned count);

    // The property-bones data of a material mesh (kind 7), or null.
    void* GetPrimPropertyBones(uint32_t prim);
    uint8_t GetPrimColiBits(uint32_t prim);

protected:
    // The kind and bounds record of a strip prim, or false.
    static bool StripBounds(uint32_t prim, float* max, float* min);
};
