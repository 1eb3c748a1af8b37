/*
 * An article's card, with its stock by room and its history of additions and removals in tabs that
 * follow the current article. The rules sit on the article dataset's hooks: validators refuse
 * duplicates, and the hooks around a post record the purchase of a new article or carry a changed
 * code to the other tables. Handlers that need the current article call GuardarClick first, so
 * they act on a saved row, and those that open a movement reread the tables afterwards. A picture
 * is a file in the photographs' folder, named in the row's IMAGEN.
 */
#include "services/TInventarioArticulosForm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "core/Files.h"
#include "core/PlainFolder.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/EntradasInventario.h"
#include "services/Inventario.h"
#include "services/TFamiliasInventarioForm.h"
#include "services/TInventarioAltasForm.h"
#include "services/TInventarioBajasForm.h"
#include "services/TInventarioLocalesForm.h"
#include "services/TInventarioTraspasos2Form.h"
#include "services/VisorGrafico.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"
#include "ui/SearchDialog.h"

namespace tav::services {

using data::TableDataset;
using ui::GridColumn;

namespace {
constexpr int kAyudaArticulos = 50200;

}  // namespace

TInventarioArticulosForm::TInventarioArticulosForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(kFormularioArticulos);
  setWindowTitle(QString::fromUtf8("Inventario: Artículos"));
  const auto* bases = &Principal.Bases;
  Articulos = TableDataset::openOn(bases, this, data::kTavDatos, QStringLiteral("ARTICULO"),
                                   QStringLiteral("DESCRIPCIO"));
  Existencias = TableDataset::openOn(bases, this, data::kTavDatos, QStringLiteral("INVENTEX"),
                                     QStringLiteral("CODARTICUL"));
  // The link keeps only the current article's stock rows in this dataset. BorrarClick,
  // LocalesClick and ImprimirClick rely on that when they ask whether it is empty or walk through
  // it.
  Existencias->setMaster(Articulos, {QStringLiteral("CODIGO")}, {QStringLiteral("CODARTICUL")});
  // Units corrected by hand are written under the inventory's lock, never amid a movement.
  CorreccionesBajoBloqueo(Principal, *Existencias);
  // Read-only here: the history is written through the inventory library and the grid merely shows
  // it.
  Historia = TableDataset::openOn(bases, this, data::kTavDatos, QStringLiteral("INVENTAB"),
                                  QStringLiteral("CODARTAB"), {.readOnly = true});
  Historia->setMaster(Articulos, {QStringLiteral("CODIGO")}, {QStringLiteral("CODARTAB")});
  Locales = TableDataset::openOn(bases, this, data::kTavDatos, QStringLiteral("LOCALES"),
                                 QStringLiteral("CODLOCAL"), {.readOnly = true});
  Dptos = TableDataset::openOn(bases, this, data::kTavDatos, QStringLiteral("DPTOS"),
                               QStringLiteral("CODIGO"), {.readOnly = true});
  Familias = TableDataset::openOn(bases, this, data::kTavDatos, QStringLiteral("ART_FAM"),
                                  QStringLiteral("FAMILIA"), {.readOnly = true});
  // Ordered by FAMILIA because setRange narrows it by that key whenever the family shown changes.
  // A search by subfamily code needs another dataset, as in ImprimirClick.
  Subfamilias = TableDataset::openOn(bases, this, data::kTavDatos, QStringLiteral("ART_SFAM"),
                                     QStringLiteral("FAMILIA"), {.readOnly = true});
  // DESLOCAL is not typed or stored with the stock: it is looked up in Locales from the row's
  // CODLOCAL, so rereading Locales is what brings in a renamed room.
  Existencias->addLookupField(QStringLiteral("DESLOCAL"), QStringLiteral("CODLOCAL"), Locales,
                              QStringLiteral("CODLOCAL"), QStringLiteral("DESLOCAL"), 50);

  Articulos->field(QStringLiteral("CODIGO"))->setRequired(true);
  Articulos->field(QStringLiteral("DESCRIPCIO"))->setRequired(true);
  // The row being edited is not "another": re-typing its own code or description is allowed.
  Articulos->field(QStringLiteral("CODIGO"))->addValidator([](data::Field& f) {
    if (f.dataset().valueStoredInOtherRow(QStringLiteral("CODIGO"), f.asString(),
                                          data::CurrentRow::Skipped))
      throw data::ValidationError(QString::fromUtf8("YA EXISTE OTRO ARTÍCULO CON IGUAL CÓDIGO"));
  });
  Articulos->field(QStringLiteral("DESCRIPCIO"))->addValidator([](data::Field& f) {
    if (f.dataset().valueStoredInOtherRow(QStringLiteral("DESCRIPCIO"), f.asString(),
                                          data::CurrentRow::Skipped))
      throw data::ValidationError(
          QString::fromUtf8("YA EXISTE OTRO ARTÍCULO CON IGUAL DESCRIPCIÓN"));
  });
  // This only warns while the user types; the decision is asked for in beforePost.
  Articulos->field(QStringLiteral("CODIGO"))->onChange = [this](data::Field&) { ElCodigoCambia(); };
  // A new row has no former code, so the remembered one is cleared. The purchase starts as 1 unit
  // bought today, and the units box, hidden for existing articles, is shown.
  Articulos->afterInsert = [this](TableDataset& t) {
    codigoAlEditar_.clear();
    t.field(QStringLiteral("REG_INDIV"))->setValue(false);
    t.field(QStringLiteral("FECHA"))->setValue(QDate::currentDate());
    Unidades->setValue(1);
    MuestraUnidades();
  };
  // The code as it stood before the edit is kept here. beforePost needs it to tell whether the
  // code changed and to put it back.
  Articulos->beforeEdit = [this](TableDataset& t) {
    codigoAlEditar_ = data::text(t, "CODIGO").trimmed();
  };
  Articulos->afterScroll = [this](TableDataset&) {
    MuestraUnidades();
    RefrescaImagen();
  };
  // alta_ may still hold a purchase prepared by beforeWrite for a post that failed. Dropping it on
  // cancel keeps it from outliving the row it was made for.
  Articulos->afterCancel = [this](TableDataset&) {
    alta_.reset();
    MuestraUnidades();
  };

  // A new article records its purchase as history, the row and the history row as one piece of
  // work recorded right before the row is written; a changed code is carried to the stock and
  // history rows by the library, which also writes the article row's code: the row is therefore
  // saved with its former code and handed over to the library afterwards.
  auto nuevo = std::make_shared<int>(0);
  // `nuevo` and `cambio` carry what beforePost decides to the hooks that run after it. They are
  // shared pointers because the lambdas go on living when the constructor's locals are gone.
  auto cambio = std::make_shared<QString>();
  // Both values are reset first, so a post refused earlier leaves no units or code behind for this
  // one.
  Articulos->beforePost = [this, nuevo, cambio](TableDataset& t) {
    *nuevo = 0;
    cambio->clear();
    if (t.state() == data::DatasetState::Insert) {
      // An article registered individually counts as one unit whatever the box says: with the box
      // at 5, `nuevo` is 1 if REG_INDIV is set and 5 if not. Zero is refused only in the second
      // case.
      const bool individual = t.field(QStringLiteral("REG_INDIV"))->asBoolean();
      if (!individual && Unidades->value() == 0)
        throw data::ValidationError(QString::fromUtf8("Debe indicar el nº de unidades adquiridas"));
      *nuevo = individual ? 1 : Unidades->value();
      return;
    }
    const QString codigo = data::text(t, "CODIGO").trimmed();
    // Nothing to carry when the code is the same or no former one was remembered; the row is then
    // posted as it is.
    if (codigoAlEditar_.isEmpty() || codigo == codigoAlEditar_) return;
    // The question comes before anything is altered: a Cancel throws with the new code still in
    // the field, and the row stays in edition.
    if (ui::messageBox(this, QString::fromUtf8("¿Está seguro de querer cambiar el código del Artículo?"),
                       QString::fromUtf8("¡ATENCIÓN!. Cambio de código"), ui::Icon::Warning,
                       ui::Button::Ok | ui::Button::Cancel) != ui::Button::Ok)
      throw data::ValidationError(QString::fromUtf8("Cambio de código anulado"));
    *cambio = codigo;
    // From "A1" to "B2", `cambio` keeps "B2" and the row is posted as "A1"; afterPost then asks
    // the library to turn "A1" into "B2". The flag marks this write as the form's own, so
    // ElCodigoCambia returns at its first test.
    restaurando_ = true;
    t.field(QStringLiteral("CODIGO"))->setValue(codigoAlEditar_);
    restaurando_ = false;
  };
  // An object left by a failed attempt is dropped before a new one is made. For an edited article
  // `nuevo` is 0 and no purchase is prepared.
  Articulos->beforeWrite = [this, nuevo](TableDataset& t) {
    alta_.reset();
    if (*nuevo > 0)
      alta_ = std::make_unique<AltaDeArticulo>(Principal, data::text(t, "CODIGO").trimmed(),
                                               t.field(QStringLiteral("FECHA"))->asDate(), *nuevo);
  };
  Articulos->afterPost = [this, nuevo, cambio](TableDataset& t) {
    // When the code was changed this is still the former one, put back by beforePost, which is
    // what CambiaCodigoArticulo needs as its starting point.
    const QString codigo = data::text(t, "CODIGO").trimmed();
    // The object is moved out of the member first, so alta_ is already empty while Registra runs,
    // even if it throws.
    if (auto alta = std::move(alta_)) alta->Registra();
    if (!cambio->isEmpty()) {
      // The new code is copied and the shared value cleared before the library is called, so a
      // failure there leaves no pending change for a later post.
      const QString nuevoCodigo = *cambio;
      cambio->clear();
      CambiaCodigoArticulo(Principal, codigo, nuevoCodigo);
      // The library has written the new code behind this dataset's back. The tables are reread
      // first and only then is the article sought by its new code, so the card stays on the same
      // article.
      Refresca();
      Articulos->locate(QStringLiteral("CODIGO"), nuevoCodigo);
    }
    *nuevo = 0;
    codigoAlEditar_.clear();
    Historia->refresh();
    MuestraUnidades();
  };

  Navegador = new ui::DbNavigator(this);
  Navegador->setObjectName(QStringLiteral("Navegador"));
  Navegador->setDataset(Articulos);
  Navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                        ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Post |
                        ui::NavButton::Cancel);

  auto* datos = new QFormLayout;
  // One row per plain edit: field, label and whether typing is turned to capitals. A field added
  // here gets its control, its binding and the commit in GuardarClick without further code, since
  // that looks for every DbEdit of the form.
  const struct {
    const char* campo;
    const char* etiqueta;
    bool mayusculas;
  } campos[] = {{"CODIGO", "Código", false},         {"DESCRIPCIO", "Artículo", false},
                {"PROVEEDOR", "Suministrado por...", false},
                {"OBSERVACIO", "Observaciones", false}, {"VALOR", "Importe Unit.", false},
                {"NUM_SERIE", "Nº de Serie", true},   {"MARCA", "Marca", true},
                {"MODELO", "Modelo", true},           {"FECHA", "Fecha Compra", false}};
  for (const auto& c : campos) {
    auto* e = new ui::DbEdit(this);
    e->setObjectName(QString::fromLatin1(c.campo) + QStringLiteral("Edit"));
    e->setField(Articulos, QString::fromLatin1(c.campo));
    // textEdited comes only from the user's typing, so the setText inside does not call the
    // handler again. The comparison leaves text already in capitals alone, because setText would
    // send the cursor to the end.
    if (c.mayusculas)
      connect(e, &QLineEdit::textEdited, e, [e](const QString& s) {
        if (s != s.toUpper()) e->setText(s.toUpper());
      });
    datos->addRow(QString::fromUtf8(c.etiqueta), e);
  }
  FamiliaCombo = new ui::DbLookupCombo(this);
  FamiliaCombo->setObjectName(QStringLiteral("FamiliaCombo"));
  FamiliaCombo->setField(Articulos, QStringLiteral("FAMILIA"));
  FamiliaCombo->setLookup(Familias, QStringLiteral("FAMILIA"), QStringLiteral("DESCRIPCIO"));
  FamiliaCombo->setAllowClear(true);
  SubfamiliaCombo = new ui::DbLookupCombo(this);
  SubfamiliaCombo->setObjectName(QStringLiteral("SubfamiliaCombo"));
  SubfamiliaCombo->setField(Articulos, QStringLiteral("SUBFAMILIA"));
  SubfamiliaCombo->setLookup(Subfamilias, QStringLiteral("SUBFAMILIA"),
                             QStringLiteral("DESCRIPCIO"));
  SubfamiliaCombo->setAllowClear(true);
  // The subfamilies offered are those of the family shown.
  Articulos->onDataChange = [this](TableDataset& t, data::Field* f) {
    // A null field passes the test and refreshes the range too; changes to fields other than
    // FAMILIA are ignored. With family "003" the range "003" to "003" leaves just its subfamilies
    // in the combo.
    if (f && f->name() != QStringLiteral("FAMILIA")) return;
    const QString familia = t.field(QStringLiteral("FAMILIA"))->asString();
    Subfamilias->setRange(familia, familia);
  };
  RegIndiv = new ui::DbCheckBox(QStringLiteral("A.Indiv."), this);
  RegIndiv->setObjectName(QStringLiteral("RegIndiv"));
  RegIndiv->setField(Articulos, QStringLiteral("REG_INDIV"));
  BotonFamilias = new QPushButton(QStringLiteral("..."), this);
  BotonFamilias->setObjectName(QStringLiteral("BotonFamilias"));
  BotonFamilias->setToolTip(QStringLiteral("Crear/Editar Familias y SubFamilias"));
  auto* familia = new QHBoxLayout;
  familia->addWidget(FamiliaCombo, 1);
  familia->addWidget(BotonFamilias);
  datos->addRow(QStringLiteral("Familia"), familia);
  datos->addRow(QStringLiteral("Sub-Familia"), SubfamiliaCombo);
  datos->addRow(QString(), RegIndiv);
  LabelExistencias = new QLabel(QStringLiteral("Unidades"), this);
  LabelExistencias->setObjectName(QStringLiteral("LabelExistencias"));
  Unidades = new QSpinBox(this);
  Unidades->setObjectName(QStringLiteral("Existencias"));
  // Zero can be entered but not saved for an article that is not individual: beforePost refuses
  // it.
  Unidades->setRange(0, 99999);
  datos->addRow(LabelExistencias, Unidades);

  RejillaExistencias = new ui::DbGrid(this);
  RejillaExistencias->setObjectName(QStringLiteral("RejillaExistencias"));
  RejillaExistencias->setDataset(Existencias);
  // The room is chosen by code, and its description beside it is the looked-up field, hence
  // read-only. The department column shows the name from DPTO but stores the CODIGO.
  RejillaExistencias->setColumns({
      {.field = QStringLiteral("CODLOCAL"), .title = QStringLiteral("Local"), .width = 6,
       .editor = GridColumn::Editor::Lookup, .lookupDataset = Locales,
       .lookupKeyField = QStringLiteral("CODLOCAL"), .lookupDisplayField = QStringLiteral("CODLOCAL")},
      {.field = QStringLiteral("DESLOCAL"), .title = QString::fromUtf8("Descripción"), .width = 30,
       .readOnly = true},
      {.field = QStringLiteral("NUMARTICUL"), .title = QStringLiteral("Unid."), .width = 6,
       .footer = GridColumn::Footer::Sum},
      {.field = QStringLiteral("DEPART"), .title = QStringLiteral("Dpto."), .width = 8,
       .editor = GridColumn::Editor::Lookup, .lookupDataset = Dptos,
       .lookupKeyField = QStringLiteral("CODIGO"), .lookupDisplayField = QStringLiteral("DPTO")},
  });
  RejillaHistoria = new ui::DbGrid(this);
  RejillaHistoria->setObjectName(QStringLiteral("RejillaHistoria"));
  RejillaHistoria->setDataset(Historia);
  RejillaHistoria->setColumns({
      {.field = QStringLiteral("FECHAAB"), .title = QStringLiteral("Fecha"), .readOnly = true},
      {.field = QStringLiteral("OBSAB"), .title = QStringLiteral("Observaciones"), .width = 30,
       .readOnly = true},
      {.field = QStringLiteral("NUMAB"), .title = QStringLiteral("Unid."), .width = 6,
       .readOnly = true, .footer = GridColumn::Footer::Sum},
  });
  Pestanas = new QTabWidget(this);
  Pestanas->setObjectName(QStringLiteral("Pestanas"));
  Pestanas->addTab(RejillaExistencias, QStringLiteral("Existencias"));
  Pestanas->addTab(RejillaHistoria, QStringLiteral("Altas y bajas"));
  // The rows of the tabs belong to a saved article: moving between them saves it first.
  connect(Pestanas, &QTabWidget::currentChanged, this, [this] {
    // The edits are committed first because text just typed may still be only in its control. The
    // signal comes once the tab has changed, so a refused post shows its message over the new tab,
    // with the article still being edited.
    ui::guarded(this, [this] {
      for (auto* e : findChildren<ui::DbEdit*>()) e->commit();
      if (Articulos->isEditing()) Articulos->post();
    });
  });

  BotonCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  BotonCerrar->setToolTip(QString::fromUtf8("Volver al Menú Principal"));
  BotonBuscar = new QPushButton(QStringLiteral("Código"), this);
  BotonBuscar->setObjectName(QStringLiteral("BotonBuscar"));
  BotonBuscar->setToolTip(QString::fromUtf8("Buscar un Artículo por su Código"));
  SpeedButton1 = new QPushButton(QString::fromUtf8("Descripción"), this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setToolTip(QString::fromUtf8("Buscar un Artículo por su Descripción"));
  BotonImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::ImprimirClick);
  BotonTraspasos = new QPushButton(QStringLiteral("Traspasos"), this);
  BotonTraspasos->setObjectName(QStringLiteral("BotonTraspasos"));
  ui::connectGuarded(BotonBuscar, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::BuscarCodigoClick);
  ui::connectGuarded(SpeedButton1, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::BuscarDescripcionClick);
  ui::connectGuarded(BotonTraspasos, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::TraspasosClick);
  BotonLocales = ui::namedButton(this, QStringLiteral("Locales"), "BotonLocales",
                                 QStringLiteral("Crear, borrar y modificar Locales"));
  ui::connectGuarded(BotonLocales, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::LocalesClick);
  OcultaSiYaAbierto(BotonLocales, kFormularioLocales);
  // The buttons that open the forms of other menu entries follow those entries' rights.
  common::BotonDeEntrada(BotonLocales, Principal, kEntradaLocales);
  common::BotonDeEntrada(BotonFamilias, Principal, kEntradaFamilias);
  common::BotonDeEntrada(BotonTraspasos, Principal, kEntradaTraspasoArticulos);
  BotonBorrar = new QPushButton(QStringLiteral("Borrar"), this);
  BotonBorrar->setObjectName(QStringLiteral("BotonBorrar"));
  BotonAltas = new QPushButton(QStringLiteral("Altas"), this);
  BotonAltas->setObjectName(QStringLiteral("BotonAltas"));
  BotonBajas = new QPushButton(QStringLiteral("Bajas"), this);
  BotonBajas->setObjectName(QStringLiteral("BotonBajas"));
  BotonGuardar = new QPushButton(QStringLiteral("Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonAyuda = new QPushButton(QStringLiteral("Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  // Closing goes straight to reject and does not pass through GuardarClick.
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(BotonBorrar, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::BorrarClick);
  ui::connectGuarded(BotonAltas, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::AltasClick);
  ui::connectGuarded(BotonBajas, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::BajasClick);
  ui::connectGuarded(BotonFamilias, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::FamiliasClick);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::GuardarClick);
  connect(BotonAyuda, &QPushButton::clicked, this,
          [this] { common::MostrarAyuda(this, Principal, kAyudaArticulos); });

  Visor = new VisorGrafico(this);
  Visor->setObjectName(QStringLiteral("Visor"));
  BotonPonFoto = new QPushButton(QString::fromUtf8("Incorporar imagen del artículo"), this);
  BotonPonFoto->setObjectName(QStringLiteral("BotonPonFoto"));
  BotonQuitaFoto = new QPushButton(QString::fromUtf8("Eliminar imagen del Artículo"), this);
  BotonQuitaFoto->setObjectName(QStringLiteral("BotonQuitaFoto"));
  ui::connectGuarded(BotonPonFoto, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::PonFotoClick);
  ui::connectGuarded(BotonQuitaFoto, &QPushButton::clicked, this,
                     &TInventarioArticulosForm::QuitaFotoClick);
  auto* imagen = new QVBoxLayout;
  imagen->addWidget(Visor);
  imagen->addWidget(BotonPonFoto);
  imagen->addWidget(BotonQuitaFoto);
  imagen->addStretch();
  auto* ficha = new QHBoxLayout;
  ficha->addLayout(datos, 1);
  ficha->addLayout(imagen);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(BotonCerrar);
  arriba->addWidget(Navegador);
  arriba->addWidget(BotonBorrar);
  arriba->addWidget(BotonBuscar);
  arriba->addWidget(SpeedButton1);
  arriba->addWidget(BotonImprimir);
  arriba->addStretch();
  auto* abajo = new QHBoxLayout;
  for (auto* b : {BotonAltas, BotonBajas, BotonTraspasos, BotonLocales, BotonGuardar, BotonAyuda})
    abajo->addWidget(b);
  abajo->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addLayout(ficha);
  layout->addWidget(Pestanas, 1);
  layout->addLayout(abajo);
  resize(RejillaExistencias->charsToPixels(130), 700);

  // The hooks were attached after the tables had been opened, so the subfamily range, the units
  // box and the picture of the first article are set here by hand.
  const QString familiaActual = Articulos->field(QStringLiteral("FAMILIA"))->asString();
  Subfamilias->setRange(familiaActual, familiaActual);
  MuestraUnidades();
  // Guarded because an exception leaving the constructor would keep the whole form from opening on
  // account of a picture.
  ui::guarded(this, [this] { RefrescaImagen(); });
}

TInventarioArticulosForm::~TInventarioArticulosForm() = default;

// Looked at when shown and not in the constructor, because read-only access is applied to a form
// after it is built, as TraspasosClick does with its own.
void TInventarioArticulosForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Deleting, adding and removing units write through the inventory library, past the read-only
  // tables of a user who may only consult the articles: not offered to that user.
  const bool escribe = !Articulos->isReadOnly();
  for (auto* b :
       {BotonBorrar, BotonAltas, BotonBajas, BotonTraspasos, BotonPonFoto, BotonQuitaFoto})
    b->setVisible(escribe);
}

// A warning is due only for an existing article whose code now differs from the one it had. A new
// row has no code in use elsewhere, and typing the old code back gives no warning.
void TInventarioArticulosForm::ElCodigoCambia() {
  if (restaurando_ || Articulos->state() != data::DatasetState::Edit) return;
  if (data::text(*Articulos, "CODIGO").trimmed() == codigoAlEditar_) return;
  ui::warning(this, QString::fromUtf8(
                        "¡ATENCIÓN!: HA CAMBIADO EL CÓDIGO DEL ARTÍCULO\r\n, Si continúa se "
                        "cambiarán los códigos en los Locales que los contengan\r\nasí como en la "
                        "tabla de Altas y Bajas"));
}

// The number of units is asked for only while the article is new, when beforePost turns it into
// the purchase. The hooks for insert, scroll, cancel and post call this to keep the box in step
// with the dataset's state.
void TInventarioArticulosForm::MuestraUnidades() {
  const bool nuevo = Articulos->state() == data::DatasetState::Insert;
  LabelExistencias->setVisible(nuevo);
  Unidades->setVisible(nuevo);
}

// Pending text goes from the controls to the datasets first, then the article is posted before the
// stock rows that hang from it. An error is not caught here: it leaves the calling handler too, so
// a duplicate code stops a delete or a movement before it starts.
void TInventarioArticulosForm::GuardarClick() {
  for (auto* e : findChildren<ui::DbEdit*>()) e->commit();
  RejillaExistencias->commitEdit();
  if (Articulos->isEditing()) Articulos->post();
  if (Existencias->isEditing()) Existencias->post();
}

// The library and the other forms write through their own datasets, so these see the result only
// after rereading. The article goes first because the other two follow it.
void TInventarioArticulosForm::Refresca() {
  Articulos->refresh();
  Existencias->refresh();
  Historia->refresh();
}

void TInventarioArticulosForm::BorrarClick() {
  GuardarClick();
  if (Articulos->isEmpty()) return;
  const QString codigo = data::text(*Articulos, "CODIGO").trimmed();
  // After the save both detail tables hold just this article's rows. The flag chooses the question
  // and also goes to BorraArticulo, so it is told of stock or history only when the user has been
  // warned of it. No is the default answer.
  const bool conFilas = !Existencias->isEmpty() || !Historia->isEmpty();
  const QString pregunta =
      conFilas ? QString::fromUtf8("El artículo %1 tiene existencias o altas y bajas, que se "
                                   "borrarán con él.\n¿Está seguro?")
                     .arg(codigo)
               : QString::fromUtf8("¿Borrar el artículo %1?").arg(codigo);
  if (!ui::confirm(this, pregunta, {}, ui::Button::No)) return;
  BorraArticulo(Principal, codigo, conFilas);
  Refresca();
}

// The tables are reread however the dialog was closed, without asking for its result.
void TInventarioArticulosForm::AbreMovimiento(QDialog& f) {
  f.exec();
  Refresca();
}

// The save comes first because the new units are recorded against the article's stored code; a
// card still being inserted gets its row before the dialog opens. With no articles there is
// nothing to add to.
void TInventarioArticulosForm::AltasClick() {
  GuardarClick();
  if (Articulos->isEmpty()) return;
  TInventarioAltasForm f(Principal, data::text(*Articulos, "CODIGO").trimmed(), this);
  AbreMovimiento(f);
}

void TInventarioArticulosForm::BajasClick() {
  GuardarClick();
  if (Articulos->isEmpty()) return;
  TInventarioBajasForm f(Principal, data::text(*Articulos, "CODIGO").trimmed(), this);
  AbreMovimiento(f);
}

void TInventarioArticulosForm::TraspasosClick() {
  GuardarClick();
  if (Articulos->isEmpty()) return;
  // The access level is obtained before the form is built and applied before it is shown, so a
  // user with consulting rights never sees it open for writing. The article is chosen last, once
  // the form is ready.
  const int nivel = common::NivelParaAbrir(Principal, kEntradaTraspasoArticulos, this);
  TInventarioTraspasos2Form f(Principal, this);
  common::SoloLectura(nivel, &f);
  f.ElegirArticulo(data::text(*Articulos, "CODIGO").trimmed());
  AbreMovimiento(f);
}

void TInventarioArticulosForm::LocalesClick() {
  GuardarClick();
  // The room of the current stock row is noted so the rooms form can open on it; an article
  // without stock gives an empty code.
  const QString local = Existencias->isEmpty()
                            ? QString()
                            : Existencias->field(QStringLiteral("CODLOCAL"))->asString().trimmed();
  {
    // The inner block destroys the rooms form before the tables are reread.
    const int nivel = common::NivelParaAbrir(Principal, kEntradaLocales, this);
    TInventarioLocalesForm f(Principal, this);
    common::SoloLectura(nivel, &f);
    f.IrAlLocal(local);
    f.exec();
  }
  // Locales goes first because the stock grid takes its room descriptions from it.
  Locales->refresh();
  Refresca();
}

void TInventarioArticulosForm::BuscarCodigoClick() {
  GuardarClick();
  // The dialog works on the form's own dataset, so finding an article moves the card to it. That
  // is why pending changes are saved beforehand.
  auto* dialogo = new ui::LocateDialog(Articulos, this);
  dialogo->setWindowTitle(QString::fromUtf8("Buscar Artículo"));
  dialogo->setSearch(QStringLiteral("CODIGO"), QString());
  ui::execAndDelete(dialogo);
  RefrescaImagen();
}

void TInventarioArticulosForm::BuscarDescripcionClick() {
  GuardarClick();
  auto* dialogo = new ui::SearchDialog(Articulos, this, QStringLiteral("DESCRIPCIO"));
  dialogo->setWindowTitle(QString::fromUtf8("Buscar Artículo"));
  dialogo->setUpperCase(true);
  ui::execAndDelete(dialogo);
}

// The report is fed through two scratch tables of the terminal: TempArt0 with one row for the
// article and TempArt1 with one per stock row. Names and widths here must agree with what the
// report file reads.
void TInventarioArticulosForm::ImprimirClick() {
  GuardarClick();
  if (Articulos->isEmpty()) return;
  using dbf::FieldDef;
  auto C = [](const char* n, int w) { return FieldDef::C(QString::fromLatin1(n), w); };
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempArt0"),
                           {C("CODIGO", 5), C("DESCRIPCIO", 50), C("OBSERVACIO", 60),
                            C("MARCA", 20), C("MODELO", 20), C("NUM_SERIE", 20),
                            C("FAMILIA", 30), C("SUBFAMILIA", 20)},
                           {dbf::TagDef::on("CODIGO")});
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempArt1"),
                           {C("CODLOCAL", 4), C("DESLOCAL", 50),
                            FieldDef::N(QStringLiteral("NUMARTICUL"), 6)},
                           {dbf::TagDef::on("CODLOCAL"), dbf::TagDef::on("DESLOCAL")});
  std::unique_ptr<TableDataset> t0(TableDataset::openOn(&Principal.Bases, nullptr,
                                                        data::kTavTerminal,
                                                        QStringLiteral("TempArt0")));
  auto texto = [this](const char* campo) {
    return Articulos->field(QString::fromLatin1(campo))->asString();
  };
  t0->append();
  for (const char* c : {"CODIGO", "DESCRIPCIO", "OBSERVACIO", "MARCA", "MODELO", "NUM_SERIE"})
    t0->field(QString::fromLatin1(c))->setValue(texto(c));
  // The printed family is its description and not its code, although the scratch field keeps the
  // name FAMILIA. The subfamily below is treated alike.
  t0->field(QStringLiteral("FAMILIA"))
      ->setValue(Familias->lookup(QStringLiteral("FAMILIA"), texto("FAMILIA"),
                                  QStringLiteral("DESCRIPCIO")));
  // The form's Subfamilias is ordered by family and narrowed to one, so a second dataset ordered
  // by SUBFAMILIA does this search over the whole table.
  std::unique_ptr<TableDataset> sfam(TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("ART_SFAM"),
      QStringLiteral("SUBFAMILIA"), {.readOnly = true}));
  // The description is cut to 20 characters, the width given to SUBFAMILIA in TempArt0.
  t0->field(QStringLiteral("SUBFAMILIA"))
      ->setValue(sfam->lookup(QStringLiteral("SUBFAMILIA"), texto("SUBFAMILIA"),
                              QStringLiteral("DESCRIPCIO"))
                     .toString()
                     .left(20));
  t0->post();
  // Closed here and not at the end of the method, so the row is written and the table free before
  // the report opens it. The same goes for t1 below.
  t0.reset();
  std::unique_ptr<TableDataset> t1(TableDataset::openOn(&Principal.Bases, nullptr,
                                                        data::kTavTerminal,
                                                        QStringLiteral("TempArt1")));
  // The stock rows are copied out first; the room lookups and the appends then run outside the
  // walk through Existencias and cannot disturb it.
  QList<QVariantList> filas;
  Existencias->forEachRow([&] {
    filas << QVariantList{Existencias->field(QStringLiteral("CODLOCAL"))->asString(),
                          Existencias->field(QStringLiteral("NUMARTICUL"))->asInteger()};
    return true;
  });
  for (const QVariantList& f : filas) {
    t1->append();
    t1->field(QStringLiteral("CODLOCAL"))->setValue(f[0]);
    t1->field(QStringLiteral("DESLOCAL"))
        ->setValue(Locales->lookup(QStringLiteral("CODLOCAL"), f[0], QStringLiteral("DESLOCAL")));
    t1->field(QStringLiteral("NUMARTICUL"))->setValue(f[1]);
    t1->post();
  }
  t1.reset();
  Principal.Servicios().LanzarInforme(QStringLiteral("UnArtic.TLI"));
}

// Unlike the other handlers this does not save first, so a family can be created halfway through
// filling in a card. Both lists are reread afterwards so the combos offer what was added.
void TInventarioArticulosForm::FamiliasClick() {
  const int nivel = common::NivelParaAbrir(Principal, kEntradaFamilias, this);
  TFamiliasInventarioForm f(Principal, this);
  common::SoloLectura(nivel, &f);
  f.exec();
  Familias->refresh();
  Subfamilias->refresh();
}

namespace {
// Kept in lower case: the extensions compared with this list are lowered first.
const QStringList kExtensionesImagen{QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("bmp")};

// Whether a text may name a file of the photographs folder: only characters that cannot climb
// out of it (no separator, no "..").
bool NombreSeguro(const QString& nombre) {
  // The limit to codes below 128 narrows isLetterOrNumber to plain ASCII. "A-12" passes, while an
  // empty text, "A/12", "A.1" and "Ñ1" do not. Since a dot is refused too, the extension must be
  // cut off before calling.
  bool valido = !nombre.isEmpty();
  for (QChar ch : nombre)
    valido = valido && ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == u'_' || ch == u'-');
  return valido;
}

// The picture's file name: the article's code and the extension. The code is free text typed by
// the user, taken only when it is a safe name.
QString NombreImagen(const QString& codigo, const QString& extension) {
  const QString c = codigo.trimmed();
  // Checked before any file is touched. Code "A-12" with extension "jpg" gives "A-12.jpg"; "A/12"
  // throws, and the article must be given another code to have a picture.
  if (!NombreSeguro(c))
    throw data::ValidationError(
        QString::fromUtf8("El código \"%1\" no sirve como nombre de la imagen: use sólo letras, "
                          "cifras, \"_\" o \"-\".")
            .arg(c));
  return c + u'.' + extension;
}

// Whether a stored IMAGEN is a name NombreImagen could have written: old or copied data may hold
// anything, and the file it names is deleted.
bool EsNombreDeImagen(const QString& nombre) {
  // The dot must exist and not come first, which excludes -1 and 0. "A-12.JPG" splits into "A-12"
  // and "jpg" and is accepted; "A.1.jpg" is not, because a dot remains in the name part.
  const int punto = nombre.lastIndexOf(u'.');
  return punto > 0 && NombreSeguro(nombre.left(punto)) &&
         kExtensionesImagen.contains(nombre.mid(punto + 1).toLower());
}
}  // namespace

void TInventarioArticulosForm::RefrescaImagen() {
  // An empty table gives an empty name, which EsNombreDeImagen refuses, so the folder is not even
  // asked for. An invalid name, an absent folder and a missing file all end the same way, with the
  // viewer hidden and no message.
  const QString nombre = Articulos->isEmpty()
                             ? QString()
                             : Articulos->field(QStringLiteral("IMAGEN"))->asString().trimmed();
  // Nothing is shown through what is planted at the photographs' name; saving a picture says it.
  const std::optional<core::HeldFolder> fotos =
      EsNombreDeImagen(nombre) ? Principal.CarpetaFotosSiHay() : std::nullopt;
  if (fotos && fotos->kind(nombre) != core::HeldFolder::Kind::Missing)
    Visor->MuestraGrafico(*fotos, nombre);
  else
    Visor->Oculta();
}

void TInventarioArticulosForm::PonFotoClick() {
  GuardarClick();
  if (Articulos->isEmpty()) return;
  // The photographs' folder is opened once, before the file is chosen, and the picture goes
  // into what was opened: never into what is planted at its name, then or meanwhile (a link
  // would take the picture out of the installation). Something in the way is said, and nothing
  // is written.
  const core::HeldFolder fotos = Principal.CarpetaFotosAbierta();
  const QString origen = common::Clipper::AllTrim(Principal.Servicios().ElegirFichero(
      this, QStringLiteral("All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File "
                           "(*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp")));
  // An empty path means no file was chosen: the picture and the row stay as they are.
  if (origen.isEmpty()) return;
  // The extension is checked whatever filter the dialog had, and in lower case, so "foto.JPG" is
  // taken as "jpg".
  const QString extension = QFileInfo(origen).suffix().toLower();
  if (!kExtensionesImagen.contains(extension))
    throw data::ValidationError(
        QString::fromUtf8("Sólo se admiten imágenes JPEG (.jpg, .jpeg) o de mapa de bits (.bmp)"));
  // The file takes the article's code as its name and not the one it had, so a second picture with
  // the same extension falls on the first and leads to the question below.
  const QString nombre = NombreImagen(data::text(*Articulos, "CODIGO").trimmed(), extension);
  // Anything already at that name calls for the question, not only a plain file. Declining shows
  // the present picture and leaves the row untouched.
  if (fotos.kind(nombre) != core::HeldFolder::Kind::Missing &&
      ui::messageBox(
          this, QString::fromUtf8("Ya existe una imagen de este artículo\n\r¿Desea reemplazarla?"),
          QStringLiteral("Incorporar imagen"), ui::Icon::Warning,
          ui::Button::Ok | ui::Button::Cancel, ui::Button::Cancel) != ui::Button::Ok) {
    Visor->MuestraGrafico(fotos, nombre);
    return;
  }
  // Copied beside the target first and then put in its place in one step: the former picture
  // stays whole until the new one is.
  try {
    core::CopiaFichero(fotos, nombre, origen);
  } catch (const core::IoError&) {
    // Turned into a ValidationError so the user reads which file failed. The row has not been
    // edited yet, so it still names the former picture.
    throw data::ValidationError(QString::fromUtf8("No se pudo copiar la imagen %1").arg(origen));
  }
  // The old name is read before it is overwritten. The order is copy, save the row, remove the old
  // file: if one step fails, IMAGEN still names a picture that has not been removed.
  const QString anterior = Articulos->field(QStringLiteral("IMAGEN"))->asString().trimmed();
  Articulos->edit();
  Articulos->field(QStringLiteral("IMAGEN"))->setValue(nombre);
  Articulos->post();
  // A picture of another extension would otherwise be left behind under the article's name;
  // one that cannot be removed harms nothing, the article no longer names it.
  if (anterior.compare(nombre, Qt::CaseInsensitive) != 0 && EsNombreDeImagen(anterior)) {
    // Replacing "A-12.bmp" with "A-12.jpg" removes the first. The names are compared without
    // regard to case because on a file system that ignores it "A-12.JPG" and "A-12.jpg" are one
    // file, and removing the old would delete the new.
    try {
      fotos.remove(anterior);
    } catch (const core::IoError&) {
    }
  }
  Visor->MuestraGrafico(fotos, nombre);
}

void TInventarioArticulosForm::QuitaFotoClick() {
  GuardarClick();
  if (Articulos->isEmpty()) return;
  // A stored name this form could not have written stops the operation before the question. An
  // empty one goes on, finds nothing to remove below and just refreshes the viewer.
  const QString nombre = Articulos->field(QStringLiteral("IMAGEN"))->asString().trimmed();
  if (!nombre.isEmpty() && !EsNombreDeImagen(nombre))
    throw data::ValidationError(
        QString::fromUtf8("La imagen guardada en el artículo, \"%1\", no es un nombre de imagen "
                          "de la carpeta de fotos: no se borra ningún fichero.")
            .arg(nombre));
  // Removed from the folder opened now, never through what is put at its name meanwhile.
  const core::HeldFolder fotos = Principal.CarpetaFotosAbierta();
  if (!ui::confirm(this, QString::fromUtf8("¿Está seguro que desea quitar la imagen del Artículo?"),
                   {}, ui::Button::No))
    return;
  // Only a plain file is removed, not a folder or other entry of that name. The row is emptied
  // first: should the removal fail, an unused file remains instead of an article naming a picture
  // that is gone.
  if (!nombre.isEmpty() && fotos.kind(nombre) == core::HeldFolder::Kind::File) {
    Articulos->edit();
    Articulos->field(QStringLiteral("IMAGEN"))->setValue(QString());
    Articulos->post();
    fotos.remove(nombre);
  }
  RefrescaImagen();
}

}  // namespace tav::services
