// libFuzzer's entry points for the one fuzz executable: the target is named by the program's own
// name (fuzz/kvn_fuzz_<name> links to it) or by KVN_FUZZ_TARGET, and every call goes to it.
#include "fuzz/fuzzdispatch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
// Start-up resolves one name to an entry of the target table and keeps it in s_pTarget. Each later
// input call goes straight through that pointer, so LLVMFuzzerInitialize must have run first; it
// ends the process when no entry matches. The temporary folder takes its name from the same
// pointer and is made only on demand.
const SFuzzTarget* s_pTarget = nullptr;

const SFuzzTarget* FindTarget(const char* name)
{
    for (size_t i = 0; i < g_nFuzzTargets; ++i)
        if (std::strcmp(g_aFuzzTargets[i].name, name) == 0)
            return &g_aFuzzTargets[i];
    return nullptr;
}

const char* TargetName(const char* program)
{
    // The environment variable wins over the program's name; set but empty, it counts as unset.
    // Otherwise "fuzz/kvn_fuzz_strings" loses its path and then the nine-character prefix, leaving
    // "strings". A name without the prefix gives "", which is then looked up like any other name.
    const char* chosen = std::getenv("KVN_FUZZ_TARGET");
    if (chosen && *chosen)
        return chosen;
    const char* base = std::strrchr(program, '/');
    base = base ? base + 1 : program;
    static const char s_szPrefix[] = "kvn_fuzz_";
    if (std::strncmp(base, s_szPrefix, sizeof(s_szPrefix) - 1) == 0)
        return base + sizeof(s_szPrefix) - 1;
    return "";
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* name = TargetName(*argc > 0 ? (*argv)[0] : "");
    s_pTarget = FindTarget(name);
    if (!s_pTarget) {
        std::fprintf(stderr, "fuzz: no target \"%s\"; start kvn_fuzz_<name> or set KVN_FUZZ_TARGET:", name);
        for (size_t i = 0; i < g_nFuzzTargets; ++i)
            std::fprintf(stderr, " %s", g_aFuzzTargets[i].name);
        std::fprintf(stderr, "\n");
        std::exit(1);
    }
    return s_pTarget->initialize ? s_pTarget->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return s_pTarget->testOne(data, size);
}

namespace {
std::string s_TempFolder;

void RemoveTempFolder()
{
    // The error_code overload reports file system errors here instead of throwing them out of an
    // exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(s_TempFolder, ignored);
}
}  // namespace

const char* FuzzTempFolder()
{
    if (s_TempFolder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvn-" + (s_pTarget ? s_pTarget->name : "any") +
                              "-fuzz-XXXXXX";
        // mkdtemp overwrites the X's in place, so the pattern then holds the real path. Only a
        // success is stored: a failed call is tried again next time, and the exit handler is
        // registered once.
        if (!mkdtemp(pattern.data()))
            return nullptr;
        s_TempFolder = pattern;
        std::atexit(RemoveTempFolder);
    }
    return s_TempFolder.c_str();
}
