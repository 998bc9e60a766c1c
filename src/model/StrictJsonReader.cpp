#include "model/StrictJsonReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// A double as C reads it, whatever the process locale says the decimal point is.
double cLocaleDouble(const std::string &written) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(written.c_str(), nullptr, cLocale);
}

// Bytes a string holds as they are: printable ASCII other than the quote and the backslash.
constexpr std::array<bool, 256> plainStringBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) {
        plain[std::size_t(byte)] = byte != '"' && byte != '\\';
    }
    return plain;
}();

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void appendUtf8(std::string &out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

class Reader {
public:
    Reader(std::string_view text, JsonEvents &events)
        : m_position(text.data()), m_end(text.data() + text.size()), m_events(events) {}

    bool document() {
        if (!skipByteOrderMark()) {
            return false;
        }
        while (true) {
            if (!value()) {
                return false;
            }
            if (m_openedContainer) {
                m_openedContainer = false;
                continue; // its first element comes next
            }
            // After a value: close what is finished, then expect the next element or key.
            while (true) {
                skipWhiteSpace();
                if (m_containers.empty()) {
                    return m_position == m_end;
                }
                if (m_position == m_end) {
                    return false;
                }
                const bool inObject = m_containers.back();
                const char next = *m_position++;
                if (next == ',') {
                    if (inObject && !memberName()) {
                        return false;
                    }
                    break;
                }
                if (next != (inObject ? '}' : ']')) {
                    return false;
                }
                m_containers.pop_back();
                inObject ? m_events.endObject() : m_events.endArray();
            }
        }
    }

private:
    bool skipByteOrderMark() {
        if (m_position != m_end && *m_position == '\xEF') {
            if (m_end - m_position < 3 || m_position[1] != '\xBB' || m_position[2] != '\xBF') {
                return false;
            }
            m_position += 3;
        }
        return true;
    }

    // Scans run on a local pointer: the member would be written back on every byte.
    void skipWhiteSpace() {
        const char *scan = m_position;
        while (scan != m_end && (*scan == ' ' || *scan == '\n' || *scan == '\r' || *scan == '\t')) {
            ++scan;
        }
        m_position = scan;
    }

    const char *pastPlainBytes(const char *scan) const {
        while (scan != m_end && plainStringBytes[static_cast<unsigned char>(*scan)]) {
            ++scan;
        }
        return scan;
    }

    // One value. A container that is not empty is only opened (its first key read) and left for
    // `document` to continue, so deep nesting never deepens the call stack.
    bool value() {
        skipWhiteSpace();
        if (m_position == m_end) {
            return false;
        }
        switch (*m_position) {
        case '{':
            ++m_position;
            m_events.startObject();
            skipWhiteSpace();
            if (m_position != m_end && *m_position == '}') {
                ++m_position;
                m_events.endObject();
                return true;
            }
            m_containers.push_back(true);
            m_openedContainer = true;
            return memberName();
        case '[':
            ++m_position;
            m_events.startArray();
            skipWhiteSpace();
            if (m_position != m_end && *m_position == ']') {
                ++m_position;
                m_events.endArray();
                return true;
            }
            m_containers.push_back(false);
            m_openedContainer = true;
            return true;
        case '"': {
            std::string_view text;
            if (!string(text)) {
                return false;
            }
            m_events.string(text);
            return true;
        }
        case 't':
            return literal("true", [this] { m_events.boolean(true); });
        case 'f':
            return literal("false", [this] { m_events.boolean(false); });
        case 'n':
            return literal("null", [this] { m_events.null(); });
        default:
            return number();
        }
    }

    // A key and its colon; its value comes next.
    bool memberName() {
        skipWhiteSpace();
        std::string_view name;
        if (m_position == m_end || *m_position != '"' || !string(name)) {
            return false;
        }
        m_events.key(name);
        skipWhiteSpace();
        if (m_position == m_end || *m_position != ':') {
            return false;
        }
        ++m_position;
        return true;
    }

    template <typename Report> bool literal(std::string_view word, Report report) {
        if (std::size_t(m_end - m_position) < word.size() ||
            std::memcmp(m_position, word.data(), word.size()) != 0) {
            return false;
        }
        m_position += word.size();
        report();
        return true;
    }

    // A string from its opening quote. Without escapes the text is a view of the input.
    bool string(std::string_view &text) {
        const char *start = ++m_position;
        bool escaped = false;
        while (true) {
            m_position = pastPlainBytes(m_position);
            if (m_position == m_end) {
                return false;
            }
            const auto byte = static_cast<unsigned char>(*m_position);
            if (byte == '"') {
                if (escaped) {
                    m_scratch.append(start, m_position);
                    text = m_scratch;
                } else {
                    text = std::string_view(start, std::size_t(m_position - start));
                }
                ++m_position;
                return true;
            }
            if (byte < 0x20) {
                return false;
            }
            if (byte == '\\') {
                if (!escaped) {
                    m_scratch.clear();
                    escaped = true;
                }
                m_scratch.append(start, m_position);
                if (!escape()) {
                    return false;
                }
                start = m_position;
            } else if (!utf8Sequence()) {
                return false;
            }
        }
    }

    // One escape from its backslash, resolved into the scratch text.
    bool escape() {
        ++m_position;
        if (m_position == m_end) {
            return false;
        }
        const char kind = *m_position++;
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            m_scratch += kind;
            return true;
        case 'b':
            m_scratch += '\b';
            return true;
        case 'f':
            m_scratch += '\f';
            return true;
        case 'n':
            m_scratch += '\n';
            return true;
        case 'r':
            m_scratch += '\r';
            return true;
        case 't':
            m_scratch += '\t';
            return true;
        case 'u':
            return unicodeEscape();
        default:
            return false;
        }
    }

    bool fourHexDigits(char32_t &unit) {
        if (m_end - m_position < 4) {
            return false;
        }
        unit = 0;
        for (int index = 0; index < 4; ++index) {
            const int digit = hexDigit(m_position[index]);
            if (digit < 0) {
                return false;
            }
            unit = unit * 16 + char32_t(digit);
        }
        m_position += 4;
        return true;
    }

    // After "\u": a code unit, or a high surrogate that must be followed by "\u" and a low one.
    bool unicodeEscape() {
        char32_t unit = 0;
        if (!fourHexDigits(unit)) {
            return false;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t low = 0;
            if (m_end - m_position < 2 || m_position[0] != '\\' || m_position[1] != 'u') {
                return false;
            }
            m_position += 2;
            if (!fourHexDigits(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(m_scratch, unit);
        return true;
    }

    // A well-formed multi-byte UTF-8 sequence: no overlong forms, surrogates or values past
    // U+10FFFF.
    bool utf8Sequence() {
        const auto lead = static_cast<unsigned char>(*m_position);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        int continuations = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (m_end - m_position <= continuations) {
            return false;
        }
        for (int index = 1; index <= continuations; ++index) {
            const auto byte = static_cast<unsigned char>(m_position[index]);
            if (byte < low || byte > high) {
                return false;
            }
            low = 0x80;
            high = 0xBF;
        }
        m_position += continuations + 1;
        return true;
    }

    bool digit() const { return m_position != m_end && *m_position >= '0' && *m_position <= '9'; }

    void skipDigits() {
        while (digit()) {
            ++m_position;
        }
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number() {
        const char *start = m_position;
        const bool negative = *m_position == '-';
        if (negative) {
            ++m_position;
        }
        if (!digit()) {
            return false;
        }
        if (*m_position++ != '0') {
            skipDigits();
        }
        bool whole = true;
        if (m_position != m_end && *m_position == '.') {
            ++m_position;
            if (!digit()) {
                return false;
            }
            skipDigits();
            whole = false;
        }
        if (m_position != m_end && (*m_position == 'e' || *m_position == 'E')) {
            ++m_position;
            if (m_position != m_end && (*m_position == '+' || *m_position == '-')) {
                ++m_position;
            }
            if (!digit()) {
                return false;
            }
            skipDigits();
            whole = false;
        }
        if (whole && wholeNumber(start, negative)) {
            return true;
        }
        return floating(start);
    }

    // A whole number that fits its integer kind; otherwise it is read as a double.
    bool wholeNumber(const char *start, bool negative) {
        if (negative) {
            std::int64_t value = 0;
            if (std::from_chars(start, m_position, value).ec != std::errc()) {
                return false;
            }
            m_events.integer(value);
        } else {
            std::uint64_t value = 0;
            if (std::from_chars(start, m_position, value).ec != std::errc()) {
                return false;
            }
            m_events.unsignedInteger(value);
        }
        return true;
    }

    bool floating(const char *start) {
        double value = 0;
        const std::from_chars_result read = std::from_chars(start, m_position, value);
        if (read.ec == std::errc::result_out_of_range) {
            // Past the double range, or a value that rounds to a tiny one or zero.
            value = cLocaleDouble(std::string(start, m_position));
        } else if (read.ec != std::errc()) {
            return false;
        }
        if (!std::isfinite(value)) {
            return false;
        }
        m_events.floating(value, std::string_view(start, std::size_t(m_position - start)));
        return true;
    }

    const char *m_position;
    const char *m_end;
    JsonEvents &m_events;
    std::vector<bool> m_containers; // open containers, innermost last: true for an object
    bool m_openedContainer = false;
    std::string m_scratch;
};

} // namespace

bool readStrictJson(std::string_view text, JsonEvents &events) {
    return Reader(text, events).document();
}
