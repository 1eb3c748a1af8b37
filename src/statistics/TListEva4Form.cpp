/*
 * Lists the average grades of a course's pupils, optionally only those from one school of origin.
 * The base class collects the selection and makes the first pass with Admite, but the table is not
 * built from that pass: SegundaPasada hands the selection to evaluation::LlenarTablasListEva4,
 * which fills it from ALUMNOS. The heading is written separately by EscribeCabecera.
 */
#include "statistics/TListEva4Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "evaluation/Evaluation.h"
#include "statistics/MarcoEstadistica.h"

namespace tav::statistics {

namespace {

using tav::core::u;

// Passes the form's selection to the evaluation code, whose struct has its own field names. An
// empty school means no filter by school.
evaluation::SeleccionListEva4 SeleccionMedias(const QString& turno, const QString& nivel,
                                              const QString& curso, const QString& colegio) {
  evaluation::SeleccionListEva4 s;
  s.Turno = turno;
  s.Nivel = nivel;
  s.Curso = curso;
  s.CentroProc = colegio;
  return s;
}

}  // namespace

TListEva4Form::TListEva4Form(common::ContextoPrincipal& principal, QWidget* parent)
    : ListaResultados(principal,
                      {u("TListEva4Form"), u("Notas Medias en el curso anterior"), u("TempLEs4"),
                       u("NOMBRE"), u("TempLE4a"), evaluation::kPlantillaListEva4,
                       ColumnasAlumno() << Columna(u("NOTAMEDIA"), u("Nota~Media"), 6)
                                        << Columna(u("NUM_ASIG"), u("nº  de ~Asignat."), 6)},
                      parent) {
  CreaComboNiveles();
  CreaComboColegios(30);
  Rotula(u("Turno"), TurnoEdit);
  Rotula(u("Nivel"), ComboBoxNiveles);
  CursoLabel = Rotula(u("Curso"), CursoBoxEdit);
  Label2 = Rotula(u("Centro Procedencia "), ComboBoxColegios);
  FilaSeleccion->addStretch();
  // Called by hand so that the controls agree with the school combo before the user touches it.
  ComboBoxColegiosChange();
}

void TListEva4Form::ComboBoxNivelesChange() { PonNivel(ComboBoxNiveles->currentText()); }

// Evaluation, threshold and year of entry keep their initial values, as this list has no controls
// for them.
SeleccionLista TListEva4Form::LeeSeleccion() const {
  SeleccionLista s;
  s.turno = TurnoEdit->text().trimmed().left(1);
  s.nivel = ComboBoxNiveles->currentText().trimmed().left(5);
  s.curso = CursoBoxEdit->currentText().trimmed().left(3);
  s.colegio = ComboBoxColegios->currentText();
  return s;
}

QString TListEva4Form::Incompleta(const SeleccionLista& s) const {
  return s.nivel.isEmpty() || s.curso.isEmpty() ? kDatosIncompletos : QString();
}

bool TListEva4Form::Admite(const AlumnoSeleccionado& a, const SeleccionLista& s) const {
  // The year of entry plays no part here.
  return DeColegio(a.fila->field(u("CENTROPROC"))->asString(), {}, s);
}

// Replaces the base's pass instead of extending it, and uses neither the pupils found by the first
// pass nor the progress callback. A change to the tests in Admite therefore doesn't reach the
// table unless the filling routine changes with it.
void TListEva4Form::SegundaPasada(const SeleccionLista& s, const QVector<AlumnoLista>&,
                                  const common::Avance&) {
  // The averages editor's routine writes the table from the pupils of the level, with the same
  // tests as the first pass; its header row is written again at printing.
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, u("ALUMNOS"), u("NIVEL"));
  // Equal ends keep just the records of this level. Course, shift and school are left to the
  // routine called next, which works on this open table; it closes when the method returns.
  alumnos->setRange(s.nivel, s.nivel);
  evaluation::LlenarTablasListEva4(Principal.Bases,
                                   SeleccionMedias(s.turno, s.nivel, s.curso, s.colegio), *alumnos);
}

void TListEva4Form::EscribeCabecera() {
  // Adds the same two fields as the heading of TListEva3Form. The list has no evaluation and no
  // year of entry, so those values are written empty and null; they can't be dropped, because
  // values go by position.
  auto campos = CamposCabeceraLista() << dbf::FieldDef::C(u("CENTROPROC"), 40)
                                      << dbf::FieldDef::N(u("ANNOINGRES"), 4);
  EscribeTabla(Principal, {u("TempLE4a"), campos, {}},
               {ValoresCabeceraLista(TurnoEdit->text(), ComboBoxNiveles->currentText(),
                                     CursoBoxEdit->currentText(), QString())
                << ComboBoxColegios->currentText() << QVariant()});
}

}  // namespace tav::statistics
