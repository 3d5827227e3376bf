// Animation databases as a damaged scene file would supply them: the input is an .anm chunk file
// (its child 4 the database, children 8 and 9 the meta keys) or, when it is none, the database
// itself. Every entry that survives the load is decoded at frames taken from the input, through
// every decoder, cached and uncached; the quaternion decode through the key cache must give the
// same bits as without it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/animphys/animmanager.h"
#include "engine/animphys/humanstate.h"
#include "engine/animphys/statecache.h"
#include "engine/animphys/streampacker.h"
#include "engine/scene/chunkfile.h"

namespace {

void DecodeAll(Animation::Manager& m, const uint8_t* data, size_t size)
{
    static int16_t s_Map[1023];
    static uint8_t s_BoneMap[1023];
    static float s_Out[12 * 64];
    for (int id = 0; id < 1023; ++id) {
        s_Map[id] = int16_t((id % 70) * 11);
        s_BoneMap[id] = uint8_t(id % 64);
    }
    float frames[4] = {0.0f, 0.5f, 1e9f, -3.0f};
    if (size >= 8)
        std::memcpy(frames + 2, data + size - 8, 8);
    for (int e = 0; e < m.m_iCount; ++e) {
        const Animation::Header& h = m.m_pEntries[e];
        for (float f : {frames[0], frames[1], frames[2], frames[3], float(h.m_sFrames - 1), float(h.m_sFrames) - 1.5f}) {
            ZHumanState state;
            // Through the key cache and without it: the same bits.
            static float s_Plain[12 * 64];
            std::memset(s_Out, 0x5A, sizeof s_Out);
            std::memset(s_Plain, 0x5A, sizeof s_Plain);
            h.DePackQuats(s_Map, 1023, s_Out, 12 * 64, f, &m);
            Animation::StateCache* keys = m.m_pKeyCache;
            m.m_pKeyCache = nullptr;
            h.DePackQuats(s_Map, 1023, s_Plain, 12 * 64, f, &m);
            m.m_pKeyCache = keys;
            if (std::memcmp(s_Out, s_Plain, sizeof s_Out) != 0)
                __builtin_trap();
            h.DePackState(&state, f, &m, ZHumanState::kLimitAll);
            h.DePackPose(s_Map, 1023, s_Out, 12 * 64, f, &m);
            h.DePackUncompressed(s_BoneMap, 1023, s_Out, 64, f, &m);
            float q[4], p[3];
            h.GetGround(&m, f, q, p, (e & 1) != 0);
        }
        for (int bone : {0, 4, 56, 58, 700})
            (void)h.HasBone(&m, bone);
        const uint32_t keys = m.GetMetaKeyDataLength(h.m_lMetaKeyOffset);
        const Animation::ZMetaKey* key = m.GetMetaKeyData(h.m_lMetaKeyOffset);
        for (uint32_t k = 0; key && k < keys; ++k)
            (void)key[k].GetString();
        int cursor = 0;
        while (m.GetFrameFromMetaValue(h.m_lMetaKeyOffset, 7, &cursor) != 0xFFFFFFFFu) {
        }
        (void)m.GetFrameFromMetaString(h.m_lMetaKeyOffset, "step", 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // As few bytes past the input as the words allow, so that a read past the block is caught.
    std::vector<uint32_t> words(size ? (size + 3) / 4 : 1, 0);
    std::memcpy(words.data(), data, size);
    Animation::Manager m;
    CHUNKFILE* file = CHUNKFILE::Bounded(words.data(), size);
    CHUNKFILE* chunk = file ? file->FindChild(4) : nullptr;
    if (chunk && chunk->Data())
        m.LoadDataBlock(chunk->Data(), int(chunk->DataSize()), file);
    else
        m.LoadDataBlock(words.data(), int(size), nullptr);
    DecodeAll(m, data, size);
    if (m.CreateStateCache(3)) {
        DecodeAll(m, data, size);
        m.UpdateCaches();
        DecodeAll(m, data, size);
    }
    // A small key cache (64 KiB holds at least one block of any stream): the pool runs full and
    // the rest decode uncached.
    if (m.CreateKeyCache(64u << 10)) {
        DecodeAll(m, data, size);
        m.UpdateCaches();
        DecodeAll(m, data, size);
    }
    return 0;
}
