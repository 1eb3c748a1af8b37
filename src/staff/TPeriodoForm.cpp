/*
 * Asks for a date interval and the particulars of an absence, and copies them into a PeriodoFaltas
 * owned by the caller. The constructor builds the widgets and connects them; nothing reaches
 * Periodo until BotonAceptarClick has passed both of its checks. The dialog then closes through
 * done, which marks the period as cancelled for any result other than Accepted. Periodo is held by
 * reference, so the caller's object must outlive the dialog.
 */
#include "staff/TPeriodoForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Text.h"
#include "data/Errors.h"
#include "ui/DbDateEdit.h"
#include "ui/Guard.h"

namespace tav::staff {

namespace {

using tav::core::u;

// An edit of 50 characters that keeps what is typed in capitals.
QLineEdit* edicionMayusculas(QWidget* padre, const char* nombre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(QString::fromLatin1(nombre));
  e->setMaxLength(50);
  // textEdited is emitted for typing but not for setText, so rewriting the text here does not call
  // the handler again. setText moves the cursor to the end, hence the saved position: typing "x"
  // in the middle of a word leaves the cursor just after the "X".
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& s) {
    const int cursor = e->cursorPosition();
    e->setText(s.toUpper());
    e->setCursorPosition(cursor);
  });
  return e;
}

}  // namespace

TPeriodoForm::TPeriodoForm(PeriodoFaltas& periodo, QWidget* parent)
    : QDialog(parent), Periodo(periodo) {
  setObjectName(QStringLiteral("PeriodoForm"));
  setWindowTitle(QStringLiteral("FALTAS: Periodo a Incluir"));
  auto* rejilla = new QGridLayout(this);
  Fechas = CreaFechasPeriodo(this, rejilla, 0);

  auto marca = [this](const char* texto, const char* nombre) {
    auto* c = new QCheckBox(u(texto), this);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
  };
  JustificadasCheckBox = marca("JUSTIFICADAS", "JustificadasCheckBox");
  JustificanteCheckBox = marca("Docum. Justificativo", "JustificanteCheckBox");
  HuelgaCheckBox = marca("HUELGA", "HuelgaCheckBox");
  SustituidoCheckBox = marca("SUSTITUCIÓN", "SustituidoCheckBox");
  rejilla->addWidget(JustificadasCheckBox, 1, 0, 1, 2);
  rejilla->addWidget(JustificanteCheckBox, 1, 2, 1, 2);
  rejilla->addWidget(HuelgaCheckBox, 2, 0, 1, 2);
  rejilla->addWidget(SustituidoCheckBox, 2, 2, 1, 2);

  wwCausaDBComboBox = new QComboBox(this);
  wwCausaDBComboBox->setObjectName(QStringLiteral("wwCausaDBComboBox"));
  wwCausaDBComboBox->addItem(QString(), QString());
  for (const auto& [texto, codigo] : CausasPeriodo()) wwCausaDBComboBox->addItem(texto, codigo);
  // Entry 0 is the blank one added above, so index 1 is the first cause that CausasPeriodo gives.
  wwCausaDBComboBox->setCurrentIndex(1);  // code A
  rejilla->addWidget(new QLabel(QStringLiteral("Causa"), this), 3, 0);
  rejilla->addWidget(wwCausaDBComboBox, 3, 1, 1, 3);

  SustitucionEdit = edicionMayusculas(this, "SustitucionEdit");
  ObservacionesEdit = edicionMayusculas(this, "ObservacionesEdit");
  rejilla->addWidget(new QLabel(QStringLiteral("Sustituto/a"), this), 4, 0);
  rejilla->addWidget(SustitucionEdit, 4, 1, 1, 3);
  rejilla->addWidget(new QLabel(QStringLiteral("Observaciones"), this), 5, 0);
  rejilla->addWidget(ObservacionesEdit, 5, 1, 1, 3);

  BotonAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  BotonAceptar->setObjectName(QStringLiteral("BotonAceptar"));
  BotonAceptar->setDefault(true);
  BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonAceptar);
  botones->addWidget(BotonCancelar);
  rejilla->addLayout(botones, 6, 0, 1, 4);

  // The supporting document box is left out because MarcaClick acts on it and does not read it.
  for (QCheckBox* c : {JustificadasCheckBox, HuelgaCheckBox, SustituidoCheckBox})
    connect(c, &QCheckBox::clicked, this, &TPeriodoForm::MarcaClick);
  // The handler can throw ValidationError, and an exception must not escape into Qt's event loop,
  // so this button is connected through the guard; reject needs no such wrapper.
  ui::connectGuarded(BotonAceptar, &QPushButton::clicked, this, &TPeriodoForm::BotonAceptarClick);
  connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TPeriodoForm::MarcaClick() {
  JustificanteCheckBox->setEnabled(JustificadasCheckBox->isChecked());
}

void TPeriodoForm::BotonAceptarClick() {
  if (!IntervaloCorrecto(this, Fechas)) return;
  const QString causa = wwCausaDBComboBox->currentData().toString();
  // Both checks come before the first assignment, so a refused form leaves the caller's dates and
  // particulars as they were. The blank entry carries an empty code, and is accepted when the
  // absence is not justified.
  if (JustificadasCheckBox->isChecked() && causa.isEmpty())
    throw data::ValidationError(u(kFaltaSinCausa));
  PeriodoFaltas& p = Periodo;
  p.Desde = Fechas.Desde->date();
  p.Hasta = Fechas.Hasta->date();
  p.Justificada = JustificadasCheckBox->isChecked();
  p.Justificante = JustificanteCheckBox->isChecked();
  p.Huelga = HuelgaCheckBox->isChecked();
  p.Sustituido = SustituidoCheckBox->isChecked();
  p.Causa = causa;
  p.Sustitucion = SustitucionEdit->text();
  p.Observaciones = ObservacionesEdit->text();
  // Clears a mark left by an earlier cancelled use of the same object. It precedes accept, which
  // ends in done(Accepted), where the flag is not touched.
  p.Cancelado = false;
  accept();
}

// QDialog sends accept and reject through here, so Escape and closing the window are covered as
// well as the Cancel button.
void TPeriodoForm::done(int resultado) {
  if (resultado != QDialog::Accepted) Periodo.Cancelado = true;
  QDialog::done(resultado);
}

}  // namespace tav::staff
