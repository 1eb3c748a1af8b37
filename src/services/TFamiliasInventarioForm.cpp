/*
 * Two grids side by side maintain the families and, under the current family, its subfamilies. The
 * constructor opens both tables, links the second to the first as its detail and hangs the rules
 * on the datasets' hooks, so they hold for the grids and the navigators alike. A new row receives
 * its code from a hook. A hook refuses a change by throwing ValidationError; a delete that goes
 * ahead first empties the articles' references through QuitaDeArticulos.
 */
#include "services/TFamiliasInventarioForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/NumeroAlPostear.h"
#include "common/Servicios.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::TableDataset;

namespace {
constexpr int kAyudaFamilias = 50400;

// The next three-digit code of `campo`; "001" in an empty table.
QString SiguienteCodigo(const TableDataset& t, const QString& campo) {
  // The number is asked for by table path, so the rows the dataset happens to show play no part: a
  // subfamily's code counts on from those of every family. A next number of 7 comes back as "007".
  return common::Clipper::StrZero(QString::number(common::NumeroSiguiente(t.tablePath(), campo)),
                                  3);
}

// The navigator gets `padre` as its parent, which owns it, so the form keeps a plain pointer. Its
// Insert and Delete act on the dataset and so pass through the hooks set in the constructor.
ui::DbNavigator* Navegador(QWidget* padre, TableDataset* t, const char* nombre) {
  auto* n = new ui::DbNavigator(padre);
  n->setObjectName(QString::fromLatin1(nombre));
  n->setDataset(t);
  n->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                ui::NavButton::Post | ui::NavButton::Cancel);
  return n;
}
}  // namespace

TFamiliasInventarioForm::TFamiliasInventarioForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FamiliasInventarioForm"));
  setWindowTitle(QStringLiteral("Inventario: Familias y Subfamilias"));
  Familias = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                  QStringLiteral("ART_FAM"), QStringLiteral("FAMILIA"));
  Subfamilias = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                     QStringLiteral("ART_SFAM"), QStringLiteral("FAMILIA"));
  // From here on Subfamilias holds only the rows of the current family. The delete check below
  // depends on that link.
  Subfamilias->setMaster(Familias, {QStringLiteral("FAMILIA")}, {QStringLiteral("FAMILIA")});

  Familias->onNewRecord = [](TableDataset& t) {
    t.field(QStringLiteral("FAMILIA"))->setValue(SiguienteCodigo(t, QStringLiteral("FAMILIA")));
  };
  // Only SUBFAMILIA is numbered here, with the same routine as the families but over its own
  // table.
  Subfamilias->onNewRecord = [](TableDataset& t) {
    t.field(QStringLiteral("SUBFAMILIA"))
        ->setValue(SiguienteCodigo(t, QStringLiteral("SUBFAMILIA")));
  };
  // The current row is skipped in the comparison, so a family can be saved again with its own
  // description; only another family's equal text is refused.
  Familias->field(QStringLiteral("DESCRIPCIO"))->addValidator([](data::Field& f) {
    if (f.dataset().valueStoredInOtherRow(QStringLiteral("DESCRIPCIO"), f.asString(),
                                          data::CurrentRow::Skipped))
      throw data::ValidationError(
          QString::fromUtf8("YA EXISTE OTRA FAMILIA CON IGUAL DESCRIPCIÓN"));
  });
  // The order matters: first the refusal that needs no question, then the question, and the
  // articles last, so a refused or cancelled delete has touched no article. Cancel is the default
  // answer.
  Familias->beforeDelete = [this](TableDataset& t) {
    // As the detail of the family being deleted, this dataset is empty exactly when that family
    // has no subfamilies, whatever the others have.
    if (!Subfamilias->isEmpty())
      throw data::ValidationError(QStringLiteral(
          "IMPOSIBLE Borrar una Familia mientras existen SubFamilias asocioadas"));
    if (ui::messageBox(this,
                       QString::fromUtf8("Borrar una Familia implica eliminar todas referencias "
                                         "en Artículos\n\r¿Está seguro?"),
                       QStringLiteral("Borrar Familia"), ui::Icon::Warning,
                       ui::Button::Ok | ui::Button::Cancel, ui::Button::Cancel) != ui::Button::Ok)
      throw data::ValidationError(QStringLiteral("Borrado de Familia cancelado"));
    // Both codes go, since a subfamily means nothing without its family: an article with family
    // "003" and subfamily "012" ends with neither.
    QuitaDeArticulos(QStringLiteral("FAMILIA"), t.field(QStringLiteral("FAMILIA"))->asString(),
                     {QStringLiteral("FAMILIA"), QStringLiteral("SUBFAMILIA")});
  };
  // The articles are sought by SUBFAMILIA alone, which is enough because the code is unique across
  // families. They keep their FAMILIA.
  Subfamilias->beforeDelete = [this](TableDataset& t) {
    if (ui::messageBox(this,
                       QString::fromUtf8("Borrar una SubFamilia supone eliminar toda referencia a "
                                         "ella en los Artículos\n\r¿Está seguro?"),
                       QStringLiteral("Borrar SubFamilia"), ui::Icon::Warning,
                       ui::Button::Ok | ui::Button::Cancel, ui::Button::Cancel) != ui::Button::Ok)
      throw data::ValidationError(QStringLiteral("Borrado de SubFamilia cancelado"));
    QuitaDeArticulos(QStringLiteral("SUBFAMILIA"),
                     t.field(QStringLiteral("SUBFAMILIA"))->asString(),
                     {QStringLiteral("SUBFAMILIA")});
  };

  RejillaFamilias = new ui::DbGrid(this);
  RejillaFamilias->setObjectName(QStringLiteral("RejillaFamilias"));
  RejillaFamilias->setDataset(Familias);
  RejillaFamilias->setColumns({{.field = QStringLiteral("DESCRIPCIO"),
                                .title = QStringLiteral("FAMILIAS"), .width = 30,
                                .upperCase = true}});
  RejillaSubfamilias = new ui::DbGrid(this);
  RejillaSubfamilias->setObjectName(QStringLiteral("RejillaSubfamilias"));
  RejillaSubfamilias->setDataset(Subfamilias);
  RejillaSubfamilias->setColumns({{.field = QStringLiteral("DESCRIPCIO"),
                                   .title = QStringLiteral("SUBFAMILIAS"), .width = 30,
                                   .upperCase = true}});
  NavegadorFamilias = Navegador(this, Familias, "NavegadorFamilias");
  NavegadorSubfamilias = Navegador(this, Subfamilias, "NavegadorSubfamilias");

  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  BotonImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     [this] { Principal.Servicios().LanzarInforme(QStringLiteral("FAMILIAS.TLI")); });
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TFamiliasInventarioForm::GuardarClick);
  // This way out posts nothing; rows already posted with the navigators stay written.
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotonAyuda, &QPushButton::clicked, this,
          [this] { common::MostrarAyuda(this, Principal, kAyudaFamilias); });

  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(RejillaFamilias, 1);
  izquierda->addWidget(NavegadorFamilias);
  auto* derecha = new QVBoxLayout;
  derecha->addWidget(RejillaSubfamilias, 1);
  derecha->addWidget(NavegadorSubfamilias);
  auto* rejillas = new QHBoxLayout;
  rejillas->addLayout(izquierda);
  rejillas->addLayout(derecha);
  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  for (auto* b : {BotonGuardar, BotonCerrar, BotonImprimir, BotonAyuda}) abajo->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rejillas, 1);
  layout->addLayout(abajo);
  resize(RejillaFamilias->charsToPixels(75), 420);
}

TFamiliasInventarioForm::~TFamiliasInventarioForm() = default;

// The grids first hand over the text of a cell still open, or the post would miss it. The family
// goes before the subfamily that hangs from it. A validation error leaves through the guarded
// connection before accept(), so the form stays open with the row still to be corrected.
void TFamiliasInventarioForm::GuardarClick() {
  RejillaFamilias->commitEdit();
  RejillaSubfamilias->commitEdit();
  if (Familias->isEditing()) Familias->post();
  if (Subfamilias->isEditing()) Subfamilias->post();
  accept();
}

void TFamiliasInventarioForm::QuitaDeArticulos(const QString& campo, const QString& codigo,
                                               const QStringList& campos) {
  // A private dataset with no parent, closed by the unique_ptr on every way out, exceptions
  // included.
  std::unique_ptr<TableDataset> articulos(TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("ARTICULO")));
  // The texts are captured by value because the callback is stored in the dataset. Both sides are
  // trimmed, so padding does not hide a match.
  articulos->setFilterCallback([campo, codigo](TableDataset& a) {
    return a.field(campo)->asString().trimmed() == codigo.trimmed();
  });
  // Each row emptied leaves the filter; the first row left is the next to empty.
  while (articulos->first() && !articulos->isEmpty()) {
    // The loop ends only because `campos` includes `campo`: emptying that field is what takes the
    // row out of the filter. A new caller must keep to this.
    articulos->edit();
    for (const QString& c : campos) articulos->field(c)->setValue(QString());
    articulos->post();
    // Rereading applies the filter again, so the next first() lands on an article still to be
    // emptied.
    articulos->refresh();
  }
}

}  // namespace tav::services
