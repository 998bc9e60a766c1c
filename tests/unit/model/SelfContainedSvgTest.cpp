#include "model/SelfContainedSvg.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

QString wrapped(const QString &inside) {
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                          R"(xmlns:xlink="http://www.w3.org/1999/xlink">)") +
           inside + QStringLiteral("</svg>");
}

QString madeSelfContained(const QString &inside) {
    const std::optional<QByteArray> result = selfContainedSvg(wrapped(inside).toUtf8());
    EXPECT_TRUE(result) << inside.toStdString();
    return QString::fromUtf8(result.value_or(QByteArray()));
}

// Each reference stays exactly when it points inside the document, as written; the element that
// held a reference out stays, without it.
TEST(SelfContainedSvgTest, KeepsOnlyReferencesIntoTheDocument) {
    const QString png = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
    const QString svg = QStringLiteral("data:image/svg+xml;base64,") +
                        QString::fromLatin1(wrapped(QString()).toUtf8().toBase64());
    // `reference` is the text of the reference in `inside`.
    const struct {
        QString inside;
        QString reference;
        bool kept;
    } cases[] = {
        {QStringLiteral(R"svg(<use xlink:href="#part"/>)svg"), QStringLiteral("#part"), true},
        {QStringLiteral(R"svg(<use href="#part"/>)svg"), QStringLiteral("#part"), true},
        {QStringLiteral(R"svg(<rect fill="url(#paint)"/>)svg"), QStringLiteral("#paint"), true},
        {QStringLiteral(R"svg(<rect style="fill: url( '#paint' )"/>)svg"), QStringLiteral("#paint"),
         true},
        {QStringLiteral(R"svg(<image xlink:href="%1"/>)svg").arg(png), png, true},
        {QStringLiteral(R"svg(<style>rect { fill: url(#paint) }</style>)svg"),
         QStringLiteral("#paint"), true},
        {QStringLiteral(R"svg(<use xlink:href="other.svg#part"/>)svg"), QStringLiteral("other.svg"),
         false},
        {QStringLiteral(R"svg(<use href="/tmp/other.svg#part"/>)svg"), QStringLiteral("other.svg"),
         false},
        {QStringLiteral(R"svg(<image xlink:href="#part"/>)svg"), QStringLiteral("#part"), false},
        {QStringLiteral(R"svg(<image xlink:href="icon.png"/>)svg"), QStringLiteral("icon.png"),
         false},
        {QStringLiteral(R"svg(<image xlink:href="https://example.com/icon.png"/>)svg"),
         QStringLiteral("example.com"), false},
        {QStringLiteral(R"svg(<image xlink:href=" %1"/>)svg").arg(png), png, false},
        {QStringLiteral(R"svg(<image xlink:href="%1"/>)svg").arg(svg), svg, false},
        {QStringLiteral(R"svg(<a xlink:href="https://example.com/"><rect/></a>)svg"),
         QStringLiteral("example.com"), false},
        {QStringLiteral(R"svg(<rect fill="url(other.svg#paint)"/>)svg"),
         QStringLiteral("other.svg"), false},
        {QStringLiteral(R"svg(<rect style="fill: url('file:///tmp/paint')"/>)svg"),
         QStringLiteral("/tmp/paint"), false},
        {QStringLiteral(R"svg(<style>rect { fill: url(other.svg#paint) }</style>)svg"),
         QStringLiteral("other.svg"), false},
        {QStringLiteral(R"svg(<style>@import "other.css";</style>)svg"),
         QStringLiteral("other.css"), false},
        {QStringLiteral(R"svg(<style><![CDATA[@import url(other.css);]]></style>)svg"),
         QStringLiteral("other.css"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inside.toStdString());
        const QString result = madeSelfContained(c.inside);
        EXPECT_EQ(result.contains(c.reference), c.kept) << result.toStdString();
        const QString element = c.inside.section(u' ', 0, 0).section(u'>', 0, 0);
        EXPECT_TRUE(result.contains(element)) << "the element stays: " << result.toStdString();
    }
}

// Everything a reader could be sent elsewhere by outside the elements goes: processing
// instructions (style sheets among them), the document type and its external entities. The
// internal entities are written out.
TEST(SelfContainedSvgTest, DropsWhatStandsOutsideTheElements) {
    const QByteArray document =
        R"(<?xml version="1.0"?><?xml-stylesheet type="text/css" href="other.css"?>)"
        R"(<!DOCTYPE svg [<!ENTITY colour "#ff0000"><!ENTITY outside SYSTEM "other.xml">]>)"
        R"(<svg xmlns="http://www.w3.org/2000/svg"><!-- a note --><rect fill="&colour;"/>)"
        R"(<text>&outside;</text></svg>)";
    const QString result = QString::fromUtf8(selfContainedSvg(document).value_or(QByteArray()));
    EXPECT_EQ(result, QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg">)"
                                     R"(<rect fill="#ff0000"/><text/></svg>)"))
        << result.toStdString();
}

TEST(SelfContainedSvgTest, RefusesWhatIsNoWellFormedXml) {
    for (const QByteArray &document : {QByteArray("<svg><rect></svg>"), QByteArray("not xml"),
                                       QByteArray("<svg>"), QByteArray()}) {
        SCOPED_TRACE(document.toStdString());
        EXPECT_FALSE(selfContainedSvg(document));
    }
}

} // namespace
