// The entry-name rule of mod packages, shared with every reader of outside archives.
#pragma once

// Normalises an archive entry name into `out` (`length` bytes): '/' and '\' both separate
// components, repeated separators collapse, components are joined with '/'. False (and `out`
// empty) when a component holds a control character, ':' or DEL, or ends in a space or a dot
// (so "." and ".." are refused), when the result does not fit, or when it is empty.
bool ModPackageNormalizePath(const char* name, char* out, unsigned long length);
