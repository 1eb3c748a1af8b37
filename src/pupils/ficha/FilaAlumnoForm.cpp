/*
 * Edits the current pupil's ALUMNOS row through a cursor owned by the dialog, so nothing reaches
 * the table until the row is posted. The constructor opens the tables and makes the buttons but
 * lays nothing out: a derived form builds its fields with Campo and GrupoDireccion, which bind
 * them to that cursor, and then hands the finished body to Montar. Activation looks the row up by
 * Principal.ExpedActual and calls Posicionado. Saving posts the cursor; every way out through
 * reject() cancels it first.
 */
#include "pupils/ficha/FilaAlumnoForm.h"

#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using tav::data::TableDataset;

// Each text is both what is shown and what VIVIENDA stores, so rewording one leaves rows already
// saved with the old text outside the list.
const QStringList FilaAlumnoForm::TiposVivienda = {
    QStringLiteral("Escalera"), QStringLiteral("Bloque"),   QStringLiteral("Chalet"),
    QStringLiteral("Portal"),   QStringLiteral("Edificio"), QStringLiteral("Fase")};

FilaAlumnoForm::FilaAlumnoForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  Alumnos = TableDataset::openOn(&principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  ViasTipo = TableDataset::openOn(&principal.Bases, this, data::kTavDatos,
                                  QStringLiteral("VIASTIPO"), QStringLiteral("CODIGO"),
                                  {.readOnly = true});
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  ui::makeOkButton(this, BotonGuardar, [this] { Guardar(); });
  ui::makeOkButton(this, BotonSalir, [this] { Guardar(); });
  // Not the usual Cancel kind, which would offer to save: this one throws the changes away.
  connect(BotonCancelar, &QPushButton::clicked, this, &FilaAlumnoForm::reject);
  // This runs on every activation, not only the first, so Posicionado in a derived form must stand
  // being repeated while the user is in the middle of an edit.
  ui::onActivate(this, [this] { Activar(); });
}

FilaAlumnoForm::~FilaAlumnoForm() = default;

// With no current pupil it returns true without moving the cursor or calling Posicionado, so true
// does not by itself mean that a row was found. Both sides of the comparison are trimmed, so
// padding in EXPED does not force a needless search.
bool FilaAlumnoForm::Activar() {
  const QString exped = Principal.ExpedActual.trimmed();
  if (exped.isEmpty()) return true;
  // Coming back to the form finds the row it is on: a move would save what is being typed.
  const bool enLaFila =
      !Alumnos->isEmpty() && Alumnos->field(QStringLiteral("EXPED"))->asString().trimmed() == exped;
  if (!enLaFila && !Alumnos->findKey(exped)) {
    ui::showMessage(this, QStringLiteral("ERROR GRAVE: Reconstruya los índices"));
    Alumnos->cancel();
    // The base reject() is called directly because the cursor has just been cancelled; the
    // override would only repeat that step.
    QDialog::reject();
    return false;
  }
  Posicionado();
  return true;
}

// A row that is not being edited is left alone, so leaving with "&Salir" after merely looking
// writes nothing.
void FilaAlumnoForm::Guardar() {
  if (Alumnos->isEditing()) Alumnos->post();
}

void FilaAlumnoForm::GuardarClick() { BotonGuardar->click(); }
void FilaAlumnoForm::SalirClick() { BotonSalir->click(); }
// This only discards the edit and leaves the dialog open. The button itself is connected to
// reject(), which calls this and then closes.
void FilaAlumnoForm::CancelarClick() {
  if (Alumnos->isEditing()) Alumnos->cancel();
}

void FilaAlumnoForm::reject() {
  CancelarClick();
  QDialog::reject();
}

// A new QGridLayout already reports one row, so the first field lands in row 1 and leaves row 0
// empty; the next goes to row 2. The edit takes the field name as its object name.
ui::DbEdit* FilaAlumnoForm::Campo(QGridLayout* rejilla, const QString& titulo,
                                  const QString& campo) {
  const int fila = rejilla->rowCount();
  auto* e = new ui::DbEdit(this);
  e->setObjectName(campo);
  e->setField(Alumnos, campo);
  rejilla->addWidget(new QLabel(titulo, this), fila, 0);
  rejilla->addWidget(e, fila, 1);
  return e;
}

// `campos` needs at least seven names, since positions 0 to 6 are read without a check. Each
// control is bound to the form's own Alumnos cursor, so several groups on one form all edit the
// same row.
QGroupBox* FilaAlumnoForm::GrupoDireccion(const QString& titulo, const QString& tituloVia,
                                          const QStringList& campos, bool viviendaLibre) {
  auto* grupo = new QGroupBox(titulo, this);
  const auto edit = [&](int i, int ancho = 0) {
    auto* e = new ui::DbEdit(grupo);
    e->setObjectName(campos[i]);
    e->setField(Alumnos, campos[i]);
    if (ancho) e->setFixedWidth(ancho);
    return e;
  };
  const auto etiqueta = [&](const QString& texto) { return new QLabel(texto, grupo); };

  // The street: its type, name and number.
  auto* tipo = new ui::DbLookupCombo(grupo);
  tipo->setObjectName(campos[0]);
  tipo->setField(Alumnos, campos[0]);
  tipo->setLookup(ViasTipo, QStringLiteral("CODIGO"), QStringLiteral("VIATIPO"));
  tipo->setAllowClear(true);
  auto* calle = new QHBoxLayout;
  calle->addWidget(etiqueta(QStringLiteral("Tipo vía")));
  calle->addWidget(tipo);
  calle->addWidget(etiqueta(tituloVia));
  calle->addWidget(edit(1), 1);
  calle->addWidget(etiqueta(QStringLiteral("Nº")));
  calle->addWidget(edit(2, 60));

  // The dwelling: its kind and number, floor and door.
  QWidget* vivienda;
  if (viviendaLibre) {
    auto* e = edit(3);
    auto* completar = new QCompleter(TiposVivienda, e);
    // The whole list pops up whatever has been typed, so the kinds act as suggestions and never
    // narrow or restrict the text.
    completar->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    e->setCompleter(completar);
    vivienda = e;
  } else {
    auto* c = new ui::DbComboBox(grupo);
    ui::ChoiceList items;
    for (const QString& t : TiposVivienda) items << qMakePair(t, t);
    c->setItems(items);
    c->setAllowClear(true);
    c->setObjectName(campos[3]);
    c->setField(Alumnos, campos[3]);
    vivienda = c;
  }
  auto* casa = new QHBoxLayout;
  casa->addWidget(etiqueta(QStringLiteral("Vivienda")));
  casa->addWidget(vivienda);
  casa->addWidget(etiqueta(QStringLiteral("Nº")));
  casa->addWidget(edit(4, 60));
  casa->addWidget(etiqueta(QStringLiteral("Piso")));
  casa->addWidget(edit(5, 36));
  casa->addWidget(etiqueta(QStringLiteral("Puerta")));
  auto* puerta = edit(6, 36);
  puerta->setUpperCase(true);
  casa->addWidget(puerta);
  casa->addStretch();

  // The rest, two to a row.
  auto* rejilla = new QGridLayout;
  const QStringList resto = {QStringLiteral("Urbanización"), QStringLiteral("Distrito"),
                             QStringLiteral("Localidad"),    QStringLiteral("C.P."),
                             QStringLiteral("Provincia"),    QStringLiteral("País")};
  // The bound lets the list of names decide how many fields appear: with 12 names i stops at 4 and
  // "País" is left out, with 13 it reaches 5. Caption and edit take two columns per field, so i =
  // 3 ("C.P.") goes to row 1, columns 2 and 3.
  for (int i = 0; i + 7 < campos.size() && i < resto.size(); ++i) {
    rejilla->addWidget(etiqueta(resto[i]), i / 2, (i % 2) * 2);
    rejilla->addWidget(edit(7 + i), i / 2, (i % 2) * 2 + 1);
  }
  auto* todo = new QVBoxLayout(grupo);
  todo->addLayout(calle);
  todo->addLayout(casa);
  todo->addLayout(rejilla);
  return grupo;
}

// Call it once, after the body is built: the layout is installed on the dialog itself, and a
// widget accepts only one.
void FilaAlumnoForm::Montar(QLayout* cuerpo) {
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  for (QPushButton* b : {BotonGuardar, BotonCancelar, BotonSalir}) pie->addWidget(b);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(cuerpo);
  todo->addLayout(pie);
}

}  // namespace tav::pupils
