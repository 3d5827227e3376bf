// Mod packages for tests, made by tests/fixtures/modpackages.py, and the mod manager started
// over them with its own built-in and user folders.
#pragma once

#include "host/mods/modmanager.h"

#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace modtest {

using SMember = std::pair<std::string, std::string>;   // package path, bytes

// A package at `out` (a folder, or an archive when it ends in .zip or .kvmod) with the members
// and, unless one of them is mod.json, the manifest {"id": id, "name": id}.
inline bool MakePackage(const std::string& out, const std::string& id, const std::vector<SMember>& members)
{
    kvntest::TempDir staging;
    std::vector<std::string> args{kvntest::FixturePath("modpackages.py"), "package", out, id};
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string source = staging / std::to_string(i);
        if (!kvntest::WriteFile(source, members[i].second))
            return false;
        args.push_back(members[i].first + "=" + source);
    }
    const kvntest::SProcessResult r = kvntest::RunPython(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0;
}

// The mod manager over an empty built-in folder and one user mods folder. The caller keeps a
// settings sandbox (the user directory) alive around it.
class ModSandbox {
public:
    ModSandbox()
    {
        ClearEnv();
        hosttest::SetEnv("KELVANE_BUILTIN_MODS_DIR", m_BuiltIn.path().c_str());
        ModManagerClearCliOverrides();
        ModManagerSetCliModsDir(m_User.path().c_str());
    }
    ~ModSandbox()
    {
        ModManagerShutdown();
        ModManagerClearCliOverrides();
        ClearEnv();
    }
    ModSandbox(const ModSandbox&) = delete;
    ModSandbox& operator=(const ModSandbox&) = delete;

    const kvntest::TempDir& user() const { return m_User; }
    const kvntest::TempDir& builtIn() const { return m_BuiltIn; }
    // A user mod `name` (a folder, or an archive by its ending) with the id, enabled at Start.
    bool Add(const std::string& name, const std::string& id, const std::vector<SMember>& members)
    {
        ModManagerAddCliEnableMod(id.c_str());
        return MakePackage(m_User / name, id, members);
    }
    // Starts (or restarts) the manager.
    void Start(bool safeMode = false)
    {
        ModManagerShutdown();
        ModManagerInit(safeMode);
    }

private:
    static void ClearEnv()
    {
        for (const char* name : {"KELVANE_BUILTIN_MODS_DIR", "KELVANE_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ONLY_MODS",
                                 "KELVANE_ENABLE_MOD", "KELVANE_GAMEMODE", "KELVANE_CUSTOM_LEVEL"})
            hosttest::SetEnv(name, nullptr);
    }

    kvntest::TempDir m_BuiltIn;
    kvntest::TempDir m_User;
};

}  // namespace modtest
