#pragma once
// Input masks in picture notation, shared by the field checks on post and by the editing widgets:
//   #   a digit
//   &   a letter, made upper case
//   !   any character, made upper case
//   ?   a letter, kept as typed
//   @   any character, kept as typed
//   *n  the next item exactly n times (n decimal digits)
//   *   the next item any number of times, none included
//   [ ] the items inside are optional
//   {a,b} one of the alternatives, each a sequence of items ("{&, }" a letter or a blank)
//   ;c  the character c itself (to write one of the signs above literally)
// Any other character stands for itself. Examples: "###" three digits; "*!" any text, upper
// case; "!*29[!]" one to thirty characters; "![!][!]" one to three.
// A mask longer than kMaxPictureLength, nested deeper than kMaxPictureDepth, with a count over
// kMaxPictureRepeat or repeats that multiply past a few thousand steps is refused: the
// constructor throws ValidationError with the reason.
#include <QString>
#include <memory>
#include <vector>

namespace tav::data {

constexpr int kMaxPictureLength = 1000;
constexpr int kMaxPictureDepth = 32;
constexpr int kMaxPictureRepeat = 255;

class PictureMask {
 public:
  PictureMask() = default;  // the empty mask accepts everything unchanged
  explicit PictureMask(const QString& picture);

  const QString& picture() const { return picture_; }
  bool isEmpty() const { return picture_.isEmpty(); }
  // Whether the whole text fits the mask (letters may be typed in either case).
  bool matches(const QString& text) const;
  // The text as the mask stores it (upper-cased where the mask says so), or a null QString when
  // the text does not fit.
  QString normalise(const QString& text) const;

  struct Item;
  struct Program;

 private:
  bool run(const QString& text, QString* out) const;
  QString picture_;
  std::shared_ptr<const Program> program_;
};

}  // namespace tav::data
