/*
 * Lists the teachers of one chosen department on screen and prints the teachers of all the listed
 * departments. The combo's index doubles as the index into Departamentos, whose codes and names
 * run in parallel; CondicionPropia turns it into a filter on DEPARTAMEN. seleccionar refuses to
 * work without a department and otherwise reveals the grid, which starts hidden. Printing filters
 * the shared wwProfesTable once per department, collects the rows in TempIDpt, launches the report
 * and then restores the screen's selection.
 */
#include "staff/TInfprofesoresPorDptosForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::CompareOp;
using data::Condition;
using data::TableDataset;

namespace {

using tav::core::u;

}  // namespace

// ---- Profesores por departamentos ----

TInfprofesoresPorDptosForm::TInfprofesoresPorDptosForm(common::ContextoPrincipal& principal,
                                                       QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("InfprofesoresPorDptosForm"),
                         QStringLiteral("Profesores por Departamentos"), Curso::Casilla) {
  Departamentos = LeeDepartamentos(Principal.Bases);
  // Filling an empty combo makes Qt select its first entry, so a department is already chosen when
  // the list has one. The signal is not connected yet, so nothing is selected from the table.
  DptosBoxEdit = ComboDepartamentos(this, Departamentos, false);
  auto* fila = new QHBoxLayout;
  AnadeEtiquetado(fila, QStringLiteral("Departamento"), DptosBoxEdit);
  Barra->insertLayout(0, fila);
  Situacion->setCurrentText(QStringLiteral("Activo"));
  connect(DptosBoxEdit, &QComboBox::currentIndexChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });
  AnadeColumnasTutoria(*wwProfesTable);
  wwProfesDBGrid->setColumns({Columna("CLAVE", 4, u("Cód.")),
                              Columna("NOMBRE", 35, QStringLiteral("Nombre")),
                              Columna("DNI", 10, QStringLiteral("DNI")),
                              Columna("NRP1", 16, QStringLiteral("NRP")),
                              Columna("DIRECCIO1", 40, u("Dirección")),
                              Columna("LOCALIDAD1", 30, QStringLiteral("Localidad")),
                              Columna("PROVINCIA1", 15, QStringLiteral("Provincia")),
                              Columna("DPOSTAL1", 6, QStringLiteral("CP")),
                              Columna("TLFNO1", 12, u("Teléfono")),
                              Columna("FECHANACIM", 10, QStringLiteral("Fecha~Nacimiento")),
                              Columna("tutoria", 10, QStringLiteral("tutoria")),
                              Columna("CARGO", 7, QStringLiteral("Cargo")),
                              Columna("CATEGORIA", 5, u("Cate-~goría")),
                              Columna("DEPARTAMEN", 5, QStringLiteral("Depar-~tamento")),
                              Columna("CATEDRA", 9, u("Condición~Catedrático")),
                              Columna("TITULO", 50, u("Título")),
                              Columna("ESPECIALID", 30, QStringLiteral("Especialidad")),
                              Columna("ANT_CUERPO", 5, QStringLiteral("Ant.~Cuerpo")),
                              Columna("ANT_CENTRO", 5, QStringLiteral("Ant.~Centro")),
                              Columna("Aten_Alu", 15, u("Atención~Alumnos")),
                              Columna("Aten_Pad", 15, u("Atención~Padres")),
                              Columna("NUM_SS", 13, u("Nº  SS")),
                              Columna("OBSERVAC1", 50, QStringLiteral("Observaciones"))});
  wwProfesDBGrid->setFixedColumns(2);
  // The grid stays hidden until seleccionar has run with a department.
  wwProfesDBGrid->hide();
  Iniciado = true;
}

// With index 2 the filter is DEPARTAMEN = codigos[2]. Index -1 would give an empty code, that is,
// the teachers without a department, which is why seleccionar checks the index first.
Condition TInfprofesoresPorDptosForm::CondicionPropia() const {
  return Igual("DEPARTAMEN", Departamentos.codigos.value(DptosBoxEdit->currentIndex()));
}

void TInfprofesoresPorDptosForm::seleccionar() {
  if (DptosBoxEdit->currentIndex() < 0) {
    ui::showMessage(this, kSinDpto);
    return;
  }
  TListadoProfesores::seleccionar();
  wwProfesDBGrid->show();
}

void TInfprofesoresPorDptosForm::BotonImprimirClick() {
  if (DptosBoxEdit->currentIndex() < 0) {
    ui::showMessage(this, kSinDpto);
    return;
  }
  // Although the print covers all the departments, it is refused when the table as filtered at
  // this moment is empty.
  if (wwProfesTable->isEmpty()) {
    ui::showMessage(this, kNoHayEnDpto);
    return;
  }
  static const TablaTemporal tabla{
      QStringLiteral("TempIDpt"),
      Campos(QStringLiteral(
          "DPTO C5, DPTO_NOM C35, DEPARTAMEN C35, NOMBRE C45, CLAVE C4, DNI C12, NRP1 C20, "
          "DIRECCIO1 C40, LOCALIDAD1 C30, PROVINCIA1 C15, DPOSTAL1 C6, TLFNO1 C12, FECHANACIM D, "
          "CARGO C5, TUTORIA C15, TITULO C50, CATEGORIA C5, DEDICACION C20, CATEDRA L, "
          "ESPECIALID C30, ANT_CUERPO I, ANT_CENTRO I, NUM_SS C15, TUT_PADRES C20, TUT_ALUM C20")),
      {QStringLiteral("DPTO_NOM"), QStringLiteral("DPTO")}};
  // The six names left out are those FilaDepartamento fills itself; the rest are copied from the
  // teacher's fields of the same name.
  const QStringList copiar =
      NombresDe(tabla, {QStringLiteral("DPTO"), QStringLiteral("DPTO_NOM"),
                        QStringLiteral("DEPARTAMEN"), QStringLiteral("TUTORIA"),
                        QStringLiteral("TUT_PADRES"), QStringLiteral("TUT_ALUM")});
  SinRejilla([&] {
    auto filas = RecreaTabla(Principal.Bases, tabla);
    // The filter is replaced on each pass while the rows gather in one scratch table. A teacher
    // whose DEPARTAMEN matches none of the codes does not reach the print.
    for (int i = 0; i < Departamentos.codigos.size(); ++i) {
      wwProfesTable->setFilter(CondicionComun() && Igual("DEPARTAMEN", Departamentos.codigos[i]));
      CopiaProfesores(*filas, [&](dbf::Record& fila) {
        FilaDepartamento(*wwProfesTable, Departamentos.nombres[i], copiar, fila);
      });
    }
    // TempIDpt is let go before the report is launched on it.
    filas.reset();
    Principal.Servicios().LanzarInforme(QStringLiteral("Inf_PDpt.TLP"));
  });
  // The last department of the loop is still the filter, so the choice on screen has to be applied
  // again.
  seleccionar();
}

}  // namespace tav::staff
