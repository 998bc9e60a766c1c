#include "model/StableIdentifiers.h"

#include <QByteArray>
#include <QSet>
#include <QUuid>
#include <optional>

namespace {

// The namespace of every id derived here.
const QUuid derivedIdentifiers(QStringLiteral("{7B391C2A-E3C0-431C-8328-E163B1C845CE}"));

// The name a derived id is made from: each field in turn, texts with their length, so that no
// two different records give the same name.
class RecordName {
public:
    explicit RecordName(const char *recordKind, qsizetype position) {
        add(QString::fromLatin1(recordKind));
        m_bytes += QByteArray::number(position) + ';';
    }

    RecordName &add(const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        m_bytes += QByteArray::number(utf8.size()) + ':' + utf8 + ';';
        return *this;
    }
    RecordName &add(const std::optional<QString> &text) {
        if (!text) {
            m_bytes += "-;";
            return *this;
        }
        return add(*text);
    }
    RecordName &add(bool value) {
        m_bytes += value ? "1;" : "0;";
        return *this;
    }

    // The first attempt's id, or a later one's when an earlier was taken.
    QString identifier(int attempt) const {
        const QByteArray name = attempt == 0 ? m_bytes : m_bytes + QByteArray::number(attempt);
        return QUuid::createUuidV5(derivedIdentifiers, name)
            .toString(QUuid::WithoutBraces)
            .toUpper();
    }

private:
    QByteArray m_bytes;
};

RecordName nameOf(const BrowserTarget &target, qsizetype position) {
    RecordName name("BrowserTarget", position);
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
    RecordName name("RoutingRule", position);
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
            for (int attempt = 1; given->contains(id) || seen.contains(id); ++attempt)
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
