#pragma once
// "Opciones del diseñador": the designer's options (DesignerOptions.h) for the user to change:
// band names and their font, element frames with their style and colour, the grid across and
// down, the keyboard's steps, and the rulers with their unit.
#include <QDialog>
#include <functional>

#include "DesignerOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace tav::design {

class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit OptionsDialog(const DesignerOptions& options, QWidget* parent = nullptr);
  // The options as the dialog now shows them.
  DesignerOptions options() const;

  // Ask for a font and a colour, starting from the present one: invalid or `current` when the
  // user cancels. Tests put their own answers here.
  std::function<QFont(const QFont& current)> askFont;
  std::function<QColor(const QColor& current, const QString& title)> askColour;

  // The buttons that ask for them ("Fuente...", "Color...").
  void chooseBandFont();
  void chooseBandColour();
  void chooseFrameColour();

 private:
  void showChoices();

  QFont bandFont_;
  QColor bandColour_, frameColour_;
  QCheckBox *bandNames_, *frames_, *snap_, *ruler_;
  QLabel *bandFontText_, *frameColourSample_;
  QComboBox *frameStyle_, *units_;
  QSpinBox *gridX_, *gridY_, *keyX_, *keyY_;
};

}  // namespace tav::design
