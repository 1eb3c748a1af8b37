#include "TEvaluacionPendientesForm.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::TableDataset;

namespace {

constexpr int kAyuda = 20300;
constexpr int kContenidos = 7;  // no general observations: pending subjects have no card

QString texto(const TableDataset& ds, const char* campo) {
  return core::trimRight(ds.field(QString::fromLatin1(campo))->asString());
}

std::unique_ptr<TableDataset> abre(const data::Databases& bases, const char* tabla,
                                   const char* tag) {
  return std::unique_ptr<TableDataset>(
      TableDataset::openOn(&bases, nullptr, data::kTavDatos, QString::fromLatin1(tabla),
                           QString::fromLatin1(tag), {.readOnly = true}));
}

// Visits the pending-subject rows of one pupil (ALUMASGP on EXPED) as subject and course.
template <class Visita>
void recorrePendientes(TableDataset& pendientes, const QString& exped, Visita visita) {
  pendientes.findNearest(exped);
  for (; !pendientes.eof() && !pendientes.isEmpty() && texto(pendientes, "EXPED") == exped;
       pendientes.next())
    visita(texto(pendientes, "ASIG"), texto(pendientes, "CURSO"));
}

}  // namespace

TEvaluacionPendientesForm::TEvaluacionPendientesForm(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : QDialog(parent), Principal(principal), Rejilla(principal, TipoRejillaPendientes()) {
  setObjectName(QStringLiteral("EvaluacionPendientesForm"));
  setWindowTitle(QStringLiteral("Evaluación de Asignaturas Pendientes"));
  setGeometry(7, 0, 650, 570);

  TurnoEdit = TurnoSeleccion(this);
  ComboBoxNiveles = ComboSeleccion(this, QStringLiteral("ComboBoxNiveles"));
  CursoBoxEdit = ComboSeleccion(this, QStringLiteral("CursoBoxEdit"));
  CursoAnteriorBoxEdit = ComboSeleccion(this, QStringLiteral("CursoAnteriorBoxEdit"));
  ComboBoxEvaluaciones = ComboSeleccion(this, QStringLiteral("ComboBoxEvaluaciones"));
  ContEvaluacionComboBox = ComboSeleccion(this, QStringLiteral("ContEvaluacionComboBox"));
  ContEvaluacionComboBox->addItems(ContenidosEvaluacion().mid(0, kContenidos));
  ContEvaluacionComboBox->setCurrentIndex(-1);
  DateEvalEdit = FechaSeleccion(this);
  DateEvalEdit->setText(core::formatDate(QDate::currentDate()));
  Controles = CreaControlesRejilla(
      this, QStringLiteral("Label4"),
      {{QStringLiteral("Turno"), TurnoEdit},
       {QStringLiteral("Nivel"), ComboBoxNiveles},
       {QStringLiteral("Curso"), CursoBoxEdit},
       {QStringLiteral("Asignaturas Pendientes de..."), CursoAnteriorBoxEdit},
       {QStringLiteral("Evaluación"), ComboBoxEvaluaciones},
       {QStringLiteral("Contenidos"), ContEvaluacionComboBox},
       {QStringLiteral("Fecha"), DateEvalEdit}});
  // The menu hides "Guardar" itself for a read-only user, before the form shows; the form never
  // shows it again, so only its row of buttons comes and goes.

  ComboBoxNiveles->addItems(NivelesDe(Principal.Bases));
  ComboBoxNiveles->setCurrentIndex(-1);

  ui::connectGuarded(ComboBoxNiveles, &QComboBox::activated, this,
                     &TEvaluacionPendientesForm::ComboBoxNivelesChange);
  ui::connectGuarded(ComboBoxEvaluaciones, &QComboBox::activated, this,
                     &TEvaluacionPendientesForm::ComboBoxEvaluacionesChange);
  ui::connectGuarded(Controles.BotonBuscar, &QToolButton::clicked, this,
                     &TEvaluacionPendientesForm::BotonMostrarNotasClick);
  ui::connectGuarded(Controles.BotonGuardar, &QPushButton::clicked, this,
                     &TEvaluacionPendientesForm::BotonGuardarClick);
  ui::connectGuarded(Controles.BotonCancelar, &QPushButton::clicked, this,
                     &TEvaluacionPendientesForm::BotonCancelarClick);
  ui::connectGuarded(Controles.BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kAyuda); });
}

TEvaluacionPendientesForm::~TEvaluacionPendientesForm() = default;

void TEvaluacionPendientesForm::ComboBoxNivelesChange() {
  const QString nivel = ComboBoxNiveles->currentText();
  const QStringList cursos = CursosDe(Principal.Bases, nivel);
  for (QComboBox* c : {CursoBoxEdit, CursoAnteriorBoxEdit}) {
    c->clear();
    c->addItems(cursos);
    c->setCurrentIndex(-1);
  }
  ComboBoxEvaluaciones->clear();
  ComboBoxEvaluaciones->addItems(EvaluacionesDe(Principal.Bases, nivel));
  ComboBoxEvaluaciones->setCurrentIndex(-1);
}

void TEvaluacionPendientesForm::ComboBoxEvaluacionesChange() {
  const EvaluacionElegida e =
      EligeEvaluacion(Principal.Bases, ComboBoxNiveles->currentText(), CursoBoxEdit->currentText(),
                      ComboBoxEvaluaciones->currentText());
  if (!e.nivelDefinido) {
    ui::showMessage(this, QStringLiteral("ERROR: La Evaluación no está definida para el Nivel"));
    return;
  }
  Seleccion.claveEval = e.claveEval;
  Seleccion.claves = e.claves;
  if (e.estado.definida) DateEvalEdit->setText(core::formatDate(e.estado.fecha));
}

void TEvaluacionPendientesForm::Editando(bool si) {
  // The pending course stays selectable: the search's one is used until the next search.
  Controles.Editando(si, {TurnoEdit, ComboBoxNiveles, CursoBoxEdit, ComboBoxEvaluaciones,
                          ContEvaluacionComboBox});
}

void TEvaluacionPendientesForm::BotonMostrarNotasClick() {
  Rejilla.Cerrar();
  Seleccion.turno = AllTrim(TurnoEdit->text());
  Seleccion.nivel = ComboBoxNiveles->currentText();
  Seleccion.curso = CursoBoxEdit->currentText();
  Seleccion.cursoPendiente = CursoAnteriorBoxEdit->currentText();
  Seleccion.tipoContenido = ContEvaluacionComboBox->currentIndex() + 1;
  SinPendientes = false;
  if (Seleccion.nivel.isEmpty() || Seleccion.curso.isEmpty() || Seleccion.cursoPendiente.isEmpty() ||
      ComboBoxEvaluaciones->currentIndex() < 0 || Seleccion.claveEval.trimmed().isEmpty() ||
      Seleccion.tipoContenido == 0) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  Controles.encabezado->setText(
      EncabezadoContenido(Principal.Bases, Seleccion.tipoContenido, QStringLiteral("Nota: ")));
  AsignaturasGrupo.clear();

  auto alumnos = abre(Principal.Bases, "ALUMNOS", "TNCGAAN");
  const QString turno = Seleccion.turno, nivel = AllTrim(Seleccion.nivel),
                curso = AllTrim(Seleccion.curso), pendiente = AllTrim(Seleccion.cursoPendiente);
  auto delCurso = [&] {
    return !alumnos->eof() && !alumnos->isEmpty() && texto(*alumnos, "TURNO") == turno &&
           texto(*alumnos, "NIVEL") == nivel && texto(*alumnos, "CURSO") == curso;
  };
  alumnos->findNearest(turno + nivel + curso);
  if (!delCurso()) {
    ui::showMessage(this, QStringLiteral("El Curso indicado no existe o no tiene alumnos"));
    return;
  }

  ui::HourglassCursor reloj;
  CodigosRejilla codigos;
  CreaListasCodNotas(Principal.Bases, Seleccion.nivel, codigos);
  auto pendientes = abre(Principal.Bases, "ALUMASGP", "EXPED");
  std::unique_ptr<TableDataset> notas;
  if (Seleccion.extraordinaria()) notas = abre(Principal.Bases, "ALUMNOTP", "EXPEDEVAL");

  // One walk finds the columns (the course's pending subjects as first met) and the pupils with
  // any pending subject at all.
  QList<AlumnoRejilla> lista;
  for (; delCurso(); alumnos->next()) {
    AlumnoRejilla a;
    a.exped = texto(*alumnos, "EXPED");
    bool alguna = false;
    recorrePendientes(*pendientes, a.exped, [&](const QString& asig, const QString& de) {
      alguna = true;
      if (de != pendiente) return;
      a.asignaturas += PadR(asig, 4);
      if (!AsignaturasGrupo.contains(asig)) AsignaturasGrupo << asig;
    });
    if (!alguna) continue;
    a.dni = texto(*alumnos, "DNI");
    a.nombre = NombreRejilla(texto(*alumnos, "APELLIDO1"), texto(*alumnos, "APELLIDO2"),
                             texto(*alumnos, "NOMBRE"));
    a.info = texto(*alumnos, "GRUPO");
    if (notas)
      a.aprobadas = CadenaAprobadasJunio(*notas, a.exped, Seleccion.claves.ClaveEvalOrdinaria,
                                         Seleccion.tipoContenido,
                                         codigos.listas.escala(Seleccion.tipoContenido), &pendiente);
    lista << a;
  }
  if (AsignaturasGrupo.isEmpty()) {
    SinPendientes = true;
    ui::showMessage(
        this, QStringLiteral("Los alumnos de este Nivel/Curso/Grupo no tiene asignaturas "
                             "pendientes de ") +
                  Seleccion.cursoPendiente);
    return;
  }
  Rejilla.Crear(Seleccion, codigos, AsignaturasGrupo.mid(0, kMaxAsignaturasRejilla), lista, false);
  Rejilla.Enlazar(*Controles.rejilla);
  Rejilla.Temporal()->first();
  Editando(true);
}

void TEvaluacionPendientesForm::BotonGuardarClick() {
  if (!Rejilla.Guardar(this)) return;
  Rejilla.Cerrar();
  Editando(false);
}

void TEvaluacionPendientesForm::BotonCancelarClick() {
  if (Rejilla.Temporal() && Rejilla.Temporal()->isEditing()) Rejilla.Temporal()->cancel();
  Rejilla.Cerrar();
  Editando(false);
}

void TEvaluacionPendientesForm::reject() {
  BotonCancelarClick();
  QDialog::reject();
}

}  // namespace tav::evaluation
