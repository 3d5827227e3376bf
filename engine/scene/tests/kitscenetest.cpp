/*
 * Opens and closes kit scenes, either for one scope or for a fixture. Both ways write the files
 * first, then set g_pRenderDll, reset the engine's statics and make the database. Closing frees
 * the scene while the render module is still in place, then resets the statics again.
 */
#include "engine/scene/tests/kitscenetest.h"

#include "engine/render/primcontrolps2.h"
#include "engine/scene/enginesave.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geomcontrol.h"

#include <sstream>

namespace kvntest {

namespace {

void UseKitModule(ZRenderBaseDll& module)
{
    module.m_pPrimControl = new ZPrimControlPS2;
    g_pRenderDll = &module;
}

// Takes the pointer by reference to null it, so a second call frees nothing. A null database still
// clears g_pRenderDll.
void EndKitScene(CMemorySceneDatabase*& db)
{
    if (db) {
        db->FreeSceneMemory();
        delete db;
        db = nullptr;
    }
    g_pRenderDll = nullptr;
}

}  // namespace

void ResetKitSceneStatics()
{
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
}

SLoadedKitScene::~SLoadedKitScene()
{
    // The members are destroyed after this body, so the files, system and render module still
    // exist while the scene is freed.
    FreeKitScene(*this);
}

bool LoadKitScene(SLoadedKitScene& kit, const std::string& scriptCommand, const char* scene)
{
    if (!kit.files.Make(scriptCommand, "", scene, nullptr))
        return false;
    UseKitModule(kit.render);
    ResetKitSceneStatics();
    kit.db = new CMemorySceneDatabase(kit.files, scene);
    // After a failed load kit.db stays set, so the destructor still frees what was made.
    return kit.db->AllocSequence(nullptr);
}

void FreeKitScene(SLoadedKitScene& kit)
{
    if (!kit.db)
        return;
    EndKitScene(kit.db);
    ResetKitSceneStatics();
}

bool KitSceneTest::OpenKitScene(const std::string& scriptCommand, const char* scene, const char* extraName)
{
    if (!m_Files.Make(scriptCommand, "", scene, extraName))
        return false;
    ResetKitSceneStatics();
    AttachEngine();
    UseKitModule(m_Module);
    m_pDb = new CMemorySceneDatabase(m_Files, scene);
    return true;
}

void KitSceneTest::SetKitMeshPrims(std::initializer_list<const char*> rooms)
{
    std::istringstream lines(m_Files.extra);
    std::string name;
    uint32_t handle;
    while (lines >> name >> handle) {
        // With room "Hall\\" and the line "Wall 12", the mesh "Hall\\Wall" gets prim 12. Names a
        // room lacks are skipped.
        for (const char* room : rooms) {
            if (ZGEOM* mesh = m_pDb->m_pRoot->FindGeom((room + name).c_str())) {
                mesh->m_pBaseGeom->SetPrim(handle);
                mesh->m_pBaseGeom->CalcCenSize(true);
            }
        }
    }
}

void KitSceneTest::TearDown()
{
    EndKitScene(m_pDb);
    DetachEngine();
    ResetKitSceneStatics();
}

void RenderKitSceneTest::AttachEngine()
{
    m_Render.Attach();
    m_Render.Draw()->InitAllocation();
    m_pOldStore = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
    m_bAttached = true;
}

void RenderKitSceneTest::DetachEngine()
{
    // Stands before the m_bAttached test, so it also runs when the scene never opened.
    ZLoadGameInfoBase::DestroyInstance();
    if (!m_bAttached)
        return;
    g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
    g_pGlobalCom = m_pOldStore;
    m_bAttached = false;
}

SImage RenderKitSceneTest::Save()
{
    StringOutput control, data;
    // EXPECT lets a failed save still return whatever was written; ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(m_pDb->SaveGame(control, data));
    return {control.data, data.data};
}

}  // namespace kvntest
