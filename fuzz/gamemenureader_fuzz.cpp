// The menu reader on arbitrary bytes with the game's factory first: every element kind of the
// game's vocabulary reads its attributes from the fuzzed file (an exact-size copy, not
// NUL-terminated), and the scene-to-files choice is asked for the same bytes as a scene name.
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/menus/tk3menufactory.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/tests/menurecording.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void QuietGameMenuLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static bool quiet = (SDL_SetLogOutputFunction(QuietGameMenuLog, nullptr), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSystem = new kvntest::TestSysInterface;
    (void)s_pSystem;

    ZTK3MenuFactory factory;
    kvntest::SPlainMenuElements elements;
    elements.AddFactory(&factory);
    {
        ZGUIXMLReader2 reader;
        std::vector<char> buffer(data, data + size);
        reader.ParseText(buffer.data(), static_cast<int>(buffer.size()), "game", &elements, "game");
    }
    const std::string scene(reinterpret_cast<const char*>(data), size < 300 ? size : 300);
    const char* const* files = ZTK3MenuElements::FilesForScene(scene.c_str());
    if (!files || !files[0] || std::strcmp(files[0], "default.xml") != 0)
        std::abort();
    int made = 0;
    for (int i = 0; i < elements.Count(); ++i)
        made += elements.GetGUIElement(i) ? 1 : 0;
    return made < 0 ? 1 : 0;
}
