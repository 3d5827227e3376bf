// Loading-sequence scripts: arbitrary script texts.
#include "engine/scene/loadseq.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    ZLoader_Sequence_Script_Reader reader;
    ZLoader_Sequence_Script_Reader::ZLoader_Sequence_Info info;
    reader.Load_Script(&info, reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    return 0;
}
