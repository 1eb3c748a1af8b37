#include "TInfAlumAsigDivisionForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "TInfAlumPorMateriasForm.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

namespace {

// ASIG + DIV of each of the pupil's subject rows, in table order (no division: the bare code).
QStringList ClavesAlumno(data::TableDataset& alumAsig, const QString& exped) {
  QStringList claves;
  if (!alumAsig.findKey(exped)) return claves;
  for (; !alumAsig.eof() && Texto(alumAsig, QStringLiteral("EXPED")) == exped; alumAsig.next())
    claves << Texto(alumAsig, QStringLiteral("ASIG")) + Texto(alumAsig, QStringLiteral("DIV"));
  return claves;
}

}  // namespace

TInfAlumAsigDivisionForm::TInfAlumAsigDivisionForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Panel(this, {.grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por 'Asignatura-División"));
  AsignaturaBoxEdit = new QComboBox(this);
  AsignaturaBoxEdit->setObjectName(QStringLiteral("AsignaturaBoxEdit"));
  AsignaturaBoxEdit->setMaxVisibleItems(20);
  Panel.AnadirEleccion(QStringLiteral("Asignatura - División"), AsignaturaBoxEdit);
  Panel.PermitirEdicion();
  AlumAsigTable = TablaDatos(Principal, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAlumAsigDivisionForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAlumAsigDivisionForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfAlumAsigDivisionForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAlumAsigDivisionForm::BotonImprimirClick);
  FormCreate();
}

TInfAlumAsigDivisionForm::~TInfAlumAsigDivisionForm() = default;

void TInfAlumAsigDivisionForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TInfAlumAsigDivisionForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
  FiltraAsignaturas();
}

void TInfAlumAsigDivisionForm::CursoBoxEditChange() { FiltraAsignaturas(); }

void TInfAlumAsigDivisionForm::FiltraAsignaturas() {
  if (!Panel.Nivel().isEmpty() && !Panel.Curso().isEmpty())
    QueAsignaturasDivision();
  else
    Claves.clear();
  QSignalBlocker bloqueo(AsignaturaBoxEdit);
  AsignaturaBoxEdit->clear();
  AsignaturaBoxEdit->addItems(Claves);
  AsignaturaBoxEdit->setCurrentIndex(-1);
}

void TInfAlumAsigDivisionForm::QueAsignaturasDivision() {
  Claves.clear();
  const QString nivel = common::Clipper::AllTrim(Panel.Nivel());
  const QString curso = common::Clipper::AllTrim(Panel.Curso());
  auto alumnos = TablaDatos(Principal, QStringLiteral("ALUMNOS"), QStringLiteral("NIVEL"));
  if (alumnos->findKey(nivel))
    for (; !alumnos->eof() && Texto(*alumnos, QStringLiteral("NIVEL")) == nivel; alumnos->next()) {
      if (Texto(*alumnos, QStringLiteral("CURSO")) != curso) continue;
      const QString exped = Texto(*alumnos, QStringLiteral("EXPED"));
      if (!AlumAsigTable->findKey(exped)) continue;
      for (; !AlumAsigTable->eof() && Texto(*AlumAsigTable, QStringLiteral("EXPED")) == exped;
           AlumAsigTable->next()) {
        const QString div = Texto(*AlumAsigTable, QStringLiteral("DIV"));
        if (div.isEmpty() || div == QLatin1String("#")) continue;
        const QString clave = Texto(*AlumAsigTable, QStringLiteral("ASIG")) + div;
        if (!Claves.contains(clave)) Claves << clave;
      }
    }
  alumnos->close();
  if (Claves.isEmpty()) {
    ui::showMessage(this, QStringLiteral("No se han definido Divisiones en las Asignaturas de este "
                                         "Nivel/Curso"));
    return;
  }
  OrdenarLista(Claves);
}

void TInfAlumAsigDivisionForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfAlumAsigDivisionForm::Contar() {
  Panel.Label2->setVisible(false);
  const QString texto = AsignaturaBoxEdit->currentText();
  const int i = texto.isEmpty() ? -1 : Posicion(Claves, texto);
  const QString clave = i >= 0 ? Claves[i] : QString();
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || texto.isEmpty() || clave.isEmpty()) {
    ui::showMessage(this, QStringLiteral("DATOS INCOMPLETOS.\r\nAdemás del NIVEL y el CURSO debe "
                                         "indicar la asignatura\r\nde la que desea saber los alumnos "
                                         "que la cursan."));
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso());
  DefinicionListado def = TInfAlumPorMateriasForm::Listado(QStringLiteral("TempIDiv"));
  def.columnas[0].title = QStringLiteral("T.");
  def.columnas[3].width = 45;
  // Who takes the division is listed, whether still at the school or not.
  def.incluirBajas = true;
  def.mensajeNadie = QStringLiteral("No hay alumnos matriculados en ") + texto;
  ContarAlumnos(Principal, Panel, def, filtro,
                [&](const data::TableDataset& a, dbf::Record& fila) {
                  const QStringList claves = ClavesAlumno(*AlumAsigTable, Texto(a, QStringLiteral("EXPED")));
                  if (!claves.contains(clave, Qt::CaseInsensitive)) return false;
                  EscribirAlumno(a, fila);
                  fila.setValue(QStringLiteral("ASIGNATUR"), claves.join(u' '));
                  fila.setValue(QStringLiteral("GRU_NOM"), GrupoNombre(a));
                  return true;
                });
}

void TInfAlumAsigDivisionForm::BotonImprimirClick() {
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  Imprimir(Principal,
           {QStringLiteral("TempIDi0"),
            {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
             FieldDef::C("CURSO", 3), FieldDef::C("ASIG_MATR", 30)},
            {}},
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("ASIG_MATR"), AsignaturaBoxEdit->currentText()}},
           QStringLiteral("Inf_ADiv.TLA"));
}

}  // namespace tav::listings
