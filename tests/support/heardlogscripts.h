// KVTEST's compiled scene scripts for a test that checks what a script hears: Attach installs the
// script messages and attaches KVTEST with the PC scripts off, Listen puts a Kvtest_HeardLog
// instance on a geom and runs it once so that its root state waits, Detach deletes the instances,
// detaches every scene and puts the setting back.
#pragma once

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "host/settings.h"
#include "scripts/kvtest/scripttestheardlog.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvntest {

class HeardLogScripts {
public:
    void Attach()
    {
        m_bPcScripts = Settings()->m_bPcScripts;
        Settings()->m_bPcScripts = false;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        KvTest::g_iHeardLog = 0;
    }
    void Detach()
    {
        for (ZScriptC* script : m_Scripts)
            ZEventBase::Delete(script);
        m_Scripts.clear();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        ZScriptC::s_msgEnterCamera.m_nId = 0;
        Settings()->m_bPcScripts = m_bPcScripts;
    }
    void Listen(ZGEOM* geom)
    {
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        script->m_pClass = ZScriptC::FindScript("kvtest_heardlog");
        ASSERT_EQ(script->m_pClass, &KvTest::g_HeardLog);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, uint32_t(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->m_eStatus = 5;
        script->SchedUpdate();
        m_Scripts.push_back(script);
    }
    size_t Count() const { return m_Scripts.size(); }

private:
    bool m_bPcScripts = false;
    std::vector<ZScriptC*> m_Scripts;
};

}  // namespace kvntest
