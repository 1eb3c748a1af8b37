// The teacher record: its bars, the header with the photograph, and its pages.
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "common/Ayuda.h"
#include "common/CamposPagina.h"
#include "common/ContextoPrincipal.h"
#include "common/Ficha.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "staff/PaginaHorario.h"
#include "staff/TDatosProfeForm.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using tav::ui::ChoiceList;
using tav::ui::GridColumn;
using tav::ui::NavButton;

namespace {

constexpr int kTemaAyuda = 0;  // the record's help topic: no help file yet

using tav::core::u;

// ---- the page "Resumen" ----

struct Cubo {
  // Field name in plain ASCII, since CrearResumen passes it through QLatin1String.
  const char* campo;
  // Label with accented letters, so it has to go through u(); QLatin1String would garble the
  // accents.
  const char* etiqueta;
};
// In the order the page shows them, each list followed by its total.
constexpr Cubo kCubosDocencia[] = {
    {"La", "Horas de docencia directa con un grupo "},
    {"Lb", "Clases a Alumnos con evaluación negativa"},
    {"Le", "Laboratorios. desdobles idioma"},
    {"Lf", "Profundización o problemas aprendizaje"},
};
// The length of this list counts in CrearResumen: four entries here, four in kCubosDocencia and
// three total lines make the eleven rows of the left side. Adding or removing one means changing
// the 11 used there.
constexpr Cubo kCubosReduccion[] = {
    {"Lc", "Jefatura Departamento  o de Familia Profesional."},
    {"Ld", "Tutoría de alumnos, encargado otras actividades"},
    {"Lg", "Dedicación a Dirección, Secreataría, JE, D.Orient."},
    {"Lh", "Otras: Orientación, FCT, Recreos, Serv. Comun..."},
};
// Thirteen entries and their total fill rows 0 to 13 on the right side of the summary. Row 14
// holds the note and the button, so one more entry would push the total into the button's cell.
constexpr Cubo kCubosComplementarias[] = {
    {"Ca", "Guardias"},
    {"Cb", "Biblioteca"},
    {"Cc", "Reunión Departamento"},
    {"Cd", "Despacho y reuniones Equipo Directivo"},
    {"Ce", "Reuniones tutores, Tutoría Padres, ..."},
    {"Cf", "Representante CE y CPR"},
    {"Cg", "Tutoria profesores en prácticas"},
    {"Ch", "Reunión Eq. docentes Proy. Institucionales"},
    {"Ci", "Col. Act. Complementarias y Extraescolares"},
    {"Cj", "Preparación de Prácticas"},
    {"Ck", "Resp.Activ. Deportivas o Culturales"},
    {"Cl", "Seguimiento Formación en C. de trabajo"},
    {"Cm", "Compensación H. lectivas"},
};

// Serves as the headings of the hours table, which takes the first six, and as both the label and
// the stored value of the tutoring day combos. A changed spelling would no longer match the days
// already stored in the rows.
const char* const kDias[] = {"Lunes",   "Martes", "Miercoles", "Jueves",
                             "Viernes", "Sábado", "Domingo"};
// Field name prefixes in the same order as kDias, so that one index gives both the heading and the
// field. They stop at Saturday, as the hours table does.
const char* const kPrefijosDia[] = {"LUNES", "MARTES", "MIERCOL", "JUEVES", "VIERNES", "SABADO"};

// Builds the bound controls of one page; each is named after its field.
using Campos = tav::common::CamposPagina;

// A read-only box showing a number of the teacher row.
QLineEdit* cajaHoras(QWidget* padre) {
  // A plain line edit and not a bound control: its text is set by a function kept in Horas_, and
  // being read-only it has nothing to send back to the row.
  auto* e = new QLineEdit(padre);
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  e->setMaximumWidth(ui::widthForChars(e, 7, 12));
  return e;
}

}  // namespace

// Builds the upper bar with the buttons that search, sort, print and close, and the navigator of
// the teacher table. wwProfesTable must be set before this runs, because the navigator is tied to
// it here.
QWidget* TDatosProfeForm::CrearBarra() {
  // The builder lives on the stack and ends with this method; the widget it made is what the
  // caller receives.
  common::BarraFicha barra(this);
  QHBoxLayout* l = barra.layout();
  barra.rapido(QStyle::SP_FileDialogContentsView, QStringLiteral("Buscar Profesor/a"),
               "BotonBuscar", [this] { BotonBuscarClick(); });
  barra.rapido(QStyle::SP_FileDialogListView, QStringLiteral("Buscar un profesor/a"),
               "BotonBusquedaSecuencial", [this] { BotonBusquedaSecuencialClick(); });
  CheckBox1 = new QCheckBox(QStringLiteral("Sólo Profes. Curso Actual"), barra.widget());
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setToolTip(QStringLiteral("Mostrar sólo los profesores del curso actual"));
  // Connected to clicked and not to toggled, so a setChecked() from code moves the tick without
  // running SoloCursoActual again.
  tav::ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this,
                          [this] { SoloCursoActual(CheckBox1->isChecked()); });
  l->addWidget(CheckBox1);
  barra.rapido(QStyle::SP_ArrowDown, QStringLiteral("Ordenar por nombre"), "BotonOrdenNombre",
               [this] { OrdenarPor(QStringLiteral("NOMBRE")); });
  barra.rapido(QStyle::SP_ArrowRight, QStringLiteral("Ordenar por clave"), "BotonOrdenClave",
               [this] { OrdenarPor(QStringLiteral("CLAVE")); });
  l->addSpacing(8);
  wwDBNavigator1 =
      common::CrearNavegador(barra.widget(), "wwDBNavigator1", wwProfesTable,
                             common::kBotonesFila | NavButton::Refresh | NavButton::Bookmark |
                                 NavButton::GotoBookmark | NavButton::Filter);
  // The navigator's own delete question is switched off because its Delete button is replaced just
  // below by one that calls BorrarProfesor.
  wwDBNavigator1->setConfirmDelete(false);
  // Deleting takes the teacher out of every teacher table at once.
  common::SustituirBoton(this, wwDBNavigator1, NavButton::Delete, [this] { BorrarProfesor(); });
  l->addWidget(wwDBNavigator1);
  l->addSpacing(8);
  barra.rapido(QStyle::SP_FileIcon, QStringLiteral("Imprimir"), "BotonImprimirFichaProfe",
               [this] { BotonImprimirFichaProfeClick(); });
  l->addStretch();
  // close() sends the form a close event, so this button takes the same path as closing the window
  // from its frame.
  BotonCerrar =
      barra.rapido(QStyle::SP_DialogCloseButton, QStringLiteral("Volver al Menú Principal"),
                   "BotonCerrar", [this] { close(); });
  return barra.widget();
}

// Builds the header: two lines of teacher fields in column 0 of a grid, and the photograph, for
// which CrearCajaFoto receives that same grid. The picture is tied to wwFotosTable, while the
// other fields belong to wwProfesTable, so the header depends on both tables.
QWidget* TDatosProfeForm::CrearCabecera() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelCabecera"));
  panel->setFrameShape(QFrame::StyledPanel);
  Campos c(wwProfesTable, panel);
  // The age box is made apart from c because it names no field of the row; the member lets the
  // form's other methods reach it.
  EdadEdit = common::CrearCajaEdad(panel);
  auto* clave = c.edit("CLAVE", 5);
  clave->setUpperCase(true);
  auto* g = new QGridLayout(panel);
  g->setContentsMargins(6, 4, 6, 4);
  g->addLayout(c.linea({{"Clave", clave},
                        {"Apellidos, Nombre", c.edit("NOMBRE", 40)},
                        {"", c.check("PROFACTUAL", "Curso actual")}}),
               0, 0);
  g->addLayout(c.linea({{"D.N.I.", c.edit("DNI", 12)},
                        {"NRP 1", c.edit("NRP1", 18)},
                        {"NRP 2", c.edit("NRP2", 18)},
                        {"Edad", EdadEdit}}),
               1, 0);

  const common::CajaFoto foto = common::CrearCajaFoto(
      this, panel, g, 3, wwFotosTable, QStringLiteral("FotoDBImage"),
      [this] { BotonPonFotoClick(); }, [this] { BotonQuitaFotoClick(); });
  PanelFoto = foto.Panel;
  FotoDBImage = foto.Imagen;
  return panel;
}

// Builds the page of personal data and the two addresses. The page is returned without a parent,
// so the caller has to place it in one, as adding it to a tab widget does. The same goes for the
// pages below, except the timetable.
QWidget* TDatosProfeForm::CrearFiliacion() {
  auto* pagina = new QWidget;
  Campos c(wwProfesTable, pagina);
  FechaNacimiento = c.fecha("FECHANACIM");
  // The zero date typed as such is refused with its own message before it reaches the field.
  struct VigiaFecha : QObject {
    // Not owned. The filter itself is a child of the date box and is deleted with it.
    TDatosProfeForm* form;
    VigiaFecha(TDatosProfeForm* f, QObject* padre) : QObject(padre), form(f) {}
    // An event filter runs before the box handles the event. When the box loses focus or Enter is
    // pressed while it shows the zero date, the error is reported and the old date put back, so
    // that the box then goes on with a date the field already held.
    bool eventFilter(QObject* o, QEvent* e) override {
      const bool sale = e->type() == QEvent::FocusOut;
      // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so
      // both are tested.
      const bool intro =
          e->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                                            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
      // The cast holds because the filter is installed on FechaNacimiento and on no other object;
      // installing it on another kind of widget would break it.
      auto* edit = static_cast<tav::ui::DbDateEdit*>(o);
      if ((sale || intro) && EsFechaCero(edit->text())) {
        tav::ui::reportError(form, kFechaNoValida);
        // Restores the date from the field, which has not taken the typed text yet, so the box and
        // the row agree again.
        edit->setDate(form->wwProfesTable->field(QStringLiteral("FECHANACIM"))->asDate());
      }
      // The base version returns false, which lets the event continue to the box; returning true
      // would swallow the focus change or the key.
      return QObject::eventFilter(o, e);
    }
  };
  FechaNacimiento->installEventFilter(new VigiaFecha(this, FechaNacimiento));

  auto* personales = new QGroupBox(QStringLiteral("Datos personales"), pagina);
  auto* p = new QVBoxLayout(personales);
  p->addLayout(c.linea({{"Sexo", c.combo("SEXO", common::Sexos(), 8)},
                        {"Fecha de nacimiento", FechaNacimiento},
                        {"Natural de", c.edit("NATURALDE", 22)},
                        {"Provincia", c.edit("PROVNATDE", 14)}}));
  p->addLayout(c.linea({{"nº SS/Muface", c.edit("NUM_SS", 14)},
                        {"e-mail", c.edit("EMAIL", 28)},
                        {"Móvil", c.edit("MOVIL", 12)}}));
  // Builds one address group for the suffix s: with "2", n("PISO") names the field PISO2. These
  // are the same suffixed names that camposFicha copies to the printed sheet, so a field renamed
  // here must be renamed there too.
  auto domicilio = [&](const char* titulo, const QByteArray s) {
    auto* caja = new QGroupBox(u(titulo), pagina);
    auto* d = new QVBoxLayout(caja);
    // The field of this address: the name with its suffix, alive to the end of the statement.
    auto n = [&s](const char* campo) { return QByteArray(campo) + s; };
    auto* vivienda = c.combo(n("VIVIENDA").constData(), common::TiposVivienda(), 10);
    // Editable, so that a kind of dwelling not listed by TiposVivienda() can still be typed.
    vivienda->setEditable(true);
    d->addLayout(c.linea({{"Dirección", c.edit(n("DIRECCIO").constData(), 34)},
                          {"Nº", c.edit(n("NUM_VIA").constData(), 8)},
                          {"Vivienda", vivienda},
                          {"Nº", c.edit(n("NUM_VIV").constData(), 5)},
                          {"Piso", c.edit(n("PISO").constData(), 3)},
                          {"Puerta", c.edit(n("PUERTA").constData(), 3)}}));
    d->addLayout(c.linea({{"Urbanización", c.edit(n("URBA").constData(), 22)},
                          {"Distrito", c.edit(n("DISTRITO").constData(), 22)}}));
    d->addLayout(c.linea({{"C.P.", c.edit(n("DPOSTAL").constData(), 6)},
                          {"Localidad", c.edit(n("LOCALIDAD").constData(), 24)},
                          {"Provincia", c.edit(n("PROVINCIA").constData(), 14)},
                          {"Teléfono", c.edit(n("TLFNO").constData(), 12)}}));
    return caja;
  };
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(personales);
  layout->addWidget(domicilio("Domicilio 1", "1"));
  layout->addWidget(domicilio("Domicilio 2", "2"));
  layout->addStretch();
  return pagina;
}

// Builds the page of degree, appointment, substitution and seniority. Several controls are kept in
// members because other methods need them after the page is built: whole rows of the substitution
// panel, the seniority boxes and the combos.
QWidget* TDatosProfeForm::CrearTitulacion() {
  auto* pagina = new QWidget;
  Campos c(wwProfesTable, pagina);
  // This combo and ComboProfDe start with no choices. LlenarTempPro asks both for a description to
  // print, so they must stay in their members.
  ComboCategoria = c.combo("CATEGORIA", {}, 30);
  ComboProfDe = c.combo("PROF_DE", {}, 28);
  auto* titulo = new QGroupBox(QStringLiteral("Titulación"), pagina);
  auto* t = new QVBoxLayout(titulo);
  t->addLayout(c.linea({{"Título Académico", c.edit("TITULO", 44)}}));
  t->addLayout(c.linea({{"Categoría", ComboCategoria}}));
  t->addLayout(c.linea({{"Especialidad", c.edit("ESPECIALID", 28)}, {"de...", ComboProfDe}}));

  auto* nombramiento = new QHBoxLayout;
  // Each pair is the label and the letter stored in the field: choosing Sustituto writes S to
  // TITULAR_SUST.
  nombramiento->addWidget(c.radio("TITULAR_SUST", "", {{"Titular", "T"}, {"Sustituto", "S"}}));
  nombramiento->addWidget(
      c.radio("ALTA_BAJA", "Situación", {{"en Activo", "A"}, {"de Baja", "B"}}));

  PanelSustitucion_ = new QGroupBox(pagina);
  PanelSustitucion_->setObjectName(QStringLiteral("PanelSustitucion"));
  auto* s = new QVBoxLayout(PanelSustitucion_);
  ComboSustA = c.combo("SUST_A", {}, 44);
  ComboSustPor = c.combo("SUST_POR", {}, 44);
  // Puts a label and its control in a widget of their own and returns it, so that the row can be
  // shown, hidden or disabled as one. A bare layout could not be hidden that way.
  auto fila = [&](const char* texto, QWidget* w) {
    auto* caja = new QWidget(PanelSustitucion_);
    auto* l = new QHBoxLayout(caja);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(c.etiqueta(texto));
    l->addWidget(w);
    l->addStretch();
    s->addWidget(caja);
    return caja;
  };
  SustituyeA = fila("Sustituye a...", ComboSustA);
  SustituyeA->setObjectName(QStringLiteral("SustituyeA"));
  SustituidoPor = fila("Sustituido por...", ComboSustPor);
  SustituidoPor->setObjectName(QStringLiteral("SustituidoPor"));
  // Built by hand and not with fila because it holds two labels and two dates, but it is a widget
  // for the same reason: both dates can be switched together.
  Fechas = new QWidget(PanelSustitucion_);
  Fechas->setObjectName(QStringLiteral("Fechas"));
  auto* f = new QHBoxLayout(Fechas);
  f->setContentsMargins(0, 0, 0, 0);
  f->addWidget(c.etiqueta("Desde"));
  f->addWidget(c.fecha("SUST_DESDE"));
  f->addWidget(c.etiqueta("Hasta"));
  f->addWidget(c.fecha("SUST_HASTA"));
  f->addStretch();
  s->addWidget(Fechas);
  BotonImportarHorario = new QPushButton(QStringLiteral("Impor. Horario"), PanelSustitucion_);
  BotonImportarHorario->setObjectName(QStringLiteral("BotonImportarHorario"));
  BotonImportarHorario->setToolTip(
      QStringLiteral("Copia el horario del Titular al profesor Sustituto"));
  // Marked as writing data because it copies a timetable to the substitute and does not merely
  // show something. The two recalculating buttons carry the same mark.
  tav::ui::setWritesData(BotonImportarHorario);
  tav::ui::connectGuarded(BotonImportarHorario, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonImportarHorarioClick);
  s->addWidget(BotonImportarHorario, 0, Qt::AlignLeft);

  auto* catedra = c.check("CATEDRA", "Catedrático");
  auto* ingreso = c.etiqueta("Ingreso");
  // The range starts at 0, so a row that holds 0 for the year can be shown without being forced to
  // some real year.
  auto* anoCatedra = c.spin("ANO_CATEDR", 0, 2100);
  // The label goes into the list beside its spin box, so whatever is done to the list reaches
  // both. The CATEDRA check box stays out of it.
  ControlesIngreso = {ingreso, anoCatedra};
  GrupoAntiguedad = new QGroupBox(QStringLiteral("Antigüedad"), pagina);
  GrupoAntiguedad->setObjectName(QStringLiteral("GrupoAntiguedad"));
  // The limit of 99 fits the two digits that ANT_CUERPO and ANT_CENTRO have in TempPro; a wider
  // range here would need wider columns there.
  auto* antiguedadCuerpo = c.spin("ANT_CUERPO", 0, 99);
  auto* antiguedadCentro = c.spin("ANT_CENTRO", 0, 99);
  EditsAntiguedad = {antiguedadCuerpo, antiguedadCentro};
  auto* a = new QHBoxLayout(GrupoAntiguedad);
  a->addLayout(c.linea({{"en el Cuerpo", antiguedadCuerpo}, {"en el Centro", antiguedadCentro}}));
  auto* otros = new QHBoxLayout;
  otros->addWidget(catedra);
  otros->addWidget(ingreso);
  otros->addWidget(anoCatedra);
  otros->addSpacing(16);
  otros->addWidget(c.etiqueta("Año ingreso Cuerpo PES"));
  otros->addWidget(c.spin("ANO_PES", 0, 2100));
  otros->addStretch();

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(titulo);
  layout->addLayout(nombramiento);
  layout->addWidget(PanelSustitucion_);
  layout->addLayout(otros);
  layout->addWidget(GrupoAntiguedad);
  layout->addLayout(c.linea({{"Observaciones", c.edit("OBSERVAC1", 50)}}));
  layout->addStretch();
  return pagina;
}

// Builds the page of posts, department and tutor group. The combos of CARGO, OTR_COORD and
// DEPARTAMEN are members because LlenarTempPro prints their descriptions.
QWidget* TDatosProfeForm::CrearAcademicos() {
  auto* pagina = new QWidget;
  Campos c(wwProfesTable, pagina);
  ComboCargo = c.combo("CARGO", {}, 36);
  ComboOtrCoord = c.combo("OTR_COORD", {}, 36);
  ComboDepartamento = c.combo("DEPARTAMEN", {}, 36);
  auto* cargos = new QGroupBox(QStringLiteral("Cargos y Departamento"), pagina);
  auto* g = new QVBoxLayout(cargos);
  g->addLayout(c.linea({{"Cargo", ComboCargo}, {"", c.check("EDIRECTIVO", "E.Directivo")}}));
  g->addLayout(c.linea({{"Otro Cargo de Coordinación", ComboOtrCoord}}));
  g->addLayout(c.linea(
      {{"Departamento", ComboDepartamento}, {"", c.check("JDEPARTAM", "J. Departamento")}}));
  g->addLayout(c.linea({{"Familia Profesional", c.combo("FAM_PROFES", {}, 36)},
                        {"", c.check("JDPTO_FP", "J. Dpto. de F.P.")}}));
  g->addLayout(c.linea({{"Dedicación", c.edit("DEDICACION", 20)}}));

  // The level, course and group combos are created with empty lists and kept in members, so their
  // choices can be set once the page exists.
  wwDBComboBoxNiveles = c.combo("NIVELTUT", {}, 8);
  wwDBComboBoxCurso = c.combo("CURSOTUT", {}, 5);
  wwDBComboBoxGrupo = c.combo("GRUPOTUT", {}, 5);
  auto* turno = c.edit("TURNOTUT", 2);
  turno->setUpperCase(true);
  // Label and value are the same text, so the row stores the name of the day itself. The longest,
  // Miercoles, has nine characters and fits the ten of TUT_AL_DIA and TUT_PD_DIA in TempPro.
  const ChoiceList dias = [] {
    ChoiceList d;
    for (const char* dia : kDias) d << qMakePair(u(dia), u(dia));
    return d;
  }();
  auto* tutoria = new QGroupBox(QStringLiteral("Tutoría"), pagina);
  auto* t = new QVBoxLayout(tutoria);
  t->addLayout(c.linea({{"Turno", turno},
                        {"Nivel", wwDBComboBoxNiveles},
                        {"Curso", wwDBComboBoxCurso},
                        {"Grupo", wwDBComboBoxGrupo}}));
  t->addLayout(c.linea({{"Alumnos", c.combo("TUT_AL_DIA", dias, 10)},
                        {"Hora", c.edit("TUT_AL_HOR", 5)},
                        {"Padres", c.combo("TUT_PD_DIA", dias, 10)},
                        {"Hora", c.edit("TUT_PD_HOR", 5)}}));

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(cargos);
  layout->addWidget(tutoria);
  layout->addLayout(c.linea({{"Observaciones", c.edit("OBSERVAC2", 50)}}));
  layout->addStretch();
  return pagina;
}

// Builds the page of activity: above, the editable grid of subjects taught with its own navigator;
// below, a read-only table of hours by day. The grid works on wwProfAsigTable, while the hours are
// read from fields of the teacher row, and the recalculating button is connected to
// BotonCalcularHorasClick.
QWidget* TDatosProfeForm::CrearActividad() {
  auto* pagina = new QWidget;
  RejillaMaterias = common::CrearRejilla(pagina, "RejillaMaterias", wwProfAsigTable);
  // In the two lookup columns the key field and the display field are the same, so the list offers
  // and the cell shows the code that is stored, not a description.
  RejillaMaterias->setColumns({{.field = "ASIGNATURA",
                                .title = "Asig.",
                                .width = 6,
                                .editor = GridColumn::Editor::Lookup,
                                .lookupDataset = wwAsignaturasTable,
                                .lookupKeyField = "COD",
                                .lookupDisplayField = "COD"},
                               {.field = "TURNO", .title = "Turno", .width = 4, .upperCase = true},
                               {.field = "NIVEL",
                                .title = "Nivel",
                                .width = 6,
                                .editor = GridColumn::Editor::Lookup,
                                .lookupDataset = wwNivelesTable,
                                .lookupKeyField = "NIVELES",
                                .lookupDisplayField = "NIVELES"},
                               {.field = "CURSO", .title = "Curso", .width = 4},
                               {.field = "GRUPO", .title = "Grupo", .width = 4, .upperCase = true},
                               {.field = "HORAS", .title = "Horas", .width = 6},
                               {.field = "SESIONES", .title = "Sesiones", .width = 14}});
  auto* navegador =
      common::CrearNavegador(pagina, "NavegadorMaterias", wwProfAsigTable, common::kBotonesFila);
  auto* recalcular = new QPushButton(QStringLiteral("&Recalcular horas"), pagina);
  recalcular->setObjectName(QStringLiteral("BotonCalcularHoras"));
  tav::ui::setWritesData(recalcular);
  tav::ui::connectGuarded(recalcular, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonCalcularHorasClick);
  auto* nota = new QLabel(
      QStringLiteral(
          "La lista de materias impartidas, se extrae del horario personal al recalcular."),
      pagina);
  nota->setWordWrap(true);

  auto* resumen = new QGroupBox(QStringLiteral("Resumen Horas Permanencia en el Centro"), pagina);
  resumen->setObjectName(QStringLiteral("ResumenDias"));
  auto* g = new QGridLayout(resumen);
  // Column 0 is kept for the row labels, so day d goes to column d + 1: Lunes to 1 and Sábado to
  // 6, which leaves 7 for the totals.
  for (int d = 0; d < 6; ++d) g->addWidget(new QLabel(u(kDias[d]), resumen), 0, d + 1);
  g->addWidget(new QLabel(QStringLiteral("Totales"), resumen), 0, 7);
  // The second member is the suffix that completes a day prefix: LUNES with CC gives the field
  // LUNESCC.
  const std::pair<const char*, const char*> filas[] = {{"Docencia directa", "CL"},
                                                       {"Comple- mentarias", "CC"},
                                                       {"Reduc. cargos y Coord. Didac.", "OC"}};
  // In step with filas by index: row 2 has the suffix OC and ends with TOTALO. Reordering one list
  // without the other would put a total on the wrong row.
  const char* totales[] = {"TOTALL", "TOTALC", "TOTALO"};
  for (int f = 0; f < 3; ++f) {
    g->addWidget(new QLabel(u(filas[f].first), resumen), f + 1, 0);
    // Six day fields and then the total, seven names in the order of the headings. For the first
    // row they run from LUNESCL to SABADOCL and end with TOTALL.
    QStringList campos;
    for (const char* dia : kPrefijosDia)
      campos << QString::fromLatin1(dia) + QLatin1String(filas[f].second);
    campos << QLatin1String(totales[f]);
    for (int d = 0; d < campos.size(); ++d) {
      QLineEdit* caja = cajaHoras(resumen);
      // The name is Horas plus the field, such as HorasLUNESCL. The three totals also appear on
      // the summary page under the same names, so a search for one by name should start from its
      // page.
      caja->setObjectName(QStringLiteral("Horas") + campos[d]);
      CajasHoras << caja;
      const QString campo = campos[d];
      // The boxes do not follow the table by themselves: each function in Horas_ copies one field
      // to one box, and they have to be run again when the row or its hours change. The field name
      // is captured by value because campo ends with this turn of the loop.
      Horas_ << [this, caja, campo] { caja->setText(wwProfesTable->field(campo)->asString()); };
      g->addWidget(caja, f + 1, d + 1);
    }
  }

  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(new QLabel(QStringLiteral("MATERIAS IMPARTIDAS "), pagina));
  izquierda->addWidget(RejillaMaterias, 1);
  auto* barra = common::LineaNavegador(navegador);
  barra->addWidget(recalcular);
  izquierda->addLayout(barra);
  izquierda->addWidget(nota);
  auto* layout = new QVBoxLayout(pagina);
  layout->addLayout(izquierda, 1);
  layout->addWidget(resumen);
  return pagina;
}

// The timetable is a widget class of its own. It takes the teacher table by dereferencing
// wwProfesTable, so the table must exist before this call. Unlike the other pages, it gets the
// form as parent at once.
QWidget* TDatosProfeForm::CrearHorario() {
  PaginaHorario_ = new tav::staff::PaginaHorario(Principal, *wwProfesTable, this);
  PaginaHorario_->setObjectName(QStringLiteral("PaginaHorario"));
  return PaginaHorario_;
}

// Builds the summary as two blocks side by side, lectures and reductions on the left and
// complementary hours on the right. The position of a line comes from a running counter, so the
// order of the calls to linea is the order on the page.
QWidget* TDatosProfeForm::CrearResumen() {
  auto* pagina = new QWidget;
  auto* g = new QGridLayout(pagina);
  int fila = 0;
  // Adds one line and moves the counter on. The box joins CajasHoras and its function joins
  // Horas_, the same lists the activity page uses, so one pass over them covers both pages.
  auto linea = [&](const QString& etiqueta, const QString& campo, bool total) {
    auto* l = new QLabel(etiqueta, pagina);
    if (total) {
      QFont f = l->font();
      f.setBold(true);
      l->setFont(f);
    }
    QLineEdit* caja = cajaHoras(pagina);
    caja->setObjectName(QStringLiteral("Horas") + campo);
    CajasHoras << caja;
    Horas_ << [this, caja, campo] { caja->setText(wwProfesTable->field(campo)->asString()); };
    // Teaching periods on the left, complementary ones on the right.
    const int columna = fila < 11 ? 0 : 2;
    g->addWidget(l, fila < 11 ? fila : fila - 11, columna);
    g->addWidget(caja, fila < 11 ? fila : fila - 11, columna + 1);
    ++fila;
  };
  for (const Cubo& c : kCubosDocencia) linea(u(c.etiqueta), QLatin1String(c.campo), false);
  linea(QStringLiteral("Total periodos de docencia directa "), QStringLiteral("TOTALL"), true);
  for (const Cubo& c : kCubosReduccion) linea(u(c.etiqueta), QLatin1String(c.campo), false);
  linea(QStringLiteral("Total periodos Reduc. cargos y Coord. Didáctica"), QStringLiteral("TOTALO"),
        true);
  linea(QStringLiteral("Total periodos lectivos"), QStringLiteral("LectivasTotales"), true);
  for (const Cubo& c : kCubosComplementarias) linea(u(c.etiqueta), QLatin1String(c.campo), false);
  linea(QStringLiteral("Total complementarias"), QStringLiteral("TOTALC"), true);
  auto* recalcular = new QPushButton(QStringLiteral("&Recalcular horas"), pagina);
  // The 2 keeps this name apart from BotonCalcularHoras on the activity page; both buttons run the
  // same method.
  recalcular->setObjectName(QStringLiteral("BotonCalcularHoras2"));
  tav::ui::setWritesData(recalcular);
  tav::ui::connectGuarded(recalcular, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonCalcularHorasClick);
  // Row 14 is the first one free below both blocks, whose last rows are 10 and 13.
  g->addWidget(new QLabel(QStringLiteral("(según Órdenes de 29-VI-94 y 29-II-96)"), pagina), 14, 0);
  g->addWidget(recalcular, 14, 3);
  // The empty row 15 takes the spare height, so the lines stay together at the top instead of
  // spreading out.
  g->setRowStretch(15, 1);
  // The label columns 0 and 2 share the spare width, which keeps the narrow number boxes next to
  // the edge of their block.
  g->setColumnStretch(0, 1);
  g->setColumnStretch(2, 1);
  return pagina;
}

// Builds the page of past appointments, a grid edited in place over wwProfHisTable. Its navigator
// works on that table and not on the teacher row, which has its own in CrearBarra.
QWidget* TDatosProfeForm::CrearHistorico() {
  auto* pagina = new QWidget;
  RejillaHistorico = common::CrearRejilla(pagina, "RejillaHistorico", wwProfHisTable);
  RejillaHistorico->setColumns(
      {{.field = "NOMBRAMIEN", .title = "Nombramiento", .width = 25},
       {.field = "ALTA", .title = "Fecha Alta", .width = 11, .editor = GridColumn::Editor::Date},
       {.field = "CESE", .title = "Fecha Cese", .width = 11, .editor = GridColumn::Editor::Date},
       {.field = "OBSERVACIO", .title = "Observaciones", .width = 50}});
  auto* navegador =
      common::CrearNavegador(pagina, "NavegadorHistorico", wwProfHisTable, common::kBotonesFila);
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(RejillaHistorico, 1);
  layout->addLayout(common::LineaNavegador(navegador));
  return pagina;
}

// Builds the lower bar with cancel, save and help. The three buttons are members so that the form
// can reach them later, for instance to enable or disable them.
QWidget* TDatosProfeForm::CrearBotonera() {
  common::BarraFicha barra(this);
  QHBoxLayout* l = barra.layout();
  // Added before the buttons, the stretch takes the free width on the left and holds them against
  // the right edge.
  l->addStretch();
  BotonCancelar = tav::ui::namedButton(barra.widget(), QStringLiteral("&Cancelar"),
                                       QStringLiteral("BotonCancelar"));
  BotonGuardar = tav::ui::namedButton(barra.widget(), QStringLiteral("&Guardar"),
                                      QStringLiteral("BotonGuardar"));
  BotonAyuda =
      tav::ui::namedButton(barra.widget(), QStringLiteral("&Ayuda"), QStringLiteral("BotonAyuda"));
  tav::ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonCancelarClick);
  tav::ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonGuardarClick);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { common::MostrarAyuda(this, Principal, kTemaAyuda); });
  l->addWidget(BotonCancelar);
  l->addWidget(BotonGuardar);
  l->addWidget(BotonAyuda);
  return barra.widget();
}

}  // namespace tav::staff
