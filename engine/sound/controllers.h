// A sound object's controller set: for every audio record whose controllers the sound took
// over, one owner with the updaters that record's controller records made. The set raises the
// updaters' events, switches them with the sound's audibility, drops the owners of other
// records when the sound changes records, and saves them with the sound.
#pragma once

#include "engine/sound/audiotypes.h"
#include "engine/sound/frameupdate.h"

#include <cstdint>

class ISerializerStream;

// The base of every controller updater: the creation context (owner record, controller record,
// sound object), its type and whether its Update is subscribed to the frame-update event.
class IAudioControllerType::ZUpdater {
public:
    ZUpdater() = default;
    // Unsubscribes the updater.
    virtual ~ZUpdater();
    ZUpdater(const ZUpdater&) = delete;
    ZUpdater& operator=(const ZUpdater&) = delete;
    virtual void PreInit() {}
    virtual void Init() {}
    virtual void Update() {}
    virtual void End() {}

    // When the value changes: stores it and subscribes (true) or unsubscribes (false) Update.
    void SetEnabled(bool enabled);
    // Subscribes Update unless it is subscribed already; false when the event is full.
    bool _RegisterEvents();
    void _RemoveEvents();

    ZAudioTypeBase::ZPackedBase* m_pRecord = nullptr;
    IAudioControllerType::ZPacked* m_pController = nullptr;
    ZSoundObject* m_pSound = nullptr;
    uint32_t m_lType = 0;
    bool m_bEnabled = true;
    // Set to true by the destructor, for an updater whose call may destroy it.
    bool* m_pGone = nullptr;
};

// The frame-update event's receiver for one updater: calls its member operation.
template <class T, class R>
class ZStructEventCall;

template <>
class ZStructEventCall<IAudioControllerType::ZUpdater, void> : public IStructEventCall {
public:
    using Operation = void (IAudioControllerType::ZUpdater::*)();
    ZStructEventCall(IAudioControllerType::ZUpdater* object, Operation operation)
        : m_pObject(object), m_pOperation(operation)
    {
        m_bRemoveAfterCall = 0;
    }
    // The updater may destroy itself (and this receiver) in the call: nothing follows it.
    void operator()(const StructEvent::empty&) override { (m_pObject->*m_pOperation)(); }
    IStructEventCall* GetClone() const { return new ZStructEventCall(m_pObject, m_pOperation); }
    bool _HasClass(const IAudioControllerType::ZUpdater* object) const { return object == m_pObject; }
    bool _HasClassFunction(Operation operation) const { return operation == m_pOperation; }

private:
    IAudioControllerType::ZUpdater* m_pObject;
    Operation m_pOperation;
};

// A growable array of owned pointers (grows to size + max(size, 1)).
template <class T>
class ZGrowArray {
public:
    ZGrowArray() = default;
    ~ZGrowArray() { delete[] m_ppItems; }
    ZGrowArray(const ZGrowArray&) = delete;
    ZGrowArray& operator=(const ZGrowArray&) = delete;

    unsigned Size() const { return m_lSize; }
    T*& operator[](unsigned i) { return m_ppItems[i]; }
    T* operator[](unsigned i) const { return m_ppItems[i]; }
    void Append(T* item)
    {
        if (m_lSize == m_lCapacity) {
            const unsigned capacity = m_lSize + (m_lSize ? m_lSize : 1);
            T** items = new T*[capacity];
            for (unsigned i = 0; i < m_lSize; ++i)
                items[i] = m_ppItems[i];
            delete[] m_ppItems;
            m_ppItems = items;
            m_lCapacity = capacity;
        }
        m_ppItems[m_lSize++] = item;
    }
    // Drops the null slots, keeping the order of the others.
    void Compact()
    {
        unsigned kept = 0;
        for (unsigned i = 0; i < m_lSize; ++i) {
            if (m_ppItems[i])
                m_ppItems[kept++] = m_ppItems[i];
        }
        m_lSize = kept;
    }
    void Resize(unsigned size)
    {
        while (m_lSize < size)
            Append(nullptr);
        m_lSize = size;
    }
    void Free()
    {
        delete[] m_ppItems;
        m_ppItems = nullptr;
        m_lSize = m_lCapacity = 0;
    }

private:
    T** m_ppItems = nullptr;
    unsigned m_lSize = 0;
    unsigned m_lCapacity = 0;
};

class ZAudioControllerUpdaterList {
public:
    ZAudioControllerUpdaterList() = default;
    ~ZAudioControllerUpdaterList() { Clear(); }
    ZAudioControllerUpdaterList(const ZAudioControllerUpdaterList&) = delete;
    ZAudioControllerUpdaterList& operator=(const ZAudioControllerUpdaterList&) = delete;

    // Ignores none and updaters of type 0.
    void Add(IAudioControllerType::ZUpdater* updater);
    void Clear();
    unsigned Size() const { return m_Items.Size(); }
    IAudioControllerType::ZUpdater* At(unsigned i) { return m_Items[i]; }
    // Loading with an owner sound makes updaters only for that sound; without one, for any live
    // sound the saved ref names.
    void Exchange(ISerializerStream& stream, ZSoundObject* owner = nullptr);

private:
    ZGrowArray<IAudioControllerType::ZUpdater> m_Items;
};

namespace SoundObject {

class ZControllerOwner {
public:
    explicit ZControllerOwner(ZAudioTypeBase::ZPackedBase* record = nullptr) : m_pRecord(record) {}
    void Exchange(ISerializerStream& stream, ZSoundObject* sound = nullptr);

    ZAudioTypeBase::ZPackedBase* m_pRecord;
    ZAudioControllerUpdaterList m_List;
};

class ZControllers {
public:
    using Event = void (IAudioControllerType::ZUpdater::*)();

    ZControllers() = default;
    ~ZControllers();
    ZControllers(const ZControllers&) = delete;
    ZControllers& operator=(const ZControllers&) = delete;

    ZAudioControllerUpdaterList* Add(ZAudioTypeBase::ZPackedBase& record, IAudioControllerType::ZUpdater* updater);
    bool Exists(ZAudioTypeBase::ZPackedBase& record) const;
    bool RemoveAllExcept(ZAudioTypeBase::ZPackedBase& record);
    void Clear();
    void _CleanUp();
    void CallEvent(Event event);
    void SetEnabled(bool enabled);
    void Exchange(ISerializerStream& stream);

    unsigned OwnerCount() const { return m_Owners.Size(); }
    ZControllerOwner* Owner(unsigned i) { return m_Owners[i]; }

private:
    ZGrowArray<ZControllerOwner> m_Owners;
    ZGrowArray<ZControllerOwner> m_Retired;
};

}  // namespace SoundObject

// Global count of controller sets made by the sound pools.
extern int g_numControllers;
