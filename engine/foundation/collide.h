// Geometric tests shared by collision, physics, decals and game objects: segment against box,
// triangle and sphere, oriented boxes, planes and polygon clipping, distances and a 3×3 solve.
// Vectors and matrices as in zmathmatrix.h (orientation rows stored z, y, x). The engine's face
// normal of a triangle (p0, p1, p2) is (p2 - p0) × (p1 - p0).
#pragma once

#include <cstdint>

// A line-collision query and its answer. The caller fills start and segment and hands it to a
// scene object's line test, which writes the hit fields on a hit and leaves them on a miss.
struct COLI {
    float m_vStart[3];
    float m_vSegment[3];           // end point minus start point
    float m_vHit[3];
    float m_fFraction;             // in: largest fraction of interest (tree tests); out: the hit's
    uint32_t m_uHitPart;           // bone number answered by a boned body
    uint32_t m_uStripHeader[2];    // the hit strip's third and fourth header words
    int32_t m_iMaterial;           // material description id of the surface hit
    uint64_t m_rGeom;              // ref of the object hit, 0 = none
    float m_Triangle[9];           // the hit triangle's vertices
    uint8_t m_bAcceptBackFaces;    // two-sided flag for the triangle test

    COLI();  // sets only the fraction (1.0), the ref (0) and the back-face flag (1)
};

// Slab test; true when the segment enters the box within its length, t = entry fraction. t is
// written unless the entry point misses the box (see the body for the exact cases).
bool LineVS_AABB(float* t, float minX, float minY, float minZ, float maxX, float maxY, float maxZ, float startX,
                 float startY, float startZ, float segX, float segY, float segZ);
// Determinant test with relative tolerances; t is the fraction along the segment, not range-checked.
bool IntersectTriangleAndLine(const float* start, const float* segment, const float* p0, const float* p1,
                              const float* p2, float& t, bool acceptBackFaces);
float PointLineDist(const float* point, const float* direction, const float* linePoint);
// Point relative to the box centre, in box axes. Outside: Euclidean distance; a point with
// negative x and z excess gives its y excess (so a point inside gives a negative value).
float DistanceBoxAndPoint(const float* point, const float* halfSize);
float CalcDeterminant(const float* a, const float* b, const float* c);
// false (out untouched) when |det| < 1e-6; else out = inverse of in (row-major reading).
bool Invert3x3System(float* out, const float* in);
// Intersection of a line with a plane; (1e38, 1e38, 1e38) when they are parallel.
void ClipLinePlane(float* out, const float* planePoint, const float* planeNormal, const float* linePoint,
                   const float* lineDir);
// Clips a polygon to the plane's positive side; returns the new vertex count. The output may
// start one vertex before the input (MakeInclusivePolygon does so) when the polygon is convex.
int ClipFace(float* out, const float* planePoint, const float* planeNormal, const float* verts, int count);
// The part of the (convex) subject polygon inside the convex polygon q, whose engine normal must
// be `normal`. out must hold n - 1 vertices more than the largest intermediate polygon.
int MakeInclusivePolygon(float* out, const float* q, int n, const float* subject, int m, const float* normal);
// Triangle against an oriented box (centre, half-sizes, orientation matrix).
bool TriangleAABBOverlap(const float* centre, const float* halfSize, const float* m, const float* p0,
                         const float* p1, const float* p2);
// Point inside the triangle as seen along the normal (edges count as inside).
bool CheckCutInside(const float* triangle, const float* normal, const float* point);
// Segment a→b against the unit sphere at the origin.
bool LnSphColl(const float* a, const float* b);
// Triangle against the unit sphere that m maps to (centre c).
bool PolySphColl(const float* centre, const float* m, const float* p0, const float* p1, const float* p2);
// Oriented boxes, all fifteen separating axes; touching boxes overlap.
bool rectBoxColi(const float* ma, const float* ca, const float* ha, const float* mb, const float* cb,
                 const float* hb);
// Oriented boxes, face planes only; touching boxes count as separated.
bool rectBoxColi2(const float* ma, const float* ca, const float* ha, const float* mb, const float* cb,
                  const float* hb);
bool rectBoxColi2(const float* axesA, const float* ca, const float* axesB, const float* cb);
// false when some plane has every vertex on its outer side.
bool BoxColi(const float* planePoints, const float* planeNormals, int planeCount, const float* verts,
             int vertCount);
void GetNorms(float* out, const float* axes);                               // axes, then negated
void GetNormVerts(float* out, const float* normals, const float* centre);   // face centres
void GetCorners(float* out, const float* scaledAxes, const float* centre);  // the eight corners
