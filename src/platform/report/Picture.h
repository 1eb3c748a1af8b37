#pragma once
// Pictures kept in binary (B) and general (G) fields, as a report shows them. The stored value
// may carry the head the old engine put before the image (the engine's codec strips it).

#include <QByteArray>
#include <QImage>

namespace tav::report {

// The picture through Qt's image readers, with or without the head; a null image when the bytes
// are not one.
QImage readPicture(const QByteArray& value);

}  // namespace tav::report
