// Scene objects from the packed objects data: sizing the geom buffer, creating every record and
// object in file order under its parent, then the property pass and the conversion of old
// object numbers to refs. Everything read here is scene data: every offset, index and count is
// checked against the data it points into, and faulty data ends the creation with one log line.
#include "engine/scene/geomcreate.h"

#include "engine/actors/pathfinder.h"
#include "engine/foundation/bytestream.h"
#include "engine/foundation/lebytes.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zbound.h"
#include "engine/objects/zlight.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"

#include <SDL3/SDL_log.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

int g_iLoadPropertiesProgress = 0;
int g_iLoadPropertiesTotal = 0;

namespace {

constexpr unsigned kRootClass = 0x100021;
constexpr unsigned kGroupClassBit = 0x100000;
// One slot per list type and list-type group, 8 types by 3 groups, with slot = type + 8 * group: a
// light (type 2) of group 1 takes slot 10.
constexpr unsigned kLevelSlots = 24;
constexpr unsigned kRecordMemoryBytes = 136;  // record memory asked for per record
constexpr unsigned kMinBufferBytes = 262144;
// The largest object or event memory scene data may ask for.
constexpr uint64_t kMaxBufferBytes = 256u << 20;
// An index code packs three values: bits 0-23 the record's offset in 32-bit words, bit 24 whether
// the object opens a level, bits 25-31 how many levels to go up first. Code 0x03000010 goes up one
// level, reads the record at byte 64 and opens a level.
constexpr uint32_t kCodeRecordWords = 0xFFFFFF;
constexpr uint32_t kCodeOpensLevel = 0x1000000;
constexpr unsigned kCodeUpShift = 25;
constexpr uint32_t kCompiledControlBits = 0xFFFFF;
// Either bit counts as light membership: CreateOne sets both when it finds one, and clears the
// light list id when it finds neither.
constexpr uint32_t kLightMemberBits = 0x80 | ZBaseGeom::kControlLightMember;

uint64_t RoundUp16(uint64_t n)
{
    return (n + 15) & ~uint64_t(15);
}

// Without a system interface no scene name is known and every test is false, so the
// scene-dependent sizes fall back to their general values.
bool SceneFileContains(const char* part)
{
    if (!g_pSysInterface)
        return false;
    MYSTR scene = g_pSysInterface->DefaultScene();
    return stristr(scene.GetText(), part) != nullptr;
}

// Logs why the objects data cannot be used; always false.
bool Fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Fault(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SDL_Log("scene: objects data unusable: %s", text);
    return false;
}

// The objects data with bounds: every read goes through Fits first.
struct SGeomData {
    const uint8_t* m_pData;
    uint32_t m_lSize;

    // The size left after `at` is compared, not the sum at + bytes, so no value can wrap around:
    // 20 bytes at 90 of 100 fail because only 10 are left.
    bool Fits(uint64_t at, uint64_t bytes) const { return at <= m_lSize && bytes <= m_lSize - at; }
    uint32_t Word(uint64_t at) const { return ReadLE32(m_pData + at); }
    // A table at `at`: a 32-bit count, then `count` entries of `entryBytes` inside the data.
    bool Table(uint32_t at, unsigned entryBytes, uint32_t& count) const
    {
        if (!Fits(at, 4))
            return false;
        // The count is itself scene data, so the product is taken in 64 bits; 0x20000000 entries
        // of 8 bytes would be 0 in 32 bits and seem to fit.
        count = Word(at);
        return Fits(uint64_t(at) + 4, uint64_t(count) * entryBytes);
    }
};

// One nesting level under construction: per record slot the next record and how many are left.
struct SLevel {
    ZBaseGeom** m_apNext[kLevelSlots];
    uint32_t m_aLeft[kLevelSlots];
};

// The object of a record as a group, or null.
ZGROUP* GroupOf(ZGEOM* object)
{
    return object && object->IsA<ZGROUP>() ? static_cast<ZGROUP*>(object) : nullptr;
}

// Whether the class has the is-a relation to C by the id and mask assigned at start-up; false
// for a class the program does not have.
template <class C>
bool ClassIs(const ZGEOMCLASSINFO* info)
{
    return info && info->m_pId && (*info->m_pId & C::m_Mask) == C::m_Id;
}

}  // namespace

SCompiledGeom SCompiledGeom::Read(const uint8_t* record)
{
    SCompiledGeom g;
    g.m_lNameOffset = ReadLE32(record + 0x00);
    g.m_lClassId = ReadLE32(record + 0x14);
    g.m_lAskObject = ReadLE32(record + 0x18);
    g.m_lControl = ReadLE32(record + 0x1c);
    // The byte at 0x1f is also the top byte of the little-endian control word read from 0x1c;
    // CreateOne masks it out there and uses it only as the group control.
    g.m_nGroupControl = record[0x1f];
    g.m_lExtraOffset = ReadLE32(record + 0x20);
    g.m_lAskObject2 = ReadLE32(record + 0x2c);
    g.m_lOldNumber = ReadLE32(record + 0x30);
    g.m_nListGroup = record[0x35];
    return g;
}

unsigned GetBaseGeomListType(const SCompiledGeom* record)
{
    const ZGEOMCLASSINFO* info = record ? ZGEOM::GetFactory().FindById(record->m_lClassId) : nullptr;
    if (!info || !info->m_pfnCreate)
        return 1;
    // The order of the tests decides for classes that match more than one: ZSTDOBJ comes first,
    // and within it ZBOUND moves a class from 1 to 3. A null record, an unknown class or one
    // without a create function has already given 1.
    if (ClassIs<ZSTDOBJ>(info))
        return ClassIs<ZBOUND>(info) ? 3 : 1;
    if (ClassIs<ZGROUP>(info))
        return 0;
    if (ClassIs<ZLIGHT>(info))
        return 2;
    return 3;
}

// Adds to the totals passed in, so the caller must set them first; SizeBuffer passes zeros. The
// sums run in 64 bits and are clamped at the end, so a total past 32 bits gives the maximum and
// not a small wrapped size.
void ZEngineDataBase::CountNrGeoms(unsigned& records, unsigned& objectBytes, const SGeomTypeCount* counts, unsigned n)
{
    // Each object takes its class's size rounded up to 16 bytes in the object memory.
    uint64_t r = records;
    uint64_t bytes = objectBytes;
    if (!m_pRoot) {
        r += 1;
        bytes += RoundUp16(ZROOM::m_OldClassInfo.m_lInstanceSize);
    }
    for (unsigned i = 0; i < n; ++i) {
        const ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(counts[i].m_lClassId);
        r += counts[i].m_lCount;
        // A class the program lacks is counted as 16 bytes an object; three objects of a 100-byte
        // class take 3 * 112 = 336.
        bytes += RoundUp16(info ? info->m_lInstanceSize : 16) * counts[i].m_lCount;
    }
    r += 274;
    bytes += 30720;
    // Scenes with "_main" but not "m00" in the name get less than the count, never below zero:
    // 5000 counted records in "m09_main" give 5000 + 274 - 2300 = 2974.
    if (SceneFileContains("_main") && !SceneFileContains("m00")) {
        uint64_t lessBytes = 204800, lessRecords = 1800;
        if (SceneFileContains("m10")) {
            lessBytes = 307200;
            lessRecords = 1900;
        } else if (SceneFileContains("m09")) {
            lessBytes = 307200;
            lessRecords = 2300;
        }
        bytes = bytes > lessBytes ? bytes - lessBytes : 0;
        r = r > lessRecords ? r - lessRecords : 0;
    }
    records = r > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(r);
    objectBytes = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(bytes);
}

ZROOM* ZEngineDataBase::AllocRootGroup()
{
    if (!m_pGeomBuffer)
        return nullptr;
    ZBaseGeom* record = m_pGeomBuffer->AllocGeom("ROOT", kRootClass, nullptr);
    ZGEOM* object = record ? record->m_pGeom : nullptr;
    if (!object || !object->IsA<ZROOM>()) {
        delete record;
        return nullptr;
    }
    return static_cast<ZROOM*>(object);
}

namespace {

// The state of one CreateGeoms run; owns its work arrays.
class CGeomCreator {
public:
    CGeomCreator(ZEngineDataBase& db, const SGeomData& data, const uint8_t* staticBuffer, uint32_t staticSize)
        : m_Db(db), m_Data(data), m_pStatic(staticBuffer), m_lStaticSize(staticSize)
    {
    }
    ~CGeomCreator()
    {
        // Must run before m_apAllocated is deleted, because it walks that array. It matters on
        // success as well, when a level's counts were higher than the objects placed.
        FreeUnusedRecords();
        delete[] m_apAllocated;
        delete[] m_pLevels;
        delete[] m_pRemap;
        delete[] m_apStored;
    }
    CGeomCreator(const CGeomCreator&) = delete;
    CGeomCreator& operator=(const CGeomCreator&) = delete;

    bool SizeBuffer();
    bool CreateRecords(REFTAB* created, ZMakeGeomDynamicList* dynamic);
    bool LoadProperties(IInputStream& properties);
    void RemapAll();
    bool LoadLightTable();
    // Indexed by old number minus 1, so number 7 is in entry 6; 0 stands for a number no object
    // had. The creator owns the table, so the pointer is good only while the creator lives.
    const unsigned* Remap() const { return m_pRemap; }
    unsigned RemapCount() const { return m_lHighest + 1; }

private:
    bool FillLevel(SLevel& level);
    bool CreateOne(uint32_t j, REFTAB* created, ZMakeGeomDynamicList* dynamic);
    bool AttachExtraData(ZGEOM* object, uint32_t offset);
    void FreeUnusedRecords();

    ZEngineDataBase& m_Db;
    SGeomData m_Data;
    const uint8_t* m_pStatic;
    uint32_t m_lStaticSize;

    uint32_t m_lIndexAt = 0;
    uint32_t m_nEntries = 0;
    uint32_t m_lGroupsAt = 0;
    uint32_t m_nGroupRecords = 0;
    uint32_t m_lHighest = 0;
    unsigned* m_pRemap = nullptr;       // m_lHighest + 1 entries
    ZBaseGeom** m_apStored = nullptr;   // the created records in file order, then null
    ZBaseGeom** m_apAllocated = nullptr;  // every record allocated for a level; null once taken
    unsigned m_nAllocated = 0;
    unsigned m_nAllocatedCapacity = 0;
    SLevel* m_pLevels = nullptr;
    unsigned m_nDepth = 0;               // levels on the stack
    bool m_bFillLevel = true;            // the entry starts a new level
    uint32_t m_lGroupIndex = 0;          // group objects created so far
    ZGROUP* m_pParent = nullptr;
};

// The class-count table is checked and counted even when a geom buffer exists already; that buffer
// is then kept as it is, whatever its size.
bool CGeomCreator::SizeBuffer()
{
    uint32_t nClasses = 0;
    const uint32_t classAt = m_Data.Word(kGeomHeaderClassCounts);
    if (!m_Data.Table(classAt, sizeof(SGeomTypeCount), nClasses))
        return Fault("class counts at %u do not fit %u bytes", classAt, m_Data.m_lSize);
    SGeomTypeCount* counts = new SGeomTypeCount[nClasses ? nClasses : 1];
    std::memcpy(static_cast<void*>(counts), m_Data.m_pData + classAt + 4, sizeof(SGeomTypeCount) * nClasses);
    unsigned records = 0, objectBytes = 0;
    m_Db.CountNrGeoms(records, objectBytes, counts, nClasses);
    delete[] counts;
    if (g_pSysInterface)
        g_pSysInterface->GetOption("PrintEngineInfo");
    if (m_Db.m_pGeomBuffer)
        return true;

    const uint64_t eventNeed = m_Data.Word(kGeomHeaderEventMemory);
    // 64-bit arithmetic keeps a large need from wrapping before the limit below is tested. A need
    // of 100000 gives 2 * (100000 + 358400) = 916800 bytes.
    uint64_t eventBytes = 2 * (eventNeed + 358400);
    if (SceneFileContains("m10_main"))
        eventBytes = 2 * (eventNeed + 460800);
    else if (SceneFileContains("m09_main"))
        eventBytes = 2 * (eventNeed + 339968);
    if (eventBytes < 2 * kMinBufferBytes)
        eventBytes = 2 * kMinBufferBytes;
    if (objectBytes > kMaxBufferBytes || eventBytes > kMaxBufferBytes)
        return Fault("%u bytes of objects and %llu bytes of events asked for", objectBytes,
                     static_cast<unsigned long long>(eventBytes));
    // The geom buffer makes at most 65,535 record slots, one per 112 bytes.
    uint64_t recordBytes = uint64_t(records) * kRecordMemoryBytes;
    if (recordBytes > uint64_t(0xFFFF) * ZGeomBuffer::kDirectSlotBytes)
        recordBytes = uint64_t(0xFFFF) * ZGeomBuffer::kDirectSlotBytes;
    // The record memory ends between 262144 and 65535 * 112 bytes: 1000 records ask for 136000 and
    // are raised to the minimum.
    if (recordBytes < kMinBufferBytes)
        recordBytes = kMinBufferBytes;
    m_Db.m_pGeomBuffer = new ZGeomBuffer(static_cast<unsigned>(recordBytes),
                                         objectBytes < kMinBufferBytes ? kMinBufferBytes : objectBytes, 163840,
                                         static_cast<unsigned>(eventBytes));
    return true;
}

// Allocates all records of one nesting level at its first object and splits them by slot. Counts
// of 2 in slot 0 and 3 in slot 1 put slot 0 at the start of the run and slot 1 two entries on. The
// count record is picked by the number of group objects created so far: 0 for the root's level, 1
// for a level opened by the first group.
bool CGeomCreator::FillLevel(SLevel& level)
{
    const uint32_t k = m_lGroupIndex;
    if (k >= m_nGroupRecords)
        return Fault("no record-count record %u (%u in the table)", k, m_nGroupRecords);
    const uint64_t at = uint64_t(m_lGroupsAt) + 4 + uint64_t(k) * kLevelSlots * 4;
    uint32_t counts[kLevelSlots];
    uint64_t sum = 0;
    for (unsigned s = 0; s < kLevelSlots; ++s) {
        counts[s] = m_Data.Word(at + 4 * s);
        sum += counts[s];
    }
    ZGeomBuffer* buffer = m_Db.m_pGeomBuffer;
    if (sum > uint64_t(buffer->m_nSlots) - buffer->UsedRecords() || sum > m_nAllocatedCapacity - m_nAllocated)
        return Fault("a level of %llu records does not fit the record table", static_cast<unsigned long long>(sum));
    ZBaseGeom** run = m_apAllocated + m_nAllocated;
    for (uint64_t i = 0; i < sum; ++i) {
        ZBaseGeom* record = new ZBaseGeom;
        if (!record)
            return Fault("no record for a level of %llu", static_cast<unsigned long long>(sum));
        m_apAllocated[m_nAllocated++] = record;
    }
    for (unsigned s = 0; s < kLevelSlots; ++s) {
        level.m_apNext[s] = counts[s] ? run : nullptr;
        level.m_aLeft[s] = counts[s];
        run += counts[s];
    }
    return true;
}

bool CGeomCreator::AttachExtraData(ZGEOM* object, uint32_t offset)
{
    // A chunk may start at any byte; its words are read byte by byte.
    if (uint64_t(offset) + 8 > m_lStaticSize)
        return Fault("extra data at %u outside the static buffer of %u bytes", offset, m_lStaticSize);
    // The low 30 bits of the second word are the chunk's length including its 8-byte header; the
    // upper two bits are masked off, so 0x40000010 means 16 bytes.
    const uint32_t length = ReadLE32(m_pStatic + offset + 4) & 0x3FFFFFFF;
    if (length < 8 || uint64_t(offset) + length > m_lStaticSize)
        return Fault("extra data of %u bytes at %u outside the static buffer of %u bytes", length, offset,
                     m_lStaticSize);
    object->CreateExData();
    const uint8_t* chunk = m_pStatic + offset;
    const uint8_t* engineStatic = m_Db.m_pStaticBuffer;
    // A chunk inside the database's own static buffer is used in place, so that buffer must
    // outlive the object's use of it; any other chunk is copied, so that the object does not point
    // into the caller's memory.
    if (engineStatic && chunk >= engineStatic && chunk + length <= engineStatic + m_Db.m_lStaticSize) {
        object->m_pExData->m_pExtraInitData = reinterpret_cast<CHUNKFILE*>(const_cast<uint8_t*>(chunk));
    } else {
        uint8_t* copy = new uint8_t[length];
        std::memcpy(copy, chunk, length);
        object->m_pExData->m_pExtraInitData = reinterpret_cast<CHUNKFILE*>(copy);
    }
    return true;
}

// Creates the object of index entry j and leaves m_pParent, m_nDepth, m_bFillLevel and
// m_lGroupIndex ready for entry j + 1, so the entries must be processed in file order without
// gaps. False ends the whole run.
bool CGeomCreator::CreateOne(uint32_t j, REFTAB* created, ZMakeGeomDynamicList* dynamic)
{
    const uint64_t entryAt = uint64_t(m_lIndexAt) + 4 + 8 * uint64_t(j);
    const uint32_t code = m_Data.Word(entryAt);
    const uint32_t lightWord = m_Data.Word(entryAt + 4);

    // Going up.
    for (uint32_t up = code >> kCodeUpShift; up; --up) {
        // Climbs by the real parent in the scene tree and keeps m_nDepth in step; depth 1 is the
        // root's level, which cannot be left.
        ZGROUP* parent = GroupOf(m_pParent->m_pBaseGeom->ParentGroup());
        if (!parent || m_nDepth <= 1)
            return Fault("object %u goes up past the top level", j);
        m_pParent = parent;
        --m_nDepth;
    }
    SLevel& level = m_pLevels[m_nDepth - 1];
    if (m_bFillLevel) {
        m_bFillLevel = false;
        if (!FillLevel(level))
            return false;
    }

    const uint64_t recordAt = uint64_t(code & kCodeRecordWords) * 4;
    if (!m_Data.Fits(recordAt, SCompiledGeom::kBytes))
        return Fault("record of object %u at %llu outside %u bytes", j, static_cast<unsigned long long>(recordAt),
                     m_Data.m_lSize);
    SCompiledGeom compiled = SCompiledGeom::Read(m_Data.m_pData + recordAt);
    if (compiled.m_nListGroup > 2)
        return Fault("object %u has list-type group %u", j, compiled.m_nListGroup);
    const unsigned slot = GetBaseGeomListType(&compiled) + 8 * compiled.m_nListGroup;
    // The counts in the data and its objects must agree; taking a record past the count would hand
    // out one of the next slot's.
    if (!level.m_aLeft[slot])
        return Fault("no record left for object %u in slot %u of its level", j, slot);
    // The entry in m_apAllocated becomes null as the record is taken, which keeps
    // FreeUnusedRecords from deleting a record in use.
    ZBaseGeom* record = *level.m_apNext[slot];
    *level.m_apNext[slot]++ = nullptr;
    --level.m_aLeft[slot];
    if (compiled.m_lOldNumber < 1 || compiled.m_lOldNumber > m_lHighest)
        return Fault("object %u has number %u (highest %u)", j, compiled.m_lOldNumber, m_lHighest);
    // The name is passed on as a C string, so its terminating zero must lie inside the static
    // buffer too.
    if (compiled.m_lNameOffset >= m_lStaticSize ||
        !std::memchr(m_pStatic + compiled.m_lNameOffset, 0, m_lStaticSize - compiled.m_lNameOffset))
        return Fault("name of object %u at %u outside the static buffer", j, compiled.m_lNameOffset);

    // The object: every record gets one (extra objects are always forced); a class the program
    // does not have leaves a bare record. The object memory must hold the class.
    ZGeomBuffer* buffer = m_Db.m_pGeomBuffer;
    const ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(compiled.m_lClassId);
    if (info && buffer->m_pElems->LargestFree() < RoundUp16(info->m_lInstanceSize))
        return Fault("object memory full at object %u", j);
    buffer->AllocGeom(reinterpret_cast<const char*>(m_pStatic) + compiled.m_lNameOffset,
                      static_cast<int>(compiled.m_lClassId), record);
    ZGEOM* object = record->m_pGeom;
    if (object)
        object->RegisterInstance(object->GetOldClassInfo()->m_lInstanceCount++);
    const unsigned long ref = buffer->GeomPtrToRef(record);
    if (created)
        created->Add(ref);
    if (object && compiled.m_lExtraOffset && !AttachExtraData(object, compiled.m_lExtraOffset))
        return false;
    record->m_lLightWord = (record->m_lLightWord & ~uint32_t(ZBaseGeom::kLightListId)) |
                           (lightWord & ZBaseGeom::kLightListId);
    ZGROUP* dest = m_Db.CorrectEditorDestGroup(&compiled, m_pParent);

    uint32_t control = (compiled.m_lControl & kCompiledControlBits) | record->m_lControl;
    if (control & kLightMemberBits)
        control |= kLightMemberBits;
    else
        record->m_lLightWord &= ~uint32_t(ZBaseGeom::kLightListId);
    // With a list given, the object is created without its dynamic and auto-room bits, and the
    // list keeps the full control word for later. Without a list the bits stay on the record.
    if (dynamic && (control & ZBaseGeom::kControlDynamic)) {
        if (dynamic->m_iCount >= ZMakeGeomDynamicList::kCapacity)
            return Fault("more than %d objects ask to become dynamic", ZMakeGeomDynamicList::kCapacity);
        (*dynamic)[dynamic->m_iCount++] = SMakeGeomDynamic{ref, control};
        control &= ~uint32_t(ZBaseGeom::kControlDynamic | ZBaseGeom::kControlAutoRoom);
    }
    record->SetControl(control, ~control);
    dest->AttachGeom(record, false);
    // Read afresh from the record, so that control bits AttachGeom may have changed are carried
    // along and not replaced by the earlier value.
    record->SetControl(record->m_lControl, ~record->m_lControl);

    if (code & kCodeOpensLevel) {
        m_pParent = GroupOf(object);
        if (!m_pParent)
            return Fault("object %u opens a level but is no group", j);
        ++m_nDepth;
        m_bFillLevel = true;
    } else {
        m_pParent = dest;
    }
    if (ZGROUP* group = GroupOf(object))
        group->SetGroupControl(uint32_t(compiled.m_nGroupControl) << 24, 0);
    // Goes by the class id in the data, not by the object made, so the count stays in step with
    // the record-count table even for a group class the program does not have.
    if (compiled.m_lClassId & kGroupClassBit)
        ++m_lGroupIndex;
    m_pRemap[compiled.m_lOldNumber - 1] = static_cast<unsigned>(ref);
    m_apStored[j] = record;
    return true;
}

bool CGeomCreator::CreateRecords(REFTAB* created, ZMakeGeomDynamicList* dynamic)
{
    m_lIndexAt = m_Data.Word(kGeomHeaderIndex);
    if (!m_Data.Table(m_lIndexAt, 8, m_nEntries))
        return Fault("object index at %u does not fit %u bytes", m_lIndexAt, m_Data.m_lSize);
    m_lGroupsAt = m_Data.Word(kGeomHeaderGroupCounts);
    if (!m_Data.Table(m_lGroupsAt, kLevelSlots * 4, m_nGroupRecords))
        return Fault("record-count table at %u does not fit %u bytes", m_lGroupsAt, m_Data.m_lSize);
    // Old numbers may have gaps, but a table larger than the data cannot be meant.
    m_lHighest = m_Data.Word(kGeomHeaderHighestNumber);
    if (m_lHighest > m_Data.m_lSize / 4)
        return Fault("highest object number %u for %u bytes of data", m_lHighest, m_Data.m_lSize);

    m_pRemap = new unsigned[uint64_t(m_lHighest) + 1]();
    m_apStored = new ZBaseGeom*[uint64_t(m_nEntries) + 1]();  // ends with a null entry
    m_nAllocatedCapacity = m_Db.m_pGeomBuffer->m_nSlots;
    m_apAllocated = new ZBaseGeom*[m_nAllocatedCapacity]();
    // An object opens at most one level, so entries + 1 levels cover the deepest nesting plus the
    // root's level.
    m_pLevels = new SLevel[uint64_t(m_nEntries) + 1];
    m_nDepth = 1;
    m_bFillLevel = true;
    m_lGroupIndex = 0;
    m_pParent = m_Db.m_pRoot;
    for (uint32_t j = 0; j < m_nEntries; ++j) {
        // Every 32nd object reports progress, which runs from 0 towards 0.2: object 32 of 64
        // reports 0.1.
        if (j % 32 == 0)
            m_Db.SetObjectStepPercent(3, static_cast<float>(j) * 0.2f / static_cast<float>(m_nEntries));
        if (!CreateOne(j, created, dynamic))
            return false;
    }
    return true;
}

void CGeomCreator::FreeUnusedRecords()
{
    for (unsigned i = 0; i < m_nAllocated; ++i)
        delete m_apAllocated[i];
    m_nAllocated = 0;
}

// Needs the remap table and the stored records of CreateRecords. The stream is read strictly in
// order: the defines, the properties, then SimpleRepack, whose value is not used here.
bool CGeomCreator::LoadProperties(IInputStream& properties)
{
    ZInputStream input(properties, false);
    ZPackedInput stream(input, nullptr);
    if (stream.IsFailed() || !m_Db.LoadZDefines(stream))
        return false;  // logged by the reader or the defines
    if (m_Db.m_pPathFinder)
        m_Db.m_pPathFinder->RemapDoorRefs(m_pRemap, m_lHighest + 1);
    if (g_pGameData)
        g_pGameData->RemapRefs(m_pRemap, m_lHighest + 1);
    ZMessageResolver::GetResolvers()->ResolveAll();

    g_iLoadPropertiesProgress = 0;
    g_iLoadPropertiesTotal = static_cast<int>(m_nEntries);
    if (m_nEntries) {
        if (!m_Db.LoadProperties(true, m_apStored, stream))
            return false;
        bool simpleRepack = false;
        stream.Exchange("SimpleRepack", simpleRepack);
    }
    // End comes before the last IsFailed test, so that a failure found while closing also counts.
    stream.End();
    // A damaged stream was logged by its reader.
    return !stream.IsFailed();
}

void CGeomCreator::RemapAll()
{
    REF* refs = new REF[uint64_t(m_lHighest) + 1];
    for (uint64_t i = 0; i <= m_lHighest; ++i)
        refs[i] = m_pRemap[i];
    // The root is a room like any other: its exits and neighbours come from its properties.
    m_Db.m_pRoot->RemapRefs(refs, m_lHighest + 1);
    for (uint32_t j = 0; j < m_nEntries; ++j) {
        ZGEOM* object = m_apStored[j]->m_pGeom;
        if (object && object->IsA<ZROOM>())
            static_cast<ZROOM*>(object)->RemapRefs(refs, m_lHighest + 1);
    }
    delete[] refs;
}

bool CGeomCreator::LoadLightTable()
{
    const uint32_t at = m_Data.Word(kGeomHeaderLightTable);
    // No light table, or lighting switched off, is a success and leaves any existing table in
    // place.
    if (!at || (g_pSysInterface && g_pSysInterface->m_bDisableLight))
        return true;
    uint32_t length = 0;
    if (!m_Data.Table(at, 1, length))
        return Fault("light table at %u does not fit %u bytes", at, m_Data.m_lSize);
    // The lists are copied out of the const objects data and the block is handed to CListUser, so
    // it is not freed here. The conversion needs the complete remap table, so CreateRecords must
    // have finished.
    uint8_t* block = new uint8_t[length ? length : 1];
    std::memcpy(block, m_Data.m_pData + at + 4, length);
    delete m_Db.m_pLightTable;
    m_Db.m_pLightTable = new CListUser(block, length);
    m_Db.m_pLightTable->ConvertOffsetsToRefs(m_pRemap);
    return true;
}

}  // namespace

// The steps depend on each other: the buffer must exist before the root, the root before the
// records, and the records before the properties, the remapping and the light table. A false
// return leaves the buffer, root and objects made so far in place; the creator's destructor frees
// its work arrays and unused records on each way out.
bool ZEngineDataBase::CreateGeoms(REFTAB* created, ZStackArray<1000, SMakeGeomDynamic>* dynamic,
                                  const char* objectsData, uint32_t objectsSize, const char* staticBuffer,
                                  uint32_t staticSize, IInputStream& properties)
{
    MarkNonRunTime();
    if (!objectsData || objectsSize < kGeomHeaderBytes)
        return Fault("%u bytes hold no header", objectsData ? objectsSize : 0);
    // With size 0 every name offset is out of range, so any object in the data then ends the
    // creation with a fault.
    if (!staticBuffer)
        staticSize = 0;
    const SGeomData data{reinterpret_cast<const uint8_t*>(objectsData), objectsSize};
    CGeomCreator creator(*this, data, reinterpret_cast<const uint8_t*>(staticBuffer), staticSize);
    if (!creator.SizeBuffer())
        return false;
    if (!m_pRoot) {
        m_pRoot = AllocRootGroup();
        if (!m_pRoot)
            return Fault("the root room cannot be made");
        m_pRoot->MakeDynamicContainer(true);
    }
    if (!creator.CreateRecords(created, dynamic) || !creator.LoadProperties(properties))
        return false;
    creator.RemapAll();
    if (!creator.LoadLightTable())
        return false;
    m_pGeomBuffer->InitResourceGeoms(objectsData, objectsSize);
    // The creator is still in scope, so its remap table is valid for this call; RemapCount is one
    // more than the highest old number.
    if (BS_Runtime::ZMaterialDescriptionDB::m_Instance)
        BS_Runtime::ZMaterialDescriptionDB::m_Instance->RemapGeoms(creator.Remap(), creator.RemapCount());
    return true;
}
