// The sound module's lookups in the scene's packed sound block.
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"

#include <SDL3/SDL_log.h>

namespace {

// Nested containers are data: resolving one stops after this many steps.
constexpr int kMaxContainerDepth = 32;

}  // namespace

bool ZDllSound::InstallSounds(char* block, unsigned size)
{
    // A null block is installed with size 0 whatever size the caller passed, so no length is kept
    // for data that is not there.
    m_PackedData.Install(block, block ? size : 0);
    return true;
}

char* ZDllSound::GetPackedDataFromIndex(uint32_t index) const
{
    if (!index || !m_PackedData.Block() || index > m_PackedData.Size())
        return nullptr;
    return m_PackedData.Block() + index;
}

// A record needs its type word inside the block.
ZAudioTypeBase::ZPackedBase* ZDllSound::GetPackedObject(uint32_t index) const
{
    // Index 0 means no record. The range check comes before the read, so the type word is fetched
    // only when its four bytes lie in the block, and a type of eTypeCount or above is refused.
    if (!index || !m_PackedData.Fits(index, 4) || m_PackedData.U32(index) >= ZAudioTypes::eTypeCount)
        return nullptr;
    return reinterpret_cast<ZAudioTypeBase::ZPackedBase*>(m_PackedData.Block() + index);
}

// Controllers have type numbers of their own, and eLast is itself a valid one: the limit is
// inclusive here, unlike eTypeCount in GetPackedObject.
IAudioControllerType::ZPacked* ZDllSound::GetPackedController(uint32_t index) const
{
    if (!index || !m_PackedData.Fits(index, 4) || m_PackedData.U32(index) > ZAudioControllerTypes::eLast)
        return nullptr;
    return reinterpret_cast<IAudioControllerType::ZPacked*>(m_PackedData.Block() + index);
}

ZAudioTypeBase::ZPackedBase* ZDllSound::GetPackedObjectTypeAt(uint32_t type, uint32_t i) const
{
    const uint32_t offset = m_PackedData.TypeAt(type, i);
    // TypeAt answers with an offset into the block; 0 counts as no such record.
    if (!offset || !m_PackedData.Fits(offset, 4))
        return nullptr;
    return reinterpret_cast<ZAudioTypeBase::ZPackedBase*>(m_PackedData.Block() + offset);
}

// The answer does not depend on the order of a and b. The table is laid out as n rows of n words,
// and only the entry with the smaller row first is read. With n = 5 and rows 3 and 1, low is 1 and
// high is 3, so the entry is 1 * 5 + 3 = 8 and the word lies 32 bytes into the table.
uint32_t ZDllSound::GetMapping(uint32_t a, uint32_t b) const
{
    const uint32_t table = m_PackedData.U32(m_PackedData.Directory());
    if (!m_PackedData.Block() || !table)
        return 0;
    ZAudioTypeBase::ZPackedBase* recordA = GetPackedObject(a);
    ZAudioTypeBase::ZPackedBase* recordB = GetPackedObject(b);
    if (!recordA || !recordB)
        return 0;
    auto row = [](ZAudioTypeBase::ZPackedBase* record, int64_t& i) {
        const uint32_t type = record->GetType();
        if (type != ZAudioTypes::eMapA && type != ZAudioTypes::eMapB)
            return false;
        // Map indices count from 1. A stored 0 becomes -1 here and is refused by the range check
        // below, which is why the rows are signed 64-bit values.
        i = int64_t(static_cast<ZAudioMapRecord*>(record)->MapIndex()) - 1;
        return true;
    };
    int64_t ia = 0;
    int64_t ib = 0;
    if (!row(recordA, ia) || !row(recordB, ib))
        return 0;
    // Records of both map types share one numbering, so the side of the table is the sum of the
    // two counts.
    const int64_t n = int64_t(m_PackedData.TypeCount(ZAudioTypes::eMapA)) + m_PackedData.TypeCount(ZAudioTypes::eMapB);
    if (ia < 0 || ib < 0 || ia >= n || ib >= n)
        return 0;
    // The counts come from the data: an entry that no 32-bit offset reaches answers 0, and is
    // found so without overflowing.
    const uint64_t low = uint64_t(ia < ib ? ia : ib);
    const uint64_t high = uint64_t(ia < ib ? ib : ia);
    uint64_t entry = 0;
    if (__builtin_mul_overflow(low, uint64_t(n), &entry) || __builtin_add_overflow(entry, high, &entry) ||
        entry > (0xFFFFFFFFu - table) / 4)
        return 0;
    return m_PackedData.U32(table + 4 * static_cast<uint32_t>(entry));
}

// A wave record answers itself and a sound record leads to its wave in one step; the target must
// really be a wave. Containers and sequences are not followed and give null, so the duration and
// mono queries answer 0 and false for them.
ZAudioType<4>::ZPacked* ZDllSound::GetWave(ZAudioTypeBase::ZPackedBase* record) const
{
    if (!record || !m_PackedData.Block())
        return nullptr;
    const uint32_t type = record->GetType();
    if (type == ZAudioTypes::eWave)
        return static_cast<ZAudioType<4>::ZPacked*>(record);
    if (type != ZAudioTypes::eSound)
        return nullptr;
    ZAudioTypeBase::ZPackedBase* wave = GetPackedObject(static_cast<ZAudioType<1>::ZPacked*>(record)->WaveOffset());
    return wave && wave->GetType() == ZAudioTypes::eWave ? static_cast<ZAudioType<4>::ZPacked*>(wave) : nullptr;
}

float ZDllSound::GetWaveDuration(ZAudioType<4>::ZPacked* wave) const
{
    return wave ? wave->Length() : 0.0f;
}

float ZDllSound::GetWaveDuration(int index) const
{
    ZAudioTypeBase::ZPackedBase* record = GetPackedObject(static_cast<uint32_t>(index));
    return record ? GetWaveDuration(GetWave(record)) : 0.0f;
}

ZAudioTypeBase::ZPackedBase* ZDllSound::GetPlayableSound(int index, ZSoundObject* sound) const
{
    auto hasSounds = [this]() {
        return m_PackedData.TypeCount(ZAudioTypes::eSound) || m_PackedData.TypeCount(ZAudioTypes::eWave);
    };
    if (!index || !m_PackedData.Block() || !hasSounds())
        return nullptr;
    ZAudioTypeBase::ZPackedBase* record = GetPackedObject(static_cast<uint32_t>(index));
    if (!record)
        return nullptr;
    uint32_t type = record->GetType();
    if (type == ZAudioTypes::eSound || type == ZAudioTypes::eSequence)
        return record;
    // A bare wave record ends here with null: only sounds and sequences can be returned, directly
    // or out of a container.
    if (type != ZAudioTypes::eContainer)
        return nullptr;
    ZAudioTypeBase::ZPackedBase* next = static_cast<ZAudioType<2>::ZPacked*>(record)->GetNextEntry();
    if (!next)
        return nullptr;
    // The sound object is given the container's first pick, not the record finally returned from
    // deeper down, and it is given even when the walk below ends in null.
    if (sound)
        sound->SetSoundIdx(static_cast<int>(next->AsIndex()));
    // Containers that lead back to one another would never end; the step limit turns such a loop
    // into null.
    for (int depth = 0; next && depth < kMaxContainerDepth; ++depth) {
        type = next->GetType();
        if (type == ZAudioTypes::eSound || type == ZAudioTypes::eSequence)
            return next;
        if (type != ZAudioTypes::eContainer)
            return nullptr;
        next = static_cast<ZAudioType<2>::ZPacked*>(next)->GetNextEntry();
    }
    return nullptr;
}

bool ZDllSound::IsPlayingMono(uint32_t index) const
{
    ZAudioType<4>::ZPacked* wave = GetWave(GetPackedObject(index));
    return wave && (wave->WaveWord() & 1) != 0;
}
