// Kit scenes loaded in process for the tests: the scene kit writes a scene, a render module with
// the console prim control stands in, and a database reads the scene's files from memory.
// SLoadedKitScene is the plain form for a single test; KitSceneTest the fixture, and
// RenderKitSceneTest the fixture with an attached test render (draw memory) and the global store,
// for scenes that draw, save or restore.
#pragma once

#include "engine/foundation/globalcom.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/geom.h"
#include "engine/scene/tests/memoryscene.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/zroom.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kvntest {

// What a scene load leaves in the engine's statics: the default event and object status and the
// geom control queue.
void ResetKitSceneStatics();

// A kit scene for one test: its files, the system object, the render module and the database.
// The scene is freed at the end of the scope.
struct SLoadedKitScene {
    SMemorySceneFiles files;
    TestSysInterface system;
    ZRenderBaseDll render;
    CMemorySceneDatabase* db = nullptr;
    ~SLoadedKitScene();
};

// Writes `scene` with the kit's `scriptCommand` (as SMemorySceneFiles::Make takes it), puts the
// render module in place and runs the scene load; false when the kit or the load fails.
bool LoadKitScene(SLoadedKitScene& kit, const std::string& scriptCommand, const char* scene);
// Frees the scene, takes the render module out and resets the statics; nothing when none is open.
void FreeKitScene(SLoadedKitScene& kit);

class KitSceneTest : public ::testing::Test {
protected:
    // Writes `scene` with the kit's `scriptCommand` (and the kit's file `extraName` into
    // m_Files.extra), puts the render module in place and makes the database; the load is the
    // test's. False when the kit fails.
    bool OpenKitScene(const std::string& scriptCommand, const char* scene, const char* extraName = nullptr);
    void TearDown() override;
    // What the fixture sets up before the render module and undoes after it (nothing here).
    virtual void AttachEngine() {}
    virtual void DetachEngine() {}

    // Records name no prim: each mesh in one of `rooms` ("Room\\") takes the prim the kit wrote
    // for it (the lines "name handle" of m_Files.extra), and its bounds from that prim.
    void SetKitMeshPrims(std::initializer_list<const char*> rooms);

    template <class T>
    T* Find(const char* path)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        EXPECT_TRUE(geom && geom->IsA<T>()) << path;
        return geom && geom->IsA<T>() ? static_cast<T*>(geom) : nullptr;
    }

    SMemorySceneFiles m_Files;
    TestSysInterface m_System;
    ZRenderBaseDll m_Module;
    CMemorySceneDatabase* m_pDb = nullptr;
};

class RenderKitSceneTest : public KitSceneTest {
protected:
    // The render on the system's list with its draw memory, and the global store in use.
    void AttachEngine() override;
    void DetachEngine() override;
    // A save of the loaded scene.
    SImage Save();

    TestRender m_Render;
    CGlobalCom* m_pOldStore = nullptr;
    bool m_bAttached = false;
};

}  // namespace kvntest
