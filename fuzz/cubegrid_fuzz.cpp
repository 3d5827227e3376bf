// Cube-grid sub-box data as a damaged scene would supply it: the input is the raw block of the
// SubBoxes property. Whatever the grid keeps is walked: every neighbour link must name a held
// sub-box, and points from the input's end are tested against the volume.
#include "engine/foundation/proptypes.h"
#include "engine/objects/zcubegrid.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    (void)s_pSys;
    static kvnfuzz::SFuzzScene s_Scene;
    static ZCubeGrid* s_pGrid =
        static_cast<ZCubeGrid*>(s_Scene.m_pRoot->CreateGeom("Grid", ZCubeGrid::kClass, false));
    if (!s_pGrid)
        return 0;
    std::vector<unsigned char> copy(data, data + size);
    ZRawData raw;
    raw.m_pData = copy.empty() ? nullptr : copy.data();
    raw.m_lSize = static_cast<uint32_t>(copy.size());
    ZCubeGrid& grid = *s_pGrid;
    grid.SetSubBoxes(raw);
    for (uint32_t i = 0; i < grid.m_lNumSubBoxes; ++i) {
        for (uint16_t link : grid.m_pSubBoxes[i].m_aNeighbours) {
            if (link > grid.m_lNumSubBoxes)
                std::abort();
        }
    }
    float points[3][3] = {{0, 0, 0}, {99, -99, 0}, {101, 0, 0}};
    if (size >= 36)
        std::memcpy(points, data + size - 36, 36);
    for (const float* p : points)
        (void)grid.IsLocalPointInside(p);
    grid.CalcCenSize();
    return 0;
}
