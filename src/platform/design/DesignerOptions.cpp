/*
 * Turns the designer's options into the words and numbers of one settings section, and back. Both
 * directions share the word tables for frame styles and units, so a word written is a word that
 * can be read again. Reading starts from a default DesignerOptions and lays over it what the file
 * holds. Both directions also pass through bounded(), so neither a file edited by hand nor a
 * struct filled by a caller carries a step, font size or frame style out of range.
 */
#include "DesignerOptions.h"

#include <algorithm>

#include "core/IniFile.h"

namespace tav::design {

namespace {

const QString kSection = QStringLiteral("Designer");

// The words the file uses for the frame styles and units, in the order of their values.
const QList<QPair<QString, Qt::PenStyle>>& styleWords() {
  // The first pair has a second role: toWord() falls back on it for a value the list lacks.
  static const QList<QPair<QString, Qt::PenStyle>> w = {{QStringLiteral("Solid"), Qt::SolidLine},
                                                        {QStringLiteral("Dash"), Qt::DashLine},
                                                        {QStringLiteral("Dot"), Qt::DotLine}};
  return w;
}

const QList<QPair<QString, RulerUnit>>& unitWords() {
  static const QList<QPair<QString, RulerUnit>> w = {
      {QStringLiteral("MM"), RulerUnit::Millimetres},
      {QStringLiteral("Inches"), RulerUnit::Inches},
      {QStringLiteral("Characters"), RulerUnit::Characters}};
  return w;
}

// Whole words are compared, in any case: "dash" gives Qt::DashLine, while "Dashed" matches nothing
// and gives `otherwise`.
template <typename T>
T fromWord(const QList<QPair<QString, T>>& words, const QString& word, T otherwise) {
  for (const auto& [w, v] : words)
    if (w.compare(word, Qt::CaseInsensitive) == 0) return v;
  return otherwise;
}

// The list must not be empty, since its first word answers for a value not found.
template <typename T>
QString toWord(const QList<QPair<QString, T>>& words, T value) {
  for (const auto& [w, v] : words)
    if (v == value) return w;
  return words.front().first;
}

// Takes what QColor::fromString() understands, such as "#ff0000" or "red"; any other text gives
// `otherwise`.
QColor colourOr(const QString& text, const QColor& otherwise) {
  const QColor c = QColor::fromString(text);
  return c.isValid() ? c : otherwise;
}

}  // namespace

DesignerOptions DesignerOptions::bounded() const {
  DesignerOptions o = *this;
  // Each step is clamped in place in the copy: 0 becomes 1 and 250 becomes 100.
  for (int* step : {&o.gridX, &o.gridY, &o.keyStepX, &o.keyStepY})
    *step = std::clamp(*step, 1, kMaxStep);
  // A font sized in pixels reports a point size of -1, so it comes out at 4 points.
  o.bandNameFont.setPointSize(std::clamp(o.bandNameFont.pointSize(), 4, 72));
  // Any other pen style, Qt::DashDotLine for one, becomes dotted here; left alone, toWord() would
  // write it as "Solid".
  if (o.frameStyle != Qt::SolidLine && o.frameStyle != Qt::DashLine) o.frameStyle = Qt::DotLine;
  return o;
}

DesignerOptions readDesignerOptions(const core::IniFile& ini) {
  const core::IniFile::Snapshot s = ini.snapshot();
  DesignerOptions o;
  o.showBandNames = s.readBool(kSection, QStringLiteral("ShowBandNames"), o.showBandNames);
  const QString family = s.readString(kSection, QStringLiteral("BandFontName"));
  if (!family.isEmpty()) o.bandNameFont.setFamily(family);
  // QFont ignores a size of zero or less, so a 0 in the file leaves the default 8, while a 2 is
  // taken and then raised to 4 by bounded().
  o.bandNameFont.setPointSize(
      s.readInteger(kSection, QStringLiteral("BandFontSize"), o.bandNameFont.pointSize()));
  o.bandNameFont.setBold(s.readBool(kSection, QStringLiteral("BandFontBold"), false));
  o.bandNameFont.setItalic(s.readBool(kSection, QStringLiteral("BandFontItalic"), false));
  o.bandNameColour =
      colourOr(s.readString(kSection, QStringLiteral("BandFontColor")), o.bandNameColour);
  o.showFrames = s.readBool(kSection, QStringLiteral("ShowFrames"), o.showFrames);
  o.frameStyle =
      fromWord(styleWords(), s.readString(kSection, QStringLiteral("FrameStyle")), o.frameStyle);
  o.frameColour = colourOr(s.readString(kSection, QStringLiteral("FrameColor")), o.frameColour);
  o.snapToGrid = s.readBool(kSection, QStringLiteral("SnapToGrid"), o.snapToGrid);
  o.gridX = s.readInteger(kSection, QStringLiteral("GridX"), o.gridX);
  o.gridY = s.readInteger(kSection, QStringLiteral("GridY"), o.gridY);
  o.keyStepX = s.readInteger(kSection, QStringLiteral("KeyMoveX"), o.keyStepX);
  o.keyStepY = s.readInteger(kSection, QStringLiteral("KeyMoveY"), o.keyStepY);
  o.showRuler = s.readBool(kSection, QStringLiteral("ShowRuler"), o.showRuler);
  o.rulerUnit = fromWord(unitWords(), s.readString(kSection, QStringLiteral("Units")), o.rulerUnit);
  return o.bounded();
}

void writeDesignerOptions(core::IniFile& ini, const DesignerOptions& options) {
  // Bounded before writing, so that the file gets the values a later read would give.
  const DesignerOptions o = options.bounded();
  auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  auto number = [](int n) { return QString::number(n); };
  using C = core::IniFile::Change;
  // All the changes go in one apply() call. Colours are written by name(), as "#rrggbb", which
  // leaves out any transparency.
  ini.apply({
      C::write(kSection, QStringLiteral("ShowBandNames"), flag(o.showBandNames)),
      C::write(kSection, QStringLiteral("BandFontName"), o.bandNameFont.family()),
      C::write(kSection, QStringLiteral("BandFontSize"), number(o.bandNameFont.pointSize())),
      C::write(kSection, QStringLiteral("BandFontBold"), flag(o.bandNameFont.bold())),
      C::write(kSection, QStringLiteral("BandFontItalic"), flag(o.bandNameFont.italic())),
      C::write(kSection, QStringLiteral("BandFontColor"), o.bandNameColour.name()),
      C::write(kSection, QStringLiteral("ShowFrames"), flag(o.showFrames)),
      C::write(kSection, QStringLiteral("FrameStyle"), toWord(styleWords(), o.frameStyle)),
      C::write(kSection, QStringLiteral("FrameColor"), o.frameColour.name()),
      C::write(kSection, QStringLiteral("SnapToGrid"), flag(o.snapToGrid)),
      C::write(kSection, QStringLiteral("GridX"), number(o.gridX)),
      C::write(kSection, QStringLiteral("GridY"), number(o.gridY)),
      C::write(kSection, QStringLiteral("KeyMoveX"), number(o.keyStepX)),
      C::write(kSection, QStringLiteral("KeyMoveY"), number(o.keyStepY)),
      C::write(kSection, QStringLiteral("ShowRuler"), flag(o.showRuler)),
      C::write(kSection, QStringLiteral("Units"), toWord(unitWords(), o.rulerUnit)),
  });
}

}  // namespace tav::design
