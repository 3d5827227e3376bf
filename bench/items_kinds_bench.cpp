// Item kinds by name: ZTK3ItemTool::GetTK3Type over every kind name in mixed letter case, against
// a plain first-match scan of the 321 names ignoring case. Both give the same answers (checked
// before timing).
#include "bench/timeagainstreference.h"
#include "game/player/items/tk3itemtool.h"

#include <SDL3/SDL_stdinc.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Kept out of line, so Reference pays a real call for each name. The scan starts at 0, so of two
// equal names the lower index wins. A name that isn't in the table gives 0, the same answer as a
// match on entry 0.
[[gnu::noinline]] int ScanByName(const char* name)
{
    for (int value = 0; value < NumTK3ItemTypes; ++value)
        if (SDL_strcasecmp(g_aTK3ItemTypeNameList[value].m_pName, name) == 0)
            return value;
    return 0;
}

struct SKindScene {
    std::vector<std::string> m_Names;
    int m_iSum = 0;

    SKindScene()
    {
        for (int value = 0; value < NumTK3ItemTypes; ++value) {
            std::string name = g_aTK3ItemTypeNameList[value].m_pName;
            // The case pattern shifts by one with each kind: remainder 0 is raised, 1 lowered, 2
            // left as the table has it. For value 1, letter 0 is lowered, letter 1 kept and letter
            // 2 raised.
            for (size_t i = 0; i < name.size(); ++i)
                if ((i + size_t(value)) % 3 == 0)
                    name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
                else if ((i + size_t(value)) % 3 == 1)
                    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
            m_Names.push_back(name);
        }
        // A difference is only printed to stderr; the timing still runs.
        for (const std::string& name : m_Names)
            if (ZTK3ItemTool::GetTK3Type(name.c_str()) != ScanByName(name.c_str()))
                std::fprintf(stderr, "items bench: %s differs\n", name.c_str());
    }
    void Ours()
    {
        for (const std::string& name : m_Names)
            m_iSum += ZTK3ItemTool::GetTK3Type(name.c_str());
        // Using the sum keeps the compiler from dropping the lookups.
        benchmark::DoNotOptimize(m_iSum);
    }
    void Reference()
    {
        for (const std::string& name : m_Names)
            m_iSum += ScanByName(name.c_str());
        benchmark::DoNotOptimize(m_iSum);
    }
};

void BM_ItemKindByName(benchmark::State& state)
{
    SKindScene scene;
    kvnbench::TimeAgainstReference(state, scene, double(scene.m_Names.size()), "name");
}
BENCHMARK(BM_ItemKindByName)->UseManualTime();

}  // namespace
