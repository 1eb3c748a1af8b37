/*
 * Shows and edits the absences of one group on one day, with a row per pupil, a column per subject
 * and a one-character code in each cell. A search checks the selection, works out the subject
 * columns, builds a scratch table on the workstation, fills it from FALTASA and binds it to the
 * grid. Editing touches that scratch table, and saving hands its cells to GuardaCeldas. The lists
 * asignaturas_ and campos_ run in parallel, one index standing for a subject and its scratch
 * field, while cargados_ keeps the codes as loaded so that changes can be told. A non-null
 * wwTable1 means that a group is loaded; sel_ must then stay as it was at the search, so the
 * selectors are disabled until the table is closed.
 */
#include "TFaltasPorGrupoForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "NucleoFaltas.h"
#include "absences/CambiosRejilla.h"
#include "common/Accesos.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/Pupils.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using common::Clipper::PadL;
using common::Clipper::PadR;
using data::Condition;
using data::TableDataset;
using dbf::FieldDef;

namespace {

// The same file name serves every load, so the previous scratch table must be closed before
// CrearTablaFaltasGrupo creates the next one.
const QString kTemporal = QStringLiteral("TEMPFGRU");
const QString kAsignatura = QStringLiteral("ASIGNATURA");
const QString kNombre = QStringLiteral("NOMBRE");
const QString kExped = QStringLiteral("EXPED");
// These must agree with the fixed fields defined in CrearTablaFaltasGrupo: nombreCampo keeps
// subjects off these names, since a table cannot hold two fields of one name.
const QStringList kCamposFijos = {QStringLiteral("DNI"), kExped, kNombre, QStringLiteral("OPC"),
                                  kAsignatura};
// BotonDiaCompletoClick looks up hours 1 to 8 of the day for each subject.
constexpr int kHorasDia = 8;

// The scratch field of a subject: the code itself when it can name a field and is no fixed
// field's name, else a name by its place.
QString nombreCampo(const QString& asig, int posicion) {
  // One letter and up to nine more characters make ten, the longest field name a DBF table takes.
  static const QRegularExpression valido(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,9}$"));
  // The comparison is made in upper case, as the fixed names are: a subject coded "opc" would
  // clash with OPC and gets a name by its place instead.
  if (valido.match(asig).hasMatch() && !kCamposFijos.contains(asig.toUpper()))
    return asig.toUpper();
  // The position counts from 0 and the name from 1, padded to three digits: position 0 gives A_001
  // and position 11 gives A_012.
  return QStringLiteral("A_%1").arg(posicion + 1, 3, 10, QLatin1Char('0'));
}

// Ties the wait cursor to a scope, so that an early return or an exception restores it as well as
// the normal end.
struct CursorOcupado {
  CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

// Throws the two messages of a code in a subject the pupil does not take.
[[noreturn]] void noMatriculado(QWidget* form, const QString& nombre, const QString& asig) {
  // The exception carries one text, so the first is shown here. The throw then ends the load or
  // refuses the value, depending on whether CargaAlumnos or ValidarTipo called.
  ui::showMessage(form, core::trimRight(nombre) + QStringLiteral(" tiene Faltas en ") + asig +
                            QStringLiteral("\n\r y no está matriculado en ella"));
  throw data::ValidationError(
      QStringLiteral("Utilice la Detección de Errores del menú Utilidades"));
}

}  // namespace

TFaltasPorGrupoForm::TFaltasPorGrupoForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FaltasPorGrupoForm"));
  setWindowTitle(QStringLiteral("Faltas por Grupo"));

  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setMaximumWidth(30);
  // textEdited comes from the user's typing and not from setText, so this handler does not call
  // itself again.
  connect(TurnoEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { TurnoEdit->setText(t.toUpper()); });
  ComboBoxNiveles = new QComboBox(this);
  ComboBoxNiveles->setObjectName(QStringLiteral("ComboBoxNiveles"));
  CursoBoxEdit = new QComboBox(this);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  GrupoBoxEdit = new QComboBox(this);
  GrupoBoxEdit->setObjectName(QStringLiteral("GrupoBoxEdit"));
  for (QComboBox* c : {ComboBoxNiveles, CursoBoxEdit, GrupoBoxEdit}) c->setMinimumContentsLength(6);
  EditDate1 = new ui::DateLineEdit(this);
  EditDate1->setObjectName(QStringLiteral("EditDate1"));
  EditDate1->setMaximumWidth(130);

  BotonBuscar = new QToolButton(this);
  BotonBuscar->setObjectName(QStringLiteral("BotonBuscar"));
  BotonBuscar->setText(QStringLiteral("Mostrar Faltas"));
  BotonBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  BotonBuscar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BotonCerrar = ui::speedButton(this, QStyle::SP_DialogCloseButton,
                                QStringLiteral("Volver al Menú Principal"),
                                QStringLiteral("BotonCerrar"));

  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                           ui::NavButton::Last);
  BotonDiaCompleto = new QPushButton(QStringLiteral("Día completo"), this);
  BotonDiaCompleto->setObjectName(QStringLiteral("BotonDiaCompleto"));
  BotonDiaCompleto->setToolTip(
      QStringLiteral("Pone Falta en todas las asignaturas del día al alumno seleccionado"));

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  Label1 = new QLabel(
      QStringLiteral("En cada celda pulse 1, 2, 3, 4 o 5 para indicar el nº de horas de Falta "
                     "Injustificada o bien  R, E o J según sea Retraso, Expulsión o F. "
                     "Justificada."),
      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));

  auto* seleccion = new QHBoxLayout;
  auto etiqueta = [this](const QString& t, QWidget* buddy) {
    auto* l = new QLabel(t, this);
    l->setBuddy(buddy);
    return l;
  };
  seleccion->addWidget(etiqueta(QStringLiteral("Turno"), TurnoEdit));
  seleccion->addWidget(TurnoEdit);
  seleccion->addWidget(etiqueta(QStringLiteral("Nivel"), ComboBoxNiveles));
  seleccion->addWidget(ComboBoxNiveles);
  seleccion->addWidget(etiqueta(QStringLiteral("Curso"), CursoBoxEdit));
  seleccion->addWidget(CursoBoxEdit);
  seleccion->addWidget(etiqueta(QStringLiteral("Grupo"), GrupoBoxEdit));
  seleccion->addWidget(GrupoBoxEdit);
  seleccion->addWidget(etiqueta(QStringLiteral("Fecha"), EditDate1));
  seleccion->addWidget(EditDate1);
  seleccion->addWidget(BotonBuscar);
  seleccion->addStretch();
  seleccion->addWidget(BotonCerrar);
  auto* barra = new QHBoxLayout;
  barra->addWidget(DBNavigator1);
  barra->addWidget(BotonDiaCompleto);
  barra->addStretch();
  auto* pie = new QHBoxLayout;
  pie->addWidget(Label1, 1);
  pie->addWidget(BotonGuardar);
  pie->addWidget(BotonCancelar);
  auto* principalLayout = new QVBoxLayout(this);
  principalLayout->addLayout(seleccion);
  principalLayout->addLayout(barra);
  principalLayout->addWidget(wwDBGrid1, 1);
  principalLayout->addLayout(pie);
  resize(860, 560);

  // Stays open for the life of the form, because CadenaAsignaturas looks pupils up in it during
  // the column search, the load and the full-day button.
  AlumAsigTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                       QStringLiteral("ALUMASG"), kExped, {.readOnly = true});
  AlumAsigTable->setObjectName(QStringLiteral("AlumAsigTable"));

  // FormCreate.
  ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
  // The change handlers are connected further down, so filling and clearing the level list here
  // does not start a refill of courses and groups.
  ComboBoxNiveles->setCurrentIndex(-1);
  EditDate1->setDate(QDate::currentDate());
  // CierraTemporal closes the scratch table but leaves its file on disk, so one from an earlier
  // use of the form may still be there.
  if (dbf::Table::exists(RutaTemporal())) dbf::Table::remove(RutaTemporal());
  BotonDiaCompleto->hide();

  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &TFaltasPorGrupoForm::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TFaltasPorGrupoForm::CursoBoxEditChange);
  // The turn is one of the arguments of GruposDeCurso, so finishing it refills the groups just as
  // a change of course does.
  ui::connectGuarded(TurnoEdit, &QLineEdit::editingFinished, this,
                     &TFaltasPorGrupoForm::CursoBoxEditChange);
  ui::connectGuarded(BotonBuscar, &QToolButton::clicked, this,
                     &TFaltasPorGrupoForm::BotonBuscarClick);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TFaltasPorGrupoForm::BotonGuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                     &TFaltasPorGrupoForm::BotonCancelarClick);
  ui::connectGuarded(BotonCerrar, &QToolButton::clicked, this,
                     &TFaltasPorGrupoForm::BotonCerrarClick);
  ui::connectGuarded(BotonDiaCompleto, &QPushButton::clicked, this,
                     &TFaltasPorGrupoForm::BotonDiaCompletoClick);
  // Only a form without a loaded group goes back to its first look when it is activated again:
  // hiding a loaded grid would leave the selectors disabled and nothing to do but close.
  ui::onActivate(this, [this] {
    if (!wwTable1) OcultaControles();
  });

  // Codes are turned into their display text in the subject columns; the name and option columns
  // show what is stored.
  wwDBGrid1->setCellText([this](const ui::GridRow&, const ui::GridColumn& columna,
                                const QString& valor) {
    return campos_.contains(columna.field) ? TextoCodigo(valor) : valor;
  });
  wwDBGrid1->setCellStyle([this](const ui::GridRow& fila, const ui::GridColumn& columna,
                                 ui::CellStyle& estilo) {
    const int i = campos_.indexOf(columna.field);
    if (i < 0) return;
    const QColor cara = palette().color(QPalette::Button);
    // A column the user may not change is greyed but keeps its text colour, so its codes can still
    // be read. This test comes first and returns before the one that hides text.
    if (!ColumnaPermitida(asignaturas_[i])) {
      estilo.background = cara;
      return;
    }
    // The code among the four-character slots of the pupil's subjects, compared whole.
    if (!TomaAsignatura(fila.value(kAsignatura).toString(), asignaturas_[i])) {
      // With text and background in the same colour, whatever the cell holds becomes invisible,
      // which marks it as not applying to this pupil.
      estilo.background = cara;
      estilo.foreground = cara;
      return;
    }
    if (CodigoEnRojo(fila.value(columna.field).toString())) estilo.foreground = Qt::red;
  });
  OcultaControles();
}

// The table is closed here, while the grid and the navigator still exist, because CierraTemporal
// has to detach both of them first.
TFaltasPorGrupoForm::~TFaltasPorGrupoForm() {
  CierraTemporal();
}

// The directory and name must match those given to TableDataset::openOn in CargaAlumnos, or the
// grid would open a different table from the one just written.
QString TFaltasPorGrupoForm::RutaTemporal() const {
  return QDir(Principal.PathTerminal).filePath(kTemporal + QStringLiteral(".DBF"));
}

// Returns an empty string when the subject has no column in the grid, which BotonDiaCompletoClick
// uses to pass it over. The argument is trimmed because asignaturas_ holds trimmed codes.
QString TFaltasPorGrupoForm::CampoDeAsignatura(const QString& asig) const {
  const int i = asignaturas_.indexOf(AllTrim(asig));
  return i < 0 ? QString() : campos_[i];
}

void TFaltasPorGrupoForm::ComboBoxNivelesChange() {
  const QString actual = CursoBoxEdit->currentText();
  // Without the blocker, clearing and filling the list would emit currentTextChanged and refill
  // the groups for passing values. The explicit call at the end does it once, with the final
  // course.
  const QSignalBlocker bloqueo(CursoBoxEdit);
  CursoBoxEdit->clear();
  CursoBoxEdit->addItems(CursosDeNivel(Principal.Bases, ComboBoxNiveles->currentText()));
  // findText gives -1 when the new level lacks the former course, and that leaves the list with
  // nothing selected.
  CursoBoxEdit->setCurrentIndex(CursoBoxEdit->findText(actual));
  CursoBoxEditChange();
}

void TFaltasPorGrupoForm::CursoBoxEditChange() {
  const QString actual = GrupoBoxEdit->currentText();
  GrupoBoxEdit->clear();
  GrupoBoxEdit->addItems(GruposDeCurso(Principal.Bases, TurnoEdit->text(),
                                       ComboBoxNiveles->currentText(),
                                       CursoBoxEdit->currentText()));
  // Keeps the group across the refill if it still exists for the new turn, level and course;
  // otherwise the selection is cleared.
  GrupoBoxEdit->setCurrentIndex(GrupoBoxEdit->findText(actual));
}

void TFaltasPorGrupoForm::OcultaControles() {
  ui::showControls({DBNavigator1, wwDBGrid1, Label1, BotonCancelar, BotonGuardar}, false);
}

void TFaltasPorGrupoForm::MuestraControles() {
  ui::showControls({wwDBGrid1, DBNavigator1, Label1, BotonCancelar}, true);
  // The save button is handled apart from the others: with read access the grid is shown but the
  // button stays hidden.
  ui::showControls({BotonGuardar}, property("Tag").toInt() != common::AccesoLectura);
}

// While a group is loaded the selectors are locked and the search button is hidden, so the choice
// on screen agrees with sel_ and a new search cannot drop unsaved codes without a question.
void TFaltasPorGrupoForm::ActivaSelectores(bool activos) {
  for (QWidget* w : std::initializer_list<QWidget*>{TurnoEdit, ComboBoxNiveles, CursoBoxEdit,
                                                    GrupoBoxEdit, EditDate1})
    w->setEnabled(activos);
  BotonBuscar->setVisible(activos);
}

void TFaltasPorGrupoForm::CierraTemporal() {
  // Makes the call harmless when nothing is loaded, as happens in the destructor after reject has
  // already closed the table.
  if (!wwTable1) return;
  // The grid and the navigator let go of the dataset before it is deleted, or they would keep a
  // dangling pointer. A row still being edited is cancelled, not posted, so callers that want it
  // must post it beforehand.
  wwDBGrid1->setDataset(nullptr);
  DBNavigator1->setDataset(nullptr);
  if (wwTable1->isEditing()) wwTable1->cancel();
  wwTable1->close();
  delete wwTable1;
  // The null pointer is what the other methods test to know that no group is loaded.
  wwTable1 = nullptr;
}

// An empty list means no restriction. Otherwise the user may change a column if the list holds the
// group key of sel_ followed by the subject code, so sel_ must be set before this is called.
bool TFaltasPorGrupoForm::ColumnaPermitida(const QString& asig) const {
  return Principal.ListaProfAsig.isEmpty() ||
         Principal.ListaProfAsig.contains(sel_.tncg() + AllTrim(asig));
}

// ---- loading a group ----

void TFaltasPorGrupoForm::BotonBuscarClick() {
  // The former grid goes before the new selection is checked, so a search that fails a check
  // leaves no grid instead of one that disagrees with sel_.
  OcultaControles();
  CierraTemporal();
  sel_ = {AllTrim(TurnoEdit->text()), AllTrim(ComboBoxNiveles->currentText()),
          AllTrim(CursoBoxEdit->currentText()), AllTrim(GrupoBoxEdit->currentText()),
          EditDate1->date()};
  if (sel_.nivel.isEmpty() || sel_.curso.isEmpty() || sel_.grupo.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Es obligado indicar Nivel, Curso y Grupo"));
    return;
  }
  if (!sel_.dia.isValid()) {
    ui::showMessage(this, QStringLiteral("Fecha no válida"));
    return;
  }
  if (!common::GrupoPermitido(Principal, sel_.turno, sel_.nivel, sel_.curso, sel_.grupo)) {
    ui::showMessage(this,
                    QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo"));
    return;
  }
  // No absence is recorded on a day without lessons.
  if (!CalendarioLectivo(Principal).esDiaLectivo(sel_.dia)) {
    ui::showMessage(this, QStringLiteral("El %1 es día no lectivo")
                              .arg(sel_.dia.toString(QStringLiteral("dd/MM/yyyy"))));
    return;
  }
  CursorOcupado ocupado;
  // The three are emptied together: a leftover entry in one list would shift the index shared with
  // the other, and old codes would distort the comparison made on saving.
  asignaturas_.clear();
  campos_.clear();
  cargados_.clear();
  {
    auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("TNCG"));
    // One pupil found under the key is enough to go on. The block ends the use of this table
    // before QueAsignaturas opens its own.
    if (!alumnos->findKey(sel_.tncg())) {
      ui::showMessage(
          this, QStringLiteral("El Turno-Nivel-Curso-Grupo indicado no existe o no tiene alumnos"));
      return;
    }
  }
  if (!QueAsignaturas()) return;
  // A stored code that fails a check throws in the middle of the load. The table is then closed if
  // it was already open, and the error goes on to the caller; the selectors are still enabled,
  // since they are locked after this block.
  try {
    CrearTablaFaltasGrupo();
    CargaAlumnos();
  } catch (...) {
    CierraTemporal();
    throw;
  }
  // The two fixed columns are the name and the option, which CargaAlumnos puts first in its column
  // list.
  wwDBGrid1->setFixedColumns(2);
  MuestraControles();
  ActivaSelectores(false);
  BotonDiaCompleto->show();
  wwDBGrid1->setFocus();
}

// The subject columns: the course's subjects of the study plan that some pupil of the group
// takes, in the plan's order.
bool TFaltasPorGrupoForm::QueAsignaturas() {
  QStringList plan;
  // Tells apart the two reasons for an empty plan, a course with no rows at all and one whose rows
  // carry no subject code, as each has its own message.
  bool hayCurso = false;
  {
    auto asigcur = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                   QStringLiteral("NIV_CUR"));
    const QString clave = sel_.nivel + sel_.curso;
    for (TableDataset& fila : data::walk(*asigcur, QStringLiteral("NIV_CUR"), clave)) {
      hayCurso = true;
      const QString asig = AllTrim(fila.field(QStringLiteral("CODASIG"))->asString());
      if (!asig.isEmpty() && !plan.contains(asig)) plan << asig;
    }
  }
  if (!hayCurso) {
    ui::showMessage(this, QStringLiteral("El Nivel/Curso indicado no existe"));
    return false;
  }
  if (plan.isEmpty()) {
    ui::showMessage(this, QStringLiteral("No se han definido Asignaturas para este Nivel/Curso"));
    return false;
  }
  QSet<QString> tomadas;
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  for (TableDataset& alumno : data::walk(*alumnos, QStringLiteral("TNCG"), sel_.tncg())) {
    const QString cadena = CadenaAsignaturas(*AlumAsigTable, data::text(alumno, kExped));
    // The string holds one subject in each slot of four characters: "MAT LEN " is cut at 0 and 4
    // and gives MAT and LEN. A blank slot adds an empty code, which matches nothing because the
    // plan leaves empty codes out.
    for (int i = 0; i < cadena.size(); i += 4) tomadas.insert(AllTrim(cadena.mid(i, 4)));
  }
  // The loop goes over the plan and not the set, because a QSet has no order of its own.
  for (const QString& asig : plan)
    if (tomadas.contains(asig)) {
      // The field is added before the subject, so the size of asignaturas_ is still the zero-based
      // place of the new column, as nombreCampo expects.
      campos_ << nombreCampo(asig, asignaturas_.size());
      asignaturas_ << asig;
    }
  // If the pupils take none of the plan's subjects the result is still true, and the grid opens
  // with the name and option columns alone.
  return true;
}

void TFaltasPorGrupoForm::CrearTablaFaltasGrupo() {
  dbf::TableDef def;
  // ASIGNATURA carries the pupil's subject string into the row, where the cell style, ValidarTipo
  // and Celdas read it. Its 254 characters hold 63 whole slots of four.
  def.fields = {FieldDef::C(QStringLiteral("DNI"), 10), FieldDef::C(kExped, 6),
                FieldDef::C(kNombre, 40), FieldDef::C(QStringLiteral("OPC"), 1),
                FieldDef::C(kAsignatura, 254)};
  // Each subject field is one character wide, so the values kept in it must be single-character
  // codes.
  for (const QString& campo : campos_) def.fields << FieldDef::C(campo, 1);
  dbf::TagDef nombre;
  nombre.name = kNombre;
  nombre.expression = kNombre;
  def.tags = {nombre};
  dbf::Table::create(RutaTemporal(), def);  // in place of the last load's
}

void TFaltasPorGrupoForm::CargaAlumnos() {
  {
    // The rows are written straight to the scratch table; each code is checked as a typed one.
    auto temporal = dbf::Table::open(RutaTemporal(), {dbf::OpenMode::Exclusive});
    auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("TNCG"));
    auto faltasa = AbreFaltasa(Principal.Bases, true);
    for (TableDataset& alumno : data::walk(*alumnos, QStringLiteral("TNCG"), sel_.tncg())) {
      // Each part of the group is compared again on its own field, and a pupil who differs in one
      // of them gets no row.
      if (data::text(alumno, QStringLiteral("TURNO")) != sel_.turno ||
          data::text(alumno, QStringLiteral("NIVEL")) != sel_.nivel ||
          data::text(alumno, QStringLiteral("CURSO")) != sel_.curso ||
          data::text(alumno, QStringLiteral("GRUPO")) != sel_.grupo)
        continue;
      const QString exped = AllTrim(alumno.field(kExped)->asString());
      // The surnames come first, so the index on NOMBRE lists the pupils by surname.
      const QString nombre = AllTrim(alumno.field(QStringLiteral("APELLIDO1"))->asString()) +
                             QLatin1Char(' ') +
                             AllTrim(alumno.field(QStringLiteral("APELLIDO2"))->asString()) +
                             QStringLiteral(", ") + AllTrim(alumno.field(kNombre)->asString());
      const QString cadena = CadenaAsignaturas(*AlumAsigTable, exped);
      auto fila = temporal->blank();
      fila.setValue(QStringLiteral("DNI"), data::text(alumno, QStringLiteral("DNI")));
      fila.setValue(kExped, exped);
      fila.setValue(kNombre, nombre);
      fila.setValue(QStringLiteral("OPC"), data::text(alumno, QStringLiteral("OPCION")));
      fila.setValue(kAsignatura, cadena);
      // A row of a subject without a column has no cell to go to; it stays as it is. Of two rows
      // of one subject the first is the cell's, as the save acts on the first.
      QHash<QString, QString>& cargado = cargados_[exped];
      QSet<int> vistas;
      for (TableDataset& falta : FaltasDelDia(*faltasa, exped, sel_.dia)) {
        const int i =
            asignaturas_.indexOf(AllTrim(falta.field(QStringLiteral("ASIG"))->asString()));
        if (i < 0 || vistas.contains(i)) continue;
        // The subject is marked as seen before its code is examined, so a first row without a code
        // still claims the cell and a later row of the same subject is ignored.
        vistas.insert(i);
        const QString codigo = CodigoCelda(LeeFilaFalta(falta), RejillaFaltas::Grupo);
        if (SinCodigo(codigo)) continue;
        // One code in a subject the pupil does not take stops the whole load, not just this row,
        // because noMatriculado throws.
        if (!TomaAsignatura(cadena, asignaturas_[i])) noMatriculado(this, nombre, asignaturas_[i]);
        // The marker of more than five periods is accepted from stored rows without the code
        // check; ValidarTipo later refuses to replace it.
        if (codigo != kCodigoMasDeCinco) CompruebaCodigo(codigo);
        fila.setValue(campos_[i], codigo);
        // Blank cells are not recorded. Looking one up later gives an empty string, which is also
        // what an empty cell yields after trimming.
        cargado.insert(campos_[i], codigo);
      }
      temporal->append(fila);
    }
  }
  // The exclusive table used for writing was released at the end of the block above, so the grid
  // can now open the same file. The NOMBRE index gives the order of the rows.
  wwTable1 = TableDataset::openOn(nullptr, this, Principal.PathTerminal, kTemporal, kNombre);
  wwTable1->setObjectName(QStringLiteral("wwTable1"));
  for (int i = 0; i < campos_.size(); ++i) {
    // The grid's column takes what is typed through the code mask; the field has none, so that
    // a row holding the marker of more than five periods can still be posted.
    data::Field* f = wwTable1->field(campos_[i]);
    // The rows above were written without passing through these fields, so this check does not run
    // for them; that is why the load tests each code itself.
    f->onValidate = [this](data::Field& campo) { ValidarTipo(campo); };
    f->setReadOnly(!ColumnaPermitida(asignaturas_[i]));
  }
  // EXPED and ASIGNATURA get no column, yet they stay in the dataset because checking and saving
  // read them from the current row.
  QList<ui::GridColumn> columnas = {
      {.field = kNombre, .title = QStringLiteral("Nombre"), .width = 34, .readOnly = true},
      {.field = QStringLiteral("OPC"), .title = QStringLiteral("Op."), .width = 3,
       .readOnly = true}};
  for (int i = 0; i < campos_.size(); ++i)
    columnas << ui::GridColumn{.field = campos_[i],
                               .title = asignaturas_[i],
                               .width = 4,
                               .readOnly = !ColumnaPermitida(asignaturas_[i]),
                               .upperCase = true,
                               .mask = kMascaraCodigo,
                           .refusal = kCodigoAsistenciaNoValido};
  wwDBGrid1->setDataset(wwTable1);
  wwDBGrid1->setColumns(columnas);
  DBNavigator1->setDataset(wwTable1);
  wwTable1->first();
}

void TFaltasPorGrupoForm::ValidarTipo(data::Field& campo) {
  const QString valor = campo.asString();
  TableDataset& ds = campo.dataset();
  // Finds what the cell held when the group was loaded, by pupil and then by field. A pupil or
  // field not recorded gives an empty string.
  const QString cargado =
      cargados_.value(AllTrim(ds.field(kExped)->asString())).value(campo.name());
  // This comes before the test for blanks, so a cell loaded with the marker of more than five
  // periods cannot be cleared either.
  if (cargado == kCodigoMasDeCinco && core::trimRight(valor) != cargado)
    throw data::ValidationError(kMasDeCincoNoEditable);
  // An empty value passes without the enrolment check, so a code can be deleted from a cell.
  if (SinCodigo(core::trimRight(valor))) return;
  const int i = campos_.indexOf(campo.name());
  const QString asig = i >= 0 ? asignaturas_[i] : campo.name();
  if (!TomaAsignatura(ds.field(kAsignatura)->asString(), asig))
    noMatriculado(this, ds.field(kNombre)->asString(), asig);
  CompruebaCodigo(valor);
}

// ---- saving ----

QList<CeldaFalta> TFaltasPorGrupoForm::Celdas() const {
  // Collects the cells the user may save, changed or not, each with its loaded and its present
  // code. A cell loaded with "1" and then cleared gives the pair "1" and "".
  QList<CeldaFalta> celdas;
  if (!wwTable1) return celdas;
  wwTable1->forEachRow([&] {
    const QString exped = AllTrim(wwTable1->field(kExped)->asString());
    const QString cadena = wwTable1->field(kAsignatura)->asString();
    const QHash<QString, QString> cargado = cargados_.value(exped);
    for (int i = 0; i < campos_.size(); ++i) {
      // Subjects the pupil does not take and other teachers' columns are never written.
      if (!TomaAsignatura(cadena, asignaturas_[i]) || !ColumnaPermitida(asignaturas_[i])) continue;
      celdas << CeldaFalta{exped,
                           wwTable1->field(kNombre)->asString(),
                           sel_.dia,
                           asignaturas_[i],
                           cargado.value(campos_[i]),
                           core::trimRight(wwTable1->field(campos_[i])->asString())};
    }
    return true;
  });
  return celdas;
}

bool TFaltasPorGrupoForm::DescartaCambios(const QString& pregunta) {
  // Text still in the cell editor goes to the row, and checkBrowseMode then posts the row. Without
  // both steps the last code typed would be missing from Celdas and the user might not be asked
  // about it.
  if (wwTable1 && wwTable1->isEditing()) wwDBGrid1->commitEdit();
  if (wwTable1) wwTable1->checkBrowseMode();
  // Read-only, what was typed is committed all the same, but there is nothing it could save.
  if (!wwTable1 || property("Tag").toInt() == common::AccesoLectura) return true;
  return DescartaCeldas(this, Celdas(), pregunta);
}

void TFaltasPorGrupoForm::BotonGuardarClick() {
  if (!wwTable1) return;
  // The code being typed must reach the table before Celdas reads it, or it would be left out of
  // the save.
  wwDBGrid1->commitEdit();
  wwTable1->checkBrowseMode();
  std::optional<FaltasGuardadas> guardadas;
  {
    CursorOcupado ocupado;
    guardadas = GuardaCeldas(Principal.Bases, this, Celdas(), RejillaFaltas::Grupo);
    // An empty result leaves the grid and its codes as they are, so the user can correct them or
    // try again. The inner block restores the cursor before the final message.
    if (!guardadas) return;
  }
  CierraTemporal();
  OcultaControles();
  ActivaSelectores(true);
  // The message is built from sel_, which closing the scratch table does not change.
  const QString donde = pupils::TextoCurso(sel_.nivel, sel_.curso, sel_.grupo) + QStringLiteral(", ") +
                        core::formatDate(sel_.dia);
  ui::showMessage(this, TextoFaltasGuardadas(*guardadas, donde));
}

void TFaltasPorGrupoForm::BotonCancelarClick() {
  if (!DescartaCambios(QStringLiteral("¿CANCELAR sin Guardar las Modificaciones?"))) return;
  CierraTemporal();
  OcultaControles();
  ActivaSelectores(true);
}

// The button takes the same path as the Escape key, which QDialog also sends to reject, so both
// ask about unsaved changes.
void TFaltasPorGrupoForm::BotonCerrarClick() { reject(); }

void TFaltasPorGrupoForm::reject() {
  // Returning without calling QDialog::reject keeps the dialog open with its grid loaded.
  if (!DescartaCambios(QStringLiteral("¿SALIR sin Guardar las Modificaciones?"))) return;
  CierraTemporal();
  QDialog::reject();
}

// ---- a full day of one pupil ----

void TFaltasPorGrupoForm::BotonDiaCompletoClick() {
  // The button acts on the pupil of the current row, so it needs a loaded table with at least one
  // row.
  if (!wwTable1 || wwTable1->isEmpty()) return;
  const QString exped = AllTrim(wwTable1->field(kExped)->asString());
  QStringList asignaturas;
  {
    const QString cadena = CadenaAsignaturas(*AlumAsigTable, exped);
    for (int i = 0; i < cadena.size(); i += 4) asignaturas << AllTrim(cadena.mid(i, 4));
  }
  // The teacher of each subject in this group; a later assignment wins.
  QHash<QString, QString> profesores;
  {
    auto profAsig = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("PROFASIG"),
                                    QStringLiteral("CLAVE"));
    std::vector<Condition> condiciones;
    // Without a turn the condition is left out, so assignments of the group count whatever their
    // turn is.
    if (!sel_.turno.isEmpty())
      condiciones.push_back(Condition::equal(QStringLiteral("TURNO"), sel_.turno));
    condiciones.push_back(Condition::equal(QStringLiteral("NIVEL"), sel_.nivel));
    condiciones.push_back(Condition::equal(QStringLiteral("CURSO"), sel_.curso));
    condiciones.push_back(Condition::equal(QStringLiteral("GRUPO"), sel_.grupo));
    profAsig->setFilter(Condition::all(condiciones));
    profAsig->forEachRow([&] {
      const QString asig = AllTrim(profAsig->field(kAsignatura)->asString());
      // The group's other subjects are skipped, since the timetable is searched for those of this
      // pupil alone.
      if (asignaturas.contains(asig))
        profesores[asig] = profAsig->field(QStringLiteral("CLAVE"))->asString();
      return true;
    });
  }
  // The number goes into the timetable key padded to two places. For the teacher key "AB", a
  // Wednesday and the third hour, the key is "AB 3 3".
  const int diaSemana = sel_.dia.dayOfWeek();  // Monday 1 .. Sunday 7
  QStringList conClase;
  {
    auto clasProf = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("CLASPROF"),
                                    QStringLiteral("CLAVEDH"));
    for (const QString& asig : asignaturas) {
      if (!profesores.contains(asig)) continue;
      // The search stops at the first hour that matches, as one lesson is enough to mark the
      // subject. The same test skips a subject repeated in the pupil's string.
      for (int hora = 1; hora <= kHorasDia && !conClase.contains(asig); ++hora) {
        // The shared timetable key: the code without trailing blanks, then day and hour.
        const QString clave = AllTrim(profesores[asig]) + PadL(QString::number(diaSemana), 2) +
                              PadL(QString::number(hora), 2);
        if (!clasProf->findKey(clave)) continue;
        // The teacher may have another subject or course at that hour, so the entry counts only if
        // subject, level and course agree with the ones sought.
        if (AllTrim(clasProf->field(kAsignatura)->asString()) != asig ||
            data::text(*clasProf, QStringLiteral("NIVEL")) != sel_.nivel ||
            data::text(*clasProf, QStringLiteral("CURSO")) != sel_.curso)
          continue;
        // One lesson can serve several groups: "A, B" splits into "A" and " B", and trimming each
        // part lets group B match.
        const QStringList grupos = clasProf->field(QStringLiteral("GRUPOS"))->asString().split(
            QLatin1Char(','));
        for (const QString& g : grupos)
          if (AllTrim(g) == sel_.grupo) {
            // The break leaves the list of groups; the loop over the hours then ends through its
            // own condition.
            conClase << asig;
            break;
          }
      }
    }
  }
  // A subject without a column, or one the teacher may not change, is passed over.
  for (const QString& asig : conClase) {
    const QString campo = CampoDeAsignatura(asig);
    if (campo.isEmpty() || !ColumnaPermitida(asig)) continue;
    // Puts one hour of unjustified absence in the cell in place of an earlier code, so an R
    // becomes 1. The change stays in the scratch table until the user saves, and cancelling drops
    // it.
    wwTable1->edit();
    wwTable1->field(campo)->setValue(QStringLiteral("1"));
    wwTable1->post();
  }
  wwTable1->refresh();
}

}  // namespace tav::absences
