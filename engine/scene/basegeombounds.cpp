// Bounds of scene object records: the prim box, the growth of ancestors' boxes when a record
// moves, and the moved-object update. Boxes only grow here; groups shrink them when they
// recompute their bounds from their children.
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/geom.h"
#include "engine/scene/standinbounds.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "engine/scene/ztreegroup.h"

#include <cstring>

// Carries a record's box, held in its own frame as centre, half-sizes and radius, up the parent
// chain. CalcCenSize fills the box, GetParentBox turns it into the parent's frame, and
// AdjustMinMax merges that into the parent and then repeats the step one level up. A radius of
// zero marks an empty box, which is not passed up. Dynamic records stay out of this chain:
// UpdateMovedGeom sends them to DynamicPosChanged, which refreshes their tree entry and rooms
// instead.
bool ZBaseGeom::GetParentBox(float* centre, float* size) const
{
    if (SceneMinMaxLocked() || IsDynamic() || m_fRadius == 0.0f || !m_pParent)
        return false;
    if (centre) {
        float c[3];
        vmmul(c, m_Cen, m_Mat);
        for (int i = 0; i < 3; ++i)
            centre[i] = c[i] + m_Pos[i];
    }
    if (size) {
        std::memmove(size, m_Size, sizeof(m_Size));
        TransformBox(m_Mat, size);
    }
    return true;
}

bool ZBaseGeom::CalcPrimCenSizeAlongMat(float* centre, float* size, const float* matrix) const
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    return prims && prims->CalcPrimCenSizeAlongMat(m_lPrim, centre, size, matrix);
}

void ZBaseGeom::CalcCenSize(bool primOnly)
{
    if (!primOnly && m_pGeom) {
        m_pGeom->CalcCenSize();
        return;
    }
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (prims && prims->CalcPrimCenSize(m_lPrim, m_Cen, m_Size, true)) {
        // The radius is the length of the half-size vector plus a margin of one: half-sizes 3, 4
        // and 0 give 6. Even a point-sized prim thus stays distinct from an empty box.
        m_fRadius = vlen(m_Size) + 1.0f;
    } else {
        m_Cen[0] = m_Cen[1] = m_Cen[2] = 0.0f;
        if (!m_pGeom || ObjectIs(ZSTDOBJ::m_Id, ZSTDOBJ::m_Mask)) {
            m_Size[0] = m_Size[1] = m_Size[2] = kStandInHalfSize;
            m_fRadius = kStandInRadius;
        } else {
            m_Size[0] = m_Size[1] = m_Size[2] = kMinSize;
            m_fRadius = 0.0f;
        }
    }
    m_lControl |= kControlChanged;
}

void ZBaseGeom::ForceCalcMaxMin()
{
    CalcCenSize(false);
    AdjustMinMax(nullptr);
}

void ZBaseGeom::AdjustMinMax(const ZBaseGeom* child)
{
    // A null child skips the merge and only passes this record's present box on to the parent.
    if (child) {
        if (child->IsDynamic() || child->DisableParentBoundAdjust())
            return;
        float c[3];
        float s[3];
        if (!child->GetParentBox(c, s))
            return;
        float lo[3];
        float hi[3];
        if (m_fRadius == 0.0f) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = c[i] - s[i];
                hi[i] = c[i] + s[i];
            }
        } else {
            bool grew = false;
            for (int i = 0; i < 3; ++i) {
                float ownLo = m_Cen[i] - m_Size[i];
                float ownHi = m_Cen[i] + m_Size[i];
                lo[i] = ownLo < c[i] - s[i] ? ownLo : c[i] - s[i];
                hi[i] = ownHi > c[i] + s[i] ? ownHi : c[i] + s[i];
                grew = grew || lo[i] < ownLo || hi[i] > ownHi;
            }
            // The child already fits, so this box stays as it is and the climb ends here.
            if (!grew)
                return;
        }
        // An own range of -2 to 2 joined with a child's 2 to 4 gives -2 to 4, so centre 1 and
        // half-size 3.
        float half[3];
        for (int i = 0; i < 3; ++i) {
            m_Cen[i] = (lo[i] + hi[i]) * 0.5f;
            half[i] = hi[i] - m_Cen[i];
            m_Size[i] = half[i] < kMinSize ? kMinSize : half[i];
        }
        m_fRadius = vlen(half) + 1.0f;
        m_lControl |= kControlChanged;
        // The group object holds a second copy of the box, which has to match the record's.
        if (IsGroupRecord()) {
            ZGROUP* group = static_cast<ZGROUP*>(m_pGeom);
            std::memcpy(group->m_vGroupSize, m_Size, sizeof(m_Size));
            std::memcpy(group->m_vGroupCen, m_Cen, sizeof(m_Cen));
        }
    }
    if (!SceneMinMaxLocked() && !IsDynamic() && m_pParent)
        m_pParent->AdjustMinMax(this);
}

bool ZBaseGeom::DisableParentBoundAdjust() const
{
    if (IsDynamic())
        return true;
    return m_pGeom && m_pGeom->DisableParentBoundAdjust();
}

bool ZBaseGeom::ChkUpdateMinMax() const
{
    return !SceneMinMaxLocked() && !IsDynamic();
}

void ZBaseGeom::UpdateMovedGeom()
{
    if (m_lControl & kControlOwnerDraw)
        return;
    if (!IsDynamic()) {
        if (!SceneMinMaxLocked())
            AdjustMinMax(nullptr);
        return;
    }
    DynamicPosChanged();
}

void ZBaseGeom::DynamicPosChanged()
{
    if (m_lControl & kControlColiBits) {
        if (ZTreeGroup* tree = m_pParent ? m_pParent->GetDynamicTreeGroup() : nullptr)
            tree->MoveDynamicGeom(this);
    }
    if (m_lControl & kControlAutoRoom)
        AutoAssignToRooms();
}
