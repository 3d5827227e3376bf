// Cloth data records as a damaged prim store would supply them: the first byte is the instance
// count the cloth's property names, the rest the record. A record that passes the check is
// settled and stepped, so that every index it holds is used. The same bytes are also read as a
// plant's tension record over 16 particles.
#include "engine/animphys/clothgeom.h"
#include "engine/animphys/clothrecord.h"
#include "engine/animphys/clothsim.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool Outside(const float*, void*)
{
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 18))
        return 0;
    std::vector<uint32_t> words((size - 1 + 3) / 4 + 1);
    std::memcpy(words.data(), data + 1, size - 1);
    // The engine's random numbers come from its system object.
    static kvntest::TestSysInterface s_System;
    const PlantTensionConstraint* tensions = nullptr;
    uint32_t count = 0;
    if (PlantTensionRecordCheck(reinterpret_cast<const uint8_t*>(words.data()), size - 1, 16, &tensions, &count)) {
        float positions[48] = {};
        float free[16];
        for (int i = 0; i < 16; ++i) {
            free[i] = (i & 1) ? 1.0f : 0.0f;
            positions[3 * i + 1] = static_cast<float>(i);
        }
        PlantHandleTensions(positions, free, 16, tensions, count, 0.5f);
    }
    ZClothSimulation cloth;
    if (!cloth.SetRecord(reinterpret_cast<uint8_t*>(words.data()), size - 1, 1u + data[0] % 4))
        return 0;
    cloth.m_lIterations = 2;
    cloth.m_iPlanes = 1;
    cloth.m_aPlanes[0] = {{0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 0, 0}, {100, 0, 100}};
    cloth.Initialize(&Outside, nullptr);
    cloth.Prepare(0);
    const float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float position[3] = {0, 0, 0};
    cloth.Frame(0.1f, matrix, position, position);
    return 0;
}
