// ZBoneModifyBase, the bone modifier of one boned object (made by the render module's
// CreateBoneModifier), and ZRagdollContainer, the ragdoll store of a pushed scene (made and
// deleted with the scene by the render module). Only their life cycle and the fields callers
// read exist: no bones are modified and no ragdolls are simulated yet.
#pragma once

#include <cstdint>

class ZBoneModifyBase {
public:
    explicit ZBoneModifyBase(int boneCount) : m_iBoneCount(boneCount) {}
    virtual ~ZBoneModifyBase() = default;
    ZBoneModifyBase(const ZBoneModifyBase&) = delete;
    ZBoneModifyBase& operator=(const ZBoneModifyBase&) = delete;

    uint8_t m_bMode = 0;       // the first byte: 0 at construction
    uint8_t m_bSlot = 0;       // indexes per-object tables
    uint8_t m_bIndex = 0;
    float m_fCameraDistance = 0.0f;
    int m_iBoneCount;
};

class ZRagdollContainer {
public:
    ZRagdollContainer() = default;
    virtual ~ZRagdollContainer() = default;
    ZRagdollContainer(const ZRagdollContainer&) = delete;
    ZRagdollContainer& operator=(const ZRagdollContainer&) = delete;
};
