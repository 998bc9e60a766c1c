// Renders the picker for several slice counts and scales into PNG files, to look at the drawing
// without a link or a session:
//   vorlotap-picker-demo OUTPUT-FOLDER
#include "picker/PickerPainter.h"
#include "picker/PickerScene.h"
#include "picker/RadialPickerView.h"
#include "theme/CorvelPalette.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

namespace {

struct SampleBrowser {
    const char *name;
    const char *shortLabel;
    QColor color;
};

const SampleBrowser samples[] = {
    {"Firefox", "", QColor(255, 120, 30)},
    {"Google Chrome — Work", "Work", QColor(66, 133, 244)},
    {"Brave Browser", "", QColor(251, 84, 43)},
    {"Safari Private Window", "Private", QColor(40, 150, 255)},
    {"Microsoft Edge", "Edge", QColor(20, 170, 140)},
    {"Vivaldi", "", QColor(239, 57, 57)},
    {"Chromium (Personal profile)", "Chromium Personal Profile", QColor(90, 140, 230)},
    {"Opera", "", QColor(204, 15, 22)},
    {"LibreWolf", "", QColor(0, 160, 220)},
    {"Tor Browser", "Tor", QColor(125, 70, 152)},
    {"Epiphany", "Web", QColor(80, 170, 80)},
    {"Falkon", "", QColor(60, 110, 200)},
};

// A stand-in application icon: a rounded square with the name's first letter.
QImage sampleIcon(const SampleBrowser &browser) {
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 128, 128);
    fill.setColorAt(0, browser.color.lighter(135));
    fill.setColorAt(1, browser.color.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 28, 28);
    QFont font;
    font.setPixelSize(72);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 128, 128), Qt::AlignCenter, QString(QChar(browser.name[0])));
    return image;
}

QList<BrowserTarget> sampleTargets(int count) {
    QList<BrowserTarget> targets;
    for (int i = 0; i < count; ++i) {
        const SampleBrowser &sample = samples[i % std::size(samples)];
        BrowserTarget target;
        target.id = QStringLiteral("T%1").arg(i);
        target.name = QString::fromUtf8(sample.name);
        if (*sample.shortLabel)
            target.shortLabel = QString::fromUtf8(sample.shortLabel);
        targets.append(target);
    }
    return targets;
}

// Something behind the picker, so that its translucent parts show.
void paintDesktop(QPainter &p, const QRectF &area) {
    QLinearGradient ground(area.topLeft(), area.bottomRight());
    ground.setColorAt(0, QColor(214, 220, 228));
    ground.setColorAt(1, QColor(150, 160, 178));
    p.fillRect(area, ground);
    p.setPen(QColor(120, 128, 140));
    for (double y = area.top() + 24; y < area.bottom(); y += 48)
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
}

QImage render(const RadialPickerView &view, PickerPainter &painter) {
    const PickerScene scene = PickerScene::of(view);
    const int side = qCeil(scene.panelSide);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    paintDesktop(p, image.rect());
    painter.paint(p, scene, QRectF(image.rect()).center(), 1);
    return image;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    PickerPainter painter;
    QTextStream out(stdout);

    struct Variant {
        const char *name;
        CopyLinkControl control;
        std::optional<int> highlighted;
        bool centerHovered;
    };
    const Variant variants[] = {
        {"rest", CopyLinkControl::centerButton, std::nullopt, false},
        {"highlight", CopyLinkControl::wheelSlice, 1, false},
        {"hover", CopyLinkControl::none, std::nullopt, true},
    };
    for (int count : {1, 2, 5, 10, 12}) {
        for (double scale : {0.6, 1.0, 1.6}) {
            for (const Variant &variant : variants) {
                RadialPickerView view;
                view.targets = sampleTargets(count);
                view.icon = [](const BrowserTarget &target) {
                    return sampleIcon(samples[target.id.mid(1).toInt() % std::size(samples)]);
                };
                view.host = QStringLiteral("docs.subdomain.example.org");
                view.copyLinkControl = variant.control;
                view.highlightedIndex = variant.highlighted;
                view.centerHovered = variant.centerHovered;
                view.revealed = true;
                view.pickerScale = scale;
                const QString file = QStringLiteral("%1/picker-%2-%3-%4.png")
                                         .arg(folder)
                                         .arg(count, 2, 10, QLatin1Char('0'))
                                         .arg(scale, 0, 'f', 1)
                                         .arg(QLatin1String(variant.name));
                render(view, painter).save(file);
                out << file << '\n';
            }
        }
    }
    return 0;
}
