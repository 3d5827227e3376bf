// Runs a fixture generator of tests/fixtures/ once and keeps its output files in memory.
#pragma once

#include "tests/support/testsupport.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

class SceneFixture {
public:
    // Runs `script OUTDIR args...`; Ok() tells whether it succeeded.
    explicit SceneFixture(const std::string& script, const std::vector<std::string>& args = {})
    {
        std::vector<std::string> argv{FixturePath(script), m_dir.path()};
        argv.insert(argv.end(), args.begin(), args.end());
        SProcessResult r = RunPython(argv);
        m_bOk = r.exitCode == 0;
        m_out = r.out;
        if (!m_bOk)
            std::fprintf(stderr, "%s failed: %s\n", script.c_str(), r.err.c_str());
    }
    bool Ok() const { return m_bOk; }
    // What the generator printed.
    const std::string& Out() const { return m_out; }
    // The bytes of an output file (empty when missing).
    std::string File(const std::string& name)
    {
        auto it = m_files.find(name);
        if (it != m_files.end())
            return it->second;
        std::string data;
        ReadFile(m_dir / name, &data);
        return m_files[name] = data;
    }

private:
    TempDir m_dir;
    bool m_bOk = false;
    std::string m_out;
    std::map<std::string, std::string> m_files;
};

}  // namespace kvntest
