/*
 * Edits the grade codes of NOTAS one level and one type at a time, copies a type's codes to
 * another level and prepares the printed list. The level box and the type buttons only ask for a
 * view; NivelVista_ and TipoVista_ hold the view in force, and the filter, the duplicate check and
 * the saved keys all come from that pair. A change of view first saves the pending row under the
 * old pair, then moves the pair and filters again. If that save fails, the box or the buttons
 * return to the old view.
 */
#include "setup/TValorNotasForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;

using tav::data::Condition;
using tav::data::Field;
using tav::data::TableDataset;
using tav::data::ValidationError;
using tav::ui::GridColumn;

namespace {

DefinicionFamilia definicion() {
  using tav::ui::NavButton;
  DefinicionFamilia d;
  d.objeto = QStringLiteral("ValorNotasForm");
  d.titulo = QStringLiteral("Definición de Calificaciones");
  d.tabla = QStringLiteral("NOTAS");
  d.orden = QStringLiteral("TIPO");
  // Level and type are not among the columns: AntesDeGuardar fills those fields, and the keys
  // joined from them, from the current view.
  d.columnas = {
      {.field = QStringLiteral("CLAVE"),
       .title = QStringLiteral("Clave"),
       .width = 5,
       .mask = QStringLiteral("!")},
      {.field = QStringLiteral("ABREVNOTA"),
       .title = QStringLiteral("Abrev."),
       .width = 7,
       .mask = QStringLiteral("![!][!][!][!][!]")},
      {.field = QStringLiteral("DESCRIPCIO"),
       .title = QStringLiteral("Descripción"),
       .width = 30,
       .upperCase = true},
      {.field = QStringLiteral("APROBADA"),
       .title = QStringLiteral("Aprob."),
       .width = 6,
       .editor = GridColumn::Editor::CheckBox},
      {.field = QStringLiteral("VALOR"), .title = QStringLiteral("Valor"), .width = 6},
      {.field = QStringLiteral("MINIMO"), .title = QStringLiteral("Mín."), .width = 6},
      {.field = QStringLiteral("MAXIMO"), .title = QStringLiteral("Máx."), .width = 6},
  };
  // The grade types come with every level: there is no code to look a row up by.
  d.clave = {};
  d.plantilla = QStringLiteral("NOTAS.TLD");
  d.textoCancelar = QStringLiteral("&Cerrar");
  d.alto = 440;
  return d;
}

// The captions of the grade types: "n-" and the text of TEXTOS for the type's key, or the key
// itself when TEXTOS (or the table) has no such row.
QStringList textosDeTipos(const ContextoPrincipal& principal) {
  // Position gives the type: entry i stands for type i + 1, which is the caption's number, the
  // button's id and the value of TIPO. A change of order would put other captions on the rows
  // already stored.
  const QStringList claves = {QStringLiteral("NOTA1"), QStringLiteral("NOTA2"),
                              QStringLiteral("NOTA3"), QStringLiteral("NOTA4"),
                              QStringLiteral("NOTA5"), QStringLiteral("RECUPERACIÓN")};
  // Starting from the keys themselves gives the fallback: with no row for the last one, its
  // caption is "6-RECUPERACIÓN".
  QStringList textos = claves;
  const QString ruta = principal.Bases.tablePath(tav::data::kTavDatos, QStringLiteral("TEXTOS"));
  if (tav::dbf::Table::exists(ruta)) {
    auto t = data::openTable(principal.Bases, tav::data::kTavDatos, QStringLiteral("TEXTOS"));
    const Field* def = t->field(QStringLiteral("TEXTODEF"));
    const Field* texto = t->field(QStringLiteral("TEXTO"));
    QVector<bool> hallado(claves.size(), false);
    t->forEachRow([&] {
      const int i = int(claves.indexOf(tav::core::trimRight(def->asString()).trimmed()));
      // When several rows carry the same key, the first one met supplies the text.
      if (i >= 0 && !hallado[i]) {
        hallado[i] = true;
        textos[i] = tav::core::trimRight(texto->asString());
      }
      return true;
    });
  }
  QStringList captions;
  for (int i = 0; i < textos.size(); ++i)
    captions << QString::number(i + 1) + QLatin1Char('-') + textos[i];
  return captions;
}

// Codes are trimmed so that they compare equal to the trimmed text of the level box and of the
// copy's target.
QStringList codigosDeNiveles(const ContextoPrincipal& principal) {
  auto niveles = data::openTable(principal.Bases, tav::data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  QStringList codigos;
  const Field* codigo = niveles->field(QStringLiteral("NIVELES"));
  niveles->forEachRow([&] {
    codigos << codigo->asString().trimmed();
    return true;
  });
  return codigos;
}

}  // namespace

TValorNotasForm::TValorNotasForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  BotonSalir->setToolTip(QStringLiteral("Salir de la aplicación"));
  BotonCancelar->setObjectName(QStringLiteral("BotonCerrar"));

  // The fields' rules.
  for (const char* nombre : {"CLAVE", "ABREVNOTA", "DESCRIPCIO", "VALOR", "MINIMO", "MAXIMO"})
    Tabla->field(QString::fromLatin1(nombre))->setRequired(true);
  for (const char* nombre : {"VALOR", "MINIMO", "MAXIMO"})
    Tabla->field(QString::fromLatin1(nombre))->setMinMax(0, 10);
  const QStringList etiquetas = {QStringLiteral("Clave"),       QStringLiteral("Abrev."),
                                 QStringLiteral("Descripción"), QStringLiteral("Aprob."),
                                 QStringLiteral("Valor"),       QStringLiteral("Mín."),
                                 QStringLiteral("Máx.")};
  // Paired with etiquetas by position: a field added here needs its label at the same place there.
  const QStringList campos = {QStringLiteral("CLAVE"),      QStringLiteral("ABREVNOTA"),
                              QStringLiteral("DESCRIPCIO"), QStringLiteral("APROBADA"),
                              QStringLiteral("VALOR"),      QStringLiteral("MINIMO"),
                              QStringLiteral("MAXIMO")};
  for (int i = 0; i < campos.size(); ++i) Tabla->field(campos[i])->setDisplayLabel(etiquetas[i]);
  Tabla->field(QStringLiteral("CLAVE"))->addValidator([this](Field& campo) {
    ComprobarClave(campo);
  });
  Tabla->beforePost = [this](TableDataset& notas) { AntesDeGuardar(notas); };

  // The level box: the level codes, and any code typed.
  ListaNiveles = codigosDeNiveles(Principal);
  // value(0) gives an empty string when there are no levels, and FormActivate tests for that.
  PrimerNivel = ListaNiveles.value(0);
  ComboNivel = new QComboBox(this);
  ComboNivel->setObjectName(QStringLiteral("ComboNivel"));
  ComboNivel->setEditable(true);
  ComboNivel->setInsertPolicy(QComboBox::NoInsert);
  // The list for printing relies on the same width: its NIVEL holds 5 characters and its NIVTIP 6,
  // the level plus a one-digit type.
  ComboNivel->lineEdit()->setMaxLength(5);
  ComboNivel->setToolTip(QStringLiteral("nivel académico de la matricula"));
  ComboNivel->addItems(ListaNiveles);
  // addItems makes the first level current; clearing the index leaves the box to the text set
  // next, which need not be in the list.
  ComboNivel->setCurrentIndex(-1);
  ComboNivel->setEditText(QStringLiteral("ESO"));

  // The type selector: six items in three columns, filled column by column.
  GrupoCalifica = new QGroupBox(QStringLiteral("Tipo de Notas"), this);
  GrupoCalifica->setObjectName(QStringLiteral("GrupoCalifica"));
  BotonesTipo = new QButtonGroup(GrupoCalifica);
  auto* rejillaTipos = new QGridLayout(GrupoCalifica);
  const QStringList tipos = textosDeTipos(Principal);
  for (int i = 0; i < tipos.size(); ++i) {
    auto* boton = new QRadioButton(tipos[i], GrupoCalifica);
    // The id is the type's code, so Tipo() and TipoElegido need no table to translate it.
    BotonesTipo->addButton(boton, i + 1);
    // Items 0 and 1 fill the first column, 2 and 3 the second; item 5 goes to row 1, column 2.
    rejillaTipos->addWidget(boton, i % 2, i / 2);
  }
  BotonesTipo->button(1)->setChecked(true);

  BotonCopiar = new QPushButton(QStringLiteral("Copiar Notas"), this);
  tav::ui::setWritesData(BotonCopiar);  // the copy adds grade codes to another level
  BotonCopiar->setObjectName(QStringLiteral("BotonCopiar"));
  BotonCopiar->setToolTip(QStringLiteral("Copiar las definiciones de Notas de un Nivel a otro"));

  // Connected only now, after the box and the buttons have their first values, so that setting
  // those does not run the handlers on a half-built form.
  tav::ui::connectGuarded(BotonCopiar, &QPushButton::clicked, this,
                          &TValorNotasForm::CopiarNotasClick);
  tav::ui::connectGuarded(BotonesTipo, &QButtonGroup::idClicked, this,
                          &TValorNotasForm::TipoElegido);
  tav::ui::connectGuarded(ComboNivel, &QComboBox::editTextChanged, this,
                          &TValorNotasForm::NivelCambiado);

  auto* fila = new QHBoxLayout;
  auto* etiqueta = new QLabel(QStringLiteral("&Nivel"), this);
  etiqueta->setBuddy(ComboNivel);
  fila->addWidget(etiqueta);
  fila->addWidget(ComboNivel);
  fila->addWidget(GrupoCalifica, 1);
  fila->addWidget(BotonCopiar, 0, Qt::AlignBottom);
  Cuerpo->insertLayout(0, fila);

  // The first view: type "1" of the level the box holds.
  NivelVista_ = Nivel();
  AplicarVista();

  tav::ui::onActivate(this, [this] { FormActivate(); });
  resize(std::max(width(), 720), height());
}

QString TValorNotasForm::Tipo() const {
  // checkedId() is -1 when no button is checked; the maximum turns that into type "1".
  return QString::number(std::max(1, BotonesTipo->checkedId()));
}

// What the box says now. It can differ from NivelVista_, for instance while NivelCambiado is still
// saving the row of the old level, or when the box has been emptied.
QString TValorNotasForm::Nivel() const { return ComboNivel->currentText().trimmed(); }

// Acts on the first activation only, so returning to the window later does not take the user away
// from the level chosen. Setting the text runs NivelCambiado, which moves the view from "ESO" to
// the first level; if that is the first level already, nothing changes.
void TValorNotasForm::FormActivate() {
  if (activado_) return;
  activado_ = true;
  if (!PrimerNivel.isEmpty()) ComboNivel->setEditText(PrimerNivel);
  if (QAbstractButton* b = BotonesTipo->checkedButton()) b->setFocus();
}

// A row being typed is saved under the level and type it was typed for before the view changes.
void TValorNotasForm::GuardarPendiente() {
  // The grid's open editor goes first, so that the row holds all that was typed when
  // checkBrowseMode settles it. Callers must leave NivelVista_ and TipoVista_ alone until this
  // returns, because AntesDeGuardar stamps them on the row. An error from saving passes to the
  // caller.
  Rejilla->commitEdit();
  tav::ui::commitEdits(Tabla);
  Tabla->checkBrowseMode();
}

void TValorNotasForm::TipoElegido(int id) {
  const QString tipo = QString::number(id);
  // A click on the button already checked also arrives here; there is nothing to save or filter
  // then.
  if (tipo == TipoVista_) return;
  try {
    GuardarPendiente();
  } catch (...) {
    // The row stays where it was typed, and so does the selector.
    const QSignalBlocker bloqueo(BotonesTipo);
    if (QAbstractButton* b = BotonesTipo->button(TipoVista_.toInt())) b->setChecked(true);
    throw;
  }
  // The new type takes effect only here, once the old row is stored.
  TipoVista_ = tipo;
  AplicarVista();
}

// Runs at each change of the text, keystrokes included: typing "BAC" shows levels "B", "BA" and
// "BAC" in turn. An emptied box keeps the last view, so clearing it to type another code does not
// save rows under an empty level.
void TValorNotasForm::NivelCambiado(const QString& texto) {
  const QString nivel = texto.trimmed();
  if (nivel.isEmpty() || nivel == NivelVista_) return;
  try {
    GuardarPendiente();
  } catch (...) {
    // Without the blocker, restoring the text would emit editTextChanged and enter this method
    // again.
    const QSignalBlocker bloqueo(ComboNivel);
    ComboNivel->setEditText(NivelVista_);
    // Passed on after the box is restored, so that the reason for the refusal is not lost.
    throw;
  }
  NivelVista_ = nivel;
  AplicarVista();
  Tabla->first();
}

// The codes of one type, and of the level shown when there is one.
void TValorNotasForm::AplicarVista() {
  Condition vista = Condition::equal(QStringLiteral("TIPO"), TipoVista_);
  // With level "ESO" and type "2" the filter is TIPO = "2" and NIVEL = "ESO".
  if (!NivelVista_.isEmpty())
    vista = vista && Condition::equal(QStringLiteral("NIVEL"), NivelVista_);
  Tabla->setFilter(vista);
}

// Refuses a code that another row has under the same level and type. The row's own NIVTIPCLAV is
// filled only on saving, so the key is built here the way AntesDeGuardar builds it: "ESO", "1" and
// a typed "s" give "ESO1S". The same letter stays free under another type or level. An empty code
// is left to the required-field rule.
void TValorNotasForm::ComprobarClave(const Field& campo) const {
  if (campo.isNull()) return;
  const QString clave = NivelVista_ + TipoVista_ + campo.normalisedText();
  if (Tabla->valueStoredInOtherRow(QStringLiteral("NIVTIPCLAV"), clave))
    throw ValidationError(
        QStringLiteral("YA EXISTE ESA CLAVE DE CALIFICACIÓN EN ESTE TIPO DE NOTAS"));
}

// Completes the row just before it is stored. The fields the grid does not show are derived from
// the view and the code: level "ESO", type "1" and code "S" give NIVTIP "ESO1" and NIVTIPCLAV
// "ESO1S". The joining order must match ComprobarClave, CopiarNotasClick and the existing rows, or
// duplicates go unnoticed.
void TValorNotasForm::AntesDeGuardar(TableDataset& notas) {
  // The code as its mask stores it (upper case), which the key must hold too.
  Field* campoClave = notas.field(QStringLiteral("CLAVE"));
  const QString clave = campoClave->normalisedText();
  if (clave != tav::core::trimRight(campoClave->asString())) campoClave->setValue(clave);
  // Taken from the view and not from the controls: during a change of view the box or the buttons
  // already show the new choice, while this row belongs to the old one.
  notas.field(QStringLiteral("TIPO"))->setValue(TipoVista_);
  notas.field(QStringLiteral("NIVEL"))->setValue(NivelVista_);
  notas.field(QStringLiteral("NIVTIP"))->setValue(NivelVista_ + TipoVista_);
  notas.field(QStringLiteral("NIVTIPCLAV"))->setValue(NivelVista_ + TipoVista_ + clave);
  Field* aprobada = notas.field(QStringLiteral("APROBADA"));
  // Stores a definite false where the mark was left empty; the copy does the same.
  if (!aprobada->asBoolean()) aprobada->setValue(false);
  Field* descripcion = notas.field(QStringLiteral("DESCRIPCIO"));
  const QString texto = descripcion->asString();
  if (texto != texto.toUpper()) descripcion->setValue(texto.toUpper());
}

// Copies the codes of the selected type from the current level to another existing level, adding
// only those the target lacks. A second run therefore adds nothing that the first one stored.
void TValorNotasForm::CopiarNotasClick() {
  // The copy writes NOTAS: a user who may only look at the codes cannot run it.
  if (Tabla->isReadOnly()) {
    tav::ui::showMessage(
        this, QStringLiteral("Su acceso a las calificaciones es de sólo lectura: no puede "
                             "copiar notas"));
    return;
  }
  // What is copied is what is saved: a row still being typed is saved first.
  GuardarPendiente();
  const QString nivel = Nivel();
  const QString tipo = Tipo();
  QString propuesta;
  // Proposes the first level that is not the current one; with no other level the proposal stays
  // empty.
  for (const QString& n : ListaNiveles)
    if (n != nivel) {
      propuesta = n;
      break;
    }
  // Cancelling the question copies nothing.
  const std::optional<QString> respuesta = Principal.Servicios().PreguntarTexto(
      this, QStringLiteral("Copiar Notas de ") + nivel + QStringLiteral(" a otro Nivel"),
      QStringLiteral("Indique el Nivel destino"), propuesta);
  if (!respuesta) return;
  const QString destino = respuesta->toUpper().trimmed();
  if (destino == nivel) {
    tav::ui::showMessage(this,
                         QStringLiteral("No pueden copiarse Notas de un Nivel sobre sí mismo"));
    return;
  }
  // The level box accepts any text, but a target must be one of the levels read when the form was
  // built.
  if (!ListaNiveles.contains(destino)) {
    tav::ui::showMessage(this, QStringLiteral("El Nivel indicado no existe"));
    return;
  }

  // The copy reads and writes through tables of its own, whatever the access of the form's.
  TableDataset notas(&Principal.Bases);
  notas.setDatabaseName(tav::data::kTavDatos);
  notas.setTableName(QStringLiteral("NOTAS"));
  notas.setTagName(QStringLiteral("NIVTIPCLAV"));
  // Unlike the form's table, this one has no filter, so the walk sees all levels, and no
  // beforePost, which would stamp the new rows with the level on view instead of the target.
  notas.open();
  // One source row held in memory. The mark and the numbers stay as QVariant, so an empty value
  // can still be told from false or 0.
  struct Codigo {
    QString tipo, clave, abrev, descripcion;
    QVariant aprobada, valor, minimo, maximo;
  };
  QVector<Codigo> origen;
  QSet<QString> existentes;  // NIVTIPCLAV of every saved row
  // Limits the copy to one type: level "ESO" with type "2" selects the rows whose NIVTIP is
  // "ESO2".
  const QString nivtip = nivel + tipo;
  auto texto = [&notas](const char* campo) {
    return tav::core::trimRight(notas.field(QString::fromLatin1(campo))->asString());
  };
  auto valor = [&notas](const char* campo) {
    return notas.field(QString::fromLatin1(campo))->value();
  };
  // One walk collects both the source rows and the keys in use. Rows are added only after it ends,
  // so it cannot meet its own copies.
  notas.forEachRow([&] {
    existentes.insert(texto("NIVTIPCLAV"));
    if (texto("NIVTIP") == nivtip)
      origen.push_back({texto("TIPO"), texto("CLAVE"), texto("ABREVNOTA"), texto("DESCRIPCIO"),
                        valor("APROBADA"), valor("VALOR"), valor("MINIMO"), valor("MAXIMO")});
    return true;
  });
  if (origen.isEmpty()) {
    tav::ui::showMessage(this, QStringLiteral("No hay notas definidas en el Nivel de Origen"));
    return;
  }
  for (const Codigo& c : origen) {
    // The key the row will have in the target: "BAC", type "2" and code "S" give "BAC2S".
    const QString clave = destino + c.tipo + c.clave;
    if (existentes.contains(clave)) continue;  // the target's own codes stay as they are
    notas.append();
    notas.field(QStringLiteral("TIPO"))->setValue(c.tipo);
    notas.field(QStringLiteral("CLAVE"))->setValue(c.clave);
    notas.field(QStringLiteral("APROBADA"))
        ->setValue(c.aprobada.isNull() ? QVariant(false) : c.aprobada);
    notas.field(QStringLiteral("ABREVNOTA"))->setValue(c.abrev);
    notas.field(QStringLiteral("DESCRIPCIO"))->setValue(c.descripcion);
    notas.field(QStringLiteral("VALOR"))->setValue(c.valor);
    notas.field(QStringLiteral("MINIMO"))->setValue(c.minimo);
    notas.field(QStringLiteral("MAXIMO"))->setValue(c.maximo);
    notas.field(QStringLiteral("NIVEL"))->setValue(destino);
    // No save handler derives the keys on this table, so both are set here, with the target's
    // level in place of the source's.
    notas.field(QStringLiteral("NIVTIPCLAV"))->setValue(clave);
    notas.field(QStringLiteral("NIVTIP"))->setValue(destino + c.tipo);
    notas.post();
    // Keeps the set in step with the table, so two source rows with the same code give one copy.
    existentes.insert(clave);
  }
  // The rows were written through another dataset, so the form's own has to read the table again.
  Tabla->refresh();
}

// Builds TempDNot, with one row for each level and type that has codes in NOTAS, and then launches
// the report. Ten codes under "ESO1" and three under "ESO2" give two rows.
void TValorNotasForm::ImprimirClick() {
  using tav::dbf::FieldDef;
  using tav::dbf::TagDef;
  const QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("TIPO"), 1),
      FieldDef::C(QStringLiteral("TIPO_DESC"), 45), FieldDef::C(QStringLiteral("NIVTIP"), 6)};
  TagDef nivel, nivtip;
  nivel.name = nivel.expression = QStringLiteral("NIVEL");
  nivtip.name = nivtip.expression = QStringLiteral("NIVTIP");
  const QVector<TagDef> tags = {nivel, nivtip};
  tav::data::createScratchTable(Principal.Bases, tav::data::kTavTerminal,
                                QStringLiteral("TempDNot"), campos, tags);

  auto notas = data::openTable(Principal.Bases, tav::data::kTavDatos, QStringLiteral("NOTAS"),
                               QStringLiteral("NIVTIP"));
  TableDataset tipos(&Principal.Bases);
  tipos.setDatabaseName(tav::data::kTavTerminal);
  tipos.setTableName(QStringLiteral("TempDNot"));
  tipos.open();
  QSet<QString> hechos;
  struct Fila {
    QString nivel, tipo, nivtip;
  };
  QVector<Fila> filas;
  notas->forEachRow([&] {
    const QString nivtip = tav::core::trimRight(notas->field(QStringLiteral("NIVTIP"))->asString());
    // Many codes share a NIVTIP; the first row met supplies the level and type for the group.
    if (!hechos.contains(nivtip)) {
      hechos.insert(nivtip);
      filas.push_back({notas->field(QStringLiteral("NIVEL"))->asString(),
                       notas->field(QStringLiteral("TIPO"))->asString(), nivtip});
    }
    return true;
  });
  for (const Fila& f : filas) {
    tipos.append();
    tipos.field(QStringLiteral("TIPO"))->setValue(f.tipo);
    tipos.field(QStringLiteral("TIPO_DESC"))
        ->setValue(QStringLiteral("Notas Tipo ") + tav::core::trimRight(f.tipo));
    tipos.field(QStringLiteral("NIVTIP"))->setValue(f.nivtip);
    tipos.field(QStringLiteral("NIVEL"))->setValue(f.nivel);
    tipos.post();
  }
  // Both tables are closed before the report is launched, when TempDNot already holds all its
  // rows.
  tipos.close();
  notas->close();
  Principal.Servicios().LanzarInforme(Definicion().plantilla);
}

}  // namespace tav::setup
