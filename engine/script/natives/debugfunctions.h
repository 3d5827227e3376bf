// Debug drawing of the scripts: the free functions Addlinedecay and Addvectordecay and the class
// Debugfunctions. Nothing is drawn in this program; the rows that return a word return their
// fixed results so that scripts written for a debug build run unchanged.
#pragma once

#include "engine/foundation/reftypes.h"

void Addlinedecay(const float* from, const float* to, int colour, float time);
void Addvectordecay(const float* point, const float* vector, float scale, int colour, float time);
void Debugfunctions__Displayscriptline(REF from, REF to, int colour);
void Debugfunctions__Displayscriptlinefrompos(const float* from, const float* to, int colour);
// 0: no line is made.
int Debugfunctions__Displaypermanentscriptline(REF from, REF to, int colour);
int Debugfunctions__Displaypermanentscriptlinefrompos(const float* from, const float* to, int colour);
// 0 for the line id -1, else 1.
int Debugfunctions__Modifypermanentscriptline(int line, REF from, REF to, int colour);
// The second integer, unchanged; the text is not shown.
int Debugfunctions__Addpermanentscripttext(REF geom, int first, int second, const char* format, ...);
