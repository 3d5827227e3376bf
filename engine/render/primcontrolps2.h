// ZPrimControlPS2: the console-format layer of the primitive store. It knows the record sizes,
// variants, copies, bone tables and information texts of the console prim records, keeps the
// precomputed part of light records, and decodes and re-encodes the delta-coded vertex packets
// of strip prims (primstrips.cpp).
//
// Strip streams (file data): the chunk table (byte 60 of the prim; byte 67 the chunk count)
// has entries of 28 bytes (36 for kind 1): byte 0 the position packet's length and byte 1 the
// texture-coordinate packet's length in 16-byte units, byte 3 the vertex count n, bytes 4-7 a
// handle, bytes 8-11 the position scale. A packet: a base vector of four signed 32-bit values,
// at byte 28 a check word (0x6E008000 + (n << 16) + a for 8-bit deltas, 0x6D008000 + ... for
// 16-bit ones; a = n + 3 for positions, n + 4 for texture coordinates, 93 for the key data of
// boned prims), from byte 32 the n deltas of four values each.
#pragma once

#include "engine/render/primcontrol.h"

class ZPrimControlPS2 : public ZPrimControlBase {
public:
    using ZPrimControlBase::ModifyOmniLight;
    using ZPrimControlBase::ModifySpotLight;
    using ZPrimControlBase::ModifySpotLightSquare;

    bool ShouldUseBoundForLightCheck(uint32_t prim) override;
    unsigned GetPrimInfoString(char* out, unsigned size, uint32_t prim) override;
    bool HasKeys(uint32_t prim) override;
    bool IsRigidBones(uint32_t prim) override;
    // The record's size by kind (0 with a log line for a kind without a console record).
    unsigned GetPrimSize(uint32_t prim) override;
    // A persistent copy of the record; with mode 1 (kind 0 only) its position stream too.
    uint32_t CopySinglePrim(uint32_t prim, int mode) override;
    int GetNumEntries(uint32_t prim, int what) override;
    void SetPrimExtraData(uint32_t prim, int what, const void* values, int count) override;
    void SetSubPrimOnTop(uint32_t chain, uint32_t prim) override;
    bool IsVariantAvailable(uint32_t prim, int variant) override;
    int GetNumVariants(uint32_t prim) override;
    int GetNrBones(uint32_t prim) override;
    void* GetLocalPrimBones(uint32_t prim) override;
    void* GetLocalPrimBonesQuats(uint32_t prim) override;
    void* GetGlobalPrimBones(uint32_t prim) override;
    void* GetInvertGlobalPrimBones(uint32_t prim) override;
    void* GetConvBones(uint32_t prim) override;
    void* GetBoneDefinitions(uint32_t prim) override;
    void* GetBoneConstraints(uint32_t prim, uint32_t* size = nullptr) override;
    void* GetBoneIdToIndexLookup(uint32_t prim) override;
    // Decodes the positions into a scratch area sized by the chunks' vertex sum and copies x,
    // y, z of at most `max` of them.
    int GetVerticesXYZ(uint32_t prim, float* out, int max) override;
    bool GetPrimVertAnim(uint32_t prim, int& a, int& b, int& keys) override;
    bool GetPrimTextureAnimData(uint32_t prim, uint32_t* out) override;
    void CopyPrimDrawMode(uint32_t dst, uint32_t src) override;
    void SetActiveNrTriangles(uint32_t prim, int n) override;
    int GetActiveNrTriangles(uint32_t prim) override;
    void* GetPrimSplineVertices(uint32_t prim) override;
    void* GetPrimSplineIndices(uint32_t prim) override;

    unsigned GetSizeOfLightOmni() override { return 64; }
    unsigned GetSizeOfLightSpot() override { return 80; }
    unsigned GetSizeOfLightSpotSquare() override { return 88; }
    unsigned GetSizeOfLightEnvironment() override { return 64; }
    void ModifyOmniLight(unsigned char* record, const SPrimLightOmni& in) override;
    void ModifySpotLight(unsigned char* record, const SPrimLightSpot& in) override;
    void ModifySpotLightSquare(unsigned char* record, const SPrimLightSpotSquare& in) override;
    void ModifyEnvironmentLight(unsigned char* record, const SPrimLightEnvironment& in) override;

    // Four floats per vertex; the number written. `out` must hold StripVertexCount(prim)
    // vertices (the bounded form stops at `max`). A packet whose check word or place is wrong
    // decodes nothing (0, one log line).
    int UnpackVertices(float* out, uint32_t prim) override;
    int UnpackVertices(float* out, uint32_t prim, int max);
    int UnpackKeyVertices(float* out, uint32_t prim) override;
    int UnpackKeyVertices(float* out, uint32_t prim, int max);

    // Strip groups as collision reads them (primsubstrips.cpp). A strip group is one chunk of
    // the table: its vertices, its strip count (byte 2) and its strip-length list (byte 4, one
    // byte per strip; without a list the group is one strip of all its vertices).
    struct SStripGroup {
        uint32_t m_lVertices = 0;
        uint32_t m_lStrips = 0;
        const uint8_t* m_pLengths = nullptr;
    };
    // Groups of a strip prim (kinds 0 and 6), 0 for any other prim or a short chunk table.
    static unsigned StripGroupCount(uint32_t prim);
    // False when the group or its length list lies outside the prim's data, or the lengths do
    // not add up to the group's vertices.
    static bool GetStripGroup(uint32_t prim, unsigned group, SStripGroup& out);
    // Vertices first .. first + count - 1 of a group (four floats each, the fourth left alone):
    // the group's packet is found by adding up the earlier groups' data sizes; 8-bit when its
    // check word is (n | n << 16) + 0x6E008003, 16-bit when it is the 0x6D form. The number
    // written: 0 when the range or the packet does not fit or the word is neither form.
    static int UnpackSubStrip(float* out, uint32_t prim, unsigned group, unsigned first, unsigned count);
    // The mesh-tree field of a prim: byte 48 of kinds 0 and 6, byte 56 of kind 7; 0 for other
    // kinds. Bit 0 set: an offset into the scene's oct data (tree at data + value - 1 - 4).
    static uint32_t GetMeshTreeField(uint32_t prim);

    // The vertex sum of the prim's chunks (0 when its chunk table is missing or short).
    static int StripVertexCount(uint32_t prim);
    // The number of keys of the prim's key table (1 without one).
    static int StripKeyCount(uint32_t prim);
};
