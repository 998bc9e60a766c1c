#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// Builds small binary property lists ("bplist00") object by object, so tests can write exactly
// the structure, and exactly the damage, they need. References are one byte wide, offsets two.
class BinaryPlistWriter {
public:
    // Each returns the new object's index.
    int string(const QString &text) {
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        QByteArray object = marker(ascii ? 0x50 : 0x60, text.size());
        if (ascii) {
            object += text.toLatin1();
        } else {
            for (QChar c : text) {
                object += char(c.unicode() >> 8);
                object += char(c.unicode() & 0xFF);
            }
        }
        return add(object);
    }
    int integer(std::uint8_t value) { return add(QByteArray(1, char(0x10)) + char(value)); }
    int array(const QList<int> &elements) {
        QByteArray object = marker(0xA0, elements.size());
        for (int element : elements)
            object += char(element);
        return add(object);
    }
    int dictionary(const QList<std::pair<int, int>> &entries) {
        QByteArray object = marker(0xD0, entries.size());
        for (const auto &entry : entries)
            object += char(entry.first);
        for (const auto &entry : entries)
            object += char(entry.second);
        return add(object);
    }
    // Reserves an index whose object is written later (for containers that refer to themselves).
    int reserve() { return add({}); }
    void replace(int index, const QByteArray &object) { objects_[index] = object; }

    QByteArray bytes(int topObject) const {
        QByteArray data("bplist00");
        QList<int> offsets;
        for (const QByteArray &object : objects_) {
            offsets.append(int(data.size()));
            data += object;
        }
        const int tableOffset = int(data.size());
        for (int offset : offsets) {
            data += char(offset >> 8);
            data += char(offset & 0xFF);
        }
        QByteArray trailer(32, '\0');
        trailer[6] = 2; // offset size
        trailer[7] = 1; // reference size
        trailer[15] = char(objects_.size());
        trailer[23] = char(topObject);
        trailer[30] = char(tableOffset >> 8);
        trailer[31] = char(tableOffset & 0xFF);
        return data + trailer;
    }

    static QByteArray marker(int kind, qsizetype count) {
        if (count < 15)
            return QByteArray(1, char(kind | int(count)));
        return QByteArray(1, char(kind | 0x0F)) + char(0x10) + char(count);
    }

private:
    int add(const QByteArray &object) {
        objects_.append(object);
        return int(objects_.size() - 1);
    }

    QList<QByteArray> objects_;
};
