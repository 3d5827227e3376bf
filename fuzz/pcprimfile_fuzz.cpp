// The PC prim member reader on arbitrary bytes: the container checked by SPcBuffer::Open, then
// every handle read as a scene header, bone data and an object (without a material and with a
// material of kind 6), and each object's triangles made into strips.
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/pcprimsreport.h"
#include "host/pcdata/pcstrips.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    SPcPrimsReport report = {};
    SPcBuffer buffer;
    if (!buffer.Open(data, uint32_t(size), &report))
        return 0;
    SPcMaterial old = {};
    old.present = 1;
    old.kind = 6;
    old.mapDiffuse = 1;
    old.blendMode = 2;
    SPcMaterials materials = {1, 1, &old};
    SObject object;
    TArray<uint32_t> used;
    for (uint32_t h = 0; h < buffer.m_lCount && h < 512; ++h) {
        SHeader header;
        SBoneData bones;
        ReadHeader(buffer, h, &header);
        ReadBoneData(buffer, h, &bones);
        const SPcMaterials* tables[2] = {nullptr, &materials};
        for (const SPcMaterials* table : tables) {
            if (!ReadObject(buffer, table, h, &object, &report, &used))
                continue;
            if (object.m_Vertices.m_lCount != object.m_lVertexCount * object.m_lFrames)
                std::abort();
            for (uint32_t i = 0; i < object.m_Triangles.m_lCount; ++i) {
                if (object.m_Triangles[i] >= object.m_lVertexCount)
                    std::abort();
            }
            SStrips strips;
            if (MakeStrips(object.m_Triangles.m_pData, object.m_Triangles.m_lCount, &strips) && SortStrips(&strips)) {
                uint32_t total = 0;
                for (uint32_t s = 0; s < strips.m_Lengths.m_lCount; ++s)
                    total += strips.m_Lengths[s] - 2;
                if (total != object.m_Triangles.m_lCount / 3)
                    std::abort();
            }
            strips.Free();
        }
    }
    PcFreeObject(&object);
    used.Free();
    return 0;
}
