#include "Picture.h"

#include <QtEndian>

namespace tav::report {

namespace {
constexpr char kHead[] = {1, 0, 0, 1};
constexpr qsizetype kHeadSize = 8;
}  // namespace

QByteArray pictureBytes(const QByteArray& bytes) {
  if (bytes.size() < kHeadSize || !bytes.startsWith(QByteArrayView(kHead, sizeof kHead)))
    return bytes;
  const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + 4);
  // A length that runs past the value is not trusted: what is there is taken.
  return bytes.mid(kHeadSize, qMin<qsizetype>(length, bytes.size() - kHeadSize));
}

QImage readPicture(const QByteArray& bytes) {
  QImage image;
  if (bytes.isEmpty()) return image;
  // Should a bare image ever begin like the head, the bytes are read as they are.
  if (!image.loadFromData(pictureBytes(bytes))) image.loadFromData(bytes);
  return image;
}

}  // namespace tav::report
