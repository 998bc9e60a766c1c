#pragma once

#include "picker/PickerLayout.h"
#include "picker/RadialPickerView.h"

#include <QWidget>
#include <optional>

class RadialPickerWidget;

// What the settings' circle preview shows: the picker as it will look, fully shown, scaled so
// that the picker at the largest scale would fill the square exactly (smaller scales look
// proportionally smaller).
struct CirclePreview {
    QList<BrowserTarget> targets; // the shown targets, in order
    RadialPickerView::IconFunction icon;
    std::optional<QString> highlightedID;
    double side = 300;
    double pickerScale = 1.0;
    CopyLinkControl copyLinkControl = CopyLinkControl::centerButton;

    // The placeholder host the preview's centre shows.
    static QString exampleHost() { return QStringLiteral("www.example.com"); }

    // The slices (at least one) at the largest scale.
    PickerLayout referenceLayout() const;
    // side / the panel side of the reference layout.
    double factor() const;
    // The drawing is made at its own size and then reduced by the factor. A picker of very many
    // slices is first shrunk by this so that it is never made larger than four times the side:
    // its images would take far more memory than the preview shows.
    double drawingFit() const;
    // What is left of the factor once the drawing is made shrunk by drawingFit().
    double drawingZoom() const { return factor() / drawingFit(); }
    // The first target with highlightedID, if any.
    std::optional<int> highlightedIndex() const;
    // The drawing's values.
    RadialPickerView pickerView() const;
};

// A static, scaled copy of the picker drawing; it takes no mouse or keyboard input. A new
// highlight moves with the drawing's own animation.
class CirclePreviewView : public QWidget {
    Q_OBJECT
public:
    explicit CirclePreviewView(QWidget *parent = nullptr);

    void setPreview(CirclePreview preview);
    const CirclePreview &preview() const { return current; }
    RadialPickerWidget *drawing() const { return picker; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CirclePreview current;
    RadialPickerWidget *picker = nullptr;
};
