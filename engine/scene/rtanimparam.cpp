/*
 * Builds channel records that point into the animation's chunk and evaluates them by time.
 * CreateAnims replaces all channels; Run then computes the current frame, lets GetKeys place each
 * channel's key pair around it and stores the interpolated value, which Key later hands out. The
 * chunk must therefore outlive the channels, and Key answers with the result of the latest Run
 * that reached the channels.
 */
#include "engine/scene/rtanimparam.h"

#include "engine/foundation/serializer.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/rtanimtrunc.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

int32_t KeyFrame(const unsigned char* key)
{
    int32_t frame;
    std::memcpy(&frame, key, 4);
    return frame;
}

float KeyValue(const unsigned char* key)
{
    float value;
    std::memcpy(&value, key + 4, 4);
    return value;
}

SParamAnim* Channel(REF ref)
{
    return reinterpret_cast<SParamAnim*>(ref);
}

}  // namespace

ZRunParamAnim::~ZRunParamAnim()
{
    DeleteChannels();
}

void ZRunParamAnim::DeleteChannels()
{
    // The table holds the records' addresses as plain references, so they are deleted before Clear
    // forgets them.
    for (int i = 0; i < m_Channels.Count(); ++i)
        delete Channel(m_Channels.GetRefNr(i));
    m_Channels.Clear();
}

bool ZRunParamAnim::Create(CHUNKFILE* chunk, bool loop, float fps)
{
    m_bLoop = loop;
    m_fFps = fps;
    return CreateAnims(chunk);
}

bool ZRunParamAnim::CreateAnims(CHUNKFILE* chunk)
{
    // The old channels go first, even when the new chunk is then refused, since they point into
    // the previous chunk's data.
    DeleteChannels();
    const unsigned char* data = chunk ? chunk->Data() : nullptr;
    if (!data || chunk->DataSize() < 8) {
        SDL_Log("scene: parameter animation refused: no frame range");
        return false;
    }
    std::memcpy(&m_lStartFrameNo, data, 4);
    std::memcpy(&m_lEndFrameNo, data + 4, 4);
    CreateAnim(chunk, kChannel1);
    CreateAnim(chunk, kChannel2);
    return true;
}

void ZRunParamAnim::CreateAnim(CHUNKFILE* chunk, uint32_t id)
{
    if (id != kChannel1 && id != kChannel2)
        return;
    CHUNKFILE* child = chunk->FindChild(static_cast<int>(id));
    if (!child)
        return;
    unsigned count = 0;
    const unsigned char* keys = static_cast<const unsigned char*>(chunk->GetData(static_cast<int>(id), &count));
    // The count is checked against the child's size, in 64 bits so that the product cannot wrap: 3
    // keys need 24 bytes.
    if (!keys || count == 0 || uint64_t(count) * 8 > child->DataSize()) {
        SDL_Log("scene: parameter animation channel %#x left out: its keys do not fit", id);
        return;
    }
    SParamAnim* channel = new SParamAnim;
    channel->m_lId = id;
    channel->m_pFirst = keys;
    // Points at the last key itself, not past it; a single key is first, last, previous and
    // current at once.
    channel->m_pLast = keys + 8 * uint64_t(count - 1);
    channel->m_pPrev = keys;
    channel->m_pCur = count > 1 ? keys + 8 : keys;
    channel->m_fValue = 0.0f;
    m_Channels.Add(reinterpret_cast<REF>(channel));
}

void ZRunParamAnim::GetKeys(SParamAnim& channel, int32_t& keyFrame, float& frame) const
{
    // From the first key, forward while the frame lies past the key, at most to the last.
    const unsigned char* key = channel.m_pFirst;
    // The search restarts at the first key on each call, so a loop's jump back needs no special
    // case. With keys at 0, 10 and 20, frame 12 gives the pair 10 and 20, while frame 10 stops at
    // key 10.
    while (key < channel.m_pLast && m_fFrameNr > float(KeyFrame(key)))
        key += channel.m_lStride;
    channel.m_pCur = key;
    channel.m_pPrev = key > channel.m_pFirst ? key - channel.m_lStride : key;
    keyFrame = KeyFrame(key);
    frame = m_fFrameNr;
}

float ZRunParamAnim::Run(TIMETYPE time)
{
    // This also keeps the period below from being zero in the remainder.
    if (m_lEndFrameNo == 0)
        return -1.0f;
    // q / 2^20 frames elapsed; 64-bit, so end frames of 2,048 and more do not wrap.
    const int64_t q = int64_t(time.secs) * RtAnimTrunc(m_fFps * 1024.0f);
    if (!m_bLoop && (q >> 20) > m_lEndFrameNo)
        return -1.0f;
    const int64_t period = int64_t(m_lEndFrameNo) << 20;
    // At 30 fps, 512 ticks give 15 frames; with end frame 10 the remainder is 5 frames. Dividing
    // by 1024 as an integer first drops what is finer than 1/1024 frame.
    m_fFrameNr = float((q % period) / 1024) / 1024.0f;

    for (int i = 0; i < m_Channels.Count(); ++i) {
        SParamAnim& channel = *Channel(m_Channels.GetRefNr(i));
        int32_t keyFrame;
        float frame;
        GetKeys(channel, keyFrame, frame);
        const int32_t prevFrame = KeyFrame(channel.m_pPrev);
        const float prevValue = KeyValue(channel.m_pPrev);
        const float curValue = KeyValue(channel.m_pCur);
        // Keys at one frame (and the first key itself) give the key's value.
        if (keyFrame == prevFrame)
            channel.m_fValue = curValue;
        else
            channel.m_fValue = prevValue + (curValue - prevValue) * (frame - float(prevFrame)) / float(int64_t(keyFrame) - prevFrame);
    }
    return m_fFrameNr;
}

bool ZRunParamAnim::Key(uint32_t id, float& value) const
{
    for (int i = 0; i < m_Channels.Count(); ++i) {
        const SParamAnim& channel = *Channel(m_Channels.GetRefNr(i));
        if (channel.m_lId == id) {
            value = channel.m_fValue;
            return true;
        }
    }
    return false;
}

void ZRunParamAnim::LoadSave(ISerializerStream& stream, bool flag, CHUNKFILE* chunk)
{
    stream.Exchange("m_lStartFrameNo", m_lStartFrameNo);
    stream.Exchange("m_lEndFrameNo", m_lEndFrameNo);
    stream.Exchange("m_fFps", m_fFps);
    stream.Exchange("m_bLoop", m_bLoop);
    stream.Exchange("m_fFrameNr", m_fFrameNr);
    // Rebuilding reads the start and end frames from the chunk again, over the ones just
    // exchanged, and the channel values stay 0 until the next Run.
    if (!flag && chunk)
        CreateAnims(chunk);
}
