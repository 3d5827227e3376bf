/*
 * Turns a JSON description into scene objects in two steps: BuildKitScene runs the Python kit and
 * keeps the bytes of its output files, and CreateKitGeoms hands those bytes to a database.
 */
#include "engine/scene/tests/kitdescription.h"

#include "engine/foundation/tests/streamtestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace kvntest {

bool BuildKitScene(const std::string& description, SKitBuild& out)
{
    TempDir dir;
    if (!WriteFile(dir / "scene.json", description))
        return false;
    SProcessResult r = RunPython({FixturePath("scenekit/scenekit.py"), "build", dir / "scene.json", dir.path()});
    if (r.exitCode != 0) {
        ADD_FAILURE() << r.err;
        return false;
    }
    const std::string base = dir / "SCENES/KIT/Kit.";
    std::string blob;
    // The size test comes before blob[8] is read. A file of exactly 9 bytes passes and leaves the
    // objects empty.
    if (!ReadFile(base + "gms", &blob) || blob.size() < 9 || blob[8] != 1)
        return false;
    out.objects = blob.substr(9);  // a stored blob: unpacked size, packed size, flag, data
    return ReadFile(base + "buf", &out.statics) && ReadFile(base + "prp", &out.properties);
}

bool CreateKitGeoms(ZEngineDataBase& db, std::string& statics, const SKitBuild& kit, REFTAB32& created,
                    ZMakeGeomDynamicList& dynamic)
{
    // The database points into the string's own storage, so the string must not be resized or
    // reassigned while the scene lives.
    db.m_pStaticBuffer = reinterpret_cast<uint8_t*>(statics.data());
    db.m_lStaticSize = static_cast<uint32_t>(statics.size());
    StringInput prp(kit.properties);
    return db.CreateGeoms(&created, &dynamic, kit.objects.data(), static_cast<uint32_t>(kit.objects.size()),
                          statics.data(), static_cast<uint32_t>(statics.size()), prp);
}

bool CreateKitGeoms(ZEngineDataBase& db, SKitBuild& kit)
{
    // Both lists end with this call, but kit.statics stays in use by the database, so the kit must
    // outlive the scene.
    REFTAB32 created;
    ZMakeGeomDynamicList dynamic;
    return CreateKitGeoms(db, kit.statics, kit, created, dynamic);
}

}  // namespace kvntest
