// Test scene for the GUI toolkit: the geom test scene with a desktop render module and prim
// store (the kit's sample prims installed, so run-time prims can be made), a draw database for
// sprite memory, and helpers that give window objects quads.
#pragma once

#include "engine/render/primhandles.h"
#include "engine/render/tests/primtestsupport.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/gui/toolkit/spriteholder.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winobj.h"
#include "tests/support/testrender.h"

#include <cstring>
#include <vector>

namespace kvntest {

// A draw buffer that records what it is asked to draw.
class SRecordingDrawBuffer : public ZDrawBuffer {
public:
    struct SCall {
        int32_t id;
        const uint32_t* array;
        float rotation[9];
        float position[3];
        uint8_t priority;
    };
    SRecordingDrawBuffer(int w = 512, int h = 448) : ZDrawBuffer(nullptr, nullptr), m_iW(w), m_iH(h) {}
    int GetSizeX() override { return m_iW; }
    int GetSizeY() override { return m_iH; }
    float PixelAspectXY() override { return m_fAspect; }
    ZPrimInstViewEntry* DrawSpriteArray(int32_t id, uint32_t* array, const float* rotation, const float* position,
                                        uint8_t priority, bool, uint32_t) override
    {
        SCall c{id, array, {}, {}, priority};
        std::memcpy(c.rotation, rotation, sizeof c.rotation);
        std::memcpy(c.position, position, sizeof c.position);
        m_Calls.push_back(c);
        return nullptr;
    }
    int m_iW, m_iH;
    float m_fAspect = 1.0f;
    std::vector<SCall> m_Calls;
};

class GuiTest : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        g_lPrimToFreeCount = 0;
        m_pModule = NewModule();
        m_pModule->m_pPrimControl = m_pStore = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        const std::string& file = KitSamplePrims().data;
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        const unsigned used = m_pModule->CompactPrimBuffer(block, unsigned(file.size()));
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, used + kPrimRunTimeArea));
        m_pRender = new TestRender();
        m_pRender->Attach();
        m_pRender->Draw()->SetMemorySize(0x40000);
        m_pRender->Draw()->InitAllocation();
    }
    void TearDown() override
    {
        DeleteScene();
        if (g_pSysInterface && g_pSysInterface->m_pRenderList == m_pRender)
            g_pSysInterface->m_pRenderList = nullptr;
        delete m_pRender;
        g_pRenderDll = nullptr;
        delete m_pModule;
        g_lPrimToFreeCount = 0;
        GeomTest::TearDown();
    }

    // The render module of the test (a subclass may answer texture look-ups).
    virtual ZRenderBaseDll* NewModule() { return new ZRenderBaseDll(); }
    template <class T>
    T* Make(ZGROUP* parent, const char* name)
    {
        return static_cast<T*>(parent->CreateGeom(name, T::kClass, false));
    }
    ZWINOBJSPRITEHOLDER* Holder() { return Make<ZWINOBJSPRITEHOLDER>(m_pRoot, "Holder"); }
    // A prim of the kit's sample prims by name.
    static uint32_t Kit(const char* name) { return KitSamplePrims().names.at(name); }

    // Gives the object one sprite array of the quads (x, y, width, height) on texture.
    static void Quads(ZWINOBJ* o, const std::vector<std::vector<float>>& quads, uint16_t texture = 3)
    {
        o->RemoveGeometry();
        const unsigned n = unsigned(quads.size());
        o->m_pElements = ZPrimControlBase::AllocSpriteArrayUV(n);
        ASSERT_NE(o->m_pElements, nullptr);
        o->m_nElements = uint16_t(n);
        for (unsigned i = 0; i < n; ++i) {
            SSpriteArrayElementUV& e = o->m_pElements[i];
            e = SSpriteArrayElementUV{{quads[i][0], quads[i][1], 0.0f}, 0, 1, 0, 1, quads[i][2], quads[i][3],
                                      o->m_lColor};
        }
        o->m_pPrimList = ZPrimControlBase::AllocPrimList(1);
        o->m_pSpriteArrays = ZPrimControlBase::AllocSpriteArrays(1);
        o->m_nSpriteArrays = 1;
        o->m_pPrimList[0] = o->CreateSpriteArray(texture, o->GetDrawMode() | 0xC000, 5);
        o->m_pSpriteArrays[0].m_lCount = n;
        o->m_pSpriteArrays[0].m_pElements = o->m_pElements;
        o->m_pSpriteArrays[0].m_lPrim = o->m_pPrimList[0];
        o->RecalcMaxMin();
    }
    // Run-time prims made so far.
    static uint32_t PrimsMade()
    {
        return g_lPrimHandleToPointerFreeFront + (0xFFFFFFFFu - g_lPrimHandleToPointerFreeBack);
    }

    ZRenderBaseDll* m_pModule = nullptr;
    ZPrimControlSDL* m_pStore = nullptr;
    TestRender* m_pRender = nullptr;
};

}  // namespace kvntest
