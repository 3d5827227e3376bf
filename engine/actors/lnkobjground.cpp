// The ground link: the root motion of the ground animation turned into this frame's rotation and
// translation of the parent group, optionally bent to reach a destination.
#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"

#include <cmath>
#include <cstring>

namespace {

// (q, p) transforms: A ∘ B is B expressed in A's frame.
struct STransform {
    // The defaults are the identity, which the functions below rely on when they get no header and
    // leave the transform untouched.
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float p[3] = {0.0f, 0.0f, 0.0f};
};

STransform Of(const ZDeltaBone& bone)
{
    STransform t;
    std::memcpy(t.q, bone.m_OffsetQuat, sizeof t.q);
    std::memcpy(t.p, bone.m_OffsetPos, sizeof t.p);
    return t;
}

void Store(ZDeltaBone& bone, const STransform& t)
{
    std::memcpy(bone.m_OffsetQuat, t.q, sizeof t.q);
    std::memcpy(bone.m_OffsetPos, t.p, sizeof t.p);
}

// b's translation is turned by a's rotation before a's position is added, so the order of
// arguments matters. With a turned 90 degrees, a step of 5 along b's axis comes out along a's
// turned axis.
STransform Compose(const STransform& a, const STransform& b)
{
    STransform out;
    qmul(out.q, a.q, b.q);
    float turned[3];
    qtran(turned, a.q, b.p);
    for (int i = 0; i < 3; ++i)
        out.p[i] = a.p[i] + turned[i];
    return out;
}

// Compose(Inverse(a), b) is the pattern used throughout for b as seen from a. The negated position
// has to be turned by the inverse rotation, or Compose(Inverse(a), a) would not give the identity.
STransform Inverse(const STransform& a)
{
    STransform out;
    qneg(out.q, a.q);
    const float minus[3] = {-a.p[0], -a.p[1], -a.p[2]};
    qtran(out.p, out.q, minus);
    return out;
}

// From the identity towards q by w, along the shorter arc.
void SlerpFromIdentity(float* out, const float* q, float w)
{
    float target[4] = {q[0], q[1], q[2], q[3]};
    // q and -q are the same rotation. Making the last component positive picks the one closest to
    // the identity, hence the shorter arc.
    if (target[3] < 0.0f)
        for (float& c : target)
            c = -c;
    // Rounding can push the component slightly above 1, where acos has no result.
    const float cosine = target[3] > 1.0f ? 1.0f : target[3];
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    // For a tiny angle the division by the sine below would blow up, so the blend is linear and
    // normalised instead.
    if (sine < 1e-6f) {
        out[0] = target[0] * w;
        out[1] = target[1] * w;
        out[2] = target[2] * w;
        out[3] = 1.0f - w + target[3] * w;
        qnorm(out);
        return;
    }
    // The identity has zeros in its first three components, so its weight a reaches only the last
    // one. For a 90 degree turn and w 0.5 the angle is 45 degrees and b is 0.541; 0.541 * 0.707 =
    // 0.383, the sine of 22.5 degrees, which is a 45 degree turn.
    const float a = std::sin((1.0f - w) * angle) / sine, b = std::sin(w * angle) / sine;
    out[0] = b * target[0];
    out[1] = b * target[1];
    out[2] = b * target[2];
    out[3] = a + b * target[3];
}

STransform Ground(const Animation::Header* header, float frame, bool mirrored)
{
    STransform t;
    header->GetGround(Animation::manager, frame, t.q, t.p, mirrored);
    return t;
}

STransform RootOf(const ZBaseGeom* record)
{
    STransform t;
    float matrix[9];
    record->GetRootTM(matrix, t.p);
    mattoquat(t.q, matrix);
    return t;
}

}  // namespace

// Yields the movement since the last call: the ground pose at the current frame as seen from
// m_GroundReference. An animation that ended during this frame stands in when no ground animation
// is running, so its last stretch still counts.
bool ZLNKOBJ::UpdateGroundLink(const Animation::ActiveAnimation* finished)
{
    const Animation::ActiveAnimation* ground = GetGroundAnimation();
    if (!ground)
        ground = finished;
    if (!ground || !ground->header || !(ground->Mode & (kModeGroundBone | kModeDestBlend))) {
        // The deltas are cleared as well as false returned, since the bone modifier is handed them
        // even in a frame without ground movement.
        mreset(m_mGroundDelta);
        m_vGroundDelta[0] = m_vGroundDelta[1] = m_vGroundDelta[2] = 0.0f;
        return false;
    }
    // The frame is held at EndFrame because a finished animation arrives here with a frame beyond
    // it.
    const float t = ground->Frame < ground->EndFrame ? ground->Frame : ground->EndFrame;
    const STransform current = Ground(ground->header, t, (ground->Mode & kModeMirrored) != 0);
    const STransform reference = Of(m_GroundReference);
    STransform delta;
    if (!(ground->Mode & kModeDestBlend)) {
        // Without rotation, a reference at 10 and a current ground at 14 give a step of 4.
        delta = Compose(Inverse(reference), current);
    } else {
        float w;
        // The share of the destination offset due by now: with start 10, end 30 and t 15, w is
        // 0.25. A span of zero takes the whole offset at once.
        if (m_GroundAnimDestEndFrame > t) {
            const float span = m_GroundAnimDestEndFrame - m_GroundAnimDestStartFrame;
            w = span > 0.0f ? (t - m_GroundAnimDestStartFrame) / span : 1.0f;
        } else {
            // The destination frame is reached: the rest of the offset is handed out now, and the
            // window moves on to the stretch up to the animation's end.
            m_GroundAnimDestStartFrame = m_GroundAnimDestEndFrame;
            m_GroundAnimDestEndFrame = ground->EndFrame;
            w = 1.0f;
        }
        STransform blend;
        SlerpFromIdentity(blend.q, m_DestOffset.m_OffsetQuat, w);
        for (int i = 0; i < 3; ++i)
            blend.p[i] = w * m_DestOffset.m_OffsetPos[i];
        // a is where the last step left the parent, offset included, and b is where it belongs
        // now. Their difference contains only the newly due part of the offset; leaving out
        // m_DestAppliedOffset would add the earlier parts again in each step.
        const STransform a = Compose(reference, Of(m_DestAppliedOffset));
        const STransform b = Compose(current, blend);
        delta = Compose(Inverse(a), b);
        Store(m_DestAppliedOffset, blend);
        // Once all of it is applied both offsets go back to the identity. The mode bit stays set,
        // so later steps still come through this branch but add plain animation movement.
        if (w == 1.0f) {
            m_DestOffset.SetIdentity();
            m_DestAppliedOffset.SetIdentity();
        }
    }
    // The reference holds the pure animation ground without the offset, and moves on only after
    // the delta was taken from the old one.
    Store(m_GroundReference, current);
    quattomat(m_mGroundDelta, delta.q);
    std::memcpy(m_vGroundDelta, delta.p, sizeof m_vGroundDelta);
    return true;
}

// Moves the parent group by the deltas UpdateGroundLink left behind. Calling it twice for one
// update would move the parent twice.
void ZLNKOBJ::ApplyGroundDelta()
{
    ZGEOM* parent = ParentGroup();
    if (!parent || !parent->m_pBaseGeom)
        return;
    float matrix[9], position[3];
    parent->m_pBaseGeom->GetMatPos(matrix, position);
    float moved[3];
    // The step is given in the parent's axes, so it is turned by the matrix from before this
    // frame's rotation.
    vmmul(moved, m_vGroundDelta, matrix);
    for (int i = 0; i < 3; ++i)
        position[i] += moved[i];
    float turned[9];
    mmmul(turned, m_mGroundDelta, matrix);
    // Rows are stored z, y, x: keep x, y = z × x, z = x × y, all normalised.
    float* z = turned;
    float* y = turned + 3;
    float* x = turned + 6;
    // y has to be rebuilt while the old z is still there, and z then from the new y. This keeps
    // small errors from adding up, as the matrix is multiplied onto itself frame after frame.
    vcross(y, z, x);
    vcross(z, x, y);
    vnorm(x);
    vnorm(y);
    vnorm(z);
    // An actor's parent is placed through its root transform, so the result is first carried
    // through the outer group. With no outer group the local transform is already the root one.
    // Other objects set the local transform directly.
    if (IsA<ZActor>()) {
        ZGEOM* outer = parent->ParentGroup();
        if (outer && outer->m_pBaseGeom) {
            float outerMat[9], outerPos[3];
            outer->m_pBaseGeom->GetRootTM(outerMat, outerPos);
            float worldMat[9], worldPos[3];
            mmmul(worldMat, turned, outerMat);
            vmmul(worldPos, position, outerMat);
            for (int i = 0; i < 3; ++i)
                worldPos[i] += outerPos[i];
            parent->SetRootTM(worldMat, worldPos);
            return;
        }
        parent->SetRootTM(turned, position);
        return;
    }
    parent->SetMatPos(turned, position);
}

bool ZLNKOBJ::SetActiveAnimDestination(const float* matrix, const float* position, float frames)
{
    Animation::ActiveAnimation* ground = GetGroundAnimation();
    if (!ground || !m_pBaseGeom)
        return false;
    // The blend window starts at the present frame and cannot outlast the animation: at frame 10
    // with 30 frames asked for and an EndFrame of 25, it ends at 25.
    m_GroundAnimDestStartFrame = ground->Frame;
    const float end = ground->Frame + frames;
    m_GroundAnimDestEndFrame = end < ground->EndFrame ? end : ground->EndFrame;
    const STransform e = Ground(ground->header, m_GroundAnimDestEndFrame, (ground->Mode & kModeMirrored) != 0);
    // a is the movement the animation would make by itself up to the destination frame, b the
    // movement needed from the present root. Stored is what is missing between them: if the
    // animation covers 40 and the destination is 50 ahead, the offset is 10.
    const STransform a = Compose(Inverse(Of(m_GroundReference)), e);
    STransform dest;
    mattoquat(dest.q, matrix);
    std::memcpy(dest.p, position, sizeof dest.p);
    const STransform b = Compose(Inverse(RootOf(m_pBaseGeom)), dest);
    Store(m_DestOffset, Compose(Inverse(a), b));
    m_DestAppliedOffset.SetIdentity();
    // This bit sends UpdateGroundLink into its blending branch, which hands out m_DestOffset over
    // the window set above.
    ground->Mode |= kModeDestBlend;
    return true;
}

bool ZLNKOBJ::GetActiveAnimDestination(float* matrix, float* position)
{
    Animation::ActiveAnimation* ground = GetGroundAnimation();
    // -1 is what a full-body start leaves here, meaning that no destination was set.
    if (m_GroundAnimDestEndFrame == -1.0f || !ground || !m_pBaseGeom ||
        !(ground->Mode & (kModeGroundBone | kModeDestBlend)))
        return false;
    const STransform e = Ground(ground->header, m_GroundAnimDestEndFrame, (ground->Mode & kModeMirrored) != 0);
    // The movement still to come: from the ground with the offset applied so far to the ground at
    // the destination frame with the whole offset. Placed on the present root below, it predicts
    // where the root will end.
    const STransform rel = Compose(Inverse(Compose(Of(m_GroundReference), Of(m_DestAppliedOffset))),
                                   Compose(e, Of(m_DestOffset)));
    float rootMat[9], rootPos[3];
    m_pBaseGeom->GetRootTM(rootMat, rootPos);
    float relMat[9];
    quattomat(relMat, rel.q);
    mmmul(matrix, relMat, rootMat);
    vmmul(position, rel.p, rootMat);
    for (int i = 0; i < 3; ++i)
        position[i] += rootPos[i];
    return true;
}

void ZLNKOBJ::GetGroundBoneAnimMatPos(float* matrix, float* position, const Animation::Header* header, float frame,
                                      bool mirrored)
{
    STransform t;
    if (header)
        t = Ground(header, frame, mirrored);
    quattomat(matrix, t.q);
    std::memcpy(position, t.p, sizeof t.p);
}

void ZLNKOBJ::GetGroundBoneDeltaMatPos(float* matrix, float* position, const Animation::Header* header,
                                       float frameA, float frameB)
{
    // The movement from frameA to frameB in the axes of frameA, always unmirrored. Without a
    // header it stays the identity.
    STransform rel;
    if (header)
        rel = Compose(Inverse(Ground(header, frameA, false)), Ground(header, frameB, false));
    quattomat(matrix, rel.q);
    std::memcpy(position, rel.p, sizeof rel.p);
}
