#pragma once
// Input masks enforced while typing. The validator follows the picture notation of
// data::PictureMask: a character that could not lead to a fitting value is refused at once, a
// value that fits is stored as the mask says (upper-cased where it says so). The dataset checks
// the mask again when the row is posted, so a value set in code cannot slip past it.
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>

#include "data/PictureMask.h"

namespace tav::ui {

class MaskValidator : public QValidator {
  Q_OBJECT
 public:
  // An empty picture accepts everything; upperCase makes every letter upper case as it is typed.
  explicit MaskValidator(const QString& picture, QObject* parent = nullptr, bool upperCase = false);

  const data::PictureMask& mask() const { return mask_; }
  bool upperCase() const { return upperCase_; }

  // Empty text is Intermediate when the mask needs characters (the field may still be left
  // blank: blank is checked by the required flag, not by the mask).
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  data::PictureMask mask_;
  QRegularExpression partial_;  // the mask as a pattern, for "could this still fit?"
  bool upperCase_;
};

// The validator of an edit of a number field without a picture: a sign, digits and, when the field
// has decimals, one decimal mark (comma, or point); a letter is refused as it is typed.
QValidator* numberValidator(int decimals, QObject* parent);

// The pattern that matches exactly the texts a picture accepts (letters in either case).
QString pictureToPattern(const QString& picture);

}  // namespace tav::ui
