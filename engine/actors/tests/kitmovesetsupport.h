// The kit's move set KitWalker (tests/fixtures/scenekit/moveset.py) for actor tests: the script's
// animation file and description loaded, the animation names a walker needs, and the set built
// from the description with the animations found through a walker's names.
#pragma once

#include "engine/actors/moveset.h"
#include "engine/animphys/tests/animtestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

struct SKitMoveSet {
    SLoadedAnm m_Anm;
    std::unique_ptr<SJson> m_pJson;

    // Writes the kit's files into `dir` and loads them; false (with the failure reported) when
    // the script, the animations or the description fail.
    bool Load(const std::string& dir)
    {
        SProcessResult r = RunPython({FixturePath("scenekit/moveset.py"), dir});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.exitCode != 0 || !m_Anm.Load(dir + "/moveset.anm")) {
            ADD_FAILURE() << "kit move set not loaded from " << dir;
            return false;
        }
        m_pJson = std::make_unique<SJson>(dir + "/moveset.json");
        EXPECT_NE(m_pJson->m_pRoot, nullptr);
        return m_pJson->m_pRoot != nullptr;
    }

    // The set's animation names with their indices in the animation file.
    std::vector<std::pair<std::string, int>> Names() const
    {
        std::vector<std::pair<std::string, int>> names;
        const SModJson* anims = ModJsonGet(m_pJson->m_pRoot, "animations");
        for (unsigned i = 0; i < JsonCount(anims); ++i) {
            const SModJson* a = JsonItem(anims, i);
            names.emplace_back(ModJsonString(a, "name", ""), int(ModJsonNumber(a, "index", -1)));
        }
        return names;
    }

    // Fills `set` from the description ("set"), finding its animations through `templates`.
    void Build(const ZAnimTemplatesNames& templates, Locomotion::ZSet& set) const
    {
        const SModJson* desc = ModJsonGet(m_pJson->m_pRoot, "set");
        set.m_fTurnRate = float(ModJsonNumber(desc, "turn_rate", 12));
        set.m_iDefaultEntry = int(ModJsonNumber(desc, "default_entry", -1));
        set.m_fAccelerationFactor = float(ModJsonNumber(desc, "acceleration", 1));
        set.m_fDecelerationFactor = float(ModJsonNumber(desc, "deceleration", 1));
        const SModJson* entries = ModJsonGet(desc, "entries");
        set.m_iEntryCount = int(JsonCount(entries));
        for (unsigned i = 0; i < JsonCount(entries); ++i) {
            const SModJson* e = JsonItem(entries, i);
            set.m_Entries[i].Init(templates, 0, 0, 0, 0, ModJsonString(e, "anim", ""));
            set.m_Entries[i].SetFlags(int(ModJsonNumber(e, "kind", 0)));
        }
        const SModJson* transitions = ModJsonGet(desc, "transitions");
        set.m_iTransitionCount = int(JsonCount(transitions));
        for (unsigned i = 0; i < JsonCount(transitions); ++i) {
            const SModJson* t = JsonItem(transitions, i);
            const SModJson* dir = ModJsonGet(t, "dir");
            Locomotion::ZTransition& tr = set.m_Transitions[i];
            tr.Init(templates, int(ModJsonNumber(t, "from", -1)), int(ModJsonNumber(t, "to", -1)),
                    ModJsonString(t, "anim", ""), float(JsonItem(dir, 0)->m_dNumber), float(JsonItem(dir, 1)->m_dNumber));
            tr.SetMirrored(ModJsonBool(t, "mirrored", false));
            tr.SetRootMotion(ModJsonBool(t, "root_motion", false));
        }
    }

    const SModJson* Expected(const char* key) const
    {
        return ModJsonGet(ModJsonGet(m_pJson->m_pRoot, "expected"), key);
    }
};

}  // namespace kvntest
