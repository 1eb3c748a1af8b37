/*
 * Builds the options form from a bounded copy of the given settings and reads it back into a new
 * DesignerOptions. Check boxes, lists and spin boxes hold their own values, while the band font
 * and the two colours live in members, because labels merely preview them. The choose methods ask
 * through the replaceable askFont and askColour, update those members and call showChoices() to
 * refresh the previews. Nothing is written back to the caller's options: the caller takes the
 * result from options().
 */
#include "OptionsDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace tav::design {

namespace {

// The frame styles and units in the order their lists show them.
const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
// The order is shared with the captions given to the units list: its index picks the unit in
// options(), so a new unit needs a caption at the same position. The same holds for kStyles and
// the frame style list.
const RulerUnit kUnits[] = {RulerUnit::Millimetres, RulerUnit::Inches, RulerUnit::Characters};

// Turns a pen style into the border word a Qt style sheet understands. Whatever is neither solid
// nor dashed comes out dotted, which covers the three styles of kStyles.
QString cssStyle(Qt::PenStyle style) {
  return style == Qt::SolidLine  ? QStringLiteral("solid")
         : style == Qt::DashLine ? QStringLiteral("dashed")
                                 : QStringLiteral("dotted");
}

// The range is set before the value, since a spin box clamps setValue() to its present range, 0 to
// 99 by default; a larger step would be cut if the value came first. The lower limit of 1 keeps a
// step from being zero.
QSpinBox* stepBox(int value, const QString& name, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(1, DesignerOptions::kMaxStep);
  s->setSuffix(QStringLiteral(" px"));
  s->setValue(value);
  return s;
}

QCheckBox* checkBox(const QString& text, bool on, const QString& name, QWidget* parent) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  c->setChecked(on);
  return c;
}

// Push buttons in a dialog are auto-default unless told otherwise, and Enter could then open a
// font or colour dialog. Switching that off leaves Enter to the dialog's own buttons.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Fills every control from the bounded options, then links the controls and draws the previews
// last, when the labels and the style list they use exist. The groups are laid out from top to
// bottom in the order they are built.
OptionsDialog::OptionsDialog(const DesignerOptions& given, QWidget* parent) : QDialog(parent) {
  const DesignerOptions o = given.bounded();
  bandFont_ = o.bandNameFont;
  bandColour_ = o.bandNameColour;
  frameColour_ = o.frameColour;
  setWindowTitle(QStringLiteral("Opciones del diseñador"));
  // Hands back the present font when the user cancels, which chooseBandFont() recognises as no
  // change.
  askFont = [this](const QFont& current) {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, current, this, QStringLiteral("Fuente"));
    return ok ? f : current;
  };
  // getColor() gives an invalid colour when the user cancels; the callers test for that and keep
  // the colour they had.
  askColour = [this](const QColor& current, const QString& title) {
    return QColorDialog::getColor(current, this, title);
  };

  auto* bands = new QGroupBox(QStringLiteral("Nombres de banda"), this);
  bandNames_ = checkBox(QStringLiteral("Mostrar nombres de banda"), o.showBandNames,
                        QStringLiteral("showBandNames"), bands);
  bandFontText_ = new QLabel(bands);
  bandFontText_->setMinimumWidth(160);
  auto* fontButton = button(QStringLiteral("Fuente..."), QStringLiteral("bandFont"), bands);
  auto* bandColourButton = button(QStringLiteral("Color..."), QStringLiteral("bandColour"), bands);
  connect(fontButton, &QPushButton::clicked, this, &OptionsDialog::chooseBandFont);
  connect(bandColourButton, &QPushButton::clicked, this, &OptionsDialog::chooseBandColour);
  auto* bandGrid = new QGridLayout(bands);
  bandGrid->addWidget(bandNames_, 0, 0, 1, 3);
  bandGrid->addWidget(bandFontText_, 1, 0);
  bandGrid->addWidget(fontButton, 1, 1);
  bandGrid->addWidget(bandColourButton, 1, 2);

  auto* framesBox = new QGroupBox(QStringLiteral("Marcos de los elementos"), this);
  frames_ = checkBox(QStringLiteral("Mostrar marcos"), o.showFrames, QStringLiteral("showFrames"),
                     framesBox);
  frameStyle_ = new QComboBox(framesBox);
  frameStyle_->setObjectName(QStringLiteral("frameStyle"));
  frameStyle_->addItems(
      {QStringLiteral("Continuo"), QStringLiteral("Discontinuo"), QStringLiteral("Punteado")});
  // The position found in kStyles is the list index: DashLine is at 1 and selects "Discontinuo".
  // This runs before the change signal is connected, so showChoices() is not called while
  // frameColourSample_ is still unset.
  frameStyle_->setCurrentIndex(
      int(std::find(std::begin(kStyles), std::end(kStyles), o.frameStyle) - std::begin(kStyles)));
  frameColourSample_ = new QLabel(framesBox);
  frameColourSample_->setFixedSize(48, 20);
  auto* frameColourButton =
      button(QStringLiteral("Color..."), QStringLiteral("frameColour"), framesBox);
  connect(frameColourButton, &QPushButton::clicked, this, &OptionsDialog::chooseFrameColour);
  connect(frameStyle_, &QComboBox::currentIndexChanged, this, &OptionsDialog::showChoices);
  auto* frameGrid = new QGridLayout(framesBox);
  frameGrid->addWidget(frames_, 0, 0, 1, 4);
  frameGrid->addWidget(new QLabel(QStringLiteral("Estilo:"), framesBox), 1, 0);
  frameGrid->addWidget(frameStyle_, 1, 1);
  frameGrid->addWidget(frameColourSample_, 1, 2);
  frameGrid->addWidget(frameColourButton, 1, 3);

  // Grid and keyboard: a step across and one down each.
  auto* steps = new QGroupBox(QStringLiteral("Rejilla y teclado"), this);
  snap_ = checkBox(QStringLiteral("Ajustar a la rejilla"), o.snapToGrid,
                   QStringLiteral("snapToGrid"), steps);
  gridX_ = stepBox(o.gridX, QStringLiteral("gridX"), steps);
  gridY_ = stepBox(o.gridY, QStringLiteral("gridY"), steps);
  keyX_ = stepBox(o.keyStepX, QStringLiteral("keyStepX"), steps);
  keyY_ = stepBox(o.keyStepY, QStringLiteral("keyStepY"), steps);
  auto* stepGrid = new QGridLayout(steps);
  stepGrid->addWidget(snap_, 0, 0, 1, 3);
  stepGrid->addWidget(new QLabel(QStringLiteral("X"), steps), 1, 1, Qt::AlignCenter);
  stepGrid->addWidget(new QLabel(QStringLiteral("Y"), steps), 1, 2, Qt::AlignCenter);
  stepGrid->addWidget(new QLabel(QStringLiteral("Rejilla:"), steps), 2, 0);
  stepGrid->addWidget(gridX_, 2, 1);
  stepGrid->addWidget(gridY_, 2, 2);
  stepGrid->addWidget(new QLabel(QStringLiteral("Movimiento con teclado:"), steps), 3, 0);
  stepGrid->addWidget(keyX_, 3, 1);
  stepGrid->addWidget(keyY_, 3, 2);

  auto* rulerBox = new QGroupBox(QStringLiteral("Regla"), this);
  ruler_ =
      checkBox(QStringLiteral("Mostrar regla"), o.showRuler, QStringLiteral("showRuler"), rulerBox);
  units_ = new QComboBox(rulerBox);
  units_->setObjectName(QStringLiteral("units"));
  units_->addItems(
      {QStringLiteral("MM"), QStringLiteral("Pulgadas"), QStringLiteral("Caracteres")});
  // Works as for the frame style: Inches is at position 1 of kUnits and selects "Pulgadas".
  units_->setCurrentIndex(
      int(std::find(std::begin(kUnits), std::end(kUnits), o.rulerUnit) - std::begin(kUnits)));
  auto* rulerForm = new QFormLayout(rulerBox);
  rulerForm->addRow(ruler_);
  rulerForm->addRow(QStringLiteral("Unidades:"), units_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : {static_cast<QWidget*>(bands), static_cast<QWidget*>(framesBox),
                     static_cast<QWidget*>(steps), static_cast<QWidget*>(rulerBox)})
    layout->addWidget(w);
  layout->addWidget(buttons);
  // What a box leaves unused waits, greyed, until it is ticked again.
  auto follow = [](QCheckBox* box, const QList<QWidget*>& widgets) {
    // The list is captured by value because the lambda lives on in the connection after the
    // constructor has returned.
    auto enable = [widgets](bool on) {
      for (QWidget* w : widgets) w->setEnabled(on);
    };
    connect(box, &QCheckBox::toggled, box, enable);
    // The toggled signal comes with a change, not with the starting state, so the widgets are set
    // once by hand.
    enable(box->isChecked());
  };
  follow(bandNames_, {bandFontText_, fontButton, bandColourButton});
  follow(frames_, {frameStyle_, frameColourSample_, frameColourButton});
  follow(snap_, {gridX_, gridY_});
  follow(ruler_, {units_});
  showChoices();
}

// Reads every control, including those greyed by an unticked box, so a grid step or a frame colour
// is kept while its feature is off. The result is bounded again before it is returned.
DesignerOptions OptionsDialog::options() const {
  DesignerOptions o;
  o.showBandNames = bandNames_->isChecked();
  o.bandNameFont = bandFont_;
  o.bandNameColour = bandColour_;
  o.showFrames = frames_->isChecked();
  // A combo box with nothing selected has index -1; max() turns that into 0, the solid style,
  // instead of reading before the array. The ruler unit falls back to millimetres in the same way.
  o.frameStyle = kStyles[std::max(0, frameStyle_->currentIndex())];
  o.frameColour = frameColour_;
  o.snapToGrid = snap_->isChecked();
  o.gridX = gridX_->value();
  o.gridY = gridY_->value();
  o.keyStepX = keyX_->value();
  o.keyStepY = keyY_->value();
  o.showRuler = ruler_->isChecked();
  o.rulerUnit = kUnits[std::max(0, units_->currentIndex())];
  return o.bounded();
}

// An answer equal to the present font, as after a cancel, leaves everything as it was.
void OptionsDialog::chooseBandFont() {
  const QFont f = askFont(bandFont_);
  if (f == bandFont_) return;
  // The font's own size in points: a pixel size would not follow the screen.
  bandFont_ = f;
  // A font defined in pixels reports a point size of -1; it gets 8 points here, so that the
  // preview text and the stored font have a real point size.
  if (bandFont_.pointSize() <= 0) bandFont_.setPointSize(8);
  showChoices();
}

// A cancelled choice arrives as an invalid colour and leaves the member untouched; redrawing the
// preview then does no harm.
void OptionsDialog::chooseBandColour() {
  const QColor c = askColour(bandColour_, QStringLiteral("Color de los nombres de banda"));
  if (c.isValid()) bandColour_ = c;
  showChoices();
}

void OptionsDialog::chooseFrameColour() {
  const QColor c = askColour(frameColour_, QStringLiteral("Color de los marcos"));
  if (c.isValid()) frameColour_ = c;
  showChoices();
}

// The font and colours chosen, as they will look.
void OptionsDialog::showChoices() {
  // Shows family and size as text, such as "Arial, 8", in the chosen font itself.
  bandFontText_->setText(
      QStringLiteral("%1, %2").arg(bandFont_.family()).arg(bandFont_.pointSize()));
  bandFontText_->setFont(bandFont_);
  bandFontText_->setStyleSheet(QStringLiteral("color: %1").arg(bandColour_.name()));
  // The sample is an empty label whose border is the preview, for example "border: 2px dashed
  // #ff0000". The style is read from the list rather than from a member, which is why a change of
  // the list also calls this method.
  frameColourSample_->setStyleSheet(
      QStringLiteral("background: white; border: 2px %1 %2")
          .arg(cssStyle(kStyles[std::max(0, frameStyle_->currentIndex())]), frameColour_.name()));
}

}  // namespace tav::design
