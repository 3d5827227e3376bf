// Strip drawing: a sort entry whose prim is a static strip prim (kinds 0, 3, 4 and 6) is drawn
// from its cached GPU mesh (or its instance's lit copy) with one uniform block and one indexed
// draw per sub-mesh. The uniforms every mesh routine shares (biased matrix, fog, eye, colour,
// distance fade) are built here too. The view reaches it through ZOldViewSDL::DrawStrips.
#pragma once

#include "host/gpu/drawuniforms.h"

#include <cstdint>

struct SDrawListSDL;
struct SGsStateSDL;
struct SPrims;
struct ZGeomDrawEntry;
struct ZMatrix;
struct ZPrimInstDrawEntry;
struct ZTextureDrawEntry;
struct ZCameraViewEntry;
struct SDL_GPUTexture;

// Header flag of a geom view entry: a camera-space geom, drawn with the camera's projection only.
constexpr uint8_t kGeomViewCameraSpace = 0x04;

// Prim record fields the strip routines read.
enum : uint32_t {
    kPrimFlagFade = 1u << 6,
    kPrimFlagDecalBias = 1u << 13,
    kPrimFlagMirrorGlass = 1u << 16,
    kPrimFlagHidden = 1u << 23,
    kPrimFlagFarMirrorBias = 1u << 25,
    kPrimFlagPlaneAligned = 1u << 28,
};

// Depth-bias constants (changeable at run time).
extern float g_zbiaspercent;
extern float g_mirrorbiaspercent;
extern float g_mirrorbiaslimit;

// What a mesh routine reads of a camera: matrices in row-vector order.
struct SStripCameraSDL {
    float m_Projection[16];       // camera space to GS screen
    float m_ViewProjection[16];   // world to GS screen
    float m_WorldRotation[9];     // engine order (x row at 6-8)
    float m_vEye[3];
    float m_fFogScale;
    float m_fFogOffset;
};

// The terms of a camera view entry: its view-to-screen matrix and the inverse of the camera's
// root transform; no fog.
void StripCameraFromEntry(const ZCameraViewEntry* camera, const float cameraToView[16], SStripCameraSDL* out);

// One strip entry as the view hands it over.
struct SStripEntrySDL {
    const SPrims* m_pPrim;
    const ZPrimInstDrawEntry* m_pInstance;   // may be null: no texture, no lit copy
    const ZGeomDrawEntry* m_pGeom;
    bool m_bCameraSpace;
    const SStripCameraSDL* m_pCamera;
    uint32_t m_lFogColour;
};

// The matrix to draw with: `scratch` filled with the camera's world rotation and the object's
// position for a plane-aligned prim (flag bit 28) outside camera space unless
// KELVANE_NO_PLANE_ALIGN is set; otherwise `matrix`.
const ZMatrix* PlaneAlignedMatrix(const ZMatrix* matrix, uint32_t primFlags, const SStripCameraSDL* camera,
                                  bool cameraSpace, ZMatrix* scratch);
// The depth-bias factor of a prim (level byte 13, flags at 16).
float StripsBiasFactor(const SPrims* prim, bool levelBias);
// Fills the shared vertex uniforms of a mesh draw; `texture` may be null.
void StripsUniforms(const SStripEntrySDL* entry, ZTextureDrawEntry* texture, SDrawUniformsSDL* out, bool levelBias);
// The distance-fade terms of four fade distances, made strictly increasing from the top and
// computed in double: (1/(b-a), -a/(b-a), 1/(c-d), -d/(c-d)).
void StripsFadeTerms(double a, double b, double c, double d, float out[4]);
// The fade angle scale of a linked record's floats at 56, 60 and 64.
float StripsFadeAngleScale(float f56, float f60, float f64);
// The fade terms and angle scale of a prim's linked record (handle at prim offset 24, reached
// through the handle table and bounded by its block); false without a record of 88 bytes.
bool StripsLinkedFade(uint32_t handle, float terms[4], float* angleScale);
// Whether the camera's eye lies behind both planes (normal x, y, z and d at bytes 0 and 16) of
// the prim's linked record (handle at prim offset 24, through the handle table, bounded by its
// block; a record whose first float is 2.0 or more holds no planes), taken in the object's space
// (its plane-aligned matrix where the prim asks for one).
bool StripsBehindNormalPlanes(const SPrims* prim, const ZGeomDrawEntry* geom, const SStripCameraSDL* camera);
// The colour uniform of a prim colour word at a light level (128 = 1.0).
void StripsColour(uint32_t colour, uint32_t level, float out[4]);
// The GPU texture of an entry (null unless textured and KELVANE_DEBUG_COLORS is unset), and its
// sampler.
SDL_GPUTexture* EntryTexture(SDrawListSDL* list, const ZPrimInstDrawEntry* instance, const SGsStateSDL* state,
                             uint32_t* sampler);
// Draws one entry; false (the reason traced) when nothing was recorded.
bool StripsDraw(SDrawListSDL* list, const SStripEntrySDL* entry);
