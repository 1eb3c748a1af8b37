#pragma once
// A picture kept in a binary (B) or general (G) field, shown scaled to the widget with its
// proportions kept. Pictures are read with or without the old engine's head and stored with it.
#include <QByteArray>
#include <QLabel>
#include <QPixmap>

#include "data/TableDataset.h"
#include "ui/DbLink.h"

namespace tav::ui {

class DbImage : public QLabel {
  Q_OBJECT
 public:
  explicit DbImage(QWidget* parent = nullptr);
  void setField(data::TableDataset* ds, const QString& field);
  data::Field* field() const { return link_->field(); }

  // Whether the field holds a picture that could be read.
  bool hasPicture() const { return !picture_.isNull(); }
  const QPixmap& picture() const { return picture_; }
  // Stores the bytes of a picture file (any format Qt reads) in the field, behind the head; the
  // row is left in edit state. Throws nothing: a file that cannot be read shows the error box,
  // returns false.
  bool loadFromFile(const QString& path);
  // Blanks the field.
  bool clearPicture();

  QSize sizeHint() const override { return {160, 200}; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void read();
  void rescale();
  DbFieldLink* link_;
  QPixmap picture_;
};

}  // namespace tav::ui
