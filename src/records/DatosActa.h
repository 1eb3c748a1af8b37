#pragma once
// The parameters of one official record: what the record dialog's controls hold when the user asks
// for a record (EleccionActa), and the record's parameters worked out from them (DatosActa), which
// the builders of the work table and the record forms read.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tav::data {
class TableDataset;
}

namespace tav::records {

// The diversification areas of the ESO records: the comma-separated codes the user typed, and
// what to print: 0 every subject, 1 without the areas, 2 only the areas (the complementary record).
struct Diversificacion {
  QString lista;
  int imprimir = 0;

  // Whether `codigo` is one of the listed codes. Items are compared without the blanks around
  // them ("ACN, ACS" lists ACS too); the stored text stays as typed.
  bool contiene(const QString& codigo) const;
};

// The subject lists of the dialog for the newer-law kinds of Cantabria and Madrid: codes separated
// by commas. Each list's subjects share one column of the designed record (see TablaActaLOE.h).
struct ListasActaLOE {
  QString Idiomas, Religion, Optativas;
  QString Opcionales;     // the option subjects of the fourth course
  QString MatematicasAB;  // mathematics A and B of the fourth course
};

// The dialog's controls as the user left them.
struct EleccionActa {
  int TipoActa = 0;  // 1..32 the common kinds, 100..118 Cantabria, 200..218 Madrid; 0 none
  QString Turno, Nivel, Curso, Grupo, CursoPend, Modalidad;
  // The descriptions the four evaluation look-ups show (empty: nothing chosen).
  QString EvalJunio, EvalSeptiembre, EvalOrdFinal, EvalExtraFinal;
  QString Religion1, AEstudio1, Religion2, AEstudio2;  // first and second Bachillerato course
  QString Consejo;
  bool NotaI = false, NotaII = false, NotaIII = false;
  int NotasRG = 0;  // 0 current grades, 1 passed grades of the earlier evaluation, 2 annul them
  bool Firmas = false;
  int TamanoPapel = 0;  // index into the report's paper sizes; 0 is A4
  int Orientacion = 0;  // 0 portrait, 1 landscape
  Diversificacion diversificacion;
  ListasActaLOE listasLOE;
  int Ano = 0;  // the school year of the main window, which the designed records print
};

// The record's parameters.
struct DatosActa {
  QString Turno, Nivel, Curso, Grupo, CursoPend;
  QString EvalJunio;  // CLAVE of the first evaluation, padded to 3
  QString DescEvalJunio;
  QString EvalSeptiembre, EvalOrdFinal, EvalExtraFinal;
  QString Opcion;    // empty: every pupil of the class
  QDate FechaEval;   // null when the evaluation has no date for the level and course
  bool Cancelado = false;
  QStringList AsigActa;      // the record's columns: column n is AsigActa[n - 1]
  QVector<bool> AsigPuntua;  // per column, whether the subject counts for averages
  int NumAsig = 0;
  int TipoActa = 0;
  QString Religion, AEstudio;  // set by the Bachillerato kinds only; the others keep them
  QString Consejo;
  bool NotaI = false, NotaII = false, NotaIII = false;
  bool NotasActuales = true, NotasAprobadasAnt = false, AnularAprobadasAnt = false;
  bool Firmas = false;
  int TamanoPapel = 0;
  int Orientacion = 0;

  // The subject of column n (1-based); empty beyond the last column.
  QString asignatura(int n) const { return AsigActa.value(n - 1); }
  // The class's key in the tag TNCG of ALUMNOS: the four values joined as they are.
  QString claveGrupo() const { return Turno + Nivel + Curso + Grupo; }
};

// Which pupils of ALUMNOS a record takes.
struct FiltroAlumnos {
  bool grupo = true;    // of the record's group (else every group of the course)
  bool opcion = true;   // of the record's option, when one is given
  bool bajas = false;   // withdrawn pupils too
};
// Whether the pupil of the current row of ALUMNOS is of the record's shift, level and course and
// passes `filtro`.
bool AlumnoDeLaClase(const data::TableDataset& alumno, const DatosActa& datos,
                     FiltroAlumnos filtro);

// What the kinds have in common.
bool EsTipoPendientes(int tipo);  // 9, 110..115, 210..215: may leave the group empty
bool EsTipoDiversificacion(int tipo);  // 4, 5, 16, 17, 27, 28, 31, 32: the areas can be left out
bool EsTipoCualificacion(int tipo);    // 108, 109, 208, 209: only the listed areas are columns

}  // namespace tav::records
