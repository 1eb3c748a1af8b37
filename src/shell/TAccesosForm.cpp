/*
 * Builds and runs the dialog in which the supervisor edits one user's row at a time. The bound
 * edits and the navigator share the dataset TablaAccesos, while ClaveEdit is bound to no field and
 * its text is taken up in the beforePost hook. That hook, set by the constructor, holds the checks
 * and the normalising a row goes through before it is stored. The focus among the edits sets
 * destino_, which decides the field a double click on the outline extends. MostrarControlAccesos
 * is the way in, and opens the form after the level, the password and the SUPERVISOR row have been
 * dealt with.
 */
#include "shell/TAccesosForm.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "shell/Clave.h"
#include "ui/DbEdit.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::AccesoLectura;
using common::ContextoPrincipal;

using tav::data::DatasetState;
using tav::data::TableDataset;
using tav::ui::NavButton;

namespace {

// The reference outline: each heading's letter with its caption, then its entries. Only a
// reminder of the letters: the codes that take effect are computed from the menu captions.
struct Rama {
  // The first three characters are what a double click adds to a list: "F, Faltas" gives "F, ",
  // and the blank is left for the normalising done when the row is saved.
  const char* cabecera;
  // An initializer_list does not own its elements. The braces in kRamas give arrays that last as
  // long as that namespace-scope table; a Rama filled at run time from a local list would be left
  // pointing at dead storage.
  std::initializer_list<const char*> lineas;
};

// Each entry must begin with a two-character code and a comma, because OutlineDobleClick cuts
// exactly three characters from the text. A longer code, or a blank in front, would put a broken
// code into the user's rights. The captions hold accented letters, so they are read with fromUtf8.
const Rama kRamas[] = {
    {"M, aluMnos",
     {"MD, Datos de alumnos",
      "M+, + Datos expediente alumnos",
      "MN, Notas cursos anteriores (otro Centro)",
      "MI, Informes",
      "ME, Estadísticas",
      "ML, Listados",
      "MQ, etiQuetas",
      "MF, lectura óptica de Fotos",
      "MH, imprimir Hojas de fotos",
      "MC, Certificaciones",
      "MR, Libro Escolaridad",
      "MT, Títulos",
      "MS, Sustituir datos de alumnos",
      "MB, Borrado selectivo de alumnos",
      "MX, cambiar nº de eXpediente",
      "MG, Generación matriculación masiva",
      "MM, asignar grupo Manualmente",
      "MA, cAmbio de grupo",
      "MU, bUscar hermanos",
      "MV, Visitas/entrevistas padres",
      "MW, edición claves Web",
      "M5, conectar con generador de grupos V5",
      "MP, exPortar a horarios y grupos M2",
      "MZ, importar de organiZador de grupos M2",
      "MO, expOrtar datos universidad",
      "MY, emisión disco de seguridad social (y)"}},
    {"E, Evaluación",
     {"EA, evaluaciones por Alumno", "EG, evaluaciones por Grupo",
      "EP, evaluaciones por Pendientes", "EL, Lectura óptica de notas", "EB, Boletines de notas",
      "EQ, etiQuetas de notas", "ET, acTas", "EC, actillas e informes para la evaluación",
      "EN, Notas medias", "EM, editar notas Medias", "ES, eStadísticas", "EI, Informes"}},
    {"F, Faltas",
     {"FA, faltas por Alumno", "FD, faltas de grupos por Días", "FP, faltas por Periodos",
      "FS, lectura óptica de faltaS", "FI, dIsciplina", "FX, eXpedientes disciplinarios",
      "FL, Listados", "FF, inFormes", "FT, EsTadísticas", "FC, Cartas"}},
    {"P, Profesores",
     {"PD, Datos de profesores", "PL, Listados", "PF, inFormes", "PS, eStadísticas",
      "PE, Etiquetas", "PV, Profesores y Divisiones", "PC, Control de asistecia",
      "PF, parte mensual de Faltas", "PO, evOlución mensual", "PM, e-Mails a profesores",
      "P1, importar datos de gen. horarios m1", "P2, importar datos de gen. horarios m2"}},
    {"I, Inventario",
     {"IL, Locales", "IA, Artículos", "ID, Departamentos", "IF, Familias y subfamiliaas",
      "IT, Traspaso entre locales", "IR, Traspaso de artículos", "II, Informes"}},
    {"N, iNscripción",
     {"NV, Vacantes", "NS, Solicitudes de plaza", "NB, Baremación", "NC, Confirmación de matrícula",
      "NT, lisTados y certificaciones", "NR, Recuentos"}},
    {"G, Gestión",
     {"GR, Registro de entrada/salida",
      "GE, libro de Entradas",
      "GS, libro de Salidas",
      "GD, elaborar el Doc",
      "GV, conVocatoria reunión",
      "GN, asistencia No Docentes",
      "GW, exportar datos a Web",
      "GL, Libros de texto",
      "GM, Material escolar",
      "GT, Transporte escolar",
      "GU, rUtas y paradas",
      "GP, Paradas y alumnos",
      "GX, actividades eXtraescolares",
      "GY, alumnos y actividades",
      "GG, actividades programadas",
      "GI, valoración e Incidencias",
      "GC, Comedor escolar",
      "GO, cOnceptos facturación",
      "GA, Asignación",
      // Both billing entries take their code from the letter after their first ampersand: one
      // right covers the remittances and receipts and the per-pupil billing, so it shows once.
      "GF, Facturación: remesas y recibos, y facturación alumno",
      "GZ, Informe de facturación (z)"}},
    {"D, Definiciones",
     {"DC, datos del Centro",
      "DG, definiciones Generales",
      "DY, categorías, especialidades Y cargos",
      "DT, Tipos de matrícula",
      "DJ,  baJas",
      "DN, Niveles educativos",
      "DR, áReas",
      "DB, nomBres de asignaturas y tipos de horas",
      "DU, asignaturas por cUrso",
      "DL, vaLores de notas",
      "DE, Evaluaciones",
      "DO, Observaciones",
      "DM, coMentarios",
      "DP, Promoción",
      "DI, consejo orIentador",
      "DX, faltas de disciplina (x)",
      "DF, Fechas no lectivas",
      "DW, becas (w)",
      "DS, centroS escolares",
      "DA, nAcionalidades",
      "DH, Provincias, Municipios y C.Postales (h)",
      "DV, tipo de vía pública",
      "DZ, personaliZar textos",
      "DD, registro entraDas/salidas"}},
    {"U, Utilidades",
     {"UC, Configuración", "UA, claves de Acceso", "UI, reconstruir Indices",
      "UE, Efectuar copia de seguridad", "US, recuperar copia de Seguridad",
      "UT, deTección de errores", "UX, eXpedientes disponibles", "UD, Diseñador de informes",
      "UP, trasPaso de alumnos a otro centro"}},
};

// Makes a label owned by parent. Long hints wrap by default; short captions pass false so that a
// narrow grid column cannot break them over two lines.
QLabel* etiqueta(const QString& texto, QWidget* parent, bool ajustar = true) {
  auto* l = new QLabel(texto, parent);
  l->setWordWrap(ajustar);
  return l;
}

}  // namespace

// Opens the table first, since the navigator and the bound edits are attached to it, then builds
// the widgets, the layout and last the hooks. The hooks reach the widgets through this, so each
// widget they use has to exist before the dataset can call them.
TAccesosForm::TAccesosForm(ContextoPrincipal& p, QWidget* parent) : QDialog(parent), p_(p) {
  setWindowTitle(QStringLiteral("Control de accesos"));
  setModal(true);

  TablaAccesos = TableDataset::openOn(&p_.Bases, this, tav::data::kTavDatos,
                                      QStringLiteral("ACCESOS"), QStringLiteral("NOMBRE"));
  TablaAccesos->setObjectName(QStringLiteral("wwTableAccesos"));

  Navegador = new tav::ui::DbNavigator(this);
  Navegador->setButtons({NavButton::First, NavButton::BackPage, NavButton::Prior, NavButton::Next,
                         NavButton::ForwardPage, NavButton::Last, NavButton::Insert,
                         NavButton::Delete, NavButton::Post, NavButton::Cancel, NavButton::Bookmark,
                         NavButton::GotoBookmark});
  // The hints for BackPage and ForwardPage say "diez", so this number and those two texts change
  // together.
  Navegador->setPageSize(10);
  const std::pair<NavButton, const char*> pistas[] = {
      {NavButton::First, "Ir al primer Usuario"},
      {NavButton::BackPage, "Retroceder diez Usuarios"},
      {NavButton::Prior, "Ir al Usuario anterior"},
      {NavButton::Next, "Ir al Usuario siguiente"},
      {NavButton::ForwardPage, "Avanzar diez Usuarios"},
      {NavButton::Last, "Ir al último Usuario"},
      {NavButton::Insert, "crear un nuevo usuario"},
      {NavButton::Delete, "borrar el Usuario actual"},
      {NavButton::Post, "guardar los cambios realizados "},
      {NavButton::Cancel, "cancelar los cambios realizados"},
      {NavButton::Bookmark, "marcar el Usuario actual"},
      {NavButton::GotoBookmark, "volver al Usuario marcado"},
  };
  // The result of button() is used without a check, so a hint belongs here only for a button that
  // setButtons was given above; at present the two lists name the same buttons.
  for (const auto& [boton, pista] : pistas)
    Navegador->button(boton)->setToolTip(QString::fromUtf8(pista));
  Navegador->setDataset(TablaAccesos);

  ArbolMenus = new QTreeWidget(this);
  ArbolMenus->setHeaderHidden(true);
  // OutlineDobleClick decides whether a double click unfolds a heading or adds its code. With the
  // tree's own unfolding left on, the same click would also toggle the heading.
  ArbolMenus->setExpandsOnDoubleClick(false);
  ArbolMenus->setMinimumWidth(270);
  // The items are created with ArbolMenus as their parent, so the tree must exist by now.
  llenaOutline();
  connect(ArbolMenus, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { OutlineDobleClick(item); });

  NombreEdit = new tav::ui::DbEdit(this);
  NombreEdit->setField(TablaAccesos, QStringLiteral("NOMBRE"));
  // A plain line edit and not a DbEdit: the row stores a hash, which must neither be shown nor be
  // overwritten by the typed text. The link to the row is made by hand, in the connections further
  // down and in beforePost.
  ClaveEdit = new QLineEdit(this);
  ClaveEdit->setObjectName(QStringLiteral("ClaveEdit"));
  ClaveEdit->setEchoMode(QLineEdit::Password);
  // The mask character is given as a Unicode code point; 42 is the asterisk.
  ClaveEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  // Typed and pasted text is cut at this length. ClaveAdmisible checks the text again when the row
  // is saved.
  ClaveEdit->setMaxLength(kLongitudClave);
  ClaveEdit->setPlaceholderText(QStringLiteral("(sin cambios)"));
  AccesosMemo = new tav::ui::DbMemo(this);
  AccesosMemo->setField(TablaAccesos, QStringLiteral("ACCESOS"));
  AccesLectMemo = new tav::ui::DbMemo(this);
  AccesLectMemo->setField(TablaAccesos, QStringLiteral("ACCESLECT"));
  GruposEdit = new tav::ui::DbEdit(this);
  GruposEdit->setField(TablaAccesos, QStringLiteral("GRUPOS"));
  DepartsEdit = new tav::ui::DbEdit(this);
  DepartsEdit->setField(TablaAccesos, QStringLiteral("DEPARTS"));
  ProfesEdit = new tav::ui::DbEdit(this);
  ProfesEdit->setField(TablaAccesos, QStringLiteral("PROFES"));
  for (auto* memo : {AccesosMemo, AccesLectMemo}) {
    memo->setMinimumHeight(60);
    memo->setMaximumHeight(80);
  }

  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  // Push buttons in a QDialog are auto-default, so without this Enter in one of the line edits
  // could press Salir and start closing the form.
  BotonSalir->setAutoDefault(false);
  BotonAyuda->setAutoDefault(false);
  // Connected to reject and not to close or accept, so that the button, Escape and the window's
  // close box share the question about unsaved changes.
  connect(BotonSalir, &QPushButton::clicked, this, &TAccesosForm::reject);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this, &TAccesosForm::muestraAyuda);

  // Layout: the outline on the left, the user's row on the right.
  auto* derecha = new QVBoxLayout();
  derecha->addWidget(Navegador);
  auto* datos = new QGridLayout();
  datos->addWidget(etiqueta(QStringLiteral("Nombre"), this, false), 0, 0);
  datos->addWidget(NombreEdit, 0, 1);
  datos->addWidget(etiqueta(QStringLiteral("Nueva clave"), this, false), 0, 2);
  datos->addWidget(ClaveEdit, 0, 3);
  // Spare width is shared two parts to the name and one to the password; the caption columns have
  // no stretch.
  datos->setColumnStretch(1, 2);
  datos->setColumnStretch(3, 1);
  derecha->addLayout(datos);
  auto* memos = new QGridLayout();
  memos->addWidget(etiqueta(QStringLiteral("Accesos no permitidos"), this, false), 0, 0);
  memos->addWidget(etiqueta(QStringLiteral("Accesos de sólo lectura"), this, false), 0, 1);
  memos->addWidget(AccesosMemo, 1, 0);
  memos->addWidget(AccesLectMemo, 1, 1);
  derecha->addLayout(memos);
  derecha->addWidget(etiqueta(
      QStringLiteral("Grupos a los que tiene permitido acceder G(Turno,Nivel,Curso,Grupo). "
                     "En blanco, permitido el acceso a todos."),
      this));
  derecha->addWidget(GruposEdit);
  derecha->addWidget(etiqueta(
      QStringLiteral("Departamentos a los que tiene permitido acceder CODIGO1,CODIGO2,etc. "
                     "En blanco, permitido el acceso a todos."),
      this));
  derecha->addWidget(DepartsEdit);
  derecha->addWidget(
      etiqueta(QStringLiteral("Profesores (CLAVE1,CLAVE2,etc) que tienen permitido acceder a sus "
                              "asignaturas. En blanco, permitido el acceso a todas."),
               this));
  derecha->addWidget(ProfesEdit);
  derecha->addWidget(etiqueta(QStringLiteral("Para PERMITIR el acceso las notas y las faltas de un "
                                             "grupo, escribir G(Turno,Nivel,Curso,Grupo). "),
                              this));
  derecha->addWidget(etiqueta(QStringLiteral("En el árbol de la izquierda se encuentra una "
                                             "referencia de las letras activas utilizadas en todo "
                                             "el menú. Para añadir una entrada, escríbala o "
                                             "situese sobre el recuadro del tipo de Acceso que "
                                             "desea, de modo que quede resaltado y haga un doble "
                                             "click sobre ella en el árbol. Recuerde Salvar "
                                             "los cambios efectuados."),
                              this));
  auto* ejemplos = etiqueta(QStringLiteral("EJEMPLOS"), this, false);
  QFont negrita = ejemplos->font();
  negrita.setBold(true);
  ejemplos->setFont(negrita);
  derecha->addWidget(ejemplos);
  derecha->addWidget(etiqueta(QStringLiteral("F,   Impide el acceso a todas las entradas de "
                                             "Faltas. FP, Impide el acceso a Faltas por periodos."),
                              this));
  derecha->addWidget(etiqueta(
      QStringLiteral("En todos los casos se utilizan las letras activas de las cabeceras del "
                     "menú y de las entradas del mismo."),
      this));
  derecha->addStretch(1);
  auto* botones = new QHBoxLayout();
  botones->addStretch(1);
  botones->addWidget(BotonAyuda);
  botones->addWidget(BotonSalir);
  derecha->addLayout(botones);

  // Passing this makes it the layout of the dialog itself, which then sizes the tree and the
  // right-hand column. The stretch of 1 gives the extra width to that column.
  auto* todo = new QHBoxLayout(this);
  todo->addWidget(ArbolMenus);
  todo->addLayout(derecha, 1);
  resize(900, 620);

  // The target list follows the focus among the edits.
  for (QWidget* w : std::initializer_list<QWidget*>{
           NombreEdit, ClaveEdit, AccesosMemo, AccesLectMemo, GruposEdit, DepartsEdit, ProfesEdit})
    w->installEventFilter(this);
  // Also paints both memos in their resting colour, so it has to run after they are created.
  fijaDestino(Destino::Ninguno);

  // A new password: typing it starts editing the row and counts as a change of it (closing asks
  // about it like any other); it is hashed when the row is saved. It never outlives its row.
  connect(ClaveEdit, &QLineEdit::textEdited, this, [this] {
    // textEdited is sent for the user's typing but not for clear(), so the two connections below
    // can empty the box without marking a row as changed.
    tav::ui::guarded(this, [this] {
      // Only a row in Browse needs edit(); one being inserted or edited is left in its state. The
      // box is bound to no field, so the dataset would not notice the typing and markModified has
      // to tell it.
      if (TablaAccesos->state() == DatasetState::Browse) TablaAccesos->edit();
      TablaAccesos->markModified();
    });
  });
  // Without this, a password typed for one user would still be in the box on the next row and
  // could be hashed into that user's row.
  connect(TablaAccesos, &TableDataset::scrolled, ClaveEdit, &QLineEdit::clear);
  connect(TablaAccesos, &TableDataset::stateChanged, this, [this] {
    // The return to Browse marks the end of an edit, whether saved or cancelled. On a save the
    // text has been used by then, because beforePost runs first.
    if (TablaAccesos->state() == DatasetState::Browse) ClaveEdit->clear();
  });
  TablaAccesos->beforePost = [this](TableDataset& ds) {
    // A user is found by his name at login: two rows of one name would make one of them
    // unreachable, or let one user's password open the other's rights.
    const QString nombre = ds.field(QStringLiteral("NOMBRE"))->asString().trimmed();
    // The name was trimmed above, so one made only of blanks is refused too. The focus moves
    // before the throw, which leaves the hook at once.
    if (nombre.isEmpty()) {
      NombreEdit->setFocus();
      throw tav::data::ValidationError(QStringLiteral("El usuario necesita un nombre."));
    }
    // The row's own record number is passed so that it does not count as its own duplicate: saving
    // a user without renaming him must give 0. A different result is taken as another user of that
    // name.
    if (BuscarUsuarioPorNombre(ds, nombre, ds.recno()) != 0) {
      NombreEdit->setFocus();
      throw tav::data::ValidationError(QStringLiteral("YA EXISTE OTRO USUARIO CON IGUAL NOMBRE"));
    }
    const QString nueva = ClaveEdit->text();
    // Text that normalises to nothing counts as a blank box, and the stored password is not
    // touched. The test comes first so that a blank box never reaches ClaveAdmisible or
    // GuardarClave.
    if (!NormalizaClave(nueva).isEmpty()) {
      if (!ClaveAdmisible(nueva)) {
        ClaveEdit->setFocus();
        throw tav::data::ValidationError(
            QStringLiteral("La clave no puede tener más de %1 caracteres.").arg(kLongitudClave));
      }
      // Puts the new password into the row about to be stored. If the group list is refused
      // further down, the box still holds its text, and the next attempt to save comes through
      // here again.
      GuardarClave(ds, nueva);
    }
    // The rights lists are kept as the program reads them: whole codes, each with its comma.
    for (const char* campo : {"ACCESOS", "ACCESLECT"}) {
      auto* f = ds.field(QString::fromLatin1(campo));
      const QString normalizada = common::NormalizaListaCodigos(f->asString());
      // Written back only when the normalising changed something beyond blanks at the ends, so a
      // list already in order, such as "F,EL,", is not set again.
      if (normalizada != f->asString().trimmed()) f->setValue(normalizada);
    }
    // The group list too: a list the program could not read would shut the user out of every
    // group, so it is refused here, where it can still be put right.
    auto* grupos = ds.field(QStringLiteral("GRUPOS"));
    // Checked before the normalising below, so NormalizaListaGrupos is given only a list that
    // could be read.
    if (!common::GruposDeLista(grupos->asString())) {
      GruposEdit->setFocus();
      throw tav::data::ValidationError(
          QStringLiteral("La lista de grupos no es válida: escriba cada grupo como "
                         "G(Turno,Nivel,Curso,Grupo), por ejemplo G(M,ESO,1,A)G(M,ESO,1,B)."));
    }
    const QString gruposNormalizados = common::NormalizaListaGrupos(grupos->asString());
    if (gruposNormalizados != grupos->asString().trimmed()) grupos->setValue(gruposNormalizados);
  };
  // Gives an early warning as soon as the name changes. It does not stop the edit; the refusal
  // that counts is the one in beforePost.
  TablaAccesos->field(QStringLiteral("NOMBRE"))->onChange = [this](tav::data::Field&) {
    validaNombre();
  };
}

// Turns kRamas into a two-level tree in the table's order. Each item is created with its parent,
// so the tree owns the headings and they own their entries. The whole text is kept, code included,
// because OutlineDobleClick takes the code from it.
void TAccesosForm::llenaOutline() {
  for (const Rama& rama : kRamas) {
    auto* cabecera = new QTreeWidgetItem(ArbolMenus, {QString::fromUtf8(rama.cabecera)});
    for (const char* linea : rama.lineas) new QTreeWidgetItem(cabecera, {QString::fromUtf8(linea)});
  }
}

// Records which list the outline adds to and shows it by the background of the memo. Both memos
// are painted on each call, so the one chosen before loses its highlight without being remembered.
void TAccesosForm::fijaDestino(Destino d) {
  destino_ = d;
  const QColor resaltado = QApplication::palette().color(QPalette::ToolTipBase);
  auto colorea = [](QWidget* memo, const QColor& color) {
    // A widget's palette can be changed only through a copy that is set again; starting from the
    // memo's own palette keeps its other colours.
    QPalette paleta = memo->palette();
    paleta.setColor(QPalette::Base, color);
    memo->setPalette(paleta);
  };
  colorea(AccesosMemo, d == Destino::Accesos ? resaltado : QColor(Qt::white));
  colorea(AccesLectMemo, d == Destino::AccesLect ? resaltado : QColor(Qt::white));
}

// Watches the edits that the constructor installed it on. The tree is not among them, so clicking
// an outline line takes the focus from the memo but leaves destino_ as it was; installing the
// filter on the tree as well would reset the target just before the double click needs it.
bool TAccesosForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == AccesosMemo)
      fijaDestino(Destino::Accesos);
    else if (watched == AccesLectMemo)
      fijaDestino(Destino::AccesLect);
    else
      fijaDestino(Destino::Ninguno);
  }
  // The event is passed on and not swallowed, so the edit still receives its focus.
  return QDialog::eventFilter(watched, event);
}

// Adds the code of the line to the list chosen by the last focused edit. With the focus last in
// AccesosMemo and "EL," in the field, a double click on "FP, faltas por Periodos" leaves "EL,FP,".
// The row is only edited here; it is saved later, through beforePost.
void TAccesosForm::OutlineDobleClick(QTreeWidgetItem* item) {
  if (!item) return;
  // A folded heading opens first; only an open heading (or an entry) adds its code.
  if (item->childCount() > 0 && !item->isExpanded()) {
    item->setExpanded(true);
    return;
  }
  // Tested after the unfolding, so the outline can be browsed even when no list is chosen.
  if (destino_ == Destino::Ninguno) return;
  // Ninguno has already returned, so what is not Accesos can only be AccesLect. A new value in
  // Destino would need its own case here.
  const QString campo =
      destino_ == Destino::Accesos ? QStringLiteral("ACCESOS") : QStringLiteral("ACCESLECT");
  tav::ui::guarded(this, [&] {
    // Text still being typed goes into the field first; otherwise the code would be added to the
    // older value and the typing could be lost. If that fails, nothing is added.
    if (!tav::ui::commitEdits(TablaAccesos)) return;
    // A row under insertion is already open for changes, and calling edit() is left to the Browse
    // state.
    if (TablaAccesos->state() == DatasetState::Browse) TablaAccesos->edit();
    auto* f = TablaAccesos->field(campo);
    // left(3) takes the code and its comma. Repeated codes are not looked for here; the list goes
    // through NormalizaListaCodigos when the row is saved.
    f->setValue(f->value().toString() + item->text(0).left(3));
  });
}

// Warns of a repeated name while the user is still on the row. It neither throws nor restores the
// old name, so the text stays for him to correct.
void TAccesosForm::validaNombre() {
  const QString buscado = TablaAccesos->field(QStringLiteral("NOMBRE"))->asString().trimmed();
  // An empty name is passed over here, since a new row starts without one; beforePost refuses it
  // on saving.
  if (buscado.isEmpty()) return;
  if (BuscarUsuarioPorNombre(*TablaAccesos, buscado, TablaAccesos->recno()) != 0) {
    tav::ui::showMessage(this, QStringLiteral("YA EXISTE OTRO USUARIO CON IGUAL NOMBRE"));
    NombreEdit->setFocus();
  }
}

// The text describes rules kept elsewhere: the unique name and the blank password in beforePost,
// the comma after each code in the list normalising. A change to one of them has to be made here
// too.
void TAccesosForm::muestraAyuda() {
  tav::ui::information(
      this,
      QStringLiteral(
          "Cada usuario entra con su nombre, que no puede repetirse, y su clave.\n\n"
          "Accesos no permitidos: códigos de menú que el usuario no puede abrir.\n"
          "Accesos de sólo lectura: códigos que puede abrir sin modificar datos.\n"
          "Cada código va seguido de una coma (F,FP,). Una letra sola vale por toda la "
          "cabecera.\n\n"
          "Nueva clave: en blanco, la clave no cambia. Las claves se guardan cifradas y no se "
          "pueden consultar."),
      QStringLiteral("Ayuda"));
}

// QDialog also calls this for Escape and for the window's close box, so no way of cancelling the
// form avoids the question. When mayClose answers no, the base class is not called and the dialog
// stays open.
void TAccesosForm::reject() {
  // Changes not yet saved are asked about; a row that cannot be saved keeps the editor open.
  if (tav::ui::mayClose(this)) QDialog::reject();
}

void MostrarControlAccesos(ContextoPrincipal& p, QWidget* owner, int nivel) {
  // Comes first so that a user with read-only rights is not asked for a password that would lead
  // nowhere.
  if (nivel == AccesoLectura) return;
  if (!ComprobarClaveSupervisor(p, owner)) return;
  // Done before the editor opens, and its failure ends the call, so the form is not shown unless
  // this step succeeded.
  if (!AsegurarSupervisor(p, owner)) return;
  tav::ui::execAndDelete(new TAccesosForm(p, owner));
  // The row may have been deleted or renamed in the editor, hence the second call. Its result is
  // not needed, as nothing follows.
  AsegurarSupervisor(p, owner);
}

}  // namespace tav::shell
