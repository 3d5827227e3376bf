// A script event's property values as a damaged scene would hold them. The first byte picks the
// road: even, the rest is a packed scene-property stream read into the event; odd, the rest
// gives the count and the values (integers, floats, texts, object names) of an event that is
// written with the packed writer and read back, so the import sees well-formed streams with
// hostile contents and counts. The event's class is the test module's protocol class.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "scripts/kvtest/scriptprotomodule.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SScriptImportFuzzScene {
    SScriptImportFuzzScene()
    {
        new kvntest::TestSysInterface();
        new ZEngineDataBase("fuzz");
        new ZEventBuffer(1u << 20);
        ScriptEngine::AttachSceneScripts("KVTEST");
    }
};

// An event's property stream as the writer makes it: the name, then values taken from the bytes.
class SScriptImportWriter : public ZSerializable {
public:
    SScriptImportWriter(const uint8_t* data, size_t size) : m_pData(data), m_lSize(size) {}
    void ExchangeObject(ISerializerStream& stream) override
    {
        const char* name = "Kvtest_Proto";
        stream.Exchange("Name", name);
        // The container's count: the first byte, or the values the bytes hold.
        unsigned count = m_lSize > 0 && m_pData[0] < 200 ? m_pData[0] : static_cast<unsigned>(m_lSize / 5);
        stream.ExchangeContainer(stream.GetToken("Values"), count);
        for (size_t at = 1; at + 5 <= m_lSize; at += 5) {
            int value;
            std::memcpy(&value, m_pData + at + 1, 4);
            switch (m_pData[at] % 3) {
            case 0:
                stream.Exchange("I", value);
                break;
            case 1: {
                float f;
                std::memcpy(&f, &value, 4);
                stream.Exchange("F", f);
                break;
            }
            default: {
                char text[6] = {};
                std::memcpy(text, m_pData + at + 1, 4);
                const char* t = text;
                stream.Exchange("T", t);
                break;
            }
            }
        }
    }
    const uint8_t* m_pData;
    size_t m_lSize;
};

void ReadScriptImport(const std::string& bytes)
{
    ZScriptC* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    if (!script)
        return;
    script->m_pClass = &KvProto::g_Class;
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Event", *script);
        reader.End();
    }
    if (script->m_pInfo) {
        // What the import wrote stays inside the instance's variables.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < KvProto::g_Class.m_lInstanceSize; ++i)
            sum = static_cast<uint8_t>(sum + script->m_pInfo->m_pRoot->m_pInstanceVars[i]);
    }
    ZEventBase::Delete(script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SScriptImportFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    if ((data[0] & 1) == 0) {
        ReadScriptImport(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    std::string bytes;
    struct SOut : IOutputStream {
        explicit SOut(std::string& s) : m_rOut(s) {}
        void Write(const void* src, unsigned long n) override { m_rOut.append(static_cast<const char*>(src), n); }
        std::string& m_rOut;
    } out(bytes);
    {
        SScriptImportWriter writer(data + 1, size - 1);
        ZPackedOutput stream(out, nullptr,
                             data[0] & 2 ? ISerializerStream::TYPE_TAGS : static_cast<ISerializerStream::EType>(0),
                             ISerializerStream::CONTENT_SCENEPROPERTIES, false);
        stream.Exchange("Event", writer);
        stream.End();
    }
    ReadScriptImport(bytes);
    return 0;
}
