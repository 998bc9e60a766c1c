#pragma once

#include <QWidget>

class CorvelButton;
class QLabel;
class QComboBox;
class QSlider;
struct SettingsServices;

// The picker-size controls: "Corvel size" with its percentage, a slider from 60% to 160%,
// "Reset to default" and, when asked for, "Preview corvel", which shows the real picker with
// no link. They show the live configuration and write only through ConfigStore::update.
class CorvelSizeControls : public QWidget {
    Q_OBJECT
public:
    CorvelSizeControls(SettingsServices &services, bool showsPreviewButton,
                       QWidget *parent = nullptr);

    void setPickerScale(double value);
    void resetScale();
    void previewPicker();

    QSlider *slider() const { return scaleSlider; }
    QLabel *percentLabel() const { return percent; }
    CorvelButton *resetButton() const { return reset; }
    CorvelButton *previewButton() const { return preview; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();

    SettingsServices &services;
    QLabel *percent;
    QSlider *scaleSlider;
    CorvelButton *reset;
    CorvelButton *preview = nullptr;
};

// The copy-link choice beside the size controls: "Keyboard only", "Center button",
// "Wheel slice". A combo box that shows the live value and writes it through ConfigStore::update.
class CopyLinkChoice : public QWidget {
    Q_OBJECT
public:
    explicit CopyLinkChoice(SettingsServices &services, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return choice; }

private:
    void sync();

    SettingsServices &services;
    QComboBox *choice;
};
