// A render target for tests: the engine's ZRender with a draw database whose views are plain
// ZOldViewBase objects, counting its flips. Attach() makes it the system's render (the head of
// the system object's render list) when it was made before the system object.
#pragma once

#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbase.h"
#include "engine/render/oldview.h"
#include "engine/render/render.h"

namespace kvntest {

class TestDrawBase : public ZOldDrawBase {
public:
    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override
    {
        return new ZOldViewBase(render, this, index, id);
    }
};

class TestRender : public ZRender {
public:
    TestRender()
    {
        m_pDrawBase = new TestDrawBase();
        m_bOpen = 1;
    }
    ~TestRender() override
    {
        Close();
        FreeDrawBuffers();
        delete m_pDrawBase;
        m_pDrawBase = nullptr;
    }
    void Flip() override { ++m_iFlips; }
    void DrawMouse(int) override {}

    void Attach()
    {
        ZSysInterface* system = g_pSysInterface;
        if (!system || system->m_pRenderList == this)
            return;
        m_pNext = system->m_pRenderList;
        if (m_pNext)
            m_pNext->m_pPrev = this;
        system->m_pRenderList = this;
    }
    TestDrawBase* Draw() { return static_cast<TestDrawBase*>(m_pDrawBase); }

    int m_iFlips = 0;
};

}  // namespace kvntest
