#include "host/mods/modnet.h"

#include "engine/foundation/envswitch.h"
#include "host/mods/modmanifest.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct SModSocket {
    char m_szName[64];
    int m_iDescriptor;   // -1 when the slot is free
    uint16_t m_uPort;
};

SModSocket s_aSockets[kModNetSockets];
bool s_bSetUp = false;
FnModNetBindAddress s_fnBindAddress = nullptr;

void SetUp()
{
    if (s_bSetUp)
        return;
    for (SModSocket& socket : s_aSockets) {
        SDL_zero(socket);
        socket.m_iDescriptor = -1;
    }
    s_bSetUp = true;
}

SModSocket* FindSocket(const char* name)
{
    SetUp();
    if (!name || !name[0])
        return nullptr;
    for (SModSocket& socket : s_aSockets) {
        if (socket.m_iDescriptor >= 0 && SDL_strcmp(socket.m_szName, name) == 0)
            return &socket;
    }
    return nullptr;
}

void FreeSlot(SModSocket* socket)
{
    close(socket->m_iDescriptor);
    SDL_zerop(socket);
    socket->m_iDescriptor = -1;
}

bool Blocked()
{
    if (ModNetAllowed())
        return false;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "mod net: blocked (enable 'Allow Mod Networking' in Launcher MODS to allow UDP)");
    return true;
}

}  // namespace

bool ModNetAllowed()
{
    const char* value = EnvSwitchValue("KELVANE_ALLOW_NET");
    if (value && value[0] && SDL_strcmp(value, "0") != 0)
        return true;
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bAllowModNetworking;
}

bool ModNetRangeAllowed(uint32_t address)
{
    const uint32_t a = address >> 24, b = (address >> 16) & 0xFF;
    return a == 127 || a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) ||
           (a == 169 && b == 254);
}

bool ModNetAddressAllowed(const char* host, uint32_t* address)
{
    if (!host || !host[0])
        return false;
    uint32_t value = 0;
    if (SDL_strcasecmp(host, "localhost") == 0) {
        value = INADDR_LOOPBACK;
    } else {
        in_addr parsed{};
        if (inet_pton(AF_INET, host, &parsed) != 1)
            return false;
        value = ntohl(parsed.s_addr);
    }
    if (!ModNetRangeAllowed(value))
        return false;
    if (address)
        *address = value;
    return true;
}

void ModNetSetBindAddress(FnModNetBindAddress function)
{
    s_fnBindAddress = function;
}

bool ModNetOpen(const char* name, uint16_t port)
{
    if (Blocked())
        return false;
    if (!ModIdIsValid(name))
        return false;
    ModNetClose(name);
    SModSocket* free = nullptr;
    for (SModSocket& socket : s_aSockets) {
        if (socket.m_iDescriptor < 0) {
            if (!free)
                free = &socket;
        } else if (port != 0 && socket.m_uPort == port) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mod net: %s cannot open UDP port %u, %s holds it", name,
                        unsigned(port), socket.m_szName);
            return false;
        }
    }
    if (!free) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mod net: %s cannot open a socket, %d are already open", name,
                    kModNetSockets);
        return false;
    }
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (descriptor < 0)
        return false;
    const int flags = fcntl(descriptor, F_GETFL, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(s_fnBindAddress ? s_fnBindAddress(name) : INADDR_ANY);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0 ||
        bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        close(descriptor);
        return false;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        port = ntohs(bound.sin_port);
    SDL_strlcpy(free->m_szName, name, sizeof(free->m_szName));
    free->m_iDescriptor = descriptor;
    free->m_uPort = port;
    SDL_Log("mod net: %s opened UDP socket on port %u", name, unsigned(port));
    return true;
}

void ModNetClose(const char* name)
{
    SetUp();
    for (SModSocket& socket : s_aSockets) {
        if (socket.m_iDescriptor >= 0 && (!name || SDL_strcmp(socket.m_szName, name) == 0))
            FreeSlot(&socket);
    }
}

bool ModNetIsOpen(const char* name)
{
    return FindSocket(name) != nullptr;
}

bool ModNetSend(const char* name, const char* host, uint16_t port, const void* data, size_t length)
{
    if (!ModNetAllowed() || port == 0 || length == 0 || length > kModNetMaxDatagram || !data)
        return false;
    SModSocket* socket = FindSocket(name);
    if (!socket)
        return false;
    uint32_t address = 0;
    if (!ModNetAddressAllowed(host, &address)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "mod net: %s: refused destination '%.64s' (numeric LAN or loopback IPv4 only)", name,
                    host ? host : "");
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    const ssize_t sent = sendto(socket->m_iDescriptor, data, length, 0, reinterpret_cast<const sockaddr*>(&to),
                                sizeof(to));
    return sent >= 0 && size_t(sent) == length;
}

size_t ModNetRecv(const char* name, char* address, size_t capacity, uint16_t* port, void* buffer, size_t size)
{
    if (!ModNetAllowed() || size == 0 || !buffer)
        return 0;
    SModSocket* socket = FindSocket(name);
    if (!socket)
        return 0;
    const size_t want = SDL_min(size, kModNetMaxDatagram + 1);
    for (int attempt = 0; attempt < kModNetMaxRefused; ++attempt) {
        sockaddr_storage from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t got =
            recvfrom(socket->m_iDescriptor, buffer, want, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0)
            return 0;
        if (got == 0 || size_t(got) > kModNetMaxDatagram || from.ss_family != AF_INET)
            continue;
        const sockaddr_in* sender = reinterpret_cast<const sockaddr_in*>(&from);
        if (!ModNetRangeAllowed(ntohl(sender->sin_addr.s_addr)))
            continue;
        if (address && capacity) {
            address[0] = '\0';
            inet_ntop(AF_INET, &sender->sin_addr, address, socklen_t(capacity));
        }
        if (port)
            *port = ntohs(sender->sin_port);
        return size_t(got);
    }
    return 0;
}
