// The crowd's raw-bones animation block, read in place from the scene's static buffer: a 44-byte
// header (animation count, controller slot, version, ten parent entries), a table of animation
// offsets, and the animations, each a 28-byte header and its keys (per frame and bone: position
// as 3 x int16 in 1/32 units, rotation quaternion x, y, z, w as 4 x int16 in 1/32,767 units).
// A bone set is 10 bones of 12 floats: the rotation x row first, then the position; bone 0 is
// always the identity and animated bone b goes to bone b + 1.
#pragma once

#include <cstdint>

constexpr int kHFlowBoneSetBones = 10;
constexpr int kHFlowBoneFloats = 12;
constexpr int kHFlowBoneSetFloats = kHFlowBoneSetBones * kHFlowBoneFloats;

// The identity bone set: every bone 1.0 at elements 0, 4 and 8, zero position.
void HFlowIdentityBones(float* out);

class ZRawBonesAnimationHeader {
public:
    static constexpr uint32_t kSize = 28;
    static constexpr uint32_t kKeySize = 14;
    explicit ZRawBonesAnimationHeader(const uint8_t* p = nullptr) : m_p(p) {}

    bool Valid() const { return m_p != nullptr; }
    const char* Name() const { return reinterpret_cast<const char*>(m_p); }
    int FrameCount() const;
    int BoneCount() const { return m_p[18]; }
    bool Loops() const { return m_p[19] == 1; }
    float FrameTime() const;
    float Speed() const;
    // Writes the bone set at the fractional frame position `frame` (taken modulo the frame count).
    void CalculateInterpolatedBones(float* out, float frame) const;

private:
    void Key(int frame, int bone, float* pos, float* quat) const;
    const uint8_t* m_p;
};

class ZRawBonesHeader {
public:
    static constexpr uint32_t kSize = 44;
    static constexpr uint8_t kNotFound = 255;
    explicit ZRawBonesHeader(const uint8_t* p = nullptr) : m_p(p) {}

    int Count() const { return m_p ? m_p[0] : 0; }
    int32_t Parent(int bone) const;
    ZRawBonesAnimationHeader GetAnim(int index) const;
    // The first animation whose name matches `name` ignoring case (a stored name of 15 characters
    // matches any name beginning with them), or 255.
    uint8_t FindRawAnimIndex(const char* name) const;

private:
    const uint8_t* m_p;
};

// Whether a raw-bones block at `offset` of a buffer of `size` bytes is sound: count 1-64,
// version 1, offsets inside the buffer and contiguous after the table, names NUL-ended in 16
// bytes, frames 1-2,000, bones 1-9, loop 0 or 1, frame time 0.001-1, keys inside the buffer.
// False with one log line naming `owner` otherwise.
bool HFlowCheckRawBones(const uint8_t* buffer, uint32_t size, int64_t offset, const char* owner);
// Whether the parent entries of bones 1 to 9 are each below their bone's index.
bool HFlowRawBonesParentsOrdered(const uint8_t* block);
