// ZRunParamAnim: plays a parameter animation: up to two channels of (frame, value) keys,
// linearly interpolated, found as the children 0x100001 and 0x100002 of the animation's chunk.
// The chunk's data starts with the i32 start and end frames; a channel's data is its element
// count of 8-byte keys {i32 frame, f32 value} in increasing frame order. The key pointers point
// into the chunk; a channel whose keys do not fit its chunk is left out.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

struct CHUNKFILE;
class ISerializerStream;

// One channel.
struct SParamAnim {
    uint32_t m_lStride = 8;                 // bytes per key
    uint32_t m_lId = 0;                     // 0x100001 or 0x100002
    const unsigned char* m_pFirst = nullptr;
    const unsigned char* m_pLast = nullptr;
    const unsigned char* m_pPrev = nullptr;
    const unsigned char* m_pCur = nullptr;
    float m_fValue = 0.0f;
};

class ZRunParamAnim {
public:
    enum : uint32_t { kChannel1 = 0x100001, kChannel2 = 0x100002 };

    ZRunParamAnim() = default;
    ZRunParamAnim(const ZRunParamAnim&) = delete;
    ZRunParamAnim& operator=(const ZRunParamAnim&) = delete;
    virtual ~ZRunParamAnim();

    // Stores loop and fps and builds the channels; false when the chunk's data is too short
    // for its two frame numbers (the player then has no channels).
    virtual bool Create(CHUNKFILE* chunk, bool loop, float fps);
    // Reads the start and end frame and builds the two channels afresh.
    virtual bool CreateAnims(CHUNKFILE* chunk);
    // Evaluates every channel at `time` (1/1024 s from the animation's start): the current
    // frame, or -1 (end frame 0, or a non-looping animation past its end).
    virtual float Run(TIMETYPE time);
    // The value of the first channel with that id; false when there is none.
    virtual bool Key(uint32_t id, float& value) const;

    // A channel for child `id` (the two channel ids only); nothing for a child without keys.
    void CreateAnim(CHUNKFILE* chunk, uint32_t id);
    // Moves the channel's key pointers to the current frame; the key's frame and the frame.
    void GetKeys(SParamAnim& channel, int32_t& keyFrame, float& frame) const;
    // Exchanges start frame, end frame, fps, loop and current frame; unless `flag`, then
    // rebuilds the channels from `chunk`.
    void LoadSave(ISerializerStream& stream, bool flag, CHUNKFILE* chunk);

    int32_t m_lStartFrameNo = 0;
    int32_t m_lEndFrameNo = 0;
    REFTAB32 m_Channels;   // SParamAnim records, owned
    float m_fFps = 0.0f;
    bool m_bLoop = false;
    float m_fFrameNr = 0.0f;

private:
    void DeleteChannels();
};
