// The menu reader on arbitrary bytes: an exact-size copy (not NUL-terminated) read as one menu
// file and again as a second file of the same read, so that the second sees the first's
// templates, into definitions with a recording factory that answers every type. Engine options
// for the conditional blocks are set; the first byte's low bit sets the gamepad flag.
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/tests/menurecording.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void QuietMenuLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static bool quiet = (SDL_SetLogOutputFunction(QuietMenuLog, nullptr), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSystem = [] {
        auto* system = new kvntest::TestSysInterface;
        system->SetOption("Opt0", "");
        system->SetOption("Opt1", "1");
        system->SetOption("BuildTag", "Demo");
        return system;
    }();
    s_pSystem->m_bGamepadActive = size > 0 ? (data[0] & 1) : 0;

    std::vector<std::string> log;
    kvntest::SRecordingMenuFactory factory(&log);
    kvntest::SPlainMenuElements elements;
    elements.AddFactory(&factory);
    {
        ZGUIXMLReader2 reader;
        for (const char* scope : {"first", "second"}) {
            std::vector<char> buffer(data, data + size);
            reader.ParseText(buffer.data(), static_cast<int>(buffer.size()), scope, &elements, scope);
        }
    }
    size_t sum = 0;
    for (const std::string& line : log)
        sum += line.size();
    for (int i = 0; i < elements.Count(); ++i)
        sum += elements.GetGUIElement(i) ? 1 : 0;
    return sum == size_t(-1) ? 1 : 0;
}
