// Scene sibling file names.
#include "engine/scene/enginedatabase.h"

#include <gtest/gtest.h>

// Checks how a sibling's name is derived from a scene path: a .gms or .zip ending is replaced, and
// a missing one is added even when a directory contains a dot. Bare zip names, other extensions
// and empty paths give an empty string; a null extension changes nothing.
TEST(SceneFile, SiblingNames)
{
    struct {
        const char* scene;
        const char* ext;
        const char* sibling;
    } cases[] = {
        {"SCENES\\M05\\M05_main.gms", "prm", "SCENES\\M05\\M05_main.prm"},
        {"SCENES\\M05\\M05_main.GMS", "loc", "SCENES\\M05\\M05_main.loc"},
        {"KitScene", "prm", "KitScene.prm"},
        {"SCENES\\KIT.D\\KitScene", "sup", "SCENES\\KIT.D\\KitScene.sup"},
        {"SCENES\\M05\\M05_main.zip", "buf", "SCENES\\M05\\M05_main.buf"},
        {"M05_main.zip", "buf", ""},
        {"notes.txt", "prm", ""},
        {"SCENES\\M05\\M05_main.gms", nullptr, "SCENES\\M05\\M05_main.gms"},
        {"", "prm", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ZEngineDataBase::CalcCacheFileName(MYSTR(c.scene), c.ext).GetText(), c.sibling) << c.scene;
}
