// The layout patch does not rewrite anything yet: the text stays as read, no block is forced and
// nothing skipped is read.
#include "game/gui/desktop/pcmenupatch.h"

char* PortPcMenuPrepare(char* text, int*)
{
    return text;
}

void PortPcMenuFinish(char*, char*) {}

int8_t PortPcMenuBlock()
{
    return 0;
}

bool PortPcMenuElementStart(const char*, const char*)
{
    return false;
}

bool PortPcMenuElementEnd()
{
    return false;
}
