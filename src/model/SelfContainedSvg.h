#pragma once

#include <QByteArray>
#include <optional>

// An SVG document with every reference out of it taken away, so that drawing it reads nothing
// but its own bytes. Qt's SVG reader loads what an <image> names, and the style sheet an
// "xml-stylesheet" instruction names, from disk: an image naming the SVG itself recurses until
// the stack runs out, and one naming a pipe waits for a writer for good.
//
// Kept: references to an element of the document ("#id"; an <image> has none, since Qt takes
// those for file names) and data: images (but not an SVG inside one, which would be read with
// all its own references). Dropped: every other href, attributes with any other url(), style
// sheets that import or name anything else, processing instructions, comments and the document
// type (its entities are already expanded in the text). None when the document is not
// well-formed XML.
std::optional<QByteArray> selfContainedSvg(const QByteArray &svg);
