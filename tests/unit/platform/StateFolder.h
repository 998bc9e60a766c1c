#pragma once

#include <QDebug>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>

// Points XDG_CONFIG_HOME, where the state file lives, at a fresh temporary folder while it lives.
class StateFolder {
public:
    StateFolder() {
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", path().toLocal8Bit());
    }
    ~StateFolder() {
        if (saved_)
            qputenv("XDG_CONFIG_HOME", *saved_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    StateFolder(const StateFolder &) = delete;
    StateFolder &operator=(const StateFolder &) = delete;

    QString path() const { return root_.path(); }

private:
    QTemporaryDir root_;
    std::optional<QByteArray> saved_;
};

// A value with its type, for failure messages.
inline std::string described(const QVariant &value) {
    QString text;
    QDebug(&text) << value;
    return text.toStdString();
}
