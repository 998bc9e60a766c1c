#include "links/PropertyList.h"
#include "links/StrictText.h"
#include "platform/HexDigit.h"

#include <QVariantList>
#include <QVariantMap>

// The old text format of property lists: { key = value; }, ( a, b ), "quoted" or bare strings,
// <hex data> and C comments. A file with only "key = value;" entries, without braces, is a
// dictionary too.
namespace {

// UTF-16 when it starts with its byte-order mark, else UTF-8.
std::optional<QString> decodedText(const QByteArray &bytes) {
    const bool utf16 = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
    return strictText(bytes, utf16 ? QStringDecoder::Utf16 : QStringDecoder::Utf8);
}

bool isBareStringCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'$' || c == u'/' || c == u':' || c == u'.' || c == u'-';
}

class OpenStepReader {
public:
    explicit OpenStepReader(QStringView text) : text_(text) {}

    std::optional<QVariant> read() {
        std::optional<QVariant> value = readValue(0);
        if (value && atEnd())
            return value;
        // Not one value: perhaps a dictionary written without its braces.
        position_ = 0;
        QVariantMap entries;
        if (!readEntries(entries, 0) || !atEnd())
            return std::nullopt;
        return entries;
    }

private:
    bool atEnd() {
        skipSpaceAndComments();
        return position_ >= text_.size();
    }

    QChar peek() const { return position_ < text_.size() ? text_[position_] : QChar(); }

    bool take(QChar expected) {
        skipSpaceAndComments();
        if (peek() != expected)
            return false;
        ++position_;
        return true;
    }

    void skipSpaceAndComments() {
        while (position_ < text_.size()) {
            const QStringView rest = text_.sliced(position_);
            if (rest.front().isSpace()) {
                ++position_;
            } else if (rest.startsWith(u"//")) {
                const qsizetype end = rest.indexOf(u'\n');
                position_ = end < 0 ? text_.size() : position_ + end + 1;
            } else if (rest.startsWith(u"/*")) {
                const qsizetype end = rest.indexOf(u"*/", 2);
                // An unclosed comment runs to the end, where the value it cuts off fails.
                position_ = end < 0 ? text_.size() : position_ + end + 2;
            } else {
                return;
            }
        }
    }

    std::optional<QVariant> readValue(int depth) {
        if (depth > PropertyList::maximumDepth)
            return std::nullopt;
        skipSpaceAndComments();
        const QChar first = peek();
        if (first == u'{')
            return readDictionary(depth);
        if (first == u'(')
            return readArray(depth);
        if (first == u'<')
            return readData();
        if (std::optional<QString> string = readString())
            return *string;
        return std::nullopt;
    }

    std::optional<QVariant> readDictionary(int depth) {
        ++position_;
        QVariantMap entries;
        if (!readEntries(entries, depth) || !take(u'}'))
            return std::nullopt;
        return entries;
    }

    // "key = value;" entries, up to a closing brace or the end.
    bool readEntries(QVariantMap &entries, int depth) {
        for (;;) {
            skipSpaceAndComments();
            if (position_ >= text_.size() || peek() == u'}')
                return true;
            const std::optional<QString> key = readString();
            if (!key || !take(u'='))
                return false;
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value || !take(u';'))
                return false;
            entries.insert(*key, *value);
        }
    }

    std::optional<QVariant> readArray(int depth) {
        ++position_;
        QVariantList items;
        for (;;) {
            if (take(u')'))
                return items;
            std::optional<QVariant> item = readValue(depth + 1);
            if (!item)
                return std::nullopt;
            items.append(*item);
            // Items are separated by commas; one after the last is allowed.
            if (!take(u',')) {
                if (!take(u')'))
                    return std::nullopt;
                return items;
            }
        }
    }

    std::optional<QVariant> readData() {
        ++position_;
        QByteArray data;
        int high = -1;
        for (;;) {
            skipSpaceAndComments();
            const QChar c = peek();
            ++position_;
            if (c == u'>')
                return high < 0 ? std::optional<QVariant>(data) : std::nullopt;
            const int nibble = hexDigitValue(c);
            if (nibble < 0)
                return std::nullopt;
            if (high < 0) {
                high = nibble;
            } else {
                data.append(char(high << 4 | nibble));
                high = -1;
            }
        }
    }

    std::optional<QString> readString() {
        skipSpaceAndComments();
        const QChar first = peek();
        if (first == u'"' || first == u'\'')
            return readQuotedString(first);
        const qsizetype start = position_;
        while (position_ < text_.size() && isBareStringCharacter(text_[position_]))
            ++position_;
        if (position_ == start)
            return std::nullopt;
        return text_.sliced(start, position_ - start).toString();
    }

    std::optional<QString> readQuotedString(QChar quote) {
        ++position_;
        QString string;
        while (position_ < text_.size()) {
            const QChar c = text_[position_++];
            if (c == quote)
                return string;
            if (c != u'\\') {
                string.append(c);
                continue;
            }
            if (position_ >= text_.size())
                break;
            string.append(readEscape());
        }
        return std::nullopt;
    }

    // After a backslash: a C escape, up to three octal digits, or \U and up to four hex digits.
    QChar readEscape() {
        static constexpr std::pair<char16_t, char16_t> controls[] = {
            {u'a', u'\a'}, {u'b', u'\b'}, {u'f', u'\f'}, {u'n', u'\n'},
            {u'r', u'\r'}, {u't', u'\t'}, {u'v', u'\v'}};
        const QChar c = text_[position_++];
        for (const auto &[letter, control] : controls) {
            if (c == letter)
                return QChar(control);
        }
        if (c == u'U')
            return QChar(char16_t(readDigits(16, 4, 0)));
        if (c >= u'0' && c <= u'7')
            return QChar(char16_t(readDigits(8, 2, c.unicode() - u'0')));
        return c;
    }

    int readDigits(int base, int most, int value) {
        for (int i = 0; i < most && position_ < text_.size(); ++i) {
            const int digit = hexDigitValue(text_[position_]);
            if (digit < 0 || digit >= base)
                break;
            value = value * base + digit;
            ++position_;
        }
        return value;
    }

    QStringView text_;
    qsizetype position_ = 0;
};

} // namespace

namespace PropertyList {

std::optional<QVariant> parseOpenStep(const QByteArray &bytes) {
    const std::optional<QString> text = decodedText(bytes);
    if (!text)
        return std::nullopt;
    return OpenStepReader(*text).read();
}

} // namespace PropertyList
