/*
 * Shrinks a picture to fit the photo box in proportion, and sizes its panel around it.
 */
#include "ui/PhotoBox.h"

#include <algorithm>

#include "ui/DbImage.h"

namespace tav::ui {

QSize fitPhoto(QSize picture) {
  if (picture.isEmpty()) return kPhotoBox;
  double scale = 1;
  // The larger ratio wins: twice too wide and three times too high divides both by 3. Smaller
  // pictures aren't enlarged.
  if (picture.width() > kPhotoBox.width() || picture.height() > kPhotoBox.height())
    scale = std::max(picture.width() / double(kPhotoBox.width()),
                     picture.height() / double(kPhotoBox.height()));
  return {int(picture.width() / scale), int(picture.height() / scale)};
}

void fitPhotoBox(QWidget* panel, DbImage* image) {
  if (!panel || !image) return;
  panel->setFixedSize(kPhotoBox + QSize(4, 4));
  image->setMinimumSize(1, 1);
  image->setFixedSize(fitPhoto(image->hasPicture() ? image->picture().size() : QSize()));
  image->move(2, 2);
}

}  // namespace tav::ui
