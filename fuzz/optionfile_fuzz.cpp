// The option-file parser, the command-line file name and the configuration string on arbitrary
// text. Inputs are kept to 2,048 bytes: an option file may hold 4,095 bytes, and that many
// distinct options could fill the fixed global option store, which stops the program on
// purpose (a fatal trap with its message) rather than reading past anything.
#include "engine/foundation/configuration.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/inifile.h"

#include "engine/foundation/tests/systestobject.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048)
        return 0;
    static kvntest::TestSysInterface* s_pSystem = new kvntest::TestSysInterface;
    (void)s_pSystem;
    g_GlobalCom.Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZIniFileParserSimple parser;
    parser.ParseIniFile(text.c_str());
    char name[1024];
    parser.ProcessCmdLine(text.c_str(), name, sizeof name);
    g_GlobalCom.Clear();
    CConfiguration config;
    config.FromString(text.c_str());
    MYSTR out;
    config.ToString(out);
    config.WriteIniSettings();
    config.ReadIniSettings();
    config.Load();
    g_GlobalCom.Clear();
    return 0;
}
