#include "model/WebHost.h"

#include "model/HostSpelling.h"
#include "platform/HexDigit.h"

#include <QByteArray>
#include <QList>
#include <array>

namespace {

using IPv4Address = quint32;
using IPv6Address = std::array<quint16, 8>;

// Larger than any IPv4 address: numbers are counted up to here and no further.
constexpr quint64 tooLarge = quint64(1) << 33;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// One dotted part of an IPv4 address: decimal, octal after a leading "0", or hexadecimal after
// "0x". The empty text after "0x" is zero.
std::optional<quint64> ipv4Number(QStringView input) {
    if (input.isEmpty())
        return std::nullopt;
    int radix = 10;
    if (input.size() >= 2 && input[0] == u'0' && (input[1] == u'x' || input[1] == u'X')) {
        input = input.sliced(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == u'0') {
        input = input.sliced(1);
        radix = 8;
    }
    quint64 value = 0;
    for (const QChar c : input) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= radix)
            return std::nullopt;
        value = std::min(value * radix + digit, tooLarge);
    }
    return value;
}

// The dotted parts, without one empty part after a final dot ("127.0.0.1." is 127.0.0.1).
QList<QStringView> ipv4Parts(QStringView input) {
    QList<QStringView> parts = input.split(u'.');
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

bool endsInANumber(QStringView input) {
    const QList<QStringView> parts = ipv4Parts(input);
    const QStringView last = parts.last();
    if (last.isEmpty())
        return false;
    return std::all_of(last.begin(), last.end(), isDigit) || ipv4Number(last).has_value();
}

std::optional<IPv4Address> ipv4(QStringView input) {
    const QList<QStringView> parts = ipv4Parts(input);
    if (parts.size() > 4)
        return std::nullopt;
    QList<quint64> numbers;
    for (const QStringView part : parts) {
        const std::optional<quint64> number = ipv4Number(part);
        if (!number)
            return std::nullopt;
        numbers.append(*number);
    }
    quint64 address = numbers.takeLast();
    if (address >= quint64(1) << (8 * (4 - numbers.size())))
        return std::nullopt;
    for (qsizetype index = 0; index < numbers.size(); ++index) {
        if (numbers[index] > 255)
            return std::nullopt;
        address += numbers[index] << (8 * (3 - index));
    }
    return IPv4Address(address);
}

QString serialized(IPv4Address address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

// An IPv6 address without its brackets: up to eight hexadecimal pieces, one "::" for a run of
// zero pieces, and an IPv4 address in dotted decimal for the last two pieces.
class IPv6Reader {
public:
    explicit IPv6Reader(QStringView input) : input_(input) {}

    std::optional<IPv6Address> read() {
        IPv6Address address{};
        int pieceIndex = 0;
        std::optional<int> compress;
        if (c() == u':') {
            if (at(1) != u':')
                return std::nullopt;
            pointer_ += 2;
            compress = ++pieceIndex;
        }
        while (!atEnd()) {
            if (pieceIndex == 8)
                return std::nullopt;
            if (c() == u':') {
                if (compress)
                    return std::nullopt;
                ++pointer_;
                compress = ++pieceIndex;
                continue;
            }
            int value = 0;
            int length = 0;
            while (length < 4 && hexDigitValue(c()) >= 0) {
                value = value * 0x10 + hexDigitValue(c());
                ++pointer_;
                ++length;
            }
            if (c() == u'.') {
                if (length == 0 || pieceIndex > 6)
                    return std::nullopt;
                pointer_ -= length;
                if (!readIPv4(address, pieceIndex))
                    return std::nullopt;
                break;
            }
            if (c() == u':') {
                ++pointer_;
                if (atEnd())
                    return std::nullopt;
            } else if (!atEnd()) {
                return std::nullopt;
            }
            address[pieceIndex++] = quint16(value);
        }
        if (compress) {
            int swaps = pieceIndex - *compress;
            pieceIndex = 7;
            while (pieceIndex != 0 && swaps > 0) {
                std::swap(address[pieceIndex], address[*compress + swaps - 1]);
                --pieceIndex;
                --swaps;
            }
        } else if (pieceIndex != 8) {
            return std::nullopt;
        }
        return address;
    }

private:
    bool atEnd() const { return pointer_ >= input_.size(); }
    QChar c() const { return at(0); }
    QChar at(qsizetype offset) const {
        return pointer_ + offset < input_.size() ? input_[pointer_ + offset] : QChar();
    }

    // Four decimal numbers of 0 to 255 without leading zeros, into two pieces.
    bool readIPv4(IPv6Address &address, int &pieceIndex) {
        int numbersSeen = 0;
        while (!atEnd()) {
            if (numbersSeen > 0) {
                if (c() != u'.' || numbersSeen >= 4)
                    return false;
                ++pointer_;
            }
            if (!isDigit(c()))
                return false;
            std::optional<int> ipv4Piece;
            while (isDigit(c())) {
                const int number = c().unicode() - u'0';
                if (!ipv4Piece)
                    ipv4Piece = number;
                else if (*ipv4Piece == 0)
                    return false;
                else
                    ipv4Piece = *ipv4Piece * 10 + number;
                if (*ipv4Piece > 255)
                    return false;
                ++pointer_;
            }
            address[pieceIndex] = quint16(address[pieceIndex] * 0x100 + *ipv4Piece);
            ++numbersSeen;
            if (numbersSeen == 2 || numbersSeen == 4)
                ++pieceIndex;
        }
        return numbersSeen == 4;
    }

    QStringView input_;
    qsizetype pointer_ = 0;
};

// The first piece of the longest run of two or more zero pieces, which "::" stands for.
std::optional<int> compressedPieceIndex(const IPv6Address &address) {
    std::optional<int> longestIndex;
    int longestSize = 1;
    std::optional<int> foundIndex;
    int foundSize = 0;
    for (int index = 0; index < 8; ++index) {
        if (address[index] != 0) {
            if (foundSize > longestSize) {
                longestIndex = foundIndex;
                longestSize = foundSize;
            }
            foundIndex.reset();
            foundSize = 0;
        } else {
            if (!foundIndex)
                foundIndex = index;
            ++foundSize;
        }
    }
    return foundSize > longestSize ? foundIndex : longestIndex;
}

QString serialized(const IPv6Address &address) {
    QString output = QStringLiteral("[");
    const std::optional<int> compress = compressedPieceIndex(address);
    bool ignoreZero = false;
    for (int index = 0; index < 8; ++index) {
        if (ignoreZero && address[index] == 0)
            continue;
        ignoreZero = false;
        if (compress == index) {
            output += index == 0 ? QStringLiteral("::") : QStringLiteral(":");
            ignoreZero = true;
            continue;
        }
        output += QString::number(address[index], 16);
        if (index != 7)
            output += u':';
    }
    return output + u']';
}

std::optional<QString> bracketedIPv6(QStringView text) {
    if (const std::optional<IPv6Address> address = IPv6Reader(text).read())
        return serialized(*address);
    return std::nullopt;
}

bool isForbiddenDomainCharacter(QChar c) {
    return c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringView(u"#%/:<>?@[\\]^|").contains(c);
}

// Lower-case ASCII, other scripts mapped by IDNA; none when IDNA refuses a label, or when the
// result holds a character no domain may hold.
std::optional<QString> domainToAscii(const QString &domain) {
    const QString ascii =
        HostSpelling::isAscii(domain) ? domain.toLower() : HostSpelling::asciiCompatible(domain);
    if (ascii.isEmpty() || std::any_of(ascii.begin(), ascii.end(), isForbiddenDomainCharacter))
        return std::nullopt;
    return ascii;
}

} // namespace

namespace WebHost {

std::optional<QString> read(QStringView written) {
    if (written.startsWith(u'[')) {
        if (!written.endsWith(u']'))
            return std::nullopt;
        return bracketedIPv6(written.sliced(1, written.size() - 2));
    }
    if (written.isEmpty())
        return std::nullopt;
    const QString domain =
        QString::fromUtf8(QByteArray::fromPercentEncoding(written.toString().toUtf8()));
    const std::optional<QString> ascii = domainToAscii(domain);
    if (!ascii || !endsInANumber(*ascii))
        return ascii;
    if (const std::optional<IPv4Address> address = ipv4(*ascii))
        return serialized(*address);
    return std::nullopt;
}

std::optional<QString> address(QStringView text) {
    if (text.startsWith(u'[') && text.endsWith(u']'))
        return bracketedIPv6(text.sliced(1, text.size() - 2));
    if (text.contains(u':'))
        return bracketedIPv6(text);
    if (text.isEmpty() || !HostSpelling::isAscii(text) || !endsInANumber(text))
        return std::nullopt;
    if (const std::optional<IPv4Address> address = ipv4(text))
        return serialized(*address);
    return std::nullopt;
}

bool isAddress(QStringView host) {
    return host.startsWith(u'[') || (!host.isEmpty() && endsInANumber(host));
}

} // namespace WebHost
