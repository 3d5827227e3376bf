// Sequence sounds: a sequence record's timed entries are spawned as slave sounds of the
// sequence, once per pass, and the sequence restarts or ends when its slaves are done.
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"

#include <cstring>

namespace {

// Nested sequences are data: expansion stops at this depth.
constexpr int kMaxSequenceDepth = 8;

int32_t SequenceNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

uint32_t SequenceWord(const char* at)
{
    uint8_t b[4];
    std::memcpy(b, at, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

int64_t SequenceTicks(float seconds)
{
    const double ticks = double(seconds) * 1024.0;
    // Converting a NaN or an out-of-range double to an integer is undefined, so both are caught
    // first. The negated test also lets NaN in, which becomes 0. In the normal case 1.5 seconds
    // give 1536 ticks.
    if (!(ticks > -1e15))
        return ticks != ticks ? 0 : int64_t(-1e15);
    return ticks < 1e15 ? int64_t(ticks) : int64_t(1e15);
}

}  // namespace

// Walks the entries from m_cSequencePos on, starts a slave for each one that is due and collects
// the slave refs in spawned; the caller gives them their play buffers afterwards.
void ZDllSound::AddSequenceObjects(REFTAB32& spawned, uint32_t ref, int depth)
{
    ZSoundObject* sequence = SRefToPtr(ref);
    if (!sequence || !(sequence->m_fTimeLeft > 0.0f) || (sequence->m_lFlags & ZSoundObject::kPaused))
        return;
    ZAudioTypeBase::ZPackedBase* base = sequence->GetPacked(0);
    if (!base || base->GetType() != ZAudioTypes::eSequence)
        return;
    auto* record = static_cast<ZAudioType<3>::ZPacked*>(base);
    // The position is a byte: a longer table is walked for its first 255 entries.
    const uint32_t count = record->EntryCount() < 255 ? record->EntryCount() : 255u;
    // All entries of this pass are used up; AddSoundSequenceObjects sets the position back to 0
    // for the next one.
    if (sequence->m_cSequencePos >= count)
        return;
    const uint32_t table = record->EntryTable();
    char* block = m_PackedData.Block();
    // An entry takes 12 bytes: kind, time and value. The sum is done in 64 bits so that a large
    // table offset cannot wrap round and pass the size test.
    if (!block || !table || uint64_t(table) + uint64_t(count) * 12 > m_PackedData.Size())
        return;
    sequence->m_lFlags |= ZSoundObject::kSequence;
    const uint8_t mode = record->RepeatMode();
    // Mode 0 plays once, mode 1 loops without a count, and a higher mode is the number of passes:
    // with 3, the third finished pass brings the count to 0. Once kRepeats is set this block is
    // skipped, so the running count is not refilled.
    if (!(sequence->m_lFlags & ZSoundObject::kRepeats) && mode != 0) {
        sequence->m_lFlags |= ZSoundObject::kLooping | ZSoundObject::kSequence;
        if (mode != 1)
            sequence->m_lFlags |= ZSoundObject::kRepeats;
        sequence->m_cRepeatCount = mode;
    }
    const uint8_t volume = record->Volume();
    const bool backwards = (sequence->m_lFlags & ZSoundObject::kBackwards) != 0;
    const int64_t elapsed = int64_t(SequenceNow()) - sequence->m_tStart.secs;
    for (uint32_t i = sequence->m_cSequencePos; i < count; ++i) {
        // Starting a slave in the previous turn may have removed the sequence, so its pointer is
        // fetched again from the ref.
        sequence = SRefToPtr(ref);
        if (!sequence)
            return;
        // Backwards, the table is read from its end: with 4 entries, step 0 takes entry 3.
        const uint32_t index = backwards ? count - 1 - i : i;
        char* entry = block + table + index * 12;
        const uint32_t kind = SequenceWord(entry);
        const float time = float(int32_t(SequenceWord(entry + 4)));
        const uint32_t value = SequenceWord(entry + 8);
        bool allocate = false;
        if (kind >= 2 && kind <= 4) {
            float t = time * 0.001f;
            const float p = sequence->m_fPlayPos;
            // Entries that lie before the play position are counted as done without being played;
            // backwards, the same holds for those after it.
            if (!backwards && t < p) {
                ++sequence->m_cSequencePos;
                continue;
            }
            if (backwards) {
                if (p < t) {
                    ++sequence->m_cSequencePos;
                    continue;
                }
                // Mirrors the time about the play position so that one test serves both
                // directions. From position 5, an entry at 3 becomes 7 and is due 2 seconds after
                // the start.
                t = 2.0f * p - t;
            }
            // An entry at 1500 ms is due at about tick 1536; with a play position of 1 second that
            // is about 512 ticks after the start.
            if (elapsed + SequenceTicks(p) < SequenceTicks(t))
                continue;
            ++sequence->m_cSequencePos;
            // Speech and footsteps belong to bodies with hands, which this engine lacks yet:
            // a speech entry plays nothing and a footstep plays its sound.
            if (kind == 3)
                std::memset(entry + 8, 0, 4);
            allocate = true;
        } else if (kind == 1) {
            // A kind 1 entry ignores its time and waits for the trigger flag. The flag is cleared
            // on use, so one trigger releases one entry.
            if (!(sequence->m_lFlags & ZSoundObject::kSequenceTrigger))
                continue;
            sequence->m_lFlags &= ~ZSoundObject::kSequenceTrigger;
            ++sequence->m_cSequencePos;
            allocate = true;
        }
        if (!allocate)
            continue;
        // The position has already moved on, so when no object is free the entry is dropped for
        // this pass, not tried again.
        ZSoundObject* slave = AllocateObject();
        if (!slave)
            continue;
        const uint32_t slaveRef = slave->m_rSelf;
        // Volume is a percentage, and 0 leaves the slave's own volume alone: 80 gives 0.8, while
        // 150 is capped at 1.
        if (volume != 0) {
            const float v = float(volume) / 100.0f;
            slave->m_fVolume = v < 1.0f ? v : 1.0f;
        }
        slave->SetOrigSoundIdx(kind == 3 ? 0 : static_cast<int>(value));
        slave->m_rOwnerGeom = sequence->m_rOwnerGeom;
        slave->m_rParentGeom = sequence->m_rParentGeom;
        std::memcpy(slave->m_vLocalPos, sequence->m_vLocalPos, sizeof slave->m_vLocalPos);
        std::memcpy(slave->m_vLocalDir, sequence->m_vLocalDir, sizeof slave->m_vLocalDir);
        if (sequence->m_pAudioGroup && sequence->m_pAudioGroup != slave->m_pAudioGroup)
            slave->m_pAudioGroup = sequence->m_pAudioGroup;
        // The slave is reached through its saved ref from here on, because it may not outlive
        // Start.
        if (!slave->Start()) {
            ZSoundObject::Destroy(SRefToPtr(slaveRef));
            continue;
        }
        slave = SRefToPtr(slaveRef);
        sequence = SRefToPtr(ref);
        if (!slave || !sequence)
            continue;
        slave->m_lFlags |= ZSoundObject::kSlave;
        slave->m_fStartDelay = sequence->m_fStartDelay;
        // The link goes both ways: the sequence lists the slave, and the slave names its master.
        sequence->AddSlave(slaveRef);
        slave->m_rMasterSound = ref;
        ZAudioTypeBase::ZPackedBase* nested = slave->GetPacked(0);
        // A nested sequence is expanded in the same call, so its slaves enter the list ahead of
        // the nested sequence itself.
        if (nested && nested->GetType() == ZAudioTypes::eSequence && depth < kMaxSequenceDepth)
            AddSequenceObjects(spawned, slaveRef, depth + 1);
        spawned.Add(slaveRef);
    }
}

void ZDllSound::AddSoundSequenceObjects()
{
    REFTAB32 spawned;
    // The refs are copied first, because spawning and destroying sounds below can change m_Sources
    // during a walk. Slaves started in this call are not in the copy.
    uint32_t refs[ZSoundObjectManager::kObjects * 2];
    int n = 0;
    RefRun run;
    m_Sources.RunInitNxtRef(run);
    while (const REF* entry = m_Sources.RunNxtRefPtr(run)) {
        if (n < int(sizeof refs / sizeof refs[0]))
            refs[n++] = static_cast<uint32_t>(*entry);
    }
    for (int i = 0; i < n; ++i)
        AddSequenceObjects(spawned, refs[i]);
    spawned.RunInitNxtRef(run);
    while (const REF* entry = spawned.RunNxtRefPtr(run)) {
        // A slave that gets no play buffer is destroyed at once.
        if (!AddNewPlayBuffer(static_cast<uint32_t>(*entry)))
            ZSoundObject::Destroy(SRefToPtr(static_cast<uint32_t>(*entry)));
    }
    for (int i = 0; i < n; ++i) {
        ZSoundObject* sound = SRefToPtr(refs[i]);
        // A nonzero child count means that the current pass is still running, so the sequence is
        // left alone.
        if (!sound || !(sound->m_lFlags & ZSoundObject::kSequence) || sound->m_cChildCount != 0)
            continue;
        // Without looping the first finished pass is the last: the sequence is freed if flagged
        // for that, or else kept with its slaves detached.
        if (!(sound->m_lFlags & ZSoundObject::kLooping)) {
            if (sound->m_lFlags & ZSoundObject::kFreeWhenStopped)
                ZSoundObject::Destroy(sound);
            else
                sound->RemoveSlaves();
            continue;
        }
        if (sound->m_lFlags & ZSoundObject::kRepeats) {
            if (sound->m_cRepeatCount)
                --sound->m_cRepeatCount;
            if (sound->m_cRepeatCount == 0) {
                if (sound->m_lFlags & ZSoundObject::kFreeWhenStopped) {
                    ZSoundObject::Destroy(sound);
                } else {
                    sound->RemoveSlaves();
                    // AddSequenceObjects turns away a sequence with no time left, so a kept one
                    // spawns nothing more.
                    sound->m_fTimeLeft = 0.0f;
                }
                continue;
            }
        }
        ZAudioTypeBase::ZPackedBase* record = GetPlayableSound(sound->m_iOrigSoundIdx, sound);
        if (!record)
            continue;
        // The old slaves are detached before the new pass is set up. Entry times count from
        // m_tStart, so the clock and the position must restart together, or the entries would come
        // due at once.
        sound->RemoveSlaves();
        sound->m_tStart.secs = SequenceNow();
        sound->m_cChildCount = record->GetType() == ZAudioTypes::eSequence
                                   ? static_cast<uint8_t>(static_cast<ZAudioType<3>::ZPacked*>(record)->EntryCount())
                                   : 0;
        sound->m_cSequencePos = 0;
    }
}
