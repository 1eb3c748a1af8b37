/*
 * Counts the teachers of one department, or of all, by category, split by sex and by full or
 * partial dedication. A change in any of the three selectors runs ContarProfes again through
 * ContarEnEspera. The count is gathered in a map keyed by category code and written to TempPro1,
 * whose fields the grid columns name. The department box and the Departamentos lists share their
 * positions, which is how a chosen entry becomes a code.
 */
#include "staff/TProfesCategoriasForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "staff/CalculosPersonal.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::Condition;
using data::TableDataset;

namespace {

using tav::core::u;

}  // namespace

// ---- by category ----

TProfesCategoriasForm::TProfesCategoriasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TEstadisticaProfesores(principal, parent, QStringLiteral("ProfesCategoriasForm"),
                             u("Profesores por categorías y Departamentos")) {
  Categorias = LeeCategorias(Principal.Bases);
  Departamentos = LeeDepartamentos(Principal.Bases);
  // The entry for all departments goes to the front of both lists; adding it to one alone would
  // shift every name away from its code.
  Departamentos.nombres.prepend(QStringLiteral("TODOS LOS DEPARTAMENTOS"));
  Departamentos.codigos.prepend(kTodos);
  DptosBoxEdit = ComboLista(this, "DptosBoxEdit", Departamentos.nombres);
  // Entry 1 is the first real department. If the catalogue is empty just the "all" entry remains,
  // nothing is selected, and ContarProfes asks for a department.
  DptosBoxEdit->setCurrentIndex(Departamentos.nombres.size() > 1 ? 1 : -1);
  auto* caja = new QHBoxLayout;
  AnadeEtiquetado(caja, QStringLiteral("Departamento"), DptosBoxEdit);
  Barra->insertLayout(0, caja);
  Nota->setText(kNota);
  for (QComboBox* box : {DptosBoxEdit, Titulares, Situacion})
    connect(box, &QComboBox::currentTextChanged, this, [this] {
      if (Iniciado) ui::guarded(this, [this] { ContarEnEspera(); });
    });
  // Set last, because the selector handlers ignore changes until the form is complete.
  Iniciado = true;
}

void TProfesCategoriasForm::ContarProfes() {
  wwDBGrid1->hide();
  const int elegido = DptosBoxEdit->currentIndex();
  // currentIndex is -1 when nothing is selected. The grid is already hidden by then, so no earlier
  // result stays beside the message.
  if (elegido < 0) {
    ui::showMessage(this, QStringLiteral("DATOS INCOMPLETOS.\r\nDebe indicar un Departamento."));
    return;
  }
  const QString dpto = Departamentos.codigos.value(elegido);
  // kTodos is a marker, not a stored department, so it becomes an empty condition instead of a
  // comparison that would look for that code.
  Selecciona(dpto == kTodos ? Condition() : Condition::equal(QStringLiteral("DEPARTAMEN"), dpto));
  QMap<QString, Cuenta> filas;
  wwProfesTable->forEachRow([&] {
    const QString codigo = data::text(*wwProfesTable, QStringLiteral("CATEGORIA"));
    Cuenta& c = filas[codigo];
    c.nombre = Categorias.contieneCodigo(codigo) && !codigo.isEmpty()
                   ? Categorias.nombreDe(codigo)
                   : QStringLiteral("???");
    c.suma(data::text(*wwProfesTable, QStringLiteral("SEXO")));
    // The conditional selects which counter is incremented, so a teacher counts in exactly one of
    // the two and D_TOTAL plus D_PARCIAL gives the teachers of the row.
    ++(DedicacionCompleta(PeriodosLectivos(*wwProfesTable)) ? c.dTotal : c.dParcial);
    return true;
  });
  Reescribe({QStringLiteral("TempPro1"),
             Campos(QStringLiteral("CODIGO C6, CATEGORIA C40, HOMBRES I, MUJERES I, TOTAL I, "
                                   "D_TOTAL I, D_PARCIAL I")),
             {QStringLiteral("CODIGO")}},
            [&](dbf::Table& tabla) {
              for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
                dbf::Record r = tabla.blank();
                r.setValue(QStringLiteral("CODIGO"), it.key());
                r.setValue(QStringLiteral("CATEGORIA"), it->nombre);
                r.setValue(QStringLiteral("HOMBRES"), it->hombres);
                r.setValue(QStringLiteral("MUJERES"), it->mujeres);
                r.setValue(QStringLiteral("TOTAL"), it->total);
                r.setValue(QStringLiteral("D_TOTAL"), it->dTotal);
                r.setValue(QStringLiteral("D_PARCIAL"), it->dParcial);
                tabla.append(r);
              }
            });
  const QString dedicacion = u("Dedicación");
  // Two columns bear the title "Total"; the heading shared by the last two tells full dedication
  // from the overall count.
  wwDBGrid1->setColumns(
      {{.field = QStringLiteral("CATEGORIA"), .title = u("Cuerpo/Categoría"), .width = 40},
       {.field = QStringLiteral("HOMBRES"), .title = QStringLiteral("Hombres"), .width = 9},
       {.field = QStringLiteral("MUJERES"), .title = QStringLiteral("Mujeres"), .width = 9},
       {.field = QStringLiteral("TOTAL"), .title = QStringLiteral("Total"), .width = 9},
       {.field = QStringLiteral("D_TOTAL"),
        .title = QStringLiteral("Total"),
        .width = 9,
        .group = dedicacion},
       {.field = QStringLiteral("D_PARCIAL"),
        .title = QStringLiteral("Parcial"),
        .width = 9,
        .group = dedicacion}});
  wwDBGrid1->show();
}

void TProfesCategoriasForm::BotonImprimirClick() {
  Principal.Servicios().LanzarInforme(QStringLiteral("ProfCatD.TLP"));
}

}  // namespace tav::staff
