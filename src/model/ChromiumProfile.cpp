#include "model/ChromiumProfile.h"
#include "model/StrictJsonReader.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What parseLocalState uses of one folder's entry in "info_cache".
struct ProfileInfo {
    // "name", "gaia_given_name" and "gaia_name", when they are texts.
    std::array<std::optional<QString>, 3> names;
    bool isEphemeral = false;
    bool isGuest = false;
};

constexpr std::array<std::string_view, 3> nameKeys{"name", "gaia_given_name", "gaia_name"};

// Picks the few values parseLocalState uses out of the text as it streams past; nothing else is
// kept, so a large or deeply nested file costs neither memory nor time. Where a key repeats, its
// last value counts, as it does in a parsed document.
class LocalStateEvents : public JsonEvents {
public:
    std::optional<QHash<QString, ProfileInfo>> infoCache; // when "profile.info_cache" is an object
    std::optional<QStringList> profilesOrder;             // when "profile.profiles_order" is a list
                                                          // of texts only

    void null() override { scalar(); }
    void boolean(bool value) override {
        scalar();
        if (m_ignoredDepth == 0 && !m_frames.empty() && m_frames.back().role == Role::info) {
            if (m_frames.back().key == "is_ephemeral")
                m_info.isEphemeral = value;
            else if (m_frames.back().key == "is_guest")
                m_info.isGuest = value;
        }
    }
    void integer(std::int64_t) override { scalar(); }
    void unsignedInteger(std::uint64_t) override { scalar(); }
    void floating(double, std::string_view) override { scalar(); }
    void string(std::string_view text) override {
        if (m_ignoredDepth > 0 || m_frames.empty())
            return;
        const Frame &parent = m_frames.back();
        if (parent.role == Role::order) {
            if (profilesOrder)
                profilesOrder->append(QString::fromUtf8(text.data(), qsizetype(text.size())));
            return;
        }
        scalar();
        if (parent.role == Role::info) {
            for (std::size_t index = 0; index < nameKeys.size(); ++index) {
                if (parent.key == nameKeys[index])
                    m_info.names[index] = QString::fromUtf8(text.data(), qsizetype(text.size()));
            }
        }
    }
    void key(std::string_view text) override {
        if (m_ignoredDepth == 0 && !m_frames.empty())
            m_frames.back().key.assign(text);
    }
    void startObject() override { container(true); }
    void endObject() override { end(); }
    void startArray() override { container(false); }
    void endArray() override { end(); }

private:
    enum class Role { root, profile, infoCache, info, order };

    struct Frame {
        Role role;
        std::string key; // the member being read, in an object
    };

    // A new value replaces what its key held before.
    void valueStarts() {
        if (m_ignoredDepth > 0 || m_frames.empty())
            return;
        const Frame &parent = m_frames.back();
        switch (parent.role) {
        case Role::root:
            if (parent.key == "profile") {
                infoCache.reset();
                profilesOrder.reset();
            }
            break;
        case Role::profile:
            if (parent.key == "info_cache")
                infoCache.reset();
            else if (parent.key == "profiles_order")
                profilesOrder.reset();
            break;
        case Role::infoCache:
            infoCache->remove(QString::fromStdString(parent.key));
            break;
        case Role::info:
            for (std::size_t index = 0; index < nameKeys.size(); ++index) {
                if (parent.key == nameKeys[index])
                    m_info.names[index].reset();
            }
            if (parent.key == "is_ephemeral")
                m_info.isEphemeral = false;
            else if (parent.key == "is_guest")
                m_info.isGuest = false;
            break;
        case Role::order:
            profilesOrder.reset(); // an element that is no text
            break;
        }
    }

    void scalar() { valueStarts(); }

    // The role of a container that starts inside the innermost kept one; none when it is of no use.
    std::optional<Role> roleOfNew(bool isObject) const {
        if (m_frames.empty())
            return isObject ? std::optional(Role::root) : std::nullopt;
        const Frame &parent = m_frames.back();
        switch (parent.role) {
        case Role::root:
            return isObject && parent.key == "profile" ? std::optional(Role::profile)
                                                       : std::nullopt;
        case Role::profile:
            if (isObject && parent.key == "info_cache")
                return Role::infoCache;
            if (!isObject && parent.key == "profiles_order")
                return Role::order;
            return std::nullopt;
        case Role::infoCache:
            return isObject ? std::optional(Role::info) : std::nullopt;
        case Role::info:
        case Role::order:
            return std::nullopt;
        }
        return std::nullopt;
    }

    void container(bool isObject) {
        if (m_ignoredDepth > 0 || (m_frames.empty() && !isObject)) {
            ++m_ignoredDepth;
            return;
        }
        const bool topLevel = m_frames.empty();
        valueStarts();
        const std::optional<Role> role = topLevel ? Role::root : roleOfNew(isObject);
        if (!role) {
            ++m_ignoredDepth;
            return;
        }
        if (*role == Role::infoCache)
            infoCache.emplace();
        else if (*role == Role::order)
            profilesOrder.emplace();
        else if (*role == Role::info)
            m_info = {};
        m_frames.push_back({*role, {}});
    }

    void end() {
        if (m_ignoredDepth > 0) {
            --m_ignoredDepth;
            return;
        }
        const Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.role == Role::info && infoCache)
            infoCache->insert(QString::fromStdString(m_frames.back().key), m_info);
    }

    std::vector<Frame> m_frames;    // the kept containers, innermost last (at most four)
    std::size_t m_ignoredDepth = 0; // containers open inside one of no use
    ProfileInfo m_info;             // the info_cache entry being read
};

QString displayName(const ProfileInfo &info, const QString &directory) {
    for (const std::optional<QString> &candidate : info.names) {
        const QString name = candidate ? candidate->trimmed() : QString();
        if (!name.isEmpty())
            return name;
    }
    return directory;
}

const QString defaultDirectory = QStringLiteral("Default");

const QCollator &naturalOrder() {
    static const QCollator collator = [] {
        // The C locale compares code points and ignores numeric mode: fall back to English.
        QLocale locale = QLocale::system();
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator collator(locale);
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    return collator;
}

} // namespace

QStringList ChromiumProfile::excludedDirectories() {
    return {QStringLiteral("System Profile"), QStringLiteral("Guest Profile")};
}

QList<ChromiumProfile> ChromiumProfile::parseLocalState(const QByteArray &localState) {
    LocalStateEvents events;
    if (!readStrictJson(std::string_view(localState.constData(), std::size_t(localState.size())),
                        events) ||
        !events.infoCache)
        return {};

    const QStringList excluded = excludedDirectories();
    QHash<QString, ChromiumProfile> recorded;
    for (auto entry = events.infoCache->cbegin(); entry != events.infoCache->cend(); ++entry) {
        const QString &directory = entry.key();
        const ProfileInfo &info = entry.value();
        if (excluded.contains(directory) || info.isEphemeral || info.isGuest)
            continue;
        recorded.insert(directory, {displayName(info, directory), directory});
    }

    QList<ChromiumProfile> ordered;
    if (events.profilesOrder) {
        for (const QString &directory : *events.profilesOrder) {
            if (const auto found = recorded.constFind(directory); found != recorded.constEnd()) {
                ordered.append(*found);
                recorded.erase(found);
            }
        }
    }
    QList<ChromiumProfile> rest = recorded.values();
    std::sort(rest.begin(), rest.end(), &ChromiumProfile::sortsBefore);
    return ordered + rest;
}

bool ChromiumProfile::sortsBefore(const ChromiumProfile &a, const ChromiumProfile &b) {
    if (a.directory == defaultDirectory)
        return b.directory != defaultDirectory;
    if (b.directory == defaultDirectory)
        return false;
    // Folders that differ only in letter case keep a fixed order between them.
    const int natural = naturalOrder().compare(a.directory, b.directory);
    return natural != 0 ? natural < 0 : a.directory < b.directory;
}
