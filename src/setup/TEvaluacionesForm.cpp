/*
 * Maintains the evaluations of one educational level in an upper grid and, in a lower one, the
 * dates of the selected evaluation for each course. Choosing a level filters `Evaluaciones`, and
 * moving through its rows makes `EnlazarFechas` filter `Fechas` by the evaluation's key. That key
 * is built from level and code, so changing a code also means rewriting the date rows that carry
 * it. The dataset hooks set in the constructor do this work, sharing the linked key, the key
 * before the edit and the flags that postpone relinking. Their order matters, because saving a row
 * in either dataset can cause a save in the other. When the form is destroyed, it warns if a level
 * lacks its ordinary final evaluation.
 */
#include "setup/TEvaluacionesForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;
namespace Clipper = common::Clipper;

using tav::data::Condition;
using tav::data::DatasetState;
using tav::data::Field;
using tav::data::TableDataset;
using tav::ui::GridColumn;
using tav::ui::NavButton;

namespace {

// NIVELCLAVE: the level filled with blanks to 5 characters, then the evaluation code.
QString claveEvaluacion(const QString& nivel, const QString& clave) {
  // Level "ESO" with code "1" gives "ESO  1": three letters, two blanks, then the code. Trailing
  // blanks are removed from both parts first.
  return Clipper::PadR(tav::core::trimRight(nivel), 5) + tav::core::trimRight(clave);
}

// NIVEVALCUR: the evaluation's key filled to 8 characters, then the course.
QString claveFecha(const QString& nivelClave, const QString& curso) {
  // "ESO  1" with course "3A" gives "ESO  1  3A", the course starting at the ninth character. With
  // an empty course the final trim removes the padding, leaving "ESO  1".
  return tav::core::trimRight(Clipper::PadR(nivelClave, 8) + curso);
}

constexpr NavButton kBotones[] = {NavButton::Prior,  NavButton::Next, NavButton::Insert,
                                  NavButton::Delete, NavButton::Post, NavButton::Cancel};

// Both navigators get this same set, the upper one through `definicion()` and the lower one in the
// constructor.
tav::ui::NavButtons botones() {
  tav::ui::NavButtons b;
  for (NavButton n : kBotones) b |= n;
  return b;
}

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("EvaluacionesForm");
  d.titulo = QStringLiteral("Definición de Evaluaciones");
  d.tabla = QStringLiteral("EVALUACI");
  d.orden = QStringLiteral("NIVELCLAVE");
  // In the type list the first text of each pair is shown and the second is stored. "Ordinaria
  // Final" stores "O", the value `NivelSinFinalOrdinaria` searches for, and "normal" stores an
  // empty text.
  d.columnas = {
      {.field = QStringLiteral("CLAVE"),
       .title = QStringLiteral("Clave"),
       .width = 5,
       .mask = QStringLiteral("![!][!]")},
      {.field = QStringLiteral("DESCRIPCIO"),
       .title = QStringLiteral("Descripción"),
       .width = 25,
       .upperCase = true},
      {.field = QStringLiteral("TIPO"),
       .title = QStringLiteral("Tipo"),
       .width = 20,
       .editor = GridColumn::Editor::PickList,
       .pickList = {{QStringLiteral("Ordinaria Final"), QStringLiteral("O")},
                    {QStringLiteral("Extraordinaria Final "), QStringLiteral("E")},
                    {QStringLiteral("normal"), QString()},
                    {QStringLiteral("Ordinaria Fin Ciclo"), QStringLiteral("OFC")},
                    {QStringLiteral("Extraord. Fin Ciclo"), QStringLiteral("EFC")}}},
  };
  d.botones = botones();
  d.clave = {};  // the code is looked up among the level's evaluations only
  d.plantilla = QStringLiteral("EVALUAC.TLD");
  d.textoCancelar = QStringLiteral("&Cerrar");
  d.anchoMinimo = 620;
  d.alto = 620;
  return d;
}

QLabel* aviso(QWidget* parent, const QString& texto) {
  auto* l = new QLabel(texto, parent);
  l->setWordWrap(true);
  return l;
}

// Walks up the parent chain from `w`, which itself counts as inside. A null `w` gives false, so a
// focus change that comes from no widget is not taken as leaving the grid.
bool dentroDe(const QWidget* w, const QWidget* contenedor) {
  for (; w; w = w->parentWidget())
    if (w == contenedor) return true;
  return false;
}

}  // namespace

TEvaluacionesForm::TEvaluacionesForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  BotonCancelar->setObjectName(QStringLiteral("BotonCerrar"));
  // Another name for the base form's dataset, not a second one: hooks set through this pointer
  // also act on what the base does with `Tabla`.
  Evaluaciones = Tabla;
  Evaluaciones->field(QStringLiteral("CLAVE"))->setRequired(true);
  Evaluaciones->field(QStringLiteral("DESCRIPCIO"))->setRequired(true);
  Evaluaciones->field(QStringLiteral("CLAVE"))->setDisplayLabel(QStringLiteral("Clave"));
  Evaluaciones->field(QStringLiteral("DESCRIPCIO"))->setDisplayLabel(QStringLiteral("Descripción"));
  Evaluaciones->field(QStringLiteral("TIPO"))->setDisplayLabel(QStringLiteral("Tipo"));
  Evaluaciones->field(QStringLiteral("CLAVE"))->addValidator([this](Field& campo) {
    ComprobarClave(campo);
  });
  // An ordinary evaluation stores no type; the grid names it as the type list does.
  Rejilla->setCellText(
      [](const tav::ui::GridRow&, const GridColumn& columna, const QString& mostrado) {
        return columna.field == QLatin1String("TIPO") && mostrado.trimmed().isEmpty()
                   ? QStringLiteral("normal")
                   : mostrado;
      });

  Niveles = TableDataset::openOn(&Principal.Bases, this, tav::data::kTavDatos,
                                 QStringLiteral("NIVELES"), QStringLiteral("NIVELES"));
  Niveles->setObjectName(QStringLiteral("Niveles"));
  // The order of this list is also the order of the level box, and `NivelElegido` turns the box's
  // index back into a level through it.
  Niveles->forEachRow([this] {
    ListaNiveles << tav::data::text(*Niveles, "NIVELES").trimmed();
    return true;
  });

  Fechas = TableDataset::openOn(&Principal.Bases, this, tav::data::kTavDatos,
                                QStringLiteral("EVALDATE"), QStringLiteral("NIVEVALCUR"));
  Fechas->setObjectName(QStringLiteral("Fechas"));
  Fechas->field(QStringLiteral("CURSO"))->setDisplayLabel(QStringLiteral("Curso"));
  Fechas->field(QStringLiteral("FECHA"))->setDisplayLabel(QStringLiteral("Fecha"));
  Fechas->field(QStringLiteral("ABRENOTA"))->setDisplayLabel(QStringLiteral("Abierto Notas"));
  Fechas->field(QStringLiteral("ABRERECUP"))->setDisplayLabel(QStringLiteral("Abierto Not.Recup."));

  // Each move to another evaluation links the dates again. The hooks around a post work as a pair:
  // the one before it writes the key, the one after it moves the dates if the code has changed.
  Evaluaciones->afterScroll = [this](TableDataset&) { EnlazarFechas(); };
  Evaluaciones->beforeEdit = [this](TableDataset&) { AntesDeEditar(); };
  // A new row has no earlier key. Without this, the key remembered from a previous edit could make
  // the post of the new row move another evaluation's dates.
  Evaluaciones->beforeInsert = [this](TableDataset&) {
    ClaveAnterior_.clear();
    NivelAnterior_.clear();
  };
  Evaluaciones->beforePost = [this](TableDataset&) { AntesDeGuardarEvaluacion(); };
  Evaluaciones->afterPost = [this](TableDataset&) { DespuesDeGuardarEvaluacion(); };
  Evaluaciones->beforeCancel = [this](TableDataset& ds) {
    // Dates typed for an evaluation that is never saved go with it.
    if (ds.state() == DatasetState::Insert && Fechas->isEditing()) Fechas->cancel();
  };
  Evaluaciones->afterCancel = [this](TableDataset&) {
    ClaveAnterior_.clear();
    NivelAnterior_.clear();
    EnlazarFechas();
  };
  Evaluaciones->beforeDelete = [this](TableDataset&) { AntesDeBorrarEvaluacion(); };
  Fechas->beforePost = [this](TableDataset&) { AntesDeGuardarFecha(); };
  // Runs the link that `EnlazarFechas` postponed while this date row was being saved. The flag is
  // cleared first, so the request is served once.
  Fechas->afterPost = [this](TableDataset&) {
    if (!enlacePendiente_) return;
    enlacePendiente_ = false;
    EnlazarFechas();
  };

  // The level box.
  ComboNivel = new QComboBox(this);
  ComboNivel->setObjectName(QStringLiteral("ComboNivel"));
  ComboNivel->addItems(ListaNiveles);
  ComboNivel->setCurrentIndex(ListaNiveles.isEmpty() ? -1 : 0);
  // Connected after the box is filled, so filling it does not run `NivelElegido`.
  tav::ui::connectGuarded(ComboNivel, &QComboBox::currentIndexChanged, this,
                          &TEvaluacionesForm::NivelElegido);

  // The dates grid and its navigator.
  RejillaFechas = new tav::ui::DbGrid(this);
  RejillaFechas->setObjectName(QStringLiteral("wwDBGrid2"));
  RejillaFechas->setDataset(Fechas);
  // At this point the course list has not been read, so the columns are built again when the user
  // enters the grid and the courses are known.
  ColumnasFechas();
  NavegadorFechas = new tav::ui::DbNavigator(this);
  NavegadorFechas->setObjectName(QStringLiteral("NavegadorFechas"));
  NavegadorFechas->setButtons(botones());
  NavegadorFechas->setDataset(Fechas);
  tav::ui::connectGuarded(RejillaFechas, &tav::ui::DbGrid::entered, this,
                          &TEvaluacionesForm::EntrarRejillaFechas);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
    // Only moves inside this form count: an error box taking the focus is no leaving.
    if (!ahora || ahora->window() != this || !dentroDe(antes, Rejilla) || dentroDe(ahora, Rejilla))
      return;
    tav::ui::guarded(this, [this] { SalirRejillaEvaluaciones(); });
  });

  auto* filaNivel = new QHBoxLayout;
  auto* etiqueta = new QLabel(QStringLiteral("&Nivel"), this);
  etiqueta->setBuddy(ComboNivel);
  filaNivel->addWidget(etiqueta);
  filaNivel->addWidget(ComboNivel);
  filaNivel->addWidget(
      aviso(this,
            QStringLiteral(
                "Seleccione el Nivel Educativo y establezca las evaluaciones que correspondan "
                "indicando su tipo ")),
      1);
  Cuerpo->insertLayout(0, filaNivel);
  // Computed after the level row went in at index 0, which shifted the grid down. Each insertion
  // then advances `i`, so the items follow the grid in the order written here.
  int i = Cuerpo->indexOf(Rejilla) + 1;
  Cuerpo->insertWidget(
      i++, aviso(this, QStringLiteral(
                           "Una de las evaluaciones de cada Nivel debe ser 'Final Ordinaria'")));
  Cuerpo->insertWidget(
      i++,
      aviso(this,
            QStringLiteral(
                "Para cada Nivel-Evaluación-Curso indique la fecha de realización de la misma")));
  auto* filaFechas = new QHBoxLayout;
  filaFechas->addWidget(NavegadorFechas);
  filaFechas->addStretch();
  Cuerpo->insertLayout(i++, filaFechas);
  Cuerpo->insertWidget(i++, RejillaFechas, 1);
  Cuerpo->insertWidget(
      i++, aviso(this, QStringLiteral("Recuerde Abrir Notas de la Evaluación Actual, y Notas "
                                      "Recuperación de la Evaluación Anterior, para poder incluir  "
                                      "Calificaciones a los Alumnos.")));

  // Until the form is activated it shows the first level.
  if (!ListaNiveles.isEmpty()) Niveles->locate(QStringLiteral("NIVELES"), ListaNiveles.front());
  Evaluaciones->setFilter(Condition::equal(QStringLiteral("NIVEL"), Nivel()));
  EnlazarFechas();
  tav::ui::onActivate(this, [this] { FormActivate(); });
}

// The parent serves as owner of the message, since the form itself is going away. The check opens
// its own tables, so it sees the levels whatever filter this form had set.
TEvaluacionesForm::~TEvaluacionesForm() {
  QWidget* owner = parentWidget();
  tav::ui::guarded(owner, [&] {
    if (!NivelSinFinalOrdinaria(Principal.Bases).isEmpty())
      tav::ui::showMessage(
          owner,
          QStringLiteral("¡ATENCIÓN!\r\nAlguno de los Niveles no tiene definida una Evaluación "
                         "FINAL ORDINARIA\r\nAlgunos procesos fallarán si no subsana el problema"));
  });
}

// The current row of `Niveles` decides the level, not the box. While a level change is under way
// the box already shows the new level, but this still returns the old one until `Niveles` is
// moved.
QString TEvaluacionesForm::Nivel() const {
  if (!Niveles->isActive() || Niveles->isEmpty()) return QString();
  return tav::data::text(*Niveles, "NIVELES").trimmed();
}

void TEvaluacionesForm::FormActivate() {
  if (ListaNiveles.isEmpty()) {
    tav::ui::showMessage(
        this, QStringLiteral("ERROR: No es posible establecer Evaluaciones\n\rsi no se han "
                             "definido Niveles!"));
    reject();
    return;
  }
  // Qt emits `currentIndexChanged` only when the index really changes, so with the first level
  // already selected the slot has to be called directly.
  if (ComboNivel->currentIndex() != 0)
    ComboNivel->setCurrentIndex(0);  // runs NivelElegido
  else
    NivelElegido(0);
  BotonAyuda->setFocus();
}

void TEvaluacionesForm::NivelElegido(int indice) {
  // `value` returns an empty string for an index outside the list, such as the -1 of an empty box,
  // and the method then does nothing.
  const QString nivel = ListaNiveles.value(indice);
  if (nivel.isEmpty()) return;
  try {
    // What was typed is saved under the level it was typed for.
    Rejilla->commitEdit();
    RejillaFechas->commitEdit();
    Evaluaciones->checkBrowseMode();
    Fechas->checkBrowseMode();
  } catch (...) {
    // Saving failed, so the box goes back to the level still current in `Niveles`. The signals are
    // blocked because otherwise this would enter the same slot again, and the error is passed on
    // to the caller.
    const QSignalBlocker bloqueo(ComboNivel);
    ComboNivel->setCurrentIndex(int(ListaNiveles.indexOf(Nivel())));
    throw;
  }
  // `Niveles` moves before the filter changes, so that a hook calling `Nivel()` from then on gets
  // the new level.
  Niveles->locate(QStringLiteral("NIVELES"), nivel);
  Evaluaciones->setFilter(Condition::equal(QStringLiteral("NIVEL"), nivel));
}

// Called when the focus moves from the evaluations grid to another control of this form, so the
// evaluation is stored before work goes on elsewhere, for instance on its dates.
void TEvaluacionesForm::SalirRejillaEvaluaciones() {
  Rejilla->commitEdit();
  tav::ui::commitEdits(Evaluaciones);
  if (Evaluaciones->isEditing()) Evaluaciones->post();
}

// Reads the level's courses on each entry to the dates grid, so changes in NIVCUR show up without
// reopening the form. Blanks and repeats are dropped: "1B", "", "1A", "1B" become "1A", "1B".
void TEvaluacionesForm::EntrarRejillaFechas() {
  QStringList cursos;
  auto nivcur =
      tav::data::openTable(Principal.Bases, tav::data::kTavDatos, QStringLiteral("NIVCUR"));
  nivcur->setFilter(Condition::equal(QStringLiteral("NIVEL"), Nivel()));
  nivcur->forEachRow([&] {
    const QString curso = tav::data::text(*nivcur, "CURSO").trimmed();
    if (!curso.isEmpty() && !cursos.contains(curso)) cursos << curso;
    return true;
  });
  cursos.sort();
  // The columns are rebuilt only when the sorted list differs from the one already shown.
  if (cursos == CursosNivel) return;
  CursosNivel = cursos;
  ColumnasFechas();
}

void TEvaluacionesForm::ColumnasFechas() {
  QList<QPair<QString, QString>> cursos;
  // The course is both the text shown and the value stored.
  for (const QString& c : CursosNivel) cursos.append({c, c});
  RejillaFechas->setColumns({
      {.field = QStringLiteral("CURSO"),
       .title = QStringLiteral("Curso"),
       .width = 6,
       .editor = GridColumn::Editor::PickList,
       .pickList = cursos},
      {.field = QStringLiteral("FECHA"), .title = QStringLiteral("Fecha"), .width = 11},
      {.field = QStringLiteral("ABRENOTA"),
       .title = QStringLiteral("Abierto Notas"),
       .width = 13,
       .editor = GridColumn::Editor::CheckBox},
      {.field = QStringLiteral("ABRERECUP"),
       .title = QStringLiteral("Abierto Not.Recup."),
       .width = 17,
       .editor = GridColumn::Editor::CheckBox},
  });
}

// Replaces the base behaviour instead of extending it. Both grids must hand over their pending
// cell before anything is posted; if one refuses, nothing is posted here.
void TEvaluacionesForm::GuardarClick() {
  if (!Evaluaciones->isActive()) return;
  if (!Rejilla->commitEdit() || !RejillaFechas->commitEdit()) return;
  if (!tav::ui::commitEdits(Evaluaciones) || !tav::ui::commitEdits(Fechas)) return;
  if (Evaluaciones->isEditing()) Evaluaciones->post();
  // Checked at this point and not earlier, because posting the evaluation relinks the dates, which
  // can already have saved the date row.
  if (Fechas->isEditing()) Fechas->post();
}

void TEvaluacionesForm::CancelarClick() {
  // The dates are cancelled first. Cancelling an evaluation relinks them through `EnlazarFechas`,
  // which would save a date row still being typed instead of discarding it.
  if (Fechas->isActive()) Fechas->cancel();
  if (Evaluaciones->isActive()) Evaluaciones->cancel();
}

// The dates shown are those of the current evaluation. A date row being typed is saved first,
// still under the evaluation it was typed for.
void TEvaluacionesForm::EnlazarFechas() {
  // Set while `AntesDeGuardarFecha` posts the evaluation. Relinking now would try to save the very
  // date row whose post is in progress, so the request is only noted and the hook after that post
  // carries it out.
  if (guardandoFecha_) {
    enlacePendiente_ = true;
    return;
  }
  if (!Fechas->isActive()) return;
  // Must come before `ClaveEnlace_` changes: the save triggered here takes the row's key from that
  // member.
  Fechas->checkBrowseMode();
  ClaveEnlace_ =
      Evaluaciones->isActive() ? tav::data::text(*Evaluaciones, "NIVELCLAVE") : QString();
  Fechas->setFilter(Condition::equal(QStringLiteral("NIVEVAL"), ClaveEnlace_));
}

// The same code may exist in different levels, so the search uses code and level together, with
// the code in the form in which it will be stored. An empty code is let through here; the field is
// marked as required in the constructor.
void TEvaluacionesForm::ComprobarClave(const Field& campo) const {
  if (campo.isNull()) return;
  if (Evaluaciones->findSavedRow({QStringLiteral("CLAVE"), QStringLiteral("NIVEL")},
                                 {campo.normalisedText(), Nivel()}) != 0)
    throw tav::data::ValidationError(
        QStringLiteral("YA EXISTE OTRA EVALUACIÓN DEL MISMO NIVEL CON IGUAL CLAVE"));
}

// Remembers the code and level before the user changes them, since after the post the row holds
// only the new values and the old key could not be rebuilt.
void TEvaluacionesForm::AntesDeEditar() {
  ClaveAnterior_ = tav::data::text(*Evaluaciones, "CLAVE");
  NivelAnterior_ = tav::data::text(*Evaluaciones, "NIVEL");
}

// The comparison with the linked key has to come first, while NIVELCLAVE still holds its old
// value; further down the key is rewritten from the current level and the normalised code.
void TEvaluacionesForm::AntesDeGuardarEvaluacion() {
  // Whether the dates shown are this row's: then they follow its key once it is saved.
  fechasDeLaFila_ = tav::data::text(*Evaluaciones, "NIVELCLAVE") == ClaveEnlace_;
  const QString nivel = Nivel();
  // The code as its mask stores it (upper case), which the key must hold too.
  Field* campoClave = Evaluaciones->field(QStringLiteral("CLAVE"));
  const QString clave = campoClave->normalisedText();
  if (clave != tav::data::text(*Evaluaciones, "CLAVE")) campoClave->setValue(clave);
  Evaluaciones->field(QStringLiteral("NIVEL"))->setValue(nivel);
  Evaluaciones->field(QStringLiteral("NIVELCLAVE"))->setValue(claveEvaluacion(nivel, clave));
  Field* descripcion = Evaluaciones->field(QStringLiteral("DESCRIPCIO"));
  const QString d = descripcion->asString();
  if (d != d.toUpper()) descripcion->setValue(d.toUpper());
}

void TEvaluacionesForm::DespuesDeGuardarEvaluacion() {
  // Copied and cleared before the move, so an error in `MoverFechas` cannot leave an old code
  // behind for a later post. If code "1" of level "ESO" becomes "2", the rows under "ESO  1" pass
  // to "ESO  2".
  const QString anterior = ClaveAnterior_;
  ClaveAnterior_.clear();
  if (!anterior.isEmpty() && anterior != tav::data::text(*Evaluaciones, "CLAVE"))
    MoverFechas(claveEvaluacion(NivelAnterior_, anterior),
                tav::data::text(*Evaluaciones, "NIVELCLAVE"));
  NivelAnterior_.clear();
  // Updated before relinking, because a date row still being typed is saved by `EnlazarFechas`
  // under this key. It also holds when relinking is postponed, as `AntesDeGuardarFecha` reads it
  // straight afterwards.
  if (fechasDeLaFila_) ClaveEnlace_ = tav::data::text(*Evaluaciones, "NIVELCLAVE");
  EnlazarFechas();
}

// Every date row of the old key (in stored order) takes the new one; a row the dates grid is
// editing takes it when it is saved.
void TEvaluacionesForm::MoverFechas(const QString& anterior, const QString& nueva) {
  // The record the dates grid is editing, or 0 when there is none. It is left out so that this
  // second dataset does not change a row that is open in the first.
  const std::uint32_t editada = Fechas->state() == DatasetState::Edit ? Fechas->recno() : 0;
  TableDataset fechas(&Principal.Bases);
  fechas.setDatabaseName(tav::data::kTavDatos);
  fechas.setTableName(QStringLiteral("EVALDATE"));
  fechas.open();
  // The record numbers are gathered first and the rows changed afterwards, so the scan does not
  // run over a table whose keys are changing.
  QVector<std::uint32_t> filas;
  fechas.forEachRow([&] {
    if (tav::data::text(fechas, "NIVEVAL") == tav::core::trimRight(anterior) &&
        fechas.recno() != editada)
      filas << fechas.recno();
    return true;
  });
  for (std::uint32_t recno : filas) {
    if (!fechas.gotoBookmark(recno)) continue;
    fechas.edit();
    fechas.field(QStringLiteral("NIVEVAL"))->setValue(nueva);
    // Both key fields must change together. The course is kept: "ESO  1  3A" becomes "ESO  2  3A".
    fechas.field(QStringLiteral("NIVEVALCUR"))
        ->setValue(claveFecha(nueva, tav::data::text(fechas, "CURSO")));
    fechas.post();
  }
}

void TEvaluacionesForm::AntesDeBorrarEvaluacion() {
  const QString clave = tav::data::text(*Evaluaciones, "NIVELCLAVE");
  // A date row still being typed belongs to the evaluation about to go, so it is dropped instead
  // of saved.
  if (Fechas->isEditing()) Fechas->cancel();
  TableDataset fechas(&Principal.Bases);
  fechas.setDatabaseName(tav::data::kTavDatos);
  fechas.setTableName(QStringLiteral("EVALDATE"));
  fechas.setTagName(QStringLiteral("NIVEVAL"));
  fechas.open();
  // With the filter on the evaluation's key, each removal takes a row out of the set, and the loop
  // ends when none is left.
  fechas.setFilter(Condition::equal(QStringLiteral("NIVEVAL"), clave));
  while (!fechas.isEmpty()) fechas.remove();
  // The rows were removed through another dataset, so the one behind the grid has to read them
  // again.
  Fechas->refresh();
}

void TEvaluacionesForm::AntesDeGuardarFecha() {
  if (Evaluaciones->isEditing()) {
    // The evaluation is saved first: the date row takes its key as saved.
    guardandoFecha_ = true;
    // If the evaluation cannot be saved, both flags are reset so that later links work normally,
    // and rethrowing stops the date row from being saved without its evaluation. On success a
    // postponed link stays noted for the hook after the date's post.
    try {
      Evaluaciones->post();
    } catch (...) {
      guardandoFecha_ = false;
      enlacePendiente_ = false;
      throw;
    }
    guardandoFecha_ = false;
  }
  // The evaluation the row was typed for, under its key as saved.
  const QString clave = ClaveEnlace_;
  Fechas->field(QStringLiteral("NIVEVAL"))->setValue(clave);
  Fechas->field(QStringLiteral("NIVEVALCUR"))
      ->setValue(claveFecha(clave, tav::data::text(*Fechas, "CURSO")));
  // A flag that does not read as true, including one never filled in, is written as an explicit
  // false.
  for (const char* nombre : {"ABRENOTA", "ABRERECUP"}) {
    Field* f = Fechas->field(QString::fromLatin1(nombre));
    if (!f->asBoolean()) f->setValue(false);
  }
}

// Returns the first level, in the order of NIVELES, without an evaluation of type "O", or an empty
// string if there is none. It first gathers the levels that have one, then checks the level table
// against that set. Only the exact value counts: a level with just "OFC" is reported.
QString NivelSinFinalOrdinaria(const tav::data::Databases& bases) {
  auto evaluaciones = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("EVALUACI"));
  QSet<QString> conFinal;
  evaluaciones->forEachRow([&] {
    if (tav::data::text(*evaluaciones, "TIPO") == QLatin1String("O"))
      conFinal.insert(tav::data::text(*evaluaciones, "NIVEL"));
    return true;
  });
  auto niveles = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("NIVELES"),
                                      QStringLiteral("NIVELES"));
  QString falta;
  niveles->forEachRow([&] {
    const QString nivel = tav::data::text(*niveles, "NIVELES");
    if (conFinal.contains(nivel)) return true;
    falta = nivel;
    // Returning false ends the scan at the first level found lacking; the other callbacks return
    // true to go on.
    return false;
  });
  return falta;
}

}  // namespace tav::setup
