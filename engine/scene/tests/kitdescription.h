// Scenes the kit writes from a JSON description ("scenekit.py build"), for tests that make a
// scene's objects without the scene loader: the objects data unpacked from its stored blob, the
// static buffer and the property stream.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcreate.h"

#include <string>

namespace kvntest {

struct SKitBuild {
    std::string objects, statics, properties;
};

// Writes the scene "Kit" of `description` (a stored one) and reads its files; false when the
// kit fails (its error is a test failure) or a file is missing or not stored.
bool BuildKitScene(const std::string& description, SKitBuild& out);

// Makes the scene's objects in `db` as the scene load does, with `statics` as the database's
// static buffer (it must outlive the scene), filling `created` and `dynamic`.
bool CreateKitGeoms(ZEngineDataBase& db, std::string& statics, const SKitBuild& kit, REFTAB32& created,
                    ZMakeGeomDynamicList& dynamic);
// The same with the kit's own static buffer and lists of the call's.
bool CreateKitGeoms(ZEngineDataBase& db, SKitBuild& kit);

}  // namespace kvntest
