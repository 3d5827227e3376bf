// What the save-record fuzz targets share: a small scene (a system object at game time 1 s, a
// scene database with a geom buffer and a root room, every message resolved) and taking plain
// values from the input; the saved streams go into scenefuzzsupport.h's string output.
#pragma once

#include "fuzz/scenefuzzsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvnfuzz {

struct SSaveFuzzScene {
    // `slots` direct geom slots in the buffer.
    explicit SSaveFuzzScene(unsigned slots = 64)
    {
        m_pSys = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("fuzz");
        m_pDb->m_pGeomBuffer = new ZGeomBuffer(slots * ZGeomBuffer::kDirectSlotBytes, 1u << 20, 0x28000, 1u << 20);
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        ZBaseGeom* root = m_pDb->m_pGeomBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pDb->m_pRoot = static_cast<ZROOM*>(root->m_pGeom);
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pSys->SetTime(1024);
    }
    kvntest::TestSysInterface* m_pSys;
    ZEngineDataBase* m_pDb;
};

// The next sizeof value bytes of the input into value, when there are that many.
template <class T>
void Take(const uint8_t*& at, const uint8_t* end, T& value)
{
    if (at + sizeof value <= end) {
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
    }
}

// The record `name` of `object` written as a saved game's packed stream.
template <class T>
std::string SaveRecord(const char* name, T& object)
{
    SStringOut out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange(name, object);
        writer.End();
    }
    return out.m_Data;
}

// The record `name` read from the packed `stream` into `object`.
template <class T>
void LoadRecord(const std::string& stream, const char* name, T& object)
{
    ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange(name, object);
    reader.End();
}

// The input from byte `from` on split at zero bytes into texts, the last one not needing a zero
// byte at its end; the split stops after `most` texts, and what is read of the next one follows.
inline std::vector<std::string> SplitAtZeroBytes(const uint8_t* data, size_t size, size_t from, size_t most = SIZE_MAX)
{
    std::vector<std::string> texts;
    std::string current;
    for (size_t i = from; i < size && texts.size() < most; ++i) {
        if (data[i] == 0) {
            texts.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    texts.push_back(current);
    return texts;
}

}  // namespace kvnfuzz
