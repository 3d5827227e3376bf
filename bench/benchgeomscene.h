// What a benchmark scene stands on: a test system interface, the engine database with a geom
// buffer of the given sizes and a root room. A scene made through kvnbench::BenchScene ends after
// its benchmark (kvnbench::DeleteBenchGeomScene); others live as long as the benchmark process.
#pragma once

#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "tests/support/testsysinterface.h"

struct SBenchGeomScene {
    SBenchGeomScene(unsigned slots, unsigned elemsBytes, unsigned listBytes, unsigned eventBytes)
    {
        m_pSystem = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("bench");
        m_pBuffer = new ZGeomBuffer(slots * ZGeomBuffer::kDirectSlotBytes, elemsBytes, listBytes, eventBytes);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
    }

    kvntest::TestSysInterface* m_pSystem;
    ZEngineDataBase* m_pDb;
    ZGeomBuffer* m_pBuffer;
    ZROOM* m_pRoot;
};
