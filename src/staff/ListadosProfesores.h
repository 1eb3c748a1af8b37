#pragma once
// What the teacher listings and statistics share: the selection of teachers by the current
// staff, titular or substitute and in service or on leave; the department and category lists;
// the scratch tables of the workstation folder, each re-created from its definition; the texts
// of a tutorship and of the attention hours; and the frame of a listing form (the teacher table
// in name order, the selection bar, the read-only grid, "Imprimir" and the exit button).
//
// A listing form derives from TListadoProfesores, adds its own controls to the bar, says which
// conditions of its own narrow the teachers (CondicionPropia) and what it prints.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "data/Condition.h"
#include "dbf/Types.h"
#include "ui/GridModel.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data
namespace tav::dbf {
class Record;
class Table;
}  // namespace tav::dbf
namespace tav::ui {
class DbGrid;
}

namespace tav::staff {

// ---- the selection ----

// "Titulares" or "Sustitutos": TITULAR_SUST equal to its first letter; "Activo" or "Baja":
// ALTA_BAJA equal to its first letter. Any other text, the empty one and "Todos"/"todos" add
// no condition. Texts compare exactly.
data::Condition CondicionTitularesSituacion(const QString& titulares, const QString& situacion);
// PROFACTUAL true.
data::Condition CondicionCursoActual();

// The two editable combos "Profesores" (Todos, Titulares, Sustitutos) and "Situación" (todos,
// Activo, Baja), empty at start, added with their labels to `barra`.
struct CombosSeleccion {
  QComboBox* Titulares = nullptr;
  QComboBox* Situacion = nullptr;
};
CombosSeleccion CreaCombosSeleccion(QWidget* padre, QHBoxLayout* barra);
// Adds a control under its label to the bar.
void AnadeEtiquetado(QHBoxLayout* barra, const QString& etiqueta, QWidget* control);

// ---- code lists ----

// Names and codes at the same positions.
struct ListaCodigos {
  QStringList nombres, codigos;
  // The code of a name (exact), or of a name compared without regard to case when
  // `sinMayusculas`; empty when there is none.
  QString codigoDe(const QString& nombre, bool sinMayusculas = false) const;
  // The name of a code (trailing blanks aside); empty when there is none.
  QString nombreDe(const QString& codigo) const;
  bool contieneCodigo(const QString& codigo) const;
};
// DPTOS in the order of its name DPTO.
ListaCodigos LeeDepartamentos(const data::Databases& bases);
// CATEGOR in the order of its code.
ListaCodigos LeeCategorias(const data::Databases& bases);

// ---- scratch tables ----

// Fields written as a list "NOMBRE C45, FECHA D, CATEDRA L, ANT_CUERPO I, R1 F, Claves M":
// C with its width, D date, L logical, I integer (N of 6 digits), F float (N 10,2), M memo.
QVector<dbf::FieldDef> Campos(const QString& lista);

struct TablaTemporal {
  QString nombre;  // in the workstation folder
  QVector<dbf::FieldDef> campos;
  QStringList tags;  // each on the field of its name
};
// Deletes the table with its index and creates it empty; the open table, to append rows to.
std::unique_ptr<dbf::Table> RecreaTabla(const data::Databases& bases, const TablaTemporal& tabla);
// Copies each of `campos` of the current row of `origen` into the field of the same name of
// `fila` (text cut to the field's width).
void CopiaCampos(const data::TableDataset& origen, dbf::Record& fila, const QStringList& campos);

// ---- texts of a teacher ----

// The tutorship of the scratch tables: AllTrim(shift + " " + course + "-" + level + "-" +
// group); "--" for a teacher who tutors no group.
QString TextoTutoria(const QString& turno, const QString& curso, const QString& nivel,
                     const QString& grupo);
// The grid's tutorship column: course-level-group, or empty without a course.
QString ColumnaTutoria(const QString& curso, const QString& nivel, const QString& grupo);
// An attention hour: "Lunes (3ªh.)"; empty without a day.
QString TextoAtencion(const QString& dia, const QString& hora);
// Adds the calculated columns tutoria, Aten_Pad and Aten_Alu to a teacher dataset.
void AnadeColumnasTutoria(data::TableDataset& profesores);

// ---- the frame of a listing form ----

class TListadoProfesores : public QDialog {
  Q_OBJECT
 public:
  ~TListadoProfesores() override;

  // The selection applied anew from the controls.
  virtual void seleccionar();
  // The conditions of the shared controls (CursoActual ticked, Titulares, Situacion), without
  // the form's own.
  data::Condition CondicionComun() const;

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwProfesTable = nullptr;  // PROFESOR, read-only, in name order
  QCheckBox* CursoActual = nullptr;             // null in the forms that always ask for it
  QComboBox* Titulares = nullptr;
  QComboBox* Situacion = nullptr;
  QHBoxLayout* Barra = nullptr;  // the selections; a form adds its own
  ui::DbGrid* wwProfesDBGrid = nullptr;
  QLabel* Pie = nullptr;  // the line under the grid
  QToolButton* BotonImprimir = nullptr;
  QToolButton* BotonSalir = nullptr;

 protected:
  enum class Curso { Casilla, Siempre };
  // The controls run the selection only once the form has set them up (a derived form sets it
  // at the end of its constructor, or leaves it for the user's first change).
  bool Iniciado = false;
  TListadoProfesores(common::ContextoPrincipal& principal, QWidget* parent,
                     const QString& nombre, const QString& titulo, Curso curso);
  // What the form adds to the shared conditions.
  virtual data::Condition CondicionPropia() const { return {}; }
  virtual void BotonImprimirClick() = 0;
  // Runs `copia` with the grid detached and the hourglass, and brings the screen's selection
  // back afterwards, whatever happens.
  void SinRejilla(const std::function<void()>& copia);
  // One row of `tabla` for each teacher the table shows now, in name order.
  void CopiaProfesores(dbf::Table& tabla, const std::function<void(dbf::Record&)>& rellena);
};

// ---- shared by the listing forms ----

extern const QString kNoHayEnDpto;    // "No existen Profesores en el Departamento"
extern const QString kSinDpto;        // a department is required
extern const QString kNoModificable;  // the grids show, they do not edit
data::Condition Igual(const char* campo, const QVariant& valor);
data::Condition NoVacio(const char* campo);
ui::GridColumn Columna(const char* campo, int ancho, const QString& titulo,
                       const QString& grupo = {});
// The general list's scratch table; a field named as a PROFESOR field receives that field.
const TablaTemporal& TablaPLG1();
// Every field of a table but those named, for copying from the teacher.
QStringList NombresDe(const TablaTemporal& tabla, const QStringList& salvo = {});
// The rows of the teachers by department and of the attention hours.
void FilaDepartamento(const data::TableDataset& p, const QString& nombreDpto,
                      const QStringList& copiar, dbf::Record& fila);
// The department combo of a form, filled with the names of the list.
QComboBox* ComboDepartamentos(QWidget* padre, const ListaCodigos& lista, bool editable);
// "n Profesores" when the table shows teachers; hidden otherwise.
bool MuestraNumero(QLabel* etiqueta, const data::TableDataset& ds);

}  // namespace tav::staff
