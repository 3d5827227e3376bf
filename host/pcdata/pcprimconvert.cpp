// The prim conversion driver: headers, objects and special blocks of a PC prim member placed
// at console handles, with the retry loop over the dot3 minimums.
#include "host/pcdata/pcprimconvert.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pccollision.h"
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcobjectconvert.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/pcprimmaterial.h"
#include "host/pcdata/pcprimrecords.h"
#include "host/pcdata/pcproperties.h"
#include "host/pcdata/primbuilder.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Converts one PC prim member into a new prim buffer in which accepted objects and headers keep
// their handles. RetryLoop runs ConvertPrimsOnce with growing minimums until an attempt succeeds
// or a larger one cannot help. An attempt reads the blocks, releases consumed handles, converts
// objects into staging records, links those into a chain per header, and then gives unplaced
// objects and leftover blocks their records. The steps share one SAttempt and must run in that
// order, since the later ones look at what the earlier ones left unplaced or untouched.
// PcConvertPrims can also check the result against the collision data.
const uint32_t s_aDot3MinTriangles[5] = {0, 32, 128, 512, 0xFFFFFFFFu};

namespace {

// Negative values of m_State; a value of zero or more is the object's index in m_Objects. Tests
// for "not accepted" are written as < 0 and depend on both constants staying negative.
constexpr int32_t kStateNone = -1;
constexpr int32_t kStateListed = -2;

void DrvPut32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

void DrvPut16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

// The kind is the 16-bit value at offset 2. A missing or short block gives 0xFFFFFFFF, which no
// 16-bit kind can equal, so callers can compare the result without testing the pointer first.
uint32_t DrvKind(const uint8_t* block, uint32_t length)
{
    return block && length >= 4 ? ReadLE16(block + 2) : 0xFFFFFFFFu;
}

// One accepted object: the reader's record and where its staging records are.
struct SDrvObject {
    SObject m_Object;
    // Index of the object's first record in m_Staging; its records are contiguous from there.
    // m_lRecords stays zero when ConvertObject refuses the object.
    uint32_t m_lFirstRecord;
    uint32_t m_lRecords;
    // Set once the object's own handle has been given its record. Later headers that list the
    // object then take new handles, and DrvLooseObjects skips it.
    uint8_t m_bPlaced;
    uint32_t m_lFirstHandle;    // into the placed-handle list
    uint32_t m_lHandles;
};

// The working state of a single attempt, built afresh by ConvertPrimsOnce for each minimum.
// m_State and m_Uses are indexed by PC handle, while m_Objects, m_Headers and m_Staging are
// indexed in the order things were accepted. The report and the descriptions belong to the caller,
// so Free leaves them alone.
struct SAttempt {
    SPcBuffer m_Pc;
    SPcMaterials m_Materials = {};
    SBuilder m_Builder;
    TArray<SHeader> m_Headers;
    TArray<SDrvObject> m_Objects;
    TArray<SSubPrim> m_Staging;
    TArray<int32_t> m_State;
    TArray<uint32_t> m_Uses;
    TArray<uint32_t> m_Placed;      // record handles of first placements
    TArray<uint32_t> m_Used;        // scratch: handles an object consumed
    uint16_t* m_puDescriptions = nullptr;
    SPcPrimsReport* m_pReport = nullptr;
    bool m_bFailed = false;

    void Free()
    {
        // The objects hold memory of their own, so they are freed one by one before the array that
        // lists them goes.
        for (uint32_t i = 0; i < m_Objects.m_lCount; ++i)
            PcFreeObject(&m_Objects[i].m_Object);
        m_Objects.Free();
        m_Headers.Free();
        m_Staging.Free();
        m_State.Free();
        m_Uses.Free();
        m_Placed.Free();
        m_Used.Free();
        PcFreeMaterials(&m_Materials);
        m_Builder.Free();
    }

    // An object whose material is not found counts as surface 1. Larger values are capped at
    // 0xFFFF because the description table has 16-bit entries.
    uint32_t Surface(uint32_t objectIndex) const
    {
        const SPcMaterial* m = PcFindMaterial(&m_Materials, m_Objects[objectIndex].m_Object.m_uMaterial);
        if (!m)
            return 1;
        return m->surfaceMaterial > 0xFFFF ? 0xFFFF : m->surfaceMaterial;
    }
    void Describe(uint32_t handle, uint32_t objectIndex)
    {
        // The table has a fixed size; handles beyond it simply get no description.
        if (handle < kPcPrimDescriptions)
            m_puDescriptions[handle] = uint16_t(Surface(objectIndex));
    }
    // Takes a raw handle word from a record: the top bit is masked off, and zero or an
    // out-of-range value is ignored. Callers can therefore pass optional handle slots without
    // testing them.
    void AddUser(uint32_t handle)
    {
        handle &= 0x7fffffffu;
        if (handle >= 1 && handle < m_Builder.m_Entries.m_lCount)
            ++m_Builder.m_Entries[handle].m_lUsers;
    }
    // A handle for a record: a freed one first, else a new one.
    uint32_t NewHandle()
    {
        // Reserves the handle with no data yet. The contents follow through Set, because
        // DrvHeaderChain needs the handle of the next record before it writes the current one.
        const uint32_t h = m_Builder.Add(nullptr, 16);
        if (!h)
            m_bFailed = true;
        return h;
    }
};

// Writes up to offset 143, so r needs at least 144 bytes; both callers make sure of that. Word 1
// of m_alWords24 is left out here because it goes into the 80-byte bounds record.
void DrvBoneFields(uint8_t* r, const SBoneData& b)
{
    DrvPut16(r + 72, uint16_t(b.m_iBones));
    r[77] = uint8_t(b.m_lWord48);
    DrvPut32(r + 80, b.m_alWords24[0]);
    DrvPut32(r + 84, b.m_lWord12);
    DrvPut32(r + 88, b.m_lRest);
    DrvPut32(r + 92, b.m_lWord76);
    DrvPut32(r + 96, b.m_lWord72);
    DrvPut32(r + 100, b.m_lWord16);
    DrvPut32(r + 112, b.m_lMatrices);
    DrvPut32(r + 116, b.m_lHierarchy);
    for (int k = 0; k < 4; ++k)
        DrvPut32(r + 124 + 4 * k, b.m_alWords24[2 + k]);
    DrvPut32(r + 140, b.m_lWord52);
}

// Steps 6 to 8: headers, accepted objects, water links.
bool DrvReadBlocks(SAttempt& a)
{
    const SPcBuffer& pc = a.m_Pc;
    const uint32_t count = pc.m_lCount;
    SPcPrimsReport* report = a.m_pReport;
    if (!a.m_State.Resize(count) || !a.m_Uses.Resize(count))
        return false;
    for (uint32_t h = 0; h < count; ++h)
        a.m_State[h] = kStateNone;
    for (uint32_t h = 1; h < count; ++h) {
        uint32_t length = 0;
        const uint8_t* b = pc.Block(h, &length);
        SHeader header;
        // Only a block of kind 7 with exactly 64 bytes that ReadHeader accepts becomes a header.
        // Others are passed over and do not fail the conversion.
        if (DrvKind(b, length) != 7 || length != 64 || !ReadHeader(pc, h, &header))
            continue;
        if (!a.m_Headers.Push(header))
            return false;
        // The accepted header has consumed one use of its object list. DrvRelease compares these
        // counts with the users the PC member records.
        if (header.m_lObjectList < count)
            ++a.m_Uses[header.m_lObjectList];
        const uint8_t* list = header.m_lObjectCount ? pc.Block(header.m_lObjectList, nullptr) : nullptr;
        for (uint32_t k = 0; k < header.m_lObjectCount && list; ++k) {
            const uint32_t o = ReadLE32(list + 4 * k);
            uint32_t n = 0;
            // The block first: its length is an argument of the kind, read after it is known.
            const uint8_t* object = pc.Block(o, &n);
            const uint32_t kind = DrvKind(object, n);
            // An object listed by several headers is marked once. The second loop then reads it a
            // single time, and the headers share the result.
            if ((kind == 8 || kind == 11) && a.m_State[o] == kStateNone)
                a.m_State[o] = kStateListed;
        }
    }
    for (uint32_t h = 1; h < count; ++h) {
        uint32_t length = 0;
        const uint8_t* b = pc.Block(h, &length);
        const uint32_t kind = DrvKind(b, length);
        // Kind 8 blocks are tried even when no header lists them, provided they have at least 64
        // bytes. Water blocks of kind 11 are tried only when listed.
        if (!(a.m_State[h] == kStateListed || (a.m_State[h] == kStateNone && kind == 8 && length >= 64)))
            continue;
        SDrvObject entry = {};
        a.m_Used.Clear();
        bool accepted = false;
        if (kind == 11) {
            if (PcWaterBlockValid(b, length)) {
                // A water object is filled in straight from its block. m_pBlock points at the PC
                // data rather than at a copy, so the prim member has to stay in memory for the
                // whole attempt.
                SObject& o = entry.m_Object;
                o.m_lHandle = h;
                o.m_pBlock = b;
                o.m_lBlockLength = length;
                o.m_bWater = 1;
                o.m_uDestination = b[0];
                o.m_uStyle = b[1];
                o.m_uByte14 = b[14];
                o.m_uMaterial = ReadLE16(b + 18);
                o.m_lWord20 = ReadLE32(b + 20);
                o.m_lMode = ReadLE32(b + 28);
                o.m_lFrames = 1;
                accepted = true;
            }
        } else {
            accepted = ReadObject(pc, &a.m_Materials, h, &entry.m_Object, report, &a.m_Used);
        }
        if (!accepted) {
            // Back to the unlisted state: DrvHeaderChain then skips the object, and DrvLeftovers
            // can put an empty record in place of a kind 8 block.
            a.m_State[h] = kStateNone;
            continue;
        }
        // The count before the push is the index the entry is about to get.
        a.m_State[h] = int32_t(a.m_Objects.m_lCount);
        if (!a.m_Objects.Push(entry)) {
            // The entry did not reach m_Objects, so SAttempt::Free would not find it and its
            // memory has to be released here.
            PcFreeObject(&entry.m_Object);
            return false;
        }
        // Uses are counted for accepted objects only. Blocks read by a refused object keep their
        // missing use and so are not released on its account.
        for (uint32_t k = 0; k < a.m_Used.m_lCount; ++k) {
            if (a.m_Used[k] < count)
                ++a.m_Uses[a.m_Used[k]];
        }
        if (report) {
            ++report->m_lObjects;
            const SObject& o = entry.m_Object;
            if (o.m_b16ByteVertices)
                ++report->m_lObjects16;
            else if (!o.m_bWater && o.m_uType < 4)
                ++report->m_alObjectsByType[o.m_uType];
        }
    }
    // A second pass over the headers, because water links can be stored only once the objects have
    // been accepted. With flag 0x10 the header names a holder block, the word at offset 8 there
    // names another block, and the three words at offset 4 of that one are the link. If several
    // headers list the same water object, the last linked one wins.
    for (uint32_t i = 0; i < a.m_Headers.m_lCount; ++i) {
        const SHeader& header = a.m_Headers[i];
        bool linked = false;
        uint32_t link[3] = {};
        uint32_t n = 0;
        const uint8_t* holder = (header.m_lFlags & 0x10) ? pc.Block(header.m_lBoneOrWater, &n) : nullptr;
        if (holder && n >= 12) {
            uint32_t m = 0;
            const uint8_t* words = pc.Block(ReadLE32(holder + 8), &m);
            if (words && m >= 16) {
                linked = true;
                for (int k = 0; k < 3; ++k)
                    link[k] = ReadLE32(words + 4 + 4 * k);
            }
        }
        const uint8_t* list = header.m_lObjectCount ? pc.Block(header.m_lObjectList, nullptr) : nullptr;
        for (uint32_t k = 0; k < header.m_lObjectCount && list; ++k) {
            const uint32_t h = ReadLE32(list + 4 * k);
            const uint8_t* object = pc.Block(h, &n);
            const uint32_t kind = DrvKind(object, n);
            if (kind == 11) {
                if (a.m_State[h] < 0) {
                    if (report)
                        ++report->m_lWaterRefused;
                } else if (linked) {
                    SObject& o = a.m_Objects[uint32_t(a.m_State[h])].m_Object;
                    o.m_bWaterLink = 1;
                    std::memcpy(o.m_alWaterLink, link, sizeof link);
                }
            } else if (kind == 9 && report) {
                // Counts the listed scatter blocks. ConvertPrimsOnce takes one off for each field
                // it encodes, so the final figure is what was listed but not encoded.
                ++report->m_lScatterListed;
            }
        }
    }
    return true;
}

// Step 9: blocks that every user consumed go back to the free-handle stack.
void DrvRelease(SAttempt& a)
{
    for (uint32_t h = a.m_Pc.m_lCount - 1; h >= 1; --h) {
        uint32_t n = 0;
        const uint8_t* b = a.m_Pc.Block(h, &n);
        // A block with three users of which two were consumed is kept, since something else still
        // refers to it. Accepted objects and headers are kept whatever their counts, because their
        // converted records are placed at those same handles.
        if (a.m_Uses[h] == 0 || a.m_Uses[h] < a.m_Pc.UserCount(h) || a.m_State[h] >= 0 || DrvKind(b, n) == 7)
            continue;
        a.m_Builder.Release(h);
    }
}

// Handles for a header's records and the chain under it (steps 11.2 - 11.9).
bool DrvHeaderChain(SAttempt& a, const SHeader& header)
{
    SBuilder& builder = a.m_Builder;
    const SPcBuffer& pc = a.m_Pc;
    SPcPrimsReport* report = a.m_pReport;
    // Three parallel arrays: entry i of each describes the same link of the chain. They are freed
    // by hand on every way out of the function.
    TArray<uint32_t> records;   // staging indices
    TArray<uint32_t> owners;    // object index per record
    TArray<uint32_t> handles;
    bool type2 = false, skinned = false;
    const uint8_t* list = header.m_lObjectCount ? pc.Block(header.m_lObjectList, nullptr) : nullptr;
    bool ok = true;
    for (uint32_t k = 0; k < header.m_lObjectCount && list && ok; ++k) {
        const uint32_t h = ReadLE32(list + 4 * k);
        // Objects that were not accepted add nothing to the chain. If none remains, the header
        // ends up with an empty record.
        if (h >= pc.m_lCount || a.m_State[h] < 0)
            continue;
        const SDrvObject& o = a.m_Objects[uint32_t(a.m_State[h])];
        type2 = type2 || o.m_Object.m_uType == 2;
        skinned = skinned || (o.m_Object.m_uType == 3 && !o.m_Object.m_bWater);
        for (uint32_t r = 0; r < o.m_lRecords && ok; ++r)
            ok = records.Push(o.m_lFirstRecord + r) && owners.Push(uint32_t(a.m_State[h]));
    }
    SBoneData bones = {};
    if (header.m_lFlags & 1)
        ReadBoneData(pc, header.m_lBoneOrWater, &bones);
    // Skinned records cannot be completed without bone data, so the chain is emptied. Its objects
    // are not marked as placed by this header, which leaves them to another header or to
    // DrvLooseObjects.
    if (skinned && !bones.m_bValid) {
        records.Clear();
        owners.Clear();
    }
    const uint32_t n = records.m_lCount;
    // Handles: an object's first record at its own handle the first time it is placed; the
    // handles of first placements are noted for the object map.
    uint32_t claimLeft = 0;
    for (uint32_t i = 0; i < n && ok; ++i) {
        SDrvObject& o = a.m_Objects[owners[i]];
        uint32_t h;
        // Example: an object at handle 40 with three records gets 40 and two new handles from the
        // first header that lists it, and three new handles from the next. claimLeft starts at 3
        // and counts down over exactly those first handles, which works because an object's
        // records are neighbours in the list.
        if (!o.m_bPlaced && records[i] == o.m_lFirstRecord) {
            h = o.m_Object.m_lHandle;
            o.m_bPlaced = 1;
            o.m_lFirstHandle = a.m_Placed.m_lCount;
            o.m_lHandles = o.m_lRecords;
            claimLeft = o.m_lRecords;
        } else if (!(h = a.NewHandle())) {
            ok = false;
            break;
        }
        ok = handles.Push(h);
        if (ok && claimLeft) {
            ok = a.m_Placed.Push(h);
            --claimLeft;
        }
    }
    if (!ok) {
        records.Free();
        owners.Free();
        handles.Free();
        return false;
    }

    // Flat test and bit 16.
    bool flat = false;
    // Without bones, bit 16 of the word at offset 16 in a kind 0 record asks for the flat test. If
    // no record has it set, the extents are not looked at.
    if (n && !bones.m_bValid) {
        bool wants = false;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* r = a.m_Staging[records[i]].m_aRecord;
            wants = wants || (ReadLE16(r + 2) == 0 && (ReadLE32(r + 16) & 0x10000));
        }
        if (wants) {
            float e[3];
            for (int c = 0; c < 3; ++c)
                e[c] = header.m_vMax[c] - header.m_vMin[c];
            // Sorts the three extents upwards so that the test below can compare the smallest with
            // the middle one.
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2 - i; ++j) {
                    if (e[j] > e[j + 1]) {
                        const float t = e[j];
                        e[j] = e[j + 1];
                        e[j + 1] = t;
                    }
                }
            }
            // Extents of 10, 0.5 and 4 sort to 0.5, 4, 10; 0.5 is at most 0.8, so the prim is
            // flat. With 1 in place of 0.5 it is not.
            flat = e[0] <= 0.2f * e[1];
            if (!flat) {
                for (uint32_t i = 0; i < n; ++i) {
                    // The shared staging record is changed, so a later header that lists the same
                    // object finds the bit already cleared.
                    uint8_t* r = a.m_Staging[records[i]].m_aRecord;
                    if (ReadLE16(r + 2) == 0)
                        DrvPut32(r + 16, ReadLE32(r + 16) & ~0x10000u);
                }
            }
        }
    } else if (n && bones.m_bValid) {
        // With valid bone data there is no flat test: bit 16 is cleared in records of kind 0 and
        // 1.
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t* r = a.m_Staging[records[i]].m_aRecord;
            const uint32_t kind = ReadLE16(r + 2);
            if ((kind == 0 || kind == 1) && (ReadLE32(r + 16) & 0x10000)) {
                DrvPut32(r + 16, ReadLE32(r + 16) & ~0x10000u);
                if (report)
                    ++report->m_lFlatCleared;
            }
        }
    }

    // The bounds record.
    uint8_t boundsData[128];
    // 64 bytes is the plain form, 128 the flat one, and 80 the one with bone values. Flat and bone
    // bounds cannot meet, because flat is set only when the bone data is not valid.
    uint32_t boundsLength = 64;
    if (flat)
        boundsLength = 128;
    else if (bones.m_bValid && (skinned || type2))
        boundsLength = 80;
    PcBoundsRecord(boundsData, boundsLength, header.m_vMin, header.m_vMax);
    if (boundsLength == 80) {
        for (int k = 0; k < 8; ++k)
            DrvPut16(boundsData + 56 + 2 * k, bones.m_auValues56[k]);
        DrvPut32(boundsData + 72, bones.m_alWords24[1]);
    }
    if (flat && report)
        ++report->m_lFlatBounds;
    const uint32_t bounds = builder.Add(boundsData, boundsLength);
    if (!bounds) {
        records.Free();
        owners.Free();
        handles.Free();
        return false;
    }
    // Counts the records that store the bounds handle. The total becomes the entry's user count at
    // the end, and a total of zero releases the entry.
    uint32_t boundsUsers = 0;

    // Placing the records.
    for (uint32_t i = 0; i < n && ok; ++i) {
        SSubPrim& sp = a.m_Staging[records[i]];
        uint8_t* r = sp.m_aRecord;
        const uint32_t kind = ReadLE16(r + 2);
        // The word at offset 8 links to the next record, and zero ends the chain. It is rewritten
        // for each header because a shared staging record still holds the link from its previous
        // chain.
        DrvPut32(r + 8, i + 1 < n ? handles[i + 1] : 0);
        // Skinned records take the bone fields and no bounds handle here. Kinds 10 and 11 are left
        // alone because they keep a handle of their own at offset 24.
        if (kind == 1 && sp.m_lLength >= 144 && skinned) {
            DrvBoneFields(r, bones);
        } else if (kind != 10 && kind != 11) {
            DrvPut32(r + 24, bounds);
            ++boundsUsers;
        }
        ok = builder.Set(handles[i], r, sp.m_lLength, 1);
        a.Describe(handles[i], owners[i]);
        if (report)
            ++report->m_lRecordsPlaced;
    }

    // The variant table.
    uint32_t variantCount = 0, variantTable = 0;
    if (ok && skinned && n) {
        uint32_t largest = 0, distinct = 0;
        bool seen[256] = {};
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t v = a.m_Objects[owners[i]].m_Object.m_uVariant;
            if (v && !seen[v]) {
                seen[v] = true;
                ++distinct;
            }
            largest = v > largest ? v : largest;
        }
        // One variant alone needs no table; the count and the table handle then stay zero.
        if (distinct >= 2) {
            TArray<uint32_t> pairs;
            // Builds one pair per variant number from 0 to the largest: how many entries it has
            // and the handle of its entry block. Variants 1 and 3 in use give four pairs, or 32
            // bytes, with those for 0 and 2 holding zeros, so a variant number indexes the table
            // directly.
            for (uint32_t v = 0; v <= largest && ok; ++v) {
                SBytes entries;
                uint32_t entryCount = 0;
                for (uint32_t i = 0; v && i < n && ok; ++i) {
                    if (a.m_Objects[owners[i]].m_Object.m_uVariant != v)
                        continue;
                    const uint8_t* r = a.m_Staging[records[i]].m_aRecord;
                    // A 32-byte entry of kind 5 that repeats selected fields of the record and
                    // ends with the record's handle. That handle gains a user because the entry
                    // refers to it.
                    uint8_t e[32] = {};
                    std::memcpy(e, r, 2);
                    DrvPut16(e + 2, 5);
                    std::memcpy(e + 4, r + 4, 4);
                    std::memcpy(e + 12, r + 12, 16);
                    DrvPut32(e + 28, handles[i]);
                    ok = entries.Put(e, 32);
                    a.AddUser(handles[i]);
                    ++entryCount;
                }
                uint32_t block = 0;
                if (ok && entryCount)
                    ok = (block = builder.Add(entries.m_pData, entries.m_lLength)) != 0;
                entries.Free();
                ok = ok && pairs.Push(entryCount) && pairs.Push(block);
            }
            if (ok)
                ok = (variantTable = builder.Add(pairs.m_pData, 4 * pairs.m_lCount)) != 0;
            pairs.Free();
            variantCount = largest + 1;
            if (ok && report)
                ++report->m_lVariantTables;
        }
    }

    // The header's own record.
    if (ok) {
        // The new record takes over the header's handle, so whatever referred to the header still
        // does, and the user count carries over.
        const uint32_t users = pc.UserCount(header.m_lHandle);
        uint8_t own[kSubPrimRoom] = {};
        uint32_t length = kEmptyRecordSize;
        // Bones with type 2 objects but no skinned ones: the header becomes a separate 144-byte
        // record of kind 1 in front of the whole chain, so it links to handles[0] instead of
        // standing in for it.
        if (bones.m_bValid && !skinned && type2) {
            own[0] = 1;
            own[1] = 8;
            DrvPut16(own + 2, 1);
            DrvPut32(own + 8, n ? handles[0] : 0);
            DrvPut32(own + 12, 255);
            if (n)
                std::memcpy(own + 16, a.m_Staging[records[0]].m_aRecord + 16, 8);
            DrvPut32(own + 24, bounds);
            ++boundsUsers;
            DrvBoneFields(own, bones);
            length = 144;
        } else if (n == 0) {
            PcEmptyRecord(own, bounds);
            ++boundsUsers;
            if (report)
                ++report->m_lEmptyHeaders;
        } else {
            // Otherwise the header's record is a copy of the first one and links to handles[1].
            // With handles 40, 71 and 72 the header leads to 71 and then 72. The copy is taken
            // after the placing loop, so it already has the bone fields.
            const SSubPrim& first = a.m_Staging[records[0]];
            std::memcpy(own, first.m_aRecord, first.m_lLength);
            length = first.m_lLength;
            const uint32_t kind = ReadLE16(own + 2);
            DrvPut32(own + 8, n > 1 ? handles[1] : 0);
            if (kind != 10 && kind != 11) {
                DrvPut32(own + 24, bounds);
                ++boundsUsers;
                DrvPut32(own + 48, header.m_lHeaderWord);
            } else if (kind == 11) {
                DrvPut32(own + 48, 0);
            }
            // The table is stored in the header's copy, not in the records placed by the loop
            // above.
            if (skinned && length >= 144) {
                DrvPut32(own + 76, variantCount);
                DrvPut32(own + 120, variantTable);
            }
            // The copy repeats the handles the first record holds, so each block they name gains a
            // user. The offsets that hold handles depend on the kind; for example, kind 10 has
            // them at 24 and 92 and skips the common group below.
            if (kind == 10) {
                a.AddUser(ReadLE32(own + 24));
                a.AddUser(ReadLE32(own + 92));
            } else if (kind == 11) {
                a.AddUser(ReadLE32(own + 24));
            }
            if (kind == 6) {
                a.AddUser(ReadLE32(own + 72));
                a.AddUser(ReadLE32(own + 76));
            }
            if (kind != 10) {
                for (uint32_t at : {32u, 36u, 40u, 44u, 56u, 60u})
                    a.AddUser(ReadLE32(own + at));
                if (kind == 1 && length >= 144) {
                    a.AddUser(ReadLE32(own + 104));
                    a.AddUser(ReadLE32(own + 108));
                }
            }
        }
        ok = builder.Set(header.m_lHandle, own, length, users);
        if (n)
            a.Describe(header.m_lHandle, owners[0]);
        // When the chain and the header use only kinds 10 and 11, nothing stores the bounds handle
        // and the entry is given back.
        if (boundsUsers)
            builder.m_Entries[bounds].m_lUsers = boundsUsers;
        else
            builder.Release(bounds);
    }
    records.Free();
    owners.Free();
    handles.Free();
    return ok && !builder.m_bFailed;
}

// Step 12: accepted objects no header placed.
bool DrvLooseObjects(SAttempt& a)
{
    SBuilder& builder = a.m_Builder;
    for (uint32_t i = 0; i < a.m_Objects.m_lCount; ++i) {
        SDrvObject& o = a.m_Objects[i];
        if (o.m_bPlaced)
            continue;
        const uint32_t handle = o.m_Object.m_lHandle;
        const uint32_t users = a.m_Pc.UserCount(handle);
        uint8_t bounds[64];
        // Only the first staging record is written, at the object's own handle and with its link
        // cleared. m_lHandles is therefore 1, and the object map lists just that handle.
        if (o.m_lRecords) {
            SSubPrim& sp = a.m_Staging[o.m_lFirstRecord];
            uint8_t* r = sp.m_aRecord;
            const uint32_t kind = ReadLE16(r + 2);
            DrvPut32(r + 8, 0);
            // These records need a bounds handle, which no header has supplied. A kind 1 record
            // gets one only while its word at offset 24 is still zero. Without a valid box a null
            // minimum is passed.
            if ((kind == 0 && (sp.m_lLength == 80 || sp.m_lLength == 392)) || kind == 6 ||
                (kind == 1 && sp.m_lLength >= 144 && ReadLE32(r + 24) == 0)) {
                PcBoundsRecord(bounds, 64, sp.m_bBoxValid ? sp.m_vMin : nullptr, sp.m_vMax);
                const uint32_t b = builder.Add(bounds, 64);
                if (!b)
                    return false;
                DrvPut32(r + 24, b);
            }
            if (!builder.Set(handle, r, sp.m_lLength, users))
                return false;
            o.m_lFirstHandle = a.m_Placed.m_lCount;
            o.m_lHandles = 1;
            if (!a.m_Placed.Push(handle))
                return false;
            if (a.m_pReport)
                ++a.m_pReport->m_lRecordsPlaced;
        } else {
            // ConvertObject produced nothing for this object, so its handle gets an empty record
            // with bounds around its vertices. The first vertex sets both corners; without
            // vertices a null minimum is passed.
            const SObject& obj = o.m_Object;
            float lo[3] = {}, hi[3] = {};
            for (uint32_t v = 0; v < obj.m_Vertices.m_lCount; ++v) {
                for (int c = 0; c < 3; ++c) {
                    const float p = obj.m_Vertices[v].m_vPosition[c];
                    lo[c] = v == 0 || p < lo[c] ? p : lo[c];
                    hi[c] = v == 0 || p > hi[c] ? p : hi[c];
                }
            }
            PcBoundsRecord(bounds, 64, obj.m_Vertices.m_lCount ? lo : nullptr, hi);
            const uint32_t b = builder.Add(bounds, 64);
            uint8_t empty[kEmptyRecordSize];
            PcEmptyRecord(empty, b);
            if (!b || !builder.Set(handle, empty, kEmptyRecordSize, users))
                return false;
            o.m_bPlaced = 1;
            // Skips Describe, so an empty record notes no surface.
            continue;
        }
        a.Describe(handle, i);
        o.m_bPlaced = 1;
    }
    return true;
}

// Steps 13 and 14: object blocks never accepted, lights and kind-2 records.
bool DrvLeftovers(SAttempt& a)
{
    SBuilder& builder = a.m_Builder;
    for (uint32_t h = 1; h < a.m_Pc.m_lCount; ++h) {
        const SBuilderEntry& e = builder.m_Entries[h];
        // Goes on only with entries that still show the PC member's bytes; those given a record by
        // an earlier step are passed over. This is why the step has to come last.
        if (!e.m_pBorrowed || e.m_pOwned)
            continue;
        const uint32_t kind = DrvKind(e.m_pBorrowed, e.m_lLength);
        if (kind == 8 && a.m_State[h] < 0) {
            uint8_t bounds[64], empty[kEmptyRecordSize];
            PcBoundsRecord(bounds, 64, nullptr, nullptr);
            // Read before Add, because e refers into m_Entries and adding an entry could move that
            // array.
            const uint32_t users = e.m_lUsers;
            const uint32_t b = builder.Add(bounds, 64);
            PcEmptyRecord(empty, b);
            if (!b || !builder.Set(h, empty, kEmptyRecordSize, users))
                return false;
        } else if (kind == 12) {
            if (PcConvertLight(&builder, h) && a.m_pReport)
                ++a.m_pReport->m_lLights;
        } else if (kind == 2) {
            if (PcConvertKind2(&builder, h) && a.m_pReport)
                ++a.m_pReport->m_lKind2Records;
        }
        // A light or kind 2 block that does not convert is simply not counted; only a failure of
        // the builder ends the loop.
        if (builder.m_bFailed)
            return false;
    }
    return true;
}

// Expects m_lExtra and m_lHeaders to be zero on entry, which the clearing at the start of
// ConvertPrimsOnce provides. On failure the arrays already allocated stay in the map for the
// caller to free.
bool DrvFillMap(SAttempt& a, SPcPrimsObjectMap* map)
{
    const uint32_t count = a.m_Pc.m_lCount;
    map->m_lHandles = count;
    map->m_plFirst = static_cast<uint32_t*>(std::calloc(count, 4));
    map->m_piCount = static_cast<int32_t*>(std::calloc(count, 4));
    // The extra element avoids a request for zero bytes, for which calloc may return null and look
    // like a failure.
    map->m_plExtra = static_cast<uint32_t*>(std::calloc(a.m_Placed.m_lCount + 1, 4));
    map->m_plHeaders = static_cast<uint32_t*>(std::calloc(a.m_Headers.m_lCount + 1, 4));
    if (!map->m_plFirst || !map->m_piCount || !map->m_plExtra || !map->m_plHeaders)
        return false;
    for (uint32_t i = 0; i < a.m_Objects.m_lCount; ++i) {
        const SDrvObject& o = a.m_Objects[i];
        const uint32_t h = o.m_Object.m_lHandle;
        if (!o.m_lRecords || !o.m_lHandles)
            continue;
        // With m_lExtra at 5, an object at handle 40 placed at 40, 71 and 72 stores first = 5 and
        // count = 3, fills extra entries 5 to 7 and leaves m_lExtra at 8.
        map->m_plFirst[h] = map->m_lExtra;
        map->m_piCount[h] = int32_t(o.m_lHandles);
        for (uint32_t k = 0; k < o.m_lHandles; ++k)
            map->m_plExtra[map->m_lExtra++] = a.m_Placed[o.m_lFirstHandle + k];
    }
    for (uint32_t i = 0; i < a.m_Headers.m_lCount; ++i)
        map->m_plHeaders[map->m_lHeaders++] = a.m_Headers[i].m_lHandle;
    return true;
}

constexpr const char* kNoHandles = "the converted prims need more handles than the engine's table holds";

// Clears the outputs, descriptions, map and report first, so a retry carries nothing over from the
// attempt before. Because the map is freed at that point, it must arrive zeroed or filled by an
// earlier conversion.
bool ConvertPrimsOnce(const uint8_t* prm, size_t prmSize, const uint8_t* mat, size_t matSize, const uint8_t* prp,
                      size_t prpSize, uint32_t dot3Minimum, uint8_t** out, size_t* outSize, SPcPrimsReport* report,
                      SPcPrimsObjectMap* map, uint16_t* descriptions)
{
    *out = nullptr;
    *outSize = 0;
    std::memset(descriptions, 0, sizeof(uint16_t) * kPcPrimDescriptions);
    if (map)
        PcFreePrimsObjectMap(map);
    std::memset(report, 0, sizeof *report);

    SAttempt a;
    a.m_pReport = report;
    a.m_puDescriptions = descriptions;
    if (!prm || prmSize > 0xFFFFFFFFu) {
        PcPrimsReportError(report, "prim member too small");
        return false;
    }
    if (!a.m_Pc.Open(prm, uint32_t(prmSize), report))
        return false;
    char text[96] = "";
    if (!PcParseMaterials(mat, matSize, &a.m_Materials, text, sizeof text)) {
        PcPrimsReportError(report, "materials: %s", text);
        return false;
    }
    report->m_lPcHandles = a.m_Pc.m_lCount;
    bool ok = a.m_Builder.Init(&a.m_Pc);
    if (!ok) {
        PcPrimsReportError(report, "out of memory");
        a.Free();
        return false;
    }
    if (prp) {
        SPcDecalSystems systems = {};
        char error[128] = "";
        if (!PcFindDecalSystems(prp, prpSize, &systems, error, sizeof error)) {
            PcPrimsReportError(report, "properties: %s", error);
            a.Free();
            return false;
        }
        // The decal prims go in before DrvRelease frees any handles, so they cannot take one that
        // belonged to a consumed block.
        if (systems.lTotal && !PcAddDecalPrims(&a.m_Builder, systems, a.m_Pc.m_lCount)) {
            PcPrimsReportError(report, "the decal prims do not fit the handle table");
            a.Free();
            return false;
        }
    }
    ok = DrvReadBlocks(a);
    if (ok) {
        // Has to follow DrvReadBlocks, which counts the uses, and comes before the conversion so
        // that new data can go into the freed handles.
        DrvRelease(a);
        for (uint32_t i = 0; i < a.m_Objects.m_lCount && ok; ++i) {
            SDrvObject& o = a.m_Objects[i];
            o.m_lFirstRecord = a.m_Staging.m_lCount;
            if (ConvertObject(&a.m_Builder, &a.m_Materials, o.m_Object, i, &a.m_Staging, dot3Minimum, report)) {
                o.m_lRecords = a.m_Staging.m_lCount - o.m_lFirstRecord;
            } else {
                // Drops whatever a refused object had already added to staging. Its m_lRecords
                // stays zero, so it later gets an empty record; the attempt fails only if the
                // builder itself has failed.
                a.m_Staging.m_lCount = o.m_lFirstRecord;
                ++report->m_lRefusedObjects;
                ok = !a.m_Builder.m_bFailed;
            }
        }
    }
    for (uint32_t i = 0; i < a.m_Headers.m_lCount && ok; ++i) {
        const SHeader& header = a.m_Headers[i];
        uint32_t n = 0;
        // A header with a single scatter block of 128 bytes is encoded as a whole. If that is
        // refused without being fatal, DrvHeaderChain takes over, finds no accepted object and
        // writes an empty record.
        const uint8_t* list = header.m_lObjectCount == 1 ? a.m_Pc.Block(header.m_lObjectList, nullptr) : nullptr;
        if (list) {
            const uint32_t h = ReadLE32(list);
            const uint8_t* b = a.m_Pc.Block(h, &n);
            if (DrvKind(b, n) == 9 && n == 128) {
                bool fatal = false;
                if (EncodeScatter(&a.m_Builder, a.m_Pc, &a.m_Materials, header, &fatal)) {
                    ++report->m_lHeaders;
                    ++report->m_lScatterFields;
                    --report->m_lScatterListed;
                    continue;
                }
                if (fatal) {
                    ok = false;
                    break;
                }
            }
        }
        ok = DrvHeaderChain(a, header);
        if (ok)
            ++report->m_lHeaders;
    }
    // Headers come first because they mark objects as placed. Loose objects follow, and the
    // leftovers step then sees which blocks are still unconverted.
    ok = ok && DrvLooseObjects(a) && DrvLeftovers(a);
    report->m_lStripLists = a.m_Builder.m_StripLists.m_lCount;
    report->m_lStripListsShared = a.m_Builder.m_lPrefixHits;
    report->m_lHandlesReused = a.m_Builder.m_lReused;
    report->m_lHandlesFree = a.m_Builder.m_FreeHandles.m_lCount;
    if (ok && map)
        ok = DrvFillMap(a, map);
    if (!ok || a.m_bFailed || a.m_Builder.m_bFailed) {
        PcPrimsReportError(report, "%s", kNoHandles);
        if (map)
            PcFreePrimsObjectMap(map);
        a.Free();
        return false;
    }
    report->m_lOutputHandles = a.m_Builder.Count();
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    if (!a.m_Builder.Write(&buffer, &length)) {
        PcPrimsReportError(report, "out of memory writing the prim buffer");
        if (map)
            PcFreePrimsObjectMap(map);
        a.Free();
        return false;
    }
    report->m_lOutputBytes = length;
    *out = buffer;
    *outSize = length;
    a.Free();
    return true;
}

// Runs the attempts with one description table, which each attempt clears. The table of the last
// attempt is published even when that attempt failed.
bool RetryLoop(const uint8_t* prm, size_t prmSize, const uint8_t* mat, size_t matSize, const uint8_t* prp,
               size_t prpSize, uint8_t** out, size_t* outSize, SPcPrimsReport* report, SPcPrimsObjectMap* map)
{
    uint16_t* descriptions = static_cast<uint16_t*>(std::calloc(kPcPrimDescriptions, sizeof(uint16_t)));
    if (!descriptions) {
        std::memset(report, 0, sizeof *report);
        PcPrimsReportError(report, "out of memory");
        *out = nullptr;
        *outSize = 0;
        return false;
    }
    bool ok = false;
    for (uint32_t minimum : s_aDot3MinTriangles) {
        ok = ConvertPrimsOnce(prm, prmSize, mat, matSize, prp, prpSize, minimum, out, outSize, report, map,
                              descriptions);
        // A failed attempt without dot3 records would fail again with a larger minimum, so the
        // loop ends early.
        if (ok || report->m_lDot3Records == 0)
            break;
    }
    // Readers see the previous table or this finished one, never a half-written one.
    PcPrimMaterialPublish(descriptions);
    std::free(descriptions);
    return ok;
}

}  // namespace

// Accepts null. Clearing the struct drops the old pointers and counts, so the map can be filled or
// freed again.
void PcFreePrimsObjectMap(SPcPrimsObjectMap* map)
{
    if (!map)
        return;
    std::free(map->m_plFirst);
    std::free(map->m_piCount);
    std::free(map->m_plExtra);
    std::free(map->m_plHeaders);
    std::memset(map, 0, sizeof *map);
}

// The map may be null if it is not wanted; otherwise it must be zeroed or hold an earlier result,
// since its arrays are freed first. After success the caller releases *out with std::free and the
// map with PcFreePrimsObjectMap.
bool PcConvertPrimsMapped(const uint8_t* prm, size_t prmSize, const uint8_t* mat, size_t matSize, const uint8_t* prp,
                          size_t prpSize, uint8_t** out, size_t* outSize, SPcPrimsReport* report,
                          SPcPrimsObjectMap* map)
{
    SPcPrimsReport local;
    return RetryLoop(prm, prmSize, mat, matSize, prp, prpSize, out, outSize, report ? report : &local, map);
}

// With collision data given, success also requires that the collision can be rebuilt for the
// converted prims. Without it, the object map is not built at all.
bool PcConvertPrims(const uint8_t* prm, size_t prmSize, const uint8_t* mat, size_t matSize, const uint8_t* oct,
                    size_t octSize, const uint8_t* prp, size_t prpSize, uint8_t** out, size_t* outSize,
                    SPcPrimsReport* report)
{
    SPcPrimsReport local;
    SPcPrimsReport* r = report ? report : &local;
    if (!oct)
        return RetryLoop(prm, prmSize, mat, matSize, prp, prpSize, out, outSize, r, nullptr);
    SPcPrimsObjectMap map = {};
    if (!PcConvertPrimsMapped(prm, prmSize, mat, matSize, prp, prpSize, out, outSize, r, &map)) {
        PcFreePrimsObjectMap(&map);
        return false;
    }
    SPcCollisionReport collision = {};
    uint8_t* rebuilt = nullptr;
    size_t rebuiltSize = 0;
    const bool ok = PcRebuildCollision(oct, octSize, *out, *outSize, &map, &rebuilt, &rebuiltSize, true, &collision);
    // The rebuilt collision was wanted only for its success or failure, so the buffer is dropped
    // at once.
    std::free(rebuilt);
    PcFreePrimsObjectMap(&map);
    if (!ok) {
        PcPrimsReportError(r, "collision: %s", collision.message);
        // The prims converted, but the collision does not fit them, so the finished buffer is
        // withdrawn and the caller gets null and size zero.
        std::free(*out);
        *out = nullptr;
        *outSize = 0;
        return false;
    }
    return true;
}

// Passes no properties, so the decal step is skipped.
bool PcConvertPrims(const uint8_t* prm, size_t prmSize, const uint8_t* mat, size_t matSize, const uint8_t* oct,
                    size_t octSize, uint8_t** out, size_t* outSize, SPcPrimsReport* report)
{
    return PcConvertPrims(prm, prmSize, mat, matSize, oct, octSize, nullptr, 0, out, outSize, report);
}
