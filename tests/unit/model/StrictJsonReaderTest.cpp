#include "model/StrictJsonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

// The reader must accept exactly what nlohmann::json's strict parser accepts and report the same
// values, so each verdict here is checked against nlohmann as well. The one deliberate difference:
// nlohmann stops at a zero byte as if the text ended there, which would let a file hide anything
// after one; the reader refuses a text that holds a zero byte anywhere.

namespace {

using Events = std::vector<std::string>;

std::string floatEvent(double value, std::string written) {
    return "f:" + std::to_string(std::bit_cast<std::uint64_t>(value)) + ":" + written;
}

class RecordedEvents : public JsonEvents {
public:
    Events events;

    void null() override { events.push_back("null"); }
    void boolean(bool value) override { events.push_back(value ? "true" : "false"); }
    void integer(std::int64_t value) override { events.push_back("i:" + std::to_string(value)); }
    void unsignedInteger(std::uint64_t value) override {
        events.push_back("u:" + std::to_string(value));
    }
    void floating(double value, std::string_view written) override {
        events.push_back(floatEvent(value, std::string(written)));
    }
    void string(std::string_view text) override { events.push_back("s:" + std::string(text)); }
    void key(std::string_view text) override { events.push_back("k:" + std::string(text)); }
    void startObject() override { events.push_back("{"); }
    void endObject() override { events.push_back("}"); }
    void startArray() override { events.push_back("["); }
    void endArray() override { events.push_back("]"); }
};

// The same events as nlohmann reports them.
struct NlohmannEvents {
    using Json = nlohmann::json;
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Events events;

    bool null() { return add("null"); }
    bool boolean(bool value) { return add(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) { return add("i:" + std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) { return add("u:" + std::to_string(value)); }
    bool number_float(number_float_t value, const string_t &written) {
        // nlohmann writes the locale's decimal point into the text it passes on.
        std::string text = written;
        std::replace(text.begin(), text.end(), *std::localeconv()->decimal_point, '.');
        return add(floatEvent(value, text));
    }
    bool string(string_t &text) { return add("s:" + text); }
    bool binary(binary_t &) { return add("binary"); }
    bool key(string_t &text) { return add("k:" + text); }
    bool start_object(std::size_t) { return add("{"); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) {
        return false;
    }

    bool add(std::string event) {
        events.push_back(std::move(event));
        return true;
    }
};

struct Reading {
    bool accepted = false;
    Events events; // only when accepted
};

Reading ours(const std::string &text) {
    RecordedEvents recorded;
    const bool accepted = readStrictJson(text, recorded);
    return {accepted, accepted ? recorded.events : Events()};
}

Reading nlohmanns(const std::string &text) {
    NlohmannEvents recorded;
    bool accepted = false;
    try {
        accepted = nlohmann::json::sax_parse(text.begin(), text.end(), &recorded);
    } catch (const nlohmann::json::exception &) {
        accepted = false;
    }
    return {accepted, accepted ? recorded.events : Events()};
}

std::string printable(const std::string &text) {
    std::string shown;
    for (const unsigned char byte : text) {
        if (byte < 0x20 || byte >= 0x7F) {
            static const char digits[] = "0123456789abcdef";
            shown += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
        } else {
            shown += char(byte);
        }
    }
    return shown;
}

// What the reader must give: nlohmann's reading, except that a zero byte anywhere is a fault.
Reading reference(const std::string &text) {
    if (text.find('\0') != std::string::npos) {
        return {};
    }
    return nlohmanns(text);
}

void expectSameReading(const std::string &text) {
    const Reading expected = reference(text);
    const Reading actual = ours(text);
    EXPECT_EQ(actual.accepted, expected.accepted) << printable(text);
    EXPECT_EQ(actual.events, expected.events) << printable(text);
}

TEST(StrictJsonReader, AcceptsStrictJsonOnlyWithTheValuesNlohmannReads) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {R"({"a": [1, -2, 3.5, true, false, null, "x", {}, []]})", true},
        {" \t\r\n[ ] \n", true},
        {"\"top-level text\"", true},
        {"", false},
        {" ", false},
        {"{} {}", false},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"{\"a\" 1}", false},
        {"{1:2}", false},
        {"['a']", false},
        {"// note\n{}", false},
        {"[1 2]", false},
        {"{]", false},
        // Byte order mark.
        {"\xEF\xBB\xBF{}", true},
        {"\xEF\xBB{}", false},
        {" \xEF\xBB\xBF{}", false},
        // A zero byte anywhere: after a whole value, between tokens, inside a string, first.
        {"{}\0trailing"s, false},
        {"{\"a\": 1}\0 not json }}}"s, false},
        {"{\"a\": 1}\0"s, false},
        {"{\"a\": 1}\n\0\n"s, false},
        {"[1,\0 2]"s, false},
        {"{\"a\":\0}"s, false},
        {"[\"a\0\"]"s, false},
        {"\0{}"s, false},
        {"\xEF\xBB\xBF\0"s, false},
        // Numbers: integer kinds, the edges of their ranges, doubles and what is not a number.
        {"[0, -0, 7, -7, 9223372036854775807, -9223372036854775808]", true},
        {"[18446744073709551615, 18446744073709551616, -9223372036854775809]", true},
        {"[1.0, -0.0, 1e2, 1E+2, 1e-2, 0.5e-0, 123.456e7]", true},
        {"[1e-400, 2.4e-324, 4.9e-324, 1.7976931348623157e308]", true},
        {"[1e400]", false},
        {"[-1e400]", false},
        {"[1" + std::string(400, '0') + "]", false},
        {"[01]", false},
        {"[-01]", false},
        {"[+1]", false},
        {"[.5]", false},
        {"[1.]", false},
        {"[1.e3]", false},
        {"[1e]", false},
        {"[1e+]", false},
        {"[-]", false},
        {"[0x10]", false},
        {"[NaN]", false},
        {"[Infinity]", false},
        {"[1.5.2]", false},
        // Literals.
        {"[tru]", false},
        {"[truex]", false},
        {"[True]", false},
        {"[nul]", false},
        // Escapes.
        {R"(["\" \\ \/ \b \f \n \r \t"])", true},
        {R"(["\u0041\u00e9\u20AC\ud83d\ude00\u0000"])", true},
        {R"(["\a"])", false},
        {R"(["\u12"])", false},
        {R"(["\u12G4"])", false},
        {R"(["\ud83d"])", false},
        {R"(["\ud83d\u0041"])", false},
        {R"(["\ud83dx"])", false},
        {R"(["\ude00"])", false},
        {R"(["\ud83d\ud83d"])", false},
        // UTF-8 inside strings: well-formed only, and raw control characters are faults.
        {"[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\"]", true},
        {"[\"\xC0\xAF\"]", false},
        {"[\"\xC3\"]", false},
        {"[\"\xE0\x80\xAF\"]", false},
        {"[\"\xED\xA0\x80\"]", false},
        {"[\"\xF4\x90\x80\x80\"]", false},
        {"[\"\xF5\x80\x80\x80\"]", false},
        {"[\"\x80\"]", false},
        {"[\"\xFF\"]", false},
        {"[\"tab\there\"]", false},
        {"[\"line\nbreak\"]", false},
        {"[\"\x7F\"]", true},
        {"[\xC3\xA9]", false},
        {"[\"unterminated]", false},
        {"[\"trailing backslash\\", false},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(ours(test.text).accepted, test.accepted) << printable(test.text);
        expectSameReading(test.text);
    }
}

TEST(StrictJsonReader, DeepNestingNeedsNoDeepStack) {
    constexpr std::size_t depth = 200000;
    const std::string balanced = std::string(depth, '[') + std::string(depth, ']');
    const Reading reading = ours(balanced);
    ASSERT_TRUE(reading.accepted);
    EXPECT_EQ(reading.events.size(), 2 * depth);
    EXPECT_EQ(reading.events.front(), "[");
    EXPECT_EQ(reading.events.back(), "]");

    EXPECT_FALSE(ours(std::string(depth, '[') + std::string(depth - 1, ']')).accepted);
    std::string objects;
    for (std::size_t level = 0; level < depth; ++level) {
        objects += "{\"a\":";
    }
    objects += "1" + std::string(depth, '}');
    EXPECT_TRUE(ours(objects).accepted);
}

// Random documents, most of them damaged a little, read by both readers.
class DamagedDocuments {
public:
    explicit DamagedDocuments(unsigned seed) : m_random(seed) {}

    std::string next() {
        std::string text;
        value(text, 0);
        const int damages = pick({0, 0, 1, 1, 1, 2, 3});
        for (int count = 0; count < damages && !text.empty(); ++count) {
            damage(text);
        }
        return text;
    }

private:
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    template <typename T> T pick(std::initializer_list<T> choices) {
        return choices.begin()[below(int(choices.size()))];
    }

    void space(std::string &text) {
        while (below(4) == 0) {
            text += pick({' ', '\n', '\t', '\r'});
        }
    }

    void value(std::string &text, int depth) {
        space(text);
        switch (below(depth < 4 ? 9 : 6)) {
        case 0:
            text += pick<const char *>({"true", "false", "null"});
            break;
        case 1:
        case 2:
            number(text);
            break;
        case 3:
        case 4:
        case 5:
            string(text);
            break;
        case 6:
        case 7: {
            text += '{';
            const int members = below(4);
            for (int index = 0; index < members; ++index) {
                if (index > 0) {
                    text += ',';
                }
                space(text);
                string(text);
                space(text);
                text += ':';
                value(text, depth + 1);
            }
            space(text);
            text += '}';
            break;
        }
        default: {
            text += '[';
            const int elements = below(4);
            for (int index = 0; index < elements; ++index) {
                if (index > 0) {
                    text += ',';
                }
                value(text, depth + 1);
            }
            space(text);
            text += ']';
            break;
        }
        }
        space(text);
    }

    void digits(std::string &text, int most) {
        const int count = 1 + below(most);
        for (int index = 0; index < count; ++index) {
            text += char('0' + below(10));
        }
    }

    void number(std::string &text) {
        if (below(3) == 0) {
            text += pick<const char *>({"0", "-0", "9223372036854775807", "9223372036854775808",
                                        "-9223372036854775808", "-9223372036854775809",
                                        "18446744073709551615", "18446744073709551616", "1e308",
                                        "1.7976931348623157e308", "1.8e308", "4.9e-324", "2e-324",
                                        "1e-400", "0.1", "-2.5E+3"});
            return;
        }
        if (below(2) == 0) {
            text += '-';
        }
        if (below(4) == 0) {
            text += '0';
        } else {
            text += char('1' + below(9));
            if (below(2) == 0) {
                digits(text, 22);
            }
        }
        if (below(3) == 0) {
            text += '.';
            digits(text, 20);
        }
        if (below(3) == 0) {
            text += pick({'e', 'E'});
            text += pick<const char *>({"", "+", "-"});
            digits(text, 4);
        }
    }

    void string(std::string &text) {
        text += '"';
        const int length = below(12);
        for (int index = 0; index < length; ++index) {
            text += pick<const char *>({"a",
                                        "Z",
                                        " ",
                                        "/",
                                        "\\\"",
                                        "\\\\",
                                        "\\/",
                                        "\\b",
                                        "\\n",
                                        "\\t",
                                        "\\u0041",
                                        "\\u00E9",
                                        "\\u0000",
                                        "\\uD83D\\uDE00",
                                        "\\udbff\\udfff",
                                        "\xC3\xA9",
                                        "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80",
                                        "\xEF\xBF\xBF",
                                        "\x7F"});
        }
        text += '"';
    }

    void damage(std::string &text) {
        const auto at = std::size_t(below(int(text.size())));
        switch (below(6)) {
        case 0:
            text[at] = byte();
            break;
        case 1:
            text.insert(at, 1, byte());
            break;
        case 2:
            text.erase(at, 1);
            break;
        case 3:
            text.insert(
                at, pick<const char *>({"\\u",   "\\uD83D", "\\uDE00", "\\",   "\xEF\xBB\xBF",
                                        "1e400", "-",       ".",       "e+",   "tru",
                                        "nul",   ",",       ":",       "[",    "]",
                                        "{",     "}",       "\"",      "\xC3", "\xED\xA0\x80"}));
            break;
        case 4:
            text.resize(at);
            break;
        default: {
            const auto from = std::size_t(below(int(text.size())));
            text.insert(at, text.substr(from, std::size_t(below(8))));
            break;
        }
        }
    }

    char byte() {
        return pick({'{',    '}',    '[',    ']',    ':',    ',',    '"',    '\\',   '/',
                     ' ',    '0',    '1',    '9',    '-',    '+',    '.',    'e',    'E',
                     't',    'n',    'u',    'd',    'D',    'x',    '\t',   '\n',   '\0',
                     '\x01', '\x1F', '\x7F', '\x80', '\xBF', '\xC0', '\xC2', '\xE0', '\xED',
                     '\xEF', '\xF0', '\xF4', '\xF5', '\xFF'});
    }

    std::mt19937 m_random;
};

TEST(StrictJsonReader, AgreesWithNlohmannOnRandomlyDamagedDocuments) {
    DamagedDocuments documents(20261216);
    int accepted = 0;
    for (int round = 0; round < 30000; ++round) {
        const std::string text = documents.next();
        const Reading expected = reference(text);
        const Reading actual = ours(text);
        ASSERT_EQ(actual.accepted, expected.accepted) << printable(text);
        ASSERT_EQ(actual.events, expected.events) << printable(text);
        accepted += expected.accepted ? 1 : 0;
    }
    // Both verdicts must be well represented, or the comparison proves little.
    EXPECT_GT(accepted, 3000);
    EXPECT_LT(accepted, 27000);
}

} // namespace
