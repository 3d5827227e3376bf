// The oct file's tail as a damaged scene would supply it (mesh tree records, the end mark and
// the unique sub-strip table) over a strip prim whose packed data and strip-group table come
// from the input too; then line, box and strip queries on every sub-strip and mesh tree.
// Layout of the input: 24 bytes of query coordinates (six floats), u16 data size, u16 group
// table size, the prim's data, its group table, then the oct tail.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/animphys/collisionps2.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/render/primhandles.h"

namespace {

constexpr uint32_t kFirstHandle = 39990;

struct SBoxQuery : SRecurseInfoCompiled {
    ZCollisionPS2* m_pModule;
    char* m_pBuffer;
    const float* m_pBox;
};

int WriteStrip(uint32_t offset, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SBoxQuery*>(info);
    if (const STempStripsUniqueId* id = q->m_pModule->SubStripAt(offset)) {
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float half[3] = {q->m_pBox[3] + 1.0f, q->m_pBox[4] + 1.0f, q->m_pBox[5] + 1.0f};
        q->m_pModule->GetStripVerticesFromId(q->m_pBuffer, *id, 0xFF, m, q->m_pBox, half);
    }
    return 1;
}

void Install(uint32_t handle, std::vector<uint8_t>& block)
{
    g_apPrimHandleToPointerTable[handle] = block.empty() ? nullptr : block.data();
    g_alPrimHandleToSizeTable[handle] = static_cast<uint32_t>(block.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 28 || size > (1u << 18))
        return 0;
    float q[6];
    std::memcpy(q, data, sizeof(q));
    uint16_t dataSize, tableSize;
    std::memcpy(&dataSize, data + 24, 2);
    std::memcpy(&tableSize, data + 26, 2);
    size_t at = 28;
    if (size - at < size_t{dataSize} + tableSize)
        return 0;
    std::vector<uint8_t> stripData(data + at, data + at + dataSize);
    at += dataSize;
    std::vector<uint8_t> table(data + at, data + at + tableSize);
    at += tableSize;
    std::vector<uint8_t> record(72, 0);
    const uint32_t dataHandle = kFirstHandle, tableHandle = kFirstHandle + 1, prim = kFirstHandle + 2;
    std::memcpy(&record[32], &dataHandle, 4);
    std::memcpy(&record[60], &tableHandle, 4);
    record[52] = 0xFF;
    record[67] = static_cast<uint8_t>(tableSize / 28);
    Install(dataHandle, stripData);
    Install(tableHandle, table);
    Install(prim, record);

    // The oct tail, 4-byte aligned as scene data lies; sub-strips with bit 0 of their prim
    // word set name the input's prim.
    std::vector<uint32_t> words((size - at + 3) / 4 + 1, 0);
    std::memcpy(words.data(), data + at, size - at);
    char* oct = reinterpret_cast<char*>(words.data());
    const unsigned octSize = static_cast<unsigned>(size - at);
    {
        ZCollisionPS2 module;
        std::vector<char*> records;
        unsigned pos = 0;
        while (octSize - pos >= 4) {
            uint32_t word;
            std::memcpy(&word, oct + pos, 4);
            if (word == 0xFFFFFFFFu)
                break;
            char* next = module.LoadInternColiTree(oct + pos, octSize - pos);
            if (!next || next <= oct + pos)
                break;
            records.push_back(oct + pos);
            pos = static_cast<unsigned>(next - oct);
        }
        if (octSize - pos >= 4) {
            const unsigned tail = (octSize - pos - 4) & ~7u;
            uint32_t* entries = words.data() + (pos + 4) / 4;
            for (unsigned e = 0; e < tail / 8 && (pos + 4) % 4 == 0; ++e) {
                if (entries[2 * e + 1] & 1)
                    entries[2 * e + 1] = prim;
            }
            module.LoadUniqueSubStripInfo(oct + pos + 4, octSize - pos - 4);
        }
        unsigned count = 0;
        module.GetUniqueSubStrips(&count);
        const float d[3] = {q[3] - q[0], q[4] - q[1], q[5] - q[2]};
        alignas(8) char buffer[1024];
        for (unsigned e = 0; e < count && e < 512; ++e) {
            const STempStripsUniqueId* id = module.SubStripAt(8 * e);
            SExtendedImpactInfo hit;
            module.CalcLineCollision(hit, *id, q, d, (e & 1) != 0, 0xFF);
            module.CheckLineCollision(*id, q, d, true, 0xFF);
            const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, half[3] = {50, 50, 50};
            module.GetStripVerticesFromId(buffer, *id, 0xFF, m, q, half);
        }
        for (char* r : records) {
            const ZOctreeCompiled* tree = module.FindInternColiTree(r);
            if (!tree)
                continue;
            SBoxQuery box{};
            box.m_fBestFraction = 1.0f;
            box.m_pCallback = WriteStrip;
            box.m_pModule = &module;
            box.m_pBuffer = buffer;
            box.m_pBox = q;
            tree->CheckCube(&box, q, q + 3);
        }
        SExtendedImpactInfo hit;
        module.CalcLineCollision(hit, prim, q, d, true, 0xFF);
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, radii[3] = {q[3], q[4], q[5]};
        module.CheckSphereCollision(prim, 0xFF, q, m, radii);
        ZCollisionBase::FreeStripsFromPrim(module.GetStripsFromPrim(prim));
    }
    std::vector<uint8_t> none;
    Install(dataHandle, none);
    Install(tableHandle, none);
    Install(prim, none);
    return 0;
}
