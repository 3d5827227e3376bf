// Geometry functions of the particle physics: a 3x3 solver, random directions, segment, sphere
// and capsule tests against world triangles, the contact response of a capsule, segment
// distances, an axis rotation and a geom's world centre. Vectors are three floats; matrices are
// 3x3 in the engine's storage order. Nothing here allocates or keeps state; the random
// directions come from the system object's generator.
#pragma once

struct SFastBoxColiTri;
class ZGEOM;

// A capsule's contact with a triangle.
struct SCapsuleColiInfo {
    float m_vNormal[3];  // unit, from the capsule towards the triangle
    float m_fParam;      // where along the capsule: 0 first end, 1 second end
    float m_fDepth;      // how far the capsule reaches into the triangle
};
static_assert(sizeof(SCapsuleColiInfo) == 20, "five floats");

// Solves x0·c0 + x1·c1 + x2·c2 = b, c0..c2 the consecutive 3-float vectors of m (Cramer's rule);
// false when |det| < 0.000001.
bool Solve3x3System(const float* m, const float* b, float* x);
// A random unit vector (FRand − 0.5 per axis, drawn again while shorter than 0.000001).
void RandomUnitVector(float* out);
// Crossing of the segment start..start+dir with a cached triangle (v0, coordinate matrix m);
// out = point, *t = segment parameter in (0, 1). One-sided: a segment along the swept-test
// direction (dir·n > 0) does not cross.
bool IntersectTriangleAndLine3(float* out, const float* start, const float* dir, const float* v0, const float* m,
                               float* t, bool twoSided);
// A sphere against the triangle tri (V0, V1, V2: nine floats); normal from the centre towards
// the triangle, depth = radius − distance.
bool IntersectTriangleAndSphere(const float* tri, const float* centre, float radius, float* normal, float* depth);
// The capsule a–b of the radius against a cached triangle.
bool CollideCapsuleAndTriangle(const float* a, const float* b, float radius, const SFastBoxColiTri* tri,
                               SCapsuleColiInfo* info);
// Moves a capsule's ends and their velocities out of a contact (with friction).
void PullTriangleCyl2(float* a, float* b, float* va, float* vb, const SCapsuleColiInfo& info);
// outPos = pos + normal·radius; outVel = vel, or zero when vel points into the plane.
void ProjectSphereOutFromPlane(float* outPos, const float* pos, float* outVel, const float* vel, const float* normal,
                               float radius);
// Overlap of a capsule and a sphere; out = the push (unit direction × overlap) when true, else
// the vector from the nearest capsule point to the centre.
bool CapsuleSphereCollision(float* out, const float* a, const float* b, float capsuleRadius, const float* centre,
                            float sphereRadius);
// The point of the segment a–b nearest to point.
void ShortestDistancePointLineSegment(float* out, const float* point, const float* a, const float* b);
// Distance from point to the segment l0–l1 when the foot lies inside it and within maxDist;
// dir = unit vector from the point to the segment.
bool DistPointLineVar(const float* point, const float* l0, const float* l1, float* t, float maxDist, float* dist,
                      float* dir);
// As DistPointLineVar with the foot clamped to the ends; dir = unit vector from the segment to
// the point.
bool DistPointLineVar2(const float* point, const float* l0, const float* l1, float* t, float maxDist, float* dist,
                       float* dir);
// Distance between the segments p0–p1 (parameter t) and q0–q1 (parameter s) within maxDist;
// dir = unit vector from q towards p.
bool DistLineLineVar(const float* p0, const float* p1, const float* q0, const float* q1, float* t, float* s,
                     float maxDist, float* dist, float* dir);
// The rotation by the angle of cosine c and sine s about a unit axis, in storage order.
void mrotaxis2(float cosAngle, float sinAngle, const float* axis, float* out);
// World position of a geom's bounds centre.
void GetRootCenter(float* out, const ZGEOM* geom);
