/*
 * Runs the dialog that prints a regional act: the user picks a community and an act type, which
 * together name the report, then a class and its evaluations. The subject groups of that pair are
 * edited in a grid over a working copy of the groups table, kept in the data folder and seeded or
 * topped up from the program folder's master. Choosing from either list fills DatosActaLOE_,
 * filters the grid and adds the missing groups. OK saves the grid before anything is built,
 * because the builders read the table, then prepares the data and launches the report unless
 * Cancelado was set. Changing the choice, pressing OK and closing the dialog first settle a
 * half-edited grid row through GuardarRejilla.
 */
#include "records/TActaLOE.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <tuple>

#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/TableSchema.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "dbf/ReadOnlyHold.h"
#include "dbf/Table.h"
#include "records/ListasClaseActa.h"
#include "records/PreparacionActa.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::records {

namespace {

// Help topic opened by both the help button and the help key.
constexpr int kAyudaActas = 20700;
using common::Clipper::AllTrim;
using common::Clipper::Left;
using common::Clipper::PadR;
using data::TableDataset;
using tav::core::u;

// The groups every community and act type has, in the order they are added.
const QStringList& GruposDeActa() {
  // The choice handler walks this list to find which groups a community and act type lack, and
  // compares names exactly with the trimmed TipoAsig of the rows.
  static const QStringList grupos{kGrupoOpcionales, kGrupoMatematicasAB, kGrupoIdiomas,
                                  kGrupoOptativas,  kGrupoReligiones,    kGrupoCualifProf};
  return grupos;
}

// A row of the community or act-type list: its number as stored, which the choice checks, its
// abbreviation and (act types) its kind.
struct Opcion {
  // Kept as the raw variant, so that a blank or fractional number survives the loading and is
  // refused with a message when chosen, instead of silently turning into another number.
  QVariant numero;
  QString texto, abreviatura;
  // 2 makes the act one of pending subjects and 3 one of a professional qualification; it stays 0
  // for communities, whose table is read without a kind field.
  double tipo = 0;
};

// Reads a table in the order of the given tag into plain options, so the table is closed again
// before the list is filled. An empty tipo skips the kind field.
QList<Opcion> LeerLista(const data::Databases& bases, const QString& tabla, const QString& tag,
                        const QString& numero, const QString& texto, const QString& abreviatura,
                        const QString& tipo = {}) {
  QList<Opcion> out;
  auto t = data::openTable(bases, data::kTavServidor, tabla, tag);
  for (bool hay = t->first(); hay && !t->eof(); hay = t->next()) {
    const TableDataset& r = *t;
    Opcion o;
    o.numero = r.field(numero)->value();
    o.texto = AllTrim(data::text(r, texto));
    o.abreviatura = AllTrim(data::text(r, abreviatura));
    if (!tipo.isEmpty()) o.tipo = r.field(tipo)->value().toDouble();
    out << o;
  }
  return out;
}

// The stored number as a whole number; nothing when it is blank or has a fraction (a table
// written by hand or by another program), which the choice refuses with a message.
std::optional<int> Entero(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  // The limit of a million keeps the conversion to int in range, and a NaN fails the floor
  // comparison. So 7.0 gives 7, while 7.5, a blank and 2000000 give nothing.
  if (v.isNull() || !ok || std::floor(d) != d || std::abs(d) > 1e6) return std::nullopt;
  return int(d);
}

QString NumeroNoEntero(const QString& que, const Opcion& o) {
  // The three texts go in through one arg call, which replaces them in a single pass: a percent
  // sign followed by a digit inside the option's own text is not taken for a placeholder.
  return u("El número %1 «%2» no es un número entero (%3). Corrija la tabla en la carpeta del "
           "programa.")
      .arg(que, o.texto, o.numero.toString());
}

// Lenient reading for table rows: whatever Entero refuses counts as 0, which the choice handler
// does not accept as a community or act number.
int Numero(const TableDataset& ds, const QString& campo) {
  return Entero(ds.field(campo)->value()).value_or(0);
}
// The bars keep neighbouring numbers apart: community 1 with act 12 gives "1|12|", community 11
// with act 2 gives "11|2|". The group is trimmed so that padding in either table does not make two
// rows differ.
QString Clave(int comunidad, int acta, const QString& grupo) {
  return QStringLiteral("%1|%2|%3").arg(comunidad).arg(acta).arg(AllTrim(grupo));
}

}  // namespace

// Builds the controls, connects them, fills the lists, opens the working copy and finally hides
// what depends on a choice. The loading steps run under a guard, so an error in reading a table is
// reported and the dialog still gets built.
TActaLOE::TActaLOE(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(u("ActaLOE"));
  setWindowTitle(u("Actas LOE por comunidades"));
  auto* capas = new QVBoxLayout(this);

  auto* listas = new QGridLayout;
  wwDBLookupComboComunidades = common::ListaDesplegable(u("wwDBLookupComboComunidades"), this);
  wwDBLookupComboComunidades->setMaxVisibleItems(20);
  wwDBLookupComboTiposActa = common::ListaDesplegable(u("wwDBLookupComboTiposActa"), this);
  wwDBLookupComboTiposActa->setMinimumWidth(320);
  listas->addWidget(new QLabel(u("Comunidad:"), this), 0, 0);
  listas->addWidget(wwDBLookupComboComunidades, 0, 1);
  listas->addWidget(new QLabel(u("Tipo de acta:"), this), 0, 2);
  listas->addWidget(wwDBLookupComboTiposActa, 0, 3);
  listas->setColumnStretch(3, 1);
  capas->addLayout(listas);

  wwDBGridPosAsigs = new ui::DbGrid(this);
  wwDBGridPosAsigs->setObjectName(u("wwDBGridPosAsigs"));
  wwDBGridPosAsigs->setMinimumHeight(170);
  capas->addWidget(wwDBGridPosAsigs);

  // Adds a captioned row below the existing ones and records the caption in Rotulos_, from which
  // Muestra shows or hides both together. The caption is returned for the rows whose label is kept
  // in a member.
  const auto rotulado = [this](QGridLayout* rejilla, const QString& rotulo, QWidget* control) {
    auto* etiqueta = new QLabel(rotulo, this);
    const int fila = rejilla->rowCount();
    rejilla->addWidget(etiqueta, fila, 0);
    rejilla->addWidget(control, fila, 1);
    Rotulos_.insert(control, etiqueta);
    return etiqueta;
  };
  auto* clase = new QGridLayout;
  TurnoEdit = common::CajaTurno(this);
  ComboBoxNiveles = common::ListaDesplegable(u("ComboBoxNiveles"), this);
  CursoBoxEdit = common::ListaDesplegable(u("CursoBoxEdit"), this);
  GrupoBoxEdit = common::ListaDesplegable(u("GrupoBoxEdit"), this);
  DBLookUpEvalJunio = common::ListaDesplegable(u("DBLookUpEvalJunio"), this);
  DBLookUpEvalSeptiembre = common::ListaDesplegable(u("DBLookUpEvalSeptiembre"), this);
  for (QComboBox* c : {DBLookUpEvalJunio, DBLookUpEvalSeptiembre}) {
    c->setMinimumWidth(200);  // an evaluation's description is up to 25 characters
    c->setEnabled(false);
  }
  CursoBoxEdit->setEnabled(false);
  GrupoBoxEdit->setEnabled(false);
  PendEdit = new QLineEdit(this);
  PendEdit->setObjectName(u("PendEdit"));
  PendEdit->setMaxLength(3);
  rotulado(clase, u("Turno"), TurnoEdit);
  LabNivel = rotulado(clase, u("Nivel"), ComboBoxNiveles);
  rotulado(clase, u("Curso"), CursoBoxEdit);
  rotulado(clase, u("Grupo"), GrupoBoxEdit);
  rotulado(clase, u("Evaluación Ordinaria"), DBLookUpEvalJunio);
  rotulado(clase, u("Evaluación Extraordinaria"), DBLookUpEvalSeptiembre);
  LabPend = rotulado(clase, u("Con asignaturas pendientes de: "), PendEdit);
  clase->setColumnStretch(2, 1);
  capas->addLayout(clase);

  const auto boton = [this](const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    return b;
  };
  BOK = boton(u("BOK"), u("OK"));
  BotonCancelar = boton(u("BotonCancelar"), u("Salir"));
  BotonAyuda = boton(u("BotonAyuda"), u("&Ayuda"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  for (QPushButton* b : {BOK, BotonCancelar, BotonAyuda}) botones->addWidget(b);
  capas->addLayout(botones);

  // What stays hidden until both lists hold a usable choice. BOK is among them because BOKClick
  // needs the FicheroActa that the choice handler sets; PendEdit comes back just for acts of
  // pending subjects.
  Dependientes_ = {wwDBGridPosAsigs,  TurnoEdit,         ComboBoxNiveles,
                   CursoBoxEdit,      GrupoBoxEdit,      DBLookUpEvalJunio,
                   DBLookUpEvalSeptiembre, PendEdit,     BOK};

  // The activated signal comes from a choice by the user and not from setCurrentIndex, so filling
  // the lists does not start the handler. Both lists share it, since it needs the two choices at
  // once.
  for (QComboBox* lista : {wwDBLookupComboComunidades, wwDBLookupComboTiposActa})
    ui::connectGuarded(lista, &QComboBox::activated, this,
                       &TActaLOE::wwDBLookupComboComunidadesTiposChange);
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &TActaLOE::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TActaLOE::CursoBoxEditChange);
  // The shift takes part in picking the class, so typing it runs the same handler as changing the
  // course.
  ui::connectGuarded(TurnoEdit, &QLineEdit::textChanged, this, &TActaLOE::CursoBoxEditChange);
  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TActaLOE::BOKClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this, &TActaLOE::BotonCancelarClick);
  const auto ayuda = [this] { common::MostrarAyuda(this, Principal, kAyudaActas); };
  connect(BotonAyuda, &QPushButton::clicked, this, ayuda);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, ayuda);
  resize(760, 600);

  // FormCreate: both lists with nothing chosen, the levels, the working copy.
  ui::guarded(this, [this] {
    // Both lists are loaded by the same steps; the communities pass an empty kind field. The order
    // of the names in the binding must match that of the tuples.
    for (const auto& [lista, tabla, tag, numero, texto, abreviatura, tipo] :
         {std::tuple{wwDBLookupComboComunidades, kComunidadesActas, u("NumComunId"),
                     u("NumComunidad"), u("Comunidad"), u("AbrevComunidad"), QString()},
          std::tuple{wwDBLookupComboTiposActa, kTiposActas, u("NumActa"), u("NumActa"),
                     u("DescActa"), u("AbrevActa"), u("Tipo")}}) {
      for (const Opcion& o :
           LeerLista(Principal.Bases, tabla, tag, numero, texto, abreviatura, tipo)) {
        lista->addItem(o.texto);
        const int i = lista->count() - 1;
        // Three roles per entry: the raw number, the abbreviation and the kind. The choice handler
        // reads them back under the same offsets, so a change here has to be made there too.
        lista->setItemData(i, o.numero, Qt::UserRole);
        lista->setItemData(i, o.abreviatura, Qt::UserRole + 1);
        lista->setItemData(i, o.tipo, Qt::UserRole + 2);
      }
      // A combo box that was empty makes its first entry current when it is added. Without this
      // reset the handler would find a community or act type that nobody picked.
      lista->setCurrentIndex(-1);
    }
    // Adding the levels changes the current text, which would run ComboBoxNivelesChange during
    // construction; the blocker holds until the lambda ends, past the reset to no level.
    QSignalBlocker bloqueo(ComboBoxNiveles);
    ComboBoxNiveles->addItems(Niveles(Principal.Bases));
    ComboBoxNiveles->setCurrentIndex(-1);
  });
  // A guard of its own, so that a failure in loading the lists does not keep the working copy from
  // being opened.
  ui::guarded(this, [this] { AbrirCopiaDeTrabajo(); });
  OcultarControles();
}

// Ensures there is a copy of the groups table in the data folder and binds the grid to it. With no
// copy, the master and its index are copied, or an empty table is created if there is no master;
// with both present, the missing groups are added. A consulting user skips all of this and gets
// the existing copy.
void TActaLOE::AbrirCopiaDeTrabajo() {
  const QString fichero = kAsignaturasActas + u(".DBF");
  const QString copia = core::findFileNoCase(QDir(Principal.PathDatos).filePath(fichero));
  // The file name is joined directly to PathPrograma, which must therefore end in a separator;
  // PathDatos is joined with one.
  const QString maestra = core::findFileNoCase(Principal.PathPrograma + fichero);
  // A user who may only consult changes nothing: the copy is read as it is.
  const bool consulta =
      dbf::ReadOnlyHold::holds(copia.isEmpty() ? QDir(Principal.PathDatos).filePath(fichero) : copia);
  if (consulta) {
    // The dataset is not opened on this path, so the code that uses it later has to test the
    // pointer first, as the choice handler, BOKClick and GuardarRejilla do.
    if (copia.isEmpty()) return;  // no copy yet, and none may be made: no grid
  } else if (copia.isEmpty()) {
    if (!maestra.isEmpty()) {
      core::CopiaFichero(Principal.PathDatos + QLatin1Char('/'), maestra);
      const QString indice = core::findFileNoCase(Principal.PathPrograma + kAsignaturasActas +
                                                  u(".MDX"));
      // The index travels with its table when the master has one.
      if (!indice.isEmpty()) core::CopiaFichero(Principal.PathDatos + QLatin1Char('/'), indice);
    } else {
      // An installation without the master still gets a grid to fill.
      static const auto tablas = common::loadTableSchemas();
      // The definitions are loaded once per run, on the first need, because the list is static.
      const auto* definicion =
          common::findTable(tablas, u("ASIGNATURASACTAS"), common::FolderKind::Data);
      dbf::Table::create(QDir(Principal.PathDatos).filePath(fichero), definicion->def);
    }
  } else if (!maestra.isEmpty()) {
    // The groups the master has and the copy lacks (shipped since the copy was made) join it. The
    // copy's own rows are left as the school set them: the positions live in the copy.
    auto trabajo = data::openTable(Principal.Bases, data::kTavDatos, kAsignaturasActas, {},
                                   data::Access::Writable);
    // Keys of the rows the copy already has, by community, act and group. A master row with one of
    // these keys is skipped even if its subjects or positions differ from the copy's.
    QSet<QString> tiene;
    const auto clave = [](const TableDataset& r) {
      return Clave(Numero(r, u("NumComunidad")), Numero(r, u("NumActa")),
                   data::text(r, u("TipoAsig")));
    };
    for (bool hay = trabajo->first(); hay && !trabajo->eof(); hay = trabajo->next())
      tiene << clave(*trabajo);
    auto programa = data::openTable(Principal.Bases, data::kTavServidor, kAsignaturasActas);
    for (bool hay = programa->first(); hay && !programa->eof(); hay = programa->next()) {
      const TableDataset& r = *programa;
      if (tiene.contains(clave(r))) continue;
      trabajo->append();
      // Values are carried by field name, not by position, so the two tables need not have their
      // columns in the same order.
      for (int i = 0; i < r.fieldCount(); ++i)
        trabajo->field(r.field(i)->name())->setValue(r.field(i)->value());
      trabajo->post();
    }
  }
  // The writable handle used for the merge has gone out of scope by now, so the grid's dataset
  // opens on the finished table.
  AsignaturasActas_ = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                           kAsignaturasActas, u("TipoAsig"));
  // A group whose columns the record has no cells for is refused as it is typed.
  AsignaturasActas_->beforePost = [](TableDataset& ds) {
    // The check sees the row as typed, and a blank or fractional position reaches it as 0.
    // Throwing stops the row from being posted; GuardarRejilla then offers to go back to it or
    // discard it.
    GrupoAsignaturasActa g;
    g.TipoAsig = data::text(ds, u("TipoAsig"));
    g.AbrevAsigs = data::text(ds, u("AbrevAsigs"));
    g.PosDesde = Numero(ds, u("PosDesde"));
    g.PosHasta = Numero(ds, u("PosHasta"));
    const QString motivo = ComprobarGrupoActa(g);
    if (!motivo.isEmpty()) throw data::ValidationError(motivo);
  };
  wwDBGridPosAsigs->setDataset(AsignaturasActas_);
  using Col = ui::GridColumn;
  // The group name is read-only because rows are recognised by it: under another name a row would
  // no longer count as present, and the choice handler would add the group again.
  wwDBGridPosAsigs->setColumns(
      {{.field = u("TipoAsig"), .title = u("Tipo"), .width = 20, .readOnly = true},
       {.field = u("AbrevAsigs"),
        .title = u("Abreviaturas de asignaturas~ (separadas por comas)"),
        .width = 37},
       {.field = u("PosDesde"), .title = u("Desde~posición"), .width = 7},
       {.field = u("PosHasta"), .title = u("Hasta~posición"), .width = 6},
       {.field = u("PonAbrev"), .title = u("Abrev."), .width = 6, .editor = Col::Editor::CheckBox}});
}

void TActaLOE::Muestra(QWidget* control, bool visible) {
  control->setVisible(visible);
  // The grid and the buttons have no caption; the lookup then gives null and they are shown or
  // hidden alone.
  if (QLabel* rotulo = Rotulos_.value(control)) rotulo->setVisible(visible);
}

void TActaLOE::OcultarControles() {
  LabNivel->setText(u("Nivel"));
  for (QWidget* w : Dependientes_) Muestra(w, false);
}

// Runs when either list is used. It hides the dependent controls first, so each early return
// leaves the dialog without an OK button; they reappear once both numbers are whole and positive.
// Then it sets the act's kind and points the grid at its groups.
void TActaLOE::wwDBLookupComboComunidadesTiposChange() {
  OcultarControles();
  QComboBox* comunidades = wwDBLookupComboComunidades;
  QComboBox* tipos = wwDBLookupComboTiposActa;
  if (comunidades->currentIndex() < 0 || tipos->currentIndex() < 0) return;
  const auto opcion = [](QComboBox* c) {
    return Opcion{c->currentData(Qt::UserRole), c->currentText(),
                  c->currentData(Qt::UserRole + 1).toString(),
                  c->currentData(Qt::UserRole + 2).toDouble()};
  };
  const Opcion comunidad = opcion(comunidades), tipo = opcion(tipos);
  const auto numComunidad = Entero(comunidad.numero);
  const auto numActa = Entero(tipo.numero);
  if (!numComunidad) return ui::showMessage(this, NumeroNoEntero(u("de la comunidad"), comunidad));
  if (!numActa) return ui::showMessage(this, NumeroNoEntero(u("del tipo de acta"), tipo));

  DatosActaLOE& d = DatosActaLOE_;
  d.NumComunidad = *numComunidad;
  d.TextoComunidad = QString::number(d.NumComunidad);
  d.TipoActa = *numActa;
  d.TextoActa = QString::number(d.TipoActa);
  // The report is found by joining the act type's abbreviation and the community's: AB and CD give
  // ABCD.ACT. BOKClick looks for this name in the program folder.
  d.FicheroActa = tipo.abreviatura + comunidad.abreviatura + u(".ACT");
  // Zero and negative numbers are whole, so they pass without a message, but no act is offered for
  // them.
  if (d.NumComunidad <= 0 || d.TipoActa <= 0) return;
  for (QWidget* w : std::initializer_list<QWidget*>{
           BOK, wwDBGridPosAsigs, TurnoEdit, ComboBoxNiveles, CursoBoxEdit, GrupoBoxEdit,
           DBLookUpEvalJunio, DBLookUpEvalSeptiembre})
    Muestra(w);
  d.Pendientes = tipo.tipo == 2 ? 1 : 0;
  if (d.Pendientes == 1) Muestra(PendEdit);
  d.CualifProf = tipo.tipo == 3 ? 1 : 0;
  // Emptied on each choice, or the subjects of a qualification act chosen earlier would stay with
  // the next one.
  d.ListaCualifProf.clear();

  // The grid shows the groups of this community and act type; the ones missing are added empty.
  // The numbers are compared as numbers, never pasted into a filter text.
  if (!AsignaturasActas_ || !GuardarRejilla()) return;
  AsignaturasActas_->setFilter(data::Condition::equal(u("NumComunidad"), d.NumComunidad) &&
                               data::Condition::equal(u("NumActa"), d.TipoActa));
  QStringList presentes;
  for (bool hay = AsignaturasActas_->first(); hay && !AsignaturasActas_->eof();
       hay = AsignaturasActas_->next()) {
    const QString grupo = AllTrim(data::text(*AsignaturasActas_, u("TipoAsig")));
    // The qualification's subjects are those its own group lists, for this community and act.
    if (d.CualifProf == 1 && grupo == kGrupoCualifProf && !presentes.contains(grupo))
      d.ListaCualifProf = AllTrim(data::text(*AsignaturasActas_, u("AbrevAsigs")));
    presentes << grupo;
  }
  // With a table that may not be written, the grid shows the groups it has and none are added.
  const bool escribible = AsignaturasActas_->canModify() &&
                          !dbf::ReadOnlyHold::holds(AsignaturasActas_->tablePath());
  for (const QString& grupo : GruposDeActa()) {
    if (presentes.contains(grupo) || !escribible) continue;
    AsignaturasActas_->append();
    // The new row carries the same two numbers as the filter, which is what keeps it in view in
    // the grid and makes it count as present next time.
    AsignaturasActas_->field(u("NumComunidad"))->setValue(d.NumComunidad);
    AsignaturasActas_->field(u("NumActa"))->setValue(d.TipoActa);
    AsignaturasActas_->field(u("TipoAsig"))->setValue(grupo);
    AsignaturasActas_->field(u("PosDesde"))->setValue(0);
    AsignaturasActas_->field(u("PosHasta"))->setValue(0);
    AsignaturasActas_->field(u("PonAbrev"))->setValue(false);
    AsignaturasActas_->post();
  }
  AsignaturasActas_->first();
}

// Groups the class controls for the shared handlers of ListasClaseActa.h, with the ordinary
// evaluation before the extraordinary one.
ControlesClase TActaLOE::Clase() const {
  return {TurnoEdit, ComboBoxNiveles, CursoBoxEdit, GrupoBoxEdit,
          {DBLookUpEvalJunio, DBLookUpEvalSeptiembre}};
}

void TActaLOE::ComboBoxNivelesChange() { NivelCambiado(Principal.Bases, Clase()); }

void TActaLOE::CursoBoxEditChange() { CursoCambiado(Principal.Bases, Clase()); }

// Fills DatosActaLOE_ from the controls and has the act's table built. The outcome is left in
// Cancelado, which BOKClick reads: refusals go through rechaza, while warnings leave it false and
// the act is still printed.
void TActaLOE::PreparaActaLOE() {
  DatosActaLOE& d = DatosActaLOE_;
  // Marks the act as cancelled and shows the reason; with an empty text it cancels without a
  // message.
  const auto rechaza = [&](const QString& mensaje) {
    d.Cancelado = true;
    if (!mensaje.isEmpty()) ui::showMessage(this, mensaje);
  };
  d.Cancelado = false;
  // The structure outlives each press of OK, so an evaluation that is no longer chosen must not
  // keep its earlier key.
  d.EvalJunio.clear();
  d.EvalSeptiembre.clear();
  d.DescEvalSeptiembre.clear();
  d.Opcion.clear();
  // A date left from an earlier record would print on this one.
  d.FechaEval = QDate();

  // The evaluations by the descriptions the lists show; a later one of the same wins.
  const QString nivel = ComboBoxNiveles->currentText();
  {
    auto evaluaciones =
        data::openTable(Principal.Bases, data::kTavDatos, u("EVALUACI"), u("CLAVE"));
    for (TableDataset& r : data::walkPrefix(*evaluaciones, u("CLAVE"), {})) {
      if (data::text(r, u("NIVEL")) != nivel) continue;
      const QString descripcion = AllTrim(data::text(r, u("DESCRIPCIO")));
      // Padded to three characters because it becomes the middle part of the EVALDATE key below.
      const QString clave = PadR(data::text(r, u("CLAVE")), 3);
      if (!descripcion.isEmpty() && descripcion == AllTrim(DBLookUpEvalJunio->currentText()))
        d.EvalJunio = clave;
      // Tested apart from the ordinary one, so the same evaluation may be chosen in both lists.
      if (!descripcion.isEmpty() && descripcion == AllTrim(DBLookUpEvalSeptiembre->currentText())) {
        d.EvalSeptiembre = clave;
        d.DescEvalSeptiembre = data::text(r, u("DESCRIPCIO"));
      }
    }
  }
  // Cut to the lengths the keys use: shift 1, level 5, course 3, group 2. The EVALDATE key below
  // relies on the level and course being no longer than this.
  d.Turno = Left(TurnoEdit->text(), 1);
  d.Nivel = Left(nivel, 5);
  d.Curso = Left(CursoBoxEdit->currentText(), 3);
  d.Grupo = Left(GrupoBoxEdit->currentText(), 2);
  d.CursoPend = Left(PendEdit->text(), 3);
  // Level and course are required; the group may be blank just for an act of pending subjects. A
  // blank shift is not refused here.
  if (AllTrim(d.Nivel).isEmpty() || AllTrim(d.Curso).isEmpty() ||
      (AllTrim(d.Grupo).isEmpty() && d.Pendientes == 0))
    return rechaza(kDatosIncompletos);
  d.AsigActa.clear();

  // Declared outside the block so that the builder's error and warnings are shown after the
  // hourglass cursor has gone.
  ResultadoTabla tabla;
  {
    ui::HourglassCursor reloj;
    // The class check and the columns of the record dialog, on the same class: a pending act
    // takes the subjects of the course of the pending subjects, a qualification act those its
    // group lists; every subject marked for records stays a column.
    DatosActa clase;
    clase.Turno = d.Turno;
    clase.Nivel = d.Nivel;
    clase.Curso = d.Curso;
    clase.Grupo = d.Grupo;
    clase.CursoPend = d.CursoPend;
    // Translates the kind into the numbers the shared subject loader works with: kind 2 gives 110,
    // kind 3 gives 108 and the others 100. The two flags come from one value, so they cannot both
    // be 1.
    clase.TipoActa = d.Pendientes == 1 ? 110 : d.CualifProf == 1 ? 108 : 100;
    // An act of pending subjects skips this check, as its group may have been left blank.
    if (d.Pendientes == 0 && !GrupoConAlumnos(Principal.Bases, clase))
      return rechaza(kClaseSinAlumnos);
    // An empty text means the columns were loaded into clase, from where they are copied to the
    // act.
    const QString sinColumnas =
        CargarAsignaturasActa(Principal.Bases, clase, Diversificacion{d.ListaCualifProf, 0});
    if (!sinColumnas.isEmpty()) return rechaza(sinColumnas);
    d.AsigActa = clase.AsigActa;

    // The date of the ordinary evaluation, or of the extraordinary one when it has one.
    auto fechas = data::openTable(Principal.Bases, data::kTavDatos, u("EVALDATE"),
                                  u("NIVEVALCUR"));
    // The extraordinary evaluation goes second, so its date replaces the ordinary one, but just
    // when a row is found for it; otherwise the ordinary date stays.
    for (const QString& evaluacion : {d.EvalJunio, d.EvalSeptiembre}) {
      if (AllTrim(evaluacion).isEmpty()) continue;
      // The key is laid out by fixed widths, five for the level and three for the evaluation:
      // level ESO, evaluation 1 and course 2 give "ESO  1  2". The first matching row is enough.
      const QString clave = PadR(d.Nivel, 5) + PadR(evaluacion, 3) + d.Curso;
      for (TableDataset& r : data::walk(*fechas, u("NIVEVALCUR"), clave)) {
        d.FechaEval = r.field(u("FECHA"))->asDate();
        break;
      }
    }
    if (d.TipoActa <= 0) return rechaza({});
    tabla = d.Pendientes == 1
                ? GenerarActaLOEComunidadPendientes(Principal.Bases, d, Principal.Ano)
                : GenerarActaLOEComunidad(Principal.Bases, d, Principal.Ano);
  }
  if (!tabla.error.isEmpty()) return rechaza(tabla.error);
  if (!tabla.avisos.isEmpty())
    ui::warning(this, u("El acta se imprime sin lo siguiente, que no cabe en ella:\n") +
                          tabla.avisos.join(QLatin1Char('\n')));
}

// The steps depend on their order: the report file must exist, the grid must be saved before the
// builders read the table, and the report is launched once PreparaActaLOE has finished without
// cancelling.
void TActaLOE::BOKClick() {
  const QString& fichero = DatosActaLOE_.FicheroActa;
  if (core::findFileNoCase(Principal.PathPrograma + fichero).isEmpty()) {
    ui::warning(this, u("No existe el informe ") + fichero + u(". No se puede continuar."),
                u("Atención"));
    return;
  }
  // The builders read the group rows from the table: what the grid holds is written first.
  if (!GuardarRejilla()) return;
  if (AsignaturasActas_) AsignaturasActas_->disableControls();
  // Undoes disableControls when the function is left by whatever way, an exception included. It is
  // destroyed after the report is launched, so the controls stay disabled until then.
  struct Reanuda {
    TableDataset* ds;
    ~Reanuda() {
      if (ds) ds->enableControls();
    }
  } reanuda{AsignaturasActas_};
  PreparaActaLOE();
  if (!DatosActaLOE_.Cancelado) Principal.Servicios().LanzarInforme(fichero);
}

// The reject call ends in done, so a row that cannot be saved may still keep the dialog open.
void TActaLOE::BotonCancelarClick() {
  DatosActaLOE_.Cancelado = true;
  reject();
}

// Returns true when no unsaved edit is left, either because it was posted or discarded or because
// there is no open dataset. False means the user chose to return to the row, and the caller must
// give up what it was about to do.
bool TActaLOE::GuardarRejilla() {
  if (!AsignaturasActas_ || !AsignaturasActas_->isActive()) return true;
  if (ui::guarded(this, [this] {
        // The text in the open cell has to reach the row before the row is posted, or the last
        // thing typed would be lost.
        wwDBGridPosAsigs->commitEdit();
        AsignaturasActas_->checkBrowseMode();
      }))
    return true;
  // The refusal was shown: the user goes back to the row, or leaves it as it was saved.
  if (!ui::confirm(this, u("La fila de la rejilla no se ha podido guardar. ¿Descartar lo "
                           "escrito en ella?"),
                   {}, ui::Button::No))
    return false;
  AsignaturasActas_->cancel();
  return true;
}

// Escape, the window's close button and BotonCancelar come through here by way of reject.
// Returning without calling the base leaves the dialog open on the row to be corrected.
void TActaLOE::done(int resultado) {
  if (!GuardarRejilla()) return;
  QDialog::done(resultado);
}

}  // namespace tav::records
