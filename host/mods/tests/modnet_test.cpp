// Mod networking on loopback only: every socket of these tests is bound to 127.0.0.1 or
// 127.0.0.2 (the bind seam; the program binds every local address), and datagrams go only
// between those two. The other allowed ranges are proven through the address classifier.
#include "host/mods/modnet.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_timer.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// Opens named mod sockets, passes datagrams between them and checks what is delivered, refused and
// logged. The fixture allows networking through the environment and installs BindLoopback before a
// test opens its first socket, and closes the sockets again before both are undone. Tests learn a
// port from the log line that ModNetOpen writes, then address the other socket by loopback address
// and port. The classifier test needs no fixture, as it opens no socket.
constexpr uint32_t kFirst = 0x7F000001;    // 127.0.0.1
// Both constants are in host byte order: SendRaw passes them through htonl, while the classifier's
// result is compared with kFirst as it is.
constexpr uint32_t kSecond = 0x7F000002;   // 127.0.0.2

uint32_t BindLoopback(const char* name)
{
    return name[0] == 'b' ? kSecond : kFirst;
}

class ModNet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setting is off by default, so without this value the opens below would be refused.
        hosttest::SetEnv("KELVANE_ALLOW_NET", "1");
        ModNetSetBindAddress(BindLoopback);
    }
    void TearDown() override
    {
        // Null closes every open socket, so none takes one of the eight slots in the next test.
        ModNetClose(nullptr);
        ModNetSetBindAddress(nullptr);
        hosttest::SetEnv("KELVANE_ALLOW_NET", nullptr);
    }
    // Opens `name` on any free port; the port from the log line.
    uint16_t Open(const char* name)
    {
        hosttest::LogCapture log;
        EXPECT_TRUE(ModNetOpen(name, 0)) << name;
        const std::string prefix = std::string("mod net: ") + name + " opened UDP socket on port ";
        for (const std::string& line : log.lines()) {
            // rfind with position 0 matches only at the start of the line. stoi stops at the first
            // character that is not a digit.
            if (line.rfind(prefix, 0) == 0)
                return uint16_t(std::stoi(line.substr(prefix.size())));
        }
        ADD_FAILURE() << "no port logged for " << name;
        // 0 stands for failure, as no opened socket has that port.
        return 0;
    }
    // A plain socket of the test on 127.0.0.1 sending to 127.0.0.2:port.
    static void SendRaw(uint16_t port, const std::string& bytes)
    {
        // Bypasses ModNetSend, which refuses empty and oversized data, so that such datagrams can
        // still reach the receiver.
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        // The port stays 0, so the system picks a free one for the sender.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(kFirst);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(kSecond);
        EXPECT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  ssize_t(bytes.size()));
        close(fd);
    }

    hosttest::SettingsSandbox m_Settings;
};

TEST(ModNetAddress, OnlyNumericLoopbackAndLocalNetworks)
{
    for (const char* allowed : {"192.168.1.20", "10.0.0.5", "172.20.0.1", "172.16.0.0", "172.31.255.255",
                                "169.254.3.4", "127.0.0.1", "127.255.0.9", "localhost", "LocalHost"})
        EXPECT_TRUE(ModNetAddressAllowed(allowed, nullptr)) << allowed;
    // Exactly four decimal parts are accepted. Short and hexadecimal forms such as "127.1", which
    // inet_aton would take, are refused, and so are surrounding spaces and names other than
    // localhost.
    for (const char* refused : {"172.32.0.1", "172.15.0.1", "8.8.8.8", "192.169.0.1", "169.253.0.1", "0.0.0.0",
                                "255.255.255.255", "example.com", "1.2.3", "256.1.1.1", " 127.0.0.1", "127.0.0.1 ",
                                "0x7f.0.0.1", "127.1", "", "::1"})
        EXPECT_FALSE(ModNetAddressAllowed(refused, nullptr)) << refused;
    EXPECT_FALSE(ModNetAddressAllowed(nullptr, nullptr));
    uint32_t address = 0;
    ASSERT_TRUE(ModNetAddressAllowed("localhost", &address));
    EXPECT_EQ(address, kFirst);
}

TEST_F(ModNet, DatagramsBetweenTwoLoopbackAddresses)
{
    const uint16_t a = Open("a");
    const uint16_t b = Open("b");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    char address[64] = "?";
    uint16_t port = 0;
    char buffer[1500];
    // Must return at once; a read that waits would hang the test here.
    EXPECT_EQ(ModNetRecv("b", address, sizeof address, &port, buffer, sizeof buffer), 0u);   // nothing waiting
    // The zero byte inside the six shows that data goes by its length and not as a C string.
    ASSERT_TRUE(ModNetSend("a", "127.0.0.2", b, "hel\0lo", 6));
    size_t got = 0;
    // Delivery is not immediate, so this polls for about a second at most (200 tries, 5 ms apart).
    for (int i = 0; i < 200 && got == 0; ++i) {
        got = ModNetRecv("b", address, sizeof address, &port, buffer, sizeof buffer);
        if (got == 0)
            SDL_Delay(5);
    }
    ASSERT_EQ(got, 6u);
    EXPECT_EQ(std::string(buffer, got), std::string("hel\0lo", 6));
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, a);

    hosttest::LogCapture log;
    // One byte over the largest datagram, 1400.
    const std::string big(1401, 'x');
    EXPECT_FALSE(ModNetSend("a", "127.0.0.2", b, big.data(), 1401));
    EXPECT_FALSE(ModNetSend("a", "127.0.0.2", b, big.data(), 0));
    EXPECT_FALSE(ModNetSend("a", "127.0.0.2", 0, big.data(), 3));
    EXPECT_FALSE(ModNetSend("nobody", "127.0.0.2", b, big.data(), 3));
    // Bad sizes, port 0 and an unknown name fail silently; only a refused destination is logged.
    EXPECT_EQ(log.Count("mod net:"), 0) << log.All();
    for (const char* host : {"8.8.8.8", "example.com", ""}) {
        EXPECT_FALSE(ModNetSend("a", host, b, "x", 1));
        EXPECT_TRUE(log.Has(std::string("mod net: a: refused destination '") + host +
                            "' (numeric LAN or loopback IPv4 only)"))
            << log.All();
    }

    // Too long and empty datagrams are skipped for the next one; a short buffer cuts.
    SendRaw(b, std::string(1401, 'L'));
    // An empty datagram is valid UDP. Returned as a length of 0 it would look like nothing waiting
    // and hide the ones behind it.
    SendRaw(b, "");
    SendRaw(b, "ok");
    SendRaw(b, std::string(1400, 'M'));
    SDL_Delay(20);
    EXPECT_EQ(ModNetRecv("b", address, sizeof address, &port, buffer, sizeof buffer), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ok");
    // The address and port outputs may be null. The 1400 bytes are cut to 100 and the rest is
    // dropped, so the next read finds nothing.
    EXPECT_EQ(ModNetRecv("b", nullptr, 0, nullptr, buffer, 100), 100u);
    EXPECT_EQ(ModNetRecv("b", nullptr, 0, nullptr, buffer, sizeof buffer), 0u);
}

TEST_F(ModNet, SlotsPortsNamesAndTheSwitch)
{
    hosttest::LogCapture log;
    const uint16_t a = Open("a");
    // "c" binds to the same address as "a", so the port is really taken.
    EXPECT_FALSE(ModNetOpen("c", a));
    EXPECT_TRUE(log.Has("mod net: c cannot open UDP port " + std::to_string(a) + ", a holds it")) << log.All();
    EXPECT_TRUE(ModNetOpen("a", a));   // the holder's own name closes it first
    EXPECT_TRUE(ModNetIsOpen("a"));
    EXPECT_FALSE(ModNetOpen("Caps", 0));
    EXPECT_FALSE(ModNetIsOpen("Caps"));
    // With "a" these seven fill all eight slots.
    for (const char* name : {"s1", "s2", "s3", "s4", "s5", "s6", "s7"})
        EXPECT_TRUE(ModNetOpen(name, 0)) << name;
    EXPECT_FALSE(ModNetOpen("s8", 0));
    EXPECT_TRUE(log.Has("mod net: s8 cannot open a socket, 8 are already open")) << log.All();
    ModNetClose("s1");
    EXPECT_FALSE(ModNetIsOpen("s1"));
    EXPECT_TRUE(ModNetOpen("s8", 0));
    ModNetClose(nullptr);
    EXPECT_FALSE(ModNetIsOpen("a"));

    // KELVANE_ALLOW_NET=0 leaves it to the setting, off by default.
    hosttest::SetEnv("KELVANE_ALLOW_NET", "0");
    // Drops the earlier lines so that the blocked message can only come from the open below.
    log.Clear();
    EXPECT_FALSE(ModNetAllowed());
    EXPECT_FALSE(ModNetOpen("a", 0));
    EXPECT_TRUE(log.Has("mod net: blocked (enable 'Allow Mod Networking' in Launcher MODS to allow UDP)"))
        << log.All();
    // The setting is consulted at each call, so a change works without a restart.
    Settings()->m_bAllowModNetworking = true;
    EXPECT_TRUE(ModNetAllowed());
    EXPECT_TRUE(ModNetOpen("a", 0));
    Settings()->m_bAllowModNetworking = false;
    char byte = 0;
    EXPECT_EQ(ModNetRecv("a", nullptr, 0, nullptr, &byte, 1), 0u);   // not allowed any more: nothing read
}

}  // namespace
