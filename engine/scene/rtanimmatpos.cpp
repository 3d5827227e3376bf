/*
 * Turns a time into a pose in two steps: time to a frame within the selected range, then frame to
 * a sample position at which ZKeysDepack unpacks both channels. SetChunkFile is the gate: it keeps
 * a chunk only after both channels pass the check, and Run and the frame setters fall back when
 * there is none. The chunk has to be set before the frame range, because the clamping reads its
 * header.
 */
#include "engine/scene/rtanimmatpos.h"

#include "engine/foundation/quat.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/rtanimkeys.h"
#include "engine/scene/rtanimtrunc.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

bool ZRunMatPosAnim::Header(SHeader& header) const
{
    // The streams live in the scene's static buffer: no scene, no animation.
    if (!m_pChunkFile || !g_pEngineData || !g_pEngineData->GetStaticBuffer())
        return false;
    // No size check is needed here, because SetChunkFile keeps only chunks that hold a full
    // header. Copying the bytes avoids any demand on their alignment.
    std::memcpy(&header, m_pChunkFile->Data(), sizeof header);
    return true;
}

void ZRunMatPosAnim::SetChunkFile(CHUNKFILE* chunk)
{
    // Cleared first, so that each early return below leaves the player without an animation, even
    // if it had one before.
    m_pChunkFile = nullptr;
    if (!chunk)
        return;
    SHeader h;
    const uint8_t* data = chunk->Data();
    if (!data || chunk->DataSize() < sizeof h) {
        SDL_Log("scene: matrix animation refused: header cut short");
        return;
    }
    std::memcpy(&h, data, sizeof h);
    const uint8_t* buffer = g_pEngineData ? g_pEngineData->GetStaticBuffer() : nullptr;
    const uint32_t size = g_pEngineData ? g_pEngineData->m_lStaticSize : 0;
    // Run divides by the frames per sample, so a value below 1 is refused. The key sizes are 8
    // bytes for four i16 and 12 for three floats.
    if (h.m_lFramesPerSample < 1 ||
        !ZKeysDepack::Check(buffer, size, h.m_lSamples, h.m_lRotSampleToKey, h.m_lRotKeyToSample, h.m_lRotKeys, 8) ||
        !ZKeysDepack::Check(buffer, size, h.m_lSamples, h.m_lPosSampleToKey, h.m_lPosKeyToSample, h.m_lPosKeys, 12)) {
        SDL_Log("scene: matrix animation refused: key streams do not fit the scene data");
        return;
    }
    m_pChunkFile = chunk;
}

void ZRunMatPosAnim::Create(CHUNKFILE* chunk, TIMETYPE startTime, bool loop, float fps)
{
    SetChunkFile(chunk);
    m_fStTime = startTime;
    m_bLoop = loop;
    m_fFPS = fps;
    if (m_pChunkFile) {
        // These calls must follow SetChunkFile. For frames 10 to 50, the start 0 is raised to 10,
        // and the end -1, being below the first frame, selects 50.
        SetFrameStart(0.0f);
        SetFrameEnd(-1.0f);
    }
}

void ZRunMatPosAnim::SetFrameStart(float frame)
{
    SHeader h;
    if (!Header(h)) {
        m_fFrameStart = frame;
        return;
    }
    // Written so that NaN takes the first branch.
    if (!(frame >= float(h.m_lFirstFrame)))
        m_fFrameStart = float(h.m_lFirstFrame);
    else
        m_fFrameStart = frame < float(h.m_lLastFrame) ? frame : float(h.m_lLastFrame);
}

void ZRunMatPosAnim::SetFrameEnd(float frame)
{
    SHeader h;
    if (!Header(h)) {
        m_fFrameEnd = frame;
        return;
    }
    if (!(frame >= float(h.m_lFirstFrame)))
        m_fFrameEnd = float(h.m_lLastFrame);
    else
        m_fFrameEnd = frame < float(h.m_lLastFrame) ? frame : float(h.m_lLastFrame);
}

float ZRunMatPosAnim::GetAnimEndTime() const
{
    SHeader h;
    return Header(h) ? float(h.m_lLastFrame) : 0.0f;
}

float ZRunMatPosAnim::Run(TIMETYPE time, float* matrix, float* position, float /*spare*/)
{
    SHeader h;
    if (!Header(h)) {
        mreset(matrix);
        position[0] = position[1] = position[2] = 0.0f;
        return 0.0f;
    }
    // Frame position p in 1/1024 frames (64-bit: long runs at high rates do not wrap).
    int64_t elapsed = int64_t(time.secs) - m_fStTime.secs;
    // A time before the start holds the start frame.
    if (elapsed < 0)
        elapsed = 0;
    const bool backwards = m_fFrameStart > m_fFrameEnd;
    if (backwards)
        elapsed = -elapsed;
    const int64_t start = RtAnimTrunc(m_fFrameStart * 1024.0f);
    // Ticks of 1/1024 s times frames per second give 1/1024 frames: 512 ticks at 30 fps add 15360,
    // which is 15 frames. The fraction of the rate is dropped, so 29.97 runs as 29.
    const int64_t p = start + elapsed * RtAnimTrunc(m_fFPS);

    bool ended = false;
    if (!m_bLoop) {
        const double end = double(m_fFrameEnd) * 1024.0;
        ended = backwards ? double(p) <= end : double(p) >= end;
    }
    float frame;
    if (ended) {
        frame = m_fFrameEnd;
    } else {
        // A range shorter than one frame has no loop to wrap in: it stays at its start.
        const int64_t range = RtAnimTrunc(m_fFrameEnd - m_fFrameStart) * 1024;
        if (m_fFrameEnd == m_fFrameStart || range == 0)
            frame = m_fFrameStart;
        else
            frame = m_fFrameStart + float((p - start) % range) / 1024.0f;
    }

    // With first frame 0 and 2 frames per sample, frame 7 is sample 3.5, halfway between two
    // samples. The cap keeps frames beyond the last sample on that sample.
    float s = (frame - float(h.m_lFirstFrame)) / float(h.m_lFramesPerSample);
    if (s > float(h.m_lSamples - 1))
        s = float(h.m_lSamples - 1);

    const uint8_t* buffer = g_pEngineData->GetStaticBuffer();
    float q[4];
    ZKeysDepack::DepackV3(position, s, h.m_lSamples, buffer + h.m_lPosSampleToKey, buffer + h.m_lPosKeyToSample,
                          buffer + h.m_lPosKeys);
    ZKeysDepack::DepackQ4(q, s, h.m_lSamples, buffer + h.m_lRotSampleToKey, buffer + h.m_lRotKeyToSample,
                          buffer + h.m_lRotKeys);
    quattomat(matrix, q);
    return ended ? -1.0f : s;
}

void ZRunMatPosAnim::LoadObject(IInputSerializerStream& stream)
{
    stream.Exchange("m_fStTime", m_fStTime.secs);
    stream.Exchange("m_fFPS", m_fFPS);
    stream.Exchange("m_bLoop", m_bLoop);
    stream.Exchange("m_fFrameStart", m_fFrameStart);
    stream.Exchange("m_fFrameEnd", m_fFrameEnd);
    // The chunk must already be set for the clamping to happen; without one the loaded range is
    // kept as it is. Truncation turns a saved 12.75 into 12.
    if (m_pChunkFile) {
        SetFrameStart(std::trunc(m_fFrameStart));
        SetFrameEnd(std::trunc(m_fFrameEnd));
    }
}

void ZRunMatPosAnim::SaveObject(IOutputSerializerStream& stream)
{
    stream.Exchange("m_fStTime", m_fStTime.secs);
    stream.Exchange("m_fFPS", m_fFPS);
    stream.Exchange("m_bLoop", m_bLoop);
    stream.Exchange("m_fFrameStart", m_fFrameStart);
    stream.Exchange("m_fFrameEnd", m_fFrameEnd);
}
