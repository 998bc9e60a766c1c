#include "links/PropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstring>
#include <vector>

// A binary property list ("bplist00") read defensively: the file is untrusted, so every count,
// offset and reference is checked against the data before it is used, nesting is bounded and a
// reference cycle is refused. An object that several containers share is read once; its height
// is kept so that reaching it again from deeper down cannot nest the result past the bound.
namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
// 2001-01-01T00:00:00Z, the epoch of property-list dates, in Unix seconds.
constexpr qint64 referenceDateSeconds = 978307200;

class BinaryPropertyListReader {
public:
    explicit BinaryPropertyListReader(const QByteArray &bytes) : bytes_(bytes) {}

    std::optional<QVariant> read() {
        if (bytes_.size() < headerSize + trailerSize)
            return std::nullopt;
        const qsizetype trailer = bytes_.size() - trailerSize;
        offsetSize_ = byteAt(trailer + 6);
        referenceSize_ = byteAt(trailer + 7);
        const std::optional<quint64> objectCount = unsignedAt(trailer + 8, 8);
        const std::optional<quint64> topObject = unsignedAt(trailer + 16, 8);
        const std::optional<quint64> tableOffset = unsignedAt(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8)
            return std::nullopt;
        if (!objectCount || !topObject || !tableOffset || *objectCount == 0 ||
            *topObject >= *objectCount || *tableOffset < quint64(headerSize) ||
            *tableOffset >= quint64(trailer))
            return std::nullopt;
        // The offset table lies between the objects and the trailer.
        if (*objectCount > (quint64(trailer) - *tableOffset) / quint64(offsetSize_))
            return std::nullopt;
        objectCount_ = qsizetype(*objectCount);
        tableOffset_ = qsizetype(*tableOffset);
        state_.assign(size_t(objectCount_), State::unread);
        heights_.assign(size_t(objectCount_), 0);
        return object(qsizetype(*topObject), 0);
    }

private:
    enum class State : char { unread, reading, read };

    int byteAt(qsizetype at) const { return quint8(bytes_.at(at)); }

    bool inObjects(qsizetype at, qsizetype length) const {
        return at >= headerSize && length >= 0 && at <= tableOffset_ && length <= tableOffset_ - at;
    }

    std::optional<quint64> unsignedAt(qsizetype at, int size) const {
        if (at < 0 || size < 1 || size > 8 || at > bytes_.size() - size)
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint64(byteAt(at + i));
        return value;
    }

    std::optional<QVariant> object(qsizetype index, int depth) {
        if (index < 0 || index >= objectCount_ || depth > PropertyList::maximumDepth)
            return std::nullopt;
        switch (state_[size_t(index)]) {
        case State::read:
            if (depth + heights_[size_t(index)] > PropertyList::maximumDepth)
                return std::nullopt;
            return values_.value(index);
        case State::reading:
            return std::nullopt; // a container that holds itself
        case State::unread:
            break;
        }
        const std::optional<quint64> offset =
            unsignedAt(tableOffset_ + index * offsetSize_, offsetSize_);
        if (!offset || *offset < quint64(headerSize) || *offset >= quint64(tableOffset_))
            return std::nullopt;
        state_[size_t(index)] = State::reading;
        int height = 0;
        std::optional<QVariant> value = objectAt(qsizetype(*offset), depth, height);
        if (!value)
            return std::nullopt;
        state_[size_t(index)] = State::read;
        heights_[size_t(index)] = height;
        values_.insert(index, *value);
        return value;
    }

    // The length that follows a marker's low nibble: the nibble itself, or an integer object
    // when the nibble is 0xF. `at` moves past what was read.
    std::optional<qsizetype> length(int nibble, qsizetype &at) const {
        if (nibble != 0xF)
            return nibble;
        if (!inObjects(at, 1) || (byteAt(at) & 0xF0) != 0x10)
            return std::nullopt;
        const int size = 1 << (byteAt(at) & 0x0F);
        if (size > 8 || !inObjects(at + 1, size))
            return std::nullopt;
        const std::optional<quint64> value = unsignedAt(at + 1, size);
        at += 1 + size;
        if (!value || *value > quint64(tableOffset_))
            return std::nullopt;
        return qsizetype(*value);
    }

    // `height` becomes how many levels of containers the object holds (0 for a scalar).
    std::optional<QVariant> objectAt(qsizetype at, int depth, int &height) {
        const int marker = byteAt(at);
        const int nibble = marker & 0x0F;
        ++at;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            if (marker == 0x00)
                return QVariant();
            return std::nullopt;
        case 0x1:
            return integerAt(at, nibble);
        case 0x2:
            return realAt(at, nibble);
        case 0x3:
            if (marker != 0x33)
                return std::nullopt;
            return dateAt(at);
        case 0x4:
        case 0x5:
        case 0x6:
            return bytesAt(at, marker >> 4, nibble);
        case 0x8:
            return unsignedFrom(at, nibble + 1);
        case 0xA:
        case 0xC:
            return arrayAt(at, nibble, depth, height);
        case 0xD:
            return dictionaryAt(at, nibble, depth, height);
        default:
            return std::nullopt;
        }
    }

    std::optional<QVariant> unsignedFrom(qsizetype at, int size) const {
        if (size > 8 || !inObjects(at, size))
            return std::nullopt;
        return QVariant(unsignedAt(at, size).value());
    }

    std::optional<QVariant> integerAt(qsizetype at, int nibble) const {
        if (nibble == 4) { // 128-bit: only values that fit in 64 bits are kept
            if (!inObjects(at, 16))
                return std::nullopt;
            return QVariant(qint64(unsignedAt(at + 8, 8).value()));
        }
        const int size = 1 << nibble;
        if (nibble > 3 || !inObjects(at, size))
            return std::nullopt;
        const quint64 value = unsignedAt(at, size).value();
        // Eight-byte integers are signed; shorter ones are unsigned.
        return size == 8 ? QVariant(qint64(value)) : QVariant(value);
    }

    std::optional<QVariant> realAt(qsizetype at, int nibble) const {
        if (nibble == 2 && inObjects(at, 4)) {
            const quint32 bits = quint32(unsignedAt(at, 4).value());
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return QVariant(double(value));
        }
        if (nibble == 3 && inObjects(at, 8))
            return QVariant(doubleAt(at));
        return std::nullopt;
    }

    double doubleAt(qsizetype at) const {
        const quint64 bits = unsignedAt(at, 8).value();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    std::optional<QVariant> dateAt(qsizetype at) const {
        if (!inObjects(at, 8))
            return std::nullopt;
        const double seconds = doubleAt(at);
        if (!(seconds > -1e11 && seconds < 1e11))
            return std::nullopt;
        return QVariant(QDateTime::fromMSecsSinceEpoch(
            qint64((seconds + double(referenceDateSeconds)) * 1000.0), Qt::UTC));
    }

    std::optional<QVariant> bytesAt(qsizetype at, int kind, int nibble) const {
        const std::optional<qsizetype> count = length(nibble, at);
        if (!count)
            return std::nullopt;
        const qsizetype size = kind == 0x6 ? *count * 2 : *count;
        if (*count > tableOffset_ || !inObjects(at, size))
            return std::nullopt;
        const QByteArray raw = bytes_.mid(at, size);
        if (kind == 0x4)
            return QVariant(raw);
        if (kind == 0x5) {
            for (char c : raw) {
                if (quint8(c) > 0x7F)
                    return std::nullopt;
            }
            return QVariant(QString::fromLatin1(raw));
        }
        QString text(*count, Qt::Uninitialized);
        for (qsizetype i = 0; i < *count; ++i)
            text[i] = QChar(char16_t(unsignedAt(at + 2 * i, 2).value()));
        return QVariant(text);
    }

    std::optional<std::vector<qsizetype>> references(qsizetype &at, qsizetype count) const {
        if (count > tableOffset_ / referenceSize_ || !inObjects(at, count * referenceSize_))
            return std::nullopt;
        std::vector<qsizetype> refs;
        refs.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            const quint64 ref = unsignedAt(at + i * referenceSize_, referenceSize_).value();
            if (ref >= quint64(objectCount_))
                return std::nullopt;
            refs.push_back(qsizetype(ref));
        }
        at += count * referenceSize_;
        return refs;
    }

    // The height of a container that holds `refs`.
    int heightAbove(const std::vector<qsizetype> &refs) const {
        int height = 0;
        for (qsizetype ref : refs)
            height = std::max(height, heights_[size_t(ref)] + 1);
        return height;
    }

    std::optional<QVariant> arrayAt(qsizetype at, int nibble, int depth, int &height) {
        const std::optional<qsizetype> count = length(nibble, at);
        if (!count)
            return std::nullopt;
        const std::optional<std::vector<qsizetype>> refs = references(at, *count);
        if (!refs)
            return std::nullopt;
        QVariantList array;
        for (qsizetype ref : *refs) {
            std::optional<QVariant> value = object(ref, depth + 1);
            if (!value)
                return std::nullopt;
            array.append(*value);
        }
        height = heightAbove(*refs);
        return QVariant(array);
    }

    std::optional<QVariant> dictionaryAt(qsizetype at, int nibble, int depth, int &height) {
        const std::optional<qsizetype> count = length(nibble, at);
        if (!count)
            return std::nullopt;
        const std::optional<std::vector<qsizetype>> keys = references(at, *count);
        const std::optional<std::vector<qsizetype>> values =
            keys ? references(at, *count) : std::nullopt;
        if (!values)
            return std::nullopt;
        QVariantMap dictionary;
        for (qsizetype i = 0; i < *count; ++i) {
            const std::optional<QVariant> key = object((*keys)[size_t(i)], depth + 1);
            if (!key || key->typeId() != QMetaType::QString)
                return std::nullopt;
            std::optional<QVariant> value = object((*values)[size_t(i)], depth + 1);
            if (!value)
                return std::nullopt;
            dictionary.insert(key->toString(), *value);
        }
        height = std::max(heightAbove(*keys), heightAbove(*values));
        return QVariant(dictionary);
    }

    const QByteArray &bytes_;
    int offsetSize_ = 0;
    int referenceSize_ = 0;
    qsizetype objectCount_ = 0;
    qsizetype tableOffset_ = 0;
    std::vector<State> state_;
    std::vector<int> heights_;          // of the objects read so far
    QHash<qsizetype, QVariant> values_; // objects read so far, shared references read once
};

} // namespace

namespace PropertyList {

std::optional<QVariant> parseBinary(const QByteArray &bytes) {
    if (!bytes.startsWith("bplist00"))
        return std::nullopt;
    return BinaryPropertyListReader(bytes).read();
}

} // namespace PropertyList
