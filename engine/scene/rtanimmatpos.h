// ZRunMatPosAnim: plays a matrix-and-position animation baked into the scene: for a time it
// answers a rotation and a position, unpacked from key streams in the scene's static buffer.
//
// The animation's chunk holds a header of ten 32-bit little-endian words: number of samples,
// first frame, last frame, frames per sample, then the static-buffer offsets of the rotation
// sample-to-key stream, key-to-sample stream and key table, and of the same three for
// positions (see rtanimkeys.h). A chunk whose header or streams do not hold together (checked
// against the static buffer when the chunk is set) is refused: the player then has no
// animation and answers the identity pose.
#pragma once

#include "engine/foundation/timetype.h"

#include <cstdint>

struct CHUNKFILE;
class IInputSerializerStream;
class IOutputSerializerStream;

class ZRunMatPosAnim {
public:
    struct SHeader {
        uint32_t m_lSamples;
        int32_t m_lFirstFrame;
        int32_t m_lLastFrame;
        int32_t m_lFramesPerSample;
        uint32_t m_lRotSampleToKey;
        uint32_t m_lRotKeyToSample;
        uint32_t m_lRotKeys;
        uint32_t m_lPosSampleToKey;
        uint32_t m_lPosKeyToSample;
        uint32_t m_lPosKeys;
    };

    // Exchange start time, fps, loop, frame start and frame end; after loading, with a chunk,
    // the frame range is clamped again from its integer parts.
    virtual void LoadObject(IInputSerializerStream& stream);
    virtual void SaveObject(IOutputSerializerStream& stream);

    // Stores the four; with a chunk, the whole frame range is selected.
    void Create(CHUNKFILE* chunk, TIMETYPE startTime, bool loop, float fps);
    // Null, or a chunk that fails the checks, leaves the player without animation.
    void SetChunkFile(CHUNKFILE* chunk);
    void SetStartTime(TIMETYPE time) { m_fStTime = time; }
    // With a chunk: below the first frame gives the first frame, otherwise at most the last.
    void SetFrameStart(float frame);
    // With a chunk: below the first frame gives the last frame, otherwise at most the last.
    void SetFrameEnd(float frame);
    // The last frame; 0 without a chunk.
    float GetAnimEndTime() const;
    // Evaluates at `time`: the sample position, or -1 when a non-looping animation has passed
    // its end (the pose is then the end frame's). Without a chunk: 0 and the identity pose.
    // `spare` takes no part.
    float Run(TIMETYPE time, float* matrix, float* position, float spare = 0.0f);

    TIMETYPE m_fStTime;
    float m_fFPS = 0.0f;
    bool m_bLoop = false;
    CHUNKFILE* m_pChunkFile = nullptr;
    float m_fFrameStart = 0.0f;
    float m_fFrameEnd = 0.0f;

private:
    bool Header(SHeader& header) const;
};
