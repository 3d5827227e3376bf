// ZGEOMREF: a geom ref kept as a property value, one 64-bit word (0: none). Scene property
// files give it as the path of an object, saved games as the number.
#pragma once

struct ZGEOMREF {
    ZGEOMREF(unsigned long ref = 0) : m_rRef(ref) {}
    operator unsigned long() const { return m_rRef; }

    unsigned long m_rRef;
};
