// Points, directions and MatPos pairs carried up and down a scene object's parent chain.
// The topmost ancestor is the world: its own transform is never applied.
#pragma once

class ZBaseGeom;

// Record space to root space: p·M + position for the record and each ancestor that has a parent.
void GetRootPoint_Asm(const ZBaseGeom* geom, float* out, float x, float y, float z);
void GetRootVec_Asm(const ZBaseGeom* geom, float* out, float x, float y, float z);
void GetRootPointVect_Asm(const ZBaseGeom* geom, float* outPoint, float* outVec, float px, float py, float pz,
                          float vx, float vy, float vz);
// Root space to record space, from the record just below the root down to the record:
// (p - position)·Mᵀ; the inverse of the upward walk for orthonormal matrices.
void GetLocPos_Asm(const ZBaseGeom* geom, float* out, float x, float y, float z);
void GetLocPosVec_Asm(const ZBaseGeom* geom, float* outPoint, float* outVec, float px, float py, float pz,
                      float vx, float vy, float vz);
// The MatPos given as its logical rows x, y, z and its position, carried to root space; the
// matrix is written in the stored (reversed) order. A null record returns the inputs.
void GetRootMatPos_Asm(const ZBaseGeom* geom, float* outMat, float* outPos, float xx, float xy, float xz,
                       float yx, float yy, float yz, float zx, float zy, float zz, float px, float py, float pz);

// The recursive walks behind GetLocPos_Asm and GetLocPosVec_Asm.
void ToLocalPointFromRoot(const ZBaseGeom* geom, float* point);
void ToLocalPointVectorFromRoot(const ZBaseGeom* geom, float* point, float* vec);
