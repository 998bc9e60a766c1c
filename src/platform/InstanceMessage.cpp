#include "platform/InstanceMessage.h"

#include <QtEndian>

namespace {

constexpr char magic[] = "VTAP";
constexpr char version = 1;
constexpr qsizetype lengthSize = 4;

void appendLength(QByteArray &out, qsizetype length) {
    char bytes[lengthSize];
    qToBigEndian(quint32(length), bytes);
    out.append(bytes, lengthSize);
}

std::optional<quint32> lengthAt(const QByteArray &in, qsizetype at) {
    if (at < 0 || at > in.size() - lengthSize)
        return std::nullopt;
    return qFromBigEndian<quint32>(in.constData() + at);
}

void appendField(QByteArray &out, const QString &field) {
    const QByteArray utf8 = field.toUtf8();
    appendLength(out, utf8.size());
    out.append(utf8);
}

std::optional<QStringList> fieldsOf(const QByteArray &body, qsizetype at) {
    const std::optional<quint32> count = lengthAt(body, at);
    if (!count || *count > quint32(body.size()))
        return std::nullopt;
    at += lengthSize;
    QStringList fields;
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint32> length = lengthAt(body, at);
        at += lengthSize;
        if (!length || *length > quint32(body.size() - at))
            return std::nullopt;
        fields.append(QString::fromUtf8(body.constData() + at, qsizetype(*length)));
        at += qsizetype(*length);
    }
    if (at != body.size())
        return std::nullopt;
    return fields;
}

std::optional<InstanceMessage> messageFrom(const QByteArray &body) {
    if (body.size() < 6 || !body.startsWith(magic) || body.at(4) != version)
        return std::nullopt;
    const std::optional<QStringList> fields = fieldsOf(body, 6);
    if (!fields)
        return std::nullopt;
    InstanceMessage message;
    switch (InstanceMessage::Kind(body.at(5))) {
    case InstanceMessage::Kind::links:
        if (fields->isEmpty())
            return std::nullopt;
        message.kind = InstanceMessage::Kind::links;
        message.workingDirectory = fields->first();
        message.arguments = fields->mid(1);
        return message;
    case InstanceMessage::Kind::text:
        if (fields->size() != 1)
            return std::nullopt;
        message.kind = InstanceMessage::Kind::text;
        message.text = fields->first();
        return message;
    case InstanceMessage::Kind::reopen:
        if (!fields->isEmpty())
            return std::nullopt;
        return message;
    }
    return std::nullopt;
}

} // namespace

InstanceMessage InstanceMessage::fromArguments(const QStringList &arguments,
                                               const QString &workingDirectory,
                                               const std::function<QString()> &standardInput) {
    InstanceMessage message;
    if (arguments.isEmpty())
        return message;
    if (arguments.first() == QLatin1String("--text")) {
        message.kind = Kind::text;
        message.text = standardInput ? standardInput() : QString();
        return message;
    }
    message.kind = Kind::links;
    message.arguments = arguments;
    if (message.arguments.first() == QLatin1String("--"))
        message.arguments.removeFirst();
    message.workingDirectory = workingDirectory;
    return message;
}

QByteArray InstanceMessage::encoded() const {
    QStringList fields;
    if (kind == Kind::links)
        fields = QStringList{workingDirectory} + arguments;
    else if (kind == Kind::text)
        fields = {text};
    QByteArray body(magic);
    body.append(version);
    body.append(char(kind));
    appendLength(body, fields.size());
    for (const QString &field : fields)
        appendField(body, field);
    QByteArray frame;
    appendLength(frame, body.size());
    return frame + body;
}

InstanceMessage::Read InstanceMessage::read(const QByteArray &buffer) {
    Read result;
    const std::optional<quint32> length = lengthAt(buffer, 0);
    if (!length)
        return result;
    if (*length > quint32(maximumFrameSize)) {
        result.state = Read::State::invalid;
        return result;
    }
    if (buffer.size() - lengthSize < qsizetype(*length))
        return result;
    result.message = messageFrom(buffer.mid(lengthSize, qsizetype(*length)));
    result.state = result.message ? Read::State::complete : Read::State::invalid;
    result.consumed = lengthSize + qsizetype(*length);
    return result;
}
