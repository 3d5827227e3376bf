// The command line's EngineOption=Value arguments, handed to the system object's option parsing.
#include "host/sysinterfacesdl.h"

int32_t s_lHostOptions = 0;
const char* const* s_ppHostOptions = nullptr;

void SetHostOptions(int count, const char* const* list)
{
    s_lHostOptions = count;
    s_ppHostOptions = list;
}
