// The PC edition's prim member ("PRM"): a container of numbered blocks (scene headers, objects
// with their vertex and index data, bone data) read without changing a byte. SPcBuffer checks
// the container once; every block it hands out lies inside the member.
#pragma once

#include "host/pcdata/pcarray.h"

#include <cstdint>

struct SPcPrimsReport;
struct SPcMaterial;
struct SPcMaterials;

struct SPcBuffer {
    const uint8_t* m_pData = nullptr;
    uint32_t m_lLength = 0;
    uint32_t m_lCount = 0;              // handles, entry 0 included
    const uint8_t* m_pTable = nullptr;  // 16 bytes per handle

    // Checks the container; on failure the message goes into the report.
    bool Open(const uint8_t* data, uint32_t length, SPcPrimsReport* report);
    // 1 <= h < count and the user count is not 0.
    bool Usable(uint32_t h) const;
    // The block of a usable handle and its length (null otherwise).
    const uint8_t* Block(uint32_t h, uint32_t* length) const;
    uint32_t Length(uint32_t h) const;
    uint32_t UserCount(uint32_t h) const;
    uint32_t ExtraWord(uint32_t h) const;
};

struct SHeader {
    uint32_t m_lHandle;
    uint32_t m_lFlags;                  // bit 0 bone data, bit 4 water link
    uint32_t m_lBoneOrWater;
    uint32_t m_lObjectCount;
    uint32_t m_lObjectList;
    uint32_t m_lHeaderWord;
    float m_vMin[3];
    float m_vMax[3];
    uint8_t m_bValid;
};

struct SBoneData {
    uint8_t m_bValid;
    int32_t m_iBones;
    uint32_t m_lMatrices;
    uint32_t m_lRest;
    uint32_t m_lWord12;
    uint32_t m_lWord16;
    uint32_t m_lHierarchy;
    uint32_t m_alWords24[6];
    uint32_t m_lWord48;
    uint32_t m_lWord52;
    uint16_t m_auValues56[8];
    uint32_t m_lWord72;
    uint32_t m_lWord76;
};

struct SVertex {
    float m_vPosition[3];
    float m_vNormal[3];
    float m_vTangent[3];
    float m_vBinormal[3];
    float m_vTexture[2];
    uint8_t m_aColor[4];                // console colour, R, G, B, A (128 = 1.0)
    uint8_t m_aRawColor[3];             // R, G, B as the member stores them
    uint8_t m_uWeightCount;             // 1 .. 4 for skinned vertices
    uint8_t m_aBones[4];                // largest weight first
    uint8_t m_aWeights[4];              // 1/255 units, summing to 255
};

struct SObject {
    uint32_t m_lHandle;
    const uint8_t* m_pBlock;
    uint32_t m_lBlockLength;
    uint8_t m_uType;                    // 0 static, 1 morphing, 2 rigid, 3 skinned
    uint8_t m_uStyle;
    uint8_t m_uDestination;
    uint8_t m_uByte14;
    uint8_t m_uVariant;
    uint16_t m_uMaterial;
    uint32_t m_lWord20;
    uint32_t m_lMode;                   // the word at 28 with byte 13's bits 0-1 as bits 28-29
    uint32_t m_lFrames;
    uint32_t m_lFirstFrame;
    uint32_t m_lFrameStep;
    uint32_t m_lVertexCount;
    uint32_t m_lStride;
    TArray<SVertex> m_Vertices;         // V x frames
    TArray<uint32_t> m_Triangles;       // three per triangle, in (a, c, b) order
    uint8_t m_uBoneIndex;
    TArray<uint32_t> m_Palette;
    uint32_t m_lPaletteBones;
    uint8_t m_bHasNormals;
    uint8_t m_b16ByteVertices;
    uint32_t m_lShadowColor;
    float m_afShadowValues[16];
    TArray<uint8_t> m_ShadowBytes;
    uint8_t m_bWater;
    uint8_t m_bWaterLink;
    uint32_t m_alWaterLink[3];
};

// Frees an object's arrays (the record itself stays).
void PcFreeObject(SObject* object);

bool ReadHeader(const SPcBuffer& buffer, uint32_t handle, SHeader* header);
bool ReadBoneData(const SPcBuffer& buffer, uint32_t handle, SBoneData* bones);
// Fills the object (its arrays are freed first); on success the handles it consumed are
// appended to `used` (the palette first for skinned objects, then descriptor, vertex set,
// vertex data and index block).
bool ReadObject(const SPcBuffer& buffer, const SPcMaterials* materials, uint32_t handle, SObject* object,
                SPcPrimsReport* report, TArray<uint32_t>* used);
// 0, 16, 36, 40 or 52.
uint32_t VertexStride(const SPcBuffer& buffer, const SObject& object, const SPcMaterial* material,
                      uint32_t dataHandle);
void UnpackNormal(uint32_t packed, float out[3]);
void UnpackColor(uint32_t color, uint8_t out[4]);
void SetWeights(SVertex* vertex, const uint8_t bones[4], const float weights[4]);
