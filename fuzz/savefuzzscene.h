// What the save-record fuzz targets share: a small scene (a system object at game time 1 s, a
// scene database with a geom buffer and a root room, every message resolved) and taking plain
// values from the input; the saved streams go into scenefuzzsupport.h's string output.
#pragma once

#include "fuzz/scenefuzzsupport.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kvnfuzz {

struct SSaveFuzzScene {
    SSaveFuzzScene()
    {
        m_pSys = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("fuzz");
        m_pDb->m_pGeomBuffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 20, 0x28000, 1u << 20);
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        ZBaseGeom* root = m_pDb->m_pGeomBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pDb->m_pRoot = static_cast<ZROOM*>(root->m_pGeom);
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pSys->SetTime(1024);
    }
    kvntest::TestSysInterface* m_pSys;
    ZEngineDataBase* m_pDb;
};

// The next sizeof value bytes of the input into value, when there are that many.
template <class T>
void Take(const uint8_t*& at, const uint8_t* end, T& value)
{
    if (at + sizeof value <= end) {
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
    }
}

}  // namespace kvnfuzz
