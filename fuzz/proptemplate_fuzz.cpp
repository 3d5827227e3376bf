// Run-time property loading on arbitrary packed streams: a record with a property of every
// kind is loaded from the bytes (a one-stream packed file; its header names the content kind).
// Counts, pool and item sizes and raw sizes come from the stream and must never lead past a
// capacity or to a huge allocation.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/proptemplate.h"

#include <cstddef>
#include <cstdint>

// The record holds members with virtual operations: offsetof is supported there by both
// compilers, which only warn.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

enum EFuzzBits : int { BIT_A = 1, BIT_B = 2, BIT_C = 8 };
const ZEnumItem s_A = {nullptr, 1, "BIT_A"};
const ZEnumItem s_B = {&s_A, 2, "BIT_B"};
const ZEnumItem s_C = {&s_B, 8, "BIT_C"};
const ZEnumInfo s_BitsInfo = {&s_C, "EFuzzBits", 4};

}  // namespace

template <>
const ZEnumInfo& GetEnumInfo<EFuzzBits>()
{
    return s_BitsInfo;
}

namespace {

struct SInner : ZSerializableBase {
    int m_iA = 0;
    ZRTString m_Name;
    static const RTP::ZPropertyInfo Info;
};
const RTP::ZDataProperty<ZRTString> s_InnerName = {{nullptr, nullptr, 0x7, &RTP::ZDataProperty<ZRTString>::s_Ops}, offsetof(SInner, m_Name)};
const RTP::ZDataProperty<int> s_InnerA = {{&s_InnerName, nullptr, 0x7, &RTP::ZDataProperty<int>::s_Ops}, offsetof(SInner, m_iA)};
const RTP::ZPropertyInfo SInner::Info = {&s_InnerA, nullptr, nullptr};

struct SRecord : ZSerializableBase {
    ~SRecord()
    {
        delete m_pTable;
        delete[] m_Raw.m_pData;
    }
    float m_aGrid[2][3] = {};
    ZGEOMREF m_arSix[6];
    ZGEOMREF m_rTarget;
    ZGEOM* m_pGeom = nullptr;
    ZMsg m_Msg;
    ZStackArray<3, SInner> m_Stack;
    ZStackArray<4, unsigned> m_Words;
    ZArray<SInner> m_Array;
    ZSimpleArray<SInner> m_Simple;
    REFTAB32 m_Embedded;
    REFTAB* m_pTable = nullptr;
    ZRawData m_Raw;
    ZBitfield<EFuzzBits> m_Bits;
    ZAnimVariationHandle m_Handle;
    SInner m_aInner[2];
    static const RTP::ZPropertyInfo Info;
};

#define KVN_P(T, next, member) {{next, nullptr, 0x7, &RTP::ZDataProperty<T>::s_Ops}, offsetof(SRecord, member)}
using TGrid = float[2][3];
using TSix = ZGEOMREF[6];
using TStack = ZStackArray<3, SInner>;
using TWords = ZStackArray<4, unsigned>;
using TBits = ZBitfield<EFuzzBits>;
using TInner = SInner[2];
const RTP::ZDataProperty<TInner> s_Inner = KVN_P(TInner, nullptr, m_aInner);
const RTP::ZDataProperty<ZAnimVariationHandle> s_Handle = KVN_P(ZAnimVariationHandle, &s_Inner, m_Handle);
const RTP::ZDataProperty<TBits> s_Bits = KVN_P(TBits, &s_Handle, m_Bits);
const RTP::ZDataProperty<ZRawData> s_Raw = KVN_P(ZRawData, &s_Bits, m_Raw);
const RTP::ZDataProperty<REFTAB*> s_Table = KVN_P(REFTAB*, &s_Raw, m_pTable);
const RTP::ZDataProperty<REFTAB32> s_Embedded = KVN_P(REFTAB32, &s_Table, m_Embedded);
const RTP::ZDataProperty<ZSimpleArray<SInner>> s_Simple = KVN_P(ZSimpleArray<SInner>, &s_Embedded, m_Simple);
const RTP::ZDataProperty<ZArray<SInner>> s_Array = KVN_P(ZArray<SInner>, &s_Simple, m_Array);
const RTP::ZDataProperty<TWords> s_Words = KVN_P(TWords, &s_Array, m_Words);
const RTP::ZDataProperty<TStack> s_Stack = KVN_P(TStack, &s_Words, m_Stack);
const RTP::ZDataProperty<ZMsg> s_Msg = KVN_P(ZMsg, &s_Stack, m_Msg);
const RTP::ZDataProperty<ZGEOM*> s_Geom = KVN_P(ZGEOM*, &s_Msg, m_pGeom);
const RTP::ZDataProperty<ZGEOMREF> s_Target = KVN_P(ZGEOMREF, &s_Geom, m_rTarget);
const RTP::ZDataProperty<TSix> s_Six = KVN_P(TSix, &s_Target, m_arSix);
const RTP::ZDataProperty<TGrid> s_Grid = KVN_P(TGrid, &s_Six, m_aGrid);
#undef KVN_P
const RTP::ZPropertyInfo SRecord::Info = {&s_Grid, nullptr, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    ZMemoryInputStream source(data, static_cast<unsigned>(size));
    ZPackedInput reader(source, nullptr);
    SRecord record;
    RTP::LoadSerializable(record, SRecord::Info, reader);
    // Twice: a second load replaces what the first made.
    RTP::LoadSerializable(record, SRecord::Info, reader);
    return 0;
}
