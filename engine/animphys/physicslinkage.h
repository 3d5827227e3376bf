// ZPhysicsLinkage ("ZGEOM_PhysicsLinkage", "PhysicsLinkage"): hangs its object on a bone of a
// link object. The object follows the bone each frame (by itself, or moved by the body's bone
// modifier); when the body fractures or the linkage is released the object drops, and a rigid
// body on it is thawed and thrown with the bone's last large motion. Main thread only.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZLNKOBJ;
struct SBodyFracture;
struct SHitInfo;
struct SRigidBodyVelocity;
struct ZBone;

class ZPhysicsLinkage : public ZBaseConRout {
public:
    enum : uint8_t {
        kShotsToLink = 0x01,        // the link object is physics-animated: shots are passed on
        kLinkedAnimated = 0x02,     // linked through the physics-animated objects
        kRigidBody = 0x04,
        kCloth = 0x08,
        kDrivenByModifier = 0x10,   // the link object's bone modifier moves the object
        kLinkPresent = 0x80,
    };
    // A bone row or position change below these squared lengths leaves the bone motion as it is.
    static constexpr float kRowChange2 = 0.01f;
    static constexpr float kPosChange2 = 1.0f;

    ZPhysicsLinkage() = default;
    ~ZPhysicsLinkage() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void CopyData(ZEventBase*) override {}
    void End() override;

    // Moves the object with the bone (bones: the link object's, in its space).
    void Update(const ZBone* bones);
    bool VerifyLinkObject(ZLNKOBJ** out);
    bool ProjectileHit(const SHitInfo& hit);
    void ReleaseLinkage();
    bool ReleaseLinkage(const SBodyFracture& fracture);
    void DisconnectLinkage();
    void RemoveLinkage();

    uint16_t m_nBone = 0;
    float m_mRelative[9] = {};
    float m_vRelative[3] = {};
    SRigidBodyVelocity* m_pBoneMotion = nullptr;   // owned; only with a rigid body
    uint8_t m_bFlags = 0;
    ZGEOMREF m_rLinkObject;
    ZRTString m_sBoneName;

    static const char* const NAME;
    static const RTP::ZPropertyInfo Info;

private:
    // Sends a message to the object's own rigid body, if it has one.
    void SendToBody(unsigned short id, void* data);
    // Disconnects, stops the frame update and removes the event.
    void Drop();
};
