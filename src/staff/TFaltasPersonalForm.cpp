/*
 * Opens one people table and two views of one absences table, hangs the row rules on the editable
 * view, and offers Crea... builders for a derived form to call from its layout code. The derived
 * form says who is current through ClaveActual; the month shown, the period buttons and the saving
 * of a row work from that key. Saving runs AntesDeGuardar and then Totales, and scrolling repaints
 * the weekday label. The widget pointers hold nothing usable until their builder has run, so a
 * handler must not reach them earlier. CreaDetalles comes before CreaMarcas, and CreaMarcas before
 * CreaCausa.
 */
#include "staff/TFaltasPersonalForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <memory>

#include "absences/Absences.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/SearchDialog.h"

namespace tav::staff {

using data::Field;
using data::TableDataset;
using ui::NavButton;

namespace {

using tav::core::u;

void poner(TableDataset& ds, const char* campo, const QVariant& valor) {
  ds.field(QString::fromLatin1(campo))->setValue(valor);
}

}  // namespace

// The definition is moved into the const member first, so the body reads Definicion; def is
// empty-handed by then. ClaveActual and Totales are pure virtual here, so they are named only
// inside hooks that run later: calling them straight from this body would fail, as the derived
// object does not exist yet.
TFaltasPersonalForm::TFaltasPersonalForm(common::ContextoPrincipal& principal,
                                         DefinicionFaltasPersonal def, QWidget* parent)
    : QDialog(parent), Definicion(std::move(def)), Principal(principal) {
  setObjectName(Definicion.objeto);
  setWindowTitle(Definicion.titulo);
  resize(Definicion.tamano);
  // One opener for the three datasets, which differ in table, tag and write access. Faltas is the
  // one opened for writing.
  auto abre = [this](const QString& nombre, const QString& tabla, const QString& tag, bool lectura) {
    auto* ds = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, tabla, tag,
                                    {.readOnly = lectura});
    ds->setObjectName(nombre);
    return ds;
  };
  Personas = abre(Definicion.nombrePersonas, Definicion.tablaPersonas, Definicion.ordenPersonas,
                  true);
  // Set before any control is tied to Personas, so the navigator walks just the filtered people.
  if (Definicion.soloActuales)
    Personas->setFilter(data::Condition::equal(QStringLiteral("PROFACTUAL"), true));
  Faltas = abre(Definicion.nombreFaltas, Definicion.tablaFaltas, QStringLiteral("CLAVE"), false);
  // A second view of the table behind Faltas. Totals can then be restricted to a person's whole
  // history without losing the month and the current row the user is working on.
  Todas = abre(Definicion.nombreTodas, Definicion.tablaFaltas, QStringLiteral("CLAVE"), true);

  TableDataset& f = *Faltas;
  // A null date passes the check, which is what lets FaltasAfterInsert leave a row undated. A date
  // on a day without school throws, and the text is what the user is told.
  if (Definicion.soloDiasLectivos)
    f.field(QStringLiteral("FECHA"))->onValidate = [this](Field& fecha) {
      if (!fecha.isNull() && !absences::EsDiaLectivo(Principal, fecha.asDate()))
        throw data::ValidationError(QStringLiteral("Ha seleccionado un Día NO LECTIVO"));
    };
  f.afterInsert = [this](TableDataset&) { FaltasAfterInsert(); };
  // The key is asked for at the moment of saving and not captured here, because the current person
  // changes while the hook stays in place.
  f.beforePost = [this](TableDataset& ds) { AntesDeGuardar(ds, ClaveActual()); };
  f.afterPost = [this](TableDataset&) { Totales(); };
  // Qt does not support exceptions that leave a slot, so the work runs inside ui::guarded.
  connect(Faltas, &TableDataset::scrolled, this,
          [this] { ui::guarded(this, [this] { FilaCambiada(); }); });
}

TFaltasPersonalForm::~TFaltasPersonalForm() = default;

void TFaltasPersonalForm::CreaPersona(QWidget* padre) {
  BotonBuscar = new QPushButton(Definicion.textoBuscar, padre);
  BotonBuscar->setObjectName(QStringLiteral("BotonBuscar"));
  ProfesoresDBNavigator = new ui::DbNavigator(padre);
  ProfesoresDBNavigator->setObjectName(QStringLiteral("ProfesoresDBNavigator"));
  // Movement buttons alone: Personas is opened read-only, so inserting or deleting has no place
  // here.
  ProfesoresDBNavigator->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                                    NavButton::Last);
  ProfesoresDBNavigator->setDataset(Personas);
  NombreLabel = new QLabel(padre);
  NombreLabel->setObjectName(QStringLiteral("NombreLabel"));
  QFont negrita = NombreLabel->font();
  negrita.setBold(true);
  // Relative to the font the style gives: a 9 point label becomes 11 points, in bold either way.
  if (Definicion.nombreGrande) negrita.setPointSize(negrita.pointSize() + 2);
  NombreLabel->setFont(negrita);
}

void TFaltasPersonalForm::CreaMes(QWidget* padre) {
  MesComboBox = new QComboBox(padre);
  MesComboBox->setObjectName(QStringLiteral("MesComboBox"));
  LlenaMeses(MesComboBox);
  AnoEdit = new QSpinBox(padre);
  AnoEdit->setObjectName(QStringLiteral("AnoEdit"));
  AnoEdit->setRange(1, 9999);
  // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so a form can
  // preset the month in code without triggering a new restriction of the rows.
  connect(MesComboBox, &QComboBox::activated, this,
          [this] { ui::guarded(this, [this] { MesComboBoxChange(); }); });
}

void TFaltasPersonalForm::CreaInforme(QWidget* padre) {
  BotonImprimirInforme = new QPushButton(Definicion.textoInforme, padre);
  BotonImprimirInforme->setObjectName(QStringLiteral("BotonImprimirInforme"));
  BotonCerrar = ui::speedButton(padre, QStyle::SP_DialogCloseButton, u("Volver al Menú Principal"),
                                QStringLiteral("BotonCerrar"));
  ui::connectGuarded(BotonImprimirInforme, &QPushButton::clicked, this,
                     &TFaltasPersonalForm::BotonImprimirClick);
  // Closing counts as a reject, here and in CreaCerrar, so a caller of exec gets Rejected
  // whichever of the two buttons is used.
  connect(BotonCerrar, &QToolButton::clicked, this, &QDialog::reject);
}

void TFaltasPersonalForm::CreaRejilla(QWidget* padre) {
  wwFaltasDBGrid = new ui::DbGrid(padre);
  wwFaltasDBGrid->setObjectName(QStringLiteral("wwFaltasDBGrid"));
  wwFaltasDBGrid->setDataset(Faltas);
}

void TFaltasPersonalForm::CreaNavegador(QWidget* padre) {
  DBNavigator1 = new ui::DbNavigator(padre);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  // Insert leads to FaltasAfterInsert, and Post to AntesDeGuardar and then Totales, through the
  // hooks the constructor put on the dataset; the navigator needs no handlers of its own.
  DBNavigator1->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                           NavButton::Last | NavButton::Insert | NavButton::Delete |
                           NavButton::Post | NavButton::Cancel);
  DBNavigator1->setDataset(Faltas);
}

// Lays the grid out four columns wide: caption, date, and the weekday across the last two.
// CreaMarcas and CreaCausa keep to that width, and controls added by a form should too.
void TFaltasPersonalForm::CreaDetalles(QWidget* padre) {
  DetallesGroupBox = new QGroupBox(QStringLiteral("DETALLES"), padre);
  DetallesGroupBox->setObjectName(QStringLiteral("DetallesGroupBox"));
  Detalles = new QGridLayout(DetallesGroupBox);
  auto* fecha = new ui::DbDateEdit(DetallesGroupBox);
  fecha->setObjectName(QStringLiteral("FechaEdit"));
  fecha->setField(Faltas, QStringLiteral("FECHA"));
  LabelFecha = new QLabel(DetallesGroupBox);
  LabelFecha->setObjectName(QStringLiteral("LabelFecha"));
  Detalles->addWidget(new QLabel(QStringLiteral("Fecha"), DetallesGroupBox), 0, 0);
  Detalles->addWidget(fecha, 0, 1);
  Detalles->addWidget(LabelFecha, 0, 2, 1, 2);
}

void TFaltasPersonalForm::CreaMarcas() {
  int n = 0;
  for (const auto& [campo, titulo] : Definicion.marcas) {
    auto* marca = new ui::DbCheckBox(u(titulo), DetallesGroupBox);
    marca->setObjectName(QString::fromLatin1(campo) + QStringLiteral("CheckBox"));
    marca->setField(Faltas, QString::fromLatin1(campo));
    // Each box spans two columns. With filaMarcas 3, mark 0 goes to row 3 column 0, mark 1 to row
    // 3 column 2, and mark 2 to row 4 column 0.
    Detalles->addWidget(marca, Definicion.filaMarcas + n / 2, (n % 2) * 2, 1, 2);
    ++n;
  }
  // Rounded up so that an odd last mark keeps its row to itself: from row 3, both three and four
  // marks put the cause in row 5. With no marks it takes row filaMarcas.
  FilaCausa = Definicion.filaMarcas + (n + 1) / 2;
}

void TFaltasPersonalForm::CreaCausa() {
  auto* causa = new ui::DbComboBox(DetallesGroupBox);
  causa->setObjectName(QStringLiteral("wwCausaDBComboBox"));
  causa->setField(Faltas, QStringLiteral("CAUSA"));
  causa->setItems(CausasFormulario(Definicion.conNoDocentes));
  causa->setAllowClear(true);
  // FilaCausa is 0 until CreaMarcas has set it, and row 0 holds the date, so building the cause
  // first would put it on top of the date.
  Detalles->addWidget(new QLabel(QStringLiteral("Causa"), DetallesGroupBox), FilaCausa, 0);
  Detalles->addWidget(causa, FilaCausa, 1, 1, 3);
}

void TFaltasPersonalForm::CreaPeriodos(QWidget* padre) {
  IncluirPeriodo = new QPushButton(Definicion.textoIncluir, padre);
  IncluirPeriodo->setObjectName(QStringLiteral("IncluirPeriodo"));
  BorrarPeriodo = new QPushButton(Definicion.textoBorrar, padre);
  BorrarPeriodo->setObjectName(QStringLiteral("BorrarPeriodo"));
  for (QPushButton* b : {IncluirPeriodo, BorrarPeriodo}) ui::setWritesData(b);
  ui::connectGuarded(IncluirPeriodo, &QPushButton::clicked, this,
                     &TFaltasPersonalForm::IncluirPeriodoClick);
  ui::connectGuarded(BorrarPeriodo, &QPushButton::clicked, this,
                     &TFaltasPersonalForm::BorrarPeriodoClick);
}

void TFaltasPersonalForm::CreaAyuda(QWidget* padre) {
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), padre);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, Definicion.ayuda); });
}

void TFaltasPersonalForm::CreaCerrar(QWidget* padre) {
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), padre);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
}

// Empty by default, so a form without hours to fill need not override it.
void TFaltasPersonalForm::RellenaHoras(TableDataset&, const QDate&) {}

void TFaltasPersonalForm::FilaCambiada() {
  // With the dataset closed, or a month without rows, there is no current row to read; the label
  // is cleared so that the last row's weekday does not linger.
  if (!Faltas->isActive() || Faltas->isEmpty()) {
    LabelFecha->clear();
    return;
  }
  LabelFecha->setText(TextoDia(Faltas->field(QStringLiteral("FECHA"))->asDate()));
}

// Takes over the dialog it is given: the caller passes a new one and must not use or delete it
// afterwards. What was found has to be read from the dataset searched.
int TFaltasPersonalForm::MuestraBusqueda(ui::SearchDialog* dialogo) {
  dialogo->setUpperCase(true);
  if (!MostrarDialogo) return ui::execAndDelete(dialogo);
  // Frees the dialog after the hook's result has been taken, and also if the hook throws.
  std::unique_ptr<QDialog> propio(dialogo);
  return MostrarDialogo(*dialogo);
}

void TFaltasPersonalForm::FaltasAfterInsert() {
  TableDataset& f = *Faltas;
  // Written out as false, so that a new row starts with definite marks and not with unset ones.
  for (const auto& [campo, titulo] : Definicion.marcas) poner(f, campo, false);
  // A new row starts on today; where only school days are recorded and today is not one, it
  // starts undated, for the user (or the period) to give it its day: only a date chosen is
  // checked.
  const QDate hoy = Hoy();
  if (Definicion.soloDiasLectivos && !absences::EsDiaLectivo(Principal, hoy)) {
    LabelFecha->clear();
    return;
  }
  poner(f, "FECHA", hoy);
  // FilaCambiada answers scrolling, not a field being set, so the label is brought up to date by
  // hand.
  LabelFecha->setText(TextoDia(hoy));
}

void TFaltasPersonalForm::MesComboBoxChange() {
  // While the dataset is closed a choice of month just waits in the combo, to be read when a
  // person's rows are next restricted.
  if (!Faltas->isActive()) return;
  RestringeAlMes(*Faltas, ClaveActual(), MesElegido(MesComboBox), AnoEdit->value());
  FilaCambiada();
}

// Asks for a period and its details, then has IncluyePeriodo go through the dates with two
// callbacks: one says whether a day counts, the other fills its row. No person, or a cancelled
// dialog, leaves the table untouched.
void TFaltasPersonalForm::IncluirPeriodoClick() {
  const QString clave = ClaveActual();
  if (clave.isEmpty()) return;
  PeriodoFaltas p;
  if (!PidePeriodo(p, this, MostrarDialogo)) return;
  std::function<bool(const QDate&)> incluir = [](const QDate&) { return true; };
  if (Definicion.soloDiasLectivos) {
    // One calendar serves the whole period. It is held by shared_ptr because std::function copies
    // its callable, and the copies then share the same calendar.
    auto calendario = std::make_shared<absences::CalendarioLectivo>(Principal);
    incluir = [calendario](const QDate& dia) { return calendario->esDiaLectivo(dia); };
  }
  IncluyePeriodo(*Faltas, clave, p.Desde, p.Hasta, incluir,
                 [&](TableDataset& f, const QDate& dia) {
                   poner(f, "CLAVE", clave);
                   poner(f, "FECHA", dia);
                   // Comes after the date, so hours the form writes here replace any that a change
                   // of date has already put in the row.
                   RellenaHoras(f, dia);
                   poner(f, "JUSTIFICAD", p.Justificada);
                   poner(f, "DOCJUSTIF", p.Justificante);
                   poner(f, "HUELGA", p.Huelga);
                   poner(f, "SUSTITUIDO", p.Sustituido);
                   // After the marks: a cause's rule may make the day a justified whole day.
                   // Where the reports read the cause of a justified absence only, none is kept
                   // for the rest.
                   const bool conCausa = !Definicion.causaSoloJustificada || p.Justificada;
                   poner(f, "CAUSA", conCausa ? p.Causa : QString());
                   poner(f, "SUSTITUC", p.Sustitucion);
                   poner(f, "OBSERVAC", p.Observaciones);
                 });
  // The period may reach beyond the month on screen, so the rows are restricted again to the month
  // and year chosen.
  MesComboBoxChange();
}

void TFaltasPersonalForm::BorrarPeriodoClick() {
  const QString clave = ClaveActual();
  if (clave.isEmpty()) return;
  PeriodoFaltas periodo;
  if (!PideQuitarPeriodo(periodo, this, MostrarDialogo)) return;
  QuitaPeriodo(this, *Faltas, clave, periodo.Desde, periodo.Hasta);
  MesComboBoxChange();
  // afterPost answers a saved row, and removing rows saves none, so the totals are made again
  // explicitly.
  Totales();
}

void TFaltasPersonalForm::BotonImprimirClick() {
  // The report's tables have to be filled before it is launched. Personas is handed over as it
  // stands, so it must be on the person to print.
  LlenaTablasInforme(Principal.Bases, Definicion.fichaInforme, *Personas, Definicion.tablaFaltas,
                     Definicion.lineasInforme, Definicion.camposInforme, Definicion.lineaInforme);
  Principal.Servicios().LanzarInforme(Definicion.plantilla);
}

}  // namespace tav::staff
