// Animation::Manager: the loaded scene's animation database (child 4 of the scene's .anm chunk
// file), read in place: its entries (Animation::Header), the key-stream area, the bone, animation
// and pose name lists, and the meta-key lists and texts of children 8 and 9. The most recently
// made manager is Animation::manager, through which entries, indices and refs convert.
//
// Database layout (little-endian): 13 header words (N, the sizes of the key area and of the
// bone, animation and pose name lists, then kept words), N entries of 64 bytes, then the key
// area and the three name lists back to back. The load checks every size, offset and stream
// against the block once, so the decoders may trust what is left: a bad block loads no entry,
// a bad stream or meta-key list of an entry is dropped from it (one log line each).
#pragma once

#include <cstdint>

#include "engine/animphys/streampacker.h"

struct CHUNKFILE;
class ZHumanState;

namespace Animation {

class Manager;
class StateCache;
extern Manager* manager;

// A run of NUL-terminated names; a name's id is its position in the run.
struct ZNameList {
    const char* m_pNames = nullptr;
    uint32_t m_lSize = 0;
    uint32_t m_lKept = 0;

    // Index of the name (compared without regard to case), else `def`.
    int GetId(const char* name, int def) const;
};

// One frame marker of an entry's meta-key list (16 bytes in child 8).
struct ZMetaKey {
    enum : uint32_t { kStringKey = 1024 };
    uint32_t m_lFrame;
    uint32_t m_lId;
    uint32_t m_lValue;
    uint32_t m_lText;  // string keys: offset of the text in child 9

    // The text of a string key, else null.
    const char* GetString() const;
};
static_assert(sizeof(ZMetaKey) == 16);

// One animation entry: the first 60 bytes of its disk record, then its name.
struct Header {
    enum : uint32_t {
        kQuatStream = 0x2,
        kStateStream = 0x4,
        kTorsoAim = 0x8,
        kUncompressed = 0x10,
        kPoseStream = 0x20,
        kRateScaled = 0x4000000,
    };
    enum : int { kGroundBone = 56 };

    int16_t m_sStateMask;
    int16_t m_sReserved;
    int16_t m_sFrames;
    int16_t m_sRateFactor;
    uint32_t m_lFlags;
    uint32_t m_lReserved;
    int32_t m_lStateOffset;
    int32_t m_lQuatOffset;
    int32_t m_lGroundOffset;
    int32_t m_lMetaKeyOffset;
    int32_t m_lPoseOffset;
    float m_fLength;
    float m_vTravel[3];
    uint8_t m_bActorFlags;
    uint8_t m_abReserved[3];
    uint32_t m_lSoundId;
    const char* m_pName;

    int GetRef() const;
    static Header* RefToPtr(int ref);

    // Decoders (animheader.cpp). Frames outside 0..F-1 decode nothing where noted.
    // Bone records (ZBoneQuat, twelve floats each) through a channel map of `mapCount` entries;
    // `outFloats` bounds the output.
    void DePackQuats(const int16_t* map, unsigned mapCount, float* quats, unsigned outFloats, float frame,
                     Manager* m) const;
    // The ZHumanState channels below `limit` (34 or 74).
    void DePackState(ZHumanState* state, float frame, Manager* m, int limit) const;
    void DePackPose(const int16_t* map, unsigned mapCount, float* out, unsigned outFloats, float frame,
                    Manager* m) const;
    // Keys of an uncompressed entry into the bone records through a byte map per bone id.
    void DePackUncompressed(const uint8_t* boneMap, unsigned mapCount, float* quats, unsigned boneCount, float frame,
                            Manager* m) const;
    void GetGround(Manager* m, float frame, float* quat, float* pos, bool mirror) const;
    bool HasBone(Manager* m, int boneId) const;

    // The requested frame, turned by the rate factor when the entry is rate-scaled.
    float ScaledFrame(float frame) const;
};

int ToIndex(const Header* header);
Header* FromIndex(int index);

class Manager {
public:
    Manager();
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Loads the database at `data` (`size` bytes, the chunk's data size) and keeps the meta-key
    // children of the scene's animation chunk file when one is given. Always 0.
    int LoadDataBlock(void* data, int size, const CHUNKFILE* file = nullptr);
    // Frees what the manager owns, deletes the state cache and zeroes counts and pointers.
    void Clear();

    uint32_t GetMetaKeyDataLength(int offset) const;
    const ZMetaKey* GetMetaKeyData(int offset) const;
    uint32_t GetFrameFromMetaValue(int offset, uint32_t id, int* cursor) const;
    uint32_t GetFrameFromMetaString(int offset, const char* text, int flags) const;

    // A state block cache of `entries` blocks (the scene loader makes none); false when it
    // cannot be had.
    bool CreateStateCache(unsigned entries);
    // Decoded key blocks of the quaternion streams (the load makes one of at most
    // kKeyCacheBytes): bodies playing the same block of an entry share one, so a decode only
    // blends. Replaces the present one; false (and none) when it cannot be had.
    static constexpr uint32_t kKeyCacheBytes = 2u << 20;
    bool CreateKeyCache(uint32_t maxBytes);
    // Once per rendered frame: blocks not used since the last call go back to their pools.
    void UpdateCaches();

    // Bytes of the key area from `offset` to its end; 0 outside.
    uint32_t DataAvailable(int32_t offset) const
    {
        return offset >= 0 && uint32_t(offset) < m_lDataSize ? m_lDataSize - uint32_t(offset) : 0;
    }
    const uint8_t* DataAt(int32_t offset) const { return m_pData + offset; }

    Header* m_pEntries = nullptr;
    int m_iCount = 0;
    uint32_t m_alCleared[2] = {};
    const uint8_t* m_pData = nullptr;
    uint32_t m_lDataSize = 0;
    bool m_bOwnsData = false;
    uint32_t m_alKept[4] = {};
    uint8_t m_bDisableState = 0;
    ZNameList m_BoneNames;
    ZNameList m_AnimNames;
    ZNameList m_PoseNames;
    StateCache* m_pStateCache = nullptr;
    // Per entry the channel table of its quaternion stream (no channels: none), built at load.
    StreamPacker::Table* m_pQuatTables = nullptr;
    StreamPacker::ChannelInfo* m_pTableChannels = nullptr;
    StreamPacker::ComponentInfo* m_pTableComponents = nullptr;
    StateCache* m_pKeyCache = nullptr;  // per entry, blocks of its quaternion stream
    uint32_t m_lKept32 = 0;
    const uint8_t* m_pMetaKeys = nullptr;    // child 8
    const char* m_pMetaStrings = nullptr;    // child 9
    uint32_t m_lMetaKeysSize = 0;
    uint32_t m_lMetaStringsSize = 0;

private:
    bool CheckEntry(int index);
    void BuildQuatTables();
    bool CheckMetaList(int32_t offset) const;
};

}  // namespace Animation
