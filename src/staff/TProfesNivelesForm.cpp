/*
 * Groups teachers by the combination of levels they teach and counts men, women and total for each
 * combination. The category box restricts which teachers are read; for each of them ContarProfes
 * collects the levels found in CLASPROF and turns them into one text key. The rows go from a map
 * to TempPro3 and from there to the grid. ClasProf stays open as long as the form, and its range
 * is moved from teacher to teacher.
 */
#include "staff/TProfesNivelesForm.h"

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

// ---- by levels taught ----

TProfesNivelesForm::TProfesNivelesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TEstadisticaProfesores(principal, parent, QStringLiteral("ProfesNivelesForm"),
                             QStringLiteral("Niveles Educativos y Profesores")) {
  Categorias = LeeCategorias(Principal.Bases);
  // Names and codes both receive the "all" entry, so that the index in the box is valid in either
  // list.
  Categorias.nombres.prepend(u("TODAS LAS CATEGORÍAS"));
  Categorias.codigos.prepend(kTodos);
  CategoriasBoxEdit = ComboLista(this, "CategoriasBoxEdit", Categorias.nombres);
  // Starts on the first real category, or on none if the catalogue is empty.
  CategoriasBoxEdit->setCurrentIndex(Categorias.nombres.size() > 1 ? 1 : -1);
  auto* caja = new QHBoxLayout;
  AnadeEtiquetado(caja, u("Categoría"), CategoriasBoxEdit);
  Barra->insertLayout(0, caja);
  Nota->setText(kNota);
  // The CLAVE index is what setRange in ContarProfes needs to isolate a teacher's rows.
  ClasProf = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("CLASPROF"),
                             QStringLiteral("CLAVE"));
  // Only a change of category counts; the other two selections wait for it.
  connect(CategoriasBoxEdit, &QComboBox::currentTextChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { ContarEnEspera(); });
  });
  Iniciado = true;
}

// Defined here, where TableDataset is a complete type, as the unique_ptr needs it to delete the
// table.
TProfesNivelesForm::~TProfesNivelesForm() = default;

void TProfesNivelesForm::ContarProfes() {
  wwDBGrid1->hide();
  const int elegida = CategoriasBoxEdit->currentIndex();
  // Without a category nothing is counted, and the grid hidden above stays hidden.
  if (elegida < 0) {
    ui::showMessage(this, u("DATOS INCOMPLETOS.\r\nDebe indicar una Categoría."));
    return;
  }
  const QString categoria = Categorias.codigos.value(elegida);
  Selecciona(categoria == kTodos ? Condition()
                                 : Condition::equal(QStringLiteral("CATEGORIA"), categoria));
  QMap<QString, Cuenta> filas;
  wwProfesTable->forEachRow([&] {
    const QString clave = data::text(*wwProfesTable, QStringLiteral("CLAVE"));
    QStringList niveles;
    // Equal bounds limit the table to this teacher. A level is taken once, however many of the
    // rows repeat it.
    ClasProf->setRange(clave, clave);
    ClasProf->forEachRow([&] {
      const QString nivel = data::text(*ClasProf, QStringLiteral("NIVEL"));
      if (!nivel.isEmpty() &&
          data::text(*ClasProf, QStringLiteral("GRUPODOC")) == QLatin1String("DD") &&
          !niveles.contains(nivel))
        niveles << nivel;
      return true;
    });
    // Sorting makes the key independent of row order: ESO then BACH and BACH then ESO both give
    // "BACH + ESO". A teacher with no accepted level has an empty key and is counted in a row with
    // blank IMPARTEN.
    std::sort(niveles.begin(), niveles.end());
    // The key as IMPARTEN keeps it: a longer list is cut, and the teachers with the same cut
    // list share its row.
    filas[niveles.join(QStringLiteral(" + ")).left(40)].suma(
        data::text(*wwProfesTable, QStringLiteral("SEXO")));
    return true;
  });
  Reescribe({QStringLiteral("TempPro3"),
             Campos(QStringLiteral("IMPARTEN C40, HOMBRES I, MUJERES I, TOTAL I")),
             {QStringLiteral("IMPARTEN")}},
            [&](dbf::Table& tabla) {
              // The keys were cut to the 40 characters of IMPARTEN before counting, so distinct
              // map entries remain distinct in the table.
              for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
                dbf::Record r = tabla.blank();
                r.setValue(QStringLiteral("IMPARTEN"), it.key());
                r.setValue(QStringLiteral("HOMBRES"), it->hombres);
                r.setValue(QStringLiteral("MUJERES"), it->mujeres);
                r.setValue(QStringLiteral("TOTAL"), it->total);
                tabla.append(r);
              }
            });
  wwDBGrid1->setColumns(
      {{.field = QStringLiteral("IMPARTEN"), .title = QStringLiteral("NIVELES IMPARTIDOS"), .width = 40},
       {.field = QStringLiteral("HOMBRES"), .title = QStringLiteral("Hombres"), .width = 9},
       {.field = QStringLiteral("MUJERES"), .title = QStringLiteral("Mujeres"), .width = 9},
       {.field = QStringLiteral("TOTAL"), .title = QStringLiteral("Total"), .width = 9}});
  wwDBGrid1->show();
}

void TProfesNivelesForm::BotonImprimirClick() {
  Principal.Servicios().LanzarInforme(QStringLiteral("ProfNiv.TLP"));
}

}  // namespace tav::staff
