// Readers of saved scene objects and of the scene's light lists on arbitrary bytes. The first
// byte picks the road: 0 the bytes are a saved game of a small scene (its object table and root
// group); 1 the bytes patch a valid saved game of that scene (pairs of offset and value, the
// last byte cutting it short); 2 the bytes are the scene's block of light lists, whose lists
// are then unfolded, caught and emptied; 3 the words are geom refs to convert.
#include "engine/foundation/packed.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

class SSys : public ZSysInterface {
public:
    SSys() : ZSysInterface(0) {}
    void Init() override {}
    void PrintStatus(bool) override {}
    void InitConfiguration() override {}
    void SetGameName(const char*) override {}
    void SetEngineData(ZEngineDataBase* database) override { m_pEngineData = database; }
    MYSTR ConvertFileName(const char* name) override { return MYSTR(name); }
    void RunMain(const char*) override {}
    bool RunMainOnce(bool) override { return false; }
    void DumpAutoShots() override {}
    TIMETYPE StepTime() override { return m_SystemTime; }
    void StillFrame() override {}
    void ClearTime() override {}
    void ResetTime() override {}
    void CalcCycSec() override {}
    void Sleep(float) override {}
    uint64_t TimeStampCounter(const char*, int) override { return ++m_lCycles; }
    uint64_t m_lCycles = 0;
};

class SRoutine : public ZBaseConRout {};
ZRoutineRegistration<SRoutine> s_Routine("ZGEOM_FuzzRoutine", "FuzzRoutine", "ZGEOM", 0x20);

class SStringOut : public IOutputStream {
public:
    void Write(const void* src, unsigned long n) override { m_Data.append(static_cast<const char*>(src), n); }
    std::string m_Data;
};

class SBytesIn : public IInputStream {
public:
    SBytesIn(const uint8_t* data, size_t size) : m_pData(data), m_lSize(size) {}
    long Read(void* dst, unsigned long n) override
    {
        size_t take = n < m_lSize - m_lAt ? n : m_lSize - m_lAt;
        std::memcpy(dst, m_pData + m_lAt, take);
        m_lAt += take;
        return static_cast<long>(take);
    }

private:
    const uint8_t* m_pData;
    size_t m_lSize;
    size_t m_lAt = 0;
};

constexpr unsigned kSlots = 48;

// A small scene: a root room with groups, objects and events.
struct SScene {
    SScene()
    {
        m_pDb = new ZEngineDataBase("fuzz");
        m_pBuffer = new ZGeomBuffer(kSlots * ZGeomBuffer::kDirectSlotBytes, 1u << 16, 1u << 14, 1u << 16);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        ZGROUP* parent = m_pRoot;
        for (int i = 0; i < 12; ++i) {
            ZGEOM* o = parent->CreateGeom(i % 3 ? "obj" : "grp", i % 3 ? 0x200002u : 0x100001u, false);
            if (o && i % 2)
                o->AddEvent("FuzzRoutine");
            if (o && i % 3 == 0)
                parent = static_cast<ZGROUP*>(o);
        }
    }
    ~SScene()
    {
        m_pDb->m_pRoot = nullptr;
        m_pRoot->Delete();
        for (unsigned slot = 0; slot < kSlots; ++slot) {
            if (m_pBuffer->SlotUsed(slot)) {
                ZBaseGeom* r = m_pBuffer->Record(slot);
                r->m_pGeom ? r->m_pGeom->Delete() : delete r;
            }
        }
        for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
            ZEventBase::Delete(m_pBuffer->m_pEventBuffer->SlotEvent(slot));
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        delete m_pDb;
    }
    std::string Save()
    {
        SStringOut out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
            stream.Exchange("GeomBuffer", *m_pBuffer);
            stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            stream.End();
        }
        return out.m_Data;
    }
    void Load(const uint8_t* data, size_t size)
    {
        SBytesIn source(data, size);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pDb->m_bRestoringGame = true;
        stream.Exchange("GeomBuffer", *m_pBuffer);
        stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
        m_pDb->m_bRestoringGame = false;
    }
    ZEngineDataBase* m_pDb;
    ZGeomBuffer* m_pBuffer;
    ZROOM* m_pRoot;
};

void LightLists(SScene& scene, const uint8_t* data, size_t size)
{
    uint8_t* block = new uint8_t[size ? size : 1];
    std::memcpy(block, data, size);
    CListUser store(block, static_cast<unsigned>(size));
    store.ConvertOffsetsToRefs();
    const unsigned words = store.GetStaticSize() / 4;
    ZGeomBuffer& buffer = *scene.m_pBuffer;
    for (unsigned slot = 1; slot < kSlots; ++slot) {
        if (buffer.SlotUsed(slot))
            buffer.Record(slot)->m_lLightWord = words ? (4 + slot * 7) % (words + 8) : 0;
    }
    for (unsigned slot = 1; slot < kSlots; ++slot) {
        if (!buffer.SlotUsed(slot))
            continue;
        ZBaseGeom* record = buffer.Record(slot);
        unsigned count = 0;
        store.UnfoldList(&count, record->ListId());
        unsigned capacity = 0;
        ZBaseGeom** catchBuffer = store.GetCatchBuffer(&capacity);
        unsigned n = 0;
        for (unsigned k = slot; k < kSlots && n < capacity; k += 3) {
            if (buffer.SlotUsed(k))
                catchBuffer[n++] = buffer.Record(k);
        }
        store.AnalyzeCatch(n, record);
    }
    for (unsigned slot = 1; slot < kSlots; ++slot) {
        if (!buffer.SlotUsed(slot))
            continue;
        store.DisconnectFromAllMembers(buffer.Record(slot));
        buffer.Record(slot)->m_lLightWord = 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static SSys* s_pSys = new SSys();
    (void)s_pSys;
    const uint8_t mode = data[0] & 3;
    ++data;
    --size;
    if (mode == 1) {
        SScene* original = new SScene;
        std::string saved = original->Save();
        delete original;
        size_t pairs = size / 3;
        for (size_t i = 0; i < pairs; ++i) {
            size_t at = (size_t(data[3 * i]) << 8 | data[3 * i + 1]) % saved.size();
            saved[at] = static_cast<char>(data[3 * i + 2]);
        }
        if (size % 3)
            saved.resize(saved.size() - data[size - 1] % saved.size());
        SScene fresh;
        fresh.Load(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
        return 0;
    }
    SScene scene;
    switch (mode) {
    case 0:
        scene.Load(data, size);
        break;
    case 2:
        LightLists(scene, data, size);
        break;
    default:
        for (size_t i = 0; i + 4 <= size; i += 4) {
            uint32_t ref;
            std::memcpy(&ref, data + i, 4);
            if (ZBaseGeom* record = scene.m_pBuffer->GeomRefToBasePtr(ref))
                record->m_fRadius += 1.0f;
        }
        break;
    }
    return 0;
}
