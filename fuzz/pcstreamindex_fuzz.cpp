// Sound-stream container indexes and lip blocks on arbitrary bytes: the input is the container
// file. Its index is read (bounded by the input's size), every entry's name must be a terminated
// text of at most 1,024 bytes and every playable entry's data must lie inside the input; then the
// input's first 4,096 bytes (zero-padded) are checked as lip blocks 0 and 1.
#include "host/sound/pcstreamindex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct SInput {
    const uint8_t* data;
    size_t size;
};

uint64_t ReadInput(void* context, uint64_t offset, void* buffer, uint32_t size)
{
    const auto* in = static_cast<const SInput*>(context);
    if (offset >= in->size)
        return 0;
    const uint64_t n = in->size - offset < size ? in->size - offset : size;
    std::memcpy(buffer, in->data + offset, size_t(n));
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SInput input{data, size};
    SStreamIndex index;
    if (PcStreamIndexRead(ReadInput, &input, size, &index)) {
        for (uint32_t i = 0; i < index.m_lCount; ++i) {
            const SPcStreamEntry& e = *index.m_ppSorted[i];
            if (std::strlen(e.m_szName) > kPcStreamMaxName)
                std::abort();
            if (i > 0 && index.m_ppSorted[i - 1]->m_lDataOffset > e.m_lDataOffset)
                std::abort();
            if (PcStreamEntryPlayable(e) && (e.m_lDataOffset > size || e.m_lDataSize > size - e.m_lDataOffset))
                std::abort();
        }
        PcStreamIndexSortByName(&index);
        if (index.m_lCount && PcStreamIndexFindName(index, index.m_ppSorted[0]->m_szName) == nullptr)
            std::abort();
        PcStreamIndexFree(&index);
    }
    std::vector<uint8_t> block(kPcStreamChunk, 0);
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    const uint32_t records = size > 0 ? data[size - 1] : 0;
    PcStreamCheckLipBlock(block.data(), 0, 0);
    PcStreamCheckLipBlock(block.data(), 1, records);
    return 0;
}
