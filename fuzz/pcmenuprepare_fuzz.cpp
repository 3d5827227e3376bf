// The menu-file rewrite on arbitrary bytes, followed by the parse: the first byte chooses the
// conditions (PC menus, pc_mouse, skip_intros, mouse, keyboard); the rest is an exact-size copy
// without a terminating NUL. The rewrite runs once under those conditions, then the menu reader
// parses the result (rewriting it again under the settings) into a recording factory.
#include "game/gui/desktop/pcmenupatch.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/tests/menurecording.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void QuietPrepareLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static bool quiet = (SDL_SetLogOutputFunction(QuietPrepareLog, nullptr), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSystem = new kvntest::TestSysInterface;
    (void)s_pSystem;
    const uint8_t flags = data[0];
    const SPcMenuConditions conditions{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0,
                                       (flags & 16) != 0};
    Settings()->m_bPcMouse = conditions.m_bPcMouse;
    Settings()->m_bSkipIntros = conditions.m_bSkipIntros;

    std::vector<char> reader(data + 1, data + size);
    const std::vector<char> before = reader;
    int length = int(reader.size());
    char* text = PortPcMenuRewrite(reader.data(), &length, conditions);
    if ((!text && length > 0) || length < 0 || reader != before)
        __builtin_trap();
    std::vector<char> rewritten(text, text + (text ? length : 0));
    PortPcMenuFinish(text, reader.data());

    std::vector<std::string> log;
    kvntest::SRecordingMenuFactory factory(&log);
    kvntest::SPlainMenuElements elements;
    elements.AddFactory(&factory);
    {
        ZGUIXMLReader2 parser;
        parser.ParseText(rewritten.data(), int(rewritten.size()), "fuzz", &elements, "fuzz");
    }
    return log.size() == size_t(-1) ? 1 : 0;
}
