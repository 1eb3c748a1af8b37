/*
 * Lists each graded pupil of a course with the subjects failed and passed, optionally only those
 * from one school of origin and year of entry. The base class drives the work: Admite filters the
 * pupils by school, and Fila turns the grades of those admitted into rows. The year box follows
 * the school combo, as the year only matters once a school is chosen.
 */
#include "statistics/TListEva3Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "statistics/MarcoEstadistica.h"

namespace tav::statistics {

using dbf::FieldDef;

namespace {

using tav::core::u;

}  // namespace

TListEva3Form::TListEva3Form(common::ContextoPrincipal& principal, QWidget* parent)
    : ListaResultados(
          principal,
          {u("TListEva3Form"), u("Resultados académicos por Centro de Procedencia"), u("TempLEs3"),
           u("NOMBRE"), u("TempLE3a"), u("ListEva3.TLE"),
           ColumnasAlumno() << Columna(u("NUM_SUSP"), u("nº~Susp."), 4)
                            << Columna(u("ASIG_SUSP"), u("Asignaturas Suspensas"), 40)
                            << Columna(u("ASIG_APRO"), u("Asignaturas Aprobadas"), 50)},
          parent) {
  CreaComboNiveles();
  CreaComboEvaluaciones();
  CreaComboColegios(20);
  CursoIngresoEdit = new QSpinBox(this);
  CursoIngresoEdit->setObjectName(u("CursoIngresoEdit"));
  // The range must be set before the value: a new spin box stops at 99 and would cut a year such
  // as 2005 down to that.
  CursoIngresoEdit->setRange(1950, 2050);
  CursoIngresoEdit->setValue(Principal.Ano);
  CursoIngresoEdit->setFixedWidth(80);
  Rotula(u("Turno"), TurnoEdit);
  Rotula(u("Nivel"), ComboBoxNiveles);
  Rotula(u("Curso"), CursoBoxEdit);
  Rotula(u("Evaluación"), ComboBoxEvaluaciones);
  Label2 = Rotula(u("Centro Procedencia "), ComboBoxColegios);
  Label3 = Rotula(u("Curso ingreso"), CursoIngresoEdit);
  FilaSeleccion->addStretch();
  Label3->hide();
  // Called by hand so that the year box agrees with the school combo from the start. It has to
  // come after CursoIngresoEdit is created, because the handler uses it.
  ComboBoxColegiosChange();
  resize(1150, 560);  // room for both subject columns
}

void TListEva3Form::ComboBoxNivelesChange() { PonNivel(ComboBoxNiveles->currentText()); }

// The base's own handling is kept and runs first; this adds only the year box, visible while a
// school is chosen.
void TListEva3Form::ComboBoxColegiosChange() {
  ListaResultados::ComboBoxColegiosChange();
  CursoIngresoEdit->setVisible(!ComboBoxColegios->currentText().isEmpty());
}

SeleccionLista TListEva3Form::LeeSeleccion() const {
  SeleccionLista s;
  s.turno = TurnoEdit->text().trimmed().left(1);
  s.nivel = ComboBoxNiveles->currentText().trimmed().left(5);
  s.curso = CursoBoxEdit->currentText().trimmed().left(3);
  s.claveEvaluacion = ClaveEvaluacion(ComboBoxEvaluaciones->currentText());
  s.colegio = ComboBoxColegios->currentText();
  // Read even while the box is hidden. The year then has no say, since it only narrows the list
  // together with a school.
  s.anoIngreso = CursoIngresoEdit->value();
  return s;
}

// School, year and shift are optional; only level, course and evaluation are required.
QString TListEva3Form::Incompleta(const SeleccionLista& s) const {
  if (s.nivel.isEmpty() || s.curso.isEmpty() || ComboBoxEvaluaciones->currentText().isEmpty())
    return kDatosIncompletos;
  return {};
}

// Both values are read from the pupil's own record, at which the walk stands when it calls this.
bool TListEva3Form::Admite(const AlumnoSeleccionado& a, const SeleccionLista& s) const {
  return DeColegio(a.fila->field(u("CENTROPROC"))->asString(),
                   a.fila->field(u("F_INGRESO"))->asDate(), s);
}

std::optional<QVariantList> TListEva3Form::Fila(const SeleccionLista&, const AlumnoLista& a,
                                                const QList<NotaPuntuable>& notas) {
  // Every graded pupil is listed, whatever he failed.
  const SuspensasYAprobadas r = SeparaNotas(notas);
  // Same order as the fields in TablaResultado, which is not that of the grid: the number of fails
  // goes last here, though its column comes before the subjects.
  return QVariantList{a.exped, a.nombre, r.suspensas, r.aprobadas, a.grupo, a.tncg, r.numero};
}

// Fila fills these fields by position, so a field added or moved here must be added or moved there
// as well. The last list names the fields to index.
TablaTemporal TListEva3Form::TablaResultado() const {
  return {u("TempLEs3"),
          {FieldDef::C(u("EXPED"), 6), FieldDef::C(u("NOMBRE"), 40),
           FieldDef::C(u("ASIG_SUSP"), 100), FieldDef::C(u("ASIG_APRO"), 100),
           FieldDef::C(u("GRUPO"), kAnchoGrupo), FieldDef::C(u("TNCG"), 11),
           FieldDef::N(u("NUM_SUSP"), 4)},
          {u("EXPED"), u("NOMBRE"), u("GRUPO")}};
}

void TListEva3Form::EscribeCabecera() {
  const QString colegio = ComboBoxColegios->currentText();
  auto campos = CamposCabeceraLista()
                << FieldDef::C(u("CENTROPROC"), 40) << FieldDef::N(u("ANNOINGRES"), 4);
  // The year is written as 0 when no school is chosen, so the heading doesn't show a year that
  // filtered nothing: with an empty school and 2005 in the box, the row ends in "" and 0.
  EscribeTabla(Principal, {u("TempLE3a"), campos, {}},
               {ValoresCabeceraLista(TurnoEdit->text(), ComboBoxNiveles->currentText(),
                                     CursoBoxEdit->currentText(),
                                     ComboBoxEvaluaciones->currentText())
                << colegio << (colegio.isEmpty() ? 0 : CursoIngresoEdit->value())});
}

}  // namespace tav::statistics
