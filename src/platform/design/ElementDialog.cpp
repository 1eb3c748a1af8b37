/*
 * Builds a form whose controls depend on the element it is given, and later copies their values
 * into an element. The constructor creates just the controls that suit the element and leaves the
 * other pointers null; apply() takes a non-null pointer as the sign that a property was on offer,
 * and leaves the properties without a control as they were. Accepting the dialog changes no
 * element by itself: the caller has to call apply() while the dialog still exists.
 */
#include "ElementDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ReportDesigner.h"

namespace tav::design {

using report::ElementKind;

// The three drawn shapes share one caption, and a value outside the enumeration gives an empty
// string.
QString kindCaption(ElementKind k) {
  switch (k) {
    case ElementKind::Label:
      return QStringLiteral("Texto");
    case ElementKind::Field:
      return QStringLiteral("Campo");
    case ElementKind::Expression:
      return QStringLiteral("Expresión");
    case ElementKind::Memo:
      return QStringLiteral("Memo");
    case ElementKind::Image:
      return QStringLiteral("Imagen");
    case ElementKind::Line:
    case ElementKind::Rectangle:
    case ElementKind::Ellipse:
      return QStringLiteral("Forma");
    case ElementKind::CheckMark:
      return QStringLiteral("Casilla");
    case ElementKind::BarChart:
      return QStringLiteral("Gráfico");
    case ElementKind::Plugin:
      return QStringLiteral("Elemento");
  }
  return {};
}

// One of four controls is chosen for the main content, in this order: shape, field, system value,
// free text. The order matters, because a system value is itself an expression element and would
// otherwise be offered as plain text.
ElementDialog::ElementDialog(const report::Element& e, const QStringList& fields, QWidget* parent)
    : QDialog(parent), kind_(e.kind) {
  setWindowTitle(QStringLiteral("Propiedades: ") + kindCaption(e.kind));
  auto* form = new QFormLayout;
  name_ = new QLineEdit(e.name, this);
  form->addRow(QStringLiteral("Nombre:"), name_);
  // A label can stand for a shape too: one without text, with at least one frame side and a name
  // beginning with "Forma". Renaming such a label to "Caja" makes the next dialog treat it as
  // ordinary text.
  isShape_ = e.kind == ElementKind::Line || e.kind == ElementKind::Rectangle ||
             e.kind == ElementKind::Ellipse ||
             (e.kind == ElementKind::Label && e.text.isEmpty() && e.frame.any() &&
              e.name.startsWith(QStringLiteral("Forma")));
  if (isShape_) {
    shape_ = new QComboBox(this);
    shape_->addItems(shapeCaptions());
    // The index is the numeric value of Shape, so shapeCaptions() must list the captions in the
    // order of that enumeration.
    shape_->setCurrentIndex(int(shapeOf(e)));
    form->addRow(QStringLiteral("Forma:"), shape_);
    pen_ = new QDoubleSpinBox(this);
    pen_->setRange(0, 5);
    pen_->setSingleStep(0.1);
    pen_->setSuffix(QStringLiteral(" mm"));
    // A label has no pen of its own and shows its frame's width; apply() makes the same
    // distinction. The range was set first, so a width of 7 shows as 5.
    pen_->setValue(e.kind == ElementKind::Label ? e.frame.width : e.penWidth);
    form->addRow(QStringLiteral("Grosor:"), pen_);
  } else if (e.kind == ElementKind::Field ||
             (e.kind == ElementKind::Image && e.imageFile.isEmpty() && e.imageData.isEmpty())) {
    // Also used for a picture without file or data, whose `text` names the field. The box is made
    // editable before the text is set, since a fixed list would not show a name missing from
    // `fields`.
    field_ = new QComboBox(this);
    field_->setEditable(true);
    field_->addItems(fields);
    field_->setCurrentText(e.text);
    form->addRow(QStringLiteral("Campo:"), field_);
  } else if (systemValueIndex(e) >= 0) {
    system_ = new QComboBox(this);
    for (const SystemValue& v : systemValues()) system_->addItem(v.caption);
    system_->setCurrentIndex(systemValueIndex(e));
    form->addRow(QStringLiteral("Dato del sistema:"), system_);
  } else if (e.kind != ElementKind::BarChart && e.kind != ElementKind::Plugin) {
    // Reached by labels, expressions and memos that are neither shapes nor system values, and by
    // pictures that have a file or data.
    text_ = new QLineEdit(e.text, this);
    const QString label = e.kind == ElementKind::Label   ? QStringLiteral("Texto:")
                          : e.kind == ElementKind::Image ? QStringLiteral("Campo o expresión:")
                                                         : QStringLiteral("Expresión:");
    form->addRow(label, text_);
  }
  if (e.kind == ElementKind::BarChart) {
    // One bar per row of a data set: its label and its value, each an expression of the row.
    chartSource_ = new QLineEdit(e.chartSource, this);
    chartLabel_ = new QLineEdit(e.chartLabel, this);
    chartValue_ = new QLineEdit(e.chartValue, this);
    form->addRow(QStringLiteral("Dataset:"), chartSource_);
    form->addRow(QStringLiteral("Etiqueta:"), chartLabel_);
    form->addRow(QStringLiteral("Valor:"), chartValue_);
  }
  // Comes in addition to the field or text row above, so a picture offers both sources.
  if (e.kind == ElementKind::Image) {
    file_ = new QLineEdit(e.imageFile, this);
    form->addRow(QStringLiteral("Archivo de imagen:"), file_);
  }
  const bool textual = e.kind == ElementKind::Label || e.kind == ElementKind::Field ||
                       e.kind == ElementKind::Expression || e.kind == ElementKind::Memo;
  if (textual && !isShape_) {
    format_ = new QLineEdit(e.format, this);
    form->addRow(QStringLiteral("Formato:"), format_);
    family_ = new QFontComboBox(this);
    family_->setCurrentFont(QFont(e.font.family));
    form->addRow(QStringLiteral("Fuente:"), family_);
    auto* row = new QHBoxLayout;
    size_ = new QDoubleSpinBox(this);
    // Set before the value: a spin box starts with a top of 99.99 and would cut a size of 150.
    size_->setRange(1, 200);
    size_->setValue(e.font.size);
    bold_ = new QCheckBox(QStringLiteral("Negrita"), this);
    bold_->setChecked(e.font.bold);
    italic_ = new QCheckBox(QStringLiteral("Cursiva"), this);
    italic_->setChecked(e.font.italic);
    underline_ = new QCheckBox(QStringLiteral("Subrayado"), this);
    underline_->setChecked(e.font.underline);
    row->addWidget(size_);
    row->addWidget(bold_);
    row->addWidget(italic_);
    row->addWidget(underline_);
    form->addRow(QStringLiteral("Tamaño:"), row);
    align_ = new QComboBox(this);
    align_->addItems(
        {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")});
    // The items follow the order of HAlign, since the index is cast to it here and back in
    // apply().
    align_->setCurrentIndex(int(e.align));
    form->addRow(QStringLiteral("Alineación:"), align_);
    wrap_ = new QCheckBox(QStringLiteral("Varias líneas"), this);
    wrap_->setChecked(e.wordWrap);
    stretch_ = new QCheckBox(QStringLiteral("Crece con el texto"), this);
    stretch_->setChecked(e.stretch);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(wrap_);
    row2->addWidget(stretch_);
    form->addRow(QString(), row2);
  }
  if (!isShape_ && e.kind != ElementKind::Line) frame_.emplace(form, e.frame, this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  setLayout(form);
}

// Values go into whatever element is passed, which should be of the kind the dialog was built for.
// A blank name keeps the old one.
void ElementDialog::apply(report::Element& e) const {
  if (!name_->text().trimmed().isEmpty()) e.name = name_->text().trimmed();
  if (shape_) {
    setShape(e, Shape(shape_->currentIndex()));
    // The kind is read from the element after setShape(), not from the one the dialog opened with,
    // so the thickness lands in the property that belongs to the element as it now is.
    if (e.kind == ElementKind::Label)
      e.frame.width = pen_->value();
    else
      e.penWidth = pen_->value();
    return;
  }
  // Field names are trimmed, while free text and the display format are kept as typed, with their
  // spaces.
  if (field_) e.text = field_->currentText().trimmed();
  if (text_) e.text = text_->text();
  if (system_) e.text = systemValues().value(system_->currentIndex()).expression;
  if (file_) e.imageFile = file_->text().trimmed();
  if (chartSource_) {
    e.chartSource = chartSource_->text().trimmed();
    e.chartLabel = chartLabel_->text().trimmed();
    e.chartValue = chartValue_->text().trimmed();
  }
  if (format_) e.format = format_->text();
  // The font, alignment and wrapping controls are created together with family_, so this one test
  // covers them all.
  if (family_) {
    e.font.family = family_->currentFont().family();
    e.font.size = size_->value();
    e.font.bold = bold_->isChecked();
    e.font.italic = italic_->isChecked();
    e.font.underline = underline_->isChecked();
    e.align = report::HAlign(align_->currentIndex());
    e.wordWrap = wrap_->isChecked();
    e.stretch = stretch_->isChecked();
  }
  if (frame_) frame_->apply(e.frame);
}

}  // namespace tav::design
