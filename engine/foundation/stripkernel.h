// Unpacking of compressed collision strips: a base position (three signed 32-bit integers at the
// start of the record) and running integer deltas from byte 32. Vertex k is
// (base + delta 0 + ... + delta k)·scale, the sums kept as 32-bit integers. Output vertices are
// 16 bytes apart (x, y, z; the fourth float is left alone).
#pragma once

// 8-bit deltas: 4-byte records (dx, dy, dz as signed bytes, one unused byte).
void UnpackVerticesFromStrip8Asm(const void* strip, float* out, int first, int count, float scale);
// 16-bit deltas: 8-byte records (dx, dy, dz as signed 16-bit, two unused bytes).
void UnpackVerticesFromStrip16Asm(const void* strip, float* out, int first, int count, float scale);
