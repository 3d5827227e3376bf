// A draw scene whose render draws through the desktop draw database (no GPU needed): the
// counting draw database steps aside for the test and comes back afterwards.
#pragma once

#include "engine/render/tests/drawscenesupport.h"
#include "host/gpu/olddrawsdl.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kvntest {

class DesktopDrawTest : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        m_pSdl = new ZOldDrawSDL();
        m_pSdl->Init();
        m_pSdl->Flush();
        m_pCounting = m_pRender->m_pDrawBase;
        m_pRender->m_pDrawBase = m_pSdl;
    }
    void TearDown() override
    {
        CloseDesktopDraw();
        DrawSceneTest::TearDown();
    }
    // The views let go of what they hold, the draw ids still in use are left, and the counting
    // draw database takes its place again.
    void CloseDesktopDraw()
    {
        if (!m_pSdl)
            return;
        for (uint32_t v = 0; v < m_pSdl->ViewCount(); ++v)
            static_cast<ZOldViewBase*>(m_pSdl->GetViewByIndex(int(v)))->Flush();
        for (uint32_t id = 1; id < ZOldDrawBase::kDrawIds; ++id) {
            ZOldDrawResource* e = m_pSdl->GetDrawIdEntry(id);
            if (e && e->InUse())
                m_pSdl->Leave(e);
        }
        m_pSdl->End();
        m_pRender->m_pDrawBase = m_pCounting;
        delete m_pSdl;
        m_pSdl = nullptr;
    }

    ZOldDrawSDL* m_pSdl = nullptr;
    ZRenderDrawBase* m_pCounting = nullptr;
};

}  // namespace kvntest
