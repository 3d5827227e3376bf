// ZTesker3: grabbing and releasing a physics-driven object. The player keeps his own grab record;
// each "Grab" and "Release" carries the record the receiver reads and writes (`SBodyGMR`), built
// from his: the point, the particle the body holds it by, and the answer taken back.
#include "game/player/tesker3.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/physanimgeom.h"
#include "engine/foundation/zmathvector.h"

#include <cmath>
#include <cstring>

namespace {

// Tests whether an object can be grabbed, takes hold of it, and renews the hold with another grab
// command each time the frame step runs. Grab, frame step and release share the grab record, the
// particle number and the object pointer, and all go through one send routine whose answer decides
// the state. The pointer is set only after a grab is answered as held, and cleared only after a
// release is answered as no longer held.
constexpr float kGrabReachSquared = 2500.0f;  // 50 units from the grab bone
constexpr float kGrabDegrees = 100.0f;

}  // namespace

// Returns whether the object is held after the command, for a release too, so true from a release
// means it has not let go. A receiver that writes nothing leaves the holding state as it was sent.
bool ZTesker3::SendGrabMessage(ZGEOM* geom, bool grab)
{
    SBodyGMR gmr = {};
    std::memcpy(gmr.m_vPoint, m_Grab.m_vRoot, sizeof gmr.m_vPoint);
    gmr.m_nParticle = m_nGrabParticle;
    gmr.m_bHolding = m_Grab.m_bGrabbed ? 1 : 0;
    SendCommand(geom, Message(grab ? kMsgGrab : kMsgRelease), &gmr);
    m_Grab.m_bGrabbed = gmr.m_bHolding != 0;
    m_nGrabParticle = m_Grab.m_bGrabbed ? gmr.m_nParticle : 0;
    return m_Grab.m_bGrabbed;
}

bool ZTesker3::GrabBonePosition(float* position)
{
    float m[9];
    if (GetBoneMatPos(m, position, m_iGrabHeadBone))
        return true;
    GetRootMatPos(m, position);
    return false;
}

bool ZTesker3::CanTeskerGrabObject(ZGEOM* object)
{
    if (!object || m_pGrabbedObject)
        return false;
    float from[3], point[3], m[9];
    GrabBonePosition(from);
    auto squared = [&](const float* p) {
        const float d[3] = {p[0] - from[0], p[1] - from[1], p[2] - from[2]};
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    };
    bool found = false;
    if (object->IsA<ZLNKOBJ>()) {
        auto* boned = static_cast<ZLNKOBJ*>(object);
        float best = 0.0f, bone[3];
        for (int i = 0; i < boned->NumActiveBones(); ++i) {
            if (!boned->GetBoneMatPos(m, bone, i))
                continue;
            const float d = squared(bone);
            if (!found || d < best) {
                best = d;
                std::memcpy(point, bone, sizeof point);
                found = true;
            }
        }
    }
    // A linked object with no readable bone also lands here; its local centre is turned and then
    // moved into world space.
    if (!found) {
        float p[3];
        object->GetRootTM(m, p);
        object->GetCen(point);
        object->Zvmmul(point);
        for (int k = 0; k < 3; ++k)
            point[k] += p[k];
    }
    if (squared(point) >= kGrabReachSquared)
        return false;
    // The angle between his facing and the way from the grab bone to the object, along the ground.
    float rm[9], root[3];
    GetRootMatPos(rm, root);
    const float facing[2] = {-rm[0], -rm[2]};
    const float to[2] = {point[0] - from[0], point[2] - from[2]};
    const float lf = std::sqrt(facing[0] * facing[0] + facing[1] * facing[1]);
    const float lt = std::sqrt(to[0] * to[0] + to[1] * to[1]);
    if (lf < 1.0f / 8192.0f || lt < 1.0f / 8192.0f)
        return true;
    const float c = (facing[0] * to[0] + facing[1] * to[1]) / (lf * lt);
    // Rounding can push the cosine just past 1, where acos yields NaN and the comparison would
    // refuse an object straight ahead. Facing (0, 1) with offset (30, 0) gives 90 degrees and
    // passes; offset (40, -10) gives about 104 and fails.
    const float degrees = c >= 1.0f ? 0.0f : c <= -1.0f ? 180.0f : std::acos(c) * 57.29578f;
    return degrees < kGrabDegrees;
}

void ZTesker3::GrabObject(ZGEOM* object)
{
    if (!object || m_pGrabbedObject)
        return;
    GrabBonePosition(m_Grab.m_vRoot);
    // Cleared before sending, so that a hold can only come from the receiver's answer.
    m_Grab.m_bGrabbed = false;
    m_nGrabParticle = 0;
    if (SendGrabMessage(object, true)) {
        m_pGrabbedObject = object;
        m_Grab.m_rGeom = object->GetRef();
    }
}

void ZTesker3::ReleaseGrabbedObject()
{
    if (!m_pGrabbedObject)
        return;
    // While the object still answers as held, pointer and timer stay, so a later frame step asks
    // again.
    if (!SendGrabMessage(m_pGrabbedObject, false)) {
        m_pGrabbedObject = nullptr;
        m_Grab.m_rGeom = 0;
        m_Grab.m_Byte = 0;
        m_Grab.m_fReleaseTimer = 0.0f;
    }
}

void ZTesker3::FrameGrab()
{
    ZGEOM* grabbed = m_pGrabbedObject;
    if (!grabbed)
        return;
    if (m_Grab.m_fReleaseTimer > 0.2f) {
        ReleaseGrabbedObject();
        return;
    }
    float matrix[9], root[3];
    GetRootMatPos(matrix, root);
    std::memcpy(m_Grab.m_vRoot, root, sizeof root);
    SendGrabMessage(grabbed, true);
}
