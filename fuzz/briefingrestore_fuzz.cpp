// The briefing's save record as a saved game would supply it. The first byte picks the road:
// even, the rest is a packed stream as a save file holds it; odd, the rest gives the flags and
// the twelve lengths (any value; each objective's text, then its path) written with the packed writer followed by text bytes, so the
// restore sees well-formed streams with impossible lengths.
#include "fuzz/scenefuzzsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "game/campaign/tk3briefingcontrol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string BriefingFuzzStream(const uint8_t* data, size_t size)
{
    kvnfuzz::SStringOut out;
    ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
    size_t at = 0;
    const auto take = [&](void* value, size_t n) {
        std::memset(value, 0, n);
        const size_t k = at + n <= size ? n : (at < size ? size - at : 0);
        std::memcpy(value, data + at, k);
        at += n;
    };
    uint8_t hidden, completed, spoken;
    take(&hidden, 1);
    take(&completed, 1);
    take(&spoken, 1);
    bool said = spoken & 1;
    writer.Exchange("m_lObjectiveHiddenFlags", hidden);
    writer.Exchange("m_lObjectiveCompletedFlags", completed);
    writer.Exchange("m_bSpoken", said);
    for (int i = 0; i < 2 * ZTK3BriefingControl::kObjectives; ++i) {
        uint32_t length;
        take(&length, 4);
        writer.Exchange("length", length);
        if (length == 0)
            continue;
        // At most the input's remaining bytes are written as the text: a larger length runs
        // past what the stream holds.
        const size_t left = at < size ? size - at : 0;
        const size_t n = length + 1u < left ? length + 1u : left;
        writer.ExchangeRaw(writer.GetToken("str"), const_cast<uint8_t*>(data + (at < size ? at : size)), unsigned(n));
        at += n;
    }
    writer.End();
    return out.m_Data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    std::string bytes = (data[0] & 1) ? BriefingFuzzStream(data + 1, size - 1)
                                       : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    ZTK3BriefingControl briefing;
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        briefing.LoadSave(reader, false);
        reader.End();
    }
    // Whatever was restored ends in its buffers and saves again.
    for (char* text : briefing.m_apChangedTexts)
        if (text && std::strlen(text) >= ZTK3BriefingControl::kTextSize)
            __builtin_trap();
    kvnfuzz::SStringOut out;
    ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
    briefing.LoadSave(writer, true);
    writer.End();
    return 0;
}
