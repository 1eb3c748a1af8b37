/*
 * Maintains the payers of one pupil, with their address and bank account. The pupil is fixed on
 * opening from Principal.ExpedActual: Alumnos is narrowed to that record and acts as master of
 * Pagador. The grid, the edit boxes, the navigator and the two parent buttons all work on the
 * current Pagador row, and AntesDeGuardar checks it before any post, whichever of them started it.
 * IncluirFamiliar builds a payer from the father's or mother's data in the pupil's record.
 */
#include "services/TPagadoresForm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/CuentasBancarias.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::TableDataset;

namespace {

// The braces fill CuentaBancaria by position, so the four parts must keep this order. They are
// trimmed so that fields holding only blanks make an empty account and not a partly typed one.
CuentaBancaria CuentaDe(const TableDataset& p) {
  return {data::text(p, "ENTIDAD").trimmed(), data::text(p, "OFICINA").trimmed(),
          data::text(p, "CONTROL").trimmed(), data::text(p, "CUENTA").trimmed()};
}

// The fields of a parent in ALUMNOS, father's and mother's.
struct CamposFamiliar {
  // kPadre and kMadre fill these by position, and as they are all plain strings a swapped pair
  // would still compile. The last two are not field names: sexo is the value stored in SEXO, and
  // yaFigura is the message shown when the parent is already a payer.
  const char *nombre, *tto, *apellidos, *direc, *numVia, *vivienda, *numViv, *piso, *puerta,
      *local, *cp, *prov, *dni, *telefono, *sexo, *yaFigura;
};
const CamposFamiliar kPadre{"NOMPADRE", "P_TTO",     "APELLPADRE", "P_DIREC",  "P_NUMVIA",
                            "P_VIVIENDA", "P_NUMVIV", "P_PISO",    "P_PUERTA", "P_LOCAL",
                            "P_CP",     "P_PROV",    "DNIPADRE",   "TFNOPADRE", "H",
                            "El Padre ya figura como Pagador"};
const CamposFamiliar kMadre{"NOMMADRE", "M_TTO",     "APELLMADRE", "M_DIREC",  "M_NUMVIA",
                            "M_VIVIENDA", "M_NUMVIV", "M_PISO",    "M_PUERTA", "M_LOCAL",
                            "M_CP",     "M_PROV",    "DNIMADRE",   "TFNOMADRE", "M",
                            "La Madre ya figura como Pagadora"};

}  // namespace

// Each part brings its own separator and both are skipped when the part is blank, so no stray
// commas or dashes are left between parts. "C/ Mayor" with number "12", no vivienda or numViv,
// floor "3" and door "B" gives "C/ Mayor,12-3-B". All parts blank give an empty string.
QString DireccionPagador(const QString& via, const QString& numVia, const QString& vivienda,
                         const QString& numViv, const QString& piso, const QString& puerta) {
  QString d = via.trimmed();
  const std::pair<const char*, QString> partes[] = {
      {",", numVia}, {" ", vivienda}, {",", numViv}, {"-", piso}, {"-", puerta}};
  for (const auto& [sep, valor] : partes)
    if (!valor.trimmed().isEmpty()) d += QLatin1String(sep) + valor.trimmed();
  return d;
}

TPagadoresForm::TPagadoresForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("PagadoresForm"));
  setWindowTitle(QStringLiteral("Domiciliaciones bancarias"));

  Alumnos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"),
                                 {.readOnly = true});
  Alumnos->setObjectName(QStringLiteral("AlumnosTable"));
  // findKey must come first, because the limits of the range are read from the row it lands on.
  // Both limits are that row's EXPED, which leaves this pupil alone in the dataset.
  Alumnos->findKey(Principal.ExpedActual);
  Alumnos->setRange(Alumnos->field(QStringLiteral("EXPED"))->asString(),
                    Alumnos->field(QStringLiteral("EXPED"))->asString());

  Pagador = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("PAGADOR"), QStringLiteral("EXPED"));
  Pagador->setObjectName(QStringLiteral("PagadorTable"));
  // Limits the payers to those of the pupil. IncluirFamiliar sets no EXPED on the row it appends
  // and relies on this link for it.
  Pagador->setMaster(Alumnos, {QStringLiteral("EXPED")}, {QStringLiteral("EXPED")});
  for (const char* c : {"NUM", "DNI", "NOMBRE"})
    Pagador->field(QString::fromLatin1(c))->setRequired(true);
  // IncluirFamiliar proposes the highest number plus one, so after payer 99 its proposal of 100
  // falls outside this range. The mask below agrees with it: one digit and an optional second.
  Pagador->field(QStringLiteral("NUM"))->setMinMax(1, 99);
  Pagador->field(QStringLiteral("NUM"))->setEditMask(QStringLiteral("#[#]"));
  // The masks allow 4, 4, 2 and 10 digits, 20 in all for a complete account.
  for (const auto& [campo, mascara] :
       {std::pair{"ENTIDAD", "####"}, {"OFICINA", "####"}, {"CONTROL", "##"},
        {"CUENTA", "##########"}})
    Pagador->field(QString::fromLatin1(campo))->setEditMask(QString::fromLatin1(mascara));
  // Hung on the dataset and not on a button, so the navigator's post and the parent buttons are
  // checked too.
  Pagador->beforePost = [this](TableDataset&) { AntesDeGuardar(); };

  Nombre = new QLabel(this);
  Nombre->setObjectName(QStringLiteral("Nombre"));
  Curso = new QLabel(this);
  Curso->setObjectName(QStringLiteral("Curso"));
  // Filled once, as the pupil does not change while the dialog is open.
  Nombre->setText(data::text(*Alumnos, "APELLIDO1").trimmed() + u' ' +
                  data::text(*Alumnos, "APELLIDO2").trimmed() + QStringLiteral(", ") +
                  data::text(*Alumnos, "NOMBRE").trimmed());
  // The four values go in one call to arg, which replaces all the markers in a single pass, so a
  // "%" inside a value is not taken for a marker.
  Curso->setText(
      QStringLiteral("Turno: %1   Nivel: %2   Curso: %3   Grupo: %4")
          .arg(data::text(*Alumnos, "TURNO").trimmed(), data::text(*Alumnos, "NIVEL").trimmed(),
               data::text(*Alumnos, "CURSO").trimmed(), data::text(*Alumnos, "GRUPO").trimmed()));

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setDataset(Pagador);
  using E = ui::GridColumn::Editor;
  // Each pick list pairs the text shown with the code stored: "Bimensual" is saved as B, "Mujer"
  // as M.
  Rejilla->setColumns({
      {.field = QStringLiteral("NUM"), .title = QStringLiteral("Num."), .width = 4},
      {.field = QStringLiteral("DNI"), .title = QStringLiteral("DNI"), .width = 10,
       .upperCase = true},
      {.field = QStringLiteral("SEXO"), .title = QStringLiteral("Sexo"), .width = 7,
       .editor = E::PickList,
       .pickList = {{QStringLiteral("Hombre"), QStringLiteral("H")},
                    {QStringLiteral("Mujer"), QStringLiteral("M")}}},
      {.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Nombre"), .width = 30,
       .upperCase = true},
      {.field = QStringLiteral("TELEFONO"), .title = QString::fromUtf8("Teléfono"), .width = 12},
      {.field = QStringLiteral("DOMBANCO"), .title = QStringLiteral("Domic.~Banco"), .width = 6,
       .editor = E::CheckBox},
      {.field = QStringLiteral("PERIODO"), .title = QStringLiteral("Periodicidad"), .width = 12,
       .editor = E::PickList,
       .pickList = {{QStringLiteral("Mensual"), QStringLiteral("M")},
                    {QStringLiteral("Bimensual"), QStringLiteral("B")},
                    {QStringLiteral("Trimestral"), QStringLiteral("T")},
                    {QStringLiteral("Cuatrimestral"), QStringLiteral("C")},
                    {QStringLiteral("Semestral"), QStringLiteral("S")},
                    {QStringLiteral("Anual"), QStringLiteral("A")}}},
  });

  // Builds a box bound to one field of the current payer. It starts as a child of the dialog;
  // those added to the bank layout are moved into its group box by the layout.
  auto edit = [this](const char* campo, int ancho) {
    auto* e = new ui::DbEdit(this);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(campo));
    e->setField(Pagador, QString::fromLatin1(campo));
    e->setMinimumWidth(ui::widthForChars(e, ancho, 8));
    return e;
  };
  auto* direccion = new QGridLayout;
  int fila = 0;
  for (const auto& [texto, campo, ancho] :
       {std::tuple{"Dirección", "DIRECCION", 40}, {"Localidad", "LOCALIDAD", 30},
        {"CP", "CP", 5}, {"Provincia", "PROVINCIA", 15}}) {
    // Two label and box pairs per row. The fourth entry, fila = 3, goes to row 3 / 2 = 1, with its
    // label in column 2 and its box in column 3.
    direccion->addWidget(new QLabel(QString::fromUtf8(texto), this), fila / 2, (fila % 2) * 2);
    direccion->addWidget(edit(campo, ancho), fila / 2, (fila % 2) * 2 + 1);
    ++fila;
  }
  auto* banco = new QGroupBox(QString::fromUtf8("Domiciliación bancaria"), this);
  auto* bancoLayout = new QGridLayout(banco);
  fila = 0;
  for (const auto& [texto, campo, ancho] :
       {std::tuple{"entidad", "ENTIDAD", 4}, {"oficina", "OFICINA", 4}, {"control", "CONTROL", 2},
        {"cuenta", "CUENTA", 10}, {"Banco/Caja", "BANCO", 40}, {"Agencia", "AGENCIA", 25},
        {"Dirección Agencia", "DIR_AGENCIA", 40}, {"Localidad", "LOC_AGENCIA", 30},
        {"CP ", "CP_AGENCIA", 5}, {"Provincia ", "PRO_AGENCIA", 15}}) {
    // Four entries per line, each label above its box, so a line takes two grid rows. The tenth
    // entry, fila = 9, has its label in row 9 / 4 * 2 = 4 and its box in row 5, both in column 1.
    bancoLayout->addWidget(new QLabel(QString::fromUtf8(texto), banco), fila / 4 * 2,
                           fila % 4);
    bancoLayout->addWidget(edit(campo, ancho), fila / 4 * 2 + 1, fila % 4);
    ++fila;
  }
  Iban = new QLabel(banco);
  Iban->setObjectName(QStringLiteral("Iban"));
  // Row 6 is the first one free below the entries. It stays free up to twelve of them; a
  // thirteenth, fila = 12, would put its label there.
  bancoLayout->addWidget(Iban, 6, 0, 1, 4);
  // Works the IBAN out from the account parts held in the dataset. When IbanDeCuenta gives nothing
  // the label is emptied, so the IBAN of the previous payer does not linger.
  auto mostrarIban = [this] {
    const QString iban = IbanDeCuenta(CuentaDe(*Pagador).Codigo());
    Iban->setText(iban.isEmpty() ? QString() : QStringLiteral("IBAN: ") + iban);
  };
  // scrolled covers a move to another payer and fieldChanged an edit of the current one. The
  // direct call after them fills the label for the row that was already current when the signals
  // were connected.
  connect(Pagador, &TableDataset::scrolled, this, mostrarIban);
  connect(Pagador, &TableDataset::fieldChanged, this, mostrarIban);
  mostrarIban();

  Navegador = new ui::DbNavigator(this);
  Navegador->setDataset(Pagador);
  Navegador->setButtons(ui::NavButton::Prior | ui::NavButton::Next | ui::NavButton::Insert |
                        ui::NavButton::Delete | ui::NavButton::Post | ui::NavButton::Cancel);
  Navegador->setConfirmDelete(true);

  BotonPadre = new QPushButton(QStringLiteral("Padre"), this);
  BotonPadre->setObjectName(QStringLiteral("BotonPadre"));
  BotonPadre->setToolTip(QStringLiteral("Incluir al Padre como Pagador"));
  BotonMadre = new QPushButton(QStringLiteral("Madre"), this);
  BotonMadre->setObjectName(QStringLiteral("BotonMadre"));
  BotonMadre->setToolTip(QStringLiteral("Incluir a la Madre como Pagadora"));
  ui::setWritesData(BotonPadre);
  ui::setWritesData(BotonMadre);
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  auto* volver = ui::speedButton(this, QStyle::SP_DialogCloseButton,
                                 QString::fromUtf8("Volver al Menú Principal"),
                                 QStringLiteral("BotonCerrar"));
  ui::connectGuarded(BotonPadre, &QPushButton::clicked, this, [this] { IncluirFamiliar(true); });
  ui::connectGuarded(BotonMadre, &QPushButton::clicked, this, [this] { IncluirFamiliar(false); });
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TPagadoresForm::GuardarClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  connect(volver, &QToolButton::clicked, this, &QDialog::reject);

  auto* arriba = new QHBoxLayout;
  auto* cabecera = new QVBoxLayout;
  cabecera->addWidget(Nombre);
  cabecera->addWidget(Curso);
  arriba->addLayout(cabecera, 1);
  arriba->addWidget(volver);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(Navegador);
  abajo->addWidget(BotonPadre);
  abajo->addWidget(BotonMadre);
  abajo->addStretch();
  abajo->addWidget(BotonGuardar);
  abajo->addWidget(BotonSalir);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(direccion);
  layout->addWidget(banco);
  layout->addLayout(abajo);
  resize(Rejilla->charsToPixels(100), 560);
}

TPagadoresForm::~TPagadoresForm() = default;

// Runs as Pagador's beforePost hook. Throwing ValidationError stops the post, so neither a wrong
// account nor a repeated number gets stored.
void TPagadoresForm::AntesDeGuardar() {
  TableDataset& p = *Pagador;
  const CuentaBancaria cuenta = CuentaDe(p);
  // A payer without an account is sound; an account, even partly typed, must be a right one,
  // or the bank would return every direct debit of it.
  if (!cuenta.Vacia()) {
    const QString error = ErrorCuenta(cuenta);
    if (!error.isEmpty()) throw data::ValidationError(error);
    // Having an account turns the direct debit on, even if the user has unticked the box. Without
    // an account the box is left as it was.
    p.field(QStringLiteral("DOMBANCO"))->setValue(true);
  }
  const int num = p.field(QStringLiteral("NUM"))->asInteger();
  // The values follow the order of the field names: the pupil, then the number. The current row is
  // skipped; otherwise saving payer 2 again with its number unchanged would find itself and be
  // refused. A result other than 0 means that another saved payer of this pupil has the number.
  if (p.findSavedRow({QStringLiteral("EXPED"), QStringLiteral("NUM")},
                     {Alumnos->field(QStringLiteral("EXPED"))->asString(), num}, data::CurrentRow::Skipped) != 0)
    throw data::ValidationError(QString::fromUtf8("EL NÚMERO INTRODUCIDO YA EXISTE"));
}

// Text still in the grid cell or in the edit boxes reaches the row before the post, or it would be
// left out. A refusal by AntesDeGuardar leaves here as an exception, which also keeps
// IncluirFamiliar from going on to add a parent.
void TPagadoresForm::GuardarClick() {
  Rejilla->commitEdit();
  ui::commitEdits(Pagador);
  if (Pagador->isEditing()) Pagador->post();
}

// Saves the payer being edited, looks for the parent among the pupil's payers and, if not there,
// appends and posts a new one. The save comes first so that the scan and the append do not meet a
// row still being edited.
void TPagadoresForm::IncluirFamiliar(bool padre) {
  const CamposFamiliar& f = padre ? kPadre : kMadre;
  GuardarClick();
  const TableDataset& a = *Alumnos;
  const QString tto = data::text(a, f.tto).trimmed();
  // Joins name, tto and surnames, leaving tto out together with its blank when it is empty:
  // "MARIA", "DE LA" and "TORRE" give "MARIA DE LA TORRE". The cut to 40 comes before the search
  // below, so a long name is compared in its shortened form.
  const QString nombre =
      (data::text(a, f.nombre).trimmed() + u' ' + (tto.isEmpty() ? QString() : tto + u' ') +
       data::text(a, f.apellidos).trimmed())
          .left(40);
  int mayor = 0;
  bool yaEsta = false;
  // One pass finds the highest number and whether the name is present. It goes on after a match,
  // so mayor covers the whole list. Parents are recognised by their exact name, not by DNI.
  Pagador->forEachRow([&] {
    mayor = std::max(mayor, Pagador->field(QStringLiteral("NUM"))->asInteger());
    yaEsta = yaEsta || data::text(*Pagador, "NOMBRE").trimmed() == nombre;
    return true;
  });
  if (yaEsta) {
    ui::information(this, QString::fromUtf8(f.yaFigura));
    return;
  }
  // True when the parent has no street recorded, and then the pupil's address is used. The same
  // flag decides street, locality, postcode and province together, so the two addresses are never
  // mixed.
  const bool propia = data::text(a, f.direc).trimmed().isEmpty();
  const QString direccion =
      propia
          ? DireccionPagador(
                data::text(a, "DIRECCION").trimmed(), data::text(a, "NUM_VIA").trimmed(),
                data::text(a, "VIVIENDA").trimmed(), data::text(a, "NUM_VIV").trimmed(),
                data::text(a, "PISO").trimmed(), data::text(a, "PUERTA").trimmed())
          : DireccionPagador(data::text(a, f.direc).trimmed(), data::text(a, f.numVia).trimmed(),
                             data::text(a, f.vivienda).trimmed(), data::text(a, f.numViv).trimmed(),
                             data::text(a, f.piso).trimmed(), data::text(a, f.puerta).trimmed());
  Pagador->append();
  // Cuts each text to the size of its field, since the pupil's record and the joined address may
  // be longer than PAGADOR allows.
  auto pon = [this](const char* campo, const QString& valor) {
    data::Field* c = Pagador->field(QString::fromLatin1(campo));
    c->setValue(valor.left(c->size()));
  };
  // With no payers mayor is still 0 and the first gets 1. With payers 1 and 4 the new one gets 5;
  // gaps are not filled.
  Pagador->field(QStringLiteral("NUM"))->setValue(mayor + 1);
  pon("SEXO", QString::fromLatin1(f.sexo));
  pon("NOMBRE", nombre);
  pon("DNI", data::text(a, f.dni).trimmed());
  pon("TELEFONO", data::text(a, f.telefono).trimmed());
  pon("DIRECCION", direccion);
  pon("LOCALIDAD",
      propia ? data::text(a, "LOCALIDAD").trimmed() : data::text(a, f.local).trimmed());
  pon("CP", propia ? data::text(a, "CP").trimmed() : data::text(a, f.cp).trimmed());
  pon("PROVINCIA", propia ? data::text(a, "PROVINCIA").trimmed() : data::text(a, f.prov).trimmed());
  // Passes through AntesDeGuardar like any other save. No bank details are copied from the pupil's
  // record, so the account is left for the user to type afterwards.
  Pagador->post();
}

}  // namespace tav::services
