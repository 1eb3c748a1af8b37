/*
 * Builds the launcher window and runs what the user picks in it. Menu items, popup items and speed
 * buttons are registered in entradas_, each with its Entrada, and Ejecutar turns a click into a
 * form, a routine, a report, a popup, a message, help or the exit. Plain buttons copy the Entrada
 * of a menu item, so the menu has to be built before them. FormCreate finds the current year, asks
 * for the password and applies the access levels. Those levels are kept as tags on actions and
 * buttons, and are read back when an entry is opened.
 */
#include "shell/Menu.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include "core/Files.h"
#include "core/Formats.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/TableDataset.h"
#include "common/Accesos.h"
#include "shell/Clave.h"
#include "shell/CursosEscolares.h"
#include "common/DocIni.h"
#include "common/Listados.h"
#include "shell/Estructuras.h"
#include "shell/TConfiguracionForm2.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::AccesoLectura;
using common::AccesoTotal;
using common::ContextoPrincipal;
using common::DocIni;
using common::LanzarInforme;
using common::NivelAcceso;
using common::SinAcceso;
using common::SoloLectura;

namespace {

namespace ui = tav::ui;

// Serves twice: as the tooltip of an entry whose form, routine or report launcher is not
// registered, and as the message AbrirEntrada gives if such an entry is reached all the same.
const QString kDisponibleProximamente = QStringLiteral("Disponible próximamente");
// Dynamic property with the access level of an action or a button. On a form the same property
// holds either the tag its entry asks for or the user's level, whichever AbrirFormularioDeEntrada
// writes last.
const char* const kTag = "Tag";
// Mark left by Denegar and cleared nowhere in this code. ActualizarEstado reads it, so a later
// registration of forms cannot enable again what the rights have closed.
const char* const kDenegado = "Denegado";

// Gives 0 both for a null object and for one without the property, because an invalid QVariant
// converts to 0. NivelDe relies on the null case for popup items, which have no carrier.
int tagDe(const QObject* o) { return o ? o->property(kTag).toInt() : 0; }

// An action also carries the level in data(), so the two have to be written together; setting the
// property alone would leave data() behind.
void ponerTag(QObject* o, int nivel) {
  o->setProperty(kTag, nivel);
  if (auto* a = qobject_cast<QAction*>(o)) a->setData(nivel);
}

// Entry constructors, so that the menu below reads as a table.
Entrada F(const QString& clase, ReglaLectura lectura = ReglaLectura::Ninguna) {
  // destino is the class name under which the form is looked up in Formularios. A misspelt name
  // raises no error: the entry is just greyed out with the not-yet-available tooltip.
  Entrada e;
  e.tipo = Entrada::Tipo::Formulario;
  e.destino = clase;
  e.lectura = lectura;
  return e;
}
// destino names a routine of the registry. Of the read rules only Rechaza has an effect on a
// routine; for the others the routine gets the level as an argument and has to act on it itself.
Entrada R(const QString& rutina, ReglaLectura lectura = ReglaLectura::Ninguna) {
  Entrada e;
  e.tipo = Entrada::Tipo::Rutina;
  e.destino = rutina;
  e.lectura = lectura;
  return e;
}
// destino is the template handed to informe_. The entry counts as available as soon as a launcher
// is set; whether the template file exists is not looked at here.
Entrada T(const QString& plantilla) {
  Entrada e;
  e.tipo = Entrada::Tipo::Plantilla;
  e.destino = plantilla;
  return e;
}
// destino is the object name of a menu made in CrearPopups. DesplegarPopup searches by that name
// and does nothing when there is no such menu.
Entrada P(const QString& popup) {
  Entrada e;
  e.tipo = Entrada::Tipo::Popup;
  e.destino = popup;
  return e;
}
Entrada M(const QString& texto) {
  Entrada e;
  e.tipo = Entrada::Tipo::Mensaje;
  e.destino = texto;
  return e;
}
// An entry without a destination. NuevoSubmenu registers it for the submenu's own action, which
// has nothing to run because Qt opens the submenu by itself.
Entrada Nada() { return Entrada{}; }
Entrada Ayuda() {
  Entrada e;
  e.tipo = Entrada::Tipo::Ayuda;
  return e;
}
Entrada Salir() {
  Entrada e;
  e.tipo = Entrada::Tipo::Salir;
  return e;
}

// Short names for what happens to a read-only user. AbrirFormularioDeEntrada carries the rules
// out: Tablas calls SoloLectura with the level, Nivel writes the level in the form's tag,
// NivelYTablas does both, OcultaGuardar hides the widget named BotonGuardar, and Rechaza leaves
// the form unopened.
constexpr auto Tablas = ReglaLectura::Tablas;
constexpr auto Nivel = ReglaLectura::Nivel;
constexpr auto NivelYTablas = ReglaLectura::NivelYTablas;
constexpr auto OcultaGuardar = ReglaLectura::OcultaGuardar;
constexpr auto Rechaza = ReglaLectura::Rechaza;

// The client area: a gradient with the dashed line of each group of speed buttons.
class TPanelDegradado : public QWidget {
 public:
  explicit TPanelDegradado(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("PanelDegradado")); }

  // In pixels of the panel. CrearBotones adds one line per group, running from the end of the
  // group's label to kFinLinea.
  struct Linea {
    int x1, x2, y;
  };
  QList<Linea> lineas;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The gradient is tied to the current height, so its two end colours stay at the top and
    // bottom edges when the window is resized.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(0xF4, 0xF8, 0xFD));
    g.setColorAt(1.0, QColor(0xB9, 0xCF, 0xE8));
    p.fillRect(rect(), g);

    QPen pen(QColor(0x5A, 0x6E, 0x8C));
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    for (const Linea& l : lineas) p.drawLine(l.x1, l.y, l.x2, l.y);

    // The product's name on the right, as a quiet mark behind the help and exit buttons.
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x2D, 0x4B, 0x78, 200));
    // At the initial width of 792 the area goes from x 480 to 772, which leaves 20 pixels free on
    // the right and starts beyond the end of the dashed lines at 452.
    const QRect marca(480, 40, width() - 500, 80);
    p.drawText(marca, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Brindaloz"));
    f.setPointSize(14);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0x2D, 0x4B, 0x78, 170));
    // The second line of text uses the same area moved 38 pixels down, below the 22-point name.
    p.drawText(marca.adjusted(0, 38, 0, 0), Qt::AlignRight | Qt::AlignTop, QStringLiteral("Gestión de centros"));
  }
};

// Geometry of the launcher.
constexpr int kBoton = 45;
// From the left edge of one button to that of the next: 56 less the 45 of the button leaves a gap
// of 11.
constexpr int kPaso = 56;
constexpr int kMargen = 14;
// One group's row. The label sits at the top, the buttons start 18 below it and end at 18 + 45 =
// 63, so 4 pixels remain before the next label.
constexpr int kAltoGrupo = 67;
// Right end of the dashed lines. The fullest groups have seven buttons, whose last one ends at 14
// + 6 * 56 + 45 = 395, so the line reaches past them.
constexpr int kFinLinea = 452;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry

bool TPrincipal::Disponible(const Entrada& e) const {
  // Only the three kinds that depend on something registered from outside can be unavailable. The
  // rest is handled by this window itself and falls to the default.
  switch (e.tipo) {
    case Entrada::Tipo::Formulario: return Formularios.hayFormulario(e.destino);
    case Entrada::Tipo::Rutina: return Formularios.hayRutina(e.destino);
    case Entrada::Tipo::Plantilla: return bool(informe_);
    default: return true;
  }
}

// The letter of an access code: the character after the first '&', with a to z made upper case.
// "Alu&mnos" gives M and "&Datos de Alumnos" gives D, so that item's code is MD; "&+ Datos
// Expediente Alumnos" gives '+'. A caption without '&', or ending in it, gives '#'. Moving the '&'
// of a caption therefore changes the right that governs the item, not just its keyboard mnemonic.
QString LetraMenu(const QString& Caption) {
  const qsizetype i = Caption.indexOf(u'&');
  if (i < 0 || i + 1 >= Caption.size()) return QStringLiteral("#");
  const QChar c = Caption.at(i + 1);
  // Only plain a to z are folded; an accented or any other character is returned as it stands.
  if (c >= u'a' && c <= u'z') return QString(QChar(c.unicode() - 'a' + 'A'));
  return QString(c);
}

// ---------------------------------------------------------------------------------------------
// Construction

TPrincipal::TPrincipal(const tav::core::InstallRoot& root, QWidget* parent)
    : QMainWindow(parent), ContextoPrincipal(root), AbrirDocumento([](const QUrl& u) { return QDesktopServices::openUrl(u); }) {
  setObjectName(QStringLiteral("Principal"));
  setWindowTitle(QStringLiteral("Brindaloz - Gestión"));
  resize(792, 567);
  // Centres by the size just asked for, 792 by 567, so the corner lies 396 to the left of the
  // screen's centre and 283 above it.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(792 / 2, 567 / 2));

  // CrearBotones takes the central widget back with a static_cast to TPanelDegradado, so this
  // panel must be in place before it runs and must stay of that class.
  auto* panel = new TPanelDegradado(this);
  setCentralWidget(panel);
  // The order matters for the buttons: each one that is not a popup button searches the finished
  // menu for its item and copies the entry registered for it.
  CrearMenu();
  CrearPopups();
  CrearBotones();
  CrearBarraDeEstado();
  // The default launcher makes the template entries available from the start; RegistrarInformes
  // may replace it. It must be set before the next call, which looks at whether it is there.
  informe_ = [](ContextoPrincipal& p, const QString& plantilla) { common::LanzarInforme(p, plantilla); };
  ActualizarDisponibilidad();

  ui::onActivate(this, [this] { FormActivate(); });
}

TPrincipal::~TPrincipal() = default;

// Makes an object name out of a caption: only plain letters and digits are kept, followed by a
// running number for that base. The first "&Informes" becomes Informes1 and the next Informes2,
// while an accented letter is dropped, so "Títulos" gives Ttulos1. Since the numbers follow the
// order of creation, an item inserted earlier with the same base renames the later ones. A name
// passed by hand does not advance the count.
QString TPrincipal::NombreComponente(const QString& caption) {
  QString base;
  for (QChar c : caption)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) base += c;
  // A caption made only of signs or accented letters would leave a bare number as the name.
  if (base.isEmpty()) base = QStringLiteral("N");
  return base + QString::number(++nombres_[base]);
}

// A heading gets a tag but no entry in entradas_. That is why NuevoItem recognises one by looking
// in the menu bar, and why Denegar has to disable it directly instead of through ActualizarEstado.
QMenu* TPrincipal::NuevaCabecera(const QString& caption) {
  auto* m = menuBar()->addMenu(caption);
  m->setObjectName(NombreComponente(caption));
  m->menuAction()->setObjectName(m->objectName());
  m->setToolTipsVisible(true);
  ponerTag(m->menuAction(), 0);
  return m;
}

QMenu* TPrincipal::NuevoSubmenu(QMenu* menu, const QString& caption, const char* nombre) {
  auto* sub = menu->addMenu(caption);
  const QString n = nombre ? QString::fromLatin1(nombre) : NombreComponente(caption);
  sub->setObjectName(n);
  sub->menuAction()->setObjectName(n);
  sub->setToolTipsVisible(true);
  // Entries of a submenu follow the submenu item, which carries the code.
  QObject* portador = sub->menuAction();
  // A submenu inside another hands on the outer carrier. The items of "Listados &y Estadísticas"
  // thus follow "&Visitas/Entrevistas Padres", the item directly under the heading, because
  // AccesosMenu writes levels only on a heading's direct items.
  if (const auto padre = entradas_.constFind(menu->menuAction()); padre != entradas_.constEnd() && padre->portador)
    portador = padre->portador;
  // Has to be registered before the submenu gets its items: NuevoItem reads the carrier from this
  // record, and without it the items would have none.
  entradas_.insert(sub->menuAction(), Registrada{Nada(), portador, {}});
  ponerTag(sub->menuAction(), 0);
  return sub;
}

// Adds an item and decides whose tag holds its level, the carrier. Directly under a heading that
// is the item itself; in a submenu it is the submenu's carrier; in a popup nobody, so NivelDe
// answers 0. The entry is looked up again at each click, so the connection needs to hold nothing
// but the action.
QAction* TPrincipal::NuevoItem(QMenu* menu, const QString& caption, const Entrada& entrada, const char* nombre) {
  auto* a = menu->addAction(caption);
  a->setObjectName(nombre ? QString::fromLatin1(nombre) : NombreComponente(caption));
  QObject* portador = nullptr;
  if (menuBar()->actions().contains(menu->menuAction())) {
    portador = a;  // directly under a heading: the item carries its own code
  } else if (const auto padre = entradas_.constFind(menu->menuAction()); padre != entradas_.constEnd()) {
    portador = padre->portador;  // below a submenu (nullptr in a popup)
  }
  entradas_.insert(a, Registrada{entrada, portador, {}});
  ponerTag(a, 0);
  ui::connectGuarded(a, &QAction::triggered, this, [this, a] { Ejecutar(a); });
  return a;
}

// Captions are more than text here. The letter after '&' makes the access code, and
// gruposDeBotones finds its items by the whole caption, '&' and spaces included, so a caption
// reworded here has to be reworded there too. Direct items of a heading that share a letter share
// the right: both items that begin with "&Facturación" answer to GF.
void TPrincipal::CrearMenu() {
  // ---- Alu&mnos ----
  QMenu* m = NuevaCabecera(QStringLiteral("Alu&mnos"));
  NuevoItem(m, QStringLiteral("&Datos de Alumnos"), F(QStringLiteral("TDatosAlumnoForm"), NivelYTablas));
  NuevoItem(m, QStringLiteral("&+ Datos Expediente Alumnos"), F(QStringLiteral("TExpedAlumnListaCom"), Tablas));
  NuevoItem(m, QStringLiteral("&Notas cursos anteriores (otro Centro)"), F(QStringLiteral("TNotasExternasForm"), NivelYTablas));
  QMenu* s = NuevoSubmenu(m, QStringLiteral("&Informes"));
  NuevoItem(s, QStringLiteral("General de &Alumnos"), T(QStringLiteral("Gral_Alu.TLA")));
  NuevoItem(s, QStringLiteral("Libro de E&xpedientes"), F(QStringLiteral("TLibroExpedientesForm")));
  NuevoItem(s, QStringLiteral("General &Padres/Madres"), T(QStringLiteral("Gral_Pad.TLA")));
  NuevoItem(s, QStringLiteral("Alumnos por &Niveles"), F(QStringLiteral("TInfAlumNivelesForm")));
  NuevoItem(s, QStringLiteral("Alumnos por &Cursos"), F(QStringLiteral("TInfCursosForm")));
  NuevoItem(s, QStringLiteral("Alumnos por &Grupos"), F(QStringLiteral("TInfGruposForm")));
  NuevoItem(s, QStringLiteral("Alumnos por Grupos (Inf. T&utores)"), F(QStringLiteral("TInfGruposTutoresForm")));
  NuevoItem(s, QStringLiteral("Alumnos por Modalidades"), F(QStringLiteral("TInfGruposModalidadForm")));
  NuevoItem(s, QStringLiteral("Alumnos y &Materias"), F(QStringLiteral("TInfAsigForm")));
  NuevoItem(s, QStringLiteral("Alumnos matriculad&os en..."), F(QStringLiteral("TInfAlumPorMateriasForm")));
  NuevoItem(s, QStringLiteral("Alumnos por Asignaturas-Di&visión"), F(QStringLiteral("TInfAlumAsigDivisionForm")));
  NuevoItem(s, QStringLiteral("Alumnos con &Asign. Pendien&tes"), F(QStringLiteral("TInfAlumConPtesForm")));
  NuevoItem(s, QStringLiteral("Alumnos por Asign. Pend&ientes"), F(QStringLiteral("TInfAlumPorPtesForm")));
  NuevoItem(s, QStringLiteral("Alumnos &Repetidores"), F(QStringLiteral("TInfAlumRepetidoresForm")));
  NuevoItem(s, QStringLiteral("Usuarios de &Servicios"), F(QStringLiteral("TInfAlumUsuariosForm")));
  NuevoItem(s, QStringLiteral("Alumnos ACN&EE"), F(QStringLiteral("TInfAlumACNEEForm")));
  NuevoItem(s, QStringLiteral("A&lumnos ANCE"), F(QStringLiteral("TInfAlumANCEForm")));
  NuevoItem(s, QStringLiteral("Alumnos en Diversi&ficación"), F(QStringLiteral("TInfAlumDiversificacionForm")));
  NuevoItem(s, QStringLiteral("Alumnos con a&yuda logopédica"), F(QStringLiteral("TInfAlumLogopediaForm")));
  NuevoItem(s, QStringLiteral("Alumnos con &desfase escolar"), F(QStringLiteral("TInfAlumDesfaseForm")));
  NuevoItem(s, QStringLiteral("Li&bro de Matrícula"), F(QStringLiteral("TLibroMatriculaForm")));
  NuevoItem(s, QStringLiteral("Ba&jas"), F(QStringLiteral("TBajasForm")));
  NuevoItem(s, QStringLiteral("Seg&uro Escolar"), F(QStringLiteral("TAbonanSeguroEscolarForm")));
  NuevoItem(s, QStringLiteral("Solicitantes de Ayudas y Becas"), F(QStringLiteral("TSolicitudesBecasForm")));
  s->addSeparator();
  // One form class serves several families of reports. The parameter reaches it as its TipoInforme
  // property: TLA here, and TEA, TBN, TLP or TEP in other entries.
  NuevoItem(s, QStringLiteral("Confi&gurables"), F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TLA")));
  s = NuevoSubmenu(m, QStringLiteral("&Estadísticas"));
  NuevoItem(s, QStringLiteral("alumnos por asi&gnatura"), F(QStringLiteral("TRecuentosForm")));
  NuevoItem(s, QStringLiteral("alumnos por curso/&edad"), F(QStringLiteral("TRecuentosForm2")));
  NuevoItem(s, QStringLiteral("alumnos por n&iveles"), F(QStringLiteral("TRecuentosForm3")));
  NuevoItem(s, QStringLiteral("alumnos por cursos/g&rupos"), F(QStringLiteral("TRecuentosForm4")));
  NuevoItem(s, QStringLiteral("alumnos &usuarios de Servicios"), F(QStringLiteral("TRecuentosUsuariosServiciosForm")));
  NuevoItem(s, QStringLiteral("alumnos según &nacionalidad"), F(QStringLiteral("TRecuentoExtranjerosForm")));
  NuevoItem(s, QStringLiteral("&ACNEE"), F(QStringLiteral("TRecuentoACNEEForm")));
  NuevoItem(s, QStringLiteral("AN&CE"), F(QStringLiteral("TRecuentoANCEForm")));
  NuevoItem(s, QStringLiteral("Alumnos en Prog. &Diversificación"), F(QStringLiteral("TRecuentoDiversificacionForm")));
  NuevoItem(m, QStringLiteral("&Listados"), F(QStringLiteral("TListaListadosForm")).deAplicacion());
  s = NuevoSubmenu(m, QStringLiteral("Eti&quetas / Cartas"));
  NuevoItem(s, QStringLiteral("Direcciones por grupos"), F(QStringLiteral("TEtiquetasAlumnosGruposForm")));
  // The next three items open the same form class, which can tell them apart by the tag 1, 2 or 3.
  // They carry no read rule; Nivel or NivelYTablas would write the access level over that tag.
  NuevoItem(s, QStringLiteral("Direcciones (seleccionables)"), F(QStringLiteral("TEtiquetasAlumnosSeleccionadosGruposForm")).conTag(1));
  NuevoItem(s, QStringLiteral("Libro Escolar (Portada)"), F(QStringLiteral("TEtiquetasAlumnosSeleccionadosGruposForm")).conTag(2));
  NuevoItem(s, QStringLiteral("Carnet Estudiante"), F(QStringLiteral("TEtiquetasAlumnosSeleccionadosGruposForm")).conTag(3));
  // Button MQ searches for exactly this caption. It has no '&', and so is not confused with
  // "Confi&gurables" of the reports submenu above.
  NuevoItem(s, QStringLiteral("Configurable"), F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TEA")),
            "EtiquetasConfigurable1");
  // The same form class is used with tag 1 for marks, 2 for absences and 3 for photographs.
  NuevoItem(m, QStringLiteral("Lectura Óptica de &Fotos Alumnos "), F(QStringLiteral("TTwainMCM")).conTag(3));
  NuevoItem(m, QStringLiteral("Imprimir &Hojas de Fotos"), F(QStringLiteral("TSelFotosForm")));
  NuevoItem(m, QStringLiteral("&Certificaciones"), F(QStringLiteral("TCertificadosForm")));
  NuevoItem(m, QStringLiteral("Lib&ros Escolaridad"), F(QStringLiteral("TLibroEscolarForm")));
  NuevoItem(m, QStringLiteral("&Títulos"), F(QStringLiteral("TTitulosForm")));
  NuevoItem(m, QStringLiteral("&Sustituir datos de Alumnos"), F(QStringLiteral("TConfsusti"), Rechaza));
  NuevoItem(m, QStringLiteral("&Borrado Selectivo de Alumnos"), F(QStringLiteral("TConfBorra"), Rechaza));
  NuevoItem(m, QStringLiteral("Cambiar nº de E&xpediente"), F(QStringLiteral("TCambiarNumExpedForm"), Rechaza));
  NuevoItem(m, QStringLiteral("&Generación Matrículación Masiva"), F(QStringLiteral("TMatriculacionGrupalForm")));
  NuevoItem(m, QStringLiteral("Asignar grupo &manualmente"), F(QStringLiteral("TAsignarGrupoForm"), Rechaza));
  NuevoItem(m, QStringLiteral("C&ambio de Grupo"), F(QStringLiteral("TCambioDeGrupoForm")));
  NuevoItem(m, QStringLiteral("B&uscar hermanos"), F(QStringLiteral("TBuscarHermanosForm")));
  s = NuevoSubmenu(m, QStringLiteral("&Visitas/Entrevistas Padres"));
  NuevoItem(s, QStringLiteral("Petición de entrevista"), F(QStringLiteral("TPedirVisitaForm"), Tablas));
  NuevoItem(s, QStringLiteral("&Visitas/entrevistas con Padres"), F(QStringLiteral("TVisitasForm"), Tablas), "Visitas1");
  QMenu* s2 = NuevoSubmenu(s, QStringLiteral("Listados &y Estadísticas"));
  NuevoItem(s2, QStringLiteral("Entrevistas del día"), F(QStringLiteral("TVisitasDiaForm")));
  NuevoItem(s2, QStringLiteral("Entrevistas entre fechas"), F(QStringLiteral("TVisitasEntreFechasForm")));
  NuevoItem(s2, QStringLiteral("Entrevistas por profesor"), F(QStringLiteral("TVisitasProfesorForm")));
  NuevoItem(s2, QStringLiteral("Visitas/mes"), F(QStringLiteral("TVisitasMesForm")));
  NuevoItem(s2, QStringLiteral("Visitas/Profesor"), F(QStringLiteral("TVisitasProfesMesForm")));
  NuevoItem(m, QStringLiteral("Edición Claves &Web"), F(QStringLiteral("TEditarClavesWebForm")));
  NuevoItem(m, QStringLiteral("Conectar con el Generador de Grupos Versión &5"), F(QStringLiteral("TComGenGrup"), Rechaza));
  NuevoItem(m, QStringLiteral("Ex&portar a Horarios y Grupos M2"), F(QStringLiteral("TExportarDatos"), Rechaza));
  NuevoItem(m, QStringLiteral("Importar de Organi&zador de Grupos M2"), F(QStringLiteral("TImportarAlumnos"), Rechaza));
  NuevoItem(m, QStringLiteral("Exp&ortar datos Universidad"), F(QStringLiteral("TExportUniversidadForm")));
  // Greyed out for good by its own flag. It still counts as available, so it does not get the
  // not-yet-available tooltip that an unregistered form gets.
  NuevoItem(m, QStringLiteral("Emisión Disco Datos Seg. Social (&y)"), Nada().deshabilitada());

  // ---- &Evaluación ----
  m = NuevaCabecera(QStringLiteral("&Evaluación"));
  NuevoItem(m, QStringLiteral("Evaluaciones por &Alumno"), F(QStringLiteral("TEvaluacionAlumno"), NivelYTablas));
  NuevoItem(m, QStringLiteral("Evaluaciones por &Grupo"), F(QStringLiteral("TEvaluacionPorGrupoForm"), Nivel));
  NuevoItem(m, QStringLiteral("Evaluación de &Pendientes"), F(QStringLiteral("TEvaluacionPendientesForm"), OcultaGuardar));
  // The action is kept because AplicaAccesos closes it, along with button EL, to anyone without
  // full access.
  itemLecturaNotas_ = NuevoItem(m, QStringLiteral("&Lectura Óptica de Notas"), F(QStringLiteral("TTwainMCM"), Rechaza).conTag(1));
  NuevoItem(m, QStringLiteral("&Boletines de Notas / Cartas"), F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TBN")));
  NuevoItem(m, QStringLiteral("Eti&quetas de Notas"), F(QStringLiteral("TEtiqNotas")));
  NuevoItem(m, QStringLiteral("Ac&tas"), F(QStringLiteral("TActa")));
  // No '&' in the caption, so this item's access code is E#.
  NuevoItem(m, QStringLiteral("Actas LOE"), F(QStringLiteral("TActaLOE")));
  NuevoItem(m, QStringLiteral("A&ctillas e Informes para la Evaluación"), F(QStringLiteral("TActillaInformeEvaluacionForm")));
  NuevoItem(m, QStringLiteral("Calcular &Nota Media curso anterior"), F(QStringLiteral("TNotaMediaForm"), Rechaza));
  NuevoItem(m, QStringLiteral("Editar Notas &Medias"), F(QStringLiteral("TEditarNotasMediasForm"), Rechaza));
  s = NuevoSubmenu(m, QStringLiteral("E&stadisticas"));
  NuevoItem(s, QStringLiteral("Notas en Asignaturas por Cursos"), F(QStringLiteral("TEstEva1Form")));
  NuevoItem(s, QStringLiteral("Suspensos por &Asignaturas y Evaluaciones"), F(QStringLiteral("TEstEva2Form")));
  NuevoItem(s, QStringLiteral("Suspensos por Asignaturas y &Cursos"), F(QStringLiteral("TEstEva3Form")));
  NuevoItem(s, QStringLiteral("Nº de Asignaturas suspensas por &Evaluaciones"), F(QStringLiteral("TEstEva4Form")));
  NuevoItem(s, QStringLiteral("Nº de Asignaturas suspensas por &Grupos"), F(QStringLiteral("TEstEva5Form")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Aprobados/suspensos por &Profesores"), F(QStringLiteral("TEstEva6Form")));
  NuevoItem(s, QStringLiteral("Aprobados/suspensos por &Departamentos"), F(QStringLiteral("TEstEva7Form")));
  NuevoItem(s, QStringLiteral("Resultados Finales por &Niveles"), F(QStringLiteral("TEstEva8Form")));
  NuevoItem(s, QStringLiteral("Resultados Finales por A&signaturas"), F(QStringLiteral("TEstEva9Form")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("&Materias Pendientes"), F(QStringLiteral("TEstEva10Form")));
  s = NuevoSubmenu(m, QStringLiteral("&Informes"));
  NuevoItem(s, QStringLiteral("alumnos que promocionan"), F(QStringLiteral("TListEva1Form")));
  NuevoItem(s, QStringLiteral("alumnos con más de 'n' suspensos"), F(QStringLiteral("TListEva2Form")));
  NuevoItem(s, QStringLiteral("alumnos y notas por Centro Procedencia"), F(QStringLiteral("TListEva3Form")));
  NuevoItem(s, QStringLiteral("Notas medias del curso anterior"), F(QStringLiteral("TListEva4Form")));

  // ---- &Faltas ----
  m = NuevaCabecera(QStringLiteral("&Faltas"));
  // Opens with ExpedActual emptied, so the form does not find the value an earlier form left
  // there.
  NuevoItem(m, QStringLiteral("Faltas por &Alumno"), F(QStringLiteral("TFaltasAlumForm"), Tablas).limpiandoExped());
  NuevoItem(m, QStringLiteral("Faltas de Grupos por &días"), F(QStringLiteral("TFaltasPorGrupoForm"), Nivel));
  NuevoItem(m, QStringLiteral("Faltas por &períodos"), F(QStringLiteral("TFaltasPeriodoForm"), Nivel));
  itemLecturaFaltas_ = NuevoItem(m, QStringLiteral("Lectura Óptica de Falta&s"), F(QStringLiteral("TTwainMCM"), Rechaza).conTag(2));
  NuevoItem(m, QStringLiteral("D&isciplina"), F(QStringLiteral("TDisciplinaForm"), NivelYTablas).limpiandoExped());
  NuevoItem(m, QStringLiteral("E&xpedientes Disciplinarios"), F(QStringLiteral("TExpedientesDisciplinariosForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Listados"), F(QStringLiteral("TListFaltDlg")));
  s = NuevoSubmenu(m, QStringLiteral("In&formes"));
  NuevoItem(s, QStringLiteral("alumnos con Amonestaciones"), F(QStringLiteral("TListFal1Form")));
  NuevoItem(s, QStringLiteral("alumnos con más de 'n' faltas a clase"), F(QStringLiteral("TListFal2Form")));
  NuevoItem(s, QStringLiteral("alumnos y faltas por asignaturas"), F(QStringLiteral("TListFal3Form")));
  NuevoItem(s, QStringLiteral("Pérdida derecho Evaluación"), F(QStringLiteral("TListFal4Form")));
  s = NuevoSubmenu(m, QStringLiteral("Es&tadísticas"));
  NuevoItem(s, QStringLiteral("Disciplina por Niveles/Cursos"), F(QStringLiteral("TEstFal1Form")));
  NuevoItem(s, QStringLiteral("Faltas por Cursos y Grupos"), F(QStringLiteral("TEstFal2Form")));
  NuevoItem(s, QStringLiteral("Faltas por Materias"), F(QStringLiteral("TEstFal3Form")));
  NuevoItem(s, QStringLiteral("Evolución mensual "), F(QStringLiteral("TEstFal5Form")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Amonestaciones por Profesores"), F(QStringLiteral("TEstFal4Form")));
  s->addSeparator();
  // Refused with a message while the current year has no valid DiaInicio.
  NuevoItem(s, QStringLiteral("Clases No Impartidas"), F(QStringLiteral("TEstFaltasAlumnosProfesForm"), NivelYTablas).conDiaInicio());
  NuevoItem(m, QStringLiteral("&Cartas"), F(QStringLiteral("TCartFaltDlg")));

  // ---- &Profesores ----
  m = NuevaCabecera(QStringLiteral("&Profesores"));
  NuevoItem(m, QStringLiteral("&Datos de Profesores"), F(QStringLiteral("TDatosProfeForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Listados"), F(QStringLiteral("TListaListadosProfForm")).deAplicacion());
  s = NuevoSubmenu(m, QStringLiteral("In&formes"));
  NuevoItem(s, QStringLiteral("Relación &general"), F(QStringLiteral("TRelacionGeneralProfesoresForm")));
  NuevoItem(s, QStringLiteral("Cl&australes"), F(QStringLiteral("TRelacionClaustralesForm")));
  NuevoItem(s, QStringLiteral("&Profesores/Departamentos"), F(QStringLiteral("TInfprofesoresPorDptosForm")));
  NuevoItem(s, QStringLiteral("&Tutores"), F(QStringLiteral("TInfProfesoresTutoresForm")));
  NuevoItem(s, QStringLiteral("&Horarios Atención a Padres"), F(QStringLiteral("TInfAtencionPadresForm")));
  NuevoItem(s, QStringLiteral("Pr&ofesores y grupos"), F(QStringLiteral("TProfAsigForm")));
  NuevoItem(s, QStringLiteral("&Reuniones Departamento"), F(QStringLiteral("TInfReunionesDepartamentoForm")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("&Configurables"), F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TLP")));
  s = NuevoSubmenu(m, QStringLiteral("E&stadísticas"));
  NuevoItem(s, QStringLiteral("Profesores por &Categorías"), F(QStringLiteral("TProfesCategoriasForm")));
  NuevoItem(s, QStringLiteral("Profesores por Categ. y &Dptos"), F(QStringLiteral("TProfesCategorDptosForm")));
  NuevoItem(s, QStringLiteral("&Niveles Educativos  y Profesores "), F(QStringLiteral("TProfesNivelesForm")));
  NuevoItem(m, QStringLiteral("&Etiquetas / Cartas"), F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TEP")));
  NuevoItem(m, QStringLiteral("Profesores y Di&visiones"), F(QStringLiteral("TDivisionesForm")).conTag(3));
  NuevoItem(m, QStringLiteral("&Control de Asistencia"), F(QStringLiteral("TFaltasProfesoresForm"), Tablas));
  NuevoItem(m, QStringLiteral("Parte mensual de &Faltas"), F(QStringLiteral("TParteMensualFaltasForm")));
  NuevoItem(m, QStringLiteral("Ev&olución mensual"), F(QStringLiteral("TFaltasProfesEvolucionForm")));
  NuevoItem(m, QStringLiteral("e-&mails a Profesores"), F(QStringLiteral("TEMailProfesForm")));
  NuevoItem(m, QStringLiteral("Importar datos de Gen. Horarios M&1"), F(QStringLiteral("TImportarProf2"), Rechaza));
  NuevoItem(m, QStringLiteral("Importar datos de Gen. Horarios M&2"), F(QStringLiteral("TImportarProf3"), Rechaza));

  // ---- &Inventario ----
  m = NuevaCabecera(QStringLiteral("&Inventario"));
  NuevoItem(m, QStringLiteral("&Locales"), F(QStringLiteral("TInventarioLocalesForm"), Tablas), "Locales1");
  NuevoItem(m, QStringLiteral("&Artículos"), F(QStringLiteral("TInventarioArticulosForm"), Tablas), "Artculos1");
  NuevoItem(m, QStringLiteral("&Departamentos"), F(QStringLiteral("TInventarioDepartForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Familias y Subfamilias"), F(QStringLiteral("TFamiliasInventarioForm")));
  NuevoItem(m, QStringLiteral("&Traspasos entre Locales"), F(QStringLiteral("TInventarioTraspasosForm")));
  NuevoItem(m, QStringLiteral("T&raspaso de Artículos"), F(QStringLiteral("TInventarioTraspasos2Form")));
  // Keep this submenu below the two items "&Locales" and "&Artículos". Its reports have the same
  // captions, and buscarItem takes the first match in menu order; were the submenu above, buttons
  // IO and IA would launch the reports instead of opening the forms.
  s = NuevoSubmenu(m, QStringLiteral("&Informes"));
  NuevoItem(s, QStringLiteral("&Locales"), T(QStringLiteral("LOCALES.TLI")), "InformeLocales1");
  NuevoItem(s, QStringLiteral("&Artículos"), T(QStringLiteral("ARTICULO.TLI")), "InformeArticulos1");
  NuevoItem(s, QStringLiteral("L&ocales con artículos"), T(QStringLiteral("LOCART.TLI")));
  NuevoItem(s, QStringLiteral("A&rtículos en locales"), T(QStringLiteral("ARTLOC.TLI")));
  NuevoItem(s, QStringLiteral("Altas y &bajas"), T(QStringLiteral("INVENTAB.TLI")));
  NuevoItem(s, QStringLiteral("Artículos y &Familias"), F(QStringLiteral("TArticulosPorFamiliasForm")));

  // ---- I&nscripción ----
  m = NuevaCabecera(QStringLiteral("I&nscripción"));
  NuevoItem(m, QStringLiteral("&Vacantes"), F(QStringLiteral("TVacantesForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Solicitudes de Plaza "), F(QStringLiteral("TPreinscripcionForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Baremación"), F(QStringLiteral("TBaremacionForm"), OcultaGuardar));
  NuevoItem(m, QStringLiteral("&Confirmación Matrícula"), F(QStringLiteral("TConfirmarMatriculaForm"), NivelYTablas));
  NuevoItem(m, QStringLiteral("Lis&tados y Certificaciones"), F(QStringLiteral("TListadosInscripcionForm")));
  NuevoItem(m, QStringLiteral("&Recuentos"), F(QStringLiteral("TRecuentosPreinsForm")));
  NuevoItem(m, QStringLiteral("Impresión &Hojas Inscripción Escáner"), Nada().deshabilitada());
  NuevoItem(m, QStringLiteral("&Lectura Óptica de Inscripciones"), Nada().deshabilitada());

  // ---- &Gestión ----
  m = NuevaCabecera(QStringLiteral("&Gestión"));
  NuevoItem(m, QStringLiteral("&Registro Entrada/Salida"), F(QStringLiteral("TEntradasSalidasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Libro &Entradas"), F(QStringLiteral("TLibroRegistroEntradasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Libro &Salidas"), F(QStringLiteral("TLibroRegistroSalidasForm"), Tablas));
  itemDoc_ = NuevoItem(m, QStringLiteral("&DOC"), R(QStringLiteral("MostrarDOC")));
  // Detailed pages of the organisation document: kept out of sight, without actions.
  NuevoSubmenu(m, QStringLiteral("DOC detallado"))->menuAction()->setVisible(false);
  s = NuevoSubmenu(m, QStringLiteral("Con&vocatoria de reunión"));
  // The seven items below derive from this one entry, each with its meeting code from 0 to 6. The
  // code travels in TipoReunion, which is set before the form is created and emptied once it is
  // over.
  const Entrada convocatoria = F(QStringLiteral("TConvocatoriasForm"));
  NuevoItem(s, QStringLiteral("Consejo Escolar"), convocatoria.reunion(QStringLiteral("0")));
  NuevoItem(s, QStringLiteral("Com. Convivencia"), convocatoria.reunion(QStringLiteral("1")));
  NuevoItem(s, QStringLiteral("Com. Económica"), convocatoria.reunion(QStringLiteral("2")));
  NuevoItem(s, QStringLiteral("Com.  Activ. Extraescolares"), convocatoria.reunion(QStringLiteral("3")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Claustro de Profesores"), convocatoria.reunion(QStringLiteral("4")));
  NuevoItem(s, QStringLiteral("Com. Coord. Pedagógica"), convocatoria.reunion(QStringLiteral("5")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Equipo Docente de un Grupo"), convocatoria.reunion(QStringLiteral("6")));
  NuevoItem(m, QStringLiteral("Asistencia &No Docentes"), F(QStringLiteral("TFaltasNoDocentesForm")));
  NuevoItem(m, QStringLiteral("Exportar datos a &Web"), F(QStringLiteral("TExportarDatosToWebForm3")));
  s = NuevoSubmenu(m, QStringLiteral("&Libros de Texto"));
  NuevoItem(s, QStringLiteral("Ed&itoriales"), F(QStringLiteral("TEditorialesForm"), Tablas));
  NuevoItem(s, QStringLiteral("&Libros de texto"), F(QStringLiteral("TLibrosForm"), Tablas), "LibrosdeTexto2");
  NuevoItem(s, QStringLiteral("Stoc&k de Libros"), F(QStringLiteral("TLibrosExistenciasForm"), Tablas));
  NuevoItem(s, QStringLiteral("Asignar Li&bros a Alumnos"), F(QStringLiteral("TAsignarLibrosForm"), OcultaGuardar));
  NuevoItem(s, QStringLiteral("Listados &y estadísticas"), Nada().deshabilitada());
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Hojas de petición"), F(QStringLiteral("TLibrosHojasPeticionForm")));
  NuevoItem(s, QStringLiteral("Adquiridos alumno"), F(QStringLiteral("TAlumnosLibrosAsignadosForm")));
  NuevoItem(s, QStringLiteral("Existencias"), F(QStringLiteral("TLibrosExistenciasNivCurForm")));
  NuevoItem(s, QStringLiteral("Libros y alumnos"), F(QStringLiteral("TLibrosAlumnosForm")));
  NuevoItem(s, QStringLiteral("Estadísticas"), Nada());
  s = NuevoSubmenu(m, QStringLiteral("&Material Escolar"));
  NuevoItem(s, QStringLiteral("Proveedores"), F(QStringLiteral("TProveedoresForm")));
  NuevoItem(s, QStringLiteral("Material Escolar"), F(QStringLiteral("TMEscolarForm")));
  NuevoItem(s, QStringLiteral("Existencias"), F(QStringLiteral("TMEscolarExistenciasForm")));
  NuevoItem(m, QStringLiteral("&Transporte Escolar"), F(QStringLiteral("TParadasForm"), Tablas));
  NuevoItem(m, QStringLiteral("R&utas y Paradas"), T(QStringLiteral("PARADAS.TLD")));
  NuevoItem(m, QStringLiteral("&Paradas y alumnos"), F(QStringLiteral("TAlumnosPorParadaForm")));
  NuevoItem(m, QStringLiteral("Actividades e&xtraescolares"), F(QStringLiteral("TActividadesForm")));
  NuevoItem(m, QStringLiteral("Alumnos &y Actividades Extraescolares"), F(QStringLiteral("TAlumnosPorActividadForm")));
  NuevoItem(m, QStringLiteral("Actividades pro&gramadas"), F(QStringLiteral("TActividadesProgramadasForm")));
  NuevoItem(m, QStringLiteral("Valoración e &Incidencias"), F(QStringLiteral("TActividadesValoracionForm")));
  s = NuevoSubmenu(m, QStringLiteral("&Comedor Escolar"));
  NuevoItem(s, QStringLiteral("&Platos"), F(QStringLiteral("TPlatosForm"), Tablas));
  NuevoItem(s, QStringLiteral("&Menús"), F(QStringLiteral("TMenusComedorForm"), Tablas));
  itemConceptos_ = NuevoItem(m, QStringLiteral("C&onceptos facturación"), F(QStringLiteral("TTarifasForm"), Tablas));
  s = NuevoSubmenu(m, QStringLiteral("&Asignación"));
  // The submenu's own action is kept, not its items. Disabling it closes the way to both of them,
  // and they also read their level from it.
  itemAsignacion_ = s->menuAction();
  NuevoItem(s, QStringLiteral("Servicios generales"), F(QStringLiteral("TAlumnosServiciosForm"), Tablas));
  NuevoItem(s, QStringLiteral("Actividades extraescolares"), F(QStringLiteral("TAlumnosActividadesForm"), Tablas));
  itemFacturacion_ = NuevoItem(m, QStringLiteral("&Facturación: Remesas y Reci&bos"), F(QStringLiteral("TFacturacionForm"), Tablas),
                               "Facturacin1");
  NuevoItem(m, QStringLiteral("&Facturación Alumno"), F(QStringLiteral("TFacturacionAlumnoForm")).limpiandoExped());
  NuevoItem(m, QStringLiteral("Informe Facturación (&z)"), F(QStringLiteral("TFacturaInformeForm"), Tablas));

  // ---- &Definiciones ----
  m = NuevaCabecera(QStringLiteral("&Definiciones"));
  NuevoItem(m, QStringLiteral("Datos del &Centro"), F(QStringLiteral("TDatosCentro2Form"), Tablas));
  NuevoItem(m, QStringLiteral("Definiciones &Generales"), F(QStringLiteral("TDefinicionesForm"), Tablas));
  NuevoItem(m, QStringLiteral("Categorías, Especialidades &y Cargos"), F(QStringLiteral("TCargosForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Tipos de Matrícula"), F(QStringLiteral("TTipoMatriculaForm"), Tablas));
  NuevoItem(m, QStringLiteral("Ba&Jas"), F(QStringLiteral("TTipoBajasForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Niveles, Cursos y Modalidades"), F(QStringLiteral("TNivelesEducativosForm"), Tablas),
            "NivelesEducativos1");
  NuevoItem(m, QStringLiteral("Á&reas"), F(QStringLiteral("TAreasForm"), Tablas), "Areas1");
  NuevoItem(m, QStringLiteral("Nom&bres de Asignaturas y tipo "), F(QStringLiteral("TAsignaturasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Asignaturas por C&ursos"), F(QStringLiteral("TAsignatCursosForm"), NivelYTablas));
  NuevoItem(m, QStringLiteral("Va&lores de Notas"), F(QStringLiteral("TValorNotasForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Evaluaciones"), F(QStringLiteral("TEvaluacionesForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Observaciones"), F(QStringLiteral("TObservacionesForm"), Tablas));
  NuevoItem(m, QStringLiteral("Co&mentarios"), F(QStringLiteral("TComentariosForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Promoción"), F(QStringLiteral("TPromocionForm"), Tablas));
  NuevoItem(m, QStringLiteral("Consejo Or&ientador"), F(QStringLiteral("TConsejoForm"), Tablas));
  // The tag 0 really is written on the form: AbrirFormularioDeEntrada writes values from 0 up and
  // leaves the form's tag alone for a negative one.
  NuevoItem(m, QStringLiteral("Faltas de Disciplina (&x)"), F(QStringLiteral("TMotivosFaltasForm")).conTag(0));
  NuevoItem(m, QStringLiteral("&Fechas No Lectivas"), F(QStringLiteral("TDiasNoLectivosForm"), Tablas));
  NuevoItem(m, QStringLiteral("Becas (&w)"), F(QStringLiteral("TTipoBecasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Centro&s Escolares"), F(QStringLiteral("TColegiosForm"), Tablas));
  NuevoItem(m, QStringLiteral("N&acionalidades"), F(QStringLiteral("TPaisesForm"), Tablas));
  // The letter in brackets is this item's mnemonic, so its access code is DH.
  NuevoItem(m, QStringLiteral("Provincias, Municipios y C.Postales (&h)"), F(QStringLiteral("TMunicipiosLocalidadesForm")));
  NuevoItem(m, QStringLiteral("Tipo de &vías públicas"), F(QStringLiteral("TTipoViasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Personali&zar Textos"), F(QStringLiteral("TTextosimp"), Tablas));
  NuevoItem(m, QStringLiteral("Registro Entra&das/Salidas"), F(QStringLiteral("TRegistroDefinicionesForm")));

  // ---- &Utilidades ----
  m = NuevaCabecera(QStringLiteral("&Utilidades"));
  NuevoItem(m, QStringLiteral("&Configuración"), R(QStringLiteral("Configuracion"), Rechaza));
  NuevoItem(m, QStringLiteral("Claves &Acceso"), R(QStringLiteral("MostrarControlAccesos"), Rechaza));
  NuevoItem(m, QStringLiteral("Reconstruir &Indices"), F(QStringLiteral("TIndexarForm"), Rechaza));
  NuevoItem(m, QStringLiteral("&Efectuar Copia de Seguridad"), F(QStringLiteral("TECopiaSeg"), Rechaza));
  NuevoItem(m, QStringLiteral("Recuperar Copia de &Seguridad"), F(QStringLiteral("TRCopiaSeg"), Rechaza));
  NuevoItem(m, QStringLiteral("De&tección de Errores"), F(QStringLiteral("TErroresForm"), Rechaza));
  NuevoItem(m, QStringLiteral("E&xpedientes disponibles"), F(QStringLiteral("TTablaExpedForm")));
  NuevoItem(m, QStringLiteral("&Diseñador de Informes"), R(QStringLiteral("DisenadorInformes"), Rechaza));
  NuevoItem(m, QStringLiteral("Tras&Paso de Alumnos a otro Centro"), F(QStringLiteral("TTraspasoAlumnosForm"), Tablas));
  NuevoItem(m, QStringLiteral("Traspaso Datos a SICEP"), F(QStringLiteral("TTraspasoSICEPForm"), Tablas));

  // ---- &Ayuda ----
  m = NuevaCabecera(QStringLiteral("&Ayuda"));
  // The letter of this heading, A, is not in the list AplicaAccesos goes through. Help, the about
  // box and the exit are therefore not closed by any access level.
  NuevoItem(m, QStringLiteral("&Contenido"), Ayuda());
  NuevoItem(m, QStringLiteral("&Buscar Ayuda sobre..."), Ayuda());
  NuevoItem(m, QStringLiteral("&Acerca de..."), F(QStringLiteral("TAcercaDeBox")));
  NuevoItem(m, QStringLiteral("&Salir"), Salir(), "Fin1");
}

// ---------------------------------------------------------------------------------------------
// Speed-button pictures: a tile in the colour of the button's group with a white pictogram,
// drawn on a 36-unit square.

namespace {

// Pictures for dibujarGlifo, which has one case for each. A new value needs a case there, since
// without one the button shows only its coloured tile.
enum class Glifo {
  Persona, Grupo, Lista, Etiqueta, Documento, Acta, Grafico, Boletin, Escaner, Calendario, Reloj,
  Sobre, Escudo, Edificio, Caja, Libro, Globo, Bandeja, Disco, Recuperar, Interrogacion, Puerta,
};

// Head and shoulders around (cx, cy), enlarged by s. With centre (18, 16) and s = 1 the head
// starts at y 6.4, the shoulders end at 27, and the figure is 18 wide, which fits the 36-unit
// square. It uses the pen and brush the caller has set.
void persona(QPainter& p, qreal cx, qreal cy, qreal s) {
  p.drawEllipse(QPointF(cx, cy - 5 * s), 4.6 * s, 4.6 * s);
  QPainterPath cuerpo;
  cuerpo.moveTo(cx - 9 * s, cy + 11 * s);
  cuerpo.quadTo(cx - 9 * s, cy + 1.5 * s, cx, cy + 1.5 * s);
  cuerpo.quadTo(cx + 9 * s, cy + 1.5 * s, cx + 9 * s, cy + 11 * s);
  cuerpo.closeSubpath();
  p.drawPath(cuerpo);
}

// A sheet from (10, 6) to (27, 30) with its upper right corner cut. The fold and the lines of text
// are drawn in the tile's colour, so they look cut out of the white; with renglones false the
// sheet stays blank for a text of the caller's.
void pagina(QPainter& p, const QColor& fondo, bool renglones = true) {
  QPainterPath hoja;
  hoja.moveTo(10, 6);
  hoja.lineTo(22, 6);
  hoja.lineTo(27, 11);
  hoja.lineTo(27, 30);
  hoja.lineTo(10, 30);
  hoja.closeSubpath();
  p.drawPath(hoja);
  // The caller's pen is put back afterwards, so that shapes it adds to the sheet do not get an
  // outline in the tile's colour.
  p.save();
  p.setPen(QPen(fondo, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(22, 6), QPointF(22, 11));
  p.drawLine(QPointF(22, 11), QPointF(27, 11));
  if (renglones)
    for (int y : {15, 19, 23}) p.drawLine(QPointF(13, y), QPointF(24, y));
  p.restore();
}

// Each case starts with a white brush and no pen, and may leave both changed; that does no harm
// because icono draws nothing after it. Details are drawn in fondo, the tile's own colour, to look
// like holes in the white shape.
void dibujarGlifo(QPainter& p, Glifo g, const QColor& fondo) {
  const QPen trazo(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  switch (g) {
    case Glifo::Persona: persona(p, 18, 16, 1.0); break;
    case Glifo::Grupo:
      // The three figures overlap and have no outline, so they merge into one white silhouette
      // with the larger figure in the middle.
      persona(p, 11, 18, 0.62);
      persona(p, 25, 18, 0.62);
      persona(p, 18, 15, 0.8);
      break;
    case Glifo::Lista:
      // Four rows at y 10, 15.5, 21 and 26.5. The pen is switched on for the line and off again,
      // or the next bullet would be drawn with a thick outline.
      for (int i = 0; i < 4; ++i) {
        const qreal y = 10 + i * 5.5;
        p.drawEllipse(QPointF(10, y), 1.8, 1.8);
        p.setPen(trazo);
        p.drawLine(QPointF(15, y), QPointF(28, y));
        p.setPen(Qt::NoPen);
      }
      break;
    case Glifo::Etiqueta: {
      QPainterPath e;
      e.moveTo(7, 12);
      e.lineTo(21, 12);
      e.lineTo(29, 18);
      e.lineTo(21, 24);
      e.lineTo(7, 24);
      e.closeSubpath();
      p.drawPath(e);
      p.setBrush(fondo);
      p.drawEllipse(QPointF(22, 18), 2.0, 2.0);
      p.setPen(QPen(fondo, 1.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 16), QPointF(17, 16));
      p.drawLine(QPointF(10, 20), QPointF(15, 20));
      break;
    }
    case Glifo::Documento: pagina(p, fondo); break;
    case Glifo::Acta:
      pagina(p, fondo);
      p.setBrush(QColor(0xE5, 0x39, 0x35));
      p.setPen(QPen(Qt::white, 1.2));
      p.drawEllipse(QPointF(24, 26), 4.5, 4.5);
      break;
    case Glifo::Grafico:
      // The bars differ in height but stand on the same base: 19 + 10, 11 + 18 and 15 + 14 all
      // give 29, where the axis is drawn.
      p.drawRect(QRectF(11, 19, 4.5, 10));
      p.drawRect(QRectF(17.5, 11, 4.5, 18));
      p.drawRect(QRectF(24, 15, 4.5, 14));
      p.setPen(trazo);
      p.drawLine(QPointF(8, 7), QPointF(8, 29));
      p.drawLine(QPointF(8, 29), QPointF(30, 29));
      break;
    case Glifo::Boletin: {
      pagina(p, fondo, false);
      QFont f;
      // Given in pixels, which the painter's scale enlarges along with the drawing; a size in
      // points would depend on the screen's resolution.
      f.setPixelSize(11);
      f.setBold(true);
      p.setFont(f);
      p.setPen(fondo);
      p.drawText(QRectF(10, 12, 17, 16), Qt::AlignCenter, QStringLiteral("10"));
      break;
    }
    case Glifo::Escaner:
      pagina(p, fondo);
      p.setPen(QPen(QColor(0xFF, 0xD5, 0x4F), 3.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 19), QPointF(30, 19));
      break;
    case Glifo::Calendario:
      p.drawRoundedRect(QRectF(7, 9, 22, 20), 2.5, 2.5);
      p.setBrush(fondo.darker(125));
      p.drawRect(QRectF(7, 9, 22, 5));
      p.setBrush(fondo);
      // Three rows of four days. The last column ends at 9.5 + 3 * 4.8 + 2.8 = 26.7 and the last
      // row at 16.5 + 2 * 4 + 2.4 = 26.9, inside the sheet that ends at 29.
      for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 4; ++c) p.drawRect(QRectF(9.5 + c * 4.8, 16.5 + f * 4, 2.8, 2.4));
      p.setPen(trazo);
      p.drawLine(QPointF(12.5, 6.5), QPointF(12.5, 11));
      p.drawLine(QPointF(23.5, 6.5), QPointF(23.5, 11));
      break;
    case Glifo::Reloj:
      p.setBrush(Qt::NoBrush);
      p.setPen(trazo);
      p.drawEllipse(QPointF(18, 18), 10.5, 10.5);
      p.drawLine(QPointF(18, 18), QPointF(18, 11));
      p.drawLine(QPointF(18, 18), QPointF(23.5, 21));
      break;
    case Glifo::Sobre:
      p.drawRoundedRect(QRectF(6, 10, 24, 17), 1.5, 1.5);
      p.setPen(QPen(fondo, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({QPointF(6.5, 10.5), QPointF(18, 20), QPointF(29.5, 10.5)}));
      break;
    case Glifo::Escudo: {
      QPainterPath e;
      e.moveTo(18, 6);
      e.lineTo(28, 9.5);
      e.lineTo(28, 17);
      e.quadTo(28, 26, 18, 30.5);
      e.quadTo(8, 26, 8, 17);
      e.lineTo(8, 9.5);
      e.closeSubpath();
      p.drawPath(e);
      p.setPen(QPen(fondo, 3.0, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(18, 12), QPointF(18, 19.5));
      p.drawPoint(QPointF(18, 24.5));
      break;
    }
    case Glifo::Edificio:
      p.drawRect(QRectF(9, 8, 18, 22));
      p.setBrush(fondo);
      // Three floors of three windows. The lowest row ends at 10.5 + 2 * 5 + 3 = 23.5, just above
      // the door that begins at 25.
      for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 3; ++c) p.drawRect(QRectF(11.5 + c * 5, 10.5 + f * 5, 3, 3));
      p.drawRect(QRectF(16, 25, 4, 5));
      break;
    case Glifo::Caja: {
      p.drawRect(QRectF(8, 15, 20, 14));
      QPainterPath tapa;
      tapa.moveTo(8, 15);
      tapa.lineTo(12, 8);
      tapa.lineTo(32, 8);
      tapa.lineTo(28, 15);
      tapa.closeSubpath();
      // Partly transparent, so the lid looks darker than the front of the box and the two can be
      // told apart.
      p.setBrush(QColor(255, 255, 255, 190));
      p.drawPath(tapa);
      p.setPen(QPen(fondo, 2.0));
      p.drawLine(QPointF(18, 15), QPointF(18, 29));
      break;
    }
    case Glifo::Libro: {
      // The pages mirror each other about x = 18: 17.3 and 18.7 at the spine, 6 and 30 at the
      // outer edges. A change to one side needs its mirror image on the other.
      QPainterPath izq, der;
      izq.moveTo(17.3, 11);
      izq.quadTo(12, 7.5, 6, 9);
      izq.lineTo(6, 27);
      izq.quadTo(12, 25.5, 17.3, 29);
      izq.closeSubpath();
      der.moveTo(18.7, 11);
      der.quadTo(24, 7.5, 30, 9);
      der.lineTo(30, 27);
      der.quadTo(24, 25.5, 18.7, 29);
      der.closeSubpath();
      p.drawPath(izq);
      p.drawPath(der);
      p.setPen(QPen(fondo, 1.3, Qt::SolidLine, Qt::RoundCap));
      for (int y : {14, 18, 22}) {
        p.drawLine(QPointF(9, y - 1), QPointF(15, y));
        p.drawLine(QPointF(21, y), QPointF(27, y - 1));
      }
      break;
    }
    case Glifo::Globo:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::white, 2.0));
      p.drawEllipse(QPointF(18, 18), 11, 11);
      p.drawEllipse(QPointF(18, 18), 4.8, 11);
      p.drawLine(QPointF(7, 18), QPointF(29, 18));
      p.drawLine(QPointF(9, 12.5), QPointF(27, 12.5));
      p.drawLine(QPointF(9, 23.5), QPointF(27, 23.5));
      break;
    case Glifo::Bandeja: {
      // The tray comes first, then the arrow pointing down into it at x 12 and the one pointing up
      // out of it at x 24.
      QPainterPath b;
      b.moveTo(6, 20);
      b.lineTo(12, 20);
      b.lineTo(14, 24);
      b.lineTo(22, 24);
      b.lineTo(24, 20);
      b.lineTo(30, 20);
      b.lineTo(30, 29);
      b.lineTo(6, 29);
      b.closeSubpath();
      p.drawPath(b);
      p.setPen(trazo);
      p.drawLine(QPointF(12, 9), QPointF(12, 17));
      p.drawLine(QPointF(9, 14), QPointF(12, 17.5));
      p.drawLine(QPointF(15, 14), QPointF(12, 17.5));
      p.drawLine(QPointF(24, 17), QPointF(24, 8));
      p.drawLine(QPointF(21, 11), QPointF(24, 7.5));
      p.drawLine(QPointF(27, 11), QPointF(24, 7.5));
      break;
    }
    case Glifo::Disco:
      p.drawRoundedRect(QRectF(8, 7, 20, 22), 2, 2);
      p.setBrush(fondo);
      p.drawRect(QRectF(12, 7, 11, 7));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(19, 8.5, 2.5, 4));
      p.setBrush(fondo.lighter(160));
      p.drawRect(QRectF(11.5, 18, 13, 9));
      break;
    case Glifo::Recuperar: {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
      const QRectF r(8, 8, 20, 20);
      // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
      // starts at 100 degrees and covers 290, which leaves a gap of 70 on the upper right; the
      // triangle below sits on its starting end as the arrowhead.
      p.drawArc(r, 100 * 16, 290 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({QPointF(10.5, 5.5), QPointF(18.5, 7.5), QPointF(12, 13.5)}));
      break;
    }
    case Glifo::Interrogacion: {
      QFont f;
      f.setPixelSize(26);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(0, 0, 36, 36), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case Glifo::Puerta:
      p.setBrush(Qt::NoBrush);
      p.setPen(trazo);
      p.drawRect(QRectF(8, 7, 12, 22));
      p.drawLine(QPointF(15, 18), QPointF(29, 18));
      p.drawLine(QPointF(25, 14), QPointF(29, 18));
      p.drawLine(QPointF(25, 22), QPointF(29, 18));
      break;
  }
}

// Paints the tile at twice its size, 72 by 72 pixels, and then declares a ratio of 2, so the icon
// measures 36 logical pixels and stays sharp on dense screens.
QIcon icono(Glifo g, const QColor& color) {
  const qreal escala = 2.0;
  QPixmap pm(int(36 * escala), int(36 * escala));
  pm.fill(Qt::transparent);
  {
    // The painter lives in a block of its own because it must be finished before the pixmap is
    // handed to the icon.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(escala, escala);
    QLinearGradient g2(0, 0, 0, 36);
    g2.setColorAt(0.0, color.lighter(135));
    g2.setColorAt(1.0, color);
    p.setPen(QPen(color.darker(140), 1.0));
    p.setBrush(g2);
    p.drawRoundedRect(QRectF(1, 1, 34, 34), 7, 7);
    dibujarGlifo(p, g, color);
  }
  // Set only after painting. With the ratio already on the pixmap, the painter would apply it by
  // itself and the scale above would enlarge the drawing a second time.
  pm.setDevicePixelRatio(escala);
  return QIcon(pm);
}

// One speed button. Either cabecera and item name the menu item whose entry it copies, or popup
// names the menu it drops; CrearBotones looks at popup first.
struct DefBoton {
  // Three uses in one: the button's hidden text, the key BotonRapido searches by, and the access
  // code whose level applies to the button.
  const char* codigo;
  const char* hint;
  const char* cabecera;  // heading code of the item whose action the button shares
  // Compared letter by letter with the item's caption, including '&' and any spaces at its ends.
  const char* item;      // that item's caption, or nullptr
  const char* popup;     // or the popup menu it drops
  Glifo glifo;
  // Object name for a button that needs one of its own; otherwise it is "Boton" followed by the
  // code.
  const char* nombre = nullptr;
};

struct DefGrupo {
  const char* etiqueta;
  QColor color;
  QList<DefBoton> botones;
};

// The groups from top to bottom and their buttons from left to right. Every code begins with the
// letter of a menu heading, which is how AccesosMenu applies the heading's level to the button. A
// button's code is a right apart from that of its item: IO opens "&Locales", whose own code is IL,
// and FX opens "D&isciplina", whose code is FI.
QList<DefGrupo> gruposDeBotones() {
  return {
      {" Matrícula ", QColor(0x2F, 0x6D, 0xB5),
       {{"MD", "Datos de alumnos", "M", "&Datos de Alumnos", nullptr, Glifo::Persona},
        {"ML", "Listados de Alumnos", "M", "&Listados", nullptr, Glifo::Lista},
        {"MQ", "Etiquetas de Fichas de Alumnos", "M", "Configurable", nullptr, Glifo::Etiqueta},
        {"MI", "Informes de Matrícula", nullptr, nullptr, "InformesPopupMenu", Glifo::Documento},
        {"ME", "Estadísticas y recuentos de alumnos", nullptr, nullptr, "RecuentosPopupMenu", Glifo::Grafico}}},
      {" Evaluación ", QColor(0x2E, 0x8B, 0x57),
       {{"EA", "Evaluaciones por Alumno", "E", "Evaluaciones por &Alumno", nullptr, Glifo::Persona, "BotonEvalAlumno"},
        {"EG", "Evaluaciones por Grupos", "E", "Evaluaciones por &Grupo", nullptr, Glifo::Grupo},
        {"EB", "Boletines de Notas", "E", "&Boletines de Notas / Cartas", nullptr, Glifo::Boletin},
        {"EQ", " Etiquetas de Notas", "E", "Eti&quetas de Notas", nullptr, Glifo::Etiqueta},
        {"ET", "Elaboración de Actas", "E", "Ac&tas", nullptr, Glifo::Acta},
        {"ES", "Estadísticas e Informes de evaluación", nullptr, nullptr, "EstadisticasEvaluacionesPopupMenu", Glifo::Grafico},
        {"EL", "Lectura óptica de Notas", "E", "&Lectura Óptica de Notas", nullptr, Glifo::Escaner}}},
      {" Faltas ", QColor(0xC0, 0x39, 0x2B),
       {{"FA", "Faltas por alumno", "F", "Faltas por &Alumno", nullptr, Glifo::Persona, "BotonFaltasAlumno"},
        {"FD", "Faltas de Grupos por días", "F", "Faltas de Grupos por &días", nullptr, Glifo::Grupo},
        {"FP", "Faltas de alumnos por periodos", "F", "Faltas por &períodos", nullptr, Glifo::Calendario},
        {"FL", "Informes y Estadísticas de Faltas de Alumnos", nullptr, nullptr, "FaltasPopupMenu", Glifo::Grafico},
        {"FC", "Cartas de Faltas", "F", "&Cartas", nullptr, Glifo::Sobre},
        {"FX", "Disciplina de alumnos", "F", "D&isciplina", nullptr, Glifo::Escudo, "BotonDisciplina"},
        {"FS", "Lectura óptica de Faltas", "F", "Lectura Óptica de Falta&s", nullptr, Glifo::Escaner}}},
      {" Profesores ", QColor(0x7D, 0x4C, 0xA8),
       {{"PD", "Datos de profesores", "P", "&Datos de Profesores", nullptr, Glifo::Persona},
        {"PL", "Informes Profesores", nullptr, nullptr, "InformesProfesoresPopupMenu", Glifo::Lista},
        {"PE", "Etiquetas de Profesores", "P", "&Etiquetas / Cartas", nullptr, Glifo::Etiqueta},
        {"PC", "Control de asistencia de Profesores", "P", "&Control de Asistencia", nullptr, Glifo::Reloj},
        {"PF", "Parte Mensual de Faltas de Profesores", "P", "Parte mensual de &Faltas", nullptr, Glifo::Calendario}}},
      {" Inventario ", QColor(0x9A, 0x6B, 0x2F),
       {{"IO", "Locales del Centro", "I", "&Locales", nullptr, Glifo::Edificio},
        {"IA", "Artículos y Enseres", "I", "&Artículos", nullptr, Glifo::Caja},
        {"IF", "Informes Inventario", nullptr, nullptr, "InventarioPopupMenu", Glifo::Lista}}},
      {"Gestión", QColor(0x14, 0x8F, 0x89),
       {{"GR", "Registro de entradas y salidas", "G", "&Registro Entrada/Salida", nullptr, Glifo::Bandeja},
        {"GL", "Libros de texto", "G", "&Libros de texto", nullptr, Glifo::Libro},
        {"GD", "Documento de Organización de Centros", "G", "&DOC", nullptr, Glifo::Documento},
        {"GW", "Exportar datos para Web", "G", "Exportar datos a &Web", nullptr, Glifo::Globo}}},
      {" Utilidades", QColor(0x55, 0x65, 0x7A),
       {{"UE", "Realizar copia de seguridad de los datos", "U", "&Efectuar Copia de Seguridad", nullptr, Glifo::Disco},
        {"US", "Recuperar datos desde la copia de seguridad", "U", "Recuperar Copia de &Seguridad", nullptr, Glifo::Recuperar}}},
  };
}

// The first item of that caption under the menu, depth first in menu order.
QAction* buscarItem(QMenu* menu, const QString& caption) {
  // Covers a heading that was not found and, in the recursion, each item without a submenu.
  if (!menu) return nullptr;
  for (QAction* a : menu->actions()) {
    // An item that opens a submenu is never the answer, even with the same caption, since its
    // entry has nothing to run.
    if (a->text() == caption && !a->menu()) return a;
    // A submenu is searched to its end before the items below it are looked at, so the position in
    // the menu decides between equal captions.
    if (QAction* dentro = buscarItem(a->menu(), caption)) return dentro;
  }
  return nullptr;
}

QToolButton* nuevoBoton(QWidget* panel, const QString& nombre, const QIcon& ico) {
  auto* b = new QToolButton(panel);
  b->setObjectName(nombre);
  b->setAutoRaise(true);  // flat
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);  // the caption is the code: only the picture shows
  b->setIcon(ico);
  b->setIconSize(QSize(36, 36));
  b->setFixedSize(kBoton, kBoton);
  // Clicking a speed button leaves the keyboard focus where it was, and Tab does not stop on one.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// Builds the menus that some speed buttons drop. They are children of the window because
// DesplegarPopup searches only its direct children, by the names that gruposDeBotones gives. Their
// items are entries of their own, not shared with the menu bar, so a report added there does not
// appear here: "Libro de E&xpedientes", for one, is only in the menu.
void TPrincipal::CrearPopups() {
  auto nuevo = [this](const char* nombre) {
    auto* p = new QMenu(this);
    p->setObjectName(QString::fromLatin1(nombre));
    p->setToolTipsVisible(true);
    popups_ << p;
    return p;
  };

  QMenu* p = nuevo("InformesPopupMenu");
  NuevoItem(p, QStringLiteral("General de &Alumnos"), T(QStringLiteral("Gral_Alu.TLA")));
  NuevoItem(p, QStringLiteral("General &Padres/Madres"), T(QStringLiteral("Gral_Pad.TLA")));
  NuevoItem(p, QStringLiteral("Alumnos por &Niveles"), F(QStringLiteral("TInfAlumNivelesForm")));
  NuevoItem(p, QStringLiteral("Alumnos por &Cursos"), F(QStringLiteral("TInfCursosForm")));
  NuevoItem(p, QStringLiteral("Alumnos por &Grupos"), F(QStringLiteral("TInfGruposForm")));
  NuevoItem(p, QStringLiteral("Alumnos por Grupos (inf. T&utores)"), F(QStringLiteral("TInfGruposTutoresForm")));
  NuevoItem(p, QStringLiteral("Alumnos y &Materias"), F(QStringLiteral("TInfAsigForm")));
  NuevoItem(p, QStringLiteral("Alumnos matriculad&os en..."), F(QStringLiteral("TInfAlumPorMateriasForm")));
  NuevoItem(p, QStringLiteral("Alumnos por Asignaturas-Di&vision"), F(QStringLiteral("TInfAlumAsigDivisionForm")));
  NuevoItem(p, QStringLiteral("Alumnos con Asig. Pendien&tes"), F(QStringLiteral("TInfAlumConPtesForm")));
  NuevoItem(p, QStringLiteral("Alumnos por Asign. Pend&ientes"), F(QStringLiteral("TInfAlumPorPtesForm")));
  NuevoItem(p, QStringLiteral("Alumnos &Repetidores"), F(QStringLiteral("TInfAlumRepetidoresForm")));
  NuevoItem(p, QStringLiteral("Usuarios de &Servicios"), F(QStringLiteral("TInfAlumUsuariosForm")));
  NuevoItem(p, QStringLiteral("Alumnos ACN&EE"), F(QStringLiteral("TInfAlumACNEEForm")));
  NuevoItem(p, QStringLiteral("A&lumnos ANCE"), F(QStringLiteral("TInfAlumANCEForm")));
  NuevoItem(p, QStringLiteral("Alumnos en Diversi&ficación"), F(QStringLiteral("TInfAlumDiversificacionForm")));
  NuevoItem(p, QStringLiteral("Alumnos con a&yuda logopédica"), F(QStringLiteral("TInfAlumLogopediaForm")));
  NuevoItem(p, QStringLiteral("Alumnos con &desfase escolar"), F(QStringLiteral("TInfAlumDesfaseForm")));
  NuevoItem(p, QStringLiteral("Li&bro de Matrícula"), F(QStringLiteral("TLibroMatriculaForm")));
  NuevoItem(p, QStringLiteral("&Bajas"), F(QStringLiteral("TBajasForm")));
  NuevoItem(p, QStringLiteral("Seg&uro Escolar"), F(QStringLiteral("TAbonanSeguroEscolarForm")));
  NuevoItem(p, QStringLiteral("Solicitantes de Ayudas y Becas"), F(QStringLiteral("TSolicitudesBecasForm")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Configurables"), F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TLA")));

  p = nuevo("RecuentosPopupMenu");
  NuevoItem(p, QStringLiteral("alumnos por &asignatura"), F(QStringLiteral("TRecuentosForm")));
  NuevoItem(p, QStringLiteral("alumnos por c&urso/edad"), F(QStringLiteral("TRecuentosForm2")));
  NuevoItem(p, QStringLiteral("alumnos por n&iveles"), F(QStringLiteral("TRecuentosForm3")));
  NuevoItem(p, QStringLiteral("alumnos por cursos/&grupos"), F(QStringLiteral("TRecuentosForm4")));
  NuevoItem(p, QStringLiteral("alumnos &usuarios de Servicios"), F(QStringLiteral("TRecuentosUsuariosServiciosForm")));
  NuevoItem(p, QStringLiteral("alumnos &extranjeros"), F(QStringLiteral("TRecuentoExtranjerosForm")));
  NuevoItem(p, QStringLiteral("&ACNEE"), F(QStringLiteral("TRecuentoACNEEForm")));
  NuevoItem(p, QStringLiteral("A&NCE"), F(QStringLiteral("TRecuentoANCEForm")));
  NuevoItem(p, QStringLiteral("Alumnos en Prog. &Diversificación"), F(QStringLiteral("TRecuentoDiversificacionForm")));

  p = nuevo("EstadisticasEvaluacionesPopupMenu");
  NuevoItem(p, QStringLiteral("Notas en Asignaturas por Cursos"), F(QStringLiteral("TEstEva1Form")));
  NuevoItem(p, QStringLiteral("Suspensos por &Asignaturas y Evaluaciones"), F(QStringLiteral("TEstEva2Form")));
  NuevoItem(p, QStringLiteral("Suspensos por Asignaturas y &Cursos"), F(QStringLiteral("TEstEva3Form")));
  NuevoItem(p, QStringLiteral("Nº de Asignaturas suspensas por &Evaluaciones"), F(QStringLiteral("TEstEva4Form")));
  NuevoItem(p, QStringLiteral("Nº de Asignaturas suspensas por &Grupos"), F(QStringLiteral("TEstEva5Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Aprobados/suspensos por &Profesores"), F(QStringLiteral("TEstEva6Form")));
  NuevoItem(p, QStringLiteral("Aprobados/suspensos por &Departamentos"), F(QStringLiteral("TEstEva7Form")));
  NuevoItem(p, QStringLiteral("Resultados Finales por &Niveles"), F(QStringLiteral("TEstEva8Form")));
  NuevoItem(p, QStringLiteral("Resultados Finales por A&signaturas"), F(QStringLiteral("TEstEva9Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("&Materias Pendientes"), F(QStringLiteral("TEstEva10Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("alumnos que promocionan"), F(QStringLiteral("TListEva1Form")));
  NuevoItem(p, QStringLiteral("alumnos con más de 'n' suspensos"), F(QStringLiteral("TListEva2Form")));

  p = nuevo("FaltasPopupMenu");
  NuevoItem(p, QStringLiteral("alumnos con Amonestaciones"), F(QStringLiteral("TListFal1Form")));
  NuevoItem(p, QStringLiteral("alumnos con más de 'n' faltas a clase"), F(QStringLiteral("TListFal2Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Disciplina por Niveles/Cursos"), F(QStringLiteral("TEstFal1Form")));
  NuevoItem(p, QStringLiteral("Faltas por Cursos y Grupos"), F(QStringLiteral("TEstFal2Form")));
  NuevoItem(p, QStringLiteral("Faltas por Materias"), F(QStringLiteral("TEstFal3Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Amonestaciones por Profesores"), F(QStringLiteral("TEstFal4Form")));

  p = nuevo("InformesProfesoresPopupMenu");
  NuevoItem(p, QStringLiteral("Relación general"), F(QStringLiteral("TRelacionGeneralProfesoresForm")));
  NuevoItem(p, QStringLiteral("Profesores/Departamentos"), F(QStringLiteral("TInfprofesoresPorDptosForm")));
  NuevoItem(p, QStringLiteral("Tutores"), F(QStringLiteral("TInfProfesoresTutoresForm")));
  NuevoItem(p, QStringLiteral("Horario Atención a Padres"), F(QStringLiteral("TInfAtencionPadresForm")));
  NuevoItem(p, QStringLiteral("Reuniones Departamento"), F(QStringLiteral("TInfReunionesDepartamentoForm")));
  NuevoItem(p, QStringLiteral("Ficha Profesor"), M(QStringLiteral("fICHA PROFESOR")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Configurables"), F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TLP")));

  p = nuevo("InventarioPopupMenu");
  NuevoItem(p, QStringLiteral("Locales"), T(QStringLiteral("LOCALES.TLI")));
  NuevoItem(p, QStringLiteral("Artículos"), T(QStringLiteral("ARTICULO.TLI")));
  NuevoItem(p, QStringLiteral("Locales con artículos"), T(QStringLiteral("LOCART.TLI")));
  NuevoItem(p, QStringLiteral("Artículos en locales"), T(QStringLiteral("ARTLOC.TLI")));
  NuevoItem(p, QStringLiteral("Altas y bajas"), T(QStringLiteral("INVENTAB.TLI")));
}

// Lays the groups out row by row and gives each button its entry. With seven groups the rows start
// at y 6, 73, 140 and so on to 408, and the buttons of a row at x 14, 70, 126 and so on.
void TPrincipal::CrearBotones() {
  auto* panel = static_cast<TPanelDegradado*>(centralWidget());
  QFont negrita = font();
  negrita.setBold(true);
  int y = 6;
  int indice = 0;
  for (const DefGrupo& grupo : gruposDeBotones()) {
    auto* etiqueta = new QLabel(QString::fromUtf8(grupo.etiqueta), panel);
    etiqueta->setObjectName(QStringLiteral("EtiquetaGrupo%1").arg(++indice));
    etiqueta->setFont(negrita);
    etiqueta->setStyleSheet(QStringLiteral("color: #1F3A5F;"));
    // The label is not in a layout, so it must be given its size here; the dashed line below is
    // placed by its width and height.
    etiqueta->adjustSize();
    etiqueta->move(kMargen, y);
    // From 6 pixels after the label to the common right end, at half the label's height.
    panel->lineas.append({kMargen + etiqueta->width() + 6, kFinLinea, y + etiqueta->height() / 2});
    int x = kMargen;
    for (const DefBoton& d : grupo.botones) {
      const QString codigo = QString::fromLatin1(d.codigo);
      auto* b = nuevoBoton(panel, d.nombre ? QString::fromLatin1(d.nombre) : QStringLiteral("Boton") + codigo,
                           icono(d.glifo, grupo.color));
      b->setText(codigo);
      b->move(x, y + 18);
      x += kPaso;
      Entrada e;
      if (d.popup) {
        e = P(QString::fromLatin1(d.popup));
      } else {
        // Q_ASSERT is compiled out of release builds. There, a button whose item is not found
        // keeps a default entry and the window still opens.
        const QAction* item = buscarItem(Cabecera(QString::fromLatin1(d.cabecera)), QString::fromUtf8(d.item));
        Q_ASSERT(item);
        // The whole entry is copied: form, read rule, tag and parameter. The button then opens
        // exactly what the item opens, but later changes to the item's entry would not reach it.
        if (item) e = entradas_.value(item).entrada;
      }
      // The button is its own carrier, so the form it opens gets the level of the button's code
      // rather than that of the menu item it copied.
      entradas_.insert(b, Registrada{e, b, QString::fromUtf8(d.hint)});
      b->setToolTip(QString::fromUtf8(d.hint));
      ponerTag(b, 0);
      ui::connectGuarded(b, &QToolButton::clicked, this, [this, b] { Ejecutar(b); });
      botones_ << b;
    }
    y += kAltoGrupo;
  }

  // Help and exit at the bottom right, on the row of the last group.
  const int yUltima = y - kAltoGrupo + 18;
  // Help and exit are given no text, so they have no access code: AccesosMenu passes over them and
  // BotonRapido cannot find them. Seven groups put them at y 475 - 67 + 18 = 426.
  auto* ayuda = nuevoBoton(panel, QStringLiteral("BotonAyuda"), icono(Glifo::Interrogacion, QColor(0x3A, 0x7B, 0xD5)));
  // Leaves room for the exit button on its right: help goes to x 792 - 14 - 45 - 56 = 677 and exit
  // to 733, which ends 14 pixels from the edge.
  ayuda->move(792 - kMargen - kBoton - kPaso, yUltima);
  entradas_.insert(ayuda, Registrada{Ayuda(), ayuda, QStringLiteral("Ayuda")});
  ayuda->setToolTip(QStringLiteral("Ayuda"));
  ui::connectGuarded(ayuda, &QToolButton::clicked, this, [this, ayuda] { Ejecutar(ayuda); });
  botones_ << ayuda;
  auto* salir = nuevoBoton(panel, QStringLiteral("BotonSalir"), icono(Glifo::Puerta, QColor(0xA9, 0x32, 0x26)));
  salir->move(792 - kMargen - kBoton, yUltima);
  entradas_.insert(salir, Registrada{Salir(), salir, QStringLiteral("Abandonar la aplicación")});
  salir->setToolTip(QStringLiteral("Abandonar la aplicación"));
  ui::connectGuarded(salir, &QToolButton::clicked, this, [this, salir] { Ejecutar(salir); });
  botones_ << salir;
}

void TPrincipal::CrearBarraDeEstado() {
  auto* barra = statusBar();
  barra->setObjectName(QStringLiteral("BarraDeEstado"));
  barra->setSizeGripEnabled(false);
  // Adds a label and appends it to paneles_. The order of the calls below is thus the index
  // PanelEstado takes: 0 for the text, 1 to 3 for Num, May and Ins, and 4 for the date.
  auto panel = [this, barra](const QString& nombre, const QString& texto, bool permanente) {
    auto* l = new QLabel(texto, barra);
    l->setObjectName(nombre);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(44);
    if (permanente)
      barra->addPermanentWidget(l);
    else
      barra->addWidget(l, 1);
    paneles_ << l;
  };
  panel(QStringLiteral("PanelTexto"), QStringLiteral("Brindaloz Gestión"), false);
  paneles_.first()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panel(QStringLiteral("PanelNum"), QStringLiteral("Num"), true);
  panel(QStringLiteral("PanelMay"), QStringLiteral("May"), true);
  panel(QStringLiteral("PanelInsercion"), QStringLiteral("Ins"), true);
  panel(QStringLiteral("PanelFecha"), tav::core::formatDate(QDate::currentDate()), true);
  paneles_.last()->setMinimumWidth(80);
}

// ---------------------------------------------------------------------------------------------
// Components

QList<QMenu*> TPrincipal::Cabeceras() const {
  QList<QMenu*> r;
  for (QAction* a : menuBar()->actions())
    if (a->menu()) r << a->menu();
  return r;
}

// Finds a heading by its letter, so "N" gives "I&nscripción" and "I" gives "&Inventario". Two
// headings with the same letter would hide the second. Returns nullptr when there is none, which
// buscarItem and AccesosMenu both accept.
QMenu* TPrincipal::Cabecera(const QString& codigo) const {
  for (QMenu* m : Cabeceras())
    if (LetraMenu(m->title()) == codigo) return m;
  return nullptr;
}

QList<QToolButton*> TPrincipal::BotonesRapidos() const { return botones_; }

// Searches by the hidden text. The result may be nullptr, which Denegar accepts, so AplicaAccesos
// can pass it on untested.
QToolButton* TPrincipal::BotonRapido(const QString& codigo) const {
  for (QToolButton* b : botones_)
    if (b->text() == codigo) return b;
  return nullptr;
}

QList<QMenu*> TPrincipal::MenusEmergentes() const { return popups_; }

// value() gives nullptr for an index outside the list instead of failing.
QLabel* TPrincipal::PanelEstado(int indice) const { return paneles_.value(indice); }

// The pointer leads into entradas_ itself, so it must not be kept once entries are added or
// removed. It is nullptr for a component without an entry, such as a heading.
const Entrada* TPrincipal::EntradaDe(const QObject* Componente) const {
  const auto it = entradas_.constFind(Componente);
  return it == entradas_.constEnd() ? nullptr : &it->entrada;
}

// Reads the tag of the carrier, not that of the component: an item in a submenu answers with the
// level of the submenu's item under the heading. Unregistered components and popup items give 0.
int TPrincipal::NivelDe(const QObject* Componente) const {
  const auto it = entradas_.constFind(Componente);
  return it == entradas_.constEnd() ? 0 : tagDe(it->portador);
}

// Null unless an entry has a form of that class open at the moment; the record is removed when the
// form is over.
QDialog* TPrincipal::FormularioMostrado(const QString& clase) const { return mostrados_.value(clase).data(); }

// ---------------------------------------------------------------------------------------------
// Availability and rights

void TPrincipal::Registrar(const std::function<void(common::RegistroFormularios&)>& registrar) {
  // Forms and routines may be added after the window is built, so the state of all entries is
  // worked out again at once. What the rights have denied stays denied.
  registrar(Formularios);
  ActualizarDisponibilidad();
}

void TPrincipal::RegistrarInformes(LanzadorInformes informe) {
  // An empty launcher is allowed too: Disponible then answers false for the template entries and
  // they are greyed out.
  informe_ = std::move(informe);
  ActualizarDisponibilidad();
}

// Works out afresh whether a component is enabled, from three independent conditions: its target
// is registered, its entry is not disabled by design, and the rights have not denied it. Because
// it starts from these each time, it can be run after any change and in any order. Components
// without an entry are left alone.
void TPrincipal::ActualizarEstado(QObject* componente) {
  const auto it = entradas_.constFind(componente);
  if (it == entradas_.constEnd()) return;
  const Entrada& e = it->entrada;
  const bool disponible = Disponible(e);
  const bool activo = disponible && !e.deshabilitadaEnDiseno && !componente->property(kDenegado).toBool();
  QString tip = it->hint;
  // An unavailable button keeps its own hint and gets the notice on a second line; a menu item has
  // no hint, so the notice stands alone.
  if (!disponible) tip = tip.isEmpty() ? kDisponibleProximamente : tip + QLatin1Char('\n') + kDisponibleProximamente;
  if (auto* a = qobject_cast<QAction*>(componente)) {
    a->setEnabled(activo);
    a->setToolTip(tip);  // empty: the caption, as Qt does by default
  } else if (auto* w = qobject_cast<QWidget*>(componente)) {
    w->setEnabled(activo);
    w->setToolTip(tip);
  }
}

void TPrincipal::ActualizarDisponibilidad() {
  // The map is keyed by const pointers, but the state lives in the components, hence the cast. The
  // map itself does not change during the loop.
  for (auto it = entradas_.constBegin(); it != entradas_.constEnd(); ++it) ActualizarEstado(const_cast<QObject*>(it.key()));
}

// Leaves a lasting mark and then updates the component. Disabling it without the mark would not
// last, because the next ActualizarDisponibilidad would enable it again. Null is accepted, for
// codes that have no button.
void TPrincipal::Denegar(QObject* componente) {
  if (!componente) return;
  componente->setProperty(kDenegado, true);
  if (entradas_.contains(componente)) {
    ActualizarEstado(componente);
  } else if (auto* a = qobject_cast<QAction*>(componente)) {
    a->setEnabled(false);  // a heading
  }
}

// Applies the rights of one heading. The heading's own level comes first and, when it is none or
// read-only, goes to all its direct items; otherwise each item takes the level of its two-letter
// code. Items inside submenus are not visited, since NivelDe reads their level from the submenu's
// item. The speed buttons are gone through last, each with its own code and then with the
// heading's.
void TPrincipal::AccesosMenu(QMenu* Cabecera) {
  if (!Cabecera) return;
  const QString H = LetraMenu(Cabecera->title());
  const int L = NivelAcceso(*this, H);
  QList<QAction*> items;
  for (QAction* a : Cabecera->actions())
    if (!a->isSeparator()) items << a;

  if (L == SinAcceso) {
    Denegar(Cabecera->menuAction());
    ponerTag(Cabecera->menuAction(), SinAcceso);
    for (QAction* a : items) {
      Denegar(a);
      ponerTag(a, SinAcceso);
    }
  } else if (L == AccesoLectura) {
    ponerTag(Cabecera->menuAction(), AccesoLectura);
    for (QAction* a : items) ponerTag(a, AccesoLectura);
  }

  // Items the heading did not mark take their own code; those it marked keep its level.
  for (QAction* a : items) {
    // Tags start at 0 when the item is built, so a different value means the heading has already
    // decided.
    if (tagDe(a) != 0) continue;
    // For "&Datos de Alumnos" under "Alu&mnos" this asks for M + D, the code MD.
    const int n = NivelAcceso(*this, H + LetraMenu(a->text()));
    if (n == SinAcceso) {
      Denegar(a);
      ponerTag(a, SinAcceso);
    } else if (n == AccesoLectura) {
      ponerTag(a, AccesoLectura);
    }
  }

  // Every speed button follows its own code, and the heading's level when its code begins with
  // the heading's letter. A denied button stays denied.
  for (QToolButton* b : botones_) {
    const QString caption = b->text();
    if (caption.isEmpty()) continue;
    // Lets a level only tighten what the button already has: none always wins, and read-only does
    // not replace none. The calls can therefore come in any order, and repeating them, as happens
    // for each heading, changes nothing.
    auto marcar = [&](int nivel) {
      if (nivel == SinAcceso) {
        Denegar(b);
        ponerTag(b, SinAcceso);
      } else if (nivel == AccesoLectura && tagDe(b) != SinAcceso) {
        ponerTag(b, AccesoLectura);
      }
    };
    marcar(NivelAcceso(*this, caption));
    // Button MD, for instance, is read-only by its own code but ends up denied if the heading M
    // gives no access.
    if (caption.startsWith(H)) marcar(L);
  }
}

void TPrincipal::AplicaAccesos() {
  // Needs the user's rights, so it runs after the login. Each letter must be that of a heading's
  // '&'; a letter without a heading gives nullptr and is skipped.
  for (const char* h : {"M", "U", "D", "N", "G", "E", "F", "P", "I"}) AccesosMenu(Cabecera(QString::fromLatin1(h)));

  // Optical reading, the organisation document and billing are closed to read-only users too.
  if (NivelAcceso(*this, QStringLiteral("EL")) != AccesoTotal) {
    // The button and the menu item are separate components with a mark each, so both have to be
    // denied.
    Denegar(BotonRapido(QStringLiteral("EL")));
    Denegar(itemLecturaNotas_);
  }
  if (NivelAcceso(*this, QStringLiteral("FS")) != AccesoTotal) {
    Denegar(BotonRapido(QStringLiteral("FS")));
    Denegar(itemLecturaFaltas_);
  }
  if (NivelAcceso(*this, QStringLiteral("GD")) != AccesoTotal) {
    Denegar(BotonRapido(QStringLiteral("GD")));
    Denegar(itemDoc_);
  }
  // The codes GO, GA and GF are those of the items themselves, from "C&onceptos", "&Asignación"
  // and "&Facturación" under "&Gestión". Here read-only is raised to a denial.
  if (NivelAcceso(*this, QStringLiteral("GO")) != AccesoTotal) Denegar(itemConceptos_);
  if (NivelAcceso(*this, QStringLiteral("GA")) != AccesoTotal) Denegar(itemAsignacion_);
  if (NivelAcceso(*this, QStringLiteral("GF")) != AccesoTotal) Denegar(itemFacturacion_);

  setWindowTitle(Titulo());
}

QString TPrincipal::Titulo() const {
  return QStringLiteral("Brindaloz - Gestión  ") + QStringLiteral(" Curso: ") + QString::number(Ano) +
         QStringLiteral(" Usuario: ") + Usuario;
}

// ---------------------------------------------------------------------------------------------
// The entries

void TPrincipal::Ejecutar(QObject* Componente) {
  // The one way in for clicks on items and buttons. The two tests on isEnabled() also stop a
  // direct call for a component that the rights or a missing form have disabled, as Qt itself
  // holds back only the user's clicks.
  const auto it = entradas_.constFind(Componente);
  if (it == entradas_.constEnd()) return;
  if (auto* a = qobject_cast<QAction*>(Componente); a && !a->isEnabled()) return;
  if (auto* w = qobject_cast<QWidget*>(Componente); w && !w->isEnabled()) return;
  const Entrada entrada = it->entrada;  // a copy: the entry runs modal loops
  AbrirEntrada(entrada, NivelDe(Componente), Componente);
}

void TPrincipal::AbrirEntrada(const Entrada& entrada, int nivel, QObject* Componente) {
  // Tested again here, since an entry may also arrive without passing through a greyed-out
  // component. The cases below can then use the registry and informe_ without looking first.
  if (!Disponible(entrada)) {
    ui::information(this, kDisponibleProximamente);
    return;
  }
  switch (entrada.tipo) {
    case Entrada::Tipo::Nada: return;
    case Entrada::Tipo::Formulario: AbrirFormularioDeEntrada(entrada, nivel); return;
    case Entrada::Tipo::Rutina:
      if (entrada.lectura == ReglaLectura::Rechaza && nivel == AccesoLectura) return;
      // The routine gets the context, the window as parent and the access level; what a read-only
      // level means is up to the routine.
      Formularios.rutina(entrada.destino)(*this, this, nivel);
      return;
    case Entrada::Tipo::Plantilla: informe_(*this, entrada.destino); return;
    case Entrada::Tipo::Popup: DesplegarPopup(entrada.destino, Componente); return;
    case Entrada::Tipo::Mensaje: ui::showMessage(this, entrada.destino); return;
    case Entrada::Tipo::Ayuda: MostrarAyuda(); return;
    case Entrada::Tipo::Salir: close(); return;
  }
}

// Opens a form in a fixed order: refusals first, then the fields it reads from the context, its
// creation, its tags and read rule, and at last the modal run. All of this must be done before the
// form is shown, so that it starts with its final tag and rights.
void TPrincipal::AbrirFormularioDeEntrada(const Entrada& e, int nivel) {
  // Tested before anything is changed, so a refusal leaves ExpedActual and TipoReunion as they
  // were.
  if (e.requiereDiaInicio && !DiaInicio.isValid()) {
    ui::showMessage(this, QStringLiteral("IMPOSIBLE EFECTUAR CÁLCULOS\n\rEjecute la opción Fechas No Lectivas del Menú "
                                         "Definiciones \n\re indique la Fecha de Inicio de las Clases"));
    return;
  }
  // A read-only user gets no message here: the click just has no effect.
  if (e.lectura == ReglaLectura::Rechaza && nivel == AccesoLectura) return;

  // Hand-over fields the form reads; cleared again however the form ends.
  if (e.limpiaExped) ExpedActual.clear();
  // Written before the factory runs, so the form's constructor can already read it.
  if (!e.tipoReunion.isEmpty()) TipoReunion = e.tipoReunion;
  // Its destructor runs on every way out: a factory that returns null, an exception, or the form
  // being closed. As it is declared before guardia, it is destroyed after it, so a form freed by
  // an error is gone before the fields are cleared. ExpedActual is not reset here and keeps what
  // the form leaves in it.
  struct Limpieza {
    TPrincipal* p;
    const Entrada& e;
    ~Limpieza() {
      if (!e.tipoReunion.isEmpty()) p->TipoReunion.clear();
      p->mostrados_.remove(e.destino);
    }
  } limpieza{this, e};

  // A null owner makes the form an independent top-level window instead of a child of the
  // launcher.
  QWidget* propietario = e.propietario == Propietario::Principal ? static_cast<QWidget*>(this) : nullptr;
  QDialog* form = Formularios.fabrica(e.destino)(*this, propietario);
  if (!form) return;
  std::unique_ptr<QDialog> guardia(form);  // until it is shown: a failure below frees it

  if (e.tagFormulario >= 0) ponerTag(form, e.tagFormulario);
  // The list of designed reports reads its family from its TipoInforme when it is activated.
  if (!e.parametro.isEmpty()) form->setProperty("TipoInforme", e.parametro);
  // Comes after the entry's own tag, because Nivel and NivelYTablas write the same property and
  // would otherwise be overwritten by it.
  switch (e.lectura) {
    case ReglaLectura::Tablas: SoloLectura(nivel, form); break;
    case ReglaLectura::Nivel: ponerTag(form, nivel); break;
    case ReglaLectura::NivelYTablas:
      ponerTag(form, nivel);
      SoloLectura(nivel, form);
      break;
    case ReglaLectura::OcultaGuardar:
      if (nivel == AccesoLectura)
        if (auto* guardar = form->findChild<QWidget*>(QStringLiteral("BotonGuardar"))) guardar->hide();
      break;
    case ReglaLectura::Ninguna:
    case ReglaLectura::Rechaza: break;
  }

  // Recorded only when the form is ready, so that FormularioMostrado does not hand out one still
  // being set up. The key is the class, so a second form of the same class would take the place of
  // the first.
  mostrados_.insert(e.destino, form);
  // release() gives the form up to execAndDelete, which shows it and deletes it; keeping it in
  // guardia as well would delete it twice.
  ui::execAndDelete(guardia.release());
}

// Adds the lower right corner of the button to the given window corner. For a window at (100, 100)
// and a 45-pixel button at (70, 24) that is (215, 169).
QPoint TPrincipal::PosicionPopup(const QPoint& esquinaVentana, const QRect& botonEnCliente) {
  return esquinaVentana + QPoint(botonEnCliente.x() + botonEnCliente.width(), botonEnCliente.y() + botonEnCliente.height());
}

void TPrincipal::DesplegarPopup(const QString& nombre, QObject* boton) {
  QMenu* popup = findChild<QMenu*>(nombre, Qt::FindDirectChildrenOnly);
  auto* b = qobject_cast<QWidget*>(boton);
  // The position comes from the button's geometry, so a component that is not a widget, such as an
  // action, cannot drop a popup.
  if (!popup || !b) return;
  // popup() returns at once, without waiting for a choice; the chosen item comes back later
  // through its own signal and Ejecutar.
  popup->popup(PosicionPopup(frameGeometry().topLeft(), b->geometry()));
}

// ---------------------------------------------------------------------------------------------
// Help

void TPrincipal::MostrarAyuda() {
  // The help file of the program folder; a browsable copy of the same name is preferred, since
  // the desktop cannot show the old help format itself.
  const QString base = PathPrograma.isEmpty() ? Raiz.programFolder() + QLatin1Char('/') : PathPrograma;
  // The order is the preference, and the first file found decides. The name is searched without
  // regard to case, as file systems may tell TAV32p.HLP from tav32p.hlp.
  for (const char* ext : {".htm", ".html", ".pdf", ".HLP"}) {
    const QString nombre = QStringLiteral("TAV32p") + QString::fromLatin1(ext);
    const QString fichero = tav::core::findFileNoCase(base + nombre);
    if (!fichero.isEmpty()) {
      // If the desktop cannot open the file the user is told so and the search ends; the other
      // formats are not tried.
      if (!AbrirDocumento(QUrl::fromLocalFile(fichero)))
        ui::warning(this, QStringLiteral("No se ha podido abrir el fichero de ayuda %1.").arg(fichero));
      return;
    }
  }
  ui::information(this, QStringLiteral("No hay fichero de ayuda: no se encuentra %1 en la carpeta del programa.")
                            .arg(QString::fromLatin1(kFicheroAyuda)));
}

// ---------------------------------------------------------------------------------------------
// Start-up and activation

void TPrincipal::ComprobarResolucion(int anchoPantalla) {
  // A width of 799 brings the message and 800 does not. It is only advice: the start goes on
  // either way.
  if (anchoPantalla < 800)
    ui::showMessage(this, QStringLiteral("Para un rendimiento óptimo de TAV32+ \n\rdebe ajustar la resolución de su "
                                         "monitor a 800x600"));
}

// Runs the start-up and returns false when the program must end. The steps depend on each other:
// folders, then the current year, then the login, then the rights, and after that the upkeep of
// the year's and the workstation's files.
bool TPrincipal::FormCreate(int anchoPantalla) {
  ComprobarResolucion(anchoPantalla);

  // Fixed folders first: the school-years table lives in the workstation folder.
  PathPrograma = QDir(Raiz.programFolder()).absolutePath() + QLatin1Char('/');
  // Turns the fixed Windows path into a folder of this installation. Unlike PathPrograma it has no
  // slash at the end, so code that joins a file name to it has to add one.
  PathTerminal = Raiz.hostPath(QStringLiteral("C:\\TAV32P"));
  PathRegistro = PathPrograma + QStringLiteral("Registro");
  // The school-years form reads the workstation and program folders through their databases.
  ApuntarBases();

  // Until the login has run, a failure ends the program: going on would open the launcher
  // without a user and without rights.
  bool seguir = false;
  // Two ways to fail: guarded() returns false after reporting an error, and seguir stays false
  // when the user chose to leave from the school-years form.
  if (!ui::guarded(this, [&] { seguir = BuscarCursoActual(); }) || !seguir) return false;
  // Repeated because PathDatos and PathFotos have only now been set; the first call could not yet
  // know the year's folders.
  ApuntarBases();

  // Starts as failed, so that only a login that ran to its end can let the program go on.
  int clave = ClaveFallida;
  if (!ui::guarded(this, [&] { clave = PedirClave(*this, this); }) || clave == ClaveFallida) return false;

  // After the login each step stands on its own: a failing one is reported and the others still
  // run, so that the rights are always applied.
  ui::guarded(this, [&] { ActualizaEstructuras(*this); });
  ui::guarded(this, [&] { RegistraCentro(*this, this); });
  // Not tied to the result of the steps above: errors there are caught and shown, and the rights
  // are applied all the same.
  AplicaAccesos();
  // Must come before the templates are copied, since PathTerminal is where they go. A folder that
  // already exists is no error for mkpath().
  ui::guarded(this, [&] {
    for (const QString& carpeta : {Raiz.hostPath(QStringLiteral("C:\\TTEMP")), PathTerminal})
      if (!QDir().mkpath(carpeta))
        throw tav::core::IoError(QStringLiteral("No se puede crear la carpeta %1").arg(QDir::toNativeSeparators(carpeta)));
  });
  ui::guarded(this, [&] { CopiaPlantillasTemporales(*this); });
  ui::guarded(this, [&] { CompruebaAlmacenExpedientes(*this); });
  bool solic = true;
  ui::guarded(this, [&] { solic = CompruebaFicheroSolic(*this, this); });
  if (!solic) return false;
  ui::guarded(this, [&] { LeerMostrarFotos(); });
  return true;
}

// Repeats until a usable year is current or the user leaves. Each round reads the configuration
// table again, because the school-years form may have changed it. The year's fields are set only
// in the last branch, after all the tests, so a rejected year leaves nothing behind in them.
bool TPrincipal::BuscarCursoActual() {
  for (;;) {
    const QString ruta = RutaConfigur(*this);
    if (tav::core::findFileNoCase(ruta).isEmpty()) {
      ui::showMessage(this, QStringLiteral("No existe fichero de Configuración, Creeló desde Utilidades"));
      // The templates cannot be copied into a folder that is not there, and on a new workstation
      // it may be missing.
      if (!QDir().mkpath(PathTerminal))
        throw tav::core::IoError(QStringLiteral("No se puede crear la carpeta %1").arg(QDir::toNativeSeparators(PathTerminal)));
      const QString dbrefer = CarpetaDbrefer(*this);
      // The table and its index are copied as a pair. A template that is not found is skipped; the
      // school-years form opens below in either case.
      for (const char* plantilla : {"CONFIGUR.DBF", "CONFIGUR.MDX"}) {
        const QString origen = tav::core::findFileNoCase(dbrefer + QLatin1Char('/') + QString::fromLatin1(plantilla));
        if (!origen.isEmpty()) tav::core::CopiaFichero(PathTerminal + QLatin1Char('/'), origen);
      }
    } else if (const auto curso = CursoActual(ruta); !curso) {
      ui::showMessage(this, QStringLiteral("No hay ningún año académico seleccionado. Acceda a Utilidades"));
    } else {
      // The path is kept in the form in which the table stores it. The length test and the
      // messages use that form, while carpeta, the translated one, is used for reaching the files.
      const QString guardada = curso->PathDatos.trimmed();
      const QString carpeta = Raiz.hostPath(guardada);
      if (guardada.isEmpty()) {
        ui::showMessage(this, QStringLiteral("El año académico actual (%1) no tiene carpeta de datos.\n\r"
                                             "Indíquela en Utilidades - Configuración.")
                                  .arg(curso->Ano));
      } else if (guardada.size() > kMaxRutaDatos) {
        ui::showMessage(this, QStringLiteral("La carpeta de datos del año académico actual tiene más de %1 caracteres:\n\r%2\n\r"
                                             "Elija una carpeta de ruta más corta en Utilidades - Configuración.")
                                  .arg(kMaxRutaDatos)
                                  .arg(guardada));
      } else if (!CarpetaCursoUtilizable(carpeta)) {
        ui::showMessage(this, QStringLiteral("La carpeta de datos del año académico actual no existe o no contiene las "
                                             "tablas del curso:\n\r%1\n\rElija otra en Utilidades - Configuración.")
                                  .arg(guardada));
      } else {
        // Only a folder that passed all the tests gets here. The year's five other values are set
        // with it, so the context never mixes two years.
        PathDatos = carpeta;
        // The subfolder is added in the stored Windows form, and only then is the whole path
        // translated.
        PathFotos = Raiz.hostPath(guardada + QStringLiteral("\\Fotos"));
        Ano = curso->Ano;
        DiaInicio = curso->DiaInicio;
        IdCentro = curso->IdCentro;
        Distrito = curso->Distrito;
        return true;
      }
    }
    // The school-years form, until a usable year is current; it offers a way out of the program.
    bool salir = false;
    auto* cursos = new TConfiguracionForm2(*this, this, TConfiguracionForm2::Uso::Arranque);
    // The answer is taken inside the callback, while the form still exists; afterwards only the
    // copy in salir is left.
    ui::execAndDelete(cursos, [&](TConfiguracionForm2& f) { salir = f.SalirDelPrograma(); });
    if (salir) return false;
  }
}

// Needs PathDatos, so it can run only once the current year is known.
void TPrincipal::LeerMostrarFotos() { MostrarFotos = DocIni(PathDatos).mostrarFotos(); }

// Returns the warning to show, or an empty text when the last backup is recent enough. It takes
// today's date as an argument, so its result depends on nothing but what it is given.
QString TPrincipal::AvisoCopiaSeguridad(const QString& Fecha, const QDate& hoy) {
  const QString fecha = Fecha.trimmed();
  if (fecha.isEmpty())
    return QStringLiteral("¡¡¡ ATENCIÓN !!!\n\rNo hay constancia de que haya realizado una Copia de Seguridad recientemente");
  const QDate d = tav::core::parseDate(fecha);
  // A stamp that is not a date must not stop the program: the user is told what is wrong.
  if (!d.isValid())
    return QStringLiteral("¡¡¡ ATENCIÓN !!!\n\rLa fecha de la última Copia de Seguridad anotada en DOC.INI (\"%1\") "
                          "no es una fecha válida: no consta cuándo se hizo la última copia.")
        .arg(fecha);
  // Seven days are still accepted: on the 20th a backup of the 13th passes and one of the 12th
  // gives the warning. A date in the future gives a negative number and passes too.
  if (d.daysTo(hoy) > 7)
    return QStringLiteral("¡¡¡ ATENCIÓN !!!\n\rHace más de una semana que no realiza una Copia de Seguridad de los Datos");
  return {};
}

void TPrincipal::FormActivate() {
  // Without a data folder there is no DOC.INI to read; the empty date then leads to the message
  // that no backup is on record.
  const QString fecha = PathDatos.isEmpty() ? QString() : DocIni(PathDatos).fechaBackup();
  // Set again here so that the title shows the year and user now in the context, which may have
  // changed while a form was open.
  setWindowTitle(Titulo());
  const QString aviso = AvisoCopiaSeguridad(fecha, QDate::currentDate());
  if (!aviso.isEmpty()) ui::showMessage(this, aviso);
}

}  // namespace tav::shell
