// A number display in level data: the loader nests its digit geoms under it (its class key is a
// group's) and ClassInit finds them.
#include "engine/foundation/reftab.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/kitdescription.h"
#include "engine/scene/tests/scenetakedown.h"
#include "game/player/cameras/tk3scopenumberdisplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScopeNumberLoad, ALoadedDisplayHoldsItsDigits)
{
    kvntest::SKitBuild files;
    ASSERT_TRUE(kvntest::BuildKitScene(R"({"scene": "Kit", "stored": true, "objects": [
        {"name": "Scope", "class": "ZGROUP", "children": [
          {"name": "DISTANCE", "class": "ZTK3ScopeNumberDisplay", "children": [
            {"name": "Counter_100", "class": "ZSTDOBJ"}, {"name": "Counter_10", "class": "ZSTDOBJ"},
            {"name": "Counter_1", "class": "ZSTDOBJ"}]}]}]})",
                                       files));
    kvntest::TestSysInterface sys;
    ZEngineDataBase db("test");
    // These two defaults are static and so shared by the whole test program; they are set to zero
    // here so that settings left by an earlier test don't carry over into the geoms created below.
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    std::string statics = files.statics;
    REFTAB32 created;
    ZMakeGeomDynamicList dynamic;
    ASSERT_TRUE(kvntest::CreateKitGeoms(db, statics, files, created, dynamic));
    ZGEOM* geom = db.m_pRoot->FindGeom("Scope\\DISTANCE");
    ASSERT_NE(geom, nullptr);
    ASSERT_TRUE(geom->IsA<ZTK3ScopeNumberDisplay>());
    auto* display = static_cast<ZTK3ScopeNumberDisplay*>(geom);
    // The test calls ClassInit itself. Counter_100, Counter_10 and Counter_1 are the three digit
    // children, hence the three places expected below.
    display->ClassInit();
    EXPECT_EQ(display->Digits().Places(), 3);
    for (int place = 0; place < 3; ++place)
        EXPECT_NE(display->DigitGeom(place), 0u) << "place " << place;
    kvntest::DeleteLoadedScene(db);
    // statics is declared after db, so it is destroyed first. Clearing the pointer and the size
    // keeps the database's destructor from seeing a buffer that is already gone.
    db.m_pStaticBuffer = nullptr;
    db.m_lStaticSize = 0;
}

}  // namespace
