// Natives of the script class Istring: tests of an object's name ("<NONAME>" for a record
// without one), ignoring ASCII case.
#pragma once

#include "engine/foundation/reftypes.h"

int Istring__Isnameequal(REF object, const char* text);
// 1 when the object's name occurs inside the text (the name is looked for in the text).
int Istring__Isnamecontains(REF object, const char* text);
// 1 for a null or empty text.
int Istring__Isempty(const char* text);
