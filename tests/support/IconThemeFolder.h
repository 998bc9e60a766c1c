#pragma once

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// A "hicolor" icon theme in a temporary folder, made the theme that Qt and Vorlotap look icons up
// in for the life of the object: a 48 × 48 folder of apps and a scalable one.
class IconThemeFolder {
public:
    IconThemeFolder()
        : previousPaths_(QIcon::themeSearchPaths()), previousTheme_(QIcon::themeName()) {
        write(QStringLiteral("hicolor/index.theme"),
              "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,scalable/apps\n\n"
              "[48x48/apps]\nSize=48\nType=Fixed\n\n"
              "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        QIcon::setThemeSearchPaths({folder_.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~IconThemeFolder() {
        QIcon::setThemeSearchPaths(previousPaths_);
        QIcon::setThemeName(previousTheme_);
    }
    IconThemeFolder(const IconThemeFolder &) = delete;
    IconThemeFolder &operator=(const IconThemeFolder &) = delete;

    // Writes a file at a path inside the folder of themes; gives its absolute path.
    QString write(const QString &relativePath, const QByteArray &bytes) const {
        const QString path = this->path(relativePath);
        EXPECT_TRUE(QDir().mkpath(path.section(u'/', 0, -2)));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString writePng(const QString &relativePath, QColor colour) const {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = write(relativePath, {});
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString makePipe(const QString &relativePath) const {
        const QString path = this->path(relativePath);
        EXPECT_TRUE(QDir().mkpath(path.section(u'/', 0, -2)));
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    QString path(const QString &relativePath) const { return folder_.path() + u'/' + relativePath; }

    // A 16 × 16 SVG with a red left half that also shows itself, read from `path`, as an image:
    // Qt's SVG reader followed that reference until the stack ran out.
    static QByteArray halfRedSvgShowingItself(const QString &path) {
        return QStringLiteral(
                   R"(<svg xmlns="http://www.w3.org/2000/svg")"
                   R"( xmlns:xlink="http://www.w3.org/1999/xlink")"
                   R"( width="16" height="16"><rect width="8" height="16" fill="#ff0000"/>)"
                   R"(<image xlink:href="%1" width="16" height="16"/></svg>)")
            .arg(path)
            .toUtf8();
    }

private:
    QTemporaryDir folder_;
    QStringList previousPaths_;
    QString previousTheme_;
};
