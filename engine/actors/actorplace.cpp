// The actor's placement through its parent group, its view counting and camera entry, its
// message handler and its end direction.
#include "engine/actors/actor.h"

#include "engine/actors/actorboid.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"

#include <cstring>

namespace {

// "CanPenetrate" data: the asked-about record's penetration byte and the answer.
struct SCanPenetrate {
    const uint8_t* m_pPenetration;
    uint8_t m_bAnswer;
};

}  // namespace

void ZActor::SetActorRootTM(const float* matrix, const float* position)
{
    if (ZGEOM* parent = ParentGroup())
        parent->SetRootTM(matrix, position);
}

void ZActor::SetActorPosDir(const float* position, const float* direction)
{
    // Rows are stored z, y, x: z is the negated direction, y up, x = y × z.
    float matrix[9];
    float* z = matrix;
    float* y = matrix + 3;
    float* x = matrix + 6;
    for (int i = 0; i < 3; ++i)
        z[i] = -direction[i];
    if (vnorm(z) == 0.0f)
        z[2] = 1.0f;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    vcross(x, up, z);
    if (vnorm(x) == 0.0f)
        x[0] = 1.0f;
    vcross(y, z, x);
    vnorm(y);
    SetActorRootTM(matrix, position);
}

void ZActor::GetActorRootTM(float* matrix, float* position) const
{
    if (ZGEOM* parent = ParentGroup()) {
        parent->GetRootTM(matrix, position);
        return;
    }
    GetRootTM(matrix, position);
}

void ZActor::GetActorWorldPosition(float* position) const
{
    if (ZGEOM* parent = ParentGroup()) {
        parent->GetWorldPosition(position);
        return;
    }
    GetWorldPosition(position);
}

void ZActor::SetActorWorldPosition(const float* position)
{
    if (ZGEOM* parent = ParentGroup())
        parent->SetWorldPosition(position);
}

bool ZActor::CanPlayAnimSegment(Animation::Header* header, float start, float end, bool mirrored)
{
    if (HasPath() && m_Action0 == 4)
        return false;
    return ZIKLNKOBJ::CanPlayAnimSegment(header, start, end, mirrored);
}

void ZActor::SetEndDir(const float* direction)
{
    if (!direction) {
        m_Mask1 &= ~kMaskEndDir;
        return;
    }
    vnorm(m_vEndDir, direction);
    m_Mask1 |= kMaskEndDir;
}

// An actor that no view sees is hidden, unless someone else hid it already; it is shown again
// only when the view counting hid it, so an actor hidden by a script stays hidden.
void ZActor::OnViewEnter()
{
    if (++m_iViewCount == 1 && m_bHiddenByViews) {
        m_bHiddenByViews = false;
        Hide(false);
    }
}

void ZActor::OnViewLeave()
{
    if (--m_iViewCount == 0 && !(m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden)) {
        m_bHiddenByViews = true;
        Hide(true);
    }
}

void ZActor::Hide(bool hide)
{
    ZLNKWHANDS::Hide(hide);
    if (!hide && m_iViewCount > 0)
        OnCameraEnter();
}

bool ZActor::RagdollActive() const
{
    return m_pBoneModify && m_pBoneModify->IsRagdollActive();
}

bool ZActor::OnScreen() const
{
    return m_pBaseGeom && (m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) != 0;
}

void ZActor::OnCameraEnter()
{
    UpdateGeometry(true);
    const Animation::ActiveAnimation* ground = GetGroundAnimation();
    if (ground && ground->header && (ground->header->m_bActorFlags & (2 | 4)))
        return;
    if (m_ActorState == ACTORSTATE_DEAD || m_ActorState == ACTORSTATE_UNCONSCIOUS)
        return;
    float position[3];
    GetActorWorldPosition(position);
    ShootIntoGround(position, true, true);
    if (RagdollActive() || (m_pBoneModify && m_pBoneModify->m_bPassive))
        position[1] += 20.0f;
    SetActorWorldPosition(position);
}

int ZActor::ClassCommand(unsigned short id, void* data)
{
    if (id != 0) {
        if (id == m_msgEnterCamera.Id()) {
            OnCameraEnter();
        } else if (id == m_msgEnterView.Id()) {
            OnViewEnter();
            return 0;
        } else if (id == m_msgLeaveView.Id()) {
            OnViewLeave();
            return 0;
        } else if (id == m_msgCanPenetrate.Id()) {
            if (auto* ask = static_cast<SCanPenetrate*>(data); ask && ask->m_pPenetration)
                ask->m_bAnswer = *ask->m_pPenetration & 1;
        } else if (m_bCutSequence) {
            return 0;
        }
    } else if (m_bCutSequence) {
        return 0;
    }
    return ZLNKWHANDS::ClassCommand(id, data);
}

void ZActor::MoveToMatPos(const float* matrix, const float* position)
{
    SetActorRootTM(matrix, position);
    // The boid moves its tracker node along; without one the node is moved here.
    ActorBoidTeleport(m_pBoid, position);
    PF4::ZInterface* navigation = GetPathFinder4();
    if (!m_pBoid && navigation)
        navigation->TeleportNode(&m_EntityNode, position);
    if (!m_bCutSequence && HasPath())
        RemovePath(2, 2, false);
}

void ZActor::UpdateFacing()
{
    if (!HasPath())
        ZIKLNKOBJ::UpdateFacing();
}

void ZActor::OnSound(REFTAB* heard)
{
    if (!heard)
        return;
    const int n = heard->Count();
    for (int i = 0; i < n; ++i) {
        REF* entry = heard->GetRefPtrNr(i);
        if (!entry)
            continue;
        // The record is the entry's words: the ref word and its extra words.
        REF copy[8] = {};
        const int words = heard->GetEleSize() < 8 ? heard->GetEleSize() : 8;
        for (int w = 0; w < words; ++w)
            copy[w] = entry[w];
        SendCommand(kMsgHeard, copy, nullptr);
    }
}
