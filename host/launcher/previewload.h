// The launcher preview's model loading: the hideout scene archive of the game source, its five
// scene members, the pistol found in the scene's object table, and the load job a worker thread
// runs. The drawing side is launchermodel.h.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kPreviewMemberCount = 5;       // GMS, BUF, PRM, TEX, MAT, in that order
constexpr int kPreviewMaxSubMeshes = 64;
constexpr int kPreviewMaxTextures = 32;
constexpr int kPreviewMaxMips = 12;
constexpr uint32_t kPreviewTableMin = 80;
constexpr uint32_t kPreviewTableMax = 33554432;
constexpr int kPreviewStackMax = 32;

enum EPreviewMember { PREVIEW_GMS, PREVIEW_BUF, PREVIEW_PRM, PREVIEW_TEX, PREVIEW_MAT };

// The 84-byte vertex of the renderer's extended form.
struct SPreviewVertex {
    float m_vPosition[4];
    float m_vTexture[2];
    uint8_t m_aColour[4];
    float m_vTangent[3];
    float m_vBitangent[3];
    float m_vNormal[3];
    float m_vLight[3];
    uint8_t m_aLight1[4];
    uint8_t m_aLight2[4];
};
static_assert(sizeof(SPreviewVertex) == 84, "the preview vertex is the renderer's 84-byte form");

struct SCpuSubMesh {
    uint32_t m_lFirstVertex, m_lVertexCount;
    uint32_t m_lFirstIndex, m_lIndexCount;
    uint16_t m_auTextureIds[4];
    uint8_t m_bSecondTextureOn, m_bSwitch2, m_bSwitch3;
    float m_vColourScale[4];
    float m_vSpecularColour[4];
    float m_fSpecularPower;
    float m_fSpecularLevel;
    float m_vReflectionColour[4];
    float m_fReflectionLevel;
    float m_vBumpScale[2];
};

struct SCpuTexture {
    uint16_t m_uId;
    uint32_t m_lWidth, m_lHeight, m_lMipCount;
    uint32_t m_aMips[kPreviewMaxMips][3];    // width, height, byte offset
    uint8_t* m_pPixels;
    uint32_t m_lSize;
};

struct SCpuModelData {
    SPreviewVertex* m_pVertices;
    uint32_t m_lVertexCount;
    uint16_t* m_pIndices;
    uint32_t m_lIndexCount;
    SCpuSubMesh m_aSubMeshes[kPreviewMaxSubMeshes];
    uint32_t m_lSubMeshCount;
    SCpuTexture m_aTextures[kPreviewMaxTextures];
    uint32_t m_lTextureCount;
    float m_vCentre[3];
    float m_vSpans[3];                       // of the selected sub-meshes before placing
    float m_fRadius;
    uint8_t m_bReady;
};

struct SLoadJob {
    char m_szSourcePath[512];
    char m_szZipPath[1024];
    uint8_t m_bPcInstall;
    uint8_t* m_apMembers[kPreviewMemberCount];
    uint32_t m_alMemberSizes[kPreviewMemberCount];
    SCpuModelData m_Model;
};

// The hideout folder's listing: "*.ZIP" (any case), not "loader", the first name kept unless a
// later one holds "hideout". `out` holds 128 bytes.
void HideoutListCallback(void* out, const char* name, bool isDirectory);
bool EndsWithIgnoreCase(const char* text, const char* suffix);

// Reads the five scene members of the job's archive into the job; false (with its log line) when
// the archive cannot be opened or a member is missing.
bool PreviewReadSceneMembers(SLoadJob* job);
// A raw deflate stream inflated into exactly `outputSize` bytes.
bool InflateRaw(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize);

// The pistol's prim in a scene's object table (GMS) with its string buffer (BUF): the later
// "Custom_Pistol_PICKUP" Ground01 / Ground02 match, else the "Custom_Pistol" Ground01; 0 none.
uint32_t PreviewFindPistol(const uint8_t* gms, size_t gmsSize, const uint8_t* buf, size_t bufSize);

// The six stock parts of the pistol, by bone name (any case).
bool IsStockBrasslingBone(const char* name);

// The whole load into the job's model; reports only by log lines and the ready flag.
void RunLoadJob(SLoadJob* job);
// Frees the members, the model's arrays and textures, and the job (null is ignored).
void FreeLoadJob(SLoadJob* job);
