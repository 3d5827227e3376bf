// The decoders of one animation entry: which stream serves which use, frame scaling and range,
// the uncompressed keys and the ground (root) track.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/animphys/animmanager.h"
#include "engine/animphys/humanstate.h"
#include "engine/animphys/statecache.h"
#include "engine/animphys/streampacker.h"
#include "engine/foundation/zmathinterp.h"

namespace Animation {

namespace {

// Reads the 32-bit value at position `index`, counted in values and not bytes; memcpy makes it
// independent of the alignment of p.
int32_t ReadInt(const uint8_t* p, unsigned index)
{
    int32_t v;
    std::memcpy(&v, p + 4 * index, 4);
    return v;
}

// Key k of listed bone b of an uncompressed entry: quaternion and position.
void ReadKey(const uint8_t* keys, int frames, int b, int k, float* key)
{
    // A key is 7 floats (28 bytes), and all keys of one bone lie together. With 10 frames, key 3
    // of bone 2 starts at (3 + 2 * 10) * 28 = 644.
    std::memcpy(key, keys + (size_t(k) + size_t(b) * size_t(frames)) * 28, 28);
}

// Interpolated key of listed bone b at `frame` into quat and pos.
void UncompressedKey(const uint8_t* keys, int frames, int b, float frame, float* quat, float* pos)
{
    // Written as a negation so that a NaN frame also becomes 0 before the conversion to int.
    if (!(frame >= 0.0f))
        frame = 0.0f;
    if (frame > float(frames - 1))
        frame = float(frames - 1);
    int k = int(frame);
    // The last key is blended with itself. With 10 frames, frame 4.25 mixes keys 4 and 5 at 0.25,
    // while frame 9 uses key 9 alone.
    int k1 = k + 1 < frames ? k + 1 : k;
    float t = k1 == k ? 0.0f : frame - float(k);
    float a[7], c[7];
    ReadKey(keys, frames, b, k, a);
    ReadKey(keys, frames, b, k1, c);
    qpul(quat, a, c, t);
    vpul(pos, a + 4, c + 4, t);
}

// Both ends are included, and a NaN frame counts as outside.
bool InRange(const Header& h, float frame)
{
    return frame >= 0.0f && frame <= float(h.m_sFrames - 1);
}

}  // namespace

float Header::ScaledFrame(float frame) const
{
    if (m_lFlags & kRateScaled)
        return std::floor(frame * float(m_sRateFactor) * 0.04f);
    return frame;
}

void Header::DePackQuats(const int16_t* map, unsigned mapCount, float* quats, unsigned outFloats, float frame,
                         Manager* m) const
{
    // An uncompressed entry's offset 20 holds its key array, not a stream.
    if (!m || !(m_lFlags & kQuatStream) || (m_lFlags & kUncompressed))
        return;
    frame = ScaledFrame(frame);
    // The range is that of the stored keys, so it is tested after scaling. Outside it the output
    // keeps what the caller put there.
    if (!InRange(*this, frame))
        return;
    // The entry's table when it is one of this manager's entries.
    const uintptr_t at = reinterpret_cast<uintptr_t>(this), first = reinterpret_cast<uintptr_t>(m->m_pEntries);
    // The address test decides whether this header has an index in the manager's arrays. A header
    // held elsewhere is decoded straight from its stream at the end.
    if (m->m_pQuatTables && at >= first && at < first + sizeof(Header) * uintptr_t(m->m_iCount)) {
        const int anim = int((at - first) / sizeof(Header));
        const StreamPacker::Table& table = m->m_pQuatTables[anim];
        if (!table.m_pStream)
            return;
        if (StateCache* cache = m->m_pKeyCache) {
            const int block = StreamPacker::GetBlock(m_sFrames, frame);
            StreamPacker::BlockCache* entry = cache->FindEntry(anim, block);
            // A block missing from the cache is unpacked once into a new entry. If no entry can be
            // had, the frame is decoded directly below, without the cache.
            if (!entry && (entry = cache->AllocEntry(anim, block)) != nullptr)
                StreamPacker::DePackKeyBlock(table, block, entry);
            if (entry) {
                StreamPacker::DePackKeyBlockVector(table, entry, frame, map, mapCount, quats, outFloats,
                                                   StreamPacker::kNoLimit);
                return;
            }
        }
        StreamPacker::DePackVector(table, frame, map, mapCount, quats, outFloats, StreamPacker::kNoLimit);
        return;
    }
    StreamPacker::DePackVector(m->DataAt(m_lQuatOffset), m_sFrames, frame, map, mapCount, quats, outFloats,
                               StreamPacker::kNoLimit);
}

// Fills the state's floats from the entry's state stream; `limit` is handed on to the unpacker. On
// an early return the state is left as it was.
void Header::DePackState(ZHumanState* state, float frame, Manager* m, int limit) const
{
    if (!m || !state || !(m_lFlags & kStateStream) || (m_lFlags & kUncompressed))
        return;
    frame = ScaledFrame(frame);
    if (!InRange(*this, frame))
        return;
    const uint8_t* stream = m->DataAt(m_lStateOffset);
    if (StateCache* cache = m->m_pStateCache) {
        // The index is the cache key, so with a state cache this header must be an element of the
        // manager's entry array.
        int anim = int(this - m->m_pEntries);
        int block = StreamPacker::GetBlock(m_sFrames, frame);
        StreamPacker::BlockCache* entry = cache->FindEntry(anim, block);
        if (!entry && (entry = cache->AllocEntry(anim, block)) != nullptr)
            StreamPacker::DePackBlock(stream, m_sFrames, block, entry);
        if (entry) {
            StreamPacker::DePackBlockVector(entry, m_sFrames, frame, ZHumanState::m_StateId2Pos, ZHumanState::kChannels,
                                            state->m_afData, ZHumanState::kFloats, unsigned(limit));
            return;
        }
    }
    StreamPacker::DePackVector(stream, m_sFrames, frame, ZHumanState::m_StateId2Pos, ZHumanState::kChannels,
                               state->m_afData, ZHumanState::kFloats, unsigned(limit));
}

// Offset -1 means no pose stream. The frame is neither scaled nor checked here before it goes to
// the unpacker.
void Header::DePackPose(const int16_t* map, unsigned mapCount, float* out, unsigned outFloats, float frame,
                        Manager* m) const
{
    if (!m || !(m_lFlags & kPoseStream) || m_lPoseOffset == -1)
        return;
    StreamPacker::DePackVector(m->DataAt(m_lPoseOffset), m_sFrames, frame, map, mapCount, out, outFloats,
                               StreamPacker::kNoLimit);
}

void Header::DePackUncompressed(const uint8_t* boneMap, unsigned mapCount, float* quats, unsigned boneCount,
                                float frame, Manager* m) const
{
    if (!m || !(m_lFlags & kUncompressed))
        return;
    // In an uncompressed entry the state offset leads to the bone list, a count followed by that
    // many ids, and the quat offset to the keys in the same bone order.
    const uint8_t* list = m->DataAt(m_lStateOffset);
    const uint8_t* keys = m->DataAt(m_lQuatOffset);
    int32_t bones = ReadInt(list, 0);
    for (int32_t b = 0; b < bones; ++b) {
        int32_t id = ReadInt(list, 1 + unsigned(b));
        // The ground bone is left to GetGround. The unsigned cast also turns away negative ids.
        if (id == kGroundBone || unsigned(id) >= mapCount)
            continue;
        unsigned index = boneMap[id];
        // 255 in the map marks a bone the caller does not want.
        if (index == 255 || index >= boneCount)
            continue;
        // Records are 12 floats apart; the rotation goes to floats 0 to 3 and the position to 4 to
        // 6, and the other five are not touched.
        float* record = quats + 12 * size_t(index);
        UncompressedKey(keys, m_sFrames, b, frame, record, record + 4);
    }
}

void Header::GetGround(Manager* m, float frame, float* quat, float* pos, bool mirror) const
{
    // Identity and zero are set first, so the outputs are valid on every path, including entries
    // without a ground track.
    quat[0] = quat[1] = quat[2] = 0.0f;
    quat[3] = 1.0f;
    pos[0] = pos[1] = pos[2] = 0.0f;
    if (!m)
        return;
    if (m_lFlags & kUncompressed) {
        const uint8_t* list = m->DataAt(m_lStateOffset);
        int32_t bones = ReadInt(list, 0), b = 0;
        while (b < bones && ReadInt(list, 1 + unsigned(b)) != kGroundBone)
            ++b;
        if (b == bones)
            return;
        UncompressedKey(m->DataAt(m_lQuatOffset), m_sFrames, b, frame, quat, pos);
    } else if (m_lGroundOffset != -1) {
        int16_t map[kGroundBone + 1];
        // Bytes of 0xFF make each int16_t -1, so the ground bone is the one id mapped, to slot 0.
        std::memset(map, 0xFF, sizeof map);
        map[kGroundBone] = 0;
        float slot[12] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        StreamPacker::DePackVector(m->DataAt(m_lGroundOffset), m_sFrames, frame, map, kGroundBone + 1, slot, 12,
                                   StreamPacker::kNoLimit);
        std::memcpy(quat, slot, 4 * sizeof(float));
        // Here the position is taken from float 9 of the slot, unlike the records of
        // DePackUncompressed, which hold it at 4.
        std::memcpy(pos, slot + 9, 3 * sizeof(float));
    }
    // Without a ground stream the identity is mirrored too: the same rotation, its sign turned.
    if (mirror) {
        // A quaternion and its negative are the same rotation, so turning z and w has the effect
        // of turning x and y.
        quat[2] = -quat[2];
        quat[3] = -quat[3];
        pos[0] = -pos[0];
    }
}

bool Header::HasBone(Manager* m, int boneId) const
{
    if (!m)
        return false;
    if (m_lFlags & kUncompressed) {
        const uint8_t* list = m->DataAt(m_lStateOffset);
        int32_t bones = ReadInt(list, 0);
        for (int32_t b = 0; b < bones; ++b)
            if (ReadInt(list, 1 + unsigned(b)) == boneId)
                return true;
        return false;
    }
    if (boneId == kGroundBone)
        return m_lGroundOffset != -1;
    // Ids up to 55 are answered together by the presence of the state stream, without looking for
    // the single bone in it.
    if (boneId <= 55)
        return (m_lFlags & kStateStream) != 0;
    if (!(m_lFlags & kQuatStream) || m_lQuatOffset == -1)
        return false;
    int count = 0;
    const uint8_t* ids = StreamPacker::GetVectorIds(m->DataAt(m_lQuatOffset), count);
    for (int i = 0; i < count; ++i)
        if (int(ids[2 * i] | ids[2 * i + 1] << 8) == boneId)
            return true;
    return false;
}

}  // namespace Animation
