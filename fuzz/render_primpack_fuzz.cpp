// A scene's prim file on arbitrary bytes: checked, compacted with released prims, installed,
// and then every handle read through the prim store (chains, bounds, planes, lights, texts)
// and its strip streams decoded and re-encoded. The input's first byte counts the released
// handles that follow it (two bytes each); the rest is the prim file.
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/primcontrolsdl.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Nothing returned is checked, so a bad read shows only as a crash or an access the fuzzer's build
// catches. Handle 0 is left out, and the cap of 511 handles bounds the time for one input.
void ReadEveryHandle(ZPrimControlSDL& store, uint32_t count)
{
    std::vector<float> vertices(4 * 2048);
    char text[128];
    const float point[3] = {0.5f, 1.0f, -2.0f}, half[3] = {1, 2, 3};
    const float rotation[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (uint32_t h = 1; h < count && h < 512; ++h) {
        float centre[3], size[3];
        store.CountSubPrims(h);
        store.GetSubPrim(h, 3);
        store.CalcPrimCenSize(h, centre, size, true);
        store.CheckPointInsidePrim(h, point, 0.5f);
        store.CheckBoxInsidePrim(h, rotation, point, half);
        store.GetSubPrimUsingTexture(h, "*");
        store.GetMaterialIdFromPrim(h, 1);
        store.GetPrimPropertyBones(h);
        store.UpdateStripBounds(h);
        store.IsVariantAvailable(h, 1);
        store.GetBoneConstraints(h);
        SPrimLightSpotSquare light;
        SPrimLightEnvironment environment;
        store.GetSpotLightSquareData(h, light);
        store.GetEnvironmentLightData(h, environment);
        store.GetLightIntensity(h, 3.0f);
        const uint16_t kind = store.GetPrimType(h);
        if (kind == 0 || kind == 1)
            store.GetPrimInfoString(text, sizeof text, h);
        int a, b, keys;
        store.GetPrimVertAnim(h, a, b, keys);
        store.GetNumEntries(h, 16);
        store.UnpackKeyVertices(vertices.data(), h, 2048);
        float xyz[3 * 64];
        store.GetVerticesXYZ(h, xyz, 64);
        const float values[6] = {1.5f, -2.0f, 0.25f, 3.0f, 0.0f, -1.0f};
        // These setters come after the reads above, so those see the handle before its own setter
        // calls, and the unpack below runs on whatever the setters left.
        for (int what : {1, 2, 4, 8})
            store.SetPrimExtraData(h, what, values, 2);
        store.UnpackVertices(vertices.data(), h, 2048);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL), true);
    (void)quiet;
    if (size < 1 || size > (1u << 20))
        return 0;
    // Zero to eight handles. A first byte of 11 gives 2, so bytes 1 to 4 hold the handles and the
    // file starts at byte 5.
    const size_t released = data[0] % 9;
    if (size < 1 + 2 * released)
        return 0;
    const uint8_t* file = data + 1 + 2 * released;
    const unsigned length = static_cast<unsigned>(size - 1 - 2 * released);

    ZRenderBaseDll module;
    auto* store = new ZPrimControlSDL();
    module.m_pPrimControl = store;
    g_pRenderDll = &module;
    g_lPrimToFreeCount = 0;
    // The zeroed tail is room behind the file: the check and the compaction are given only length,
    // the install the compacted size plus this area.
    auto* block = new unsigned char[length + kPrimRunTimeArea]();
    std::memcpy(block, file, length);
    if (ZRenderBaseDll::PrimFileBounded(block, length)) {
        // Low byte first: 0x34 0x12 releases handle 0x1234. Unknown and repeated handles are
        // passed on as they come.
        for (size_t i = 0; i < released; ++i)
            store->FreePrimData(uint32_t(data[1 + 2 * i]) | (uint32_t(data[2 + 2 * i]) << 8));
        const unsigned used = module.CompactPrimBuffer(block, length);
        if (module.InstallPrimBuffer(block, used + kPrimRunTimeArea)) {
            ReadEveryHandle(*store, g_lPrimHandleToPointerCount);
            // An installed block must not be freed here; null makes the delete[] below do nothing,
            // while a refused block is still freed there.
            block = nullptr;
        }
    }
    delete[] block;
    // The global points at a module on this stack frame, so it must not outlast the call.
    g_pRenderDll = nullptr;
    g_lPrimToFreeCount = 0;
    return 0;
}
