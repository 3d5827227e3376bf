/*
 * Gives the debug drawing natives bodies that touch no state: the void ones are empty, and the
 * others answer a constant or a value taken from one argument.
 */
#include "engine/script/natives/debugfunctions.h"

void Addlinedecay(const float*, const float*, int, float) {}

void Addvectordecay(const float*, const float*, float, int, float) {}

void Debugfunctions__Displayscriptline(REF, REF, int) {}

void Debugfunctions__Displayscriptlinefrompos(const float*, const float*, int) {}

int Debugfunctions__Displaypermanentscriptline(REF, REF, int)
{
    return 0;
}

int Debugfunctions__Displaypermanentscriptlinefrompos(const float*, const float*, int)
{
    return 0;
}

int Debugfunctions__Modifypermanentscriptline(int line, REF, REF, int)
{
    // Only -1 is told apart, so 0, the id both create natives hand back, still answers 1.
    return line == -1 ? 0 : 1;
}

int Debugfunctions__Addpermanentscripttext(REF, int, int second, const char*, ...)
{
    return second;
}
