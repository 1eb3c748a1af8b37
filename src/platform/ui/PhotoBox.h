#pragma once
// The photo box of a person's record (a pupil, a member of staff): a picture drawn inside a box
// of 77 × 112 pixels with its proportions kept, a picture that fits drawn at its own size, the
// image control inside a panel two pixels wider on each side.
#include <QSize>

class QWidget;

namespace tav::ui {

class DbImage;

inline constexpr QSize kPhotoBox{77, 112};

// The size the picture is drawn at: its own when it fits, else shrunk by the larger of
// width / 77 and height / 112, each side cut to whole pixels. No picture: the whole box.
QSize fitPhoto(QSize picture);
// The panel 81 × 116 and the image control in it, at (2, 2), sized to its picture.
void fitPhotoBox(QWidget* panel, DbImage* image);

}  // namespace tav::ui
