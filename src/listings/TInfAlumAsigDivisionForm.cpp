/*
 * Lists the pupils of a level and course who take a chosen subject in a chosen division. A change
 * of level or course collects the subject and division pairs found among its pupils into Pares and
 * their texts into Claves, position by position, and Claves fills the choice box. Contar turns the
 * chosen text into a position, takes the pair there and keeps the pupils who have it. Collecting
 * and counting both move the cursor of the shared AlumAsigTable, so neither may rely on where the
 * other left it.
 */
#include "TInfAlumAsigDivisionForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "EleccionAsignatura.h"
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

using Par = QPair<QString, QString>;

// (ASIG, DIV) of each of the pupil's subject rows, in table order.
QList<Par> ParesAlumno(data::TableDataset& alumAsig, const QString& exped) {
  // The table must be ordered on EXPED: findKey then lands on the pupil's first row, and the rows
  // are read until the number changes. A pupil without rows gives an empty list.
  QList<Par> pares;
  if (!alumAsig.findKey(exped)) return pares;
  for (; !alumAsig.eof() && data::text(alumAsig, QStringLiteral("EXPED")) == exped; alumAsig.next())
    pares << Par{data::text(alumAsig, QStringLiteral("ASIG")),
                 data::text(alumAsig, QStringLiteral("DIV"))};
  return pares;
}

// Subject "MAT" and division "A" show as "MATA". The text alone does not identify a pair, as "MA"
// with "TA" reads the same.
QString Mostrado(const Par& p) { return p.first + p.second; }

// Compares the two halves separately, ignoring case.
bool Iguales(const Par& a, const Par& b) {
  return QString::compare(a.first, b.first, Qt::CaseInsensitive) == 0 &&
         QString::compare(a.second, b.second, Qt::CaseInsensitive) == 0;
}

}  // namespace

TInfAlumAsigDivisionForm::TInfAlumAsigDivisionForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Panel(this, {.grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por 'Asignatura-División"));
  AsignaturaBoxEdit = ListaAsignaturas(this);
  Panel.AnadirEleccion(QStringLiteral("Asignatura - División"), AsignaturaBoxEdit);
  Panel.PermitirEdicion();
  // Opened before the slots are connected and the lists filled, since a change of level or course
  // can lead to QueAsignaturasDivision, which uses it.
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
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
  // The courses are renewed first, because FiltraAsignaturas reads the course now in the box.
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
  FiltraAsignaturas();
}

void TInfAlumAsigDivisionForm::CursoBoxEditChange() { FiltraAsignaturas(); }

void TInfAlumAsigDivisionForm::FiltraAsignaturas() {
  if (!Panel.Nivel().isEmpty() && !Panel.Curso().isEmpty()) {
    QueAsignaturasDivision();
  } else {
    // Both lists are emptied together, so that a position in one is valid in the other.
    Claves.clear();
    Pares.clear();
  }
  PonerEntradas(AsignaturaBoxEdit, Claves);
}

void TInfAlumAsigDivisionForm::QueAsignaturasDivision() {
  Claves.clear();
  Pares.clear();
  // The level and course are trimmed because they are compared for equality with the field texts
  // below.
  const QString nivel = common::Clipper::AllTrim(Panel.Nivel());
  const QString curso = common::Clipper::AllTrim(Panel.Curso());
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("NIVEL"));
  // On the tag NIVEL the pupils of a level stand together, so the walk can end at the first row of
  // another level.
  if (alumnos->findKey(nivel))
    for (; !alumnos->eof() && data::text(*alumnos, QStringLiteral("NIVEL")) == nivel;
         alumnos->next()) {
      // The course is no part of that order, so other courses are skipped and do not end the walk.
      if (data::text(*alumnos, QStringLiteral("CURSO")) != curso) continue;
      const QString exped = data::text(*alumnos, QStringLiteral("EXPED"));
      if (!AlumAsigTable->findKey(exped)) continue;
      for (; !AlumAsigTable->eof() && data::text(*AlumAsigTable, QStringLiteral("EXPED")) == exped;
           AlumAsigTable->next()) {
        const QString div = data::text(*AlumAsigTable, QStringLiteral("DIV"));
        // A subject row with no division, or with "#", offers no choice.
        if (div.isEmpty() || div == QLatin1String("#")) continue;
        const Par par{data::text(*AlumAsigTable, QStringLiteral("ASIG")), div};
        // This comparison is exact, so "A" and "a" become two entries; choosing the pair of either
        // lists the same pupils, since Iguales ignores case.
        if (!Pares.contains(par)) Pares << par;
      }
    }
  alumnos->close();
  // Claves is still empty here, so the caller leaves the choice box without entries.
  if (Pares.isEmpty()) {
    ui::showMessage(this, QStringLiteral("No se han definido Divisiones en las Asignaturas de este "
                                         "Nivel/Curso"));
    return;
  }
  // Sorting has to come before Claves is built from Pares, or the positions of the two lists would
  // no longer agree.
  std::stable_sort(Pares.begin(), Pares.end(), [](const Par& a, const Par& b) {
    return QString::compare(Mostrado(a), Mostrado(b), Qt::CaseInsensitive) < 0;
  });
  for (const Par& p : Pares) Claves << Mostrado(p);
}

void TInfAlumAsigDivisionForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfAlumAsigDivisionForm::Contar() {
  Panel.Label2->setVisible(false);
  const QString texto = AsignaturaBoxEdit->currentText();
  // A negative position means that the text in the box matches none of the entries.
  const int i = EntradaElegida(AsignaturaBoxEdit, Claves);
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || texto.isEmpty() || i < 0) {
    ui::showMessage(this, kFaltaAsignatura);
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso());
  const Par elegido = Pares[i];
  // Borrows the definition of the subjects listing under its own table name. The changes below
  // address columns by position, so they depend on the column order set in
  // TInfAlumPorMateriasForm.
  DefinicionListado def = TInfAlumPorMateriasForm::Listado(QStringLiteral("TempIDiv"));
  def.columnas[0].title = QStringLiteral("T.");
  def.columnas[3].width = 45;
  // Who takes the division is listed, whether still at the school or not.
  def.incluirBajas = true;
  def.mensajeNadie = QStringLiteral("No hay alumnos matriculados en ") + texto;
  // The row test captures local variables by reference and must not be kept beyond this call.
  ContarAlumnos(Principal, Panel, def, filtro, [&](const data::TableDataset& a, dbf::Record& fila) {
    const QList<Par> pares = ParesAlumno(*AlumAsigTable, data::text(a, QStringLiteral("EXPED")));
    if (std::none_of(pares.begin(), pares.end(), [&](const Par& p) { return Iguales(p, elegido); }))
      return false;
    QStringList claves;
    // The row shows all the pupil's subjects, not just the chosen one: ("MAT", "A") and ("LEN",
    // "") give "MATA LEN".
    for (const Par& p : pares) claves << Mostrado(p);
    EscribirAlumno(a, fila);
    fila.setValue(QStringLiteral("ASIGNATUR"), claves.join(u' '));
    fila.setValue(QStringLiteral("GRU_NOM"), GrupoNombre(a));
    return true;
  });
}

void TInfAlumAsigDivisionForm::BotonImprimirClick() {
  // Posts a row still being edited, so that its changes are in the table before the print.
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
