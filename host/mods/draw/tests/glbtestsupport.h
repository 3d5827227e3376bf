// GLB files for tests, written by tests/fixtures/glbfile.py, and an active mod that holds them.
#pragma once

#include "host/mods/modvfs.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glbtest {

// glbfile.py's "model" (one primitive from a JSON description) or "crate" (a textured box).
inline std::string Glb(const std::vector<std::string>& command, const std::string& input = "")
{
    kvntest::TempDir dir;
    std::vector<std::string> args{kvntest::FixturePath("glbfile.py"), command[0], dir / "out.glb"};
    args.insert(args.end(), command.begin() + 1, command.end());
    kvntest::SProcessOptions options;
    options.input = input;
    const kvntest::SProcessResult r = kvntest::RunPython(args, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    EXPECT_TRUE(kvntest::ReadFile(dir / "out.glb", &data));
    return data;
}

inline std::string Model(const std::string& json)
{
    return Glb({"model"}, json);
}

inline std::string Crate(int r, int g, int b, double half)
{
    return Glb({"crate", std::to_string(r), std::to_string(g), std::to_string(b), std::to_string(half)});
}

// The mod "glb.files" with the members, active in a sandboxed mod manager.
class GlbMod {
public:
    explicit GlbMod(const std::vector<modtest::SMember>& members)
    {
        m_bReady = m_Mods.Add("glb.files", "glb.files", members);
        m_Mods.Start();
        for (const modtest::SMember& m : members)
            m_bReady = m_bReady && ModVfsExists(m.first.c_str());
    }
    bool ready() const { return m_bReady; }

private:
    hosttest::SettingsSandbox m_Sandbox;
    modtest::ModSandbox m_Mods;
    bool m_bReady = false;
};

}  // namespace glbtest
