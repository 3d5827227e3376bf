// One console character against one PC character: the skeleton and bone map, the PC objects,
// the console variants, the level-1 match of console slots to PC materials and the placing of
// the PC level-0 objects; the new records are then written by the insert step.
#include "host/pcdata/pcmodelsmerge.h"
#include "host/pcdata/pcmodelswork.h"
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcmodels.h"
#include "host/pcdata/pcmodelsmatch.h"
#include "host/pcdata/pcprimsreport.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>
#include <cstdarg>
#include <cstring>

namespace {

// Decides whether one PC character can lend its finer meshes to one console character, and plans
// how. The skeletons are mapped first, then PC objects and console entries are collected into the
// shared SPcModelsTry, and each variant is matched at level 1 before its level-0 objects are
// placed through that match. Only a plan that passes every check reaches PcModelsInsert. Step
// results travel as EPcModelsTry, where Merged doubles as "carry on", and the reason text is
// filled in for failures.
constexpr uint32_t kRecordMinimum = 144;
constexpr uint32_t kVertexSize = 52;
// Tested against the mode word that CollectObjects builds from the PC object.
constexpr uint32_t kNoTexture = 1u << 23;
constexpr uint8_t kGlass = 4;
// At least three quarters of an object's points must lie on a slot before geometry alone decides.
constexpr float kGeometryVote = 0.75f;
constexpr uint32_t kSummaryLimit = 199;

struct SMaterialSlot {
    uint16_t uMaterial;
    uint32_t lTriangles;
    uint8_t bLod0;
    // Set when the slot's level-1 objects disagree about also serving level 0; MatchLevel1 then
    // fails the variant.
    uint8_t bMixed;
    int32_t iEntry;                 // the console entry that lends its record, or -1
    uint32_t lEntryTriangles;
};

// A console level-1 slot: the entries with one header word F.
struct SConsoleSlot {
    uint16_t uWordF;
    uint32_t lTriangles;
};

// Per-variant scratch, kept across the variants to spare allocations.
struct SVariantWork {
    // The index of a slot here is also its label in Points, its column in the votes and its number
    // in SPcModelsEntry::iSlot, so the slots must not be reordered within a variant.
    SMaterialSlot aSlots[kPcModelsLabels];
    uint32_t lSlots = 0;
    SPointSet Points;
    TArray<SConsoleSlot> ConsoleSlots;
    TArray<SPcModelsSlot> Votes;
    TArray<float> Query;

    void Free()
    {
        Points.Free();
        ConsoleSlots.Free();
        Votes.Free();
        Query.Free();
    }
};

// Carries what each step needs to read the character and report a reason. PcModelsTryCharacter
// checks pHead for null before any step runs, so the steps read it directly.
struct SContext {
    SMerge* pMerge;
    const SPcModelsCharacter* pCharacter;
    const uint8_t* pHead;
    char* pszReason;
    size_t lReasonSize;
};

// Writes the reason and returns Failed, so that a check can end its step in one statement.
EPcModelsTry Fail(const SContext& c, const char* format, ...) SDL_PRINTF_VARARG_FUNC(2);
EPcModelsTry Fail(const SContext& c, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SDL_vsnprintf(c.pszReason, c.lReasonSize, format, args);
    va_end(args);
    return EPcModelsTry::Failed;
}

// Memory shortage is Fatal and not Failed, which keeps it apart from a character that merely does
// not match.
EPcModelsTry OutOfMemory(const SContext& c)
{
    SDL_strlcpy(c.pszReason, "out of memory", c.lReasonSize);
    return EPcModelsTry::Fatal;
}

// Returns null for a block shorter than the caller is about to read, so one null test covers both
// a bad handle and a short block.
const uint8_t* ConsoleBlock(const SMerge& m, uint32_t handle, uint32_t minimum)
{
    uint32_t length = 0;
    const uint8_t* b = m.pConsole->Block(handle, &length);
    return b && length >= minimum ? b : nullptr;
}

// The minimum is 64-bit so that a count read from the data can be multiplied by an entry size
// without wrapping. The length is handed back even when the block is refused.
const uint8_t* PcBlock(const SMerge& m, uint32_t handle, uint64_t minimum, uint32_t* length = nullptr)
{
    uint32_t n = 0;
    const uint8_t* b = m.pPc->Block(handle, &n);
    if (length)
        *length = n;
    return b && n >= minimum ? b : nullptr;
}

// Accepts null, so the result of ConsoleBlock can be passed straight in.
bool IsBoneStrips(const uint8_t* b)
{
    return b && ReadLE16(b + 2) == 1 && b[1] == 7;
}

// The skeletons agree and every PC bone maps to a console bone below the cut.
bool MapSkeleton(const SContext& c, const SBoneData& bones, SPcModelsTry* t)
{
    const SMerge& m = *c.pMerge;
    const uint32_t n = c.pCharacter->lBones;
    if (n == 0 || !bones.m_bValid || bones.m_iBones <= 0)
        return false;
    const uint32_t b = uint32_t(bones.m_iBones);
    // The rest data takes 48 bytes per bone and the bone table 64, the layouts PcModelsMapBones
    // reads without further length checks.
    const uint8_t* consoleRest = ConsoleBlock(m, ReadLE32(c.pHead + 88), n * 48);
    const uint8_t* consoleTable = ConsoleBlock(m, ReadLE32(c.pHead + 112), n * 64);
    const uint8_t* pcTable = PcBlock(m, bones.m_lMatrices, uint64_t(b) * 64);
    const uint8_t* pcRest = PcBlock(m, bones.m_lRest, uint64_t(b) * 48);
    // The size rules are tested here as well as in PcModelsMapBones, so that a hopeless pairing is
    // dropped before the map is allocated.
    if (!consoleRest || !consoleTable || !pcTable || !pcRest || b < n || 10 * uint64_t(n) < 9 * uint64_t(b))
        return false;
    // A bool cannot tell lack of memory from a mismatch, so the flag in the merge does;
    // PcModelsTryCharacter looks at it after a false result.
    if (!t->Map.Resize(b)) {
        c.pMerge->bOutOfMemory = 1;
        return false;
    }
    const SPcModelsSkeleton console{consoleTable, consoleRest, n};
    const SPcModelsSkeleton pc{pcTable, pcRest, b};
    return PcModelsMapBones(console, c.pCharacter->lCut, pc, t->Map.m_pData);
}

// The skinned objects of the PC character and their positions. 1 accepted, 0 rejected,
// -1 out of memory.
int CollectObjects(const SContext& c, const SHeader& header, SPcModelsTry* t)
{
    const SMerge& m = *c.pMerge;
    // Without objects, or with a list too short for its count, the loop does not run and the
    // character is rejected for lack of a level-0 object.
    const uint8_t* list = header.m_lObjectCount ? PcBlock(m, header.m_lObjectList, 4 * uint64_t(header.m_lObjectCount))
                                                : nullptr;
    bool level0 = false;
    for (uint32_t k = 0; list && k < header.m_lObjectCount; ++k) {
        const uint32_t handle = ReadLE32(list + 4 * k);
        const uint8_t* o = PcBlock(m, handle, 64);
        // Objects of another type are passed over, whereas a skinned object with broken data,
        // below, rejects the whole PC character.
        if (!o || ReadLE16(o + 2) != 8 || o[12] != 3)
            continue;
        const uint8_t* descriptor = PcBlock(m, ReadLE32(o + 40), 4);
        const uint8_t* set = descriptor ? PcBlock(m, ReadLE32(descriptor), 16) : nullptr;
        if (!set)
            return 0;
        const uint32_t vertices = ReadLE32(set), dataHandle = ReadLE32(set + 4), indexHandle = ReadLE32(set + 12);
        uint32_t dataLength = 0;
        const uint8_t* data = PcBlock(m, dataHandle, 0, &dataLength);
        const uint8_t* indices = PcBlock(m, indexHandle, 4);
        // The vertex block must be exactly 52 bytes per vertex rounded up to a multiple of 16: 3
        // vertices take 156 bytes and so a block of 160. This check is what lets the position loop
        // read without bounds tests.
        if (vertices < 1 || vertices > 65536 || !data || !indices ||
            dataLength != ((uint64_t(kVertexSize) * vertices + 15) & ~uint64_t(15)))
            return 0;
        SPcModelsObject obj = {};
        obj.lHandle = handle;
        obj.uLod = o[14];
        obj.uVariant = o[15];
        obj.uMaterial = ReadLE16(o + 18);
        // Two bits of byte 13 are placed at bits 28 and 29 of the mode word.
        obj.lMode = ReadLE32(o + 28) | uint32_t(o[13] & 3u) << 28;
        obj.lTriangles = ReadLE16(indices + 2) / 3u;
        obj.lData = dataHandle;
        obj.lIndex = indexHandle;
        // Counted in points, not floats: PcPoints holds three floats per point for all objects in
        // a row, so users multiply by 3.
        obj.lFirstPoint = t->PcPoints.m_lCount / 3;
        obj.lPoints = vertices;
        for (uint32_t v = 0; v < vertices; ++v) {
            for (int a = 0; a < 3; ++a) {
                if (!t->PcPoints.Push(ReadLEF32(data + kVertexSize * v + 4 * a)))
                    return -1;
            }
        }
        if (!t->Objects.Push(obj))
            return -1;
        // At least one object must serve level 0 but not level 1, otherwise there is nothing finer
        // to take over.
        level0 = level0 || (obj.uLod & (kPcModelsLod0 | kPcModelsLod1)) == kPcModelsLod0;
    }
    return level0 ? 1 : 0;
}

// CollectVariants uses this to require a PC counterpart for each non-empty console variant.
bool PcHasVariant(const SPcModelsTry& t, uint32_t variant)
{
    for (uint32_t i = 0; i < t.Objects.m_lCount; ++i) {
        if (t.Objects[i].uVariant == variant)
            return true;
    }
    return false;
}

uint32_t PcVariantCount(const SPcModelsTry& t)
{
    uint8_t seen[256] = {};
    uint32_t count = 0;
    for (uint32_t i = 0; i < t.Objects.m_lCount; ++i) {
        if (!seen[t.Objects[i].uVariant]++)
            ++count;
    }
    return count;
}

// The console variants (or the chain itself) as items of console entries. The checks below
// answer Merged when the character may go on to the next one.
EPcModelsTry CollectVariants(const SContext& c, SPcModelsTry* t)
{
    SMerge& m = *c.pMerge;
    const uint32_t variants = c.pHead[76];
    // A variant table is an array of 8-byte pairs, entry count then list handle. If there is none,
    // or it is too short, the chain itself is treated as a single variant further down.
    const uint8_t* table = variants ? ConsoleBlock(m, ReadLE32(c.pHead + 120), 8 * variants) : nullptr;
    if (table) {
        uint32_t nonEmpty = 0;
        for (uint32_t v = 0; v < variants; ++v) {
            const uint32_t count = ReadLE32(table + 8 * v), list = ReadLE32(table + 8 * v + 4);
            // An empty console variant needs no PC counterpart and makes no item.
            if (count == 0)
                continue;
            // The count is limited before it is multiplied, so the size passed on stays small.
            const uint8_t* entries =
                count <= kPcModelsMaxEntries ? ConsoleBlock(m, list, kPcModelsListEntry * count) : nullptr;
            if (!entries)
                return Fail(c, "variant %u: list %u out of range", v, list);
            if (!PcHasVariant(*t, v))
                return Fail(c, "PS2 variant %u is not on the PC", v);
            SPcModelsItem item = {};
            item.lVariant = v;
            item.lList = list;
            item.lFirstEntry = t->Entries.m_lCount;
            item.lEntries = count;
            for (uint32_t e = 0; e < count; ++e) {
                const uint8_t* entry = entries + kPcModelsListEntry * e;
                const uint32_t record = ReadLE32(entry + 28);
                const int32_t piece = IsBoneStrips(ConsoleBlock(m, record, kRecordMinimum)) ? Ps2Piece(&m, record) : -1;
                // A negative piece has two causes, and the merge's flag tells lack of memory from
                // a record that cannot be used.
                if (piece < 0)
                    return m.bOutOfMemory ? OutOfMemory(c)
                                          : Fail(c, "variant %u: record %u names no bone strips", v, record);
                // The slot starts as -1 and the level-0 mark as 0. MatchLevel1 fills both for
                // level-1 entries, and the demotion in PcModelsInsert skips an entry still at -1.
                const SPcModelsEntry ce = {record, list, e, entry[12], piece, -1, 0};
                if (!t->Entries.Push(ce))
                    return OutOfMemory(c);
            }
            if (!t->Items.Push(item))
                return OutOfMemory(c);
            ++nonEmpty;
        }
        const uint32_t pcVariants = PcVariantCount(*t);
        // PcHasVariant has shown that each console variant is on the PC; equal counts rule out the
        // reverse case, a PC variant that the console lacks.
        if (nonEmpty != pcVariants)
            return Fail(c, "%u PS2 variants, %u on the PC", nonEmpty, pcVariants);
        return EPcModelsTry::Merged;
    }
    const uint32_t pcVariants = PcVariantCount(*t);
    // A character without variants can only be paired with PC objects that all belong to one
    // variant. This also guarantees that Objects[0] exists for the line that reads it.
    if (pcVariants != 1)
        return Fail(c, "no PS2 variants, %u on the PC", pcVariants);
    const SPcModelsCharacter& ch = *c.pCharacter;
    SPcModelsItem item = {};
    item.lVariant = t->Objects[0].uVariant;
    item.lEntries = ch.Chain.m_lCount;
    for (uint32_t i = 0; i < ch.Chain.m_lCount; ++i) {
        const uint32_t record = ch.Chain[i];
        const int32_t piece = Ps2Piece(&m, record);
        if (piece < 0)
            return m.bOutOfMemory ? OutOfMemory(c) : Fail(c, "sub-prim %u does not decode", record);
        // List 0 says that the entry comes from the chain. PcModelsInsert then changes the record
        // alone and builds no list, and the level byte is taken from the record instead of a list
        // entry.
        const SPcModelsEntry ce = {record, 0, i, ConsoleBlock(m, record, kRecordMinimum)[12], piece, -1, 0};
        if (!t->Entries.Push(ce))
            return OutOfMemory(c);
    }
    return t->Items.Push(item) ? EPcModelsTry::Merged : OutOfMemory(c);
}

// Entries of one variant that share this word are treated as one slot and so get the same PC
// material. TakeConsoleFields copies the same two bytes into the new records.
uint16_t WordF(const SMerge& m, const SPcModelsEntry& e)
{
    return ReadLE16(ConsoleBlock(m, e.lRecord, kRecordMinimum) + 14);
}

// Adds a piece's positions to the query points.
bool AddPiecePoints(const SMerge& m, int32_t piece, TArray<float>* query)
{
    const SPcModelsPiece& p = m.Pieces[uint32_t(piece)];
    for (uint32_t i = 0; i < 3 * p.lPoints; ++i) {
        if (!query->Push(m.Points[3 * p.lFirstPoint + i]))
            return false;
    }
    return true;
}

// One variant's material slots, the level-1 match and its checks.
EPcModelsTry MatchLevel1(const SContext& c, SPcModelsTry* t, SPcModelsItem& item, SVariantWork* w)
{
    const SMerge& m = *c.pMerge;
    const uint32_t v = item.lVariant;
    w->lSlots = 0;
    // The whole grid goes, not just its points, so that no label of the previous variant can vote
    // in this one.
    w->Points.Free();
    w->ConsoleSlots.Clear();
    w->Votes.Clear();
    uint64_t pcLevel1 = 0, ps2Level1 = 0;
    bool tooMany = false;
    for (uint32_t i = 0; i < t->Objects.m_lCount; ++i) {
        const SPcModelsObject& o = t->Objects[i];
        if (o.uVariant != v || !(o.uLod & kPcModelsLod1))
            continue;
        pcLevel1 += o.lTriangles;
        uint32_t s = 0;
        while (s < w->lSlots && w->aSlots[s].uMaterial != o.uMaterial)
            ++s;
        if (s == w->lSlots) {
            // Labels stop at 63. A further material is noted and skipped here, and the check after
            // the loops fails the variant.
            if (s == kPcModelsLabels) {
                tooMany = true;
                continue;
            }
            // The first object of a material fixes whether the slot also serves level 0; later
            // ones are only compared with it.
            w->aSlots[s] = {o.uMaterial, 0, uint8_t(o.uLod & kPcModelsLod0), 0, -1, 0};
            ++w->lSlots;
        }
        SMaterialSlot& slot = w->aSlots[s];
        slot.lTriangles += o.lTriangles;
        if (uint8_t(o.uLod & kPcModelsLod0) != slot.bLod0)
            slot.bMixed = 1;
        for (uint32_t p = 0; p < o.lPoints; ++p) {
            // The slot number is the label, which is how a vote leads back to a material.
            if (!w->Points.Add(&t->PcPoints[3 * (o.lFirstPoint + p)], uint8_t(s)))
                return OutOfMemory(c);
        }
    }
    for (uint32_t e = item.lFirstEntry; e < item.lFirstEntry + item.lEntries; ++e) {
        const SPcModelsEntry& ce = t->Entries[e];
        const uint32_t triangles = m.Pieces[uint32_t(ce.iPiece)].lTriangles;
        // An entry that serves both levels adds to both totals.
        if (ce.uLod & kPcModelsLod1)
            ps2Level1 += triangles;
        if (ce.uLod & kPcModelsLod0)
            item.lPs2Lod0 += triangles;
    }
    // The assignment has to use up each material's triangles exactly, so unequal totals could
    // never succeed and are refused before the costlier voting.
    if (ps2Level1 != pcLevel1 || tooMany)
        return Fail(c, "variant %u: LOD 1 has %u PS2 and %u PC triangles", v, unsigned(ps2Level1), unsigned(pcLevel1));
    // Has to follow the last Add and precede the first Votes.
    if (!w->Points.Build())
        return OutOfMemory(c);

    // Console slots by header word F, in order of first appearance.
    for (uint32_t e = item.lFirstEntry; e < item.lFirstEntry + item.lEntries; ++e) {
        const SPcModelsEntry& ce = t->Entries[e];
        if (!(ce.uLod & kPcModelsLod1))
            continue;
        const uint16_t f = WordF(m, ce);
        uint32_t s = 0;
        while (s < w->ConsoleSlots.m_lCount && w->ConsoleSlots[s].uWordF != f)
            ++s;
        // The new slot's index equals the old count, so s is valid for the addition below whether
        // the slot was found or pushed.
        if (s == w->ConsoleSlots.m_lCount && !w->ConsoleSlots.Push(SConsoleSlot{f, 0}))
            return OutOfMemory(c);
        w->ConsoleSlots[s].lTriangles += m.Pieces[uint32_t(ce.iPiece)].lTriangles;
    }
    if (!w->Votes.Resize(w->ConsoleSlots.m_lCount))
        return OutOfMemory(c);
    for (uint32_t s = 0; s < w->ConsoleSlots.m_lCount; ++s) {
        w->Query.Clear();
        // The votes are taken over all pieces of the slot together, so a small piece that lies
        // across two materials does not decide by itself.
        for (uint32_t e = item.lFirstEntry; e < item.lFirstEntry + item.lEntries; ++e) {
            const SPcModelsEntry& ce = t->Entries[e];
            if ((ce.uLod & kPcModelsLod1) && WordF(m, ce) == w->ConsoleSlots[s].uWordF &&
                !AddPiecePoints(m, ce.iPiece, &w->Query))
                return OutOfMemory(c);
        }
        SPcModelsSlot& vote = w->Votes[s];
        w->Points.Votes(w->Query.m_pData, w->Query.m_lCount / 3, vote.afVotes);
        vote.lTriangles = w->ConsoleSlots[s].lTriangles;
        vote.lMaterial = 0;
    }
    uint32_t triangles[kPcModelsLabels] = {};
    for (uint32_t s = 0; s < w->lSlots; ++s)
        triangles[s] = w->aSlots[s].lTriangles;
    // The assignment writes its own message into the reason buffer, so Failed is returned without
    // going through Fail.
    if (!PcModelsAssignSlots(w->Votes.m_pData, w->Votes.m_lCount, triangles, w->lSlots, v, c.pszReason,
                             c.lReasonSize))
        return EPcModelsTry::Failed;
    for (uint32_t e = item.lFirstEntry; e < item.lFirstEntry + item.lEntries; ++e) {
        SPcModelsEntry& ce = t->Entries[e];
        if (!(ce.uLod & kPcModelsLod1))
            continue;
        const uint16_t f = WordF(m, ce);
        uint32_t s = 0;
        // Needs no bound: each level-1 entry's word was entered in ConsoleSlots by the loop above.
        while (w->ConsoleSlots[s].uWordF != f)
            ++s;
        const uint32_t material = w->Votes[s].lMaterial;
        SMaterialSlot& slot = w->aSlots[material];
        ce.iSlot = int32_t(material);
        ce.bSlotLod0 = slot.bLod0;
        const uint32_t own = m.Pieces[uint32_t(ce.iPiece)].lTriangles;
        // The entry with the most triangles lends its record to the new meshes, and of equals the
        // first stays. Pieces of 120, 300 and 300 triangles leave the second as the lender.
        if (slot.iEntry < 0 || own > slot.lEntryTriangles) {
            slot.iEntry = int32_t(e);
            slot.lEntryTriangles = own;
        }
    }
    for (uint32_t s = 0; s < w->lSlots; ++s) {
        // With mixed objects bLod0 would depend on which came first, and the demotion in
        // PcModelsInsert relies on it.
        if (w->aSlots[s].bMixed)
            return Fail(c, "variant %u: material %u has LOD 1 meshes with and without LOD bit 0", v,
                        unsigned(w->aSlots[s].uMaterial));
    }
    for (uint32_t e = item.lFirstEntry; e < item.lFirstEntry + item.lEntries; ++e) {
        // An entry that serves only level 0 took no part in the match, so it has no slot and would
        // stay visible beside the added PC meshes.
        if ((t->Entries[e].uLod & (kPcModelsLod0 | kPcModelsLod1)) == kPcModelsLod0)
            return Fail(c, "variant %u: the disc has a level 0 of its own", v);
    }
    return EPcModelsTry::Merged;
}

// One variant's level 0: each PC level-0 object finds the material slot whose console record
// it borrows, or is left out as a PC-only layer.
EPcModelsTry PlaceLevel0(const SContext& c, SPcModelsTry* t, uint32_t itemIndex, SVariantWork* w)
{
    const SMerge& m = *c.pMerge;
    SPcModelsItem& item = t->Items[itemIndex];
    const uint32_t v = item.lVariant;
    // The PC total begins with the slots whose level-1 meshes also serve level 0, because those
    // stay in use next to the placed objects.
    item.lPcLod0 = 0;
    for (uint32_t s = 0; s < w->lSlots; ++s) {
        if (w->aSlots[s].bLod0)
            item.lPcLod0 += w->aSlots[s].lTriangles;
    }
    // The order matches the counters that PcModelsTryCharacter prints, so a new kind has to be
    // added in both places.
    enum { kByMaterial, kByDiffuse, kByName, kByGeometry };
    for (uint32_t i = 0; i < t->Objects.m_lCount; ++i) {
        const SPcModelsObject& o = t->Objects[i];
        // Objects that also serve level 1 are already represented by their slot and need no new
        // records.
        if (o.uVariant != v || (o.uLod & (kPcModelsLod0 | kPcModelsLod1)) != kPcModelsLod0)
            continue;
        // An object with this mode bit borrows no console record and is counted as a PC-only
        // layer.
        if (o.lMode & kNoTexture) {
            ++t->lPcOnly;
            continue;
        }
        const SPcMaterial* material = PcFindMaterial(m.pMaterials, o.uMaterial);
        int32_t slot = -1;
        bool geometry = false;
        // The tests run from the strongest evidence to the weakest: same material, same diffuse
        // map, same name, then position. The first that finds a slot wins.
        for (uint32_t s = 0; s < w->lSlots && slot < 0; ++s) {
            if (w->aSlots[s].uMaterial == o.uMaterial)
                slot = int32_t(s);
        }
        if (slot >= 0) {
            ++t->alCounters[kByMaterial];
        } else if (!material) {
            ++t->alCounters[kByMaterial];
            geometry = true;
        } else {
            // A diffuse map of 0 means none, so two materials without a map are not taken for a
            // match. The name test below treats an empty name the same way.
            for (uint32_t s = 0; s < w->lSlots && slot < 0 && material->mapDiffuse; ++s) {
                const SPcMaterial* other = PcFindMaterial(m.pMaterials, w->aSlots[s].uMaterial);
                if (other && other->mapDiffuse == material->mapDiffuse)
                    slot = int32_t(s);
            }
            if (slot >= 0) {
                ++t->alCounters[kByDiffuse];
            } else {
                for (uint32_t s = 0; s < w->lSlots && slot < 0 && material->name[0]; ++s) {
                    const SPcMaterial* other = PcFindMaterial(m.pMaterials, w->aSlots[s].uMaterial);
                    if (other && SDL_strcmp(other->name, material->name) == 0)
                        slot = int32_t(s);
                }
                if (slot >= 0) {
                    ++t->alCounters[kByName];
                } else if (material->mapDiffuse == 0 || material->blendMode != 0 || material->kind == kGlass) {
                    ++t->lPcOnly;
                    continue;
                } else {
                    ++t->alCounters[kByGeometry];
                    geometry = true;
                }
            }
        }
        if (geometry) {
            float votes[kPcModelsLabels];
            w->Points.Votes(&t->PcPoints[3 * o.lFirstPoint], o.lPoints, votes);
            float best = kGeometryVote;
            for (uint32_t s = 0; s < w->lSlots; ++s) {
                // Equality is enough to reach the threshold, but a later slot must be strictly
                // better. Votes of 0.75, 0.80 and 0.80 pick slot 0, then slot 1, and stay there.
                if (votes[s] >= best && (slot < 0 || votes[s] > best)) {
                    slot = int32_t(s);
                    best = votes[s];
                }
            }
        }
        // A slot is of use only if some console entry was matched to it, as that entry supplies
        // the record to borrow from.
        if (slot < 0 || w->aSlots[slot].iEntry < 0)
            return Fail(c, "variant %u: no PS2 texture for LOD 0 material %u (%s, %u triangles)", v,
                        unsigned(o.uMaterial), material && material->name[0] ? material->name : "?", o.lTriangles);
        // The last two fields, the range of new records, stay 0 until PcModelsInsert has converted
        // the object.
        const SPcModelsPlacement placement = {i, uint32_t(w->aSlots[slot].iEntry), itemIndex, 0, 0};
        if (!t->Placements.Push(placement))
            return OutOfMemory(c);
        item.bPlaced = 1;
        ++item.lPlacements;
        item.lPcLod0 += o.lTriangles;
    }
    // A variant without placements keeps its console level 0, so both figures are made equal and
    // it cannot count as finer.
    if (!item.bPlaced)
        item.lPcLod0 = item.lPs2Lod0;
    return EPcModelsTry::Merged;
}

// The limits on the new records, checked before anything is written.
EPcModelsTry CheckPlacements(const SContext& c, const SPcModelsTry& t)
{
    bool placed = false, finer = false;
    for (uint32_t i = 0; i < t.Items.m_lCount; ++i) {
        const SPcModelsItem& item = t.Items[i];
        placed = placed || item.bPlaced;
        // One variant that gains triangles is enough; the others may stay equal or even come out
        // lower.
        finer = finer || (item.bPlaced && item.lPcLod0 > item.lPs2Lod0);
    }
    if (!placed)
        return Fail(c, "no LOD 0 meshes to add");
    if (!finer)
        return Fail(c, "the PC LOD 0 meshes are no finer than the PS2 ones");
    uint32_t geometries = 0;
    for (uint32_t p = 0; p < t.Placements.m_lCount; ++p) {
        const SPcModelsObject& o = t.Objects[t.Placements[p].lObject];
        bool earlier = false;
        for (uint32_t q = 0; q < p && !earlier; ++q) {
            const SPcModelsObject& other = t.Objects[t.Placements[q].lObject];
            // The same test of data and index handles as in PcModelsInsert, so that shared
            // geometry is counted once here too.
            earlier = other.lData == o.lData && other.lIndex == o.lIndex;
        }
        geometries += earlier ? 0 : 1;
    }
    // Reckons with two records per geometry. The real number is known only after conversion, so
    // PcModelsInsert checks both limits again with actual counts.
    bool fits = 2 * uint64_t(geometries) + c.pCharacter->Chain.m_lCount <= kPcModelsMaxEntries;
    for (uint32_t i = 0; i < t.Items.m_lCount && fits; ++i)
        fits = 2 * uint64_t(t.Items[i].lPlacements) + t.Items[i].lEntries <= kPcModelsMaxEntries;
    return fits ? EPcModelsTry::Merged : Fail(c, "too many sub-prims");
}

}  // namespace

EPcModelsTry PcModelsTryCharacter(SMerge* merge, const SPcModelsCharacter& character, uint32_t pcHeader,
                                  SPcModelsReport* report, char* reason, size_t reasonSize,
                                  void (*log)(void*, const char*), void* logContext)
{
    SContext c = {merge, &character, ConsoleBlock(*merge, character.lHead, kRecordMinimum), reason, reasonSize};
    reason[0] = '\0';
    SHeader header;
    SBoneData bones;
    // An unreadable head, header or bone block only means that this pair cannot be tried. The
    // return comes before any working storage exists, so nothing has to be freed.
    if (!c.pHead || !ReadHeader(*merge->pPc, pcHeader, &header) ||
        !ReadBoneData(*merge->pPc, header.m_lBoneOrWater, &bones))
        return EPcModelsTry::Rejected;
    SPcModelsTry t;
    SVariantWork w;
    EPcModelsTry result = EPcModelsTry::Rejected;
    int objects = 0;
    // objects stays 0 if the skeleton does not map, so the other branch can tell a plain rejection
    // from a memory failure by the sign and the merge's flag.
    if (MapSkeleton(c, bones, &t) && (objects = CollectObjects(c, header, &t)) > 0) {
        result = CollectVariants(c, &t);
        for (uint32_t i = 0; i < t.Items.m_lCount && result == EPcModelsTry::Merged; ++i) {
            // PlaceLevel0 reads the slots, points and lending entries that MatchLevel1 has just
            // left in w, so the two must run as a pair for each variant.
            result = MatchLevel1(c, &t, t.Items[i], &w);
            if (result == EPcModelsTry::Merged)
                result = PlaceLevel0(c, &t, i, &w);
        }
        if (result == EPcModelsTry::Merged)
            result = CheckPlacements(c, t);
    } else if (objects < 0 || merge->bOutOfMemory) {
        result = OutOfMemory(c);
    }
    if (result == EPcModelsTry::Merged) {
        // A failed insert has already raised some counters, so the report is put back as it was.
        // The builder's edits are not undone, which is why the result is Fatal and not Failed.
        SPcModelsReport before = *report;
        if (!PcModelsInsert(merge, character, &t, report)) {
            *report = before;
            SDL_snprintf(reason, reasonSize, "character %u: the new sub-prims do not fit", character.lHead);
            result = EPcModelsTry::Fatal;
        }
    }
    if (result == EPcModelsTry::Merged) {
        uint32_t ps2 = 0, pc = 0;
        char summary[kSummaryLimit + 1] = "";
        size_t used = 0;
        for (uint32_t i = 0; i < t.Items.m_lCount; ++i) {
            const SPcModelsItem& item = t.Items[i];
            // The report takes the largest variant on each side, not the sum, and the two maxima
            // may come from different variants.
            ps2 = item.lPs2Lod0 > ps2 ? item.lPs2Lod0 : ps2;
            pc = item.lPcLod0 > pc ? item.lPcLod0 : pc;
            // A variant is printed only while 24 characters are left. Once that fails, used no
            // longer changes, so the rest are left out as well.
            if (used + 24 <= kSummaryLimit) {
                const int n = SDL_snprintf(summary + used, sizeof summary - used, "%s%u:%u>%u", i ? " " : "",
                                           item.lVariant, item.lPs2Lod0, item.lPcLod0);
                // SDL_snprintf returns the length the text would have had, so the sum is capped to
                // keep the next write inside the buffer.
                used = n > 0 ? SDL_min(used + size_t(n), sizeof summary - 1) : used;
            }
        }
        ++report->merged;
        report->pcOnlyLayers += t.lPcOnly;
        report->lod0TrianglesPs2 += ps2;
        report->lod0TrianglesPc += pc;
        if (log) {
            char line[512];
            SDL_snprintf(line, sizeof line,
                         "character %u (%u bones) <- PC %u (%u bones): LOD 0 %u -> %u triangles, %u sub-prims added; "
                         "objects placed by material %u, diffuse map %u, name %u, geometry %u, %u PC-only layers "
                         "left out; variants %s",
                         character.lHead, character.lBones, pcHeader, unsigned(bones.m_iBones), ps2, pc,
                         t.NewRecords.m_lCount, t.alCounters[0], t.alCounters[1], t.alCounters[2], t.alCounters[3],
                         t.lPcOnly, summary);
            log(logContext, line);
        }
    }
    // Reached by each outcome after t and w were created, success included; the new records live
    // on in the builder.
    t.Free();
    w.Free();
    return result;
}
