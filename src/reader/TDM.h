#pragma once
// The companion's data module: every table the sheet forms and readers use, the selection of the
// sheet being printed or read, the subjects of its course and the pupils of the selection with
// their subjects. Made at start, before the main window, and kept for the whole run; its tables
// stay closed until a sheet form or reader opens them. They name the databases TavDatos and
// TavFotos, which the main window points at the year's data folder and its "Fotos" subfolder.
#include <QObject>
#include <QString>
#include <array>
#include <vector>

#include "data/Databases.h"
#include "data/TableDataset.h"

namespace tav::reader {

// What a sheet is printed or read for. An empty shift or group selects every shift or group; an
// empty earlier evaluation filters nothing.
struct SheetSelection {
  QString Turno, Nivel, Curso, Grupo;
  QString EvaluacionActual, EvaluacionAnterior;
  bool operator==(const SheetSelection&) const = default;
};

// One pupil of the selection.
struct PupilEntry {
  // APELLIDO1, a blank, APELLIDO2, ", ", NOMBRE, each without its trailing blanks (no blank before
  // the comma when the second surname is empty).
  QString Nombre;
  // The positions in the course subject list of the pupil's subjects, in ALUMASG order; -1 for a
  // subject the course does not list.
  std::vector<int> Asignaturas;
  QString Grupo;
  QString Expediente;
  QString Turno;
};

class TDM : public QObject {
  Q_OBJECT
 public:
  explicit TDM(const data::Databases* bases, QObject* parent = nullptr);

  // Tables, all closed until used; those marked read-only open for reading only.
  data::TableDataset* TNiveles;    // NIVELES, read-only
  data::TableDataset* TAlumnos;    // ALUMNOS by TNCGAAN, read-only
  data::TableDataset* TEval;       // EVALUACI by CLAVE, read-only
  data::TableDataset* TNotas;      // NOTAS by NIVTIPCLAV, read-only
  data::TableDataset* TAlumAsg;    // ALUMASG by EXPED, read-only
  data::TableDataset* TAsigCur;    // ASIGCUR by NIV_CUR, read-only
  data::TableDataset* TConfNotas;  // NotScan by NIVEL: the grade keys per level
  data::TableDataset* TAsigNom;    // ASIGNOM by COD, read-only
  data::TableDataset* TObs;        // OBSERVAC by ABREVOBS, read-only
  data::TableDataset* TComent;     // COMENTAR by ABREVCOM, read-only
  data::TableDataset* TAlumobs;    // ALUMOBS by EXPEDEVAL, written by the grades reader
  data::TableDataset* TAlumnot;    // ALUMNOT by EXPEDEVAL, written by the grades reader
  data::TableDataset* TAlumFalt;   // FALTASA by EXPEDDIA, written by the absence reader
  data::TableDataset* TAlumFot;    // Fotos of TavFotos by EXPED, written by the photo reader

  // The course's subject codes (without trailing blanks), in the course's order.
  std::vector<QString> AsignaturasCurso;
  // The course positions the pupils of one group take, ascending (CollectGroupSubjects).
  std::vector<int> AsignaturasGrupo;
  SheetSelection Seleccion;
  // The grade columns (1 to 3) chosen on the grades sheet: with an earlier evaluation, a pupil is
  // in the list when one of these grades of his is missing from NOTAS or not a pass.
  std::array<bool, 3> ColumnasNota{};
  // The pupils of the selection in TNCGAAN order (shift, level, course, group, surnames, name).
  std::vector<PupilEntry> Alumnos;

  // The subjects of the selection's course (ASIGCUR rows whose NIV_CUR is the level and the
  // course, each without trailing blanks, joined). False, after telling the user, when ASIGCUR
  // cannot be opened ("Imposible abrir asigcur.dbf") or the course has no subject ("El curso no
  // existe.").
  bool LoadCourseSubjects();
  // The position of `codigo` in the course subject list; -1 for an empty code or one not listed.
  int FindCourseSubject(const QString& codigo) const;
  // The positions taken by any pupil of the group of pupil `alumno`, into AsignaturasGrupo.
  void CollectGroupSubjects(int alumno);
  // The pupils of the selection, each with his subjects when `conAsignaturas`. Throws the
  // engine's error when a table cannot be opened. With `bajas` Excluidas a pupil who has left
  // (common::AlumnoDeBaja) is not in the list: the grades sheets, whose reading refuses his line.
  // The absence and photo sheets keep every pupil: their reading finds the subject columns and the
  // photographs' places in this same list made again, which a leaving between the print and the
  // reading must not shift.
  enum class Bajas { Incluidas, Excluidas };
  bool LoadGroupPupils(bool conAsignaturas, Bajas bajas = Bajas::Incluidas);
};

}  // namespace tav::reader
