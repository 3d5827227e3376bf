// Shared by the scene fuzz targets: plain byte streams over memory and a small scene (a root
// room with groups, objects and events "FuzzRoutine").
#pragma once

#include "engine/foundation/bytestream.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kvnfuzz {

class SRoutine : public ZBaseConRout {};
inline ZRoutineRegistration<SRoutine> s_Routine("ZGEOM_FuzzRoutine", "FuzzRoutine", "ZGEOM", 0x20);

// Big-endian words and floats drawn from the input; zeros once it runs out.
struct SFieldReader {
    const uint8_t* m_pData;
    size_t m_lSize;
    size_t m_lAt = 0;
    uint8_t Byte() { return m_lAt < m_lSize ? m_pData[m_lAt++] : 0u; }
    uint32_t Word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return v;
    }
    float Float()
    {
        const uint32_t w = Word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
};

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

// An object's save-game image under "Object", as a save file holds it.
template <class T>
std::string SaveGameImage(T& object)
{
    SStringOut out;
    ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
    writer.Exchange("Object", object);
    writer.End();
    return out.m_Data;
}

// The image read back into `object`; false when the read failed.
template <class T>
bool RestoreImage(T& object, const std::string& bytes)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Object", object);
    reader.End();
    return !reader.IsFailed();
}

// With the word's top bit set, one byte of the image (picked by its low 24 bits) changed by its
// top byte; true when it was.
inline bool FlipImageByte(std::string& bytes, uint32_t flip)
{
    if (bytes.empty() || !(flip & 0x80000000u))
        return false;
    bytes[(flip & 0xFFFFFF) % bytes.size()] ^= char(flip >> 24 | 1);
    return true;
}

constexpr unsigned kFuzzSlots = 48;

// A small scene: a root room with groups, objects and events, in a buffer of `slots` records.
struct SFuzzScene {
    // `objectBytes`: the room for the objects' own memory.
    explicit SFuzzScene(unsigned slots = kFuzzSlots, unsigned objectBytes = 1u << 16) : m_lSlots(slots)
    {
        m_pDb = new ZEngineDataBase("fuzz");
        m_pBuffer = new ZGeomBuffer(slots * ZGeomBuffer::kDirectSlotBytes, objectBytes, 1u << 14, 1u << 16);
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
    ~SFuzzScene()
    {
        m_pDb->m_pRoot = nullptr;
        m_pRoot->Delete();
        for (unsigned slot = 0; slot < m_lSlots; ++slot) {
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
    // The object table and the root group as a saved game of the engine's save image's kind.
    std::string SaveGame()
    {
        SStringOut out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_STRINGTABLE, ISerializerStream::CONTENT_SAVEGAME,
                                 false);
            stream.Exchange("GeomBuffer", *m_pBuffer);
            stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            stream.End();
        }
        return out.m_Data;
    }
    // Loads such a saved game over the scene, as a restored game does.
    void LoadGame(const uint8_t* data, size_t size)
    {
        SBytesIn source(data, size);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pDb->m_bRestoringGame = true;
        stream.Exchange("GeomBuffer", *m_pBuffer);
        stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
        m_pDb->m_bRestoringGame = false;
    }

    unsigned m_lSlots;
    ZEngineDataBase* m_pDb;
    ZGeomBuffer* m_pBuffer;
    ZROOM* m_pRoot;
};

}  // namespace kvnfuzz
