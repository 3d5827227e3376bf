// A primitive control for line tests against a person's bone boxes (tests and benchmarks).
#pragma once

#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"

#include <cstdint>
#include <cstring>

namespace kvntest {

// A primitive (7) of three bones, the root skipped: a body box at (0, 100, 0) whose centre sits
// 5 forward of it, and a hand box at (30, 150, 0); no turn in the bind pose.
class SBoxPrims : public ZPrimControlBase {
public:
    SBoxPrims()
    {
        const float at[3][3] = {{0, 0, 0}, {0, 100, 0}, {30, 150, 0}};
        const float centre[3][3] = {{0, 0, 0}, {0, 0, 5}, {0, 0, 0}};
        const float half[3][3] = {{0, 0, 0}, {20, 50, 20}, {5, 5, 5}};
        for (int b = 0; b < 3; ++b) {
            std::memcpy(m_Defs[b], centre[b], 12);
            std::memcpy(m_Defs[b] + 16, half[b], 12);
            float* inv = m_Inverse[b];
            inv[0] = inv[4] = inv[8] = 1.0f;
            for (int k = 0; k < 3; ++k)
                inv[9 + k] = -at[b][k];
            for (int k = 0; k < 3; ++k) {
                m_Box[b][0][k] = at[b][k] + centre[b][k] - half[b][k];
                m_Box[b][1][k] = at[b][k] + centre[b][k] + half[b][k];
            }
        }
    }
    int GetNrBones(uint32_t prim) override { return prim == 7 ? 3 : 0; }
    void* GetBoneDefinitions(uint32_t prim) override { return prim == 7 ? m_Defs : nullptr; }
    void* GetInvertGlobalPrimBones(uint32_t prim) override { return prim == 7 ? m_Inverse : nullptr; }
    uint8_t m_Defs[3][64] = {};
    float m_Inverse[3][12] = {};
    double m_Box[3][2][3] = {};
};

// A render module with the box primitives in place of the present one for the scope.
struct SBoxRender {
    SBoxRender() : m_pPrims(new SBoxPrims), m_pPrevious(g_pRenderDll)
    {
        m_Render.m_pPrimControl = m_pPrims;   // the render module deletes it
        g_pRenderDll = &m_Render;
    }
    ~SBoxRender() { g_pRenderDll = m_pPrevious; }
    ZRenderBaseDll m_Render;
    SBoxPrims* m_pPrims;
    ZRenderBaseDll* m_pPrevious;
};

}  // namespace kvntest
