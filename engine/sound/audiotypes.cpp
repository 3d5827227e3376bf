/*
 * Reads and updates packed sound records in place: a view's address becomes an offset in the
 * installed block, and fields are reached through that block. Lists build on this access, and
 * containers, sound sets and groups build on lists. Containers choose their next entry and keep
 * the selection state in the record itself. Groups derive volume and pitch from their parent chain
 * and use a list of sound references to enforce a limit. The bit table must be built before a
 * no-repeat container picks an entry.
 */
#include "engine/sound/audiotypes.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/packeddata.h"

#include <unordered_set>
#include <vector>

namespace Audio {

ZPackedData* Packed()
{
    ZDllSound* module = Module();
    return module ? &module->m_PackedData : nullptr;
}

}  // namespace Audio

namespace {

// The block offset of a field of a record view; false when the record lies in no block.
bool At(const ZPackedView* view, uint32_t field, Audio::ZPackedData*& data, uint32_t& at)
{
    data = Audio::Packed();
    uint32_t offset = 0;
    if (!data || !data->OffsetOf(view, offset) || field > 0xFFFFFFFFu - offset)
        return false;
    // The test above rules out a wrap here: with offset 0xFFFFFFF0 a field of 15 passes and 16 is
    // refused. Whether the position lies inside the block is left to the accessor that uses it.
    at = offset + field;
    return true;
}

ZAudioTypeBase::ZPackedBase* Lookup(uint32_t index)
{
    ZDllSound* module = Audio::Module();
    return module ? module->GetPackedObject(index) : nullptr;
}

}  // namespace

uint32_t ZPackedView::AsIndex() const
{
    Audio::ZPackedData* data = Audio::Packed();
    uint32_t offset = 0;
    return data && data->OffsetOf(this, offset) ? offset : 0;
}

uint32_t ZPackedView::Field32(uint32_t field) const
{
    Audio::ZPackedData* data;
    uint32_t at;
    return At(this, field, data, at) ? data->U32(at) : 0;
}

uint16_t ZPackedView::Field16(uint32_t field) const
{
    Audio::ZPackedData* data;
    uint32_t at;
    return At(this, field, data, at) ? data->U16(at) : 0;
}

uint8_t ZPackedView::Field8(uint32_t field) const
{
    Audio::ZPackedData* data;
    uint32_t at;
    return At(this, field, data, at) ? data->U8(at) : 0;
}

float ZPackedView::FieldF(uint32_t field) const
{
    Audio::ZPackedData* data;
    uint32_t at;
    return At(this, field, data, at) ? data->F32(at) : 0.0f;
}

void ZPackedView::SetField32(uint32_t field, uint32_t value)
{
    Audio::ZPackedData* data;
    uint32_t at;
    if (At(this, field, data, at))
        data->SetU32(at, value);
}

void ZPackedView::SetField16(uint32_t field, uint16_t value)
{
    Audio::ZPackedData* data;
    uint32_t at;
    if (At(this, field, data, at))
        data->SetU16(at, value);
}

void ZPackedView::SetFieldF(uint32_t field, float value)
{
    Audio::ZPackedData* data;
    uint32_t at;
    if (At(this, field, data, at))
        data->SetF32(at, value);
}

// Controller types.

const IAudioControllerType::ZPacked* IAudioControllerType::GetPackedTemplate() const
{
    static const uint32_t s_Template = 0;
    return reinterpret_cast<const ZPacked*>(&s_Template);
}

// Lists.

uint32_t IAudioTypeList::GetPackedEntry(unsigned i) const
{
    Audio::ZPackedData* data = Audio::Packed();
    const uint32_t table = Table();
    if (!data || i >= Count() || !table || i > (0xFFFFFFFFu - table) / 4)
        return 0;
    return data->U32(table + 4 * i);
}

ZAudioTypeBase::ZPackedBase* IAudioTypeList::GetEntry(uint8_t i) const
{
    if (i >= Count())
        return nullptr;
    return Lookup(GetPackedEntry(i));
}

bool IAudioTypeList::Exists(uint32_t value) const
{
    const unsigned count = WalkCount();
    for (unsigned i = 0; i < count; ++i) {
        if (GetPackedEntry(i) == value)
            return true;
    }
    return false;
}

bool IAudioTypeList::AddEntry(uint32_t value)
{
    // A walk never goes past 255 entries, so the list stops growing there even when its capacity
    // is larger. The fit test covers the full capacity, not just the next slot.
    Audio::ZPackedData* data = Audio::Packed();
    const uint32_t table = Table();
    const uint16_t count = Count();
    const uint16_t capacity = Capacity();
    if (!data || count >= capacity || count >= kMaxWalk || !table || !data->Fits(table, 4u * capacity))
        return false;
    data->SetU32(table + 4u * count, value);
    SetField16(4, static_cast<uint16_t>(count + 1));
    return true;
}

bool IAudioTypeList::ReplaceEntry(uint32_t oldValue, uint32_t newValue)
{
    Audio::ZPackedData* data = Audio::Packed();
    const unsigned count = WalkCount();
    for (unsigned i = 0; i < count; ++i) {
        if (GetPackedEntry(i) == oldValue) {
            // The block needs no null test: without one Count reads 0 and the loop never starts.
            // Only the first match is replaced.
            data->SetU32(Table() + 4 * i, newValue);
            return true;
        }
    }
    return false;
}

bool IAudioTypeList::RemoveEntry(uint32_t value)
{
    Audio::ZPackedData* data = Audio::Packed();
    const unsigned count = WalkCount();
    for (unsigned i = 0; i < count; ++i) {
        if (GetPackedEntry(i) != value)
            continue;
        // Closing the gap keeps the order of the rest: removing A from A, B, C leaves B, C and a
        // count of 2, with the old C still in the third slot but beyond the count.
        const uint32_t table = Table();
        for (unsigned j = i + 1; j < count; ++j)
            data->SetU32(table + 4 * (j - 1), data->U32(table + 4 * j));
        SetField16(4, static_cast<uint16_t>(Count() - 1));
        return true;
    }
    return false;
}

// Audio record header.

const char* ZAudioTypeBase::ZPackedBase::GetResourceName() const
{
    Audio::ZPackedData* data = Audio::Packed();
    const char* name = data ? data->Text(Field32(8)) : nullptr;
    return name ? name : "N/A";
}

IAudioControllerType::ZPacked* ZAudioTypeBase::ZPackedBase::GetControllerAtIndex(uint8_t i) const
{
    const uint32_t table = Field32(16);
    ZDllSound* module = Audio::Module();
    if (!table || !module)
        return nullptr;
    Audio::ZPackedData* data = Audio::Packed();
    return module->GetPackedController(data->U32(table + 4u * i));
}

// Container.

uint32_t ZAudioType<2>::ZPacked::m_iBitTable[32];

// Must run before GetNextEntry is used in no-repeat mode. Until then the table is all zeros, so no
// entry would be marked as played.
void ZAudioType<2>::ZPacked::BuildBitTable()
{
    for (unsigned k = 0; k < 32; ++k)
        m_iBitTable[k] = 1u << k;
}

TAudioTypeList<uint32_t, ZAudioTypeBase::ZPackedBase>& ZAudioType<2>::ZPacked::Entries() const
{
    auto* at = reinterpret_cast<const char*>(this) + 20;
    return *const_cast<TAudioTypeList<uint32_t, ZAudioTypeBase::ZPackedBase>*>(
        reinterpret_cast<const TAudioTypeList<uint32_t, ZAudioTypeBase::ZPackedBase>*>(at));
}

namespace {

float Random01()
{
    return g_pSysInterface ? g_pSysInterface->FRand(nullptr, 0) : 0.0f;
}

}  // namespace

ZAudioTypeBase::ZPackedBase* ZAudioType<2>::ZPacked::GetNextEntry()
{
    auto& list = Entries();
    const unsigned count = list.WalkCount();
    if (!list.Table() || count == 0)
        return nullptr;
    uint32_t mode = Mode();
    if (mode == eRandomNoRepeat && count == 1) {
        // One entry cannot avoid repeating, and a 32-bit mask cannot track more than 32, so both
        // cases fall back to another mode. The fallback is written to the record and stays there
        // even if the count changes later.
        mode = eSequential;
        SetField32(32, mode);
    } else if (mode == eRandomNoRepeat && count > 32) {
        mode = eRandom;
        SetField32(32, mode);
    }
    unsigned index = 0;
    if (mode == eSequential) {
        const uint32_t state = State();
        // A stored position past the end is pulled back to the last entry. With three entries,
        // state 2 plays index 2 and wraps to 0; state 7 does the same.
        index = state < count ? state : count - 1;
        SetField32(28, state + 1 < count ? state + 1 : 0);
    } else if (mode == eRandom) {
        index = static_cast<unsigned>(Random01() * float(count));
    } else if (mode == eRandomNoRepeat) {
        // The state is the mask of the entries played in this round. With up to 27 entries its
        // top five bits keep the last entry of the round before (plus one), which the first pick
        // of a new round leaves out: every round plays each entry once and never opens with the
        // entry that closed the round before.
        const bool keepsLast = count <= kLastShift;
        const uint32_t state = State();
        const uint32_t all = count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
        uint32_t mask = (keepsLast ? state & ((1u << kLastShift) - 1) : state) & all;
        const uint32_t last = keepsLast ? state >> kLastShift : 0;
        // With three entries, state 5 means 0 and 2 are played, so only 1 is free. Picking it
        // fills the mask to 7, and the stored state becomes 2 << 27. The next call sees an empty
        // mask and last 2, skips index 1 and chooses between 0 and 2.
        unsigned free[32];
        unsigned freeCount = 0;
        for (unsigned k = 0; k < count; ++k) {
            if (mask & m_iBitTable[k])
                continue;
            if (mask == 0 && last && k == last - 1 && count > 1)
                continue;
            free[freeCount++] = k;
        }
        if (freeCount == 0) {
            // A full mask is not stored for the count in use, so this is reached when the record
            // arrives with one or its count has shrunk. The round then restarts at entry 0.
            mask = 0;
            index = 0;
        } else {
            unsigned pick = static_cast<unsigned>(Random01() * float(freeCount));
            if (pick >= freeCount)
                pick = freeCount - 1;
            index = free[pick];
        }
        // With 28 to 32 entries there is no room for the five-bit last entry, so a finished round
        // leaves its bit set in the new mask instead. That entry is then kept out of the whole
        // next round, not only its first pick.
        mask |= m_iBitTable[index];
        if (mask == all)
            mask = keepsLast ? (index + 1) << kLastShift : m_iBitTable[index];
        SetField32(28, mask);
    } else {
        return nullptr;
    }
    if (index >= count)
        index = count - 1;
    return list.GetEntry(static_cast<uint8_t>(index));
}

// Enumerated sound set.

TAudioTypeList<uint32_t, uint32_t>& ZAudioType<5>::ZPacked::Entries() const
{
    auto* at = reinterpret_cast<const char*>(this) + 20;
    return *const_cast<TAudioTypeList<uint32_t, uint32_t>*>(reinterpret_cast<const TAudioTypeList<uint32_t, uint32_t>*>(at));
}

uint32_t ZAudioType<5>::ZPacked::GetSoundIndexFromEnum(uint8_t value) const
{
    return Entries().GetPackedEntry(value);
}

// Group.

TAudioTypeList<uint32_t, ZAudioType<23>::ZPacked>& ZAudioType<23>::ZPacked::Children() const
{
    auto* at = reinterpret_cast<const char*>(this) + 20;
    return *const_cast<TAudioTypeList<uint32_t, ZPacked>*>(reinterpret_cast<const TAudioTypeList<uint32_t, ZPacked>*>(at));
}

TAudioTypeList<uint32_t, uint32_t>& ZAudioType<23>::ZPacked::Registered() const
{
    // These entries are sound references, not record offsets, so they are read with GetPackedEntry
    // and resolved by Sound; GetEntry would look them up as records.
    auto* at = reinterpret_cast<const char*>(this) + 28;
    return *const_cast<TAudioTypeList<uint32_t, uint32_t>*>(reinterpret_cast<const TAudioTypeList<uint32_t, uint32_t>*>(at));
}

ZAudioType<23>::ZPacked* ZAudioType<23>::ZPacked::GetMaster() const
{
    ZAudioTypeBase::ZPackedBase* parent = Lookup(Field32(64));
    if (!parent || parent->GetType() != ZAudioTypes::eGroup)
        return nullptr;
    return static_cast<ZPacked*>(parent);
}

const char* ZAudioType<23>::ZPacked::GetName() const
{
    Audio::ZPackedData* data = Audio::Packed();
    const char* name = data ? data->Text(Field32(60)) : nullptr;
    return name ? name : "";
}

void ZAudioType<23>::ZPacked::SetValues(const ZValues& values)
{
    SetFieldF(36, values.m_fVolume);
    SetFieldF(40, values.m_fPitch);
    SetField16(44, values.m_sLimit);
    RecalculateTree();
}

void ZAudioType<23>::ZPacked::RecalculateValues()
{
    RecalculateTree();
}

// Walks up through the parents' own values rather than their computed ones, so the result does not
// depend on the order in which groups are recomputed.
void ZAudioType<23>::ZPacked::Recalculate()
{
    SetFieldF(48, OwnVolume());
    SetFieldF(52, OwnPitch());
    SetField16(56, Limit());
    float volume = OwnVolume();
    float pitch = OwnPitch();
    const ZPacked* parent = GetMaster();
    for (int step = 0; parent && step < kMaxDepth; ++step) {
        volume *= parent->OwnVolume();
        pitch += parent->OwnPitch();
        parent = parent->GetMaster();
    }
    // The cap applies to the finished product: own volume 1.5 under a parent of 0.5 gives 0.75,
    // not 0.5. Without PitchSum the group's own pitch, stored above, stands. The limit is not
    // inherited.
    SetFieldF(48, volume > 1.0f ? 1.0f : volume);
    if (PitchSum())
        SetFieldF(52, pitch);
}

void ZAudioType<23>::ZPacked::RecalculateTree()
{
    // Child lists are data: they may name a group twice or lead back up the tree. A group's
    // values depend on its own parent chain only, so each group within kMaxDepth steps is
    // recomputed once, taken in the order of its fewest steps.
    struct SReached {
        ZPacked* m_pGroup;
        int m_iDepth;
    };
    std::vector<SReached> reached{{this, 0}};
    std::unordered_set<const ZPacked*> seen{this};
    for (size_t next = 0; next < reached.size(); ++next) {
        // Taken by value: push_back below may move the vector's storage, which would leave a
        // reference dangling.
        const SReached at = reached[next];
        at.m_pGroup->Recalculate();
        if (at.m_iDepth >= kMaxDepth)
            continue;
        auto& children = at.m_pGroup->Children();
        const unsigned n = children.WalkCount();
        for (unsigned i = 0; i < n; ++i) {
            ZAudioTypeBase::ZPackedBase* child = children.IAudioTypeList::GetEntry(static_cast<uint8_t>(i));
            if (!child || child->GetType() != ZAudioTypes::eGroup)
                continue;
            auto* group = static_cast<ZPacked*>(child);
            if (seen.insert(group).second)
                reached.push_back({group, at.m_iDepth + 1});
        }
    }
}

namespace {

bool IsOneShot(const ZSoundObject& sound)
{
    return (sound.m_lFlags & ZSoundObject::kFreeWhenStopped) && !(sound.m_lFlags & ZSoundObject::kLooping);
}

// Destroys a one-shot sound, stops any other.
void DropSound(ZSoundObject& sound)
{
    // Destroy ends the object, so a one-shot must not be used through this reference afterwards.
    if (IsOneShot(sound))
        ZSoundObject::Destroy(&sound);
    else
        sound.Stop();
}

ZSoundObject* Sound(uint32_t ref)
{
    ZDllSound* module = Audio::Module();
    return module && ref ? module->SRefToPtr(ref) : nullptr;
}

}  // namespace

// True means the sound may go on, not that it was listed: a group without limiting, or one whose
// table is full, also answers true. After false the sound may already be destroyed, so callers
// must not touch it without resolving its reference again.
bool ZAudioType<23>::ZPacked::RegisterSound(ZSoundObject& sound)
{
    if (!Limiting())
        return true;
    auto& list = Registered();
    const uint32_t ref = sound.m_rSelf;
    if (list.Exists(ref))
        return false;
    if (RegisteredCount() < int(Limit())) {
        if (list.AddEntry(ref))
            SetField16(68, static_cast<uint16_t>(RegisteredCount() + 1));
        return true;
    }
    const unsigned count = list.WalkCount();
    ZSoundObject* victim = count ? Sound(list.GetPackedEntry(0)) : nullptr;
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t entry = list.GetPackedEntry(i);
        ZSoundObject* other = Sound(entry);
        // The sound behind this entry no longer resolves, so its slot is reused and the registered
        // count stays as it is.
        if (!other) {
            if (entry == 0)
                return false;
            list.ReplaceEntry(entry, ref);
            return true;
        }
        if (!victim || other->m_fPriority < victim->m_fPriority || !victim->IsPlaying())
            victim = other;
    }
    if (!victim)
        return false;
    // Kept now because dropping the victim may destroy it before its entry is looked up below.
    const uint32_t victimRef = victim->m_rSelf;
    const bool crossFade = CrossFade();
    const bool shortFade = ShortCrossFade();
    // A playing victim yields only to a strictly higher priority: 5 against 5 drops the new sound.
    // The exception is a victim already fading out in a cross-fading group, whose slot passes on
    // at once.
    if (!(sound.m_fPriority > victim->m_fPriority) && victim->IsPlaying()) {
        if ((victim->m_lFlags & ZSoundObject::kFadingOut) && crossFade) {
            if (shortFade)
                sound.SetFadeIn(1.0f, 0.0f, 1.0f);
            else
                sound.SetFadeIn(0.9f, 1.0f, 1.0f);
            list.ReplaceEntry(victimRef, ref);
            return true;
        }
        DropSound(sound);
        return false;
    }
    // With cross-fading the victim is not dropped here; it gives up its slot while its fade-out is
    // set, so it may still be heard beyond the limit.
    if (crossFade && shortFade) {
        victim->SetFadeOut(3.2f, 0.0f, 0.0f);
        sound.SetFadeIn(2.0f, 0.0f, 1.0f);
    } else if (crossFade) {
        victim->SetFadeOut(1.2f, 0.0f, 0.0f);
        sound.SetFadeIn(1.3f, 2.0f, 1.0f);
    } else {
        DropSound(*victim);
    }
    // A victim that was stopped or destroyed has left the list already: the new sound then
    // takes a fresh entry, so the count keeps matching the sounds registered.
    if (!list.ReplaceEntry(victimRef, ref) && list.AddEntry(ref))
        SetField16(68, static_cast<uint16_t>(RegisteredCount() + 1));
    return true;
}

void ZAudioType<23>::ZPacked::UnregisterSound(ZSoundObject& sound)
{
    if (!Limiting())
        return;
    // A sound that already lost its slot is not found, which keeps the count from being lowered
    // twice for one slot.
    if (!Registered().RemoveEntry(sound.m_rSelf))
        return;
    const int16_t count = RegisteredCount();
    SetField16(68, static_cast<uint16_t>(count > 0 ? count - 1 : 0));
}
