/*
 * Reads raw-bones animation blocks in place and blends their keys into bone sets.
 * HFlowCheckRawBones has to accept a block first, because the readers follow its counts and
 * offsets without checking them against the buffer. After that ZRawBonesHeader finds an animation
 * by index or name, and CalculateInterpolatedBones mixes the two keys around a frame position for
 * each animated bone.
 */
#include "game/actors/hflowrawbones.h"

#include "engine/foundation/lebytes.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathinterp.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

void HFlowIdentityBones(float* out)
{
    std::memset(out, 0, sizeof(float) * kHFlowBoneSetFloats);
    for (int b = 0; b < kHFlowBoneSetBones; ++b) {
        float* m = out + b * kHFlowBoneFloats;
        m[0] = m[4] = m[8] = 1.0f;
    }
}

int ZRawBonesAnimationHeader::FrameCount() const
{
    // Read as signed, so a stored 0xFFFF becomes -1 and fails the check's lower limit.
    return int16_t(ReadLE16(m_p + 16));
}

float ZRawBonesAnimationHeader::FrameTime() const
{
    return ReadLEF32(m_p + 20);
}

float ZRawBonesAnimationHeader::Speed() const
{
    return ReadLEF32(m_p + 24);
}

void ZRawBonesAnimationHeader::Key(int frame, int bone, float* pos, float* quat) const
{
    // Keys are stored frame by frame, bone by bone: with 9 bones, frame 2, bone 3 is key 21, at
    // byte 28 + 14 * 21 = 322.
    const uint8_t* k = m_p + kSize + kKeySize * (size_t(frame) * BoneCount() + bone);
    for (int i = 0; i < 3; ++i)
        pos[i] = float(int16_t(ReadLE16(k + 2 * i))) / 32.0f;
    for (int i = 0; i < 4; ++i)
        quat[i] = float(int16_t(ReadLE16(k + 6 + 2 * i))) / 32767.0f;
    // A zero key names no rotation; it is taken as none rather than spread as NaN.
    if (quat[0] == 0.0f && quat[1] == 0.0f && quat[2] == 0.0f && quat[3] == 0.0f)
        quat[3] = 1.0f;
}

void ZRawBonesAnimationHeader::CalculateInterpolatedBones(float* out, float frame) const
{
    const int frames = FrameCount();
    float x = std::fmod(frame, float(frames));
    // fmod keeps the sign, so with 10 frames a position of -0.25 becomes 9.75.
    if (x < 0.0f)
        x += float(frames);
    int d = int(x);
    // Adding the frame count to a tiny negative remainder can round to exactly that count, which
    // would read one frame past the end.
    if (d >= frames)
        d = frames - 1;
    int next = d + 1;
    // After the last frame a looping animation blends towards frame 0, and any other holds its
    // last key.
    if (next >= frames)
        next = Loops() ? 0 : frames - 1;
    const float t = x - float(d);
    HFlowIdentityBones(out);  // bones the animation does not move stay the identity
    // Output starts at bone 1, so at most nine animated bones fit the set of ten.
    const int bones = BoneCount() < kHFlowBoneSetBones - 1 ? BoneCount() : kHFlowBoneSetBones - 1;
    for (int b = 0; b < bones; ++b) {
        float p0[3], p1[3], q0[4], q1[4], q[4], m[9];
        Key(d, b, p0, q0);
        Key(next, b, p1, q1);
        qpul(q, q0, q1, t);
        quattomat(m, q);
        float* bone = out + (b + 1) * kHFlowBoneFloats;
        // The engine keeps rows z, y, x; a bone set keeps them x first.
        std::memcpy(bone, m + 6, 3 * sizeof(float));
        std::memcpy(bone + 3, m + 3, 3 * sizeof(float));
        std::memcpy(bone + 6, m, 3 * sizeof(float));
        vpul(bone + 9, p0, p1, t);
    }
}

int32_t ZRawBonesHeader::Parent(int bone) const
{
    return int32_t(ReadLE32(m_p + 4 + 4 * bone));
}

ZRawBonesAnimationHeader ZRawBonesHeader::GetAnim(int index) const
{
    // An index out of range gives a header without data; test Valid() before reading from it.
    if (index < 0 || index >= Count())
        return ZRawBonesAnimationHeader();
    return ZRawBonesAnimationHeader(m_p + ReadLE32(m_p + kSize + 4 * index));
}

uint8_t ZRawBonesHeader::FindRawAnimIndex(const char* name) const
{
    for (int i = 0; name && i < Count(); ++i) {
        const char* stored = GetAnim(i).Name();
        const size_t length = SDL_strlen(stored);
        // The name field has 16 bytes, so a stored name of 15 characters may be a longer one cut
        // short, and only those 15 are compared.
        if (length >= 15 ? SDL_strncasecmp(stored, name, 15) == 0 : SDL_strcasecmp(stored, name) == 0)
            return uint8_t(i);
    }
    return kNotFound;
}

namespace {

bool BadBones(const char* owner, int64_t offset, const char* what, int index)
{
    SDL_Log("crowd: template %s: raw-bones block at %lld %s (animation %d)", owner ? owner : "<NONAME>",
            static_cast<long long>(offset), what, index);
    return false;
}

}  // namespace

bool HFlowCheckRawBones(const uint8_t* buffer, uint32_t size, int64_t offset, const char* owner)
{
    // The sign is tested before the cast, and the sum is made in 64 bits so that it cannot wrap.
    if (!buffer || offset < 0 || uint64_t(offset) + ZRawBonesHeader::kSize > size)
        return BadBones(owner, offset, "lies outside the static buffer", -1);
    const uint8_t* block = buffer + offset;
    const uint64_t room = size - uint64_t(offset);
    const int count = block[0];
    if (count < 1 || count > 64 || ReadLE16(block + 2) != 1)
        return BadBones(owner, offset, "is not version 1 with 1 to 64 animations", -1);
    // Tracks where the next animation must begin. With three animations the first starts at 44 +
    // 12 = 56; if it has 10 frames of 9 bones it takes 28 + 1260 bytes, so the second must start
    // at 1344.
    uint64_t expected = ZRawBonesHeader::kSize + 4ull * count;
    if (expected > room)
        return BadBones(owner, offset, "ends inside its offset table", -1);
    for (int i = 0; i < count; ++i) {
        const uint32_t at = ReadLE32(block + ZRawBonesHeader::kSize + 4 * i);
        if (at != expected || uint64_t(at) + ZRawBonesAnimationHeader::kSize > room)
            return BadBones(owner, offset, "has an offset out of place", i);
        const uint8_t* anim = block + at;
        const ZRawBonesAnimationHeader a(anim);
        // Name() is later read as a C string, so its end must lie within the field.
        if (!std::memchr(anim, 0, 16))
            return BadBones(owner, offset, "has a name without end", i);
        const float frameTime = a.FrameTime();
        if (a.FrameCount() < 1 || a.FrameCount() > 2000 || a.BoneCount() < 1 || a.BoneCount() > 9 || anim[19] > 1 ||
            !(frameTime >= 0.001f && frameTime <= 1.0f))
            return BadBones(owner, offset, "has frames, bones, loop or frame time out of range", i);
        expected = uint64_t(at) + ZRawBonesAnimationHeader::kSize +
                   uint64_t(a.FrameCount()) * a.BoneCount() * ZRawBonesAnimationHeader::kKeySize;
        if (expected > room)
            return BadBones(owner, offset, "has keys past the static buffer", i);
    }
    return true;
}

bool HFlowRawBonesParentsOrdered(const uint8_t* block)
{
    const ZRawBonesHeader h(block);
    // Lets a single pass in rising bone order find each parent already done. Bone 0 is not tested,
    // and a negative parent passes.
    for (int k = 1; k < kHFlowBoneSetBones; ++k)
        if (h.Parent(k) >= k)
            return false;
    return true;
}
