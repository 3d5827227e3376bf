// Transforms of scene object records: setters with their change tests, getters and the
// conversions between a record's space and root space. Row vectors times matrices stored with
// the x row last; the root record's own transform is never applied.
#include "engine/foundation/zmathhierarchy.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geomcontrol.h"

#include <cstring>

namespace {

// Compares bits, not values: 0.0 and -0.0 count as different, while a NaN with the same bits
// counts as equal.
bool SameBits(const float* a, const float* b, unsigned count)
{
    return std::memcmp(a, b, count * sizeof(float)) == 0;
}

}  // namespace

void ZBaseGeom::SetMat(const float* matrix)
{
    // Only the first six floats, the z and y rows, decide. In a rotation the x row follows from
    // those two, so a matrix that differs in the x row alone is taken as unchanged and is not
    // stored.
    if (SameBits(m_Mat, matrix, 6))
        return;
    m_lControl |= kControlChanged;
    std::memcpy(m_Mat, matrix, sizeof(m_Mat));
    EngineGeomControl.GeomMoved(this);
}

void ZBaseGeom::SetPos(const float* position)
{
    if (SameBits(m_Pos, position, 3))
        return;
    m_lControl |= kControlChanged;
    std::memcpy(m_Pos, position, sizeof(m_Pos));
    EngineGeomControl.GeomMoved(this);
}

void ZBaseGeom::SetMatPos(const float* matrix, const float* position)
{
    // Both parts are tested together so that a combined move is reported once, not once for each
    // part.
    if (SameBits(m_Mat, matrix, 6) && SameBits(m_Pos, position, 3))
        return;
    m_lControl |= kControlChanged;
    std::memcpy(m_Mat, matrix, sizeof(m_Mat));
    std::memcpy(m_Pos, position, sizeof(m_Pos));
    EngineGeomControl.GeomMoved(this);
}

// Has no change test, so GeomMoved is told even when nothing differs. memmove allows a record to
// be copied onto itself.
void ZBaseGeom::CopyMatPos(const ZBaseGeom* record)
{
    m_lControl |= kControlChanged;
    std::memmove(m_Pos, record->m_Pos, sizeof(m_Pos));
    std::memmove(m_Mat, record->m_Mat, sizeof(m_Mat));
    EngineGeomControl.GeomMoved(this);
}

// Marks the record changed but does not tell EngineGeomControl, unlike SetMat. A caller that needs
// the move reported must see to it.
void ZBaseGeom::SetMatSimple(const float* matrix)
{
    m_lControl |= kControlChanged;
    std::memmove(m_Mat, matrix, sizeof(m_Mat));
}

void ZBaseGeom::SetPosSimple(const float* position)
{
    m_lControl |= kControlChanged;
    std::memmove(m_Pos, position, sizeof(m_Pos));
}

void ZBaseGeom::SetCenSimple(const float* centre)
{
    m_lControl |= kControlChanged;
    std::memmove(m_Cen, centre, sizeof(m_Cen));
}

void ZBaseGeom::SetSizeSimple(const float* size)
{
    m_lControl |= kControlChanged;
    // Components below kMinSize, zero and negative ones included, are raised to it, so the stored
    // size can differ from the one passed in.
    for (int i = 0; i < 3; ++i)
        m_Size[i] = size[i] < kMinSize ? kMinSize : size[i];
}

void ZBaseGeom::SetCen(const float* centre)
{
    SetCenSimple(centre);
}

void ZBaseGeom::SetCen(float x, float y, float z)
{
    const float c[3] = {x, y, z};
    SetCenSimple(c);
}

void ZBaseGeom::SetRadius(float radius)
{
    m_lControl |= kControlChanged;
    m_fRadius = radius;
}

void ZBaseGeom::SetSize(const float* size)
{
    SetSizeSimple(size);
}

void ZBaseGeom::CopyCenSizeRadius(const ZBaseGeom* record)
{
    SetCen(record->m_Cen);
    SetSize(record->m_Size);
    SetRadius(record->m_fRadius);
}

// The position is turned into the parent's space in a local copy, which leaves the caller's array
// alone, and then goes through SetPos with its change test. A root record ignores the call.
void ZBaseGeom::SetRootPos(const float* position)
{
    if (!m_pParent)
        return;
    float local[3] = {position[0], position[1], position[2]};
    ToLocalPointFromRoot(m_pParent, local);
    SetPos(local);
}

// A parent that is itself a root stands for root space: its own transform is not undone, so
// that GetRootTM gives back what was set.
void ZBaseGeom::SetRootTM(const float* matrix, const float* position)
{
    if (!m_pParent)
        return;
    // For a root, GetRootTM returns the root's own transform, so the general path below would undo
    // something that is never applied.
    if (!m_pParent->m_pParent) {
        SetMatPos(matrix, position);
        return;
    }
    float parentMat[9];
    float parentPos[3];
    m_pParent->GetRootTM(parentMat, parentPos);
    // The parent's position comes off first, then its rotation. With an unrotated parent at (10,
    // 0, 0), a root position of (12, 0, 0) is stored as (2, 0, 0).
    const float d[3] = {position[0] - parentPos[0], position[1] - parentPos[1], position[2] - parentPos[2]};
    float localPos[3];
    float localMat[9];
    vmtmul(localPos, d, parentMat);
    mmtmul(localMat, matrix, parentMat);
    SetMatPos(localMat, localPos);
}

void ZBaseGeom::GetMat(float* matrix) const
{
    std::memmove(matrix, m_Mat, sizeof(m_Mat));
}

void ZBaseGeom::GetPos(float* position) const
{
    std::memmove(position, m_Pos, sizeof(m_Pos));
}

void ZBaseGeom::GetMatPos(float* matrix, float* position) const
{
    GetMat(matrix);
    GetPos(position);
}

void ZBaseGeom::GetCen(float* centre) const
{
    std::memmove(centre, m_Cen, sizeof(m_Cen));
}

void ZBaseGeom::GetSize(float* size) const
{
    std::memmove(size, m_Size, sizeof(m_Size));
}

void ZBaseGeom::GetRootTM(float* matrix, float* position) const
{
    // A root hands back its own stored values. Other records start the walk at the parent, because
    // their own matrix and position are already in the parent's space.
    if (!m_pParent) {
        GetMatPos(matrix, position);
        return;
    }
    // Rows handed over in logical order x, y, z.
    GetRootMatPos_Asm(m_pParent, matrix, position, m_Mat[6], m_Mat[7], m_Mat[8], m_Mat[3], m_Mat[4], m_Mat[5],
                      m_Mat[0], m_Mat[1], m_Mat[2], m_Pos[0], m_Pos[1], m_Pos[2]);
}

// Takes a matrix and position in this record's space and replaces them with root space ones. The
// walk therefore starts at this record, not at its parent as in GetRootTM. On a root both stay as
// they are.
void ZBaseGeom::GetRootMatPos(float* matrix, float* position) const
{
    if (!m_pParent)
        return;
    const float m[9] = {matrix[0], matrix[1], matrix[2], matrix[3], matrix[4],
                        matrix[5], matrix[6], matrix[7], matrix[8]};
    const float p[3] = {position[0], position[1], position[2]};
    GetRootMatPos_Asm(this, matrix, position, m[6], m[7], m[8], m[3], m[4], m[5], m[0], m[1], m[2], p[0], p[1], p[2]);
}

void ZBaseGeom::GetRootMat(float* matrix) const
{
    // The position is only a placeholder for the shared conversion, and its result is dropped.
    float position[3] = {0, 0, 0};
    GetRootMatPos(matrix, position);
}

void ZBaseGeom::GetRootPoint(float* point) const
{
    // The coordinates go in by value because the same array receives the result.
    GetRootPoint_Asm(this, point, point[0], point[1], point[2]);
}

void ZBaseGeom::GetRootVect(float* direction) const
{
    GetRootVec_Asm(this, direction, direction[0], direction[1], direction[2]);
}

void ZBaseGeom::GetRootPointVect(float* point, float* direction) const
{
    GetRootPointVect_Asm(this, point, direction, point[0], point[1], point[2], direction[0], direction[1],
                         direction[2]);
}

void ZBaseGeom::GetLocalPoint(float* point) const
{
    ToLocalPointFromRoot(this, point);
}

void ZBaseGeom::GetLocalVect(float* direction) const
{
    // The shared routine converts a point and a direction together, so a dummy point goes along
    // and is thrown away.
    float point[3] = {0, 0, 0};
    ToLocalPointVectorFromRoot(this, point, direction);
}

void ZBaseGeom::GetLocalPointVect(float* point, float* direction) const
{
    ToLocalPointVectorFromRoot(this, point, direction);
}

void ZBaseGeom::GetLocalMat(float* matrix) const
{
    // A root's space counts as root space, so the input is already local and stays unchanged.
    if (!m_pParent)
        return;
    float rootMat[9];
    float rootPos[3];
    GetRootTM(rootMat, rootPos);
    // matrix is also the output, so its rows are copied before the product overwrites them.
    const float m[9] = {matrix[0], matrix[1], matrix[2], matrix[3], matrix[4],
                        matrix[5], matrix[6], matrix[7], matrix[8]};
    mmtmul(matrix, m, rootMat);
}

void ZBaseGeom::GetLocalMatPos(float* matrix, float* position) const
{
    if (!m_pParent)
        return;
    float rootMat[9];
    float rootPos[3];
    GetRootTM(rootMat, rootPos);
    // The difference is taken before position is overwritten with the local result.
    const float d[3] = {position[0] - rootPos[0], position[1] - rootPos[1], position[2] - rootPos[2]};
    vmtmul(position, d, rootMat);
    const float m[9] = {matrix[0], matrix[1], matrix[2], matrix[3], matrix[4],
                        matrix[5], matrix[6], matrix[7], matrix[8]};
    mmtmul(matrix, m, rootMat);
}

// Applies this record's own matrix only: no position is added and no parent is visited.
void ZBaseGeom::Zvmmul(float* vector) const
{
    vmmul(vector, m_Mat);
}

void ZBaseGeom::GetRootBox(float* centre, float* size) const
{
    std::memmove(centre, m_Cen, sizeof(m_Cen));
    GetRootPoint(centre);
    std::memmove(size, m_Size, sizeof(m_Size));
    float rootMat[9];
    float rootPos[3];
    GetRootTM(rootMat, rootPos);
    // For a root, rootMat holds its own matrix, which must not be applied, so its size is returned
    // as stored. Other records have the size converted with their full root space rotation.
    if (m_pParent)
        TransformBox(rootMat, size);
}
