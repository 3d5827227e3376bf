// Test scene for scene-object tests: a system object, a scene database, a geom buffer with its
// event buffer and a root room named "ROOT", plus small test classes registered in the geom
// factory (a plain object that counts its hooks, and a light).
#pragma once

#include "engine/objects/zlight.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "engine/foundation/tests/systestobject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

// A standard object that records its hooks.
class STestGeom : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override { Note("ClassInit"); }
    void ClassInit2() override { Note("ClassInit2"); }
    void PostClassInit() override { Note("PostClassInit"); }
    void PostClassInit2() override { Note("PostClassInit2"); }
    void Activate(bool on) override
    {
        Note(on ? "Activate(1)" : "Activate(0)");
        ZSTDOBJ::Activate(on);
    }
    int ClassCommand(unsigned short id, void* data) override
    {
        if (m_bLogIntData && data)
            Note("Data(" + std::to_string(id) + ")=" + std::to_string(*static_cast<const int32_t*>(data)));
        Note("ClassCommand(" + std::to_string(id) + ")");
        return 0;
    }
    void Note(const std::string& what)
    {
        if (m_bDeleteIn == what) {
            Delete();
            return;
        }
        Log().push_back(std::string(GetName() ? GetName() : "<NONAME>") + ":" + what);
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    std::string m_bDeleteIn;
    // Set by a test whose senders pass a pointer to an int32: each command with data notes that
    // int first, as "Data(<id>)=<value>".
    bool m_bLogIntData = false;
    // Draw-buffer control for the renderer's tests: each view's hook call is recorded (buffer,
    // camera space) and answers m_bFillsDrawBuffer.
    bool WantDrawBufferControl() override { return m_bDrawBufferControl; }
    using ZSTDOBJ::DrawBufferViewUpdate;
    bool DrawBufferViewUpdate(void* buffer, void* space) override
    {
        m_DrawBufferCalls.emplace_back(buffer, space);
        return m_bFillsDrawBuffer;
    }
    bool m_bDrawBufferControl = false;
    bool m_bFillsDrawBuffer = false;
    std::vector<std::pair<void*, void*>> m_DrawBufferCalls;

    static constexpr unsigned kClass = 0x2007F1;
};

// A light that can be created (the light base class cannot).
class STestLight : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 0x808007F2;
};

// A routine ("GeomTestRoutine", commands) with one saved value.
class STestRoutine : public ZBaseConRout {
public:
    int Command(unsigned short id, void*) override
    {
        STestGeom::Log().push_back("routine" + std::to_string(m_iValue) + ":Command(" + std::to_string(id) + ")");
        return 0;
    }
    void CopyData(ZEventBase* source) override { m_iValue = static_cast<STestRoutine*>(source)->m_iValue; }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int m_iValue = 0;
    static const RTP::ZPropertyInfo Info;
};

class GeomTest : public ::testing::Test {
protected:
    static constexpr unsigned kSlots = 600;

    void SetUp() override
    {
        STestGeom::Log().clear();
        m_pSys = new TestSysInterface();
        m_pDb = new ZEngineDataBase("test");
        m_pBuffer = new ZGeomBuffer(kSlots * ZGeomBuffer::kDirectSlotBytes, 1u << 21, 0x28000, 1u << 20);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        ZBaseGeom* rootRecord = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pRoot = static_cast<ZROOM*>(rootRecord->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
    }

    void TearDown() override
    {
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        DeleteScene();
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        delete m_pDb;
        delete m_pSys;
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
    }

    // The root with its tree, then whatever records are left outside it and their events.
    void DeleteScene()
    {
        m_pDb->m_pRoot = nullptr;
        if (m_pRoot)
            m_pRoot->Delete();
        m_pRoot = nullptr;
        for (unsigned slot = 0; slot < kSlots; ++slot) {
            if (m_pBuffer->SlotUsed(slot)) {
                ZBaseGeom* record = m_pBuffer->Record(slot);
                record->m_pGeom ? record->m_pGeom->Delete() : delete record;
            }
        }
        DeleteLeftEvents();
    }

    // Events no object holds any more (as a scene unload leaves them) go before their memory.
    void DeleteLeftEvents()
    {
        if (ZEventBuffer* events = ZEventBuffer::m_Instance) {
            for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
                ZEventBase::Delete(events->SlotEvent(slot));
        }
    }

    ZGROUP* Group(ZGROUP* parent, const char* name)
    {
        return static_cast<ZGROUP*>(parent->CreateGeom(name, ZGROUP::m_OldClassInfo.m_lKey, false));
    }
    STestGeom* Object(ZGROUP* parent, const char* name)
    {
        return static_cast<STestGeom*>(parent->CreateGeom(name, STestGeom::kClass, false));
    }
    STestLight* Light(ZGROUP* parent, const char* name)
    {
        return static_cast<STestLight*>(parent->CreateGeom(name, STestLight::kClass, false));
    }
    ZROOM* Room(ZGROUP* parent, const char* name)
    {
        return static_cast<ZROOM*>(parent->CreateGeom(name, ZROOM::m_OldClassInfo.m_lKey, false));
    }
    // The names of a group's children in child order.
    static std::vector<std::string> Children(const ZGROUP* group)
    {
        std::vector<std::string> names;
        for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next())
            names.push_back(r->DisplayName());
        return names;
    }

    TestSysInterface* m_pSys = nullptr;
    ZEngineDataBase* m_pDb = nullptr;
    ZGeomBuffer* m_pBuffer = nullptr;
    ZROOM* m_pRoot = nullptr;
};

}  // namespace kvntest
