// The main window as a launcher: its headings, items, popups and speed buttons, the rights on
// them, the one mechanism that opens every entry, the caption and the warnings it gives.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "BuildFolders.h"
#include "Instalacion.h"
#include "common/Accesos.h"
#include "core/Formats.h"
#include "core/IniFile.h"
#include "data/TableDataset.h"
#include "dbf/ReadOnlyHold.h"
#include "setup/Setup.h"
#include "shell/Shell.h"
#include "shell/TPrincipal.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

// What a test form saw when it was shown; it closes itself at once.
struct Visto {
  // Counts showings, and nothing in the form sets it back. Zero means the form never opened, so a
  // test that reuses a Visto must either replace it first or expect the running total.
  int veces = 0;
  // Keeps -1 when the form carries no "Tag" property at all. That differs from 0, which a form
  // opened with full access receives, so the tests can tell "no level handed over" from "level 0".
  int tag = -1;
  bool tablaSoloLectura = false;
  bool guardarVisible = true;
  bool propiedadDePrincipal = false;
  // Copied while the form is on screen, because the main window's own field is empty again once
  // the form has closed.
  QString tipoReunion;
  QString parametro;
  bool tablasRetenidas = false;  // a shared table could not be changed while it was shown
};

// A dialog that holds one dataset and one button named BotonGuardar, the two things a read-only
// opening is expected to alter. It writes what it finds into the caller's Visto when it is shown,
// then ends its own modal run, so a test can open it and read the result on the next line.
class FormaPrueba : public QDialog {
 public:
  FormaPrueba(TPrincipal& p, QWidget* parent, Visto& visto)
      : QDialog(parent), p_(p), visto_(visto) {
    // The dataset is made a child of the dialog, so code that walks the form's object tree can
    // reach it and switch it to read-only. It is given no table: only its read-only flag matters
    // here.
    tabla_ = new tav::data::TableDataset(nullptr, this);
    guardar_ = new QPushButton(QStringLiteral("&Guardar"), this);
    // The object name is how the button can be found from outside the form. Without it the cases
    // that expect the save button to be hidden would have nothing to hide.
    guardar_->setObjectName(QStringLiteral("BotonGuardar"));
  }

 protected:
  // The state is read at showing and not in the constructor, because the Tag, the parameter and
  // the read-only flags are put on the form after it has been made and before it appears.
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    ++visto_.veces;
    visto_.tag = property("Tag").isValid() ? property("Tag").toInt() : -1;
    visto_.tablaSoloLectura = tabla_->isReadOnly();
    // isHidden() tells whether the button itself was hidden, whatever the state of its parent.
    // isVisible() would mix in whether the dialog is already on screen.
    visto_.guardarVisible = !guardar_->isHidden();
    visto_.propiedadDePrincipal = parentWidget() == &p_;
    visto_.tipoReunion = p_.TipoReunion;
    visto_.parametro = property("TipoInforme").toString();
    // One table stands for all the shared ones. The path is the stored C:\TAV folder as it lies
    // below the installation root, and the hold is asked for now because it is expected to be gone
    // once the form closes.
    visto_.tablasRetenidas =
        tav::dbf::ReadOnlyHold::holds(QDir(p_.Raiz.root()).filePath("c/tav/ALUMNOS.DBF"));
    // The zero timer lets the show event finish and the modal loop start before the dialog is
    // accepted. Accepting here directly would come before there was a loop to end, and the test
    // could then wait for ever.
    QTimer::singleShot(0, this, &QDialog::accept);
  }

 private:
  TPrincipal& p_;
  // Both references are borrowed: the window and the Visto must outlive the form. The forms here
  // are modal and close at once, so a local of the test is enough.
  Visto& visto_;
  tav::data::TableDataset* tabla_;
  QPushButton* guardar_;
};

// The main window on an installation's root, before its start-up.
class Principal : public tavtest::Instalacion {
 protected:
  // Each test begins with a built launcher in which no form is registered and no rights have been
  // applied, so a test has to do both itself when it needs them.
  void SetUp() override { w = lanzador(); }

  // The main window with its launcher built, as the start-up leaves it after the login.
  std::unique_ptr<TPrincipal> lanzador() {
    // Also called in the middle of tests, since applying wider rights does not enable again what
    // narrower ones disabled. After `w = lanzador()` the old window is gone, and with it its
    // registrations and every action or button pointer taken from it.
    auto p = std::make_unique<TPrincipal>(tav::core::InstallRoot(raiz.path()));
    p->ConstruirLanzador();
    return p;
  }
  // Members are destroyed in reverse order, so without this vistoOtros would go before the window
  // whose registered factories refer to it. Resetting here removes the window while the fixture is
  // still whole.
  void TearDown() override { w.reset(); }

  // Every component that carries an entry: menu items, popup entries, submenus, speed buttons.
  QList<QObject*> componentes() const {
    // findChildren() goes through the whole object tree, so actions inside submenus and popups are
    // found as well. Actions without an entry are left out, while the speed buttons are added
    // unfiltered: callers use their entry without a null test, so each button must have one.
    QList<QObject*> r;
    for (QAction* a : w->findChildren<QAction*>())
      if (w->EntradaDe(a)) r << a;
    for (QToolButton* b : w->BotonesRapidos()) r << b;
    return r;
  }

  // Makes every entry available with a harmless form or routine, or an empty template in the
  // program folder, so that enabled states show the rights alone.
  void registrarTodo() {
    // The folder must exist before the loop below reaches a template entry, because opening a file
    // for writing does not create its folder.
    QDir().mkpath(w->Raiz.programFolder());
    w->Registrar([this](RegistroFormularios& registro) {
      // The same destination can come up several times, for instance TTwainMCM from the buttons EL
      // and FS. It is then registered again with an equivalent factory, which makes no difference
      // to the tests. Entries of other kinds need nothing registered and are passed over.
      for (QObject* c : componentes()) {
        const Entrada* e = w->EntradaDe(c);
        if (e->tipo == Entrada::Tipo::Formulario)
          registro.formulario(e->destino, [this](ContextoPrincipal&, QWidget* d) {
            return new FormaPrueba(*w, d, vistoOtros);
          });
        else if (e->tipo == Entrada::Tipo::Rutina)
          registro.rutina(e->destino, [](ContextoPrincipal&, QWidget*, int) {});
        else if (e->tipo == Entrada::Tipo::Plantilla)
          instalarPlantilla(e->destino);
      }
    });
  }

  // An (empty) report template in the program folder.
  void instalarPlantilla(const QString& nombre) {
    // Opening for writing is enough to create the empty file, and the destructor closes it. The
    // ASSERT below leaves this helper only, not the test that called it, which is also why the
    // helper returns void.
    QFile f(QDir(w->Raiz.programFolder()).filePath(nombre));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  // Registers `clase` as a test form that records what it saw into `v`.
  void registrar(const QString& clase, Visto& v) {
    // The inner lambda keeps `v` by reference after this call has returned, so the Visto must live
    // as long as the form may still be opened. `clase` is needed during the call only, and callers
    // do pass temporaries.
    w->Registrar([this, &clase, &v](RegistroFormularios& registro) {
      registro.formulario(
          clase, [this, &v](ContextoPrincipal&, QWidget* d) { return new FormaPrueba(*w, d, v); });
    });
  }

  void registrarRutina(const QString& nombre, RegistroFormularios::Rutina r) {
    w->Registrar([&](RegistroFormularios& registro) { registro.rutina(nombre, r); });
  }

  // Both arguments are lists of codes ended by commas: the first denies (level 1), the second
  // allows reading only (level 2), and what is in neither has level 0. Calling it with two empty
  // lists is also how tests make the window look again at which templates are installed.
  void derechos(const QString& accesos, const QString& lectura) {
    w->Accesos = accesos;
    w->AccesLect = lectura;
    w->AplicaAccesos();
  }

  // Searches breadth first from the heading: its own entries are compared before those of its
  // submenus, so a caption that occurs at both depths gives the upper one. The match is exact, "&"
  // and blanks included. A missing heading or caption gives nullptr, which callers either test or
  // avoid by naming an entry known to exist.
  QAction* item(const QString& cabecera, const QString& caption) const {
    QMenu* m = w->Cabecera(cabecera);
    if (!m) return nullptr;
    QList<QMenu*> pendientes{m};
    while (!pendientes.isEmpty()) {
      QMenu* actual = pendientes.takeFirst();
      for (QAction* a : actual->actions()) {
        if (a->text() == caption) return a;
        // A submenu's own action has been compared with the caption before its menu joins the
        // queue, so submenu titles can be found too.
        if (a->menu()) pendientes << a->menu();
      }
    }
    return nullptr;
  }

  // Looks only at the heading's own entries, so a namesake in a submenu can never be taken by
  // mistake. The heading must exist: it is used without a null test.
  QAction* directo(const QString& cabecera, const QString& caption) const {
    for (QAction* a : w->Cabecera(cabecera)->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }

  // Gives the texts of all messages since the sink was last cleared, in order. Comparing the whole
  // list therefore also proves that no further message was shown.
  QStringList mensajes() const {
    QStringList r;
    for (const auto& m : sink->messages) r << m.text;
    return r;
  }

  std::unique_ptr<TPrincipal> w;
  // Shared by every form that registrarTodo() registers, so it cannot tell which form was opened.
  // Tests replace it with a fresh Visto before each opening and read it straight after.
  Visto vistoOtros;
};

// ---- structure -------------------------------------------------------------------------------

TEST_F(Principal, HasTenHeadingsThirtyFiveSpeedButtonsAndSixPopups) {
  QStringList titulos;
  for (QMenu* m : w->Cabeceras()) titulos << m->title();
  EXPECT_EQ(titulos,
            (QStringList{"Alu&mnos", "&Evaluación", "&Faltas", "&Profesores", "&Inventario",
                         "I&nscripción", "&Gestión", "&Definiciones", "&Utilidades", "&Ayuda"}));
  EXPECT_EQ(w->menuBar()->actions().size(), 10);

  // The 35 are the 33 buttons with a two-letter code listed further down, plus help and exit,
  // which come last.
  EXPECT_EQ(w->BotonesRapidos().size(), 35);
  QStringList popups;
  for (QMenu* m : w->MenusEmergentes()) popups << m->objectName();
  EXPECT_EQ(popups, (QStringList{"InformesPopupMenu", "RecuentosPopupMenu",
                                 "EstadisticasEvaluacionesPopupMenu", "FaltasPopupMenu",
                                 "InformesProfesoresPopupMenu", "InventarioPopupMenu"}));

  QStringList grupos;
  // The labels are numbered from 1 to 7. Their texts are compared with the blanks around them,
  // which differ from one group to the next: "Gestión" has none and " Utilidades" only a leading
  // one.
  for (int i = 1; i <= 7; ++i)
    grupos << w->findChild<QLabel*>(QStringLiteral("EtiquetaGrupo%1").arg(i))->text();
  EXPECT_EQ(grupos, (QStringList{" Matrícula ", " Evaluación ", " Faltas ", " Profesores ",
                                 " Inventario ", "Gestión", " Utilidades"}));
  EXPECT_EQ(w->size(), QSize(792, 567));
  EXPECT_EQ(w->width(), 792);
}

// Ties each caption to the code that rights lists use for it. The code is not stored in the test's
// menu data but derived from the two captions, so changing the place of an "&" changes which right
// governs the entry.
TEST_F(Principal, ItemsHaveTheirCaptionsAndCodesInOrder) {
  struct Caso {
    const char* cabecera;
    const char* caption;
    const char* codigo;
    int posicion;  // among the heading's entries that are not separators
  };
  // With "Alu&mnos" and "Eti&quetas / Cartas" the letters are M and Q, hence MQ. "Actas LOE" has
  // no "&" and gets "#", hence E#. Codes need not be unique: "In&formes" and "Parte mensual de
  // &Faltas" are both PF, and two billing entries are both GF.
  const Caso casos[] = {
      {"M", "&Datos de Alumnos", "MD", 0},
      {"M", "&+ Datos Expediente Alumnos", "M+", 1},
      {"M", "&Notas cursos anteriores (otro Centro)", "MN", 2},
      {"M", "&Informes", "MI", 3},
      {"M", "&Estadísticas", "ME", 4},
      {"M", "&Listados", "ML", 5},
      {"M", "Eti&quetas / Cartas", "MQ", 6},
      {"M", "Lectura Óptica de &Fotos Alumnos ", "MF", 7},
      {"M", "Cambiar nº de E&xpediente", "MX", 14},
      {"M", "&Visitas/Entrevistas Padres", "MV", 19},
      {"M", "Conectar con el Generador de Grupos Versión &5", "M5", 21},
      {"M", "Exp&ortar datos Universidad", "MO", 24},
      {"M", "Emisión Disco Datos Seg. Social (&y)", "MY", 25},
      {"E", "Evaluaciones por &Alumno", "EA", 0},
      {"E", "Evaluación de &Pendientes", "EP", 2},
      {"E", "&Lectura Óptica de Notas", "EL", 3},
      {"E", "Ac&tas", "ET", 6},
      {"E", "Actas LOE", "E#", 7},
      {"E", "Editar Notas &Medias", "EM", 10},
      {"E", "E&stadisticas", "ES", 11},
      {"E", "&Informes", "EI", 12},
      {"F", "Faltas por &Alumno", "FA", 0},
      {"F", "Lectura Óptica de Falta&s", "FS", 3},
      {"F", "D&isciplina", "FI", 4},
      {"F", "E&xpedientes Disciplinarios", "FX", 5},
      {"F", "Es&tadísticas", "FT", 8},
      {"F", "&Cartas", "FC", 9},
      {"P", "&Datos de Profesores", "PD", 0},
      {"P", "In&formes", "PF", 2},
      {"P", "Profesores y Di&visiones", "PV", 5},
      {"P", "Parte mensual de &Faltas", "PF", 7},
      {"P", "e-&mails a Profesores", "PM", 9},
      {"I", "&Locales", "IL", 0},
      {"I", "T&raspaso de Artículos", "IR", 5},
      {"I", "&Informes", "II", 6},
      {"N", "&Solicitudes de Plaza ", "NS", 1},
      {"N", "&Lectura Óptica de Inscripciones", "NL", 7},
      {"G", "&Registro Entrada/Salida", "GR", 0},
      {"G", "&DOC", "GD", 3},
      {"G", "R&utas y Paradas", "GU", 11},
      {"G", "&Asignación", "GA", 19},
      {"G", "&Facturación: Remesas y Reci&bos", "GF", 20},
      {"G", "&Facturación Alumno", "GF", 21},
      {"G", "Informe Facturación (&z)", "GZ", 22},
      {"D", "Ba&Jas", "DJ", 4},
      {"D", "Á&reas", "DR", 6},
      {"D", "Faltas de Disciplina (&x)", "DX", 15},
      {"D", "Registro Entra&das/Salidas", "DD", 23},
      {"U", "&Configuración", "UC", 0},
      {"U", "Reconstruir &Indices", "UI", 2},
      {"U", "Tras&Paso de Alumnos a otro Centro", "UP", 8},
      {"U", "Traspaso Datos a SICEP", "U#", 9},
      {"A", "&Contenido", "AC", 0},
      {"A", "&Salir", "AS", 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caption);
    QMenu* cab = w->Cabecera(QString::fromLatin1(c.cabecera));
    ASSERT_NE(cab, nullptr);
    QList<QAction*> items;
    // Separators are dropped before counting, so `posicion` is not the index in actions(). Adding
    // a separator leaves the table valid, while adding an entry shifts the ones after it.
    for (QAction* a : cab->actions())
      if (!a->isSeparator()) items << a;
    // Stops before the index below could run past the end of a heading that has become shorter.
    ASSERT_LT(c.posicion, items.size());
    EXPECT_EQ(items[c.posicion]->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(LetraMenu(cab->title()) + LetraMenu(items[c.posicion]->text()),
              QString::fromUtf8(c.codigo));
  }
  // Heading sizes (the hidden detailed-DOC submenu counts in "&Gestión").
  const QList<std::pair<const char*, int>> tamanos = {{"M", 26}, {"E", 13}, {"F", 10}, {"P", 12},
                                                      {"I", 7},  {"N", 8},  {"G", 23}, {"D", 24},
                                                      {"U", 10}, {"A", 4}};
  for (const auto& [cab, n] : tamanos) {
    int cuenta = 0;
    // Only direct entries count, a submenu as one whatever it holds.
    for (QAction* a : w->Cabecera(QString::fromLatin1(cab))->actions())
      cuenta += a->isSeparator() ? 0 : 1;
    EXPECT_EQ(cuenta, n) << cab;
  }
}

// The letter comes out in upper case, only the first "&" counts, and "#" stands in when there is
// no "&" or nothing follows it. Rights codes are built from this, so each of these cases decides
// who may open an entry.
TEST_F(Principal, LetraMenuTakesTheCharacterAfterTheFirstAmpersand) {
  EXPECT_EQ(LetraMenu(QStringLiteral("Alu&mnos")), "M");
  EXPECT_EQ(LetraMenu(QStringLiteral("Ba&Jas")), "J");
  EXPECT_EQ(LetraMenu(QStringLiteral("&+ Datos")), "+");
  EXPECT_EQ(LetraMenu(QStringLiteral("Versión &5")), "5");
  EXPECT_EQ(LetraMenu(QStringLiteral("Alumnos con &Asign. Pendien&tes")), "A");
  EXPECT_EQ(LetraMenu(QStringLiteral("Actas LOE")), "#");
  EXPECT_EQ(LetraMenu(QStringLiteral("fin&")), "#");
}

TEST_F(Principal, SubmenusAndPopupsHoldTheirEntries) {
  struct Caso {
    const char* cabecera;
    const char* caption;
  };
  // These captions are looked up through the whole heading, submenus included, so the test shows
  // that they exist below it but not at which depth or in which order.
  const Caso casos[] = {
      {"M", "General de &Alumnos"},
      {"M", "Alumnos con &Asign. Pendien&tes"},
      {"M", "Confi&gurables"},
      {"M", "alumnos según &nacionalidad"},
      {"M", "Carnet Estudiante"},
      {"M", "Visitas/Profesor"},
      {"E", "Resultados Finales por A&signaturas"},
      {"E", "Notas medias del curso anterior"},
      {"F", "Pérdida derecho Evaluación"},
      {"F", "Clases No Impartidas"},
      {"P", "&Niveles Educativos  y Profesores "},
      {"I", "Altas y &bajas"},
      {"G", "Equipo Docente de un Grupo"},
      {"G", "Asignar Li&bros a Alumnos"},
      {"G", "&Menús"},
      {"G", "Actividades extraescolares"},
  };
  for (const Caso& c : casos)
    EXPECT_NE(item(QString::fromLatin1(c.cabecera), QString::fromUtf8(c.caption)), nullptr)
        << c.caption;

  // A separator becomes "-" in the list, so the comparisons below cover the grouping as well as
  // the captions, and the plain sizes further down count separators too.
  auto textos = [this](const char* popup) {
    QStringList r;
    for (QAction* a : w->findChild<QMenu*>(QString::fromLatin1(popup))->actions())
      r << (a->isSeparator() ? "-" : a->text());
    return r;
  };
  EXPECT_EQ(textos("RecuentosPopupMenu"),
            (QStringList{"alumnos por &asignatura", "alumnos por c&urso/edad",
                         "alumnos por n&iveles", "alumnos por cursos/&grupos",
                         "alumnos &usuarios de Servicios", "alumnos &extranjeros", "&ACNEE",
                         "A&NCE", "Alumnos en Prog. &Diversificación"}));
  EXPECT_EQ(textos("FaltasPopupMenu"),
            (QStringList{"alumnos con Amonestaciones", "alumnos con más de 'n' faltas a clase", "-",
                         "Disciplina por Niveles/Cursos", "Faltas por Cursos y Grupos",
                         "Faltas por Materias", "-", "Amonestaciones por Profesores"}));
  EXPECT_EQ(textos("InventarioPopupMenu"),
            (QStringList{"Locales", "Artículos", "Locales con artículos", "Artículos en locales",
                         "Altas y bajas"}));
  EXPECT_EQ(textos("InformesPopupMenu").size(), 24);
  EXPECT_EQ(textos("EstadisticasEvaluacionesPopupMenu").size(), 15);
  EXPECT_EQ(textos("InformesProfesoresPopupMenu").size(), 8);

  // The popup's "A&NCE" runs the ANCE count, as "AN&CE" of the submenu does.
  const auto* popupAnce = w->EntradaDe(w->findChild<QMenu*>("RecuentosPopupMenu")->actions().at(7));
  EXPECT_EQ(popupAnce->destino, "TRecuentoANCEForm");
  EXPECT_EQ(w->EntradaDe(item("M", QStringLiteral("AN&CE")))->destino, "TRecuentoANCEForm");
}

TEST_F(Principal, SpeedButtonsInTheirGroupsWithCodesHintsAndActions) {
  struct Caso {
    const char* codigo;
    const char* hint;
    const char* abre;  // form, routine, template or popup of its action
  };
  // Row i describes button i, so the order of this table is the order of the buttons on the panel.
  // The last column is the entry's destination, whatever its kind: "TActa" is a form, "MostrarDOC"
  // a routine and "InformesPopupMenu" the popup that the button drops.
  const Caso casos[] = {
      {"MD", "Datos de alumnos", "TDatosAlumnoForm"},
      {"ML", "Listados de Alumnos", "TListaListadosForm"},
      {"MQ", "Etiquetas de Fichas de Alumnos", "TListaInformesForm"},
      {"MI", "Informes de Matrícula", "InformesPopupMenu"},
      {"ME", "Estadísticas y recuentos de alumnos", "RecuentosPopupMenu"},
      {"EA", "Evaluaciones por Alumno", "TEvaluacionAlumno"},
      {"EG", "Evaluaciones por Grupos", "TEvaluacionPorGrupoForm"},
      {"EB", "Boletines de Notas", "TListaInformesForm"},
      {"EQ", " Etiquetas de Notas", "TEtiqNotas"},
      {"ET", "Elaboración de Actas", "TActa"},
      {"ES", "Estadísticas e Informes de evaluación", "EstadisticasEvaluacionesPopupMenu"},
      {"EL", "Lectura óptica de Notas", "TTwainMCM"},
      {"FA", "Faltas por alumno", "TFaltasAlumForm"},
      {"FD", "Faltas de Grupos por días", "TFaltasPorGrupoForm"},
      {"FP", "Faltas de alumnos por periodos", "TFaltasPeriodoForm"},
      {"FL", "Informes y Estadísticas de Faltas de Alumnos", "FaltasPopupMenu"},
      {"FC", "Cartas de Faltas", "TCartFaltDlg"},
      {"FX", "Disciplina de alumnos", "TDisciplinaForm"},
      {"FS", "Lectura óptica de Faltas", "TTwainMCM"},
      {"PD", "Datos de profesores", "TDatosProfeForm"},
      {"PL", "Informes Profesores", "InformesProfesoresPopupMenu"},
      {"PE", "Etiquetas de Profesores", "TListaInformesForm"},
      {"PC", "Control de asistencia de Profesores", "TFaltasProfesoresForm"},
      {"PF", "Parte Mensual de Faltas de Profesores", "TParteMensualFaltasForm"},
      {"IO", "Locales del Centro", "TInventarioLocalesForm"},
      {"IA", "Artículos y Enseres", "TInventarioArticulosForm"},
      {"IF", "Informes Inventario", "InventarioPopupMenu"},
      {"GR", "Registro de entradas y salidas", "TEntradasSalidasForm"},
      {"GL", "Libros de texto", "TLibrosForm"},
      {"GD", "Documento de Organización de Centros", "MostrarDOC"},
      {"GW", "Exportar datos para Web", "TExportarDatosToWebForm3"},
      {"UE", "Realizar copia de seguridad de los datos", "TECopiaSeg"},
      {"US", "Recuperar datos desde la copia de seguridad", "TRCopiaSeg"},
  };
  const auto botones = w->BotonesRapidos();
  ASSERT_EQ(botones.size(), 35);
  for (int i = 0; i < int(std::size(casos)); ++i) {
    SCOPED_TRACE(casos[i].codigo);
    QToolButton* b = botones[i];
    EXPECT_EQ(b->text(), QString::fromLatin1(casos[i].codigo));
    // Only the start is compared, because an entry that is not available has a notice added after
    // its hint.
    EXPECT_TRUE(b->toolTip().startsWith(QString::fromUtf8(casos[i].hint)));
    EXPECT_EQ(w->EntradaDe(b)->destino, QString::fromLatin1(casos[i].abre));
    EXPECT_EQ(b->size(), QSize(45, 45));
    EXPECT_TRUE(b->autoRaise());
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);  // the code is never drawn
    // The picture is drawn: its centre is opaque, and each button has its own.
    const QImage dibujo = b->icon().pixmap(36, 36).toImage();
    ASSERT_FALSE(dibujo.isNull());
    EXPECT_EQ(qAlpha(dibujo.pixel(18, 18)), 255);
    // Each picture is compared with the one before it only, so this catches two neighbours that
    // look alike, not a repeat further apart.
    if (i > 0) {
      EXPECT_NE(dibujo, botones[i - 1]->icon().pixmap(36, 36).toImage());
    }
  }
  // Buttons of a group stand 56 pixels apart on one row.
  EXPECT_EQ(w->BotonRapido("ML")->x() - w->BotonRapido("MD")->x(), 56);
  // Equal heights mean the same row. With buttons 45 pixels wide, the step of 56 leaves a gap of
  // 11 between them, and the next group stands lower.
  EXPECT_EQ(w->BotonRapido("ML")->y(), w->BotonRapido("MD")->y());
  EXPECT_GT(w->BotonRapido("EA")->y(), w->BotonRapido("MD")->y());
  // Help and exit have no row in the table above. They are addressed by the two indexes after its
  // 33 rows and checked by hint and name.
  EXPECT_EQ(botones[33]->toolTip(), "Ayuda");
  EXPECT_EQ(botones[34]->toolTip(), "Abandonar la aplicación");
  EXPECT_EQ(botones[34]->objectName(), "BotonSalir");

  // Names other forms address.
  EXPECT_EQ(w->findChild<QToolButton*>("BotonEvalAlumno")->text(), "EA");
  EXPECT_EQ(w->findChild<QToolButton*>("BotonFaltasAlumno")->text(), "FA");
  EXPECT_EQ(w->findChild<QToolButton*>("BotonDisciplina")->text(), "FX");
  // These object names are the link by which other code finds a menu entry, so they must stay
  // exactly as they are, spelling included, even when the caption changes.
  const QList<std::pair<const char*, const char*>> nombres = {
      {"Facturacin1", "&Facturación: Remesas y Reci&bos"},
      {"Visitas1", "&Visitas/entrevistas con Padres"},
      {"NivelesEducativos1", "&Niveles, Cursos y Modalidades"},
      {"Areas1", "Á&reas"},
      {"Locales1", "&Locales"},
      {"Artculos1", "&Artículos"}};
  for (const auto& [nombre, caption] : nombres) {
    auto* a = w->findChild<QAction*>(QString::fromLatin1(nombre));
    ASSERT_NE(a, nullptr) << nombre;
    EXPECT_EQ(a->text(), QString::fromUtf8(caption));
  }
}

TEST_F(Principal, StatusBarHasItsFivePanels) {
  QStringList textos;
  for (int i = 0; i < 5; ++i) textos << w->PanelEstado(i)->text();
  // The last panel is filled when the window is built and compared with the date read now, so a
  // run that passes midnight in between would fail.
  EXPECT_EQ(textos, (QStringList{"Brindaloz Gestión", "Num", "May", "Ins",
                                 tav::core::formatDate(QDate::currentDate())}));
  EXPECT_EQ(w->statusBar()->objectName(), "BarraDeEstado");
}

// ---- availability ---------------------------------------------------------------------------

TEST_F(Principal, EntriesWithoutTheirFormAreDisabledUntilItIsRegistered) {
  // Registers the shell's own forms only. TDatosAlumnoForm is not among them, so its menu item and
  // its button show the unavailable state until the test registers it further down.
  w->Registrar(tav::shell::registrarFormularios);
  QAction* datos = directo("M", QStringLiteral("&Datos de Alumnos"));
  QToolButton* md = w->BotonRapido("MD");
  EXPECT_FALSE(datos->isEnabled());
  EXPECT_EQ(datos->toolTip(), "No disponible en esta versión");
  EXPECT_FALSE(md->isEnabled());
  EXPECT_TRUE(md->toolTip().endsWith("No disponible en esta versión"));

  // Entries of work already in the program are available.
  for (const char* c :
       {"Reconstruir &Indices", "&Configuración", "Claves &Acceso", "E&xpedientes disponibles"})
    EXPECT_TRUE(directo("U", QString::fromUtf8(c))->isEnabled()) << c;
  for (const char* c : {"&Contenido", "&Salir", "&Acerca de..."})
    EXPECT_TRUE(directo("A", QString::fromUtf8(c))->isEnabled()) << c;
  EXPECT_FALSE(item("G", QStringLiteral("R&utas y Paradas"))->isEnabled());  // not installed
  EXPECT_FALSE(item("G", QStringLiteral("&DOC"))->isEnabled());
  EXPECT_FALSE(w->BotonRapido("MI")->isEnabled());  // its popup offers nothing yet
  // This holds when the item is disabled. It stays so even with everything registered, as the next
  // test shows, so it is not merely waiting for a form.
  EXPECT_TRUE(directo("M", QStringLiteral("Emisión Disco Datos Seg. Social (&y)"))->isEnabled() ==
              false);

  Visto v;
  registrar(QStringLiteral("TDatosAlumnoForm"), v);
  // The same action and button pointers are used before and after: registering updates the
  // existing components and does not build the menu anew.
  EXPECT_TRUE(datos->isEnabled());
  EXPECT_NE(datos->toolTip(), "No disponible en esta versión");
  EXPECT_TRUE(md->isEnabled());
  // Compared in full this time, since the notice added after the hint must be gone again.
  EXPECT_EQ(md->toolTip(), "Datos de alumnos");
}

// One rule over the whole menu, with nothing registered and with everything: an item is enabled
// only when it opens something, and an item disabled without a right denying it says "No disponible
// en esta versión" (the entries disabled in the design and those without an action included).
TEST_F(Principal, EveryMenuItemThatOpensNothingIsDisabledAndSaysSo) {
  // Walks all menus from the bar downwards, queueing submenus and checking only the entries that
  // open something themselves. No rights are applied in this test, so a disabled entry can only be
  // one that is not available. The ASSERT inside leaves the lambda, not the test.
  auto comprobar = [&](const char* cuando) {
    QList<QMenu*> menus;
    for (QAction* cabecera : w->menuBar()->actions())
      if (cabecera->menu()) menus << cabecera->menu();
    int items = 0;
    while (!menus.isEmpty()) {
      for (QAction* a : menus.takeFirst()->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) {
          menus << a->menu();
          continue;
        }
        ++items;
        const Entrada* e = w->EntradaDe(a);
        ASSERT_NE(e, nullptr) << a->text().toStdString();
        if (a->isEnabled()) {
          EXPECT_NE(e->tipo, Entrada::Tipo::Nada) << cuando << ": " << a->text().toStdString();
        } else {
          EXPECT_TRUE(a->toolTip().endsWith("No disponible en esta versión"))
              << cuando << ": " << a->text().toStdString();
        }
      }
    }
    // Guards against a walk that finds nothing, in which case the checks inside the loop would
    // pass without having run.
    EXPECT_GT(items, 200) << cuando;
  };
  // Registers nothing, but the call still makes the window work out which entries are available.
  w->Registrar([](RegistroFormularios&) {});
  comprobar("nada registrado");
  registrarTodo();
  comprobar("todo registrado");
  // These entries have no action, so no registration can bring them to life.
  for (const char* c : {"Listados &y estadísticas", "Estadísticas"})
    EXPECT_FALSE(item("G", QString::fromUtf8(c))->isEnabled()) << c;
  EXPECT_FALSE(directo("M", QStringLiteral("Emisión Disco Datos Seg. Social (&y)"))->isEnabled());
}

TEST_F(Principal, TheProgramsRegistrationsEnableTheSetUpEntriesByTheirClassNames) {
  // The two calls add to each other: the second keeps what the first registered, and the heading
  // needs both.
  w->Registrar(tav::shell::registrarFormularios);
  w->Registrar(tav::setup::registrarFormularios);
  // The entries of "&Definiciones" whose forms belong to later work.
  const QStringList pendientes = {"TMotivosFaltasForm", "TColegiosForm", "TTextosimp",
                                  "TRegistroDefinicionesForm"};
  for (QAction* a : w->Cabecera("D")->actions()) {
    if (a->isSeparator()) continue;
    const Entrada* e = w->EntradaDe(a);
    ASSERT_NE(e, nullptr) << a->text().toStdString();
    // Checked in both directions: an entry outside the list must be enabled and one inside it
    // disabled. When one of the pending forms is registered, its name has to leave the list or
    // this fails.
    EXPECT_EQ(a->isEnabled(), !pendientes.contains(e->destino)) << e->destino.toStdString();
  }
  EXPECT_TRUE(w->Formularios.hayFormulario("TConfiguracionWebForm"));
  EXPECT_TRUE(w->Formularios.hayFormulario("TCentrosFilialesForm"));
}

TEST_F(Principal, RegisteringAFormNeverEnablesWhatTheRightsDenied) {
  // The order matters: the right is denied first and the form registered afterwards, to show that
  // the update made on registration takes the rights into account.
  derechos(QStringLiteral("MD,"), {});
  Visto v;
  registrar(QStringLiteral("TDatosAlumnoForm"), v);
  EXPECT_FALSE(directo("M", QStringLiteral("&Datos de Alumnos"))->isEnabled());
  EXPECT_FALSE(w->BotonRapido("MD")->isEnabled());
  // A denied entry must not claim to be missing from the program, so the notice is kept for
  // entries that really have nothing to open.
  EXPECT_NE(directo("M", QStringLiteral("&Datos de Alumnos"))->toolTip(),
            "No disponible en esta versión");
}

// ---- rights ----------------------------------------------------------------------------------

TEST_F(Principal, ADeniedHeadingDisablesItsItemsAndTheSpeedButtonsOfItsLetter) {
  // Everything is made available first. Otherwise an entry could be disabled for want of its form,
  // and the checks would say nothing about the rights.
  registrarTodo();
  derechos(QStringLiteral("F,"), {});
  EXPECT_FALSE(w->Cabecera("F")->menuAction()->isEnabled());
  for (QAction* a : w->Cabecera("F")->actions()) {
    if (a->isSeparator()) continue;
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    // Level 1 is "denied". The entries have it from their heading, although the list names no code
    // of theirs.
    EXPECT_EQ(w->NivelDe(a), 1);
  }
  for (QToolButton* b : w->BotonesRapidos()) {
    // A button belongs to a heading by the first letter of its code, not by the menu item that
    // opens the same form.
    const bool deFaltas = b->text().startsWith('F');
    EXPECT_EQ(b->isEnabled(), !deFaltas) << b->text().toStdString();
  }
  EXPECT_TRUE(directo("E", QStringLiteral("Evaluaciones por &Alumno"))->isEnabled());
  EXPECT_EQ(w->NivelDe(directo("E", QStringLiteral("Evaluaciones por &Alumno"))), 0);
}

TEST_F(Principal, LevelsOfCodesOnItemsAndButtons) {
  registrarTodo();
  struct Caso {
    const char* accesos;
    const char* lectura;
    const char* cabecera;
    const char* caption;  // an item directly under the heading, or nullptr
    const char* boton;    // or a speed button
    bool activo;
    int nivel;
  };
  // The first two rows use the same lists with different results. For the item, the heading's
  // read-only level 2 replaces the denied MD, so it stays enabled. The button MD takes 1 from its
  // own code and is disabled. The GF rows show that being enabled also depends on the entry: at
  // the same level 2, one of the two billing items is disabled and the other is not.
  const Caso casos[] = {
      // The heading's level wins over the item's own code.
      {"MD,", "M,", "M", "&Datos de Alumnos", nullptr, true, 2},
      {"MD,", "M,", nullptr, nullptr, "MD", false, 1},
      // A code without its comma is a code all the same.
      {"MD", "", "M", "&Datos de Alumnos", nullptr, false, 1},
      {"F", "", "F", "&Cartas", nullptr, false, 1},
      // Read-only optical reading, DOC and billing are disabled all the same.
      {"", "FS,", "F", "Lectura Óptica de Falta&s", nullptr, false, 2},
      {"", "FS,", nullptr, nullptr, "FS", false, 2},
      {"", "EL,", nullptr, nullptr, "EL", false, 2},
      {"", "GD,", "G", "&DOC", nullptr, false, 2},
      {"", "GA,", "G", "&Asignación", nullptr, false, 2},
      {"", "GF,", "G", "&Facturación: Remesas y Reci&bos", nullptr, false, 2},
      {"", "GF,", "G", "&Facturación Alumno", nullptr, true, 2},
      {"", "GO,", "G", "C&onceptos facturación", nullptr, false, 2},
      // One code governs both teacher entries coded PF, and the button.
      {"PF,", "", "P", "In&formes", nullptr, false, 1},
      {"PF,", "", "P", "Parte mensual de &Faltas", nullptr, false, 1},
      {"PF,", "", nullptr, nullptr, "PF", false, 1},
      // A button follows its own code: IO opens the item coded IL, and the I heading.
      {"IL,", "", nullptr, nullptr, "IO", true, 0},
      {"I,", "", nullptr, nullptr, "IO", false, 1},
      {"", "EA,", nullptr, nullptr, "EA", true, 2},
      {"", "EA,", "E", "Evaluaciones por &Alumno", nullptr, true, 2},
      // Help is never subject to rights.
      {"A,AS,", "", "A", "&Salir", nullptr, true, 0},
      // Items without "&" take "#".
      {"E#,", "", "E", "Actas LOE", nullptr, false, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.accesos) + " / " + c.lectura + " / " +
                 (c.caption ? c.caption : c.boton));
    // A fresh window for each row: what one row disables would stay disabled in the next. The
    // forms are registered before the rights are applied, so that only the rights decide.
    w = lanzador();
    registrarTodo();
    derechos(QString::fromLatin1(c.accesos), QString::fromLatin1(c.lectura));
    // Items and buttons have only QObject in common, which is what NivelDe() takes. A row that
    // gives a caption is looked up as a menu item, any other as a button.
    QObject* o = c.caption ? static_cast<QObject*>(directo(QString::fromLatin1(c.cabecera),
                                                           QString::fromUtf8(c.caption)))
                           : static_cast<QObject*>(w->BotonRapido(QString::fromLatin1(c.boton)));
    ASSERT_NE(o, nullptr);
    const bool activo = c.caption ? static_cast<QAction*>(o)->isEnabled()
                                  : static_cast<QToolButton*>(o)->isEnabled();
    EXPECT_EQ(activo, c.activo);
    EXPECT_EQ(w->NivelDe(o), c.nivel);
  }
}

TEST_F(Principal, CaptionNamesTheYearAndTheUser) {
  // Only the first year is stored: 2025 becomes "2025-2026". AplicaAccesos() writes the caption
  // too, so year and user must be set before it is called.
  w->Ano = 2025;
  w->Usuario = QStringLiteral("MARTA");
  w->AplicaAccesos();
  EXPECT_EQ(w->windowTitle(), "Brindaloz - Gestión   Curso: 2025-2026 Usuario: MARTA");
}

// ---- the form pattern ------------------------------------------------------------------------

TEST_F(Principal, TheLevelReachesTheFormAsTheEntryPrescribes) {
  struct Caso {
    const char* lectura;  // read-only list of the user
    const char* clase;
    const char* cabecera;
    const char* caption;  // item, or
    const char* boton;    // speed button
    int tag;              // Tag the form shows (-1 none)
    bool tablaSoloLectura;
    bool guardarVisible;
  };
  // How a read-only level reaches the form depends on the entry. With "MD," the form gets Tag 2
  // and a read-only dataset, with "EG," only the Tag, with "EP," only a hidden save button, and
  // with "MC," none of these. TTwainMCM gets Tag 3 with no read-only right at all, so a Tag is not
  // always a level.
  const Caso casos[] = {
      {"MD,", "TDatosAlumnoForm", "M", "&Datos de Alumnos", nullptr, 2, true,
       true},  // level and tables
      {"", "TDatosAlumnoForm", "M", "&Datos de Alumnos", nullptr, 0, false, true},  // full access
      {"MD,", "TDatosAlumnoForm", nullptr, nullptr, "MD", 2, true,
       true},  // same through its button
      {"M+,", "TExpedAlumnListaCom", "M", "&+ Datos Expediente Alumnos", nullptr, -1, true,
       true},  // tables
      {"EG,", "TEvaluacionPorGrupoForm", "E", "Evaluaciones por &Grupo", nullptr, 2, false,
       true},  // level
      {"EP,", "TEvaluacionPendientesForm", "E", "Evaluación de &Pendientes", nullptr, -1, false,
       false},  // hides save
      {"", "TEvaluacionPendientesForm", "E", "Evaluación de &Pendientes", nullptr, -1, false, true},
      {"MC,", "TCertificadosForm", "M", "&Certificaciones", nullptr, -1, false,
       true},  // level not used
      {"", "TTwainMCM", "M", "Lectura Óptica de &Fotos Alumnos ", nullptr, 3, false,
       true},  // fixed variant
      // The button FX has its own code: read-only there, full access on the item D&isciplina (FI).
      {"FX,", "TDisciplinaForm", nullptr, nullptr, "FX", 2, true, true},
      {"FX,", "TDisciplinaForm", "F", "D&isciplina", nullptr, 0, false, true},
      // Entries below a submenu follow the submenu item, which carries the code.
      {"GL,", "TEditorialesForm", "G", "Ed&itoriales", nullptr, -1, true, true},
      {"MV,", "TVisitasForm", "M", "&Visitas/entrevistas con Padres", nullptr, -1, true, true},
      {"GN,", "TFaltasNoDocentesForm", "G", "Asistencia &No Docentes", nullptr, -1, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.clase) + " " + (c.caption ? c.caption : c.boton) + " " + c.lectura);
    w = lanzador();
    // Fresh for each row, so the count below starts from zero. The window keeps a factory that
    // refers to it, but the next row replaces that window before anything is opened.
    Visto v;
    registrar(QString::fromLatin1(c.clase), v);
    derechos({}, QString::fromLatin1(c.lectura));
    QObject* o = c.caption ? static_cast<QObject*>(item(QString::fromLatin1(c.cabecera),
                                                        QString::fromUtf8(c.caption)))
                           : static_cast<QObject*>(w->BotonRapido(QString::fromLatin1(c.boton)));
    ASSERT_NE(o, nullptr);
    // Returns only when the form has closed, so the Visto is complete on the next line without any
    // waiting.
    w->Ejecutar(o);
    EXPECT_EQ(v.veces, 1);
    EXPECT_EQ(v.tag, c.tag);
    EXPECT_EQ(v.tablaSoloLectura, c.tablaSoloLectura);
    EXPECT_EQ(v.guardarVisible, c.guardarVisible);
  }
  EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Principal, AReadOnlyUserIsRefusedSilentlyWhereTheEntryRefuses) {
  Visto v, rutina;
  registrar(QStringLiteral("TCambiarNumExpedForm"), v);
  // Starts at -1, which no level uses, so it shows that the routine has not run. Zero would look
  // like a call with full access.
  int nivelRutina = -1;
  registrarRutina(QStringLiteral("Configuracion"),
                  [&](ContextoPrincipal&, QWidget*, int nivel) { nivelRutina = nivel; });
  derechos({}, QStringLiteral("MX,UC,"));
  w->Ejecutar(directo("M", QStringLiteral("Cambiar nº de E&xpediente")));
  w->Ejecutar(directo("U", QStringLiteral("&Configuración")));
  EXPECT_EQ(v.veces, 0);
  EXPECT_EQ(nivelRutina, -1);
  EXPECT_TRUE(mensajes().isEmpty());

  derechos({}, {});  // rights never enable, so start again with a full-access user
  w = lanzador();
  // Registrations belong to a window, so the new one needs them again.
  registrar(QStringLiteral("TCambiarNumExpedForm"), v);
  registrarRutina(QStringLiteral("Configuracion"),
                  [&](ContextoPrincipal&, QWidget*, int nivel) { nivelRutina = nivel; });
  w->Ejecutar(directo("M", QStringLiteral("Cambiar nº de E&xpediente")));
  w->Ejecutar(directo("U", QStringLiteral("&Configuración")));
  // The count covers both halves of the test: nothing from the refused attempt and one from this
  // opening.
  EXPECT_EQ(v.veces, 1);
  EXPECT_EQ(nivelRutina, 0);
}

// Whatever the entry's rule, a read-only user's form changes no shared table while it is open;
// the entries of forms that only write refuse to open.
TEST_F(Principal, EveryReadOnlyEntryHoldsTheSharedTablesOrRefuses) {
  // Held by form class and not by entry, so each entry that leads to one of these classes must
  // refuse a read-only user. A class missing from the list is expected to open with the tables
  // held.
  const QStringList rechazan{"TConfsusti",
                             "TConfBorra",
                             "TCambiarNumExpedForm",
                             "TMatriculacionGrupalForm",
                             "TAsignarGrupoForm",
                             "TCambioDeGrupoForm",
                             "TComGenGrup",
                             "TExportarDatos",
                             "TImportarAlumnos",
                             "TNotaMediaForm",
                             "TEditarNotasMediasForm",
                             "TTwainMCM",
                             "TImportarProf2",
                             "TImportarProf3",
                             "TIndexarForm",
                             "TECopiaSeg",
                             "TRCopiaSeg",
                             "TErroresForm"};
  registrarTodo();
  // Without a first teaching day the entry for classes not given shows a message and opens
  // nothing, which the loop below would take for a refusal.
  w->DiaInicio = QDate(2025, 9, 10);
  QString lectura;
  // Builds the read-only list from the headings' own letters, giving "M,E,F,P,I,N,G,D,U,A,".
  // Giving a heading's letter is enough to put the entries below it at the read-only level, so no
  // single codes are needed.
  for (QAction* a : w->menuBar()->actions()) {
    const QString c = a->text();
    const qsizetype amp = c.indexOf(QLatin1Char('&'));
    lectura +=
        (amp >= 0 && amp + 1 < c.size() ? c.mid(amp + 1, 1).toUpper() : QStringLiteral("#")) +
        QLatin1Char(',');
  }
  derechos({}, lectura);
  int abiertas = 0;
  for (QObject* c : componentes()) {
    const Entrada* e = w->EntradaDe(c);
    // Leaves out routines, templates and popups, which show no test form, and entries that are not
    // at the read-only level. Help, for one, stays at full access although its letter is in the
    // list.
    if (e->tipo != Entrada::Tipo::Formulario || w->NivelDe(c) != AccesoLectura) continue;
    SCOPED_TRACE(e->destino.toStdString());
    // Cleared for each entry, because all the forms write into the same Visto and a count left
    // from the previous one would hide a refusal.
    vistoOtros = Visto{};
    w->Ejecutar(c);
    if (rechazan.contains(e->destino)) {
      EXPECT_EQ(vistoOtros.veces, 0);
    } else {
      EXPECT_EQ(vistoOtros.veces, 1);
      EXPECT_TRUE(vistoOtros.tablasRetenidas);
      ++abiertas;
    }
  }
  // Shows that the loop really opened forms. If the levels were not applied, every entry would be
  // skipped and the checks above would pass unused.
  EXPECT_GT(abiertas, 100);
  // Once the form is gone, the tables are free again.
  EXPECT_FALSE(tav::dbf::ReadOnlyHold::holds(QDir(raiz.path()).filePath("c/tav/ALUMNOS.DBF")));
}

// An entry of a popup menu passes the level of the speed button that drops it: a read-only
// button (its own code or its heading's) opens its popup's forms read-only.
TEST_F(Principal, PopupEntriesTakeTheLevelOfTheirSpeedButton) {
  struct Caso {
    const char* lectura;
    const char* popup;
    // An index into actions(), so separators count here, unlike in the table of menu captions.
    int entrada;  // its position in the popup
    int nivel;
  } const casos[] = {
      {"MI,", "InformesPopupMenu", 2, AccesoLectura},
      {"M,", "RecuentosPopupMenu", 0, AccesoLectura},
      {"PL,", "InformesProfesoresPopupMenu", 0, AccesoLectura},
      {"I,", "InventarioPopupMenu", 0, AccesoLectura},
      {"ME,", "InformesPopupMenu", 2, AccesoTotal},  // another button's code
      {"", "FaltasPopupMenu", 0, AccesoTotal},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.lectura) + " " + c.popup);
    w = lanzador();
    registrarTodo();
    derechos({}, QString::fromLatin1(c.lectura));
    // The action is taken after the window has been replaced, since the previous one's actions no
    // longer exist.
    QAction* a = w->findChild<QMenu*>(QString::fromLatin1(c.popup))->actions().at(c.entrada);
    EXPECT_EQ(w->NivelDe(a), c.nivel);
    // The first inventory entry opens a template, so its level can be checked but there is no form
    // to look at.
    if (w->EntradaDe(a)->tipo != Entrada::Tipo::Formulario) continue;
    vistoOtros = Visto{};
    w->Ejecutar(a);
    EXPECT_EQ(vistoOtros.veces, 1);
    // Checked both ways: the tables are held for the read-only level and left free for full
    // access.
    EXPECT_EQ(vistoOtros.tablasRetenidas, c.nivel == AccesoLectura);
  }
}

TEST_F(Principal, HandOverFieldsOwnersAndParameters) {
  Visto disciplina, reunion, listados, etiquetas;
  registrar(QStringLiteral("TDisciplinaForm"), disciplina);
  registrar(QStringLiteral("TConvocatoriasForm"), reunion);
  registrar(QStringLiteral("TListaListadosForm"), listados);
  registrar(QStringLiteral("TListaInformesForm"), etiquetas);

  w->ExpedActual = QStringLiteral("1234");
  w->Ejecutar(directo("F", QStringLiteral("D&isciplina")));
  EXPECT_EQ(disciplina.veces, 1);
  EXPECT_TRUE(w->ExpedActual.isEmpty());  // cleared before the form was made
  EXPECT_TRUE(disciplina.propiedadDePrincipal);

  w->Ejecutar(item("G", QStringLiteral("Com. Coord. Pedagógica")));
  // The form saw "5" while it was open, and the next line finds the window's field empty again, so
  // the value cannot leak into the next form.
  EXPECT_EQ(reunion.tipoReunion, "5");
  EXPECT_TRUE(w->TipoReunion.isEmpty());

  w->Ejecutar(directo("M", QStringLiteral("&Listados")));
  EXPECT_EQ(listados.veces, 1);
  EXPECT_FALSE(listados.propiedadDePrincipal);  // owned by the application

  // Both buttons open the same class and differ only in the parameter. Each opening overwrites the
  // recorded value, so it has to be checked before the next button is run.
  w->Ejecutar(w->BotonRapido("PE"));
  EXPECT_EQ(etiquetas.parametro, "TEP");
  w->Ejecutar(w->BotonRapido("MQ"));
  EXPECT_EQ(etiquetas.parametro, "TEA");
}

TEST_F(Principal, ClassesNotGivenNeedTheFirstTeachingDay) {
  Visto v;
  registrar(QStringLiteral("TEstFaltasAlumnosProfesForm"), v);
  QAction* a = item("F", QStringLiteral("Clases No Impartidas"));
  w->Ejecutar(a);
  // The form is registered, so it is the unset first day that stops it, and the user gets a
  // message telling which option to run.
  EXPECT_EQ(v.veces, 0);
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.startsWith(
      "IMPOSIBLE EFECTUAR CÁLCULOS\nEjecute la opción Fechas No Lectivas"));

  w->DiaInicio = QDate(2025, 9, 10);
  // The same action works at once, without applying the rights again: the date is looked at when
  // the entry is run and does not affect whether it is enabled.
  w->Ejecutar(a);
  EXPECT_EQ(v.veces, 1);
}

TEST_F(Principal, TemplatesMessagesAndEntriesWithoutAction) {
  auto& servicios = tavtest::ServiciosGrabados::en(*w);
  QDir().mkpath(w->Raiz.programFolder());
  for (const char* t : {"INVENTAB.TLI", "locales.tli", "Gral_Pad.TLA"})
    instalarPlantilla(QString::fromLatin1(t));  // found whatever the case of its name
  // The files were created after the launcher was built, so the window has to look at the program
  // folder again before it offers these entries.
  derechos({}, {});
  w->Ejecutar(item("I", QStringLiteral("Altas y &bajas")));
  w->Ejecutar(w->findChild<QMenu*>("InventarioPopupMenu")->actions().at(0));
  w->Ejecutar(item("M", QStringLiteral("General &Padres/Madres")));
  // The names are recorded as the entries write them: LOCALES.TLI is reported although the file
  // was created as "locales.tli".
  EXPECT_EQ(servicios.informes, (QStringList{"INVENTAB.TLI", "LOCALES.TLI", "Gral_Pad.TLA"}));
  // Each is titled as the menu reads, never with its file's name.
  const QString popup = w->findChild<QMenu*>("InventarioPopupMenu")->actions().at(0)->text();
  EXPECT_EQ(servicios.titulosInformes,
            (QStringList{"Altas y bajas", QString(popup).remove('&'), "General Padres/Madres"}));

  w->Ejecutar(w->findChild<QMenu*>("InformesProfesoresPopupMenu")->actions().at(5));
  EXPECT_EQ(mensajes(), QStringList{"fICHA PROFESOR"});
  // Neither a message nor a report comes of it: the count stays at the one message shown just
  // before.
  w->Ejecutar(item("G", QStringLiteral("Estadísticas")));  // does nothing
  EXPECT_EQ(mensajes().size(), 1);
}

// What is not in the program is offered as menu entries are: disabled, "No disponible en esta
// versión". A template counts once it is in the program folder; a speed button that drops a
// popup counts once one of its entries does.
TEST_F(Principal, TemplateEntriesAndPopupButtonsFollowWhatIsInstalled) {
  w->Registrar(tav::shell::registrarFormularios);
  QAction* locales = w->findChild<QMenu*>("InventarioPopupMenu")->actions().at(0);
  QToolButton* informes = w->BotonRapido("IF");
  QAction* rutas = item("G", QStringLiteral("R&utas y Paradas"));
  for (QAction* a : {locales, rutas}) {
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(a->toolTip(), "No disponible en esta versión");
  }
  // Every popup button is grey, but the teachers' one, whose "Ficha Profesor" only shows a text.
  for (const char* b : {"MI", "ME", "ES", "FL", "IF"}) {
    QToolButton* boton = w->BotonRapido(b);
    EXPECT_FALSE(boton->isEnabled()) << b;
    EXPECT_TRUE(boton->toolTip().endsWith("\nNo disponible en esta versión")) << b;
    // A disabled picture must have lost its colour. Equal red, green and blue at the centre, the
    // pixel that is known to be opaque, mean a grey.
    const QImage gris = boton->icon().pixmap(36, 36, QIcon::Disabled).toImage();
    const QRgb centro = gris.pixel(18, 18);
    EXPECT_TRUE(qRed(centro) == qGreen(centro) && qGreen(centro) == qBlue(centro)) << b;
  }
  EXPECT_TRUE(w->BotonRapido("PL")->isEnabled());

  // Asked for all the same (a key, a stale state): the same words, no path of the disk.
  w->AbrirEntrada(*w->EntradaDe(rutas), 0);
  // AbrirEntrada() is called directly and so passes by the disabled state of the component. The
  // entry must find out for itself that it has nothing to open.
  w->AbrirEntrada(*w->EntradaDe(informes), 0, informes);
  EXPECT_EQ(mensajes(), QStringList({"No disponible en esta versión", "No disponible en esta versión"}));
  EXPECT_TRUE(tavtest::ServiciosGrabados::en(*w).informes.isEmpty());

  instalarPlantilla(QStringLiteral("LOCALES.TLI"));
  // The new file is noticed only when availability is worked out again, which applying empty
  // rights does.
  derechos({}, {});
  EXPECT_TRUE(locales->isEnabled());
  EXPECT_TRUE(informes->isEnabled());
  EXPECT_EQ(informes->toolTip(), "Informes Inventario");
  // One installed template lights up the popup's button, but each entry of the popup still depends
  // on its own file.
  EXPECT_FALSE(w->findChild<QMenu*>("InventarioPopupMenu")->actions().at(1)->isEnabled());
  // A form registered later lights its popup's button up.
  EXPECT_FALSE(w->BotonRapido("ME")->isEnabled());
  Visto v;
  registrar(QStringLiteral("TRecuentoACNEEForm"), v);
  EXPECT_TRUE(w->BotonRapido("ME")->isEnabled());
}

// Made small, the groups scroll; made large, help and exit stay at the bottom right corner.
TEST_F(Principal, GroupsScrollWhenSmallAndHelpAndExitKeepTheirCorner) {
  w->show();
  ASSERT_TRUE(uitest::waitFor([&] { return w->isVisible(); }));
  auto* area = w->findChild<QScrollArea*>("AreaBotones");
  ASSERT_NE(area, nullptr);
  QWidget* panel = area->widget();
  QToolButton* ayuda = w->findChild<QToolButton*>("BotonAyuda");
  QToolButton* salir = w->findChild<QToolButton*>("BotonSalir");
  // The sizes go up and then back to the design size, so the corner must be followed when the
  // window shrinks as well. The last one is also the size of the picture saved below.
  for (const QSize tamano : {QSize(800, 600), QSize(1366, 740), QSize(792, 567)}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(tamano.width()).arg(tamano.height()).toStdString());
    w->resize(tamano);
    // The layout settles through events after resize(). Measuring before the panel fills the
    // viewport would read the old positions.
    ASSERT_TRUE(uitest::waitFor([&] { return panel->size() == area->viewport()->size(); }));
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);  // all in view: nothing to scroll
    // The exit button keeps 14 pixels from the right and bottom edges of the panel, whatever its
    // size, and help stands one button step of 56 to its left.
    EXPECT_EQ(salir->x() + salir->width(), panel->width() - 14);
    EXPECT_EQ(salir->y() + salir->height(), panel->height() - 14);
    EXPECT_EQ(salir->x() - ayuda->x(), 56);
    EXPECT_EQ(ayuda->y(), salir->y());
    for (QToolButton* b : w->BotonesRapidos())
      if (b != ayuda && b != salir) {
        EXPECT_FALSE(b->geometry().intersects(ayuda->geometry())) << b->text().toStdString();
      }
  }
  uitest::saveScreenshot(w.get(), "principal-792x567");

  w->resize(420, 300);
  // At this size the content is larger than the view in both directions, so both scroll bars get a
  // range.
  ASSERT_TRUE(uitest::waitFor([&] { return area->verticalScrollBar()->maximum() > 0; }));
  EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
  // Every button can still be reached: the last ones at the bottom, once scrolled to.
  area->ensureWidgetVisible(salir);
  EXPECT_FALSE(salir->visibleRegion().isEmpty());
  EXPECT_GE(salir->y(), w->BotonRapido("US")->y());
  uitest::saveScreenshot(w.get(), "principal-pequena");
}

TEST_F(Principal, PopupOpensBelowAndRightOfItsButton) {
  // The first point shifts the button's rectangle, and the popup goes to the far corner: 100 + 43
  // + 45 = 188 across and 50 + 50 + 45 = 145 down. The edges are start plus size; QRect::right()
  // and bottom() would come out one less.
  EXPECT_EQ(TPrincipal::PosicionPopup(QPoint(100, 50), QRect(43, 50, 45, 45)), QPoint(188, 145));
}

TEST_F(Principal, HelpWithoutAFileSaysSoAndExitCloses) {
  auto& servicios = tavtest::ServiciosGrabados::en(*w);
  // A reference and not a copy, so addresses opened later in the test show up in it.
  const QList<QUrl>& abiertos = servicios.urls;
  w->Ejecutar(directo("A", QStringLiteral("&Contenido")));
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.startsWith("No hay fichero de ayuda"));
  EXPECT_TRUE(abiertos.isEmpty());

  QDir().mkpath(raiz.filePath("programa"));
  // Help is looked for when it is asked for, so a file created after the window was built is found
  // without any refresh. The comparison below uses absolute paths, since that is how the address
  // is opened.
  QFile ayuda(raiz.filePath("programa/tav32p.hlp"));
  ASSERT_TRUE(ayuda.open(QIODevice::WriteOnly));
  ayuda.close();
  w->Ejecutar(w->findChild<QToolButton*>("BotonAyuda"));
  ASSERT_EQ(abiertos.size(), 1);
  EXPECT_EQ(abiertos[0].toLocalFile(), QFileInfo(ayuda).absoluteFilePath());

  w->show();
  ASSERT_TRUE(uitest::waitFor([&] { return w->isVisible(); }));
  w->Ejecutar(w->findChild<QAction*>("Fin1"));
  EXPECT_FALSE(w->isVisible());
}

// ---- start-up checks and activation ------------------------------------------------------------

TEST_F(Principal, NarrowScreensAreWarned) {
  // 800 is the narrowest width without a warning, and 799 is the first that gets one.
  w->ComprobarResolucion(800);
  EXPECT_TRUE(sink->messages.isEmpty());
  w->ComprobarResolucion(799);
  EXPECT_EQ(mensajes(), QStringList{"Para un rendimiento óptimo de TAV32+ \ndebe ajustar la "
                                    "resolución de su monitor a 800x600"});
}

TEST_F(Principal, BackupWarningFollowsTheStampInDocIni) {
  const QString sinCopia = QStringLiteral(
      "¡¡¡ ATENCIÓN !!!\nNo hay constancia de que haya realizado una Copia de Seguridad "
      "recientemente");
  const QString antigua = QStringLiteral(
      "¡¡¡ ATENCIÓN !!!\nHace más de una semana que no realiza una Copia de Seguridad de los "
      "Datos");
  // Read once so that all rows share the same day. FormActivate() looks at the clock for itself,
  // so a run that passes midnight could still shift the seven-day limit.
  const QDate hoy = QDate::currentDate();
  struct Caso {
    QString fecha;
    bool escrita;
    QString aviso;  // "" none; "?" the message about a stamp that is not a date
  };
  // The limit is more than seven days: a stamp from exactly seven days ago is accepted and one
  // from eight days ago is warned about. A blank stamp counts as no backup at all, and a date in
  // the future gives no warning. 31/02/2024 has the form of a date but is none, so it is treated
  // like "ayer".
  const QList<Caso> casos = {
      {{}, false, sinCopia},
      {QStringLiteral("  "), true, sinCopia},
      {tav::core::formatDate(hoy.addDays(-7)), true, {}},
      {tav::core::formatDate(hoy.addDays(-8)), true, antigua},
      {tav::core::formatDate(hoy), true, {}},
      {tav::core::formatDate(hoy.addDays(30)), true, {}},
      {QStringLiteral("31/02/2024"), true, QStringLiteral("?")},
      {QStringLiteral("ayer"), true, QStringLiteral("?")},
  };
  w->PathDatos = p.PathDatos;
  w->Ano = 2025;
  w->Usuario = QStringLiteral("ANA");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fecha.toStdString());
    // The rows share one data folder, so the stamp left by the previous row has to go. Otherwise
    // the row that writes none would read it.
    QFile::remove(QDir(p.PathDatos).filePath("DOC.INI"));
    if (c.escrita)
      tav::core::IniFile(QDir(p.PathDatos).filePath("DOC.INI"))
          .writeString("Backup", "Fecha", c.fecha);
    sink->messages.clear();
    // Emptied so that the check below proves that the activation itself writes the caption.
    w->setWindowTitle({});
    w->FormActivate();
    EXPECT_EQ(w->windowTitle(), "Brindaloz - Gestión   Curso: 2025-2026 Usuario: ANA");
    if (c.aviso.isEmpty()) {
      EXPECT_TRUE(sink->messages.isEmpty());
    } else if (c.aviso == "?") {
      ASSERT_EQ(sink->messages.size(), 1);
      // The message also has to quote the stamp as it was read, so that the user can see what is
      // wrong in the file.
      EXPECT_TRUE(sink->messages[0].text.contains("no es una fecha válida"));
      EXPECT_TRUE(sink->messages[0].text.contains(c.fecha));
    } else {
      EXPECT_EQ(mensajes(), QStringList{c.aviso});
    }
  }
}

TEST_F(Principal, ActivationRunsOnFirstShowButNotAfterAModalForm) {
  w->PathDatos = p.PathDatos;  // no DOC.INI: the warning shows at every activation
  Visto v;
  registrar(QStringLiteral("TCertificadosForm"), v);
  w->show();
  w->activateWindow();
  // The first activation arrives through the event loop and not within show(), so the test waits
  // for its warning before going on. Counting earlier could put it down to the form opened below.
  ASSERT_TRUE(uitest::waitFor([&] { return sink->messages.size() == 1; }));
  w->Ejecutar(directo("M", QStringLiteral("&Certificaciones")));
  EXPECT_EQ(v.veces, 1);
  QApplication::processEvents();
  // The condition never holds, so this simply runs the event loop for the whole 200 ms. A second
  // activation caused by closing the form would have shown its warning by then.
  uitest::waitFor([] { return false; }, 200);
  EXPECT_EQ(sink->messages.size(), 1);
}

// The start-up renders the buttons' pictures in a thread while the password is checked: they must
// look exactly as the icons render themselves, enabled and disabled, and be held by the icons so
// that the first paint has none to render.
TEST_F(Principal, PicturesRenderedAheadLookAsTheIconsOwnAndAreHeld) {
  auto previo = std::make_unique<TPrincipal>(tav::core::InstallRoot(raiz.path()));
  // Must come before the launcher is built, so that the buttons can take over the pictures made
  // ahead. The fixture's own window leaves this step out and supplies the icons that render
  // themselves for comparison.
  previo->PrepararIconos();
  previo->ConstruirLanzador();
  const QList<QToolButton*> propios = w->BotonesRapidos(), hechos = previo->BotonesRapidos();
  ASSERT_EQ(propios.size(), hechos.size());
  for (qsizetype i = 0; i < propios.size(); ++i) {
    const QSize tam = hechos[i]->iconSize();
    for (const QIcon::Mode modo : {QIcon::Normal, QIcon::Disabled}) {
      // Qt may answer from its shared pixmap cache. Emptying it makes sure that each picture comes
      // from the icon itself and not from what an earlier comparison left there.
      QPixmapCache::clear();
      const QPixmap hecho = hechos[i]->icon().pixmap(tam, 1.0, modo);
      EXPECT_EQ(hecho.toImage(), propios[i]->icon().pixmap(tam, 1.0, modo).toImage())
          << hechos[i]->objectName().toStdString() << " " << modo;
      QPixmapCache::clear();
      // Equal images could still have been rendered twice. The same cacheKey() after the cache was
      // emptied means the icon handed out the very pixmap it already holds.
      EXPECT_EQ(hechos[i]->icon().pixmap(tam, 1.0, modo).cacheKey(), hecho.cacheKey())
          << hechos[i]->objectName().toStdString() << " is rendered again";
    }
  }
  // As the user sees it, a few buttons disabled.
  for (qsizetype i = 0; i < hechos.size(); i += 3) hechos[i]->setEnabled(false);
  previo->show();
  ASSERT_TRUE(uitest::waitFor([&] { return previo->isVisible(); }));
  EXPECT_TRUE(QFileInfo::exists(
      uitest::saveScreenshot(previo.get(), QStringLiteral("principal_iconos_previos"))));
}

TEST_F(Principal, LooksLikeATidyLauncher) {
  w->Ano = 2025;
  w->Usuario = QStringLiteral("SUPERVISOR");
  w->PathDatos = p.PathDatos;
  // Stamped with today's date, so that the activation has no backup warning to give and the
  // message list must stay empty.
  tav::core::IniFile(QDir(p.PathDatos).filePath("DOC.INI"))
      .writeString("Backup", "Fecha", tav::core::formatDate(QDate::currentDate()));
  Visto v;
  for (const char* c :
       {"TDatosAlumnoForm", "TEvaluacionAlumno", "TFaltasAlumForm", "TDisciplinaForm"})
    registrar(QString::fromLatin1(c), v);
  // TDisciplinaForm is registered, so the button FX is disabled by the right alone, while ML and
  // GD are disabled because nothing is registered for them.
  derechos(QStringLiteral("FX,"), {});
  w->show();
  ASSERT_TRUE(uitest::waitFor([&] { return w->isVisible(); }));
  uitest::waitFor([] { return false; }, 100);
  // The caption, no warning (today's backup), the registered entries enabled but the denied one,
  // every group's buttons on their row, the status bar with today's date.
  EXPECT_EQ(w->windowTitle(), "Brindaloz - Gestión   Curso: 2025-2026 Usuario: SUPERVISOR");
  EXPECT_TRUE(sink->messages.isEmpty());
  for (const char* b : {"MD", "EA", "FA"}) EXPECT_TRUE(w->BotonRapido(b)->isEnabled()) << b;
  for (const char* b : {"FX", "ML", "GD"}) EXPECT_FALSE(w->BotonRapido(b)->isEnabled()) << b;
  for (QToolButton* b : w->BotonesRapidos()) EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
  EXPECT_EQ(w->BotonRapido("EA")->y(), w->BotonRapido("EL")->y());
  EXPECT_EQ(w->PanelEstado(4)->text(), tav::core::formatDate(QDate::currentDate()));
  const QString ruta = uitest::saveScreenshot(w.get(), QStringLiteral("principal"));
  EXPECT_TRUE(QFileInfo::exists(ruta));
  // Opens the menu as a click on the heading would, so the entries are seen and photographed in
  // their real state.
  w->menuBar()->setActiveAction(w->Cabecera("M")->menuAction());
  uitest::waitFor([] { return false; }, 100);
  EXPECT_TRUE(w->Cabecera("M")->isVisible());
  EXPECT_TRUE(directo("M", QStringLiteral("&Datos de Alumnos"))->isEnabled());
  EXPECT_FALSE(directo("M", QStringLiteral("&Listados"))->isEnabled());  // its form is not registered here
  uitest::saveScreenshot(w->Cabecera("M"), QStringLiteral("principal_menu_alumnos"));
  // The window with the menu open over it, as the user sees them together.
  QPixmap junto = w->grab();
  // The menu is a window of its own and is missing from the main window's picture, so it is
  // painted in at its screen position turned into window coordinates. The painter is a temporary
  // that ends with this statement, which frees the pixmap for saving.
  QPainter(&junto).drawPixmap(w->mapFromGlobal(w->Cabecera("M")->pos()), w->Cabecera("M")->grab());
  junto.save(tavtest::binaryDir() + "/screenshots/principal_con_menu.png");
  // Closes the popup before the test ends, so that no open menu is left when the window is
  // destroyed.
  w->Cabecera("M")->hide();
}

}  // namespace
