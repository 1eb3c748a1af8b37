/*
 * Keeps and prints the meetings of one kind of school body, chosen when the form is built and
 * fixed from then on. One filtered dataset is the centre: bound editors write to it, its signals
 * redraw the parts that are not bound, and its hooks fill in and check new rows. For the teachers
 * of a group, the level decides the courses offered, and shift, level and course decide the
 * groups. Printing copies the current meeting and its addressees into two scratch tables and then
 * launches the report, while closing posts whatever is pending.
 */
#include "staff/TConvocatoriasForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/NumeroAlPostear.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "ui/RichText.h"
#include "ui/RichTextEdit.h"

namespace tav::staff {

using data::Condition;
using data::TableDataset;
using dbf::FieldDef;

namespace {

using tav::core::u;

// Sets a field by name in whatever dataset is given. The dataset must already be in insert or edit
// state, so callers append, edit or test isEditing first.
void poner(TableDataset& ds, const char* campo, const QVariant& valor) {
  ds.field(QLatin1String(campo))->setValue(valor);
}

// Neither message asks for Turno: a group may have no shift, and the checks that use these texts
// let it be blank.
constexpr const char* kIncompletoImprimir =
    "Datos incompletos. Al menos, debe indicarse Nivel, Curso y Grupo";
constexpr const char* kIncompletoGuardar =
    "Datos Incompletos. Al menos es preciso indicar Nivel, Curso y Grupo";

// A sorted list without repeats, as the drop-downs show it.
ui::ChoiceList Lista(QStringList valores) {
  // The comparison is exact, so callers trim the values first; otherwise "A" and "A " would both
  // be listed.
  valores.removeDuplicates();
  valores.removeAll(QString());
  // Plain text order by character code, not by number or Spanish collation: "10" comes before "2".
  std::sort(valores.begin(), valores.end());
  ui::ChoiceList out;
  for (const QString& v : valores) out.append({v, v});
  return out;
}

}  // namespace

// The group matters only for kind 6 and must arrive already composed by TextoGrupo. The form also
// calls this without a group when it needs just the caption.
Reunion DatosReunion(QChar tipo, const QString& grupo) {
  switch (tipo.unicode()) {
    case '0':
      return {u("Consejo Escolar"), u("CONSEJO ESCOLAR"), u("del")};
    case '1':
      return {u("Comisión de Convivencia"), u("COMISIÓN DE CONVIVENCIA del Consejo Escolar"),
              u("de la")};
    case '2':
      return {u("Comisión Económica"), u("COMISIÓN ECONÓMICA del Consejo Escolar"), u("de la")};
    case '3':
      return {u("Comisión Act. Extraescolares"),
              u("COMISIÓN DE ACTIV. EXTRAESCOLARES del Consejo Escolar"), u("de la")};
    case '4':
      return {u("Claustro de Profesores"), u("CLAUSTRO DE PROFESORES"), u("del")};
    case '5':
      return {u("Comisión de Coordinación Pedagógica"), u("COMISIÓN DE COORDINACIÓN PEDAGÓGICA"),
              u("de la")};
    case '6':
      // With "M-1-ESO-A" the name becomes "EQUIPO DOCENTE DEL GRUPO M-1-ESO-A". The article stays
      // empty for this kind.
      return {u("Equipo Docente de un Grupo"), u("EQUIPO DOCENTE DEL GRUPO ") + grupo, QString()};
  }
  // An unknown kind gives three empty texts, not an error.
  return {};
}

// Only an empty shift drops its dash. With all four parts blank the result is "--", which is
// harmless for the other kinds because DatosReunion ignores the group there; for kind 6 the
// printing code checks the parts beforehand.
QString TextoGrupo(const QString& turno, const QString& curso, const QString& nivel,
                   const QString& grupo) {
  const QString resto = curso + QLatin1Char('-') + nivel + QLatin1Char('-') + grupo;
  return turno.isEmpty() ? resto : turno + QLatin1Char('-') + resto;
}

// Each group of kinds reads a different table: the council list for 0 to 3, the teachers for 4 and
// 5, and the teaching load for 6. The shift, level, course and group are used for kind 6 alone. An
// unknown kind yields an empty list. Within the row callbacks, returning true goes on to the next
// row, so an early return skips just that one.
QList<Convocado> Convocados(common::ContextoPrincipal& p, QChar tipo, const QString& turno,
                            const QString& nivel, const QString& curso, const QString& grupo) {
  QList<Convocado> out;
  if (tipo >= QLatin1Char('0') && tipo <= QLatin1Char('3')) {
    // Indexed by the digit of the kind: '2' picks "C_ECONOMIC", the flag that marks a council
    // member as belonging to that commission. Kind '0' has no flag, and the null entry lets every
    // council row through. A new entry must keep this order.
    static const char* const kComision[] = {nullptr, "C_DISCIPLI", "C_ECONOMIC", "C_ACTIVID"};
    const char* comision = kComision[tipo.digitValue()];
    auto consejo = data::openTable(p.Bases, data::kTavDatos, "CESCOLAR");
    consejo->forEachRow([&] {
      if (!comision || consejo->field(QLatin1String(comision))->asBoolean())
        out.append({data::text(*consejo, "NOMBRE").trimmed(),
                    data::text(*consejo, "SEXO").trimmed(),
                    data::text(*consejo, "TIPO").trimmed()});
      return true;
    });
  } else if (tipo == QLatin1Char('4') || tipo == QLatin1Char('5')) {
    auto profes = data::openTable(p.Bases, data::kTavDatos, "PROFESOR", "NOMBRE");
    auto dptos = data::openTable(p.Bases, data::kTavDatos, "DPTOS", "CODIGO");
    profes->forEachRow([&] {
      // The members are this year's teachers: not those of other years, nor those on leave.
      if (!profes->field(QStringLiteral("PROFACTUAL"))->asBoolean()) return true;
      // Kind 5 narrows the teachers to department heads; either of the two head flags is enough.
      if (tipo == QLatin1Char('5') && !profes->field(QStringLiteral("JDEPARTAM"))->asBoolean() &&
          !profes->field(QStringLiteral("JDPTO_FP"))->asBoolean())
        return true;
      const QString dpto = data::text(*profes, "DEPARTAMEN").trimmed();
      // A teacher without a department, or with a code that DPTOS does not have, is still
      // summoned, just with no standing under the name.
      const QVariant nombre =
          dpto.isEmpty() ? QVariant() : dptos->lookup(QStringLiteral("CODIGO"), dpto, QStringLiteral("DPTO"));
      out.append({data::text(*profes, "NOMBRE").trimmed(), data::text(*profes, "SEXO").trimmed(),
                  nombre.isNull()
                      ? QString()
                      : QStringLiteral("Departamento de ") + nombre.toString().trimmed()});
      return true;
    });
  } else if (tipo == QLatin1Char('6')) {
    auto clases = data::openTable(p.Bases, data::kTavDatos, "PROFASIG", "CLAVE");
    auto profes = data::openTable(p.Bases, data::kTavDatos, "PROFESOR", "CLAVE");
    auto asignaturas = data::openTable(p.Bases, data::kTavDatos, "ASIGNOM", "COD");
    clases->forEachRow([&] {
      // The four parts are compared whole and trimmed, the shift included: a blank shift matches
      // only load rows whose shift is blank too.
      if (data::text(*clases, "TURNO").trimmed() != turno ||
          data::text(*clases, "NIVEL").trimmed() != nivel ||
          data::text(*clases, "CURSO").trimmed() != curso ||
          data::text(*clases, "GRUPO").trimmed() != grupo)
        return true;
      const QString clave = data::text(*clases, "CLAVE").trimmed();
      const QVariant nombre = profes->lookup(QStringLiteral("CLAVE"), clave, QStringLiteral("NOMBRE"));
      // A load row whose teacher code is not in PROFESOR has no name to print, so it is left out.
      if (nombre.isNull()) return true;
      const QString sexo =
          profes->lookup(QStringLiteral("CLAVE"), clave, QStringLiteral("SEXO")).toString().trimmed();
      const QString cod = data::text(*clases, "ASIGNATURA").trimmed();
      const QVariant asignatura =
          cod.isEmpty() ? QVariant()
                        : asignaturas->lookup(QStringLiteral("COD"), cod, QStringLiteral("ASIGNATURA"));
      // The subject becomes the standing, worded by sex: "H" with "Música" gives "Profesor de
      // Música", and another value gives "Profesora de Música". If the subject is not found, the
      // teacher is listed with an empty standing.
      out.append({nombre.toString().trimmed(), sexo,
                  asignatura.isNull()
                      ? QString()
                      : (sexo == QLatin1String("H") ? QStringLiteral("Profesor de ")
                                                    : QStringLiteral("Profesora de ")) +
                            asignatura.toString().trimmed()});
      return true;
    });
  }
  return out;
}

// The kind is the first character of TipoReunion, or '0' when that is empty. The order of the
// steps matters: the dataset must exist before the controls that bind to it, and the controls
// before PreparaGrupo and Conectar, which use their pointers. MuestraFila is hooked to the dataset
// from the opening on, so nothing may move or edit the dataset until the labels and text boxes
// have been created.
TConvocatoriasForm::TConvocatoriasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent),
      Principal(principal),
      Tipo(principal.TipoReunion.isEmpty() ? QLatin1Char('0') : principal.TipoReunion.at(0)) {
  setObjectName(QStringLiteral("ConvocatoriasForm"));
  setWindowTitle(DatosReunion(Tipo).titulo);
  AbrirConvocatorias();
  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addLayout(CrearCabecera());
  cuerpo->addLayout(CrearDatos());
  cuerpo->addWidget(
      new QLabel(u("Haga un doble clic sobre el texto deseado para editar su contenido"), this));
  cuerpo->addLayout(CrearTextos(), 1);
  cuerpo->addLayout(CrearPie());
  resize(900, 640);
  PreparaGrupo();
  Conectar();
  ConvocatoriaCCE->first();
  // Called outright so that the unbound parts are filled even if first() had no row to move to.
  MuestraFila();
}

// The meetings of the body (CONV_CE), numbered as they are written.
void TConvocatoriasForm::AbrirConvocatorias() {
  ConvocatoriaCCE = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                         QStringLiteral("CONV_CE"));
  ConvocatoriaCCE->setObjectName(QStringLiteral("ConvocatoriaCCE"));
  // The navigator, the search and the row count all work through this filter, so they see the
  // meetings of this kind alone.
  ConvocatoriaCCE->setFilter(Condition::equal(QStringLiteral("ORGANO"), QString(Tipo)));
  // The day is proposed on a new row but the hour is not, so the user has to enter an hour before
  // the meeting can be stored.
  ConvocatoriaCCE->field(QStringLiteral("DIA"))->setRequired(true);
  ConvocatoriaCCE->field(QStringLiteral("HORA"))->setRequired(true);
  ConvocatoriaCCE->afterInsert = [this](TableDataset&) { ConvocatoriaCCEAfterInsert(); };
  ConvocatoriaCCE->beforePost = [this](TableDataset&) { ConvocatoriaCCEBeforePost(); };
  // The number shown on a new meeting is a proposal: it is given for good as the row is written,
  // under a lock, in the series of its body, so two workstations never write the same one.
  common::NumeraAlPostear(*ConvocatoriaCCE, QStringLiteral("NUMERO"), {}, 10000,
                          QStringLiteral("ORGANO"));
  ConvocatoriaCCE->field(QStringLiteral("NIVEL"))->onChange = [this](data::Field&) {
    wwDBComboBoxNivelesChange();
  };
  // Shift and course share one handler because each of them changes which groups can be chosen.
  for (const char* c : {"TURNO", "CURSO"})
    ConvocatoriaCCE->field(QLatin1String(c))->onChange = [this](data::Field&) {
      wwDBCursoBoxEditChange();
    };
  connect(ConvocatoriaCCE, &TableDataset::scrolled, this,
          [this] { ui::guarded(this, [this] { MuestraFila(); }); });
  // Inserting, cancelling or posting can change what the row shows without a move, so a change of
  // state redraws as well as a scroll.
  connect(ConvocatoriaCCE, &TableDataset::stateChanged, this,
          [this] { ui::guarded(this, [this] { MuestraFila(); }); });
}

// The title with the navigator, the search and the notice's print.
QLayout* TConvocatoriasForm::CrearCabecera() {
  auto* arriba = new QHBoxLayout;
  Navegador = new ui::DbNavigator(this);
  Navegador->setObjectName(QStringLiteral("Navegador"));
  // There is no edit button among these: a row enters edit through its bound controls, or through
  // EditaTexto for the two long texts.
  Navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                        ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                        ui::NavButton::Post | ui::NavButton::Cancel);
  Navegador->setDataset(ConvocatoriaCCE);
  BotonBuscarAlumno = new QPushButton(QStringLiteral("Buscar"), this);
  BotonBuscarAlumno->setObjectName(QStringLiteral("BotonBuscarAlumno"));
  BotonBuscarAlumno->setToolTip(u("Búsqueda de Acuerdos"));
  BitBtn3 = new QPushButton(QStringLiteral("C&onvocatoria"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  BitBtn3->setToolTip(u("Imprimir Hojas de convocatoria de la reunión"));
  BotonCerrar = ui::speedButton(this, QStyle::SP_DialogCloseButton, u("Volver al Menú Principal"),
                                QStringLiteral("BotonCerrar"));
  auto* titulo = new QLabel(DatosReunion(Tipo).titulo, this);
  // The label's own font is copied, changed and set back, so the size follows the user's settings:
  // a 9 point font becomes 12.
  QFont negrita = titulo->font();
  negrita.setBold(true);
  negrita.setPointSize(negrita.pointSize() + 3);
  titulo->setFont(negrita);
  arriba->addWidget(titulo, 1);
  arriba->addWidget(Navegador);
  arriba->addWidget(BotonBuscarAlumno);
  arriba->addWidget(BitBtn3);
  arriba->addWidget(BotonCerrar);
  return arriba;
}

// The meeting's number, day, hour, place, whether extraordinary, and the group it is for.
QLayout* TConvocatoriasForm::CrearDatos() {
  // The grid has seven columns, 0 to 6. The place fills columns 1 to 6 of the second row, and the
  // group controls span all seven of the third.
  auto* datos = new QGridLayout;
  NumeroLabel = new QLabel(this);
  NumeroLabel->setObjectName(QStringLiteral("NumeroLabel"));
  QFont negrita = NumeroLabel->font();  // as the title's
  negrita.setBold(true);
  negrita.setPointSize(negrita.pointSize() + 3);
  NumeroLabel->setFont(negrita);
  auto* dia = new ui::DbDateEdit(this);
  dia->setObjectName(QStringLiteral("DiaEdit"));
  dia->setField(ConvocatoriaCCE, QStringLiteral("DIA"));
  auto* hora = new ui::DbEdit(this);
  hora->setObjectName(QStringLiteral("HoraEdit"));
  hora->setField(ConvocatoriaCCE, QStringLiteral("HORA"));
  hora->setMaximumWidth(70);
  auto* lugar = new ui::DbEdit(this);
  lugar->setObjectName(QStringLiteral("LugarEdit"));
  lugar->setField(ConvocatoriaCCE, QStringLiteral("LUGAR"));
  lugar->setUpperCase(true);
  auto* extra = new ui::DbCheckBox(QStringLiteral("Conv. Extraordinaria"), this);
  extra->setObjectName(QStringLiteral("ExtraordCheckBox"));
  extra->setField(ConvocatoriaCCE, QStringLiteral("EXTRAORD"));
  datos->addWidget(new QLabel(u("Nº"), this), 0, 0);
  datos->addWidget(NumeroLabel, 0, 1);
  datos->addWidget(new QLabel(u("Día"), this), 0, 2);
  datos->addWidget(dia, 0, 3);
  datos->addWidget(new QLabel(QStringLiteral("Hora"), this), 0, 4);
  datos->addWidget(hora, 0, 5);
  datos->addWidget(extra, 0, 6);
  datos->addWidget(new QLabel(QStringLiteral("Lugar"), this), 1, 0);
  datos->addWidget(lugar, 1, 1, 1, 6);
  datos->addLayout(CrearGrupo(), 2, 0, 1, 7);
  return datos;
}

// The group a meeting of the teachers of one group is for: shift, level, course and group.
QLayout* TConvocatoriasForm::CrearGrupo() {
  // These controls are created for every kind and merely hidden when they do not apply, so the
  // rest of the form can use the pointers without testing them.
  TurnoLabel = new QLabel(QStringLiteral("Turno"), this);
  NivelLabel = new QLabel(QStringLiteral("Nivel"), this);
  CursoLabel = new QLabel(QStringLiteral("Curso"), this);
  GrupoLabel = new QLabel(QStringLiteral("Grupo"), this);
  TurnoEdit = new ui::DbEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setField(ConvocatoriaCCE, QStringLiteral("TURNO"));
  TurnoEdit->setUpperCase(true);
  TurnoEdit->setMaximumWidth(40);
  // Binds each list to its field but leaves it empty: the levels come from PreparaGrupo, the
  // courses and groups from the change handlers.
  auto combo = [this](const char* nombre, const char* campo) {
    auto* c = new ui::DbComboBox(this);
    c->setObjectName(QLatin1String(nombre));
    c->setField(ConvocatoriaCCE, QLatin1String(campo));
    return c;
  };
  wwDBComboBoxNiveles = combo("wwDBComboBoxNiveles", "NIVEL");
  wwDBCursoBoxEdit = combo("wwDBCursoBoxEdit", "CURSO");
  GrupoComboBox = combo("GrupoComboBox", "GRUPO");
  auto* grupo = new QHBoxLayout;
  for (auto [etiqueta, control] :
       {std::pair<QLabel*, QWidget*>{TurnoLabel, TurnoEdit}, {NivelLabel, wwDBComboBoxNiveles},
        {CursoLabel, wwDBCursoBoxEdit}, {GrupoLabel, GrupoComboBox}}) {
    grupo->addWidget(etiqueta);
    grupo->addWidget(control);
  }
  grupo->addStretch();
  return grupo;
}

// The agenda and the resolutions, side by side.
QLayout* TConvocatoriasForm::CrearTextos() {
  auto* textos = new QHBoxLayout;
  // The boxes are read-only and not bound to the memo fields. MuestraFila and EditaTexto put the
  // text in them, so any new code that changes a memo must refresh its box too.
  auto caja = [&](const QString& titulo, const char* nombre) {
    auto* g = new QGroupBox(titulo, this);
    auto* l = new QVBoxLayout(g);
    auto* r = new ui::RichTextEdit(g);
    r->setObjectName(QLatin1String(nombre));
    r->setReadOnly(true);
    l->addWidget(r);
    textos->addWidget(g);
    return r;
  };
  wwDBRichEdit1 = caja(u("Orden del día"), "wwDBRichEdit1");
  wwDBRichEdit2 = caja(QStringLiteral("Acuerdos"), "wwDBRichEdit2");
  return textos;
}

QLayout* TConvocatoriasForm::CrearPie() {
  auto* pie = new QHBoxLayout;
  CopiaRegistro = new QCheckBox(QStringLiteral("Incluir copia para el Registro"), this);
  CopiaRegistro->setObjectName(QStringLiteral("CopiaRegistro"));
  // Ticked by default; BitBtn3Click reads it to decide whether the addressees get an extra blank
  // row.
  CopiaRegistro->setChecked(true);
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  pie->addWidget(CopiaRegistro);
  pie->addStretch();
  pie->addWidget(BotonGuardar);
  pie->addWidget(BotonCerrar2);
  return pie;
}

// The group's controls show only for the meetings of the teachers of one group, with the levels
// to choose from.
void TConvocatoriasForm::PreparaGrupo() {
  const bool grupoVisible = Tipo == QLatin1Char('6');
  ui::showControls({TurnoLabel, NivelLabel, CursoLabel, GrupoLabel, TurnoEdit, wwDBComboBoxNiveles,
                    wwDBCursoBoxEdit, GrupoComboBox},
                   grupoVisible);
  if (grupoVisible) {
    QStringList niveles;
    auto n = data::openTable(Principal.Bases, data::kTavDatos, "NIVELES", "NIVELES");
    n->forEachRow([&] {
      niveles << data::text(*n, "NIVELES").trimmed();
      return true;
    });
    ui::ChoiceList items;
    // The levels keep the order of the table's index; passing them through Lista would sort them
    // as text.
    for (const QString& v : niveles) items.append({v, v});
    wwDBComboBoxNiveles->setItems(items);
  }
}

void TConvocatoriasForm::Conectar() {
  for (QPushButton* b : {BotonGuardar}) ui::setWritesData(b);
  // The handlers may throw, for instance when a row is refused on posting, so they are connected
  // through the guard and the exception does not reach Qt's event loop.
  ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TConvocatoriasForm::BitBtn3Click);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TConvocatoriasForm::BotonGuardarClick);
  ui::connectGuarded(BotonBuscarAlumno, &QPushButton::clicked, this,
                     &TConvocatoriasForm::BotonBuscarAlumnoClick);
  connect(wwDBRichEdit1, &ui::RichTextEdit::doubleClicked, this,
          [this] { ui::guarded(this, [this] { wwDBRichEdit1DblClick(); }); });
  connect(wwDBRichEdit2, &ui::RichTextEdit::doubleClicked, this,
          [this] { ui::guarded(this, [this] { wwDBRichEdit2DblClick(); }); });
  // Both closing buttons reject, and QDialog takes that through done(), so leaving with either of
  // them still posts a pending row.
  connect(BotonCerrar, &QToolButton::clicked, this, &QDialog::reject);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
}

// Nothing is freed by hand: the controls have the form or one of its boxes as parent, and Qt
// deletes them with it.
TConvocatoriasForm::~TConvocatoriasForm() = default;

// Trimmed because stored values may carry padding: "ESO " must equal the "ESO" of the lists. It
// reads the current row, including values not yet posted.
QString TConvocatoriasForm::Valor(const char* campo) const {
  return data::text(*ConvocatoriaCCE, campo).trimmed();
}

void TConvocatoriasForm::MuestraFila() {
  // An empty table can still have a first row being inserted, which is why isEditing is accepted
  // as well below. With neither, the number and both texts are blanked so that nothing stays from
  // the previous row.
  const bool hay = ConvocatoriaCCE->isActive() && !ConvocatoriaCCE->isEmpty();
  NumeroLabel->setText(hay || ConvocatoriaCCE->isEditing() ? Valor("NUMERO") : QString());
  wwDBRichEdit1->setRtf(hay || ConvocatoriaCCE->isEditing() ? Valor("ORDENDIA") : QString());
  wwDBRichEdit2->setRtf(hay || ConvocatoriaCCE->isEditing() ? Valor("ACUERDOS") : QString());
  if (Tipo == QLatin1Char('6')) {
    // Levels go first: that handler may clear the course, and the groups are looked up by the
    // course that remains.
    wwDBComboBoxNivelesChange();
    wwDBCursoBoxEditChange();
  }
}

// Proposes the next number of this kind and fills the fields the user does not type. The highest
// number is read through a second dataset, ordered by NUMERO, so the form's own cursor stays on
// the new row. If the last meeting is 7 the proposal is 8; with no meetings last() fails and the
// proposal is 1.
void TConvocatoriasForm::ConvocatoriaCCEAfterInsert() {
  auto anteriores = data::openTable(Principal.Bases, data::kTavDatos, "CONV_CE", "NUMERO");
  anteriores->setFilter(Condition::equal(QStringLiteral("ORGANO"), QString(Tipo)));
  const int ultimo =
      anteriores->last() ? anteriores->field(QStringLiteral("NUMERO"))->asInteger() : 0;
  TableDataset& c = *ConvocatoriaCCE;
  poner(c, "NUMERO", ultimo + 1);
  poner(c, "DIA", Hoy());
  // Without the kind the new row would fall outside the form's filter, and its number could not be
  // assigned within the right series.
  poner(c, "ORGANO", QString(Tipo));
  poner(c, "EXTRAORD", false);
  // The number label is not bound to the field, so the proposal appears only after this call.
  MuestraFila();
}

// Throwing here stops the post whichever way it was started: the save button, the navigator or the
// closing of the form. Other kinds have no group and pass unchecked.
void TConvocatoriasForm::ConvocatoriaCCEBeforePost() {
  if (Tipo == QLatin1Char('6') &&
      (Valor("NIVEL").isEmpty() || Valor("CURSO").isEmpty() || Valor("GRUPO").isEmpty()))
    throw data::ValidationError(u(kIncompletoGuardar));
}

// Reloads the courses of the row's level; with no level the list is empty. The field hooks are set
// for every kind, hence the early return for those without a group.
void TConvocatoriasForm::wwDBComboBoxNivelesChange() {
  if (Tipo != QLatin1Char('6')) return;
  QStringList cursos;
  const QString nivel = Valor("NIVEL");
  if (!nivel.isEmpty()) {
    auto nc = data::openTable(Principal.Bases, data::kTavDatos, "NIVCUR", "NIVEL");
    nc->setFilter(Condition::equal(QStringLiteral("NIVEL"), nivel));
    nc->forEachRow([&] {
      cursos << data::text(*nc, "CURSO").trimmed();
      return true;
    });
  }
  const ui::ChoiceList lista = Lista(cursos);
  // A stored course that the new level lacks is cleared. If the level now offers "1" and "2", a
  // "4" is emptied and a "1" stays.
  const QString curso = Valor("CURSO");
  // Only while the row is being changed: browsing an older meeting leaves it as stored.
  if (!curso.isEmpty() && !cursos.contains(curso) && ConvocatoriaCCE->isEditing())
    poner(*ConvocatoriaCCE, "CURSO", QString());
  wwDBCursoBoxEdit->setItems(lista);
}

// Reloads the groups for the row's shift, level and course, reading the fields and not the
// controls. Without level or course the list is empty, though a blank shift is accepted and
// matched as blank.
void TConvocatoriasForm::wwDBCursoBoxEditChange() {
  if (Tipo != QLatin1Char('6')) return;
  const QString turno = Valor("TURNO"), nivel = Valor("NIVEL"), curso = Valor("CURSO");
  QStringList grupos;
  if (!nivel.isEmpty() && !curso.isEmpty()) {
    auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, "ALUMNOS", "TNCG");
    alumnos->setFilter(Condition::equal(QStringLiteral("TURNO"), turno) &&
                       Condition::equal(QStringLiteral("NIVEL"), nivel) &&
                       Condition::equal(QStringLiteral("CURSO"), curso));
    // There is one row per pupil, so a group of 30 pupils adds its letter 30 times; Lista reduces
    // them to one.
    alumnos->forEachRow([&] {
      grupos << data::text(*alumnos, "GRUPO").trimmed();
      return true;
    });
  }
  const QString grupo = Valor("GRUPO");
  // With level or course missing no group qualifies, so while the row is being edited a leftover
  // group is cleared too.
  if (!grupo.isEmpty() && !grupos.contains(grupo) && ConvocatoriaCCE->isEditing())
    poner(*ConvocatoriaCCE, "GRUPO", QString());
  GrupoComboBox->setItems(Lista(grupos));
}

void TConvocatoriasForm::BitBtn3Click() {
  // Edits under way are taken in first, and a refusal stops the printing. Nothing is posted by
  // this method itself, and a row still being edited is accepted, so the notice can be printed
  // from a meeting not yet saved.
  if (!ui::commitEdits(ConvocatoriaCCE)) return;
  TableDataset& c = *ConvocatoriaCCE;
  if (!c.isEditing() && c.isEmpty()) return;
  const QString turno = Valor("TURNO"), nivel = Valor("NIVEL"), curso = Valor("CURSO"),
                grupo = Valor("GRUPO");
  // The rule of the post is tested again because the row may never have been posted. Here it ends
  // in a message and not in an exception.
  if (Tipo == QLatin1Char('6') && (nivel.isEmpty() || curso.isEmpty() || grupo.isEmpty())) {
    ui::information(this, u(kIncompletoImprimir));
    return;
  }
  const Reunion r = DatosReunion(Tipo, TextoGrupo(turno, curso, nivel, grupo));
  {
    // The heading of the notice is a single row. The enclosing braces destroy the dataset before
    // the report is launched, so the form no longer has the table open by then.
    data::createScratchTable(
        Principal.Bases, data::kTavTerminal, QStringLiteral("TempCCE"),
        {FieldDef::D(QStringLiteral("DIA")), FieldDef::C(QStringLiteral("HORA"), 5),
         FieldDef::C(QStringLiteral("LUGAR"), 25), FieldDef::M(QStringLiteral("ORDENDIA")),
         FieldDef::C(QStringLiteral("ORGANO"), 60), FieldDef::C(QStringLiteral("CODIGO"), 1),
         FieldDef::C(QStringLiteral("TTO"), 10), FieldDef::L(QStringLiteral("EXTRAORD"))});
    TableDataset cab(&Principal.Bases);
    cab.setDatabaseName(data::kTavTerminal);
    cab.setTableName(QStringLiteral("TempCCE"));
    cab.open();
    cab.append();
    for (const char* campo : {"DIA", "HORA", "EXTRAORD", "LUGAR"})
      poner(cab, campo, c.field(QLatin1String(campo))->value());
    // The report prints memos as plain text: the agenda goes with its paragraphs and bullets.
    poner(cab, "ORDENDIA", ui::RtfToPlainText(c.field(QStringLiteral("ORDENDIA"))->asString()));
    poner(cab, "CODIGO", QString(Tipo));
    // ORGANO changes meaning here: in CONV_CE it holds the one-character kind, in this table the
    // printed name, while the kind goes to CODIGO. The longest fixed name, that of the
    // extracurricular commission, has 53 characters and fits the 60 declared.
    poner(cab, "ORGANO", r.organo);
    poner(cab, "TTO", r.tto);
    cab.post();
  }
  {
    data::createScratchTable(
        Principal.Bases, data::kTavTerminal, QStringLiteral("TempCCE2"),
        {FieldDef::C(QStringLiteral("NOMBRE"), 45), FieldDef::C(QStringLiteral("SEXO"), 1),
         FieldDef::C(QStringLiteral("TIPO"), 45)},
        {common::makeTag(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), false, false)});
    TableDataset lineas(&Principal.Bases);
    lineas.setDatabaseName(data::kTavTerminal);
    lineas.setTableName(QStringLiteral("TempCCE2"));
    lineas.open();
    for (const Convocado& x : Convocados(Principal, Tipo, turno, nivel, curso, grupo)) {
      lineas.append();
      // Texts are cut to the widths declared above. "Departamento de " takes 16 of the 45
      // characters of TIPO, which leaves 29 for the department's name.
      poner(lineas, "NOMBRE", x.NOMBRE.left(45));
      poner(lineas, "SEXO", x.SEXO.left(1));
      poner(lineas, "TIPO", x.TIPO.left(45));
      lineas.post();
    }
    // As the notice has a page per addressee, the blank row adds one without a name: 12 members
    // give 13 rows.
    if (CopiaRegistro->isChecked()) {
      // A blank row, kept although nothing is typed in it.
      lineas.append();
      lineas.markModified();
      lineas.post();
    }
  }
  // Must come last, since the report takes its data from the two tables just written and receives
  // no other argument than its name.
  Principal.Servicios().LanzarInforme(QStringLiteral("ConvCE.TLD"));
}

// With no row in edit there is nothing to store and the button does nothing. A refused post leaves
// the row in edit for the user to correct.
void TConvocatoriasForm::BotonGuardarClick() {
  if (!ui::commitEdits(ConvocatoriaCCE)) return;
  if (ConvocatoriaCCE->isEditing()) ConvocatoriaCCE->post();
}

// Opens one of the two memos in the rich-text editor and puts the result in the row. The row is
// not posted here: it stays in edit until it is saved, cancelled or the form closes.
void TConvocatoriasForm::EditaTexto(ui::RichTextEdit* caja, const char* campo,
                                    const QString& titulo) {
  if (!ConvocatoriaCCE->canModify()) return;
  ui::RichTextDialog dialogo(titulo, Valor(campo), this);
  const int r = MostrarDialogo ? MostrarDialogo(dialogo) : dialogo.exec();
  // Cancelling returns before the row is put in edit, so merely looking at a text changes nothing.
  if (r != QDialog::Accepted) return;
  if (!ConvocatoriaCCE->isEditing()) ConvocatoriaCCE->edit();
  poner(*ConvocatoriaCCE, campo, dialogo.rtf());
  // The box is set after the field because edit() changes the dataset's state, which can redraw
  // the box with the text the row had before.
  caja->setRtf(dialogo.rtf());
}

void TConvocatoriasForm::wwDBRichEdit1DblClick() {
  EditaTexto(wwDBRichEdit1, "ORDENDIA", u("Orden del día"));
}

void TConvocatoriasForm::wwDBRichEdit2DblClick() {
  EditaTexto(wwDBRichEdit2, "ACUERDOS", QStringLiteral("Acuerdos"));
}

void TConvocatoriasForm::BotonBuscarAlumnoClick() {
  const std::optional<QString> buscado = Principal.Servicios().PreguntarTexto(
      this, QStringLiteral("Buscar Acuerdos"), QStringLiteral("Texto a buscar"), QString());
  // Cancelling gives no value and a blank text would match every meeting, so both end the search
  // without a message.
  if (!buscado || buscado->trimmed().isEmpty()) return;
  TableDataset& c = *ConvocatoriaCCE;
  // Settles a row in edit before the search, which may move away from it.
  c.checkBrowseMode();
  // From the row after the current one, round to the start.
  const int n = c.recordCount(), desde = c.currentRow();
  for (int paso = 1; paso <= n; ++paso) {
    // With 5 rows and the current one at 3, the steps visit 4, 0, 1, 2 and finally 3 itself, so
    // repeating a search goes on to the next match. With no rows the loop never runs and the
    // remainder is not computed.
    const int fila = (desde + paso) % n;
    // The text is searched without its RTF codes, which would otherwise match words such as "par".
    // valueAt reads each row without moving to it, so a failed search leaves the user on the same
    // meeting.
    const QString acuerdos = ui::RtfToPlainText(
        c.valueAt(fila, c.field(QStringLiteral("ACUERDOS"))->index()).toString());
    if (acuerdos.contains(buscado->trimmed(), Qt::CaseInsensitive)) {
      c.moveToRow(fila);
      return;
    }
  }
  ui::information(this, QStringLiteral("No encontrado"));
}

// QDialog brings accept, reject and the window's close button here, so this one place covers every
// way out. For example, a group meeting without its course makes the post throw, the guard reports
// failure and the form stays open.
void TConvocatoriasForm::done(int r) {
  // A pending row is posted on closing; if it is refused the form stays open on it.
  if (!ui::guarded(this, [this] {
        if (ui::commitEdits(ConvocatoriaCCE) && ConvocatoriaCCE->isEditing())
          ConvocatoriaCCE->post();
      }))
    return;
  QDialog::done(r);
}

}  // namespace tav::staff
