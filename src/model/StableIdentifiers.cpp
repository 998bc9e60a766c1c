#include "model/StableIdentifiers.h"

#include <QByteArray>
#include <QSet>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace {

// The namespace of every id derived here.
const QUuid derivedIdentifiers(QStringLiteral("{7B391C2A-E3C0-431C-8328-E163B1C845CE}"));

// The name a derived id is made from: the kind of record, its place, then each field in turn;
// texts as little-endian UTF-16 after their length, so that no two different records give the
// same name and every machine gives the same one.
class RecordName {
public:
    enum Kind : char { target = 'T', rule = 'R' };

    RecordName(Kind kind, qsizetype position) {
        m_bytes.reserve(256);
        m_bytes += char(kind);
        addNumber(std::uint64_t(position));
    }

    RecordName &add(QStringView text) {
        m_bytes += '"';
        addNumber(std::uint64_t(text.size()));
        const qsizetype start = m_bytes.size();
        m_bytes.resize(start + 2 * text.size());
        char *out = m_bytes.data() + start;
        for (const QChar unit : text) {
            *out++ = char(unit.unicode() & 0xFF);
            *out++ = char(unit.unicode() >> 8);
        }
        return *this;
    }
    RecordName &add(const QString &text) { return add(QStringView(text)); }
    RecordName &add(const std::optional<QString> &text) {
        if (!text) {
            m_bytes += '-';
            return *this;
        }
        return add(QStringView(*text));
    }
    RecordName &add(bool value) {
        m_bytes += value ? '1' : '0';
        return *this;
    }

    // The first attempt's id, or a later one's when an earlier was taken.
    QString identifier(std::uint64_t attempt) const {
        QByteArray name = m_bytes;
        if (attempt > 0) {
            name += '+';
            appendNumber(name, attempt);
        }
        return QUuid::createUuidV5(derivedIdentifiers, name)
            .toString(QUuid::WithoutBraces)
            .toUpper();
    }

private:
    static void appendNumber(QByteArray &bytes, std::uint64_t number) {
        for (int shift = 0; shift < 64; shift += 8)
            bytes += char((number >> shift) & 0xFF);
    }
    void addNumber(std::uint64_t number) { appendNumber(m_bytes, number); }

    QByteArray m_bytes;
};

RecordName nameOf(const BrowserTarget &target, qsizetype position) {
    RecordName name(RecordName::target, position);
    name.add(target.id)
        .add(target.name)
        .add(caseName(target.kind))
        .add(target.profileDirectory)
        .add(target.browserBundleID)
        .add(target.customIconPath)
        .add(target.isEnabled)
        .add(target.shortLabel)
        .add(target.opensPrivately);
    return name;
}

RecordName nameOf(const RoutingRule &rule, qsizetype position) {
    RecordName name(RecordName::rule, position);
    name.add(rule.id).add(rule.pattern).add(rule.targetID).add(rule.isEnabled).add(rule.note);
    return name;
}

template <typename Record> void makeUnique(QList<Record> &records) {
    QSet<QString> seen;
    seen.reserve(records.size());
    // Every id the list gives, made only when one is needed: a derived id must not take the id
    // that a later record holds, or the references to that record would move to this one.
    std::optional<QSet<QString>> given;
    for (qsizetype position = 0; position < records.size(); ++position) {
        Record &record = records[position];
        if (record.id.isEmpty() || seen.contains(record.id)) {
            if (!given) {
                given.emplace();
                for (const Record &other : std::as_const(records))
                    given->insert(other.id);
            }
            const RecordName name = nameOf(record, position);
            QString id = name.identifier(0);
            for (std::uint64_t attempt = 1; given->contains(id) || seen.contains(id); ++attempt)
                id = name.identifier(attempt);
            record.id = id;
        }
        seen.insert(record.id);
    }
}

} // namespace

void makeIdentifiersUnique(QList<BrowserTarget> &targets) {
    makeUnique(targets);
}

void makeIdentifiersUnique(QList<RoutingRule> &rules) {
    makeUnique(rules);
}
