// ZMsg: a message id kept as a property value (0: none). Scene property files give it as the
// message's name, saved games as the number.
#pragma once

struct ZMsg {
    ZMsg(unsigned short id = 0) : m_nId(id) {}
    operator unsigned short() const { return m_nId; }

    unsigned short m_nId;
};
