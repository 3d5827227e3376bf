// Mod props: up to 128 GLB models placed in the world under mod-chosen ids, each with a
// position, a rotation in degrees, a uniform scale and a solid switch. A prop's GPU mesh is made
// on the first frame that draws it; the renderer draws the props once per camera view after the
// blob shadows, rays of the mods' physics hit their boxes, and the mod frame pushes the player
// out of the solid ones. Records 0 to count - 1 are all in use: removal moves the last record
// into the freed slot. Main (render) thread only.
#pragma once

#include <cstdint>

struct SDL_GPUBuffer;
struct SDL_GPUDevice;
struct SDL_GPUTexture;
struct SDrawListSDL;

constexpr int kModPropMax = 128;

struct SModPropRuntime {
    char m_szId[64];             // letter case ignored
    char m_szGlbPath[192];
    float m_fX, m_fY, m_fZ;
    float m_fRx, m_fRy, m_fRz;   // degrees about x, y and z
    float m_fScale;
    uint8_t m_bSolid;
    float m_afBoundsMin[3];      // model space, from the decode
    float m_afBoundsMax[3];
    uint8_t m_bLive;
    uint8_t m_bLoaded;
    uint8_t m_bFailed;           // skipped from then on
    SDL_GPUBuffer* m_pVertexBuffer;
    SDL_GPUBuffer* m_pIndexBuffer;
    SDL_GPUTexture* m_pTexture;  // borrowed from the GLB texture cache; null: untextured
    uint32_t m_lIndexCount;
};

// Places (or, for an id in use, moves and re-points) a prop; a scale not above 0.01 (NaN too)
// becomes 1. A new path loads again on the next draw; the same path keeps the mesh. False for a
// null or empty id or path, or a new id when 128 props exist.
bool ModPropsSpawn(const char* id, const char* glbPath, float x, float y, float z, float rx, float ry, float rz,
                   float scale, bool solid);
bool ModPropsSetTransform(const char* id, float x, float y, float z, float rx, float ry, float rz, float scale,
                          bool solid);
bool ModPropsRemove(const char* id);
void ModPropsClear();
int ModPropsCount();
const SModPropRuntime* ModPropsGet(int index);

// The renderer's prop pass of one camera view: every prop (loaded on its first draw), then the
// immediate 3-D batches, with the view's world-to-clip matrix and fog terms.
void ModPropsDraw3D(SDrawListSDL* drawList, const float* viewProj, float fogScale, float fogOffset);
// The nearest prop box (unrotated, scaled) a ray meets strictly nearer than maxDistance; on a hit
// the distance, face normal and id are written where given (the id cut to idOutSize - 1). The
// prop named `skipId` (when given; a projectile's own) is not met.
bool ModPropsRaycast(const float* origin, const float* direction, float maxDistance, float* distance, float* normal,
                     char* idOut, int idOutSize, const char* skipId = nullptr);
// Moves the point out of the solid props' boxes (grown by radius, across x and z; a height
// from 20 below to 180 above); true when it moved.
bool ModPropsResolveCollision(float* point, float radius);

// The GPU shutdown's part: buffers released through `device` (when given) and forgotten with the
// textures, so each prop loads again on its next draw.
void ModPropsShutdownGpu(SDL_GPUDevice* device);

// Inside the prop store and its draw: a record in use for changing, or null; and the hand-over
// of a prop's buffers to the deferred releases (the prop forgets them).
SModPropRuntime* ModPropsMutable(int index);
void DeferReleasePropBuffers(SModPropRuntime* prop);
