// ZGeomEventList: the refs of the events attached to one scene object, in order of addition and
// each once. Most objects carry none or one, so the list is a four-byte record that holds one
// 24-bit value directly; from the second value on the values live in chained 5-byte entries of
// the scene's shared pool ZGeomEventListBuffers (255 entries per buffer, at most 256 buffers).
// The pool is made and destroyed with the geom buffer. Main thread only.
#pragma once

#include <cstdint>

// A 24-bit value in three bytes, low byte first.
struct SGeomEvent_Direct_Id {
    void SetVal(unsigned value)
    {
        m_aBytes[0] = static_cast<uint8_t>(value);
        m_aBytes[1] = static_cast<uint8_t>(value >> 8);
        m_aBytes[2] = static_cast<uint8_t>(value >> 16);
    }
    unsigned GetVal() const { return m_aBytes[0] | (m_aBytes[1] << 8) | (m_aBytes[2] << 16); }

    uint8_t m_aBytes[3];
};
static_assert(sizeof(SGeomEvent_Direct_Id) == 3, "three bytes");

// An entry of the pool: low byte the buffer number, high byte the entry number in the buffer.
// A high byte of 0xFF is the null id.
typedef uint16_t SGeomEventListBufferEntity_Id;
constexpr SGeomEventListBufferEntity_Id kGeomEventNullId = 0xFF00;
inline bool GeomEventIsNull(SGeomEventListBufferEntity_Id id) { return (id >> 8) == 0xFF; }

// One 5-byte entry. In use: the value and the id of the next entry of its chain. Free: bytes 0
// and 1 are the previous and next entry numbers of the buffer's free list (0xFF none).
struct SGeomEventListBufferEntity {
    unsigned Value() const { return m_Value.GetVal(); }
    SGeomEventListBufferEntity_Id NextId() const
    {
        return static_cast<SGeomEventListBufferEntity_Id>(m_aNext[0] | (m_aNext[1] << 8));
    }
    void SetNextId(SGeomEventListBufferEntity_Id id)
    {
        m_aNext[0] = static_cast<uint8_t>(id);
        m_aNext[1] = static_cast<uint8_t>(id >> 8);
    }
    uint8_t& FreePrev() { return m_Value.m_aBytes[0]; }
    uint8_t& FreeNext() { return m_Value.m_aBytes[1]; }

    SGeomEvent_Direct_Id m_Value;
    uint8_t m_aNext[2];
};
static_assert(sizeof(SGeomEventListBufferEntity) == 5, "five bytes");

// One buffer of 255 entries, 1,278 bytes.
class ZGeomEventListBuffer {
public:
    enum : uint8_t { kEntries = 255, kNone = 0xFF };

    // Every entry free, chained in ascending order.
    explicit ZGeomEventListBuffer(uint8_t number);

    // Takes the head of the free list; kNone when the buffer is full.
    uint8_t Alloc_Entity();
    // Puts the entry at the head of the free list; true when the buffer is wholly free again.
    bool Free_Entity(uint8_t entry);
    SGeomEventListBufferEntity* Get_Buffer_Entity(SGeomEventListBufferEntity_Id id)
    {
        return &m_aEntries[id >> 8];
    }
    SGeomEventListBufferEntity* Entry(uint8_t entry) { return &m_aEntries[entry]; }

    uint8_t m_nNumber;
    uint8_t m_nFirstFree;
    uint8_t m_nFreeCount;
    SGeomEventListBufferEntity m_aEntries[kEntries];
};
static_assert(sizeof(ZGeomEventListBuffer) == 1278, "1,278 bytes");

// The shared pool of entries, by entity id.
class ZGeomEventListBuffers {
public:
    enum { kBuffers = 256 };

    ZGeomEventListBuffers();
    // Frees the buffers still allocated with the pool.
    ~ZGeomEventListBuffers();
    ZGeomEventListBuffers(const ZGeomEventListBuffers&) = delete;
    ZGeomEventListBuffers& operator=(const ZGeomEventListBuffers&) = delete;

    SGeomEventListBufferEntity_Id Alloc_Entity();
    void Free_Entity(SGeomEventListBufferEntity_Id id);
    SGeomEventListBufferEntity_Id Alloc_Value(unsigned value);
    SGeomEventListBufferEntity_Id Alloc_Link_Value(SGeomEventListBufferEntity_Id first, unsigned value);
    void Link_Entity_At_End(SGeomEventListBufferEntity_Id first, SGeomEventListBufferEntity_Id id);
    void Set_Value(SGeomEventListBufferEntity_Id id, unsigned value);
    unsigned Get_Value(SGeomEventListBufferEntity_Id id);
    // Null for the null id or an id whose buffer does not exist.
    SGeomEventListBufferEntity* Get_Buffer_Entity(SGeomEventListBufferEntity_Id id);

    unsigned Get_List_Size(SGeomEventListBufferEntity_Id first);
    bool Exists(SGeomEventListBufferEntity_Id first, unsigned value);
    unsigned Get_Value_Nr(SGeomEventListBufferEntity_Id first, unsigned n);
    SGeomEventListBufferEntity_Id Free_Value(SGeomEventListBufferEntity_Id first, unsigned value);
    void Free_All(SGeomEventListBufferEntity_Id first);

    // A buffer number that has a free entry (made when needed); it becomes current.
    unsigned Get_Buffer_With_Space();
    // A new buffer under a fresh number; the current buffer is left as it is.
    unsigned Alloc_Buffer();
    void Free_Buffer(unsigned number);
    unsigned New_Buffer_Id();
    void Free_Buffer_Id(unsigned number);

    // Inspection.
    unsigned BufferCount() const { return kBuffers - m_nFreeNumbers; }

    uint8_t m_aFreeNumbers[kBuffers];
    uint16_t m_nFreeNumbers;
    uint16_t m_nCurrent;
    ZGeomEventListBuffer* m_apBuffers[kBuffers];
};

class ZGeomEventList {
public:
    enum : uint8_t { kEmpty = 1, kDirect = 2, kChained = 3 };
    static constexpr unsigned kMaxValue = 0xFFFFFF;

    ZGeomEventList() { SetEmpty(); }
    ~ZGeomEventList() {}

    // Appends the value unless present. A value above 24 bits is a fatal error.
    void Add(unsigned value);
    void Remove(unsigned value);
    bool Exists(unsigned value) const;
    unsigned Count() const;
    // The n-th value in order of addition; 0 past the end.
    unsigned GetValueNr(unsigned n) const;
    void Clear();
    bool ChkEvents() const { return m_aData[0] != kEmpty; }
    uint8_t Kind() const { return m_aData[0]; }

    static void Create_Geom_Event_Buffer_Lists();
    static void Destroy_Geom_Event_Buffer_Lists();
    static ZGeomEventListBuffers* m_pGeomEventListBuffers;

private:
    void SetEmpty()
    {
        m_aData[0] = kEmpty;
        m_aData[1] = m_aData[2] = m_aData[3] = 0;
    }
    void SetDirect(unsigned value);
    unsigned Direct() const { return m_aData[1] | (m_aData[2] << 8) | (m_aData[3] << 16); }
    SGeomEventListBufferEntity_Id First() const
    {
        return static_cast<SGeomEventListBufferEntity_Id>(m_aData[1] | (m_aData[2] << 8));
    }
    void SetFirst(SGeomEventListBufferEntity_Id id);
    static ZGeomEventListBuffers& Pool();

    uint8_t m_aData[4];
};
static_assert(sizeof(ZGeomEventList) == 4, "four bytes");
