#pragma once

#include "model/BrowserTarget.h"

#include <QWidget>
#include <functional>
#include <optional>

class CorvelSwitch;
class ElidedLabel;
class QLabel;

// One row of the Targets pane's list: the position badge, the icon, the name with its detail
// line, and the switch that shows or hides the target on the corvel.
class TargetRowWidget : public QWidget {
    Q_OBJECT
public:
    struct Content {
        BrowserTarget target;
        std::optional<int> position;
        QString detail;
        QImage icon;
        bool selected = false;
    };

    // `onShownToggled` runs with the switch's new value after the user turned it.
    explicit TargetRowWidget(std::function<void(const QString &id, bool shown)> onShownToggled,
                             QWidget *parent = nullptr);

    void setContent(const Content &content);
    const QString &targetID() const { return shownContent.target.id; }
    CorvelSwitch *shownSwitch() const { return toggle; }
    QLabel *badgeLabel() const { return badge; }
    ElidedLabel *nameLabel() const { return name; }
    ElidedLabel *detailLabel() const { return detail; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Content shownContent;
    QLabel *badge;
    QLabel *icon;
    ElidedLabel *name;
    ElidedLabel *detail;
    CorvelSwitch *toggle;
};
