// Decal marks on skinned bodies (the draw database's bone decals), drawn over the skinned mesh
// just recorded.
#pragma once

class ZDecalMarkControllerBase;
struct ZDecalMark;
struct SDrawVertexSDL;
class ZLNKOBJ;
struct SBoneDrawSDL;
struct SDrawListSDL;

// Every mark of the object's list: clipped against the draw's skinned triangles (read back from
// the list at `firstVertex`), at most 32 decal triangles a mark, drawn with the mark prim's
// texture; a mark without texture, prim or a bone of the draw is passed over.
void DrawBoneMarks(SDrawListSDL* list, const SBoneDrawSDL& draw, unsigned firstVertex, ZLNKOBJ* object,
                   const ZDecalMarkControllerBase& controller);

// The decal triangles of one mark (work record, model-space position and unit direction, size)
// over the draw's skinned triangles whose box grown by `size` holds the position; at most 32.
// positions and normals take 9 floats a triangle, uvs 6.
uint32_t BoneMarkClip(const SBoneDrawSDL& draw, const SDrawVertexSDL* vertices, const ZDecalMark& work,
                      const float* pos, const float* dir, float size, float* positions, float* uvs, float* normals);
