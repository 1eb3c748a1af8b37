/*
 * Decodes the picture bytes of a bound field and keeps them at full size, apart from the scaled
 * copy on the label. The link calls read() when the dataset reports a change; read() decodes and
 * rescale() draws, while a resize only draws again. Loading and clearing write to the field and
 * leave picture_ to read().
 */
#include "ui/DbImage.h"

#include <QFile>
#include <QImageReader>

#include "data/Errors.h"
#include "dbf/DbfRecordCodec.h"
#include "ui/Guard.h"

namespace tav::ui {

DbImage::DbImage(QWidget* parent) : QLabel(parent) {
  // No commit function is given: pictures are written at once, so nothing is ever pending here for
  // commitEdits().
  link_ = new DbFieldLink(this, [this] { read(); });
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::StyledPanel);
  setMinimumSize(32, 32);
}

void DbImage::setField(data::TableDataset* ds, const QString& field) { link_->setField(ds, field); }

void DbImage::read() {
  const data::Field* f = field();
  // Emptied first, so an empty field or undecodable bytes leave a null picture.
  picture_ = QPixmap();
  if (f) {
    const QByteArray bytes = f->value().toByteArray();
    if (!bytes.isEmpty()) picture_.loadFromData(dbf::codec::pictureData(bytes));
  }
  rescale();
}

void DbImage::rescale() {
  if (picture_.isNull()) {
    clear();
    return;
  }
  // Scaled from the full picture each time, so repeated resizes lose no quality: 400x200 in a
  // 100x100 area gives 100x50.
  setPixmap(picture_.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DbImage::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  rescale();
}

bool DbImage::loadFromFile(const QString& path) {
  QByteArray bytes;
  if (!guarded(this, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
          throw data::ValidationError(
              QStringLiteral("No se puede abrir el fichero '%1'").arg(path));
        bytes = file.readAll();
        QPixmap check;
        if (!check.loadFromData(bytes))
          throw data::ValidationError(
              QStringLiteral("El fichero '%1' no contiene una imagen válida").arg(path));
      }))
    return false;
  // With the head, so that the old program shows it too.
  return link_->write(dbf::codec::withPictureHead(bytes));
}

bool DbImage::clearPicture() { return link_->write(QVariant()); }

}  // namespace tav::ui
