// ZPoseAnim: a speech-driven pose (facial) animation of a link object: per track a pose id and
// keys of (frame at 25 per second, weight × 256), read in place from the scene's animation
// meta-data block and evaluated with Catmull-Rom, quadratic Bézier or linear pieces. A pose
// animation restored from a saved game owns private copies of its keys.
//
// Pose data: 16-byte header (word 0 source, word 1 data offset - 16, byte 8 track count, byte 9
// high byte of the track allocation, float at 10 step interval, u16 at 14 expression id), then
// per track a 4-byte header (byte 0 pose id, u16 at 2 key count) and key count × 3 bytes.
#pragma once

#include <cstdint>

class ISerializerStream;

struct SPoseKey {
    uint16_t m_iFrame = 0;
    uint8_t m_cValue = 0;

    void Exchange(ISerializerStream& stream);
};

class ZPoseModel {
public:
    ZPoseModel() = default;
    ~ZPoseModel() { DeleteKeys(); }
    ZPoseModel(const ZPoseModel&) = delete;
    ZPoseModel& operator=(const ZPoseModel&) = delete;

    // The weight (0 .. 255/256) at a track time in seconds.
    float GetWeight(float seconds);
    void DeleteKeys();
    void ResetIndex();
    void Exchange(ISerializerStream& stream);

    uint16_t KeyFrame(int k) const;
    uint8_t KeyValue(int k) const;

    uint8_t m_cPoseId = 0;
    const uint8_t* m_pKeys = nullptr;  // packed keys (3 bytes each), or an SPoseKey array when owned
    uint16_t m_iCurrentKey = 0;
    uint16_t m_iKeyCount = 0;
    uint8_t m_bActive = 0;
    uint8_t m_bOwnsKeys = 0;
};

class ZPoseAnim {
public:
    enum : int { kPoseIdLimit = 60, kHeaderSize = 16 };

    ZPoseAnim() = default;
    ~ZPoseAnim();
    ZPoseAnim(const ZPoseAnim&) = delete;
    ZPoseAnim& operator=(const ZPoseAnim&) = delete;

    // A pose animation over the data's header and tracks; null for data outside the block or
    // cut short.
    static ZPoseAnim* Create(const uint8_t* data);
    // Reads the tracks at p (inside the meta-data block); false when they leave it.
    bool UpdateData(const uint8_t* p);
    // The next speech step when it is due; false when the data ran out.
    bool UpdateFrame();
    float GetPoseWeight(int track, float time);
    uint8_t GetPoseName(int track) const;
    uint8_t GetExpressionID() const;
    void Exchange(ISerializerStream& stream);
    // Frees the tracks.
    void FreeTracks();

    // The block pose data must lie in: the animation manager's meta-data block, unless a test
    // or a caller set another.
    static void SetDataBlock(const uint8_t* begin, const uint8_t* end);
    static bool DataBlock(const uint8_t*& begin, const uint8_t*& end);
    // The block that holds data: a speaking sound's lip data lies in the sound module's eight
    // 4,096-byte meta-data buffers, which together bound it; any other data lies in DataBlock.
    static bool DataBlockOf(const uint8_t* data, const uint8_t*& begin, const uint8_t*& end);

    // The sound module's step of a speaking sound's lip data: true when the sound has advanced
    // to `step` (for `tracks` tracks), its next lip data then in `slot`. The desktop sound
    // module sets it while it exists; without it no speech steps are taken.
    using FAdvanceSpeechPose = bool (*)(uint32_t soundRef, uint32_t step, uint32_t tracks, char* slot);
    static FAdvanceSpeechPose s_pAdvanceSpeechPose;

    uint32_t m_rSound = 0;
    uint32_t m_lSource = 0;
    uint8_t m_cTrackCount = 0;
    uint8_t m_cFirstTrack = 0;
    uint8_t m_cTrackCountCopy = 0;
    float m_fStartTime = 0.0f;
    float m_fTimeScale = 1.0f;
    float m_fEndTime = 0.0f;
    uint32_t m_lDataOffset = 0;
    float m_fStepInterval = 0.0f;
    float m_fLastStepTime = 0.0f;
    uint8_t m_cStepCount = 0;
    uint16_t m_iExpressionId = 0;
    ZPoseModel* m_pTracks = nullptr;
    int m_nTracks = 0;  // entries of m_pTracks
    // The block the animation's data came from; later steps must stay inside it.
    const uint8_t* m_pBlockBegin = nullptr;
    const uint8_t* m_pBlockEnd = nullptr;
};
