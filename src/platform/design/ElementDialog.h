#pragma once
// The property dialog of the designer's ordinary elements: text, field or expression, display
// format, font, alignment, frame, shape, system value, picture file. It edits a copy; apply()
// writes the dialog's values into an element.
#include <QDialog>
#include <optional>

#include "FrameRow.h"
#include "report/Report.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;

namespace tav::design {

// The kind of an element as the designer names it to the user ("Texto", "Campo", "Forma"...).
QString kindCaption(report::ElementKind kind);

class ElementDialog : public QDialog {
  Q_OBJECT
 public:
  // `fields`: the names a data field may take (offered in a list; any name may be typed).
  ElementDialog(const report::Element& element, const QStringList& fields,
                QWidget* parent = nullptr);
  void apply(report::Element& element) const;

  // The controls, for tests.
  QLineEdit* textEdit() const { return text_; }
  QComboBox* fieldCombo() const { return field_; }
  QComboBox* shapeCombo() const { return shape_; }
  QComboBox* systemCombo() const { return system_; }
  QComboBox* alignCombo() const { return align_; }
  QDoubleSpinBox* sizeSpin() const { return size_; }
  QCheckBox* boldCheck() const { return bold_; }
  QLineEdit* chartSourceEdit() const { return chartSource_; }

 private:
  report::ElementKind kind_;
  bool isShape_ = false;
  QLineEdit* name_ = nullptr;
  QLineEdit* text_ = nullptr;
  QComboBox* field_ = nullptr;
  QLineEdit* format_ = nullptr;
  QFontComboBox* family_ = nullptr;
  QDoubleSpinBox* size_ = nullptr;
  QCheckBox *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr;
  QComboBox* align_ = nullptr;
  std::optional<FrameRow> frame_;
  QCheckBox *wrap_ = nullptr, *stretch_ = nullptr;
  QComboBox* shape_ = nullptr;
  QComboBox* system_ = nullptr;
  QDoubleSpinBox* pen_ = nullptr;
  QLineEdit* file_ = nullptr;
  QLineEdit *chartSource_ = nullptr, *chartLabel_ = nullptr, *chartValue_ = nullptr;
};

}  // namespace tav::design
