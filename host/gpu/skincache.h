// The shared skin cache: within one frame, bone-array instances that draw the same skin mesh
// with the same bone matrices (a crowd sharing one animation) are skinned once into an arena;
// each instance then only copies the skinned vertices and lights them with its own lights. A
// full table (256 entries) or a failed arena growth only loses the sharing.
// KELVANE_CHECK_SKIN_CACHE recomputes every shared draw the direct way and compares.
#pragma once

#include <cstdint>

struct SBoneDrawSDL;
struct SDrawVertexSDL;
struct SSkinMeshSDL;

constexpr uint32_t kBoneSkinCacheEntries = 256;
constexpr uint64_t kBoneSkinArenaStart = 262144;

struct SBoneSkinCacheEntry {
    const SSkinMeshSDL* m_pSkinMesh;
    const float* m_pBones;
    uint32_t m_lBoneCount;
    uint64_t m_lVertexOffset;
    uint64_t m_lNormalOffset;
    uint32_t m_lNormalStride;
};

// The frame's entry for the draw's mesh, bones and bone count, skinned on first use; null when
// the table is full or the arena cannot grow (the caller skins directly).
const SBoneSkinCacheEntry* BoneSkinCacheFind(const SBoneDrawSDL* draw, uint32_t frame);
// Copies the cached vertices into `out`, lights them for this draw and writes its indices.
void EmitSharedSkin(SDrawVertexSDL* out, const SBoneSkinCacheEntry* entry, const SBoneDrawSDL* draw);
// KELVANE_CHECK_SKIN_CACHE: compares `out` with the direct computation and keeps totals.
void BoneSkinCacheCheck(const SDrawVertexSDL* out, const SBoneDrawSDL* draw);
// The direct comparison itself: vertices that differ (tests).
uint32_t BoneSkinCacheCompare(const SDrawVertexSDL* out, const SBoneDrawSDL* draw);

// Forgets this frame's entries: the skin meshes they name were freed or moved (a cleared or grown
// skin mesh cache), and a new mesh at the same address must not be served the old vertices.
void BoneSkinCacheInvalidate();

// For tests: the entries in use this frame and the arena's capacity.
uint32_t BoneSkinCacheCount();
uint64_t BoneSkinCacheArenaCapacity();
