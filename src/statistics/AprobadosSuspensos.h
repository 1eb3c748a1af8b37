#pragma once
// Passes and fails of one level and one evaluation, split by sex and, within that, among the
// pupils who repeat the course: by teacher (TEstEva6Form), by department (TEstEva7Form) and in
// pending subjects (TEstEva10Form). The three share the pass-and-fail table and its one-row
// header table, the counting of one grade into a row, the percentage texts, the numbers and
// percentages views with their coloured columns, printing and the failure path; each form only
// says which grades it counts into which row.
//
// A count adds up in memory and writes the table once at the end, rows in CODIGO order; the
// table itself is deleted and re-created before counting starts, so a count that fails midway
// leaves an empty table, never the previous result.
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "common/TWaitForm.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DbGrid;
}

namespace tav::statistics {

// The counters of a row, in the order of their fields (columns 5 to 20 of the table).
enum Cuenta {
  kTotales, kAprob, kSusp,
  kHTotales, kHAprob, kHSusp,
  kMTotales, kMAprob, kMSusp,
  kRepiten,
  kHRepiten, kHRAprob, kHRSusp,
  kMRepiten, kMRAprob, kMRSusp,
  kCuentas
};

// One row of the pass-and-fail table.
struct FilaAprobados {
  QString turno, nivel, curso, asig;
  std::array<int, kCuentas> cuentas{};

  // One grade, a pass or a fail, of a boy (SEXO "H") or a girl (any other SEXO, an empty one
  // included), who repeats the course or not.
  void Suma(bool aprobado, const QString& sexo, bool repite);
};

// The pass-and-fail table of a count, held by CODIGO until it is written.
class CuentaAprobados {
 public:
  // Counts one grade into the row `codigo`, made with the four parts when it is new.
  void Cuenta(const QString& codigo, const QString& turno, const QString& nivel,
              const QString& curso, const QString& asig, bool aprobado, const QString& sexo,
              bool repite);
  const std::map<QString, FilaAprobados>& Filas() const { return Filas_; }

 private:
  std::map<QString, FilaAprobados> Filas_;
};

// A column of the table: its field, its title in the grid ("~" breaks the line), its caption in
// the header row, and its display width in the grid.
struct ColumnaAprobados {
  QString campo, titulo, rotulo;
  int ancho;
};
// The 36 columns in field order: CODIGO, the four key parts, the 16 counters, the 15 percentages.
const QList<ColumnaAprobados>& ColumnasAprobados();
inline constexpr int kPrimeraCuenta = 5;       // column of TOTALES
inline constexpr int kPrimerPorcentaje = 21;   // column of pAprob
inline constexpr int kColumnasAprobados = 36;

// The percentage text of `cuenta` over `base` as the table stores it: one decimal, a point,
// at most five characters; empty for a zero count or a zero base.
QString TextoPorcentajeAprobados(int cuenta, int base);

// The background of a field's cells: the boys' fields in one colour, the girls' in another,
// every other field invalid (the grid's own).
QColor ColorCampoAprobados(const QString& campo);

// The table `tabla` of the workstation folder deleted and created empty (CODIGO of
// `anchoCodigo` characters; its one tag CODIGO).
void CrearTablaAprobados(const data::Databases& bases, const QString& tabla, int anchoCodigo);
// The rows of `cuenta` appended to the table just created, each with its percentage texts.
void EscribeTablaAprobados(const data::Databases& bases, const QString& tabla,
                           const CuentaAprobados& cuenta);

// What tells the three forms apart.
struct FormaAprobados {
  QString clase;            // the class name, also the form's object name
  QString titulo;           // the caption
  QString tabla;            // the pass-and-fail table
  int anchoCodigo;          // width of its CODIGO
  QString cabecera;         // the header table
  QString campoEleccion;    // the header's field for the choice
  int anchoEleccion;
  QString plantilla;        // the template of the numbers view
  QString plantillaPorc;    // and of the percentages view
  QString rotuloNumeros;    // GrupoLabel in the numbers view after a switch
  QString rotuloPorcentajes;
};

// The frame of the three forms: the level and evaluation lists (the form adds its own choice in
// front), the buttons, the headings and the grid on the pass-and-fail table.
class TAprobadosSuspensosForm : public QDialog {
  Q_OBJECT
 public:
  ~TAprobadosSuspensosForm() override;

  void FormActivate();
  void ComboBoxNivelesChange();
  void BotonContarClick();
  // The count with the selection as it stands; progress through `avance` when given.
  void Contar(const common::Avance& avance = {});
  void BotonCommutarClick();
  void BotonImprimirClick();

  // "S" when the NOTAS row of the key (NIVTIPCLAV) is a pass, "N" when it is a fail, empty when
  // there is no such row.
  QString MiraSiEstaAprobada(const QString& clave) const;

  bool Porcentajes() const { return Porcentajes_; }
  // The evaluation key of the last count (empty when it found none and stopped).
  const QString& ClaveEvaluacion() const { return ClaveEvaluacion_; }
  // The table the grid shows (null before a count).
  data::TableDataset* wwEstad1Tabla() const { return Tabla_.get(); }

  common::ContextoPrincipal& Principal;
  const FormaAprobados Forma;

  QWidget* Panel4;  // the selection
  QHBoxLayout* Seleccion;
  QComboBox* ComboBoxNiveles;
  QComboBox* ComboBoxEvaluaciones;
  QPushButton* BotonContar;
  QPushButton* BotonCommutar;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;
  QLabel* GrupoLabel;
  QLabel* TipoLabel;
  QWidget* Panel1;
  ui::DbGrid* RecuentosDBGrid;

 protected:
  TAprobadosSuspensosForm(common::ContextoPrincipal& principal, FormaAprobados forma,
                          QWidget* parent);

  // The text of the choice the header row carries: the teacher, the department or the level.
  virtual QString Eleccion() const = 0;
  // Whether that choice is a list of the form's own, which a count needs filled in.
  virtual bool PideEleccion() const { return true; }
  // What comes before the table is rebuilt; false stops the count where it stands.
  virtual bool Prepara(const QString& nivel) = 0;
  // The grades of the count into `cuenta`.
  virtual void CuentaNotas(const QString& nivel, CuentaAprobados& cuenta,
                           const common::Avance& avance) = 0;
  // A message the count leaves once the table is written (empty: none).
  virtual QString AvisoFinal() const { return {}; }

  // Hides the result area and disables the switch and print buttons.
  void OcultaResultado();
  void showEvent(QShowEvent* e) override;

 private:
  void MuestraColumnas();
  void LeeNotas();

  bool Porcentajes_ = false;
  QString ClaveEvaluacion_;
  QString EleccionContada_, EvaluacionContada_;  // the selection of the result on show
  QHash<QString, bool> Notas_;  // NIVTIPCLAV -> APROBADA, read at each count
  std::unique_ptr<data::TableDataset> Tabla_;
};

}  // namespace tav::statistics
