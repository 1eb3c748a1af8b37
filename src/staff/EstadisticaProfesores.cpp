/*
 * Provides the common dialog of the teacher statistics: selection lists, a print button, a result
 * grid and the steps that feed it. Selecciona narrows the read-only PROFESOR dataset, Reescribe
 * rebuilds a temporary table and attaches it to the grid, and ContarEnEspera runs ContarProfes
 * behind a waiting window. The grid works on the dataset held by TablaBase, so it has to be
 * detached whenever that dataset is about to go.
 */
#include "staff/EstadisticaProfesores.h"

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


const QString kTodos = QStringLiteral("$$$$$$");
const QString kNota = QString::fromUtf8(
    "La validez de los resultados mostrados cálculos depende de que se hayan introducido "
    "adecuadamente los datos de horario de los Profesores");
// Columns C0 .. C30 of the matrix; a department past them counts in the last.

// A list's entry compared without regard to case; -1 when missing.
int PosicionSinMayusculas(const QStringList& lista, const QString& valor) {
  // The first match wins when entries differ just in case.
  for (int i = 0; i < lista.size(); ++i)
    if (lista[i].compare(valor, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Gives an empty field a visible text, so that its row can still be counted or listed under
// something.
QString ValorOXxx(const TableDataset& ds, const char* campo) {
  const QString v = data::text(ds, QLatin1String(campo));
  return v.isEmpty() ? QStringLiteral("xxx") : v;
}

// Adds eight fields of the row the dataset stands on, so the caller must position it first.
double PeriodosLectivos(const TableDataset& p) {
  double suma = 0;
  for (const char* c : {"La", "Lb", "Lc", "Ld", "Le", "Lf", "Lg", "Lh"})
    suma += p.field(QLatin1String(c))->asFloat();
  return suma;
}

QComboBox* ComboLista(QWidget* padre, const char* nombre, const QStringList& items) {
  auto* box = new QComboBox(padre);
  box->setObjectName(QLatin1String(nombre));
  box->addItems(items);
  box->setMinimumWidth(240);
  return box;
}


// ---- the frame ----

TEstadisticaProfesores::TEstadisticaProfesores(common::ContextoPrincipal& principal,
                                               QWidget* parent, const QString& nombre,
                                               const QString& titulo)
    : QDialog(parent), Principal(principal) {
  setObjectName(nombre);
  setWindowTitle(titulo);
  // Opened read-only, since the teachers are just selected and read here.
  wwProfesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                       QStringLiteral("PROFESOR"), QStringLiteral("CLAVE"),
                                       {.readOnly = true});
  wwProfesTable->setObjectName(QStringLiteral("wwProfesTable"));
  auto* cuerpo = new QVBoxLayout(this);
  Barra = new QHBoxLayout;
  cuerpo->addLayout(Barra);
  // The two lists are kept as members because Selecciona reads their current texts at each call.
  const CombosSeleccion combos = CreaCombosSeleccion(this, Barra);
  Titulares = combos.Titulares;
  Situacion = combos.Situacion;
  BotonImprimir = ui::speedButton(this, QStyle::SP_FileDialogDetailedView,
                                  QString::fromUtf8("imprimir estadísticas"),
                                  QStringLiteral("BotonImprimir"));
  BotonImprimir->setText(QStringLiteral("Imprimir"));
  BotonImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BotonSalir = ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                               QStringLiteral("BotonSalir"));
  Barra->addStretch();
  Barra->addWidget(BotonImprimir);
  Barra->addWidget(BotonSalir);
  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // No dataset is attached yet, so the grid starts hidden.
  wwDBGrid1->hide();
  cuerpo->addWidget(wwDBGrid1, 1);
  Nota = new QLabel(this);
  Nota->setObjectName(QStringLiteral("Nota"));
  Nota->setWordWrap(true);
  cuerpo->addWidget(Nota);
  connect(BotonImprimir, &QToolButton::clicked, this,
          [this] { ui::guarded(this, [this] { BotonImprimirClick(); }); });
  connect(BotonSalir, &QToolButton::clicked, this, &QDialog::reject);
  resize(820, 520);
}

// TablaBase is destroyed before the base class deletes the child widgets, so without this the grid
// would outlive the dataset it points to.
TEstadisticaProfesores::~TEstadisticaProfesores() { wwDBGrid1->setDataset(nullptr); }

// A teacher must meet three conditions at once: the current year, the caller's own one and the
// choice in the two lists. The lists are read at the moment of the call, so a later change in them
// needs a new call.
void TEstadisticaProfesores::Selecciona(const Condition& propia) {
  wwProfesTable->setFilter(
      CondicionCursoActual() && propia &&
      CondicionTitularesSituacion(Titulares->currentText(), Situacion->currentText()));
}

// Replaces the grid's table in a fixed order: detach the grid, release the old dataset, create and
// fill the table, reopen it, attach it. Releasing the dataset first would leave the grid with a
// dangling pointer. If rellena throws, the grid stays without a dataset and TablaBase stays empty.
void TEstadisticaProfesores::Reescribe(const TablaTemporal& tabla,
                                       const std::function<void(dbf::Table&)>& rellena) {
  wwDBGrid1->setDataset(nullptr);
  TablaBase.reset();
  {
    // The block ends the life of filas before the same table is opened again below for the grid.
    auto filas = RecreaTabla(Principal.Bases, tabla);
    rellena(*filas);
  }
  // The first of the table's tags is the one passed for the reopened dataset.
  TablaBase =
      data::openTable(Principal.Bases, data::kTavTerminal, tabla.nombre, tabla.tags.value(0));
  // The grid just borrows the pointer; TablaBase remains the owner.
  wwDBGrid1->setDataset(TablaBase.get());
}

void TEstadisticaProfesores::ContarEnEspera() {
  common::EjecutarEnEspera(Principal, [this](common::TWaitForm&) {
    // Lives inside the callback, so the hourglass lasts as long as the count and is gone before
    // the layout is activated.
    ui::HourglassCursor reloj;
    ContarProfes();
  });
  // The count shows and hides the grid and the key list; when it runs as the form is first
  // shown, the layout has already been laid out once and would wait for the next event to
  // place them.
  layout()->activate();
}

}  // namespace tav::staff
