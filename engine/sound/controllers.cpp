/*
 * Keeps the updaters of a sound's audio controllers: subscribes them to the frame-update event,
 * passes events to them, and saves and reloads them. A ZControllers set holds one owner per audio
 * record, and each owner's list owns its updaters. Deleting an updater also takes it off the frame
 * event. Because an event may change the set that is raising it, owners are first moved to
 * m_Retired, leaving a null slot, and are deleted later by _CleanUp. Code that walks m_Owners
 * therefore has to expect null slots.
 */
#include "engine/sound/controllers.h"

#include "engine/foundation/serializer.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/audiocontrollermanager.h"
#include "engine/sound/dllsound.h"

#include <SDL3/SDL_log.h>

int g_numControllers = 0;

namespace {

using ZUpdaterCall = ZStructEventCall<IAudioControllerType::ZUpdater, void>;

// The slot of the updater's Update receiver in the frame-update event, or -1.
int FindCall(const IAudioControllerType::ZUpdater* updater)
{
    // A receiver is recognised by both its object and its member function, so the event may hold
    // receivers of other kinds, which the cast skips.
    Audio::Events::Container& event = Audio::Events::Event_FrameUpdate;
    for (uint32_t i = 0; i < event.m_lCount; ++i) {
        auto* call = dynamic_cast<ZUpdaterCall*>(event.m_apCalls[i]);
        if (call && call->_HasClass(updater) && call->_HasClassFunction(&IAudioControllerType::ZUpdater::Update))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

IAudioControllerType::ZUpdater::~ZUpdater()
{
    // Tells a caller that is still inside one of this updater's calls that the object is gone and
    // must not be touched again.
    if (m_pGone)
        *m_pGone = true;
    _RemoveEvents();
}

void IAudioControllerType::ZUpdater::SetEnabled(bool enabled)
{
    // Acts on changes alone. A new updater already has m_bEnabled true, so SetEnabled(true) on it
    // returns here and subscribes nothing; _RegisterEvents has to be called for that.
    if (enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    if (enabled)
        _RegisterEvents();
    else
        _RemoveEvents();
}

bool IAudioControllerType::ZUpdater::_RegisterEvents()
{
    // Keeps one receiver per updater, so Update does not run twice in a frame.
    if (FindCall(this) >= 0)
        return true;
    return Audio::Events::Event_FrameUpdate.Add(new ZUpdaterCall(this, &ZUpdater::Update));
}

void IAudioControllerType::ZUpdater::_RemoveEvents()
{
    const int slot = FindCall(this);
    if (slot >= 0)
        Audio::Events::Event_FrameUpdate.Remove(Audio::Events::Event_FrameUpdate.m_apCalls[slot]);
}

void ZAudioControllerUpdaterList::Add(IAudioControllerType::ZUpdater* updater)
{
    // An updater that is not taken here stays with the caller; one that is taken is deleted by
    // Clear.
    if (updater && updater->m_lType != 0)
        m_Items.Append(updater);
}

void ZAudioControllerUpdaterList::Clear()
{
    for (unsigned i = 0; i < m_Items.Size(); ++i)
        delete m_Items[i];
    m_Items.Free();
}

// Runs the same sequence of exchanges for saving and loading. Sounds and records travel as refs
// and indices, and pointers are looked up again on loading.
void ZAudioControllerUpdaterList::Exchange(ISerializerStream& stream, ZSoundObject* owner)
{
    bool refused = false;
    int count = static_cast<int>(m_Items.Size());
    stream.Exchange(ZToken::Void, count);
    const bool saving = stream.IsSaving();
    // The old updaters go even when the saved count is zero, so a load always replaces the list.
    if (!saving)
        Clear();
    if (count <= 0)
        return;
    ZDllSound* module = Audio::Module();
    ZAudioControllerManager* manager = ZAudioControllerManager::Instance();
    // A loaded count is data: one entry needs at least its type byte, so a failed stream ends
    // the walk.
    for (int i = 0; i < count; ++i) {
        if (!saving && static_cast<IInputSerializerStream&>(stream).IsFailed())
            return;
        IAudioControllerType::ZUpdater* updater = saving ? m_Items[static_cast<unsigned>(i)] : nullptr;
        unsigned char type = updater ? static_cast<unsigned char>(updater->m_lType) : 0;
        stream.Exchange(ZToken::Void, type);
        IAudioControllerType* kind = manager ? manager->Type(type) : nullptr;
        // An unknown type has only its type byte in the stream. Saving skips the rest in the same
        // way, so both directions stay in step as long as the same types are known.
        if (!kind)
            continue;
        int soundRef = updater && updater->m_pSound ? static_cast<int>(updater->m_pSound->m_rSelf) : 0;
        int record = updater && updater->m_pRecord ? static_cast<int>(updater->m_pRecord->AsIndex()) : 0;
        int controller = updater && updater->m_pController ? static_cast<int>(updater->m_pController->AsIndex()) : 0;
        // All three values are read before any of them is checked, so an entry that is refused
        // still leaves the stream at the right place.
        stream.Exchange(ZToken::Void, soundRef);
        stream.Exchange(ZToken::Void, record);
        stream.Exchange(ZToken::Void, controller);
        // An updater is made only over a live sound, an audio record and a controller record of
        // the entry's type: updaters read their record and act on their sound from birth.
        ZAudioTypeBase::ZPackedBase* audio =
            !saving && module ? module->GetPackedObject(static_cast<uint32_t>(record)) : nullptr;
        IAudioControllerType::ZPacked* packed =
            !saving && module ? module->GetPackedController(static_cast<uint32_t>(controller)) : nullptr;
        ZSoundObject* sound = !saving && module ? module->SRefToPtr(static_cast<uint32_t>(soundRef)) : nullptr;
        if (sound && owner && sound != owner) {
            if (!refused)
                SDL_Log("sound: saved controller of sound %d in the set of sound %u refused", soundRef,
                        static_cast<unsigned>(owner->m_rSelf));
            refused = true;
            sound = nullptr;
        }
        if (audio && packed && sound && packed->GetType() == type) {
            // The context must be set first: GetNewUpdater takes no arguments, so this is how the
            // new updater gets its records and sound.
            kind->SetContext(audio, packed, sound);
            updater = kind->GetNewUpdater();
            // An updater of another type than the entry's is deleted. The delete also covers a
            // null result.
            if (updater && updater->m_lType == type)
                Add(updater);
            else
                delete updater;
        }
        if (type != 30) {
            const unsigned extra = kind->GetUpdaterSize() > 40 ? kind->GetUpdaterSize() - 40 : 0;
            char none[1];
            stream.ExchangeRaw(ZToken::Void, extra ? nullptr : none, 0);
        }
    }
}

namespace SoundObject {

void ZControllerOwner::Exchange(ISerializerStream& stream, ZSoundObject* sound)
{
    int index = m_pRecord ? static_cast<int>(m_pRecord->AsIndex()) : 0;
    // The record is saved as its index, because its address does not survive a reload. Index 0
    // stands for no record.
    stream.Exchange("Packed", index);
    if (!stream.IsSaving()) {
        ZDllSound* module = Audio::Module();
        m_pRecord = module ? module->GetPackedObject(static_cast<uint32_t>(index)) : nullptr;
    }
    m_List.Exchange(stream, sound);
}

ZControllers::~ZControllers()
{
    Clear();
    m_Owners.Free();
    m_Retired.Free();
}

ZAudioControllerUpdaterList* ZControllers::Add(ZAudioTypeBase::ZPackedBase& record,
                                               IAudioControllerType::ZUpdater* updater)
{
    // A record has at most one owner, so further updaters join its list. The returned pointer
    // points into the owner and is good only until that owner is deleted.
    for (unsigned i = 0; i < m_Owners.Size(); ++i) {
        ZControllerOwner* owner = m_Owners[i];
        if (owner && owner->m_pRecord == &record) {
            owner->m_List.Add(updater);
            return &owner->m_List;
        }
    }
    ZControllerOwner* owner = new ZControllerOwner(&record);
    owner->m_List.Add(updater);
    m_Owners.Append(owner);
    return &owner->m_List;
}

bool ZControllers::Exists(ZAudioTypeBase::ZPackedBase& record) const
{
    for (unsigned i = 0; i < m_Owners.Size(); ++i) {
        if (m_Owners[i] && m_Owners[i]->m_pRecord == &record)
            return true;
    }
    return false;
}

bool ZControllers::RemoveAllExcept(ZAudioTypeBase::ZPackedBase& record)
{
    for (unsigned i = 0; i < m_Owners.Size(); ++i) {
        ZControllerOwner*& owner = m_Owners[i];
        if (owner && owner->m_pRecord != &record) {
            // The owner is set aside, not deleted, because an updater of that very owner may be
            // making this call from within CallEvent. The null slot keeps m_Owners at its size,
            // which CallEvent watches.
            m_Retired.Append(owner);
            owner = nullptr;
        }
    }
    return true;
}

void ZControllers::Clear()
{
    for (unsigned i = 0; i < m_Owners.Size(); ++i) {
        if (m_Owners[i]) {
            m_Retired.Append(m_Owners[i]);
            m_Owners[i] = nullptr;
        }
    }
    // Deletes at once, unlike RemoveAllExcept: after Clear no updater of this set exists.
    _CleanUp();
    m_Owners.Resize(0);
}

void ZControllers::_CleanUp()
{
    for (unsigned i = 0; i < m_Retired.Size(); ++i)
        delete m_Retired[i];
    m_Retired.Resize(0);
    // Compacting moves owners to other slots, so slot numbers taken before this call no longer
    // hold.
    m_Owners.Compact();
}

void ZControllers::CallEvent(Event event)
{
    const unsigned owners = m_Owners.Size();
    // A changed size means an updater added an owner or cleared the set, and the walk ends. Owners
    // retired during the event leave the size alone, so the walk goes on past their null slots.
    for (unsigned i = 0; i < owners && m_Owners.Size() == owners; ++i) {
        ZControllerOwner* owner = m_Owners[i];
        if (!owner)
            continue;
        const unsigned size = owner->m_List.Size();
        for (unsigned j = 0; j < size && owner->m_List.Size() == size; ++j) {
            IAudioControllerType::ZUpdater* updater = owner->m_List.At(j);
            if (updater && updater->m_bEnabled)
                (updater->*event)();
            // Must come before the inner loop's condition is tested again: after a Clear the owner
            // is deleted, and reading its list size would touch freed memory.
            if (m_Owners.Size() != owners)
                break;
        }
    }
    _CleanUp();
}

void ZControllers::SetEnabled(bool enabled)
{
    for (unsigned i = 0; i < m_Owners.Size(); ++i) {
        ZControllerOwner* owner = m_Owners[i];
        if (!owner)
            continue;
        for (unsigned j = 0; j < owner->m_List.Size(); ++j)
            owner->m_List.At(j)->SetEnabled(enabled);
    }
}

void ZControllers::Exchange(ISerializerStream& stream)
{
    // Drops null slots so that the count written equals the owners that follow it.
    if (stream.IsSaving())
        _CleanUp();
    unsigned count = m_Owners.Size();
    stream.Exchange("Count", count);
    // The sound whose set this is: loaded updaters act on it alone.
    ZSoundObject* self = nullptr;
    if (ZDllSound* module = !stream.IsSaving() ? Audio::Module() : nullptr) {
        // The set has no pointer to its sound, so the pool is searched for the object that holds
        // this set. If none does, self stays null and the lists accept any live sound.
        for (int i = 0; i < ZSoundObjectManager::kObjects && !self; ++i) {
            ZSoundObject* object = module->m_Pool.Object(i);
            if (object && object->m_pControllers == this)
                self = object;
        }
    }
    if (!stream.IsSaving()) {
        Clear();
        // One owner is at least its record index: a count beyond what a stream can hold is
        // refused, and a failed stream ends the walk.
        if (count > 4096)
            count = 0;
        m_Owners.Resize(count);
        for (unsigned i = 0; i < count; ++i)
            m_Owners[i] = nullptr;
    }
    for (unsigned i = 0; i < m_Owners.Size(); ++i) {
        if (!stream.IsSaving()) {
            // Slots not reached stay null and are removed by the Compact below.
            if (static_cast<IInputSerializerStream&>(stream).IsFailed())
                break;
            m_Owners[i] = new ZControllerOwner;
        }
        m_Owners[i]->Exchange(stream, self);
    }
    if (!stream.IsSaving())
        m_Owners.Compact();
}

}  // namespace SoundObject
