/*
 * Works out page sizes in millimetres from the paper and its orientation, and maps paper sizes to
 * their names and back. Sizes are held in the portrait sense and swapped only in width() and
 * height(), which body() builds on.
 */
#include "Geometry.h"

#include <utility>

namespace tav::report {

namespace {
std::pair<double, double> portraitSize(const PageSetup& p) {
  switch (p.paper) {
    case PaperSize::A4:
      return {210.0, 297.0};
    case PaperSize::A3:
      return {297.0, 420.0};
    case PaperSize::Letter:
      return {215.9, 279.4};
    case PaperSize::Custom:
      break;
  }
  return {p.customWidth, p.customHeight};
}
}  // namespace

double PageSetup::width() const {
  auto [w, h] = portraitSize(*this);
  return orientation == Orientation::Landscape ? h : w;
}

double PageSetup::height() const {
  auto [w, h] = portraitSize(*this);
  return orientation == Orientation::Landscape ? w : h;
}

// A4 upright with margins of 10 gives a body at (10, 10), 190 wide and 277 high.
QRectF PageSetup::body() const {
  return QRectF(margins.left, margins.top, width() - margins.left - margins.right,
                height() - margins.top - margins.bottom);
}

QString paperName(PaperSize p) {
  switch (p) {
    case PaperSize::A4:
      return QStringLiteral("A4");
    case PaperSize::A3:
      return QStringLiteral("A3");
    case PaperSize::Letter:
      return QStringLiteral("Letter");
    case PaperSize::Custom:
      break;
  }
  return QStringLiteral("Custom");
}

// Compares against paperName, so both directions share one spelling; *out is left untouched when
// no name matches.
bool paperFromName(const QString& name, PaperSize* out) {
  for (PaperSize p : {PaperSize::A4, PaperSize::A3, PaperSize::Letter, PaperSize::Custom}) {
    if (name.compare(paperName(p), Qt::CaseInsensitive) == 0) {
      *out = p;
      return true;
    }
  }
  return false;
}

}  // namespace tav::report
