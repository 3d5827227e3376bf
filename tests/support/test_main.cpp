// Main of the test executable. "--kvn-list-tests" prints one line per enabled test, its full
// name and its source file separated by a tab, for the CTest registration.
#include "host/gamedatafactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVN_TEST_PIN_X11 1
#include <dlfcn.h>
#endif
#endif

int main(int argc, char** argv)
{
    bool list = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--kvn-list-tests") == 0)
            list = true;
    testing::InitGoogleTest(&argc, argv);
    if (list) {
        testing::UnitTest* unit = testing::UnitTest::GetInstance();
        for (int s = 0; s < unit->total_test_suite_count(); ++s) {
            const testing::TestSuite* suite = unit->GetTestSuite(s);
            if (std::strncmp(suite->name(), "DISABLED_", 9) == 0)
                continue;
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const testing::TestInfo* info = suite->GetTestInfo(t);
                if (std::strncmp(info->name(), "DISABLED_", 9) == 0)
                    continue;
                std::printf("%s.%s\t%s\n", suite->name(), info->name(), info->file());
            }
        }
        return 0;
    }
#if KVN_TEST_PIN_X11
    // Tests that start SDL's video in-process load Xlib through SDL, which unloads it again when
    // video stops. Kept mapped, its process-lifetime allocations keep their module's name, which
    // the leak checker's suppressions list.
    dlopen("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);
#endif
    // Tests in this process make the game data they need themselves; those that test the
    // game's factory install it.
    g_pGameDataFactory = nullptr;
    return RUN_ALL_TESTS();
}
