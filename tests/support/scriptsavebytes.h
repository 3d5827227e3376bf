// Script saves kept in memory for the tests: a sink that collects the bytes, a source that hands
// them back, one save pass over a set of scripts, the load of such a pass, and the seeds of the
// script-save fuzz target written from a test's save.
#pragma once

#include "engine/script/scriptsave.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ZScriptC;

namespace kvntest {

class SScriptBytesSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override;
    std::string m_Bytes;
};

class SScriptBytesSource final : public IScriptSaveSource {
public:
    explicit SScriptBytesSource(const std::string& bytes) : m_rBytes(bytes) {}
    bool Get(void* data, uint32_t size) override;
    size_t m_lAt = 0;

private:
    const std::string& m_rBytes;
};

// One save pass: every script's PreSaveGame, then each one's threads, in the order given.
std::string ScriptSaveBytes(const std::vector<ZScriptC*>& scripts);

// Loads a pass saved by ScriptSaveBytes into `scripts` (the same order): the table, then each
// script's threads, and the loader's table is let go. Fails naming the step that refused, or
// when bytes are left over.
::testing::AssertionResult ScriptLoadBytes(const std::string& saved, const std::vector<ZScriptC*>& scripts);

// With KELVANE_WRITE_SCRIPTSAVE_CORPUS set: writes `saved` as the script-save fuzz target's seed
// `name` into that folder, after the byte `road` that picks the target's road.
void WriteScriptSaveSeed(const std::string& name, char road, const std::string& saved);

}  // namespace kvntest
