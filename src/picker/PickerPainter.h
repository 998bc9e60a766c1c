#pragma once

#include <QPointF>
#include <memory>

class QPainter;
struct PickerScene;

// Turns a picker scene into pixels. What does not move between frames (the disc, the glows,
// the bubbles, the centre's texts, with their blurred shadows) is drawn once into cached images,
// so a frame mostly places images. The images a frame lacks are drawn side by side on the
// application's thread pool.
class PickerPainter {
public:
    PickerPainter();
    ~PickerPainter();

    // Paints the scene centred on `center` (in the painter's coordinates).
    void paint(QPainter &painter, const PickerScene &scene, QPointF center,
               double devicePixelRatio);
    // Fills the caches for a scene without painting it, and readies the pool's threads to draw.
    void warmUp(const PickerScene &scene, double devicePixelRatio);

    // How many images the caches hold.
    qsizetype cachedImageCount() const;

private:
    struct Caches;
    std::unique_ptr<Caches> caches;
};
