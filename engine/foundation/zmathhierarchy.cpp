/*
 * Moves points, directions and orientations between a record's own space and root space along
 * m_pParent. The upward functions loop from the record to the root, applying each matrix and then
 * its position; the downward ones recurse to the root first and undo one record per return. Both
 * walks stop at the record that has no parent, so its matrix and position are left out. Functions
 * with separate out arrays work on local copies and write the result last.
 */
#include "engine/foundation/zmathhierarchy.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"

void GetRootPoint_Asm(const ZBaseGeom* geom, float* out, float x, float y, float z)
{
    float p[3] = {x, y, z};
    // The turn comes before the offset because m_Pos is not turned by its own record's matrix.
    // With an identity matrix, point (1, 0, 0) and position (5, 0, 0) give (6, 0, 0).
    for (; geom && geom->m_pParent; geom = geom->m_pParent) {
        vmmul(p, geom->m_Mat);
        p[0] += geom->m_Pos[0];
        p[1] += geom->m_Pos[1];
        p[2] += geom->m_Pos[2];
    }
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

void GetRootVec_Asm(const ZBaseGeom* geom, float* out, float x, float y, float z)
{
    float d[3] = {x, y, z};
    // A direction takes only the turns; adding positions would change its length and heading.
    for (; geom && geom->m_pParent; geom = geom->m_pParent)
        vmmul(d, geom->m_Mat);
    out[0] = d[0];
    out[1] = d[1];
    out[2] = d[2];
}

void GetRootPointVect_Asm(const ZBaseGeom* geom, float* outPoint, float* outVec, float px, float py, float pz,
                          float vx, float vy, float vz)
{
    GetRootPoint_Asm(geom, outPoint, px, py, pz);
    GetRootVec_Asm(geom, outVec, vx, vy, vz);
}

void ToLocalPointFromRoot(const ZBaseGeom* geom, float* point)
{
    if (!geom || !geom->m_pParent)
        return;
    // The parent goes first, so point is already in the parent's space when this record's position
    // is subtracted. Stack depth grows with the length of the chain.
    ToLocalPointFromRoot(geom->m_pParent, point);
    float d[3] = {point[0] - geom->m_Pos[0], point[1] - geom->m_Pos[1], point[2] - geom->m_Pos[2]};
    vmtmul(point, d, geom->m_Mat);
}

void ToLocalPointVectorFromRoot(const ZBaseGeom* geom, float* point, float* vec)
{
    if (!geom || !geom->m_pParent)
        return;
    ToLocalPointVectorFromRoot(geom->m_pParent, point, vec);
    float d[3] = {point[0] - geom->m_Pos[0], point[1] - geom->m_Pos[1], point[2] - geom->m_Pos[2]};
    vmtmul(point, d, geom->m_Mat);
    vmtmul(vec, geom->m_Mat);
}

void GetLocPos_Asm(const ZBaseGeom* geom, float* out, float x, float y, float z)
{
    float p[3] = {x, y, z};
    ToLocalPointFromRoot(geom, p);
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

void GetLocPosVec_Asm(const ZBaseGeom* geom, float* outPoint, float* outVec, float px, float py, float pz,
                      float vx, float vy, float vz)
{
    float p[3] = {px, py, pz};
    float v[3] = {vx, vy, vz};
    ToLocalPointVectorFromRoot(geom, p, v);
    outPoint[0] = p[0];
    outPoint[1] = p[1];
    outPoint[2] = p[2];
    outVec[0] = v[0];
    outVec[1] = v[1];
    outVec[2] = v[2];
}

void GetRootMatPos_Asm(const ZBaseGeom* geom, float* outMat, float* outPos, float xx, float xy, float xz,
                       float yx, float yy, float yz, float zx, float zy, float zz, float px, float py, float pz)
{
    // Rows are placed z, y, x to match the storage of m_Mat, which lets mmmul combine the two
    // directly.
    float m[9] = {zx, zy, zz, yx, yy, yz, xx, xy, xz};
    float p[3] = {px, py, pz};
    for (; geom && geom->m_pParent; geom = geom->m_pParent) {
        mmmul(m, geom->m_Mat);
        vmmul(p, geom->m_Mat);
        p[0] += geom->m_Pos[0];
        p[1] += geom->m_Pos[1];
        p[2] += geom->m_Pos[2];
    }
    mcpy(outMat, m);
    outPos[0] = p[0];
    outPos[1] = p[1];
    outPos[2] = p[2];
}
