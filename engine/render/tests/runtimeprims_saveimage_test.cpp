// Run-time prims through the whole engine save image: saved with a scene and restored into it.
#include "engine/foundation/globalcom.h"
#include "engine/render/drawbase.h"
#include "tests/support/testrender.h"
#include "engine/render/tests/primtestsupport.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/tests/savedscenetest.h"

namespace kvntest {
namespace {

// Builds a real ZRenderBaseDll, a TestRender and the global value store by hand around
// SavedSceneTest, since the test reaches them through g_pRenderDll and g_pGlobalCom. SetUp keeps
// the old store pointer and TearDown puts it back after the module and renderer are deleted.
class RuntimePrimsSaveImage : public SavedSceneTest {
protected:
    void SetUp() override
    {
        SavedSceneTest::SetUp();
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        m_pRender = new TestRender();
        m_pRender->Attach();
        m_pRender->Draw()->InitAllocation();   // the save memory comes from draw memory
        const std::string& file = KitSamplePrims().data;
        // The trailing parentheses zero the whole block. Only the first file.size() bytes are then
        // filled, which leaves kPrimRunTimeArea zero bytes behind the file for prims made at run
        // time.
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, unsigned(file.size() + kPrimRunTimeArea)));
    }
    void TearDown() override
    {
        // Cleared before the delete so that the global never points at a destroyed module.
        g_pRenderDll = nullptr;
        delete m_pModule;
        delete m_pRender;
        ZLoadGameInfoBase::DestroyInstance();
        g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
        g_pGlobalCom = m_pOldStore;
        SavedSceneTest::TearDown();
    }

    ZRenderBaseDll* m_pModule = nullptr;
    TestRender* m_pRender = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
};

TEST_F(RuntimePrimsSaveImage, TheFrontHandlesAndBytesComeBack)
{
    BuildTree(20);
    ZPrimControlBase* store = m_pModule->m_pPrimControl;
    const uint32_t copy = store->CopyPrim(KitSamplePrims().names.at("strip"), 0);
    const uint32_t light = store->CreateUserLight(LIGHT_SPOT);
    unsigned char* front = m_pModule->m_pRunTimeFront;
    // A copy of the 72 bytes rather than a pointer, because the same memory is overwritten below.
    const std::string saved(reinterpret_cast<char*>(store->GetPrimData(copy)), 72);

    StringOutput control, data;
    ASSERT_TRUE(m_pDb->SaveGame(control, data));
    const SImage image{control.data, data.data};

    // The run-time area changes after the save: more prims, changed bytes.
    store->AddPrimDataUnique("later", 6, true);
    // With every byte changed to 0x5A, the comparison after the restore can succeed only if the
    // bytes were really written back.
    std::memset(store->GetPrimData(copy), 0x5A, 72);
    ASSERT_TRUE(RestoreImage(*m_pDb, image));
    bool failed = false;
    EXPECT_FALSE(g_GlobalCom.GetVal("bLoadGameFailed", &failed) && failed);
    EXPECT_EQ(m_pModule->m_pRunTimeFront, front);
    // The light was the last persistent prim made before the save, so the first free handle is the
    // one after it; the handle taken by "later" is free again.
    EXPECT_EQ(g_lPrimHandleToPointerFreeFront, light + 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(store->GetPrimData(copy)), 72), saved);
    EXPECT_EQ(store->CountSubPrims(copy), 2);
    EXPECT_EQ(store->GetPrimType(light), 12);
}

}  // namespace
}  // namespace kvntest
