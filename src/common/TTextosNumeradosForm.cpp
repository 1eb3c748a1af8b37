/*
 * Adds a running number and a print mark to the rows of a code table without storing either in it.
 * The constructor numbers the codes first, then installs the handler that fills both calculated
 * columns from Numeros and Marcadas, and refreshes so that rows already read get their values.
 * Double clicks change Marcadas, and the selection report copies the rows marked there into a
 * scratch table. Codes are trimmed both when numbered and when looked up, so padding does not part
 * a code from its number.
 */
#include "common/TTextosNumeradosForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::common {

using tav::data::Field;
using tav::data::TableDataset;
using tav::dbf::FieldDef;
using tav::ui::GridColumn;

namespace {

const QString kCampoNumero = QStringLiteral("NUMERO");
const QString kCampoImprimir = QStringLiteral("IMPRIMIR");

}  // namespace

// The base class is built before the member Textos, so it reads textos.familia while the parameter
// is still whole. The body must use Textos, because textos has been moved from by then.
TTextosNumeradosForm::TTextosNumeradosForm(ContextoPrincipal& principal, DefinicionTextos textos,
                                           QWidget* parent)
    : TFamiliaCodigosForm(principal, textos.familia, parent), Textos(std::move(textos)) {
  const QString clave = Textos.familia.clave.campo;
  Field* codigo = Tabla->field(clave);
  codigo->setRequired(true);
  for (const GridColumn& c : Textos.familia.columnas)
    if (c.field == clave) codigo->setDisplayLabel(c.title);
  Field* texto = Tabla->field(Textos.campoTexto);
  texto->setRequired(true);
  texto->setDisplayLabel(Textos.tituloTexto);
  // Trimming makes a code of blanks alone count as empty.
  codigo->addValidator([](Field& f) {
    if (f.asString().trimmed().isEmpty())
      throw tav::data::ValidationError(QStringLiteral("¡ES OBLIGADO AL MENOS UN CARÁCTER!"));
  });

  NumerarCodigos();
  Tabla->ensureCalculatedField(kCampoNumero, tav::dbf::FieldType::Numeric, 4);
  Tabla->ensureCalculatedField(kCampoImprimir, tav::dbf::FieldType::Logical, 1);
  // clave is captured by value because the handler outlives this constructor. A code missing from
  // Numeros gives 0, which is written as a null so that the cell shows no number.
  Tabla->onCalcFields = [this, clave](TableDataset& t) {
    const QString c = t.field(clave)->asString().trimmed();
    const int n = Numero(c);
    t.field(kCampoNumero)->setValue(n > 0 ? QVariant(n) : QVariant());
    t.field(kCampoImprimir)->setValue(Marcadas.contains(t.recno()));
  };
  Tabla->beforeInsert = [this](TableDataset&) { ComprobarLimite(); };
  Tabla->refresh();

  QList<GridColumn> columnas{
      {.field = kCampoNumero, .title = QStringLiteral("Nº"), .width = 4, .readOnly = true}};
  columnas += Textos.familia.columnas;
  columnas.append({.field = kCampoImprimir,
                   .title = QStringLiteral("Imprimir"),
                   .width = 7,
                   .readOnly = true,
                   .editor = GridColumn::Editor::CheckBox});
  Rejilla->setColumns(columnas);
  // A plain connect has no guard of its own, so guarded wraps the call to keep an exception from
  // MarcarFila out of Qt's event loop.
  connect(Rejilla, &tav::ui::DbGrid::cellDoubleClicked, this,
          [this](int fila, const QString& campo) {
            if (campo == kCampoImprimir) tav::ui::guarded(this, [&] { MarcarFila(fila); });
          });

  auto* imprimir = new QGroupBox(QStringLiteral("Imprimir"), this);
  BotonTodos = new QPushButton(QStringLiteral("Todos"), imprimir);
  BotonTodos->setObjectName(QStringLiteral("BotonTodos"));
  BotonSeleccionados = new QPushButton(QStringLiteral("Seleccionados"), imprimir);
  BotonSeleccionados->setObjectName(QStringLiteral("BotonSeleccionados"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then start a
  // printout.
  BotonTodos->setAutoDefault(false);
  BotonSeleccionados->setAutoDefault(false);
  auto* filaImprimir = new QHBoxLayout(imprimir);
  filaImprimir->addWidget(BotonTodos);
  filaImprimir->addWidget(BotonSeleccionados);
  tav::ui::connectGuarded(BotonTodos, &QPushButton::clicked, this,
                          &TTextosNumeradosForm::TodosClick);
  tav::ui::connectGuarded(BotonSeleccionados, &QPushButton::clicked, this,
                          &TTextosNumeradosForm::SeleccionadosClick);
  BarraSuperior->insertWidget(BarraSuperior->count() - 1, imprimir);

  // Place 0 of Cuerpo is the top bar, so two instructions take places 1 and 2, in their given
  // order, above the grid.
  int en = 1;
  for (const QString& instruccion : Textos.instrucciones) {
    auto* etiqueta = new QLabel(instruccion, this);
    etiqueta->setWordWrap(true);
    Cuerpo->insertWidget(en++, etiqueta);
  }
  Navegador->setPageSize(13);
  AjustarTamano();
}

// Numbers the codes 1, 2, 3 … in code order, in a scratch table made afresh at each opening.
void TTextosNumeradosForm::NumerarCodigos() {
  const QString campo = Textos.familia.clave.campo;
  tav::data::createScratchTable(
      Principal.Bases, tav::data::kTavTerminal, Textos.tablaNumeros,
      {FieldDef::N(QStringLiteral("NUMREG"), 10), FieldDef::C(Textos.campoNumeros, 3)},
      {tav::common::makeTag(Textos.campoNumeros, Textos.campoNumeros, false, false)});
  TableDataset numeros(&Principal.Bases);
  numeros.setDatabaseName(tav::data::kTavTerminal);
  numeros.setTableName(Textos.tablaNumeros);
  numeros.open();
  // The codes are collected in the table's open order before any is written: A, B and C become 1,
  // 2 and 3.
  QStringList codigos;
  Tabla->forEachRow([&] {
    codigos.append(Tabla->field(campo)->asString().trimmed());
    return true;
  });
  Numeros.clear();
  int n = 0;
  for (const QString& c : codigos) {
    numeros.append();
    numeros.field(QStringLiteral("NUMREG"))->setValue(++n);
    numeros.field(Textos.campoNumeros)->setValue(c);
    numeros.post();
    Numeros.insert(c, n);
  }
}

// Throwing is what stops the insert: with 998 rows it goes on and adds the last one allowed, with
// 999 it is refused.
void TTextosNumeradosForm::ComprobarLimite() const {
  if (tav::data::countOf(Principal.Bases, tav::data::kTavDatos, Textos.familia.tabla) >=
      kMaximoFilas)
    throw tav::data::ValidationError(Textos.limite);
}

void TTextosNumeradosForm::MarcarFila(int fila) {
  // Marks go by record number, so they stay with their record when its position in the grid
  // changes.
  const std::uint32_t recno = Tabla->recnoAt(fila);
  if (recno == 0) return;  // a row not saved yet
  if (!Marcadas.remove(recno)) Marcadas.insert(recno);
  // The mark is a calculated value: read the rows again (a row being edited stays so).
  if (Tabla->state() == tav::data::DatasetState::Browse) Tabla->refresh();
  Rejilla->gridModel()->reload();
}

void TTextosNumeradosForm::TodosClick() {
  Principal.Servicios().LanzarInforme(Textos.plantillaTodos);
}

void TTextosNumeradosForm::SeleccionadosClick() {
  const QString clave = Textos.familia.clave.campo;
  const int campoClave = Tabla->field(clave)->index();
  const int campoTexto = Tabla->field(Textos.campoTexto)->index();
  struct Fila {
    QString codigo;
    QVariant texto;
  };
  QList<Fila> filas;
  // Walking the rows instead of the set gives the copy the grid's order, whatever the order of
  // marking. A mark whose record is not among the rows is passed over.
  for (int fila = 0; fila < Tabla->rowCount(); ++fila)
    if (Marcadas.contains(Tabla->recnoAt(fila)))
      filas.append({Tabla->valueAt(fila, campoClave).toString().trimmed(),
                    Tabla->valueAt(fila, campoTexto)});
  if (filas.isEmpty()) {
    tav::ui::showMessage(this, Textos.ningunoMarcado);
    return;
  }
  // The copy's text field follows the source: a memo stays a memo, anything else gets 70
  // characters.
  const bool memo = Tabla->field(Textos.campoTexto)->type() == tav::dbf::FieldType::Memo;
  tav::data::createScratchTable(
      Principal.Bases, tav::data::kTavTerminal, Textos.tablaSeleccion,
      {FieldDef::N(QStringLiteral("ABREVNUM"), 10), FieldDef::C(clave, 3),
       memo ? FieldDef::M(Textos.campoTexto) : FieldDef::C(Textos.campoTexto, 70)},
      {tav::common::makeTag(clave, clave, false, false)});
  TableDataset seleccion(&Principal.Bases);
  seleccion.setDatabaseName(tav::data::kTavTerminal);
  seleccion.setTableName(Textos.tablaSeleccion);
  seleccion.open();
  for (const Fila& f : filas) {
    seleccion.append();
    const int n = Numero(f.codigo);
    // A code added since opening has no number, so ABREVNUM is left unset.
    if (n > 0) seleccion.field(QStringLiteral("ABREVNUM"))->setValue(n);
    seleccion.field(clave)->setValue(f.codigo);
    seleccion.field(Textos.campoTexto)->setValue(f.texto);
    seleccion.post();
  }
  // Closed before the launch, so that the report starts with every selected row already posted.
  seleccion.close();
  Principal.Servicios().LanzarInforme(Textos.plantillaSeleccion);
}

}  // namespace tav::common
