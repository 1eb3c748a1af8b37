#pragma once
// The property dialog of the designer's grid: its rows and columns with their sizes, the text of
// each cell, the brush, the pen, the colours of the first row, column and cell, the font, the
// cells' alignment, the frame and the first row or column joined. It edits a copy; apply()
// writes the dialog's values into the element.
#include <QDialog>
#include <functional>
#include <optional>

#include "FrameRow.h"
#include "report/DesignGrid.h"
#include "report/Report.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tav::design {

class GridDialog : public QDialog {
  Q_OBJECT
 public:
  // `element`: a designer's grid (isDesignGrid).
  explicit GridDialog(const report::Element& element, QWidget* parent = nullptr);
  void apply(report::Element& element) const;
  // Closes the dialog unless a list of sizes is not numbers, which the user is told of.
  void accept() override;

  // Asks for a colour or a font; false when cancelled. The colour and font dialogs by default;
  // tests put their own answers here.
  std::function<bool(QWidget*, QColor&)> chooseColor;
  std::function<bool(QWidget*, report::FontSpec&)> chooseFont;

  // The controls, for tests.
  QSpinBox* rowsSpin() const { return rows_; }
  QSpinBox* columnsSpin() const { return columns_; }
  QLineEdit* columnSizesEdit() const { return columnSizes_; }
  QLineEdit* rowSizesEdit() const { return rowSizes_; }
  QTableWidget* cellTable() const { return cells_; }
  QComboBox* penStyleCombo() const { return penStyle_; }
  QSpinBox* penWidthSpin() const { return penWidth_; }
  QComboBox* brushStyleCombo() const { return brushStyle_; }
  QCheckBox* firstRowJoinedCheck() const { return firstRowJoined_; }
  QCheckBox* firstColumnJoinedCheck() const { return firstColumnJoined_; }
  // The colour buttons by their caption ("Color 1a. fila...", "Color lápiz..."...).
  QPushButton* colorButton(const QString& caption) const;
  QPushButton* fontButton() const { return fontButton_; }

  // A list of sizes as typed ("120; 80;;60"): whole pixels, an empty entry for a size the grid
  // shares out; null when an entry is not a number.
  static std::optional<QStringList> parseSizes(const QString& text);

 private:
  void resizeCells();
  void showFont();

  report::DesignGrid grid_;  // the colours and fonts chosen so far
  QLineEdit* name_ = nullptr;
  QSpinBox *rows_ = nullptr, *columns_ = nullptr;
  QLineEdit *columnSizes_ = nullptr, *rowSizes_ = nullptr;
  QTableWidget* cells_ = nullptr;
  QComboBox *brushStyle_ = nullptr, *penStyle_ = nullptr;
  QSpinBox* penWidth_ = nullptr;
  QCheckBox *transparent_ = nullptr, *firstRowJoined_ = nullptr, *firstColumnJoined_ = nullptr,
            *drawFirstRowLine_ = nullptr;
  std::optional<FrameRow> frame_;
  QComboBox *alignH_ = nullptr, *alignV_ = nullptr;
  QList<QPushButton*> colorButtons_;
  QPushButton* fontButton_ = nullptr;
  QLabel* fontLabel_ = nullptr;
};

}  // namespace tav::design
