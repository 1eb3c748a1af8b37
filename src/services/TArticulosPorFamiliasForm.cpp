/*
 * Filters the article stock by family, subfamily and department, lists it in a grid and launches a
 * report on request. The three boxes carry codes as item data, and an empty code means no filter.
 * CalcularClick copies the choice into the work table TempArF0 and the matching stock rows into
 * TempArF1, then opens the latter again as Lineas for the grid. A double click takes the article
 * code from Lineas and opens the article form on it. Lineas is shared by the grid and the double
 * click, and each calculation destroys it and builds it anew.
 */
#include "services/TArticulosPorFamiliasForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/EntradasInventario.h"
#include "services/TInventarioArticulosForm.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::services {

using data::TableDataset;
using dbf::FieldDef;

namespace {

// The rows of a table as (code, description) in the order of `orden`, the first box entry empty.
void Llena(QComboBox* caja, TableDataset& t, const char* codigo, const char* descripcion,
           const std::function<bool()>& acepta = {}) {
  caja->clear();
  // This entry carries an empty code, which CalcularClick reads as "no filter"; it also ensures
  // that index 0 exists for Elige.
  caja->addItem(QString(), QString());
  t.forEachRow([&] {
    // The predicate takes no row argument: it reads the current row of the very dataset being
    // walked, so the caller must capture the same table.
    if (!acepta || acepta())
      caja->addItem(data::text(t, descripcion).trimmed(), data::text(t, codigo).trimmed());
    return true;
  });
}

// Selects the entry whose code matches. findData gives -1 for an unknown code, and max turns that
// into 0, the empty entry, so an unknown code clears the filter instead of leaving the box with no
// selection.
void Elige(QComboBox* caja, const QString& codigo) {
  caja->setCurrentIndex(std::max(0, caja->findData(codigo.trimmed())));
}

}  // namespace

TArticulosPorFamiliasForm::TArticulosPorFamiliasForm(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ArticulosPorFamiliasForm"));
  setWindowTitle(QStringLiteral("Artículos y Familias"));

  Familia = new QComboBox(this);
  Subfamilia = new QComboBox(this);
  Departamento = new QComboBox(this);
  {
    // Both tables live only in this block, since the boxes keep their own copies of the texts and
    // codes.
    auto familias = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ART_FAM"),
                                    QStringLiteral("DESCRIPCIO"));
    Llena(Familia, *familias, "FAMILIA", "DESCRIPCIO");
    auto dptos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("DPTOS"),
                                 QStringLiteral("CODIGO"));
    Llena(Departamento, *dptos, "CODIGO", "DPTO");
  }
  // Called by hand because the signal is connected only on the next line, after the family box was
  // filled. The family is still the empty entry here, so every subfamily is listed.
  LlenaSubfamilias();
  connect(Familia, &QComboBox::currentIndexChanged, this, [this] { LlenaSubfamilias(); });

  Texto = new QLabel(QString::fromUtf8("Haga un doble clic sobre el artículo del que desee "
                                       "información adicional"),
                     this);
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  // The hint and the grid stay hidden until CalcularClick has a dataset to show.
  Texto->hide();
  Rejilla->hide();
  connect(Rejilla, &ui::DbGrid::cellDoubleClicked, this,
          [this] { ui::guarded(this, [this] { ArticuloDobleClick(); }); });

  BotonCalcular = new QPushButton(QStringLiteral("C&alcular"), this);
  BotonCalcular->setToolTip(QString::fromUtf8("Efectuar los cálculos"));
  BotonImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  BotonImprimir->setToolTip(QString::fromUtf8("imprimir estadísticas"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setToolTip(QStringLiteral("salir"));
  ui::connectGuarded(BotonCalcular, &QPushButton::clicked, this,
                     &TArticulosPorFamiliasForm::CalcularClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TArticulosPorFamiliasForm::ImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::accept);

  auto* cajas = new QFormLayout;
  cajas->addRow(QStringLiteral("Familia"), Familia);
  cajas->addRow(QStringLiteral("Sub-Familia"), Subfamilia);
  cajas->addRow(QStringLiteral("Departamento"), Departamento);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  for (QPushButton* b : {BotonCalcular, BotonImprimir, BotonSalir}) botones->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(cajas);
  layout->addWidget(Texto);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(botones);
  // The width is asked of the grid for 100 characters; the six columns set in CalcularClick add up
  // to 82 (6+30+5+30+5+6), which leaves some room for margins.
  resize(Rejilla->charsToPixels(100), 520);
}

TArticulosPorFamiliasForm::~TArticulosPorFamiliasForm() = default;

// Opens the article form on the article of the current line. Does nothing before the first
// calculation or when the calculation found no lines.
void TArticulosPorFamiliasForm::ArticuloDobleClick() {
  if (!Lineas || Lineas->isEmpty()) return;
  const QString codigo = Lineas->field(QStringLiteral("CODIGO"))->asString().trimmed();
  // The user's access level for the articles entry is obtained before the form is built, then
  // applied to it by SoloLectura.
  const int nivel = common::NivelParaAbrir(Principal, kEntradaArticulos, this);
  auto* f = new TInventarioArticulosForm(Principal, this);
  common::SoloLectura(nivel, f);
  // The form is moved to the article first, so that the image refresh runs with that article as
  // the current one.
  f->Articulos->locate(QStringLiteral("CODIGO"), codigo);
  f->RefrescaImagen();
  ui::execAndDelete(f);
}

// The subfamilies of the chosen family; every subfamily when no family is chosen.
void TArticulosPorFamiliasForm::LlenaSubfamilias() {
  const QString familia = Familia->currentData().toString();
  auto sfam = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ART_SFAM"),
                              QStringLiteral("DESCRIPCIO"));
  // The predicate reads the FAMILIA of the row Llena is standing on. Refilling also puts the box
  // back on its empty entry, so a change of family drops the subfamily chosen before.
  Llena(Subfamilia, *sfam, "SUBFAMILIA", "DESCRIPCIO",
        [&] { return familia.isEmpty() || data::text(*sfam, "FAMILIA").trimmed() == familia; });
}

// Changing the family refills the subfamily box through the signal, so call this before
// ElegirSubfamilia; in the other order the subfamily choice is lost.
void TArticulosPorFamiliasForm::ElegirFamilia(const QString& codigo) { Elige(Familia, codigo); }
void TArticulosPorFamiliasForm::ElegirSubfamilia(const QString& codigo) {
  Elige(Subfamilia, codigo);
}
void TArticulosPorFamiliasForm::ElegirDepartamento(const QString& codigo) {
  Elige(Departamento, codigo);
}

// Rebuilds both work tables from the boxes and shows the result. Box changes made afterwards have
// no effect on the grid until this runs again.
void TArticulosPorFamiliasForm::CalcularClick() {
  Texto->hide();
  Rejilla->hide();
  // The grid lets go of the dataset before it is deleted, and the dataset goes before TempArF1,
  // the table it has open, is created again below.
  Rejilla->setDataset(nullptr);
  delete Lineas;
  // Keeps the check in ArticuloDobleClick valid if a later step fails before Lineas is opened
  // again.
  Lineas = nullptr;
  const QString familia = Familia->currentData().toString();
  const QString subfamilia = Subfamilia->currentData().toString();
  const QString dpto = Departamento->currentData().toString();
  // A one-row table with the chosen codes and their descriptions; a filter left empty gives blank
  // fields.
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TempArF0"),
      {FieldDef::C(QStringLiteral("COD_FAM"), 3), FieldDef::C(QStringLiteral("COD_SFAM"), 3),
       FieldDef::C(QStringLiteral("FAMILIA"), 30), FieldDef::C(QStringLiteral("SUBFAMILIA"), 20),
       FieldDef::C(QStringLiteral("COD_DPTO"), 5), FieldDef::C(QStringLiteral("DPTO"), 50)},
      {dbf::TagDef::on("COD_FAM"), dbf::TagDef::on("COD_SFAM")});
  {
    auto cabecera = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempArF0"),
                                    {}, data::Access::Writable);
    cabecera->append();
    cabecera->field(QStringLiteral("COD_FAM"))->setValue(familia);
    cabecera->field(QStringLiteral("COD_SFAM"))->setValue(subfamilia);
    // The descriptions are cut to the widths declared above: 30, 20 and 50.
    cabecera->field(QStringLiteral("FAMILIA"))->setValue(Familia->currentText().left(30));
    cabecera->field(QStringLiteral("SUBFAMILIA"))->setValue(Subfamilia->currentText().left(20));
    cabecera->field(QStringLiteral("COD_DPTO"))->setValue(dpto);
    cabecera->field(QStringLiteral("DPTO"))->setValue(Departamento->currentText().left(50));
    cabecera->post();
  }
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TempArF1"),
      {FieldDef::C(QStringLiteral("CODIGO"), 5), FieldDef::C(QStringLiteral("DESCRIPCIO"), 50),
       FieldDef::C(QStringLiteral("OBSERVACIO"), 60), FieldDef::C(QStringLiteral("MARCA"), 20),
       FieldDef::C(QStringLiteral("MARCAMODEL"), 40), FieldDef::C(QStringLiteral("MODELO"), 20),
       FieldDef::C(QStringLiteral("NUM_SERIE"), 20), FieldDef::C(QStringLiteral("COD_FAM"), 3),
       FieldDef::C(QStringLiteral("COD_SFAM"), 3), FieldDef::C(QStringLiteral("FAMILIA"), 30),
       FieldDef::C(QStringLiteral("SUBFAMILIA"), 20), FieldDef::C(QStringLiteral("CODLOCAL"), 4),
       FieldDef::C(QStringLiteral("LOCAL"), 40), FieldDef::C(QStringLiteral("COD_DPTO"), 5),
       FieldDef::C(QStringLiteral("DPTO"), 50), FieldDef::N(QStringLiteral("UNIDADES"), 6)},
      {dbf::TagDef::on("CODIGO")});

  // Look-ups read once: families, subfamilies (by their own code) and rooms.
  QMap<QString, QString> familias, subfamilias, locales;
  {
    auto t = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ART_FAM"), {});
    t->forEachRow([&] {
      familias.insert(data::text(*t, "FAMILIA").trimmed(), data::text(*t, "DESCRIPCIO").trimmed());
      return true;
    });
    auto s = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ART_SFAM"), {});
    s->forEachRow([&] {
      // With a subfamily code repeated under several families, the first row read wins; insert in
      // the other two maps lets the last one win.
      if (!subfamilias.contains(data::text(*s, "SUBFAMILIA").trimmed()))
        subfamilias.insert(data::text(*s, "SUBFAMILIA").trimmed(),
                           data::text(*s, "DESCRIPCIO").trimmed());
      return true;
    });
    auto l = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("LOCALES"), {});
    l->forEachRow([&] {
      locales.insert(data::text(*l, "CODLOCAL").trimmed(), data::text(*l, "DESLOCAL").trimmed());
      return true;
    });
  }
  auto articulos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ARTICULO"),
                                   QStringLiteral("CODIGO"));
  // Ordered by CODARTICUL because the setRange below works on that key.
  auto existencias = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("INVENTEX"),
                                     QStringLiteral("CODARTICUL"));
  auto lineas = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempArF1"), {},
                                data::Access::Writable);
  articulos->forEachRow([&] {
    // Family and subfamily belong to the article, so they are checked here, before its stock is
    // looked up.
    if (!familia.isEmpty() && data::text(*articulos, "FAMILIA").trimmed() != familia) return true;
    if (!subfamilia.isEmpty() && data::text(*articulos, "SUBFAMILIA").trimmed() != subfamilia)
      return true;
    const QString codigo = data::text(*articulos, "CODIGO").trimmed();
    const QString fam = data::text(*articulos, "FAMILIA").trimmed(),
                  sfam = data::text(*articulos, "SUBFAMILIA").trimmed();
    // Narrows the stock table to this article; both ends of the range are the same code.
    existencias->setRange(codigo, codigo);
    // One line is written per stock row, without adding up: an article with 3 units in one room
    // and 5 in another gives two lines, 3 and 5. An article without stock rows gives none.
    existencias->forEachRow([&] {
      // The department belongs to the stock row, not to the article, so one article may have some
      // rows kept and others skipped.
      if (!dpto.isEmpty() && data::text(*existencias, "DEPART").trimmed() != dpto) return true;
      lineas->append();
      lineas->field(QStringLiteral("CODIGO"))
          ->setValue(data::text(*existencias, "CODARTICUL").trimmed());
      for (const char* c : {"DESCRIPCIO", "OBSERVACIO", "NUM_SERIE", "MARCA", "MODELO"})
        lineas->field(QString::fromLatin1(c))->setValue(data::text(*articulos, c).trimmed());
      // Brand and model joined by a full stop and a space: "AB" and "X1" give "AB. X1".
      lineas->field(QStringLiteral("MARCAMODEL"))
          ->setValue(data::text(*articulos, "MARCA").trimmed() + QStringLiteral(". ") +
                     data::text(*articulos, "MODELO").trimmed());
      // A code missing from the family table leaves both code and description blank in the line;
      // the subfamily below follows the same rule.
      if (familias.contains(fam)) {
        lineas->field(QStringLiteral("COD_FAM"))->setValue(fam);
        lineas->field(QStringLiteral("FAMILIA"))->setValue(familias.value(fam));
      }
      if (subfamilias.contains(sfam)) {
        lineas->field(QStringLiteral("COD_SFAM"))->setValue(sfam);
        lineas->field(QStringLiteral("SUBFAMILIA"))->setValue(subfamilias.value(sfam).left(20));
      }
      const QString local = data::text(*existencias, "CODLOCAL").trimmed();
      lineas->field(QStringLiteral("CODLOCAL"))->setValue(local);
      // Unlike the family, an unknown room keeps its code, and only the description stays empty,
      // as value() returns an empty string.
      lineas->field(QStringLiteral("LOCAL"))->setValue(locales.value(local).left(40));
      lineas->field(QStringLiteral("COD_DPTO"))
          ->setValue(data::text(*existencias, "DEPART").trimmed());
      lineas->field(QStringLiteral("UNIDADES"))
          ->setValue(existencias->field(QStringLiteral("NUMARTICUL"))->asInteger());
      lineas->post();
      return true;
    });
    return true;
  });
  // The writing dataset is released before the same table is opened again read-only for the grid.
  lineas.reset();

  // Stays open after this method, in CODIGO order, so the lines of one article come together.
  Lineas = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal,
                                QStringLiteral("TempArF1"), QStringLiteral("CODIGO"),
                                {.readOnly = true});
  Rejilla->setDataset(Lineas);
  Rejilla->setColumns({
      {.field = QStringLiteral("CODIGO"), .title = QString::fromUtf8("Cód."), .width = 6},
      {.field = QStringLiteral("DESCRIPCIO"), .title = QString::fromUtf8("Artículo"), .width = 30},
      {.field = QStringLiteral("CODLOCAL"), .title = QStringLiteral("Local"), .width = 5},
      {.field = QStringLiteral("LOCAL"), .title = QString::fromUtf8("Descripción del Local"),
       .width = 30},
      {.field = QStringLiteral("UNIDADES"), .title = QStringLiteral("Unid."), .width = 5},
      {.field = QStringLiteral("COD_DPTO"), .title = QStringLiteral("Dpto."), .width = 6},
  });
  Texto->show();
  Rejilla->show();
}

// Passes only the report name; the current state of the boxes is not sent, and no calculation is
// started here.
void TArticulosPorFamiliasForm::ImprimirClick() {
  Principal.Servicios().LanzarInforme(QStringLiteral("ArtFam.TLI"));
}

}  // namespace tav::services
