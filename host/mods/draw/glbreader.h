// Binary glTF 2.0 (GLB) models of mods: the first mesh of a file decoded into the renderer's
// decoded-mesh record, the file's first embedded image, and the size check of a PNG header.
// A narrow subset is read: one buffer in the file's own BIN chunk, no sparse accessors, no
// external buffers or URIs, every primitive a triangle list in the mesh's own space (nodes,
// materials and modes are not read). Every count and offset from the file is checked before it
// is used, and fixed limits bound what a file can make us allocate. Pure functions of their
// input bytes; rejections are a false result without a log line.
#pragma once

#include <cstddef>
#include <cstdint>

struct SPrimDecodeMesh;
struct SPrimDecodeSubMesh;

constexpr uint32_t kGlbMaxPrimitives = 256;
constexpr uint32_t kGlbMaxVertices = 65535;      // in all, and per primitive
constexpr uint32_t kGlbMaxIndices = 1048576;     // in all, and per primitive
constexpr uint32_t kGlbMaxStride = 252;
constexpr uint32_t kGlbMaxImageSide = 4096;

// Checks the container and finds the first JSON and the first BIN chunk; the outputs are
// cleared first. True only when both were found.
bool ModGlbSplitChunks(const uint8_t* data, size_t size, const uint8_t** json, uint32_t* jsonLength,
                       const uint8_t** bin, uint32_t* binLength);
// Decodes the first mesh into `mesh` (cleared first, also on failure; nothing stays allocated
// when it fails). Each sub-mesh starts as a copy of `templateSubMesh` (zeroed without one). On
// success the model-space bounds of all vertices go to boundsMin and boundsMax when given.
bool ModGlbParseMesh(const uint8_t* data, size_t size, const SPrimDecodeSubMesh* templateSubMesh,
                     SPrimDecodeMesh* mesh, float* boundsMin, float* boundsMax);
// Frees the four arrays of a mesh the decoder made and clears the record; null is ignored.
void ModGlbFreeMesh(SPrimDecodeMesh* mesh);
// The bytes of the file's first image (outputs cleared first); they point into `data`.
bool ModGlbFindEmbeddedImage(const uint8_t* data, size_t size, const uint8_t** image, uint32_t* imageLength);
// Whether the bytes start with a PNG header of 1 to 4096 pixels a side. The header's width and
// height are written (either pointer may be null) whenever signature and IHDR match.
bool ModGlbPngSizeAllowed(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height);
