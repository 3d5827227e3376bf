// The new records of a merged character: the placed PC objects converted into console records
// that take the console records' settings, linked after the character's chain and appended to
// its variant lists, and the console records they replace demoted to level of detail 1.
#include "host/pcdata/pcmodelswork.h"
#include "host/pcdata/pcmodels.h"
#include "host/pcdata/pcobjectconvert.h"
#include "host/pcdata/pcprimsreport.h"

#include "engine/foundation/lebytes.h"

#include <cstring>

namespace {

// Turns each distinct PC geometry among the placements into console records, then edits the
// console character around them in a fixed order: demote the replaced records, link the chain,
// grow the variant lists. Placements that share a geometry share one range in NewRecords, which
// the list step uses later. All edits go through the builder, and a failure part-way leaves the
// earlier edits in place, so the caller has to treat false as fatal.
constexpr uint32_t kRecordMinimum = 144;

void WriteLE32(uint8_t* p, uint32_t v)
{
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::memcpy(p, bytes, 4);
}

// Handle 0, a handle past the table and an entry whose count is 0 are all left alone, so callers
// may pass words that hold no handle.
void AddUser(SBuilder* builder, uint32_t handle)
{
    if (handle && handle < builder->Count() && builder->m_Entries[handle].m_lUsers)
        ++builder->m_Entries[handle].m_lUsers;
}

// The console record's settings carried into a converted record.
void TakeConsoleFields(SBuilder* builder, const uint8_t* console, uint8_t* r)
{
    r[0] = console[0];
    std::memcpy(r + 4, console + 4, 2);
    r[13] = console[13];
    std::memcpy(r + 14, console + 14, 2);
    std::memcpy(r + 16, console + 16, 12);    // flags, base colour, word G
    std::memcpy(r + 52, console + 52, 4);     // word H
    r[65] = console[65];
    r[66] = console[66];
    std::memcpy(r + 72, console + 72, 2);     // bone count
    std::memcpy(r + 77, console + 77, 3);
    static const uint32_t kWords[] = {80, 84, 88, 92, 96, 100, 112, 116, 124, 128, 132, 136, 140};
    for (uint32_t at : kWords)
        std::memcpy(r + at, console + at, 4);
    // The new record must not carry a variant table of its own: byte 76 is the variant count and
    // word 120 the table handle that PcModelsInsert reads from the chain head.
    std::memset(r + 48, 0, 4);
    r[76] = 0;
    std::memset(r + 120, 0, 4);
    // The copied words now refer to the same blocks from a second record, so each referenced block
    // gains a user. Word 24 came in with the 12-byte copy above and is not in kWords.
    AddUser(builder, ReadLE32(r + 24));
    for (uint32_t at : kWords)
        AddUser(builder, ReadLE32(r + at));
}

// Rewrites a skinned object's palette to one console bone per pair; false when a pair reaches
// beyond the PC skeleton.
bool RemapPalette(SObject* object, const SPcModelsTry& t)
{
    TArray<uint32_t> palette;
    const uint32_t words = object->m_Palette.m_lCount;
    bool ok = true;
    // A pair (4 * n, 16 * bone) covers n consecutive PC bones and becomes n pairs of one bone
    // each. With (12, 80), n is 3 and the bones are 5, 6 and 7; if the map sends them to 2, 2 and
    // 3, the result is (4, 32), (4, 32), (4, 48). A first word below 4 covers no bone and is
    // dropped.
    for (uint32_t k = 0; words >= 2 && k + 1 < words && ok; k += 2) {
        const uint32_t first = object->m_Palette[k], bone = object->m_Palette[k + 1] / 16;
        if (first <= 3)
            continue;
        const uint32_t n = first / 4;
        // Summed in 64 bits so that a huge bone index cannot wrap past the test.
        if (uint64_t(bone) + n > t.Map.m_lCount) {
            ok = false;
            break;
        }
        for (uint32_t b = 0; b < n && ok; ++b)
            ok = palette.Push(4) && palette.Push(uint32_t(t.Map[bone + b]) * 16);
    }
    object->m_Palette.Free();
    object->m_Palette = palette;
    return ok;
}

}  // namespace

bool PcModelsInsert(SMerge* merge, const SPcModelsCharacter& ch, SPcModelsTry* t, SPcModelsReport* report)
{
    SMerge& m = *merge;
    SBuilder* builder = &m.Builder;
    TArray<SSubPrim> staging;
    SObject object = {};
    SPcPrimsReport scratch = {};
    bool ok = true;
    for (uint32_t p = 0; p < t->Placements.m_lCount && ok; ++p) {
        SPcModelsPlacement& placement = t->Placements[p];
        const SPcModelsObject& o = t->Objects[placement.lObject];
        bool reused = false;
        // The same vertex data and index handles mean the same geometry, so the earlier
        // placement's records are reused. They keep the settings of the entry that the first
        // placement borrowed from.
        for (uint32_t q = 0; q < p && !reused; ++q) {
            const SPcModelsObject& other = t->Objects[t->Placements[q].lObject];
            if (other.lData == o.lData && other.lIndex == o.lIndex) {
                placement.lFirstRecord = t->Placements[q].lFirstRecord;
                placement.lRecords = t->Placements[q].lRecords;
                reused = true;
            }
        }
        if (reused)
            continue;
        staging.Clear();
        // The palette must be remapped before conversion, because ConvertObject has to see console
        // bone numbers. An object that yields no records counts as a failure, so each placement
        // ends up with at least one.
        ok = ReadObject(*m.pPc, m.pMaterials, o.lHandle, &object, &scratch, nullptr) && RemapPalette(&object, *t) &&
             ConvertObject(builder, m.pMaterials, object, 0, &staging, 0xFFFFFFFFu, &scratch) && staging.m_lCount > 0;
        PcFreeObject(&object);
        if (!ok)
            break;
        ++report->objectsConverted;
        // The console record whose settings the new records take (copied: blocks may move).
        uint8_t console[kRecordMinimum];
        const uint8_t* source = builder->Block(t->Entries[placement.lEntry].lRecord, nullptr);
        if (!source) {
            ok = false;
            break;
        }
        std::memcpy(console, source, kRecordMinimum);
        placement.lFirstRecord = t->NewRecords.m_lCount;
        for (uint32_t s = 0; s < staging.m_lCount && ok; ++s) {
            SSubPrim& sp = staging[s];
            // Other staged blocks are added just as the converter made them; the console offsets
            // apply to records of type 1 with the full 144 bytes.
            if (sp.m_lLength >= kRecordMinimum && ReadLE16(sp.m_aRecord + 2) == 1)
                TakeConsoleFields(builder, console, sp.m_aRecord);
            const uint32_t handle = builder->Add(sp.m_aRecord, sp.m_lLength);
            ok = handle != 0 && t->NewRecords.Push(handle);
            if (ok)
                ++report->subPrimsAdded;
        }
        placement.lRecords = t->NewRecords.m_lCount - placement.lFirstRecord;
    }
    staging.Free();
    if (!ok)
        return false;

    // Demote the console records that the PC level-0 meshes replace.
    for (uint32_t e = 0; e < t->Entries.m_lCount; ++e) {
        const SPcModelsEntry& ce = t->Entries[e];
        bool placedItem = false;
        for (uint32_t i = 0; i < t->Items.m_lCount; ++i) {
            const SPcModelsItem& item = t->Items[i];
            placedItem = placedItem || (item.bPlaced && e >= item.lFirstEntry && e < item.lFirstEntry + item.lEntries);
        }
        // A record keeps level 0 if it has no matched slot, or if the PC meshes of its slot serve
        // level 0 themselves, since no finer mesh then takes its place.
        if (!placedItem || !(ce.uLod & kPcModelsLod0) || ce.iSlot < 0 || ce.bSlotLod0)
            continue;
        uint8_t* record = OwnBlock(builder, ce.lRecord);
        if (!record)
            return false;
        // Several variants may list one record; testing the bit before clearing it counts that
        // record once.
        if (record[12] & kPcModelsLod0)
            ++report->lodBitsCleared;
        record[12] &= uint8_t(~kPcModelsLod0);
        // The level byte is stored in the record and again in the list entry, and both must change
        // together. List 0 marks an entry taken straight from the chain, which has no second copy.
        if (ce.lList) {
            uint8_t* list = OwnBlock(builder, ce.lList);
            if (!list)
                return false;
            list[kPcModelsListEntry * ce.lIndex + 12] &= uint8_t(~kPcModelsLod0);
        }
    }

    // Link the new records after the chain's last record.
    const uint32_t added = t->NewRecords.m_lCount;
    if (uint64_t(ch.Chain.m_lCount) + added > kPcModelsMaxEntries)
        return false;
    // Needs a non-empty chain and at least one new record; CheckPlacements ensures the latter by
    // refusing a character with nothing placed.
    uint8_t* last = OwnBlock(builder, ch.Chain[ch.Chain.m_lCount - 1]);
    if (!last)
        return false;
    // Read before the link is overwritten, so that whatever followed the chain stays reachable. A
    // chain A, B followed by S with new records X and Y becomes A, B, X, Y, S.
    const uint32_t successor = ReadLE32(last + 8);
    WriteLE32(last + 8, t->NewRecords[0]);
    for (uint32_t i = 0; i < added; ++i) {
        uint8_t* record = OwnBlock(builder, t->NewRecords[i]);
        if (!record)
            return false;
        WriteLE32(record + 8, i + 1 < added ? t->NewRecords[i + 1] : successor);
    }

    // Append the new records to each placed variant's list.
    const uint8_t* head = builder->Block(ch.lHead, nullptr);
    if (!head)
        return false;
    // Both values are copied out now, as the head pointer is not to be relied on once blocks are
    // changed below.
    const uint32_t variants = head[76];
    const uint32_t tableHandle = ReadLE32(head + 120);
    for (uint32_t i = 0; i < t->Items.m_lCount; ++i) {
        const SPcModelsItem& item = t->Items[i];
        bool earlier = false;
        for (uint32_t k = 0; k < i && !earlier; ++k)
            earlier = t->Items[k].bPlaced && t->Items[k].lList == item.lList;
        // A list shared by several variants is rebuilt once, by the first placed item that uses
        // it, and takes in the placements of all of them.
        if (!item.bPlaced || item.lList == 0 || earlier)
            continue;
        uint32_t appended = 0;
        for (uint32_t p = 0; p < t->Placements.m_lCount; ++p) {
            if (t->Items[t->Placements[p].lItem].lList == item.lList)
                appended += t->Placements[p].lRecords;
        }
        const uint32_t count = item.lEntries + appended;
        // Also keeps the copies below inside the fixed stack buffer.
        if (count > kPcModelsMaxEntries)
            return false;
        const uint8_t* current = builder->Block(item.lList, nullptr);
        uint8_t copy[kPcModelsListEntry * kPcModelsMaxEntries];
        std::memset(copy, 0, sizeof copy);
        if (!current)
            return false;
        std::memcpy(copy, current, kPcModelsListEntry * item.lEntries);
        uint32_t at = item.lEntries;
        for (uint32_t p = 0; p < t->Placements.m_lCount; ++p) {
            const SPcModelsPlacement& placement = t->Placements[p];
            if (t->Items[placement.lItem].lList != item.lList)
                continue;
            const SPcModelsEntry& ce = t->Entries[placement.lEntry];
            for (uint32_t r = 0; r < placement.lRecords; ++r, ++at) {
                uint8_t* entry = copy + kPcModelsListEntry * at;
                // The new entry starts as a clone of the lending record's entry, then gets its own
                // level byte and record handle. The list entry is a further user of the record.
                std::memcpy(entry, copy + kPcModelsListEntry * ce.lIndex, kPcModelsListEntry);
                std::memset(entry + 8, 0, 4);
                entry[12] = t->Objects[placement.lObject].uLod;
                const uint32_t record = t->NewRecords[placement.lFirstRecord + r];
                WriteLE32(entry + 28, record);
                AddUser(builder, record);
            }
        }
        const SBuilderEntry old = builder->m_Entries[item.lList];
        if (!builder->Set(item.lList, copy, kPcModelsListEntry * count, old.m_lUsers))
            return false;
        // Set is given the user count but not m_lExtra, so that field is put back by hand.
        builder->m_Entries[item.lList].m_lExtra = old.m_lExtra;
        uint8_t* table = OwnBlock(builder, tableHandle);
        if (!table)
            return false;
        for (uint32_t v = 0; v < variants; ++v) {
            // Each variant that points at this list must show the new count, including those whose
            // items were skipped above as sharers.
            if (ReadLE32(table + 8 * v + 4) == item.lList)
                WriteLE32(table + 8 * v, count);
        }
        report->entriesAdded += appended;
    }
    return !builder->m_bFailed;
}
