#include "settings/ConfigIssueBanner.h"

#include "platform/SymbolImages.h"
#include "settings/SettingsText.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ConfigIssueBanner::ConfigIssueBanner(QWidget *parent)
    : QWidget(parent), issueText(new QLabel(this)),
      reveal(
          new CorvelButton(QStringLiteral("Reveal"), CorvelButton::Kind::secondary, true, this)) {
    using namespace CorvelPalette;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);

    auto *symbol = new QLabel(this);
    symbol->setPixmap(QPixmap::fromImage(SymbolImages::image(
        QStringLiteral("exclamationmark.triangle.fill"), 16, magenta(), devicePixelRatioF())));
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    titleText = SettingsText::label(
        QStringLiteral("config.json has an error — using the last good settings"), 12,
        QFont::DemiBold, text());
    titleText->setWordWrap(true);
    column->addWidget(titleText);
    issueText->setFont(corvelFont(11, QFont::Medium, CorvelFontDesign::monospaced, logicalDpiY()));
    issueText->setTextFormat(Qt::PlainText);
    issueText->setWordWrap(true);
    issueText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    issueText->setFocusPolicy(Qt::StrongFocus);
    SettingsText::setColor(issueText, muted());
    column->addWidget(issueText);
    row->addLayout(column, 1);

    reveal->setToolTip(QStringLiteral("Show config.json in Files"));
    reveal->setAccessibleName(QStringLiteral("Reveal config.json in Files"));
    row->addWidget(reveal, 0, Qt::AlignVCenter);
    connect(reveal, &QPushButton::clicked, this, &ConfigIssueBanner::revealClicked);
}

void ConfigIssueBanner::setTitle(const QString &title) {
    if (titleText->text() != title)
        titleText->setText(title);
}

QString ConfigIssueBanner::title() const {
    return titleText->text();
}

void ConfigIssueBanner::setIssue(const QString &issue) {
    if (issueText->text() == issue)
        return;
    issueText->setText(issue);
    // A screen reader reads a label by its name: the name carries the reason itself.
    issueText->setAccessibleName(QStringLiteral("Config file error: ") + issue);
}

QString ConfigIssueBanner::issue() const {
    return issueText->text();
}

void ConfigIssueBanner::paintEvent(QPaintEvent *) {
    using namespace CorvelPalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(magenta(), 0.12));
    painter.drawRoundedRect(box, 12, 12);
    painter.setPen(QPen(withOpacity(magenta(), 0.5), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
}
