// Gradient noise in three dimensions for the cloths' "PERLIN" wind: a lattice of 256 with a
// shuffled permutation and random unit gradients, built on first use (the permutation from the
// C library's rand(), the gradients from the system object's generator).
#pragma once

// The noise at a point, about −1 … 1 (0 on every lattice point).
float noise3d(const float* point);
// Builds the permutation and gradient tables (again when called again).
void generateLookupTables();
