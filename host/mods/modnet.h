// Mod networking: at most eight named, non-blocking UDP sockets, used only while the user allows
// it, exchanging datagrams of 1 to 1,400 bytes with numeric IPv4 addresses of the machine and the
// local network (127/8, 10/8, 172.16/12, 192.168/16, 169.254/16). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kModNetSockets = 8;
constexpr size_t kModNetMaxDatagram = 1400;
constexpr int kModNetMaxRefused = 32;

// KELVANE_ALLOW_NET (set, not empty, not "0"), else the setting game.allow_mod_networking.
bool ModNetAllowed();
// Opens the socket `name` (a valid mod id) on `port` of every local address (0: any free port).
bool ModNetOpen(const char* name, uint16_t port);
// Closes the socket `name`; null closes every socket.
void ModNetClose(const char* name);
bool ModNetIsOpen(const char* name);
bool ModNetSend(const char* name, const char* host, uint16_t port, const void* data, size_t length);
// One received datagram: its length, or 0 when none is waiting. `address` (capacity bytes, may be
// null) gets the sender in dotted decimal, `port` (may be null) its port.
size_t ModNetRecv(const char* name, char* address, size_t capacity, uint16_t* port, void* buffer, size_t size);

// Whether mods may exchange datagrams with the IPv4 address (host byte order).
bool ModNetRangeAllowed(uint32_t address);
// The verdict on a destination as a mod gives it: "localhost" (any case) or a numeric IPv4
// address of an allowed range; `address` (may be null) gets it in host byte order.
bool ModNetAddressAllowed(const char* host, uint32_t* address);

// For tests: the local address a socket of that name binds to (host byte order) in place of
// every local address; null restores the program's behaviour.
using FnModNetBindAddress = uint32_t (*)(const char* name);
void ModNetSetBindAddress(FnModNetBindAddress function);
