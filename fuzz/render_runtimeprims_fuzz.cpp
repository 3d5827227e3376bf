// The run-time prim fields of a saved game on arbitrary values: the input gives the saved
// length, first handle, handle count and offsets (32-bit words) and the raw bytes; they are
// written as a saved game writes them and read back into a module with an installed prim file.
#include "engine/foundation/globalcom.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "fuzz/scenefuzzsupport.h"
#include "host/gpu/primcontrolsdl.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Takes up to four bytes, low byte first, and moves at past them. Missing bytes count as zero: a
// remaining 01 02 gives 0x0201, and an exhausted input gives 0.
uint32_t Word(const uint8_t*& at, const uint8_t* end)
{
    uint32_t v = 0;
    for (int k = 0; k < 4 && at < end; ++k)
        v |= uint32_t(*at++) << (8 * k);
    return v;
}

// Stands in for the module when writing. SModule reads the result back under the same name
// "Render", so the names, order and types here must match what ZRenderBaseDll::ExchangeObject
// reads. The input is not copied and must outlive this object.
class SFields : public ZSerializable {
public:
    SFields(const uint8_t* data, size_t size) : m_pData(data), m_lSize(size) {}
    void ExchangeObject(ISerializerStream& stream) override
    {
        const uint8_t* at = m_pData;
        const uint8_t* end = m_pData + m_lSize;
        // The remainder runs up to twice the run-time area less one, so lengths above the area
        // occur too; first stays any 32-bit value.
        unsigned length = Word(at, end) % (2 * kPrimRunTimeArea);
        unsigned first = Word(at, end);
        unsigned count = Word(at, end) % 64;
        stream.Exchange("lRunTimePrimsLength", length);
        if (length) {
            std::string bytes(length, '\0');
            // Copying does not move at, so the offsets below come from the same input bytes: with
            // a length of 8, the first two offsets are these bytes read as words. Past the input's
            // end the bytes stay zero.
            for (unsigned i = 0; i < length && at + i < end; ++i)
                bytes[i] = char(at[i]);
            stream.ExchangeRaw(stream.GetToken("RunTimePrims"), bytes.data(), length);
        }
        stream.Exchange("firstHandle", first);
        stream.Exchange("handleCount", count);
        for (unsigned i = 0; i < count; ++i) {
            unsigned long offset = Word(at, end);
            stream.Exchange("offset", offset);
        }
    }

private:
    const uint8_t* m_pData;
    size_t m_lSize;
};

class SModule : public ZSerializable {
public:
    explicit SModule(ZRenderBaseDll& module) : m_rModule(module) {}
    void ExchangeObject(ISerializerStream& stream) override { m_rModule.ExchangeObject(stream); }

private:
    ZRenderBaseDll& m_rModule;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL), true);
    (void)quiet;
    if (size > 4096)
        return 0;
    kvnfuzz::SStringOut control, values;
    {
        // The inner scope destroys the writer before control and values are read.
        ZPackedOutput stream(control, &values, ISerializerStream::TYPE_STRINGTABLE, ISerializerStream::CONTENT_SAVEGAME,
                             false);
        SFields fields(data, size);
        stream.Exchange("Render", fields);
        stream.End();
    }

    // A prim file of the header and four 16-byte blocks.
    unsigned char file[16 + 64 + 80] = {};
    const uint32_t header[3] = {80, 5, 160};
    std::memcpy(file, header, 12);
    // Entry 1 covers bytes 16 to 31 and entry 4 bytes 64 to 79, ending where this table starts at
    // 80. Five entries of 16 bytes then fill the file to 160.
    for (uint32_t j = 0; j < 5; ++j) {
        const uint32_t entry[4] = {j == 0 ? 0 : 16 * j, 16, 1, 0};
        std::memcpy(file + 80 + 16 * j, entry, 16);
    }
    CGlobalCom* previous = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    {
        ZRenderBaseDll module;
        module.m_pPrimControl = new ZPrimControlSDL();
        g_pRenderDll = &module;
        auto* block = new unsigned char[sizeof file + kPrimRunTimeArea]();
        std::memcpy(block, file, sizeof file);
        module.InstallPrimBuffer(block, sizeof file + kPrimRunTimeArea);
        // Added before the load, so the restore meets a store that already holds a run-time prim.
        // The six bytes are five letters and the NUL.
        module.m_pPrimControl->AddPrimDataUnique("saved", 6, true);
        kvnfuzz::SBytesIn controlSource(reinterpret_cast<const uint8_t*>(control.m_Data.data()), control.m_Data.size());
        kvnfuzz::SBytesIn valuesSource(reinterpret_cast<const uint8_t*>(values.m_Data.data()), values.m_Data.size());
        ZInputStream controlStream(controlSource), valuesStream(valuesSource);
        ZPackedInput stream(controlStream, &valuesStream);
        SModule part(module);
        stream.Exchange("Render", part);
        stream.End();
        // Everything restored is read back through its handle.
        for (uint32_t h = 0; h < g_lPrimHandleToPointerFreeFront && h < 80; ++h) {
            uint32_t size = 0;
            if (const unsigned char* p = PrimBlock(h, &size)) {
                // Volatile keeps the compiler from dropping the reads, which are the test itself.
                volatile unsigned char sink = 0;
                for (uint32_t i = 0; i < size; ++i)
                    sink = static_cast<unsigned char>(sink ^ p[i]);
            }
        }
        g_pRenderDll = nullptr;
    }
    // g_GlobalCom outlives this input, so a failure noted during the load must not reach the next
    // one.
    g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
    g_pGlobalCom = previous;
    return 0;
}
