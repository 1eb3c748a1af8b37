#pragma once
// Pictures as the old program kept them in binary (B) and general (G) fields: the image
// file's bytes, behind an 8-byte head (01 00 00 01 and the length of what follows, a
// little-endian uint32) when the old engine wrote them. Both forms are read.

#include <QByteArray>
#include <QImage>

namespace tav::report {

// The image file's bytes: without the head when there is one, else `bytes` unchanged.
QByteArray pictureBytes(const QByteArray& bytes);

// The picture through Qt's image readers; a null image when the bytes are not one.
QImage readPicture(const QByteArray& bytes);

}  // namespace tav::report
