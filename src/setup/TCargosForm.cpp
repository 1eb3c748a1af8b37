/*
 * Edits three code tables that differ only in table name, name field and wording, one on each tab.
 * The constructor builds a dataset and a grid for each from one list and stores them in the
 * members by index. Changing the tab points the single navigator at that page's table, while
 * saving, cancelling and printing look up the current tab when they run. "Guardar" and "&Cancelar"
 * do their work under a guard and then end the dialog through Terminar, which does nothing inside
 * the assistant.
 */
#include "setup/TCargosForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/CodigosValidos.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::setup {

using common::CompruebaCodigoNuevo;
using common::ContextoPrincipal;
using common::MostrarAyuda;
using common::SoloLectura;

using tav::data::TableDataset;

namespace {

// Table and field names are read as Latin-1, but the titles, tab texts and messages contain
// accented letters and are read as UTF-8.
struct TablaDeCodigos {
  const char* tabla;
  const char* campoNombre;
  const char* tituloNombre;
  const char* pagina;
  const char* mensaje;
};

// The position in this list is the page number, so the order must match the enum Pagina: CATEGOR
// 0, ESPECIAL 1, CARGOS 2.
const TablaDeCodigos kTablas[] = {
    {"CATEGOR", "CATEGORIA", "Categoría", "Categorías",
     "YA EXISTE OTRA CATEGORÍA ACADÉMICA CON IGUAL CÓDIGO"},
    {"ESPECIAL", "ESPECIALID", "Especialidad", "Especialidades",
     "YA EXISTE OTRA ESPECIALIDAD ACADÉMICA CON IGUAL CÓDIGO"},
    {"CARGOS", "CARGO", "Denominación", "Cargos", "YA EXISTE OTRO CARGO CON IGUAL CÓDIGO"},
};

}  // namespace

TCargosForm::TCargosForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("CargosForm"));
  setWindowTitle(QStringLiteral("Categorías, Especialidades y Cargos"));

  Paginas = new QTabWidget(this);
  Paginas->setObjectName(QStringLiteral("Paginas"));
  // Addresses of the members, so that the loop can fill them by index; both arrays must keep the
  // order of kTablas.
  TableDataset** tablas[] = {&Categor, &Especial, &Cargos};
  tav::ui::DbGrid** rejillas[] = {&RejillaCategor, &RejillaEspecial, &RejillaCargos};
  for (int i = 0; i < 3; ++i) {
    const TablaDeCodigos& t = kTablas[i];
    auto* ds = TableDataset::openOn(&Principal.Bases, this, tav::data::kTavDatos,
                                    QString::fromLatin1(t.tabla), QStringLiteral("CODIGO"));
    // The validator keeps its own copy of the text, because it runs long after this pass of the
    // loop has ended.
    const QString mensaje = QString::fromUtf8(t.mensaje);
    ds->field(QStringLiteral("CODIGO"))->setRequired(true);
    ds->field(QStringLiteral("CODIGO"))->onValidate = [mensaje](tav::data::Field& f) {
      CompruebaCodigoNuevo(f.dataset(), QStringLiteral("CODIGO"), f.asString(), mensaje);
    };
    *tablas[i] = ds;

    // Created without a parent; addTab below hands the grid to the tab widget, which then owns it.
    auto* rejilla = new tav::ui::DbGrid;
    rejilla->setObjectName(QStringLiteral("Rejilla") + QString::fromLatin1(t.tabla));
    rejilla->setDataset(ds);
    rejilla->setColumns(
        {{.field = QStringLiteral("CODIGO"), .title = QStringLiteral("Código"), .width = 5},
         {.field = QString::fromLatin1(t.campoNombre),
          .title = QString::fromUtf8(t.tituloNombre),
          .width = 40}});
    *rejillas[i] = rejilla;
    Paginas->addTab(rejilla, QString::fromUtf8(t.pagina));
  }

  Navegador = new tav::ui::DbNavigator(this);
  Navegador->setObjectName(QStringLiteral("Navegador"));
  Navegador->setButtons(tav::ui::NavButton::First | tav::ui::NavButton::BackPage |
                        tav::ui::NavButton::Prior | tav::ui::NavButton::Next |
                        tav::ui::NavButton::ForwardPage | tav::ui::NavButton::Last |
                        tav::ui::NavButton::Insert | tav::ui::NavButton::Delete |
                        tav::ui::NavButton::Post | tav::ui::NavButton::Cancel);
  Navegador->setConfirmDelete(true);

  BotonImprimir = tav::ui::speedButton(this, QStyle::SP_FileDialogDetailedView,
                                       QStringLiteral("Imprimir"), QStringLiteral("BotonImprimir"));
  BotonSalirRapido =
      tav::ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                           QStringLiteral("BotonSalirRapido"));
  BotonGuardar = new QPushButton(QStringLiteral("Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  BotonAyuda = new QPushButton(QStringLiteral("Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));

  // "Guardar" closes only when the post went through, so nothing typed is lost on a refusal.
  connect(BotonGuardar, &QPushButton::clicked, this, [this] {
    if (tav::ui::guarded(this, [this] { GuardarClick(); })) Terminar(QDialog::Accepted);
  });
  // The result of the guard is ignored here, so the dialog ends even if discarding the change
  // fails, unlike "Guardar" above.
  connect(BotonCancelar, &QPushButton::clicked, this, [this] {
    tav::ui::guarded(this, [this] { CancelarClick(); });
    Terminar(QDialog::Rejected);
  });
  tav::ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this, &TCargosForm::ImprimirClick);
  // Both exits reject the dialog directly and do not go through Terminar, so the assistant flag
  // has no effect on them.
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotonSalirRapido, &QToolButton::clicked, this, &QDialog::reject);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });
  // Connected only now because adding the first tab already emits currentChanged, and
  // PaginaCambiada uses Navegador, which is created after the tabs.
  tav::ui::connectGuarded(Paginas, &QTabWidget::currentChanged, this, &TCargosForm::PaginaCambiada);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(Navegador);
  arriba->addStretch();
  arriba->addWidget(BotonImprimir);
  arriba->addWidget(BotonSalirRapido);
  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(BotonGuardar);
  abajo->addWidget(BotonCancelar);
  abajo->addWidget(BotonSalir);
  abajo->addWidget(BotonAyuda);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(Paginas, 1);
  layout->addLayout(abajo);

  // Moving from page 0 to page 2 already reaches PaginaCambiada through the signal; the direct
  // call below keeps the start right even if the posts become the first page.
  Paginas->setCurrentIndex(PaginaCargos);
  PaginaCambiada(PaginaCargos);  // the navigator works on the posts from the start
  // The two columns take 5 + 40 = 45 characters, so 48 characters and 80 pixels leave some room
  // beside them.
  resize(RejillaCargos->charsToPixels(48) + 80, 380);
}

// A change not yet posted is discarded with the form: the tables close without posting.
TCargosForm::~TCargosForm() = default;

// Nothing sets the flag back, so a form prepared for the assistant stays that way for its whole
// life.
void TCargosForm::PrepararParaAsistente() {
  Asistente = true;
  BotonSalir->hide();
  Paginas->setCurrentIndex(PaginaCargos);
}

// A number other than 0 or 1 gives the posts, even the -1 that a tab widget without pages reports,
// so callers need no check for null.
TableDataset* TCargosForm::TablaDe(int pagina) const {
  switch (pagina) {
    case PaginaCategorias:
      return Categor;
    case PaginaEspecialidades:
      return Especial;
    default:
      return Cargos;
  }
}

// Must choose by the same rule as TablaDe: GuardarClick takes the grid and the table separately
// from one index.
tav::ui::DbGrid* TCargosForm::RejillaDe(int pagina) const {
  switch (pagina) {
    case PaginaCategorias:
      return RejillaCategor;
    case PaginaEspecialidades:
      return RejillaEspecial;
    default:
      return RejillaCargos;
  }
}

// Templates count from 1 and pages from 0: PaginaEspecialidades, which is 1, gives "Cargos_2.TLD".
QString TCargosForm::PlantillaDe(int pagina) {
  return QStringLiteral("Cargos_%1.TLD")
      .arg(pagina == PaginaCategorias       ? 1
           : pagina == PaginaEspecialidades ? 2
                                            : 3);
}

void TCargosForm::PaginaCambiada(int pagina) { Navegador->setDataset(TablaDe(pagina)); }

// Text still in an open cell editor has to reach the row first, so both commits come before the
// test for a pending change; the other way round, the last entry could be missed. An error from
// the post passes to the guard in the button's handler, which then keeps the form open.
void TCargosForm::GuardarClick() {
  TableDataset* tabla = TablaDe(Paginas->currentIndex());
  RejillaDe(Paginas->currentIndex())->commitEdit();
  tav::ui::commitEdits(tabla);
  if (tabla->isEditing()) tabla->post();
}

void TCargosForm::CancelarClick() {
  TableDataset* tabla = TablaDe(Paginas->currentIndex());
  // With no row being edited there is nothing to discard, and the call does nothing.
  if (tabla->isEditing()) tabla->cancel();
}

void TCargosForm::ImprimirClick() {
  Principal.Servicios().LanzarInforme(PlantillaDe(Paginas->currentIndex()));
}

// Inside the assistant the result is dropped and the form stays open for further entries.
void TCargosForm::Terminar(int resultado) {
  if (!Asistente) done(resultado);
}

}  // namespace tav::setup
