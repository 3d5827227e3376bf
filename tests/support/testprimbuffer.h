// A desktop render module whose prim file holds its header alone, with room for run-time prims
// behind it, and a draw database for sprite memory: enough for window objects to build quads
// and sprite arrays outside a test fixture (benchmarks, fuzz targets). Made once and kept.
#pragma once

#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/primcontrolsdl.h"
#include "tests/support/testrender.h"

#include <cstdint>
#include <cstring>

namespace kvntest {

// Needs the system object; false when the prim file was refused.
inline bool InstallEmptyPrimBuffer(unsigned spriteMemory)
{
    static unsigned char s_aPrims[48 + kPrimRunTimeArea];
    g_lPrimToFreeCount = 0;
    auto* module = new ZRenderBaseDll();
    module->m_pPrimControl = new ZPrimControlSDL();
    g_pRenderDll = module;
    const uint32_t header[3] = {32, 1, 32};   // table at 32, one handle, data end at the table
    const uint32_t entry[4] = {0, 32, 1, 0};  // handle 0: the header
    std::memcpy(s_aPrims, header, sizeof header);
    std::memcpy(s_aPrims + 32, entry, sizeof entry);
    auto* render = new TestRender();
    render->Attach();
    render->Draw()->SetMemorySize(spriteMemory);
    render->Draw()->InitAllocation();
    return module->InstallPrimBuffer(s_aPrims, sizeof s_aPrims);
}

}  // namespace kvntest
