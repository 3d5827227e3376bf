/*
 * Moves script saves through a string instead of a file. The source hands bytes out in the order
 * the sink took them, so a load must be given its scripts in the order of the save.
 */
#include "tests/support/scriptsavebytes.h"

#include "engine/script/scriptc.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace kvntest {

void SScriptBytesSink::Put(const void* data, uint32_t size)
{
    m_Bytes.append(static_cast<const char*>(data), size);
}

bool SScriptBytesSource::Get(void* data, uint32_t size)
{
    // Compares with what is left, so a large size cannot overflow a sum. A refused read copies
    // nothing and leaves the position alone.
    if (size > m_rBytes.size() - m_lAt)
        return false;
    std::memcpy(data, m_rBytes.data() + m_lAt, size);
    m_lAt += size;
    return true;
}

std::string ScriptSaveBytes(const std::vector<ZScriptC*>& scripts)
{
    SScriptBytesSink sink;
    // Has its own loop: every script is prepared before the first one is written.
    for (ZScriptC* s : scripts)
        s->PreSaveGame();
    for (ZScriptC* s : scripts)
        ScriptSaveWrite(*s, sink);
    return sink.m_Bytes;
}

::testing::AssertionResult ScriptLoadBytes(const std::string& saved, const std::vector<ZScriptC*>& scripts)
{
    SScriptBytesSource source(saved);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!ScriptLoadTable(source)) {
        result = ::testing::AssertionFailure() << "the table did not load";
    } else {
        for (size_t i = 0; i < scripts.size(); ++i) {
            if (!ScriptLoadThreads(*scripts[i], source)) {
                result = ::testing::AssertionFailure() << "the threads of script " << i << " did not load";
                break;
            }
        }
    }
    // Reached after a failure too, so no table outlives this load.
    ScriptLoadForget();
    // Checked after success alone, to keep the message of an earlier failure.
    if (result && source.m_lAt != saved.size())
        result = ::testing::AssertionFailure() << source.m_lAt << " of " << saved.size() << " bytes read";
    return result;
}

void WriteScriptSaveSeed(const std::string& name, char road, const std::string& saved)
{
    // Without the variable an ordinary test run writes no file.
    const char* dir = std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS");
    if (!dir)
        return;
    std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
    out.put(road);
    out << saved;
}

}  // namespace kvntest
