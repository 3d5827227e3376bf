// Basic ref types shared by the engine's containers.
//
// A ref names an engine object (a geom, an event, a sound object) or carries a pointer or a
// text pointer. Ref tables keep every ref in one 64-bit word; generational refs use only the
// low 32 bits and are stored zero-extended.
#pragma once

typedef unsigned long REF;     // one ref word
typedef unsigned int REF32;    // a generational ref: slot and generation in 32 bits

static_assert(sizeof(REF) == 8, "ref words are 64 bits");
static_assert(sizeof(REF) == sizeof(void*), "a ref word holds a pointer");
