// The event table of a saved game, read into a scene that already holds events. The first byte
// picks the road: even, the rest is a packed stream as a save file would hold it; odd, the rest
// becomes a table (count, indices, type names) written with the packed writer, so that the
// table logic sees well-formed streams with hostile contents.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SFuzzRoutine : public ZBaseConRout {};
ZRoutineRegistration<SFuzzRoutine> s_Routine("ZGEOM_FuzzRoutine", "FuzzRoutine", "ZGEOM", 0);

struct SScene {
    SScene()
    {
        new kvntest::TestSysInterface();
        new ZEngineDataBase("fuzz");
        ZEventBase::m_DefaultStatus = 5;
    }
};

class STable : public ZSerializable {
public:
    void SaveObject(IOutputSerializerStream& stream) override
    {
        stream.ExchangeContainer(stream.GetToken("NumberOfEvents"), m_nCount);
        stream.ExchangeArray(stream.GetToken("REFs"), m_Refs.data(), static_cast<unsigned>(m_Refs.size()));
        stream.ExchangeArray(stream.GetToken("REFTypes"), m_Types.data(), static_cast<unsigned>(m_Types.size()));
    }
    unsigned m_nCount = 0;
    std::vector<unsigned long> m_Refs;
    std::vector<zstring> m_Types;
};

uint32_t Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Count word, then per entry an index word and a type byte.
std::string TableFrom(const uint8_t* data, size_t size)
{
    static const char* const kTypes[] = {"", "@", "FuzzRoutine", "ZGEOM_FuzzRoutine", "Unknown"};
    STable table;
    table.m_nCount = size >= 4 ? Word(data) % 10000 : 0;
    for (size_t at = 4; at + 5 <= size && table.m_Refs.size() < table.m_nCount; at += 5) {
        table.m_Refs.push_back(Word(data + at));
        table.m_Types.push_back(kTypes[data[at + 4] % 5]);
    }
    std::string bytes;
    struct SOut : IOutputStream {
        explicit SOut(std::string& s) : m_rOut(s) {}
        void Write(const void* src, unsigned long n) override { m_rOut.append(static_cast<const char*>(src), n); }
        std::string& m_rOut;
    } out(bytes);
    ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
    writer.Exchange("Events", table);
    writer.End();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    std::string stream = (data[0] & 1) ? TableFrom(data + 1, size - 1)
                                       : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    ZEventBuffer* buffer = new ZEventBuffer(1u << 16);
    // A scene with events in a few slots and generations.
    for (int ref : {1, 3, 8192 + 5, 40, 2 * 8192 + 41}) {
        ZEventBase::m_DirectRef = ref;
        if (ref % 2)
            buffer->NewEvent<ZEventBase>();
        else
            s_Routine.m_Short.m_pfnCreate(s_Routine.m_Short);
    }
    {
        ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Events", *buffer);
        reader.End();
    }
    if (ZEventBase::m_DirectRef != 0)
        __builtin_trap();
    for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
        ZEventBase::Delete(buffer->SlotEvent(slot));
    if (buffer->UsedBytes() != 0)
        __builtin_trap();
    delete buffer;
    return 0;
}
