/*
 * Decodes a stored field value into an image; an empty value gives a null image.
 */
#include "Picture.h"

#include "dbf/DbfRecordCodec.h"

namespace tav::report {

QImage readPicture(const QByteArray& value) {
  QImage image;
  if (!value.isEmpty()) image.loadFromData(dbf::codec::pictureData(value));
  return image;
}

}  // namespace tav::report
