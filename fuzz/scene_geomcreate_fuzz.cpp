// Scene object creation on arbitrary bytes: the objects data, the static buffer and the property
// stream. Input: the objects data's length and the static buffer's length (32-bit each), the
// two blocks, then the property stream. The geom buffer is made up front and small, so that
// sizes asked for by the data do not slow every run down.
#include "tests/support/testsysinterface.h"
#include "engine/scene/tests/scenetakedown.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"

#include "engine/foundation/memorystream.h"
#include "engine/foundation/reftab.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

class SRoutine : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int m_iValue = 0;
    static const RTP::ZPropertyInfo Info;
};

void ExchangeValue(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    stream.Exchange(stream.GetToken(node.m_pName), reinterpret_cast<SRoutine&>(object).m_iValue);
}
const RTP::ZPropertyOps s_ValueOps = {&ExchangeValue, &ExchangeValue};
const RTP::ZPropertyBase s_Value = {nullptr, nullptr, 1, &s_ValueOps};
ZRoutineRegistration<SRoutine> s_Routine("ZGEOM_GeomFuzzRoutine", "GeomFuzzRoutine", "ZGEOM", 0x20);

constexpr unsigned kSlots = 512;

uint32_t Length(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

const RTP::ZPropertyInfo SRoutine::Info = {&s_Value, &ZEventBase::Info, "SRoutine"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvntest::TestSysInterface s_Sys;
    if (size < 8)
        return 0;
    size_t objectsSize = Length(data);
    size_t staticSize = Length(data + 4);
    data += 8;
    size -= 8;
    if (objectsSize > size)
        objectsSize = size;
    if (staticSize > size - objectsSize)
        staticSize = size - objectsSize;
    // Own copies: the blocks are read in place and must be exactly their size.
    std::string objects(reinterpret_cast<const char*>(data), objectsSize);
    std::string statics(reinterpret_cast<const char*>(data + objectsSize), staticSize);
    ZMemoryInputStream properties(data + objectsSize + staticSize,
                                  static_cast<unsigned>(size - objectsSize - staticSize));

    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    auto* db = new ZEngineDataBase("fuzz");
    auto* buffer = new ZGeomBuffer(kSlots * ZGeomBuffer::kDirectSlotBytes, 1u << 18, 1u << 14, 1u << 18);
    db->m_pGeomBuffer = buffer;
    db->m_pStaticBuffer = reinterpret_cast<uint8_t*>(statics.data());
    db->m_lStaticSize = static_cast<uint32_t>(statics.size());
    {
        REFTAB32 created;
        ZMakeGeomDynamicList dynamic;
        db->CreateGeoms(&created, &dynamic, objects.data(), static_cast<uint32_t>(objects.size()), statics.data(),
                        static_cast<uint32_t>(statics.size()), properties);
        db->CreateDefaultCam(nullptr);
    }

    kvntest::DeleteLoadedScene(*db);
    db->m_pStaticBuffer = nullptr;
    delete db;
    EngineGeomControl.Clear();
    return 0;
}
