// Static (baked) shadows of the scene: prim records of kind 10 whose meshes carry a shadow
// intensity per vertex and, optionally, a projected texture. Console records are drawn as
// densities into the colour channels of the shadow target, one shadow colour per channel, and
// merged onto the picture; records converted from the PC data are drawn the PC way (their
// per-channel densities kept by maximum and multiplied into the picture, or added straight).
#pragma once

#include <cstdint>

struct SDrawListSDL;
struct SDrawSortEntry;
struct SMeshSDL;
struct SPrims;
struct ZCameraViewEntrySDL;
struct ZPrimInstDrawEntry;

// Kind-10 record offsets.
constexpr uint32_t kShadowRecordTexture = 4;
constexpr uint32_t kShadowRecordMode = 16;
constexpr uint32_t kShadowRecordColour = 20;
constexpr uint32_t kShadowRecordTriangles = 56;
constexpr uint32_t kShadowRecordColourMode = 60;
constexpr uint32_t kShadowRecordCentre = 64;
constexpr uint32_t kShadowRecordSize = 76;
constexpr uint32_t kShadowRecordBytes = 96;   // every kind-10 record holds these
constexpr uint32_t kShadowRecordExtension = 96;

// The PC static-shadow extension behind a converted kind-10 record.
struct SPcStaticShadowExtension {
    char m_acTag[4];     // P, C, S, S
    uint32_t m_lColor;   // red in bits 16-23, green 8-15, blue 0-7
    uint32_t m_lMode;    // 0 shadow, 1 additive, 2 not a PC shadow
};
static_assert(sizeof(SPcStaticShadowExtension) == 12);

// One gathered static-shadow sort entry.
struct SShadowEntrySDL {
    const SDrawSortEntry* m_pSort;
    uint8_t m_bFlags;      // bit 0 textured, bit 1 coloured, bits 2 up the colour slot; later the bucket
    uint8_t m_abColor[3];  // red, green, blue of the record's console colour
};

constexpr uint32_t kShadowEntriesMax = 768;

// What the pass needs of a static-shadow sort entry's prim.
struct SShadowPrimSDL {
    const uint8_t* m_pRecord;
    uint32_t m_lBytes;                 // of the record known to be readable
    ZCameraViewEntrySDL* m_pCamera;    // null when the geom view entry has none
    ZPrimInstDrawEntry* m_pInstance;
};

// The kind-10 record of a sort entry with its camera; false when the prim is not of kind 10.
bool ShadowEntryPrim(const SDrawSortEntry* entry, SShadowPrimSDL* out);
// The record's PC extension when the record counts as PC-lit (PC data and PC lighting active,
// the tag present and the mode not 2); null otherwise.
const SPcStaticShadowExtension* ShadowPcExtension(const SShadowPrimSDL& prim);
// The last colour slot averages every further colour; the slots used (the last counted only
// when something went there). The slot goes into bits 2 up of each coloured entry's flags.
int ShadowChooseColors(SShadowEntrySDL* entries, int count, uint32_t* colours, int capacity);
// A PC-lit mesh into the current target (mode 0: its densities by maximum, mode 1: added).
void DrawPcShadowMesh(SDrawListSDL* list, const SDrawSortEntry* entry, const SPcStaticShadowExtension* extension);

// Where the pass finds a record's mesh: MeshForDraw unless a test names another source (null
// restores it).
using FnShadowMeshSDL = SMeshSDL* (*)(SDrawListSDL* list, const SPrims* prim);
void StaticShadowSetMeshSource(FnShadowMeshSDL source);
