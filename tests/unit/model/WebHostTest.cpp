#include "model/WebHost.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct HostCase {
    const char *written;
    std::optional<const char *> read; // none: a browser refuses the host
};

std::optional<std::string> asText(const std::optional<QString> &host) {
    return host ? std::optional<std::string>(host->toStdString()) : std::nullopt;
}

std::optional<std::string> expected(const HostCase &c) {
    return c.read ? std::optional<std::string>(*c.read) : std::nullopt;
}

TEST(WebHost, ReadsAHostAsABrowserDoes) {
    const HostCase cases[] = {
        // Domains: lower-case ASCII, escapes decoded, other scripts in their "xn--" form.
        {"EXAMPLE.COM", "example.com"},
        {"a.test.", "a.test."},
        {"example%2Ecom", "example.com"},
        {"%65vil.test", "evil.test"},
        {"b%C3%BCcher.test", "xn--bcher-kva.test"},
        {"bücher.test", "xn--bcher-kva.test"},
        {"a\uff0etest", "a.test"},
        {"tru%C2%ADsted.test", "trusted.test"},
        {"\uff54rusted.test", "trusted.test"},
        {"a.b1", "a.b1"},
        // IPv4 in every form a browser takes.
        {"127.0.0.1", "127.0.0.1"},
        {"2130706433", "127.0.0.1"},
        {"0x7f.1", "127.0.0.1"},
        {"0X7F.0X0.0.1", "127.0.0.1"},
        {"0177.0.0.1", "127.0.0.1"},
        {"127.1", "127.0.0.1"},
        {"127.0.1", "127.0.0.1"},
        {"127.0.0.1.", "127.0.0.1"},
        {"0x7f000001", "127.0.0.1"},
        {"%31%32%37.0.0.1", "127.0.0.1"},
        {"\uff11\uff12\uff17.0.0.1", "127.0.0.1"},
        {"0", "0.0.0.0"},
        {"0x", "0.0.0.0"},
        {"0xffffffff", "255.255.255.255"},
        {"192.168.0x100", "192.168.1.0"},
        // IPv6, compressed where zeros run longest.
        {"[::1]", "[::1]"},
        {"[0:0::1]", "[::1]"},
        {"[0:0:0:0:0:0:0:1]", "[::1]"},
        {"[2001:DB8::1]", "[2001:db8::1]"},
        {"[2001:db8:0:0:1:0:0:1]", "[2001:db8::1:0:0:1]"},
        {"[0:f:0:0:f:f:0:0]", "[0:f::f:f:0:0]"},
        {"[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8]"},
        {"[1:0:2:3:4:5:6:7]", "[1:0:2:3:4:5:6:7]"},
        {"[::]", "[::]"},
        {"[::ffff:127.0.0.1]", "[::ffff:7f00:1]"},
        {"[::127.0.0.1]", "[::7f00:1]"},
        // Hosts a browser refuses.
        {"", std::nullopt},
        {"09", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"256.0.0.1", std::nullopt},
        {"1.2.3.256.", std::nullopt},
        {"4294967296", std::nullopt},
        {"0x100000000", std::nullopt},
        {"example.255", std::nullopt},
        {"a.0x", std::nullopt},
        {"1..2", std::nullopt},
        {"a b.test", std::nullopt},
        {"a%20b.test", std::nullopt},
        {"a%zz.test", std::nullopt},
        {"ex%00ample", std::nullopt},
        {"a^b", std::nullopt},
        {"a|b", std::nullopt},
        {"[::1", std::nullopt},
        {"[]", std::nullopt},
        {"[:1]", std::nullopt},
        {"[1::2::3]", std::nullopt},
        {"[1:2:3:4:5:6:7]", std::nullopt},
        {"[1:2:3:4:5:6:7:8:9]", std::nullopt},
        {"[1:2:3:4:5:6:7::]", "[1:2:3:4:5:6:7:0]"},
        {"[12345::]", std::nullopt},
        {"[::1:]", std::nullopt},
        {"[::1.2.3]", std::nullopt},
        {"[::1.2.3.4.5]", std::nullopt},
        {"[::01.2.3.4]", std::nullopt},
        {"[::256.0.0.1]", std::nullopt},
        {"[1:2:3:4:5:6:7:1.2.3.4]", std::nullopt},
        {"[0:0::1%5D", std::nullopt},
        {"[0:0::%31]", std::nullopt},
        {"[www.example.com]", std::nullopt},
    };
    for (const HostCase &c : cases)
        EXPECT_EQ(asText(WebHost::read(QString::fromUtf8(c.written))), expected(c)) << c.written;
}

TEST(WebHost, WritesAnAddressInItsOneFormAndNothingElse) {
    const HostCase cases[] = {
        {"::1", "[::1]"},
        {"[::1]", "[::1]"},
        {"0:0:0:0:0:0:0:1", "[::1]"},
        {"[0:0::1]", "[::1]"},
        {"127.1", "127.0.0.1"},
        {"0x7F.1", "127.0.0.1"},
        {"a.test", std::nullopt},
        {"a.test:8080", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"*.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const HostCase &c : cases)
        EXPECT_EQ(asText(WebHost::address(QString::fromUtf8(c.written))), expected(c)) << c.written;
}

TEST(WebHost, TellsAnAddressFromADomain) {
    for (const char *address : {"127.0.0.1", "[::1]"})
        EXPECT_TRUE(WebHost::isAddress(QString::fromUtf8(address))) << address;
    for (const char *domain : {"a.test", "a.b1", "xn--bcher-kva.test", ""})
        EXPECT_FALSE(WebHost::isAddress(QString::fromUtf8(domain))) << domain;
}

} // namespace
