#pragma once
// How the designer shows the page and places elements: band names and their font, the frames
// drawn round elements, the grid the mouse snaps to, the keyboard's step and the rulers. They are
// the user's way of working, not part of a model: a settings file keeps them between sessions,
// in one section of its own ("Designer") so that the file's other keys stay as they are.
#include <QColor>
#include <QFont>

namespace tav::core {
class IniFile;
}

namespace tav::design {

// The unit the rulers count in. A character is a column of a tenth of an inch across and a line
// of a sixth of an inch down, the spacing of a typewriter page.
enum class RulerUnit { Millimetres, Inches, Characters };

struct DesignerOptions {
  bool showBandNames = true;
  QFont bandNameFont = QFont(QStringLiteral("MS Sans Serif"), 8);
  QColor bandNameColour = QColor(Qt::gray);
  // The outline of every element, which shows where an element without ink (an empty text, a
  // picture not loaded yet) lies.
  bool showFrames = false;
  Qt::PenStyle frameStyle = Qt::DotLine;  // Qt::SolidLine, Qt::DashLine or Qt::DotLine
  QColor frameColour = QColor(Qt::gray);
  // Grid and keyboard steps in pixels at 96 per inch and zoom 100, each axis its own.
  bool snapToGrid = true;
  int gridX = 4, gridY = 4;
  int keyStepX = 1, keyStepY = 1;
  bool showRuler = true;
  RulerUnit rulerUnit = RulerUnit::Millimetres;

  bool operator==(const DesignerOptions&) const = default;
  // Steps brought into 1..kMaxStep, a font size into 4..72 and a style into the three offered.
  DesignerOptions bounded() const;
  static constexpr int kMaxStep = 100;
};

// Reads the options kept in the file; a missing or unreadable key keeps its default.
DesignerOptions readDesignerOptions(const core::IniFile& ini);
// Writes every option in one change of the file; the file's other sections and keys stay. A
// failed write throws the core layer's IoError.
void writeDesignerOptions(core::IniFile& ini, const DesignerOptions& options);

}  // namespace tav::design
