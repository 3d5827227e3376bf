/*
 * Plays the facial poses of speech by turning keyed tracks into weights over time. Create checks a
 * header against the memory block that holds it and lets UpdateData point the tracks at their
 * packed keys, without copying them. UpdateFrame then replaces the keys whenever the speaking
 * sound has reached its next step, while GetPoseWeight evaluates a track at a given time. The
 * block's memory must therefore outlive the keys that point into it. Loading a saved animation
 * gives its tracks keys of their own, which the next UpdateData drops again.
 */
#include "engine/actors/poseanim.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/lebytes.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"

#include <cstring>
#include <new>

namespace {

// A block set by the caller, which DataBlock prefers to the animation manager's. A null begin
// means none is set.
const uint8_t* s_pBlockBegin = nullptr;
const uint8_t* s_pBlockEnd = nullptr;

// The field is named secs, but UpdateFrame uses its value as ticks, 1024 to each unit of
// m_fLastStepTime.
int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
}

// Compares the bytes left rather than forming p + bytes, which could overflow for a large count.
// The test p <= end comes first, so the difference is not negative when converted to size_t.
bool Inside(const uint8_t* p, size_t bytes, const uint8_t* begin, const uint8_t* end)
{
    return p && begin && p >= begin && p <= end && size_t(end - p) >= bytes;
}

}  // namespace

ZPoseAnim::FAdvanceSpeechPose ZPoseAnim::s_pAdvanceSpeechPose = nullptr;

// ---------------------------------------------------------------------------------------------
// Keys and tracks

void SPoseKey::Exchange(ISerializerStream& stream)
{
    stream.Exchange(ZToken::Void, m_iFrame);
    stream.Exchange(ZToken::Void, m_cValue);
}

// Packed keys are three bytes apart, so key 2 has its frame in bytes 6 and 7 and its value in byte
// 8. Owned keys are an SPoseKey array, whose spacing may differ through padding, so m_bOwnsKeys
// must match the memory behind m_pKeys. The index is not checked here or in KeyValue.
uint16_t ZPoseModel::KeyFrame(int k) const
{
    if (m_bOwnsKeys)
        return reinterpret_cast<const SPoseKey*>(m_pKeys)[k].m_iFrame;
    return ReadLE16(m_pKeys + 3 * k);
}

uint8_t ZPoseModel::KeyValue(int k) const
{
    if (m_bOwnsKeys)
        return reinterpret_cast<const SPoseKey*>(m_pKeys)[k].m_cValue;
    return m_pKeys[3 * k + 2];
}

// Frees only an owned copy, since packed keys belong to the data block. The key count is left as
// it is: Exchange calls this after reading the new count and still needs it.
void ZPoseModel::DeleteKeys()
{
    if (m_bOwnsKeys)
        delete[] reinterpret_cast<const SPoseKey*>(m_pKeys);
    m_bOwnsKeys = 0;
    m_pKeys = nullptr;
}

void ZPoseModel::ResetIndex()
{
    m_iCurrentKey = 0;
    m_bActive = 1;
}

float ZPoseModel::GetWeight(float seconds)
{
    m_iCurrentKey = 0;
    const float f = seconds * 25.0f;
    const int n = m_pKeys ? m_iKeyCount : 0;
    // Before the first key the weight is 0, and the negated test sends a time that is not a number
    // the same way. From the last key on, its value is held.
    if (n == 0 || !(f >= float(KeyFrame(0))))
        return 0.0f;
    if (n == 1)
        return float(KeyValue(0)) / 256.0f;
    if (f >= float(KeyFrame(n - 1))) {
        m_iCurrentKey = uint16_t(n - 1);
        return float(KeyValue(n - 1)) / 256.0f;
    }
    int j = 0;
    // With five keys at frames 0, 10, 20, 30 and 40 and f = 12, this stops at j = 1, and
    // m_iCurrentKey becomes 2.
    while (j + 1 < n && float(KeyFrame(j + 1)) < f)
        ++j;
    // Key j's frame <= f <= key j+1's frame.
    m_iCurrentKey = uint16_t(j + 1);
    const float f0 = float(KeyFrame(j)), f1 = float(KeyFrame(j + 1));
    // Two keys on the same frame would make the divisions below divide by zero.
    if (f1 <= f0)
        return float(KeyValue(j)) / 256.0f;
    const int left = n - j;
    float value;
    // The piece depends on the neighbours available. The cubic needs a key before j and three
    // after it, and the last interval has only its two ends and is linear. The rest use three
    // keys: five keys give quadratic, cubic, quadratic and linear pieces in turn.
    if (j >= 1 && left > 3) {
        const float x = (f - f0) / (f1 - f0);
        const float p0 = KeyValue(j - 1), p1 = KeyValue(j), p2 = KeyValue(j + 1), p3 = KeyValue(j + 2);
        value = 0.5f * (2.0f * p1 + x * (p2 - p0) + x * x * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                        x * x * x * (3.0f * p1 - p0 - 3.0f * p2 + p3));
    } else if (left <= 2) {
        const float x = (f - f0) / (f1 - f0);
        value = float(KeyValue(j)) + x * (float(KeyValue(j + 1)) - float(KeyValue(j)));
    } else {
        const float f2 = float(KeyFrame(j + 2));
        const float x = f2 > f0 ? (f - f0) / (f2 - f0) : 0.0f;
        const float p0 = KeyValue(j), p1 = KeyValue(j + 1), p2 = KeyValue(j + 2);
        // The middle key only pulls the curve towards itself. For values 0, 100, 0 at frames 0,
        // 10, 20 and f = 5, x is 0.25 and the value 37.5, a weight of about 0.146.
        value = (1.0f - x) * (1.0f - x) * p0 + 2.0f * x * (1.0f - x) * p1 + x * x * p2;
    }
    return value / 256.0f;
}

// Saving and loading share the order of the first fields, with the key count ahead of the keys.
// Keys are written through KeyFrame and KeyValue, so packed and owned ones give the same stream.
void ZPoseModel::Exchange(ISerializerStream& stream)
{
    const ZToken v = ZToken::Void;
    stream.Exchange(v, m_cPoseId);
    stream.Exchange(v, m_iCurrentKey);
    stream.Exchange(v, m_iKeyCount);
    bool active = m_bActive != 0;
    stream.Exchange(v, active);
    m_bActive = active ? 1 : 0;
    bool hasKeys = stream.IsSaving() && m_pKeys && m_iKeyCount > 0;
    stream.Exchange(v, hasKeys);
    if (stream.IsSaving()) {
        for (int k = 0; hasKeys && k < m_iKeyCount; ++k) {
            SPoseKey key{KeyFrame(k), KeyValue(k)};
            key.Exchange(stream);
        }
        return;
    }
    DeleteKeys();
    if (!hasKeys || m_iKeyCount == 0) {
        m_iCurrentKey = 0;
        return;
    }
    // Restored keys are a private copy; the count comes from the stream, so they are read one by
    // one while the stream holds them.
    auto* keys = new (std::nothrow) SPoseKey[m_iKeyCount];
    if (!keys) {
        m_iKeyCount = 0;
        return;
    }
    // The cast is valid only because the saving path has already returned.
    auto* input = static_cast<IInputSerializerStream*>(&stream);
    for (int k = 0; k < m_iKeyCount; ++k) {
        if (input->IsFailed()) {
            // The track is cut to the keys tried so far, so the untouched rest of the array is not
            // evaluated.
            m_iKeyCount = uint16_t(k);
            break;
        }
        keys[k].Exchange(stream);
    }
    m_pKeys = reinterpret_cast<const uint8_t*>(keys);
    m_bOwnsKeys = 1;
    if (m_iCurrentKey > m_iKeyCount)
        m_iCurrentKey = m_iKeyCount;
}

// ---------------------------------------------------------------------------------------------
// The animation

void ZPoseAnim::SetDataBlock(const uint8_t* begin, const uint8_t* end)
{
    s_pBlockBegin = begin;
    s_pBlockEnd = begin ? end : nullptr;
}

bool ZPoseAnim::DataBlock(const uint8_t*& begin, const uint8_t*& end)
{
    if (s_pBlockBegin) {
        begin = s_pBlockBegin;
        end = s_pBlockEnd;
        return true;
    }
    const Animation::Manager* m = Animation::manager;
    if (!m || !m->m_pMetaKeys || m->m_lMetaKeysSize == 0)
        return false;
    begin = m->m_pMetaKeys;
    end = begin + m->m_lMetaKeysSize;
    return true;
}

bool ZPoseAnim::DataBlockOf(const uint8_t* data, const uint8_t*& begin, const uint8_t*& end)
{
    // The sound module's meta-data buffers follow one another: together they are one block. A
    // speaking sound that starts again gets its lip data in another buffer, which must still be
    // readable by the pose that the sound's first buffer began.
    constexpr size_t kBuffer = 4096;
    if (ZDllSound* module = data ? Audio::Module() : nullptr) {
        const auto* first = reinterpret_cast<const uint8_t*>(module->GetMetaDataBuffer(0));
        const uint8_t* last = first ? first + kBuffer * ZDllSound::kMetaBuffers : nullptr;
        if (first && data >= first && data < last) {
            begin = first;
            end = last;
            return true;
        }
    }
    return DataBlock(begin, end);
}

ZPoseAnim::~ZPoseAnim()
{
    FreeTracks();
}

void ZPoseAnim::FreeTracks()
{
    delete[] m_pTracks;
    m_pTracks = nullptr;
    m_nTracks = 0;
}

// The caller owns the result. Null is returned for a header outside its block, for failed memory
// and for tracks that leave the block. The sound, start time and time scale keep their defaults
// and are not taken from the data.
ZPoseAnim* ZPoseAnim::Create(const uint8_t* data)
{
    const uint8_t *begin, *end;
    if (!data || !DataBlockOf(data, begin, end) || !Inside(data, kHeaderSize, begin, end))
        return nullptr;
    auto* anim = new (std::nothrow) ZPoseAnim;
    if (!anim)
        return nullptr;
    anim->m_pBlockBegin = begin;
    anim->m_pBlockEnd = end;
    anim->m_lSource = ReadLE32(data);
    anim->m_lDataOffset = ReadLE32(data + 4) + kHeaderSize;
    anim->m_cTrackCount = data[8];
    anim->m_cTrackCountCopy = data[8];
    anim->m_cFirstTrack = 0;
    // The float lies at offset 10, which need not be aligned, so it is copied by bytes.
    std::memcpy(&anim->m_fStepInterval, data + 10, 4);
    if (!(anim->m_fStepInterval >= 0.0f && anim->m_fStepInterval < 1.0e9f))
        anim->m_fStepInterval = 0.0f;   // no number, or no sensible interval: no speech steps
    anim->m_iExpressionId = ReadLE16(data + 14);
    // The array is as long as the header's allocation count says, but no track past the 255th
    // can ever be read: the count byte bounds the tracks.
    int count = data[9] * 256 + data[8];
    // With byte 8 = 3 and byte 9 = 1 the sum is 259, so 255 tracks are allocated and 3 are read.
    // The cap cannot fall below byte 8, so each counted track has an entry.
    count = count < 255 ? count : 255;
    anim->m_nTracks = count;
    anim->m_pTracks = count > 0 ? new (std::nothrow) ZPoseModel[size_t(count)] : nullptr;
    if (count > 0 && !anim->m_pTracks) {
        delete anim;
        return nullptr;
    }
    for (int t = 0; t < count; ++t)
        anim->m_pTracks[t].ResetIndex();
    if (!anim->UpdateData(data + kHeaderSize)) {
        delete anim;
        return nullptr;
    }
    return anim;
}

// Points the tracks at new keys, one after another. A false result is not undone: earlier tracks
// already have their new keys, and later ones keep what they had.
bool ZPoseAnim::UpdateData(const uint8_t* p)
{
    const uint8_t *begin = m_pBlockBegin, *end = m_pBlockEnd;
    // Exchange does not carry the block pointers, so an animation filled from a stream finds its
    // block from the new data.
    if (!begin && !DataBlockOf(p, begin, end))
        return false;
    if (!p || p < begin || p > end)
        return false;
    for (int j = 0; j < m_cTrackCount; ++j) {
        if (size_t(end - p) < 4)
            return false;
        if (j >= m_nTracks)
            return false;
        ZPoseModel& track = m_pTracks[j];
        track.DeleteKeys();
        track.m_cPoseId = p[0];
        const uint16_t keys = ReadLE16(p + 2);
        // A track without keys or with a pose id outside 1 to 59 is switched off, but its bytes
        // are still stepped over so that the next track is found.
        if (keys > 0 && p[0] >= 1 && p[0] < kPoseIdLimit) {
            track.m_pKeys = p + 4;
            track.m_iKeyCount = keys;
            track.ResetIndex();
        } else {
            track.m_pKeys = nullptr;
            track.m_iKeyCount = 0;
            track.m_iCurrentKey = 0;
            track.m_bActive = 0;
        }
        // Ten keys take 34 bytes with the track header.
        const size_t step = 4 + 3 * size_t(keys);
        if (size_t(end - p) < step) {
            // The keys run past the block: the track must not point at them.
            track.m_pKeys = nullptr;
            track.m_iKeyCount = 0;
            track.m_bActive = 0;
            return false;
        }
        p += step;
    }
    return true;
}

bool ZPoseAnim::UpdateFrame()
{
    if (m_fStepInterval == 0.0f)
        return true;
    // With the last step at 2.0, an interval of 0.5 and a scale of 1, the step is due at tick
    // 2560.
    const float due = (m_fLastStepTime + m_fStepInterval * m_fTimeScale) * 1024.0f;
    if (float(NowTicks()) < due)
        return true;
    ZDllSound* module = Audio::Module();
    ZSoundObject* sound = module && m_rSound ? module->SRefToPtr(m_rSound) : nullptr;
    // A missing sound is no failure: the step stays due and is tried again on the next call.
    if (!sound || !sound->m_pSourceLink)
        return true;
    char* speech = static_cast<char*>(sound->m_pSourceLink);
    if (s_pAdvanceSpeechPose && s_pAdvanceSpeechPose(m_rSound, m_cStepCount + 1u, m_cTrackCount, speech)) {
        // Later lip data carries its tracks from its first byte.
        if (!UpdateData(reinterpret_cast<const uint8_t*>(speech)))
            return false;
        m_fLastStepTime = float(NowTicks()) / 1024.0f;
        ++m_cStepCount;
        return true;
    }
    // Without a hook, or when it reports no further step, stepping ends for good unless the
    // interval is set again. The current keys stay in use.
    m_fStepInterval = 0.0f;
    return true;
}

float ZPoseAnim::GetPoseWeight(int track, float time)
{
    if (track < 0 || track >= m_nTracks || time < m_fStartTime || !m_pTracks[track].m_bActive)
        return 0.0f;
    // Time is divided by the scale, so a scale of 2 plays at half speed: one second after the
    // start is track time 0.5, or frame 12.5. A scale of 0 counts as 1.
    const float scale = m_fTimeScale != 0.0f ? m_fTimeScale : 1.0f;
    return m_pTracks[track].GetWeight((time - m_fStartTime) / scale);
}

// Returns 0 for no pose, which cannot clash with a track that has keys, as UpdateData gives keys
// only to ids from 1.
uint8_t ZPoseAnim::GetPoseName(int track) const
{
    if (track < 0 || track >= m_nTracks || !m_pTracks[track].m_pKeys || m_pTracks[track].m_iKeyCount == 0)
        return 0;
    return m_pTracks[track].m_cPoseId;
}

uint8_t ZPoseAnim::GetExpressionID() const
{
    // A stored 103 gives 3, while 0 stands for no expression and gives 255.
    return m_iExpressionId == 0 ? 255 : uint8_t(m_iExpressionId - 100);
}

void ZPoseAnim::Exchange(ISerializerStream& stream)
{
    const ZToken v = ZToken::Void;
    stream.Exchange(v, m_rSound);
    stream.Exchange(v, m_lSource);
    stream.Exchange(v, m_cTrackCount);
    stream.Exchange(v, m_cFirstTrack);
    stream.Exchange(v, m_cTrackCountCopy);
    stream.Exchange(v, m_fStartTime);
    stream.Exchange(v, m_fTimeScale);
    stream.Exchange(v, m_fEndTime);
    stream.Exchange(v, m_lDataOffset);
    stream.Exchange(v, m_fStepInterval);
    stream.Exchange(v, m_fLastStepTime);
    stream.Exchange(v, m_cStepCount);
    stream.Exchange(v, m_iExpressionId);
    if (!stream.IsSaving()) {
        FreeTracks();
        if (m_cTrackCount > 0) {
            m_pTracks = new (std::nothrow) ZPoseModel[m_cTrackCount];
            m_nTracks = m_pTracks ? m_cTrackCount : 0;
        }
        // If the array could not be allocated, the count drops to 0 and no track is read.
        if (m_nTracks < m_cTrackCount)
            m_cTrackCount = uint8_t(m_nTracks);
    }
    const int tracks = m_cTrackCount < m_nTracks ? m_cTrackCount : m_nTracks;
    for (int t = 0; t < tracks; ++t)
        m_pTracks[t].Exchange(stream);
}
