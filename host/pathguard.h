// Names that come from outside the program (disc names, console file names, memory-card names)
// are joined under a root folder; these checks keep them inside it.
#pragma once

// True when no component of the name (split at '/' and '\\', after a device prefix up to the
// first ':') is "." or "..". Empty components are allowed; leading separators are dropped by
// the path builders.
bool PathStaysInside(const char* name);
