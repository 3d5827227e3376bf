// The sound module's command frame: levels, stops, released paths, start records with their
// groups, the movie volume and the end mark, every record checked to fit the buffer.
#include "engine/foundation/linkreftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/startrecord.h"

#include <cstring>

namespace {

// Room every record leaves for the movie-volume record and the end mark.
constexpr uint32_t kFrameTail = 12 + 4;

// Bytes are laid out low byte first on any host, so 0x45 becomes 45 00 00 00. The copy goes
// through memcpy, so the target needs no alignment.
void FramePut32(char* at, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    std::memcpy(at, bytes, 4);
}

// Cuts toward zero and saturates, because converting a float outside the int32 range is undefined
// in C++. 2147483520 is the largest float below 2^31, so both limits are exact floats.
int32_t FrameTrunc(float value)
{
    // The negated test also catches a value that is not a number, which then yields 0 instead of
    // INT32_MIN.
    if (!(value > -2147483520.0f))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483520.0f)
        return INT32_MAX;
    return int32_t(value);
}

}  // namespace

// The given buffer stays the caller's: only m_pOwnedCmdBuffer is ever freed here, and it is null
// afterwards. Nothing is written into the new buffer until ResetCmdFrame or a record does so.
void ZDllSound::SetCmdFrameBuffer(char* buffer, int32_t size)
{
    delete[] m_pOwnedCmdBuffer;
    m_pOwnedCmdBuffer = nullptr;
    m_pCmdBuffer = m_pCmdCursor = buffer;
    m_iCmdBufferSize = size;
}

// Leaves a frame that is already a valid empty one: the end mark and its size of 8. The cursor
// stays at the start, so the first record overwrites that mark.
void ZDllSound::ResetCmdFrame()
{
    m_pCmdCursor = m_pCmdBuffer;
    if (!m_pCmdBuffer || m_iCmdBufferSize < 8)
        return;
    FramePut32(m_pCmdBuffer, kCmdEnd);
    FramePut32(m_pCmdBuffer + 4, 8);
}

// Only checks and hands out the cursor; the caller advances it once the record is complete. With
// 64 bytes and 20 used, a 28-byte record fits (20 + 28 + 16 = 64) and a 32-byte one gets null.
char* ZDllSound::CmdReserve(uint32_t size)
{
    if (!m_pCmdBuffer || !m_pCmdCursor || m_pCmdCursor < m_pCmdBuffer)
        return nullptr;
    // Sums are made in 64 bits so that a large size cannot wrap and seem to fit; a negative buffer
    // size counts as zero.
    const uint64_t used = uint64_t(m_pCmdCursor - m_pCmdBuffer);
    if (used + size + kFrameTail > uint64_t(m_iCmdBufferSize > 0 ? m_iCmdBufferSize : 0))
        return nullptr;
    return m_pCmdCursor;
}

// Writes all the words or none. The size word inside the record is the caller's to set; it is not
// derived from count.
bool ZDllSound::CmdWrite(const uint32_t* words, uint32_t count)
{
    char* at = CmdReserve(count * 4);
    if (!at)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        FramePut32(at + 4 * i, words[i]);
    m_pCmdCursor = at + count * 4;
    return true;
}

// Once the stop is in the frame the voice becomes 255, which reads as -1 when taken as a signed
// byte: no voice. If the frame is full the voice is kept and the ref is queued.
bool ZDllSound::WriteStop(uint32_t ref, ZSoundObject* sound)
{
    // Sign extension turns a stored 255 into 0xFFFFFFFF, the same word that is sent when the ref
    // has no sound any more.
    const uint32_t voice = sound ? uint32_t(int32_t(static_cast<int8_t>(sound->m_cVoice))) : 0xFFFFFFFFu;
    const uint32_t words[5] = {4, 20, ref, 0, voice};
    if (!CmdWrite(words, 5)) {
        // The frame is full: the stop goes out with a later frame.
        QueueStop(ref);
        return false;
    }
    if (sound)
        sound->m_cVoice = 255;
    return true;
}

// The same RefRun serves the loops in turn, so each one must call RunInitNxtRef first. A level
// record that does not fit is dropped, but its flag stays set and the next frame tries again.
void ZDllSound::BuildFrame(LINKSORTREFTAB& priority, REFTAB32& leftCandidates, REFTAB32& stopList)
{
    RefRun run;
    m_Sources.RunInitNxtRef(run);
    while (const REF* entry = m_Sources.RunNxtRefPtr(run)) {
        ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry));
        if (sound && (sound->m_lFlags & ZSoundObject::kMixLevel)) {
            const uint32_t words[4] = {0x45, 16, static_cast<uint32_t>(*entry),
                                       uint32_t(int32_t(sound->m_cMixLevel))};
            CmdWrite(words, 4);
        }
    }
    stopList.RunInitNxtRef(run);
    while (const REF* entry = stopList.RunNxtRefPtr(run)) {
        const uint32_t ref = static_cast<uint32_t>(*entry);
        WriteStop(ref, SRefToPtr(ref));
    }
    leftCandidates.RunInitNxtRef(run);
    while (const REF* entry = leftCandidates.RunNxtRefPtr(run)) {
        const uint32_t ref = static_cast<uint32_t>(*entry);
        ZSoundObject* sound = SRefToPtr(ref);
        // A negative voice has nothing to stop. That also skips a sound the stop list has just
        // handled, since WriteStop left it at 255. A ref without a sound is still sent.
        if (!sound || static_cast<int8_t>(sound->m_cVoice) >= 0)
            WriteStop(ref, sound);
    }
    if (m_pSoundGraph && m_pSoundGraph->m_ReleasedPaths.Count() > 0) {
        // Three released paths give a record of 12 + 8 * 3 = 36 bytes: three header words, three
        // path numbers and three zero words.
        const uint32_t n = static_cast<uint32_t>(m_pSoundGraph->m_ReleasedPaths.Count());
        // The record's size counts two words per path; the second half is left zero.
        if (char* at = CmdReserve(12 + 8 * n)) {
            std::memset(at, 0, 12 + 8 * n);
            FramePut32(at, 0x32);
            FramePut32(at + 4, 12 + 8 * n);
            FramePut32(at + 8, n);
            uint32_t i = 0;
            m_pSoundGraph->m_ReleasedPaths.RunInitNxtRef(run);
            while (const REF* entry = m_pSoundGraph->m_ReleasedPaths.RunNxtRefPtr(run))
                FramePut32(at + 12 + 4 * i++, static_cast<uint32_t>(*entry));
            m_pCmdCursor = at + 12 + 8 * n;
        }
    }
    AddFilterChainCommands();
    // Starts have to follow the stops. WriteStop sets a voice to 255 and FillStartRecord turns a
    // negative voice into 127; the other way round, a sound in both lists would end the frame with
    // no voice.
    AddSourceCommands(priority);
    AddListenerCommands();
    // The tail kept free by every record above.
    if (m_pCmdBuffer && m_pCmdCursor && m_pCmdCursor - m_pCmdBuffer + int64_t(kFrameTail) <= m_iCmdBufferSize) {
        FramePut32(m_pCmdCursor, 0x46);
        FramePut32(m_pCmdCursor + 4, 12);
        FramePut32(m_pCmdCursor + 8, m_lFmvVolume);
        m_pCmdCursor += 12;
        // The cursor rests on the end mark, not behind it.
        FramePut32(m_pCmdCursor, kCmdEnd);
    }
}

// Call it only with room already reserved: the first call moves an audible sound to playing, so a
// second call would no longer set mode bit 0. False means the wave word holds the fill pattern and
// the record was not filled.
bool ZDllSound::FillStartRecord(ZSoundObject* sound, SStartSoundBase* record, uint32_t ref, uint32_t waveWord)
{
    uint32_t mode = 0;
    if (sound->m_lState == ZSoundObject::eStateAudible) {
        sound->m_lState = ZSoundObject::eStatePlaying;
        mode = 1;
    }
    if (sound->m_lFlags & ZSoundObject::kMetaReady)
        mode |= 2;
    if (static_cast<int8_t>(sound->m_cVoice) < 0)
        sound->m_cVoice = 127;
    if ((waveWord & ~1u) == SStartSoundBase::kFillPattern)
        return false;
    std::memset(record, 0, sizeof *record);
    record->m_lStartMode = mode;
    record->m_lVoice = sound->m_cVoice;
    record->m_lRef = ref;
    record->m_iPriority = FrameTrunc(sound->m_fPriority);
    // The lowest bit of the wave word is not part of the id and is masked off.
    record->m_lWaveId = waveWord & ~1u;
    record->m_lLoop = (sound->m_lFlags & ZSoundObject::kLooping) ? 1 : 0;
    record->m_iPath = sound->m_cPathCount >= 1 ? sound->m_aiPaths[0] : -1;
    record->m_lKind = static_cast<uint32_t>(sound->m_iSourceValue);
    record->m_lHold = 0;
    // The offset goes out in 1/256 steps: a play position of 1.5 is sent as 384.
    record->m_iStartOffset = FrameTrunc(sound->m_fPlayPos * 256.0f);
    record->m_lMixOverride = (sound->m_lFlags & ZSoundObject::kMixLevel) ? 1 : 0;
    return true;
}

bool ZDllSound::AddSourceCommandGeneric(ZSoundObject* sound, SStartSoundBase* /*record*/, uint32_t ref,
                                        ZAudioType<4>::ZPacked* wave)
{
    // Space is checked before FillStartRecord runs, because that call changes the sound's state
    // and voice.
    char* at = CmdReserve(SStartSoundBase::kSize);
    if (!at)
        return false;
    SStartSoundBase record;
    if (!FillStartRecord(sound, &record, ref, wave ? wave->WaveWord() : 0))
        return false;
    AddSourceCommand(sound, &record);
    record.m_lOpcode = SStartSoundBase::kOpcode;
    record.m_lSize = SStartSoundBase::kSize;
    // Little-endian words.
    const uint32_t* words = reinterpret_cast<const uint32_t*>(&record);
    for (uint32_t i = 0; i < SStartSoundBase::kSize / 4; ++i)
        FramePut32(at + 4 * i, words[i]);
    m_pCmdCursor = at + SStartSoundBase::kSize;
    return true;
}

void ZDllSound::AddSourceCommand(ZSoundObject* /*sound*/, SStartSoundBase* record)
{
    record->m_lOpcode = SStartSoundBase::kOpcode;
    record->m_lSize = SStartSoundBase::kSize;
}

// Works in two passes: sounds outside a group start at once in the order of the priority table,
// grouped ones are collected and written afterwards as whole blocks. The limit of 49 counts only
// the ungrouped starts.
void ZDllSound::AddSourceCommands(LINKSORTREFTAB& priority)
{
    uint32_t grouped[ZSoundObjectManager::kObjects];
    uint32_t groupedCount = 0;
    int starts = 0;
    RefRun run;
    priority.RunInitNxtRef(run);
    while (const REF* entry = priority.RunNxtRefPtr(run)) {
        const uint32_t ref = static_cast<uint32_t>(*entry);
        ZSoundObject* sound = SRefToPtr(ref);
        ZAudioTypeBase::ZPackedBase* record = sound ? sound->GetPacked(0) : nullptr;
        ZAudioType<4>::ZPacked* wave = record ? GetWave(record) : nullptr;
        // Words 0 and 1 both mean wave id 0 once the low bit is masked, so there is nothing to
        // start.
        if (!wave || wave->WaveWord() < 2)
            continue;
        if (sound->m_lFlags & ZSoundObject::kGrouped) {
            sound->m_lFlags |= ZSoundObject::kGroupStartPending;
            if (groupedCount < ZSoundObjectManager::kObjects)
                grouped[groupedCount++] = ref;
            continue;
        }
        if (starts == 49)
            break;
        // A start that does not fit waits for a later frame in its state.
        if (!CmdReserve(SStartSoundBase::kSize))
            break;
        ++starts;
        AddSourceCommandGeneric(sound, nullptr, ref, wave);
    }
    // The first pending member writes its whole group and clears the pending flag of each member
    // written, so later entries of that group are skipped here.
    for (uint32_t g = 0; g < groupedCount; ++g) {
        ZSoundObject* lead = SRefToPtr(grouped[g]);
        if (!lead || !(lead->m_lFlags & ZSoundObject::kGroupStartPending))
            continue;
        LINKSORTREFTAB members(32, 0);
        m_RefAlloc.Walk(lead->m_lGroup, [&](uint64_t value) {
            ZSoundObject* member = SRefToPtr(static_cast<uint32_t>(value));
            if (member && (member->m_lFlags & ZSoundObject::kGroupStartPending) &&
                !members.Exists(REF(uint32_t(value))))
                members.AddSort(REF(uint32_t(value)), -(member->m_fPriority + 10.0f), 1);
        });
        const uint32_t n = static_cast<uint32_t>(members.Count());
        // The whole group fits, or it waits for a later frame.
        if (!CmdReserve(12 + 8 * n + n * SStartSoundBase::kSize + 8))
            continue;
        // The size word already covers the ref and voice pairs that the loop below appends: 28 for
        // two members.
        uint32_t words[3] = {0x0a, 12 + 8 * n, n};
        CmdWrite(words, 3);
        RefRun walk;
        members.RunInitNxtRef(walk);
        while (const REF* entry = members.RunNxtRefPtr(walk)) {
            ZSoundObject* member = SRefToPtr(static_cast<uint32_t>(*entry));
            member->m_lFlags &= ~ZSoundObject::kGroupStartPending;
            const uint32_t pair[2] = {static_cast<uint32_t>(*entry), uint32_t(int32_t(int8_t(member->m_cVoice)))};
            CmdWrite(pair, 2);
        }
        members.RunInitNxtRef(walk);
        while (const REF* entry = members.RunNxtRefPtr(walk)) {
            ZSoundObject* member = SRefToPtr(static_cast<uint32_t>(*entry));
            AddSourceCommandGeneric(member, nullptr, static_cast<uint32_t>(*entry), member->GetWave());
        }
        const uint32_t end[2] = {0x0b, 8};
        CmdWrite(end, 2);
    }
}

// Needs two passes because AddToRefChain returns the chain value anew for each ref. Only the value
// after the last ref stands for the full chain, and that one is stored in each sound.
void ZDllSound::GroupSources(REFTAB32& sources)
{
    uint32_t chain = 0;
    RefRun run;
    sources.RunInitNxtRef(run);
    while (const REF* entry = sources.RunNxtRefPtr(run)) {
        if (SRefToPtr(static_cast<uint32_t>(*entry)))
            chain = AddToRefChain(chain, static_cast<uint32_t>(*entry));
    }
    sources.RunInitNxtRef(run);
    while (const REF* entry = sources.RunNxtRefPtr(run)) {
        if (ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry))) {
            sound->m_lFlags |= ZSoundObject::kGrouped;
            sound->m_lGroup = chain;
        }
    }
}
