/*
 * Edits the fares of one billing concept at a time, chosen with a row of radio buttons.
 * ElegirConcepto keeps concepto_, the checked button and the dataset filter in step, and the
 * dataset handlers read concepto_ when they check a code or save a fare. Derived amounts and the
 * key are filled in by beforePost, so the grid, the month menu and the save button all get them
 * the same way. Every way of closing the dialog passes through done(), which saves first.
 */
#include "services/TTarifasForm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/IncorporarCatalogos.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::TableDataset;

namespace {

// The position fixes the concept number: entry i is concept i + 1, so "Libros" at index 4 is
// concept 5 and "Mat. Escolar" at index 6 is concept 7, the two numbers Incorpora is called with.
// Reordering the list would put the wrong label on stored fares.
const char* const kConceptos[] = {"Enseñanza", "Transporte",  "Comedor",     "Residencia",
                                  "Libros",    "Actividades", "Mat. Escolar"};

// Reads the month flags of the current record into an array counted from zero: month 1 goes to
// slot 0. MarcarMeses writes them back with the same shift.
std::array<bool, kMeses> MesesDe(const TableDataset& t) {
  std::array<bool, kMeses> m{};
  for (int mes = 1; mes <= kMeses; ++mes) m[mes - 1] = t.field(AbreviaturaMes(mes))->asBoolean();
  return m;
}

}  // namespace

TTarifasForm::TTarifasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TarifasForm"));
  setWindowTitle(QString::fromUtf8("Conceptos de facturación"));

  Tarifas = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("TARIFAS"), QStringLiteral("CODIGO"));
  Tarifas->setObjectName(QStringLiteral("TarifasTable"));
  Tarifas->field(QStringLiteral("CODIGO"))->setRequired(true);
  // The lambda reads concepto_ when the code is validated, not when it is attached, so a code is
  // checked against the concept then on screen.
  Tarifas->field(QStringLiteral("CODIGO"))->onValidate = [this](data::Field& f) {
    CompruebaCodigoTarifa(f.dataset(), concepto_, f.asString());
  };
  // FACTURABLE must start as true: the filter in ElegirConcepto shows only fares that have it, and
  // a new one without it would not match.
  Tarifas->onNewRecord = [](TableDataset& t) {
    t.field(QStringLiteral("FACTURABLE"))->setValue(true);
    t.field(QStringLiteral("PLECTIVO"))->setValue(true);
  };
  // The stored values that depend on others are renewed at each post, so a change of amount, VAT
  // or code can't leave FACTURACIO or CC behind. The concept comes from concepto_, which is why it
  // must not change while a fare is pending.
  Tarifas->beforePost = [this](TableDataset& t) {
    const double importe = t.field(QStringLiteral("IMPORTE"))->asFloat();
    const int iva = t.field(QStringLiteral("IVA"))->asInteger();
    t.field(QStringLiteral("FACTURACIO"))->setValue(AEuros(FacturacionDeTarifa(importe, iva)));
    t.field(QStringLiteral("CONCEPTO"))->setValue(concepto_);
    t.field(QStringLiteral("CC"))
        ->setValue(ClaveTarifa(concepto_, t.field(QStringLiteral("CODIGO"))->asString()));
  };
  data::Field* total =
      Tarifas->ensureCalculatedField(QStringLiteral("total"), dbf::FieldType::Float, 10, 2);
  // Works out the yearly total from the record's own amount, VAT and month flags, so ticking a
  // month is enough to alter it. The grid column for it is read-only.
  Tarifas->onCalcFields = [total](TableDataset& t) {
    total->setValue(AEuros(TotalAnualTarifa(t.field(QStringLiteral("IMPORTE"))->asFloat(),
                                            t.field(QStringLiteral("IVA"))->asInteger(),
                                            MesesDe(t))));
  };

  auto* caja = new QGroupBox(QStringLiteral("Concepto"), this);
  auto* cajaLayout = new QGridLayout(caja);
  RadioGroup1 = new QButtonGroup(this);
  for (int i = 0; i < 7; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kConceptos[i]), caja);
    RadioGroup1->addButton(b, i);
    cajaLayout->addWidget(b, 0, i);
  }
  RadioGroup1->button(0)->setChecked(true);
  // Button ids run from 0 and concepts from 1, hence the + 1. idClicked is emitted for user clicks
  // and not for setChecked(), so ElegirConcepto can move the selection without being called again.
  ui::connectGuarded(RadioGroup1, &QButtonGroup::idClicked, this,
                     [this](int i) { ElegirConcepto(i + 1); });

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setDataset(Tarifas);
  QList<ui::GridColumn> columnas{
      {.field = QStringLiteral("CODIGO"), .title = QString::fromUtf8("Cód."), .width = 4,
       .upperCase = true},
      {.field = QStringLiteral("DESCRIPCIO"), .title = QString::fromUtf8("Descripción"),
       .width = 40, .upperCase = true},
      {.field = QStringLiteral("IMPORTE"), .title = QStringLiteral("Importe"), .width = 8},
      {.field = QStringLiteral("IVA"), .title = QStringLiteral("IVA"), .width = 3},
  };
  // Columns follow the order of MesesCurso(), while the flags are found by field name, so the
  // display order has no effect on what is stored. The title keeps only its first letter in upper
  // case, "ABC" becoming "Abc"; an empty abbreviation would break the indexing.
  for (int mes : MesesCurso()) {
    QString titulo = AbreviaturaMes(mes).toLower();
    titulo[0] = titulo[0].toUpper();
    columnas << ui::GridColumn{.field = AbreviaturaMes(mes), .title = titulo, .width = 3,
                               .editor = ui::GridColumn::Editor::CheckBox};
  }
  columnas << ui::GridColumn{.field = QStringLiteral("total"), .title = QStringLiteral("total"),
                             .width = 10, .readOnly = true};
  Rejilla->setColumns(columnas);
  // Without this policy Qt does not emit customContextMenuRequested and the month menu would not
  // appear.
  Rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Rejilla, &QWidget::customContextMenuRequested, this, [this](const QPoint& donde) {
    QMenu menu(this);
    const std::pair<const char*, MesesDeTarifa> opciones[] = {
        {"marcar todos los meses", MesesDeTarifa::Todos},
        {"marcar sólo meses lectivos", MesesDeTarifa::Lectivos},
        {"desmarcar todos los meses", MesesDeTarifa::Ninguno},
        {"excluir meses verano", MesesDeTarifa::SinVerano}};
    for (const auto& [texto, cambio] : opciones) {
      // A copy for the action's lambda to keep by value, independent of the loop's reference.
      const MesesDeTarifa c = cambio;
      menu.addAction(QString::fromUtf8(texto), this,
                     [this, c] { ui::guarded(this, [this, c] { MarcarMeses(c); }); });
    }
    menu.exec(Rejilla->viewport()->mapToGlobal(donde));
  });

  Navegador = new ui::DbNavigator(this);
  Navegador->setDataset(Tarifas);
  Navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                        ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                        ui::NavButton::Post | ui::NavButton::Cancel);
  Navegador->setConfirmDelete(true);

  ArchivarBoton = new QPushButton(QStringLiteral("&Guardar"), this);
  ArchivarBoton->setObjectName(QStringLiteral("BotonGuardar"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  ui::connectGuarded(ArchivarBoton, &QPushButton::clicked, this, &TTarifasForm::GuardarClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::accept);
  BotonLibros = new QPushButton(QStringLiteral("&Incorporar"), this);
  BotonLibros->setObjectName(QStringLiteral("BotonLibros"));
  BotonMEscolar = new QPushButton(QStringLiteral("I&ncorporar"), this);
  BotonMEscolar->setObjectName(QStringLiteral("BotonMEscolar"));
  ui::connectGuarded(BotonLibros, &QPushButton::clicked, this, &TTarifasForm::BotonLibrosClick);
  ui::connectGuarded(BotonMEscolar, &QPushButton::clicked, this,
                     &TTarifasForm::BotonMEscolarClick);

  auto* abajo = new QHBoxLayout;
  abajo->addWidget(Navegador);
  abajo->addStretch();
  abajo->addWidget(BotonLibros);
  abajo->addWidget(BotonMEscolar);
  abajo->addWidget(ArchivarBoton);
  abajo->addWidget(BotonSalir);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caja);
  layout->addWidget(Rejilla, 1);
  layout->addWidget(new QLabel(
      QString::fromUtf8("Pulse el botón derecho del ratón para establecer la periodicidad de "
                        "facturación de un concepto"),
      this));
  layout->addLayout(abajo);
  resize(Rejilla->charsToPixels(110), 420);

  // Comes last because it uses the radio buttons, the dataset and both incorporation buttons, all
  // of which must exist by now.
  ElegirConcepto(1);
}

TTarifasForm::~TTarifasForm() = default;

void TTarifasForm::ElegirConcepto(int concepto) {
  // Pending work is settled while concepto_ still holds the old concept. If the assignment came
  // first, a fare posted here would be stamped with the new concept and keyed under it.
  Tarifas->checkBrowseMode();
  concepto_ = concepto;
  // Needed when the call doesn't come from a click, as in Incorpora: concept 5 checks button 4.
  if (RadioGroup1->checkedId() != concepto - 1) RadioGroup1->button(concepto - 1)->setChecked(true);
  Tarifas->setFilter(data::Condition::all(
      {data::Condition::equal(QStringLiteral("CONCEPTO"), concepto),
       data::Condition::equal(QStringLiteral("FACTURABLE"), true)}));
  Tarifas->first();
  // Incorporating writes fares: not offered to a user who may only consult them.
  const bool escribe = !Tarifas->isReadOnly();
  BotonLibros->setVisible(escribe && concepto == 5);
  BotonMEscolar->setVisible(escribe && concepto == 7);
}

void TTarifasForm::BotonLibrosClick() { Incorpora(5); }
void TTarifasForm::BotonMEscolarClick() { Incorpora(7); }

// Choosing the concept first settles any pending edit and sets the concepto_ that beforePost
// stamps on fares saved through this dataset. The refresh comes once the controls are live again,
// and a message is shown only when there is something to report.
void TTarifasForm::Incorpora(int concepto) {
  ElegirConcepto(concepto);
  Incorporacion r;
  {
    Tarifas->disableControls();
    // Re-enables the controls when the block ends, including when the import throws; otherwise the
    // grid would stay frozen.
    struct Descongela {
      TableDataset* t;
      ~Descongela() { t->enableControls(); }
    } descongela{Tarifas};
    r = IncorporaCatalogo(Principal.Bases, *Tarifas, concepto);
  }
  Tarifas->refresh();
  Tarifas->first();
  const QString aviso = MensajeRechazadas(r);
  if (!aviso.isEmpty()) ui::warning(this, aviso);
}

void TTarifasForm::MarcarMeses(MesesDeTarifa cambio) {
  // An empty table has no fare to mark, but a first fare still being inserted counts as editing
  // and goes on.
  if (Tarifas->isEmpty() && !Tarifas->isEditing()) return;
  std::array<bool, kMeses> meses = MesesDe(*Tarifas);
  // The change is applied to a copy of the flags and all of them are written back, so months that
  // the chosen option leaves alone keep their value. The post that follows also saves whatever
  // else was pending in the fare.
  AplicaMeses(meses, cambio);
  if (!Tarifas->isEditing()) Tarifas->edit();
  for (int mes = 1; mes <= kMeses; ++mes)
    Tarifas->field(AbreviaturaMes(mes))->setValue(meses[mes - 1]);
  Tarifas->post();
}

void TTarifasForm::GuardarClick() {
  Rejilla->commitEdit();
  if (Tarifas->isEditing()) Tarifas->post();
}

// Closing the form saves a pending fare, as "&Guardar" does; a refused one keeps it open.
void TTarifasForm::done(int r) {
  // QDialog's accept() and reject() both end here, so "&Salir" and the Escape key save alike. When
  // guarded() reports failure the base done() is not called.
  if (!ui::guarded(this, [this] { GuardarClick(); })) return;
  QDialog::done(r);
}

}  // namespace tav::services
