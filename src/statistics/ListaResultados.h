#pragma once
// The result lists of an evaluation (TListEva1Form .. TListEva4Form): the pupils of one course
// with what an evaluation (or, in one of them, the previous course) gave them, one group at a
// time, printed whole through a template.
//
// What the four share lives here: the rules on data (the pupils who take part, the groups they
// bring, the tally of failed subjects, the scratch tables written once at the end of a count) and
// the form every list is made on (the buttons, the result panel, the count in the wait window,
// the group stepping and printing). Each form adds its selection controls and says what it lists.
//
// The shift never leaves a pupil out: it only decides which groups are stepped through. A pupil
// with a shift brings his group only when it is the chosen one, and with no shift chosen only
// pupils without a shift bring groups; every pupil who takes part is listed and printed.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "common/TWaitForm.h"
#include "dbf/Types.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "ui/GridModel.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::statistics {

// ---- data ----

// What a list is over, as the panel holds it at the count.
struct SeleccionLista {
  QString turno, nivel, curso;  // cut to 1, 5 and 3 characters, without surrounding blanks
  QString claveEvaluacion;      // the evaluation key (lists that read grades)
  QString colegio;              // school of origin; empty: any
  std::optional<int> anoIngreso;  // with a school: the entry year asked for (TListEva3Form)
  int umbral = 0;                 // listed above this many failed subjects (TListEva2Form)
};

// A pupil who takes part, with the fields the lists print.
struct AlumnoLista {
  QString exped, grupo;
  QString nombre;  // "APELLIDO1 APELLIDO2, NOMBRE", each part trimmed
  QString tncg;    // TURNO + NIVEL + CURSO + GRUPO, each without trailing blanks
};

// The school-of-origin test: CENTROPROC trimmed equal to the school (letter case counts) and,
// when an entry year is asked for, the calendar year of F_INGRESO equal to it (a pupil without a
// date of entry never passes). No school: every pupil passes.
bool DeColegio(const QString& centroProc, const QDate& ingreso, const SeleccionLista& s);

// The pupils of the level and course who take part (BAJA empty, and `admite` when given) in
// ALUMNOS' NIVEL order, and the groups they bring (see above), sorted without regard to case.
struct Participantes {
  QVector<AlumnoLista> alumnos;
  QStringList grupos;
};
Participantes LeeParticipantes(
    const data::Databases& bases, const SeleccionLista& s,
    const std::function<bool(const AlumnoSeleccionado&)>& admite = {});

// The grades of a pupil that count: the subject (ASIG cut to 4) of the course and scored, the
// grade (first character of NOT1) not blank; `visita` gets each with whether it fails.
struct NotaPuntuable {
  QString asig, nota;
  bool suspensa = false;
};
QList<NotaPuntuable> NotasPuntuables(const QList<FilaNota>& filas,
                                     const AsignaturasCurso& asignaturas,
                                     const ListaCodigos& suspensas);

// The tally of failed subjects: how many, and their codes each followed by ", ".
struct RecuentoSuspensos {
  int numero = 0;
  QString texto;
};
RecuentoSuspensos CuentaSuspensos(const QList<NotaPuntuable>& notas);

// Failed and passed subjects with their grades, "MAT(I), LEN(I)": no separator at the end.
struct SuspensasYAprobadas {
  int numero = 0;
  QString suspensas, aprobadas;
};
SuspensasYAprobadas SeparaNotas(const QList<NotaPuntuable>& notas);

// A scratch table of the workstation folder: its fields and tags (each named after its field).
struct TablaTemporal {
  QString nombre;
  QVector<dbf::FieldDef> campos;
  QStringList tags;
};
// Deletes and re-creates the table, then appends `filas` (values in field order; texts cut to
// their field's width).
void EscribeTabla(const common::ContextoPrincipal& Principal, const TablaTemporal& tabla,
                  const QVector<QVariantList>& filas);
// The header tables' first fields: TURNO, NIVEL, CURSO, EVAL (cut to 5) and FECHA (left empty).
QVector<dbf::FieldDef> CamposCabeceraLista();
QVariantList ValoresCabeceraLista(const QString& turno, const QString& nivel,
                                  const QString& curso, const QString& eval);

// The result table of the lists of failed subjects (TempLEs1 with PROMO, TempLEs2 without):
// EXPED, NOMBRE, ASIG_SUSP (50), GRUPO, TNCG, NUM_SUSP; tags EXPED, NOMBRE and GRUPO.
TablaTemporal TablaSuspensos(const QString& nombre, bool conPromo);

// ---- the form ----

// The columns every list begins with: nº Exped., Grupo, Alumno/a.
QList<ui::GridColumn> ColumnasAlumno();
// Those of the lists of failed subjects: the pupil's, nº Susp. and Asignaturas Suspensas.
QList<ui::GridColumn> ColumnasSuspensos();

// What a list form is: its name and caption, result table (the grid's order among its tags),
// header table, template and grid columns.
struct DescripcionLista {
  QString clase, titulo;
  QString tabla, orden, cabecera, plantilla;
  QList<ui::GridColumn> columnas;
};

class ListaResultados : public QDialog {
  Q_OBJECT
 public:
  ~ListaResultados() override;

  void BotonContarClick();
  // The count itself, with the wait window's progress when given.
  void Contar(const common::Avance& avance = {});
  void BotonSiguienteClick();
  void BotonAnteriorClick();
  void BotonImprimirClick();
  void BotonSalirClick() { reject(); }
  // The level's courses (and evaluations) follow the level chosen.
  virtual void ComboBoxNivelesChange() {}
  // The selection is read again at every count: nothing to record.
  void CursoBoxEditChange() {}
  // Label2 shows while a school is chosen.
  virtual void ComboBoxColegiosChange();

  // The state a test reads.
  const QStringList& Grupos() const { return Grupos_; }
  int GrupoActual() const { return GrupoActual_; }
  int AlumnosContados() const { return Contados_; }
  data::TableDataset* Resultado() const { return Tabla_.get(); }

  common::ContextoPrincipal& Principal;
  const DescripcionLista Descripcion;

  QLineEdit* TurnoEdit;
  QComboBox* CursoBoxEdit;
  QComboBox* ComboBoxNiveles = nullptr;       // lists with a level of their choice
  QComboBox* ComboBoxEvaluaciones = nullptr;  // lists that read grades
  QComboBox* ComboBoxColegios = nullptr;      // lists by school of origin
  QLabel* Label2 = nullptr;                   // "Centro Procedencia ", shown with a school
  QPushButton* BotonContar;
  QPushButton* BotonSiguiente;
  QPushButton* BotonAnterior;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;
  QWidget* Panel1;
  QLabel* GrupoLabel;
  QLabel* TipoLabel;
  ui::DbGrid* RecuentosDBGrid;

 protected:
  ListaResultados(common::ContextoPrincipal& principal, DescripcionLista descripcion,
                  QWidget* parent);

  // The row of the selection panel, for the form's own controls; the frame made TurnoEdit,
  // CursoBoxEdit and (when asked) ComboBoxEvaluaciones but laid out none of them.
  QHBoxLayout* FilaSeleccion;
  QComboBox* CreaComboEvaluaciones();
  // The level box, filled with NIVELES in index order, nothing chosen; each change of it or of
  // the shift runs ComboBoxNivelesChange.
  void CreaComboNiveles();
  // The school box (an empty entry, then COLEGIOS by name) under Label2, with `lineas` lines
  // dropped down; each change runs ComboBoxColegiosChange.
  void CreaComboColegios(int lineas);
  // Puts a control under its caption into the selection row; the caption's label.
  QLabel* Rotula(const QString& rotulo, QWidget* control);

  // The level's courses into CursoBoxEdit and, with an evaluation box, its evaluations into it
  // and into the evaluation list; a chosen text the new level lacks is cleared.
  void PonNivel(const QString& nivel);
  // The key of the first evaluation of the list with that description (without regard to case);
  // empty when there is none.
  QString ClaveEvaluacion(const QString& descripcion) const;

  // What each form says.
  // The selection as the panel holds it now (the level the form uses, the key included).
  virtual SeleccionLista LeeSeleccion() const = 0;
  // The message of a selection that lacks what the form needs; empty when complete.
  virtual QString Incompleta(const SeleccionLista& s) const = 0;
  // Builds what the second pass needs before the pupils are read; false stops the count (its
  // messages already shown). By default the course subjects and the failing grades.
  virtual bool PreparaListas(const SeleccionLista& s);
  // Whether a pupil of the level and course takes part (the school of origin).
  virtual bool Admite(const AlumnoSeleccionado&, const SeleccionLista&) const { return true; }
  // Writes the result table from the pupils who take part. By default, one row per pupil with
  // grade rows in the evaluation for whom Fila gives one.
  virtual void SegundaPasada(const SeleccionLista& s, const QVector<AlumnoLista>& alumnos,
                             const common::Avance& avance);
  virtual std::optional<QVariantList> Fila(const SeleccionLista&, const AlumnoLista&,
                                           const QList<NotaPuntuable>&) {
    return std::nullopt;
  }
  virtual TablaTemporal TablaResultado() const { return {}; }
  // Writes the header table from the panel as it is at the end of a count (the printout's header).
  virtual void EscribeCabecera() = 0;
  // The failing-grade list's message when the level has none.
  virtual QString MensajeSinSuspensas(const SeleccionLista& s) const;

  QList<Evaluacion> Evaluaciones_;
  AsignaturasCurso Asignaturas_;
  ListaCodigos Suspensas_;

 private:
  void OcultaResultado();
  void MuestraGrupo(int indice);

  QStringList Grupos_;
  int GrupoActual_ = 0;
  int Contados_ = 0;
  std::unique_ptr<data::TableDataset> Tabla_;
};

}  // namespace tav::statistics
