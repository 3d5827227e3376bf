// The records of a scene's packed sound block, seen in place. A record is never constructed: a
// pointer to one is a position in the installed block (Audio::ZPackedData), and every field is
// read and written through the block's bounded accessors, so a record near the block's end or
// a list whose table reaches past it reads as empty instead of running off the block.
//
// Audio records start with a 20-byte header (type 0-24, resource name, controller table);
// controller records start with their type (1-32). Lists (IAudioTypeList) are 8 bytes inside a
// record: the offset of an entry table, a count and a capacity, walked with an 8-bit index.
#pragma once

#include <cstdint>

class ZSoundObject;

namespace Audio {
class ZPackedData;
// The packed data of the system object's sound module, or null.
ZPackedData* Packed();
}  // namespace Audio

namespace ZAudioTypes {
enum EType : uint32_t {
    eSound = 1,
    eContainer = 2,
    eSequence = 3,
    eWave = 4,
    eEnumeratedSet = 5,
    eMapA = 18,
    eMapB = 19,
    eGroup = 23,
    eTypeCount = 25,
};
}  // namespace ZAudioTypes

namespace ZAudioControllerTypes {
enum EType : uint32_t { eNone = 0, eLast = 32, eCount = 33 };
}  // namespace ZAudioControllerTypes

// Common base of record views: the record's own offset and bounded field access.
struct ZPackedView {
    ZPackedView() = delete;
    ZPackedView(const ZPackedView&) = delete;

    // The record's offset in the installed block; 0 when it lies in none.
    uint32_t AsIndex() const;
    uint32_t Field32(uint32_t at) const;
    uint16_t Field16(uint32_t at) const;
    uint8_t Field8(uint32_t at) const;
    float FieldF(uint32_t at) const;
    void SetField32(uint32_t at, uint32_t value);
    void SetField16(uint32_t at, uint16_t value);
    void SetFieldF(uint32_t at, float value);
};

struct ZAudioTypeBase {
    struct ZPackedBase;
};

class IAudioControllerType {
public:
    struct ZPacked : ZPackedView {
        uint32_t GetType() const { return Field32(0); }
    };
    class ZUpdater;

    virtual ~IAudioControllerType() = default;
    virtual uint32_t GetType() const { return 0; }
    virtual bool IsUpdaterDynamic() const { return false; }
    virtual const ZPacked* GetPackedTemplate() const;
    virtual uint32_t GetPackedTemplateSize() const { return 4; }
    virtual uint32_t GetUpdaterSize() const { return 40; }
    virtual ZUpdater* GetNewUpdater() { return nullptr; }

    void SetContext(ZAudioTypeBase::ZPackedBase* record, ZPacked* controller, ZSoundObject* sound)
    {
        m_pRecord = record;
        m_pController = controller;
        m_pSound = sound;
    }

    // The creation context of the next GetNewUpdater.
    ZAudioTypeBase::ZPackedBase* m_pRecord = nullptr;
    ZPacked* m_pController = nullptr;
    ZSoundObject* m_pSound = nullptr;
    // The audio types the type applies to (at most 25; not consulted by the game code).
    uint32_t m_aAppliesTo[25] = {};
    uint32_t m_lAppliesCount = 0;
    void AddAppliesTo(uint32_t type)
    {
        if (m_lAppliesCount < 25)
            m_aAppliesTo[m_lAppliesCount++] = type;
    }
};

// An 8-byte list inside a record.
struct IAudioTypeList : ZPackedView {
    enum { kMaxWalk = 255 };
    uint32_t Table() const { return Field32(0); }
    uint16_t Count() const { return Field16(4); }
    uint16_t Capacity() const { return Field16(6); }
    // Entries a walk visits: the count, at most 255.
    unsigned WalkCount() const { return Count() < kMaxWalk ? Count() : unsigned(kMaxWalk); }

    uint32_t GetPackedEntry(unsigned i) const;
    ZAudioTypeBase::ZPackedBase* GetEntry(uint8_t i) const;
    bool Exists(uint32_t value) const;
    // Appends when the count is below the capacity and the whole table lies in the block.
    bool AddEntry(uint32_t value);
    bool ReplaceEntry(uint32_t oldValue, uint32_t newValue);
    bool RemoveEntry(uint32_t value);
};

// Typed view: V is what the entries hold, T what they point to.
template <class V, class T>
struct TAudioTypeList : IAudioTypeList {
    T* GetEntry(uint8_t i) const { return static_cast<T*>(IAudioTypeList::GetEntry(i)); }
};

struct ZAudioTypeBase::ZPackedBase : ZPackedView {
    enum { kHeaderSize = 20 };
    uint32_t GetType() const { return Field32(0); }
    uint8_t GetControllerCount() const { return Field8(12); }
    // "N/A" when the record has no name.
    const char* GetResourceName() const;
    IAudioControllerType::ZPacked* GetControllerAtIndex(uint8_t i) const;
};

template <int N>
struct ZAudioType;

// Sound (1): +20 wave offset, then the fields the sound object copies when it plays it.
template <>
struct ZAudioType<1> {
    struct ZPacked : ZAudioTypeBase::ZPackedBase {
        uint32_t WaveOffset() const { return Field32(20); }
        bool Looping() const { return (Field8(24) & 1) != 0; }
        uint8_t RepeatCount() const { return Field8(25); }
        int8_t Volume() const { return static_cast<int8_t>(Field8(26)); }
        uint8_t Rolloff() const { return Field8(27); }
        float Distance() const { return FieldF(28); }
        int16_t Pitch() const { return static_cast<int16_t>(Field16(32)); }
        int16_t ConeInside() const { return static_cast<int16_t>(Field16(34)); }
        int16_t ConeOutside() const { return static_cast<int16_t>(Field16(36)); }
        int16_t ConeValue() const { return static_cast<int16_t>(Field16(38)); }
        int8_t Parameter() const { return static_cast<int8_t>(Field8(40)); }
        uint8_t Occlusion() const { return Field8(41); }
    };
};

// Container (2): +20 entry list, +28 selection state, +32 selection mode.
template <>
struct ZAudioType<2> {
    struct ZPacked : ZAudioTypeBase::ZPackedBase {
        enum EMode : uint32_t { eSequential = 0, eRandom = 1, eRandomNoRepeat = 2 };
        enum { kLastShift = 27 };
        TAudioTypeList<uint32_t, ZAudioTypeBase::ZPackedBase>& Entries() const;
        uint32_t State() const { return Field32(28); }
        uint32_t Mode() const { return Field32(32); }
        ZAudioTypeBase::ZPackedBase* GetNextEntry();

        static void BuildBitTable();
        static uint32_t m_iBitTable[32];
    };
};

// Sequence (3).
template <>
struct ZAudioType<3> {
    struct ZPacked : ZAudioTypeBase::ZPackedBase {
        uint32_t EntryTable() const { return Field32(20); }
        uint16_t EntryCount() const { return Field16(24); }
        uint8_t Volume() const { return Field8(28); }
        uint8_t RepeatMode() const { return Field8(29); }
    };
};

// Wave (4): +12 flags (bit 0 streamed), +20 wave word (bit 0 mono), +24 length in seconds.
template <>
struct ZAudioType<4> {
    struct ZPacked : ZAudioTypeBase::ZPackedBase {
        bool IsStreamed() const { return (Field32(12) & 1) != 0; }
        uint32_t WaveWord() const { return Field32(20); }
        float Length() const { return FieldF(24); }
    };
};

// Enumerated sound set (5): +20 list of sound offsets by enumeration value.
template <>
struct ZAudioType<5> {
    struct ZPacked : ZAudioTypeBase::ZPackedBase {
        TAudioTypeList<uint32_t, uint32_t>& Entries() const;
        uint32_t GetSoundIndexFromEnum(uint8_t value) const;
        uint32_t GetEnumSize() const { return Entries().Count(); }
    };
};

// Group (23): a mixing group in a tree of groups.
template <>
struct ZAudioType<23> {
    struct ZValues {
        float m_fVolume = 1.0f;
        float m_fPitch = 0.0f;
        uint16_t m_sLimit = 0;
    };
    struct ZPacked : ZAudioTypeBase::ZPackedBase {
        // Parent chains and child trees are data: walks stop at this depth.
        enum { kMaxDepth = 32 };
        TAudioTypeList<uint32_t, ZPacked>& Children() const;
        TAudioTypeList<uint32_t, uint32_t>& Registered() const;
        float OwnVolume() const { return FieldF(36); }
        float OwnPitch() const { return FieldF(40); }
        uint16_t Limit() const { return Field16(44); }
        float Volume() const { return FieldF(48); }
        float PitchOffset() const { return FieldF(52); }
        int16_t RegisteredCount() const { return static_cast<int16_t>(Field16(68)); }
        bool IsUserOption() const { return Field8(70) == 1; }
        bool CrossFade() const { return Field8(72) == 1; }
        bool ShortCrossFade() const { return Field8(73) == 1; }
        bool PitchSum() const { return Field8(74) == 1; }
        bool Limiting() const { return Field8(75) == 1; }

        void SetValues(const ZValues& values);
        void RecalculateValues();
        ZPacked* GetMaster() const;
        const char* GetName() const;
        bool RegisterSound(ZSoundObject& sound);
        void UnregisterSound(ZSoundObject& sound);

    private:
        // This group's computed values.
        void Recalculate();
        // This group's and those of every group below it, each group once.
        void RecalculateTree();
    };
};

// Type-18 and type-19 records carry their row of the mapping table at +20 (1-based).
struct ZAudioMapRecord : ZAudioTypeBase::ZPackedBase {
    uint32_t MapIndex() const { return Field32(20); }
};
