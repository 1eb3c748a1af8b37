// The pupil listings over the demonstration school: for a chosen selection, each form's scratch
// table holds exactly the pupils an independent reading of the pupil table finds, with the
// values of their records; each template prints its title and a known row.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <memory>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "ServiciosGrabados.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/Expedientes.h"
#include "common/Listados.h"
#include "listings/Listings.h"
#include "report/Renderer.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

namespace {

using Filas = QList<QVariantMap>;

// Declared ahead of its definition because SetUpTestSuite fills it. Like pendientesDemo it is
// keyed by EXPED read as text and keeps the rows in table order, so a pupil with three ALUMASG
// rows has a list of three codes.
QMap<QString, QStringList>& asignaturasDemo();
// Each pupil's pending rows: the course of origin of each, in table order.
QMap<QString, QStringList>& pendientesDemo();
using tav::common::ContextoPrincipal;

// The demonstration school, written once for the whole suite.
class ListadosDemo : public ::testing::Test {
 protected:
  // The school is written to one temporary folder that all tests then read, so a test must leave
  // its pupil and subject tables as they are. The scratch tables lie under the same root and
  // outlive a test: a count has to be made before its table is read, or rows of an earlier test
  // may still be there.
  static void SetUpTestSuite() {
    // Qt needs its application object before the first widget exists, and the tests build forms.
    uitest::ensureApplication();
    dir_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    // The program folder comes from the build tree beside the test binary, so the templates
    // printed below are the ones the build put there.
    opciones.programa = tavtest::binaryDir() + "/programa";
    const QString datos =
        tavtest::instalarDemo(tav::core::InstallRoot(dir_->path()), opciones).carpetaDatos;
    // One append per row: operator[] creates the pupil's empty list at his first row and later
    // rows join it. The two maps are filled here once because the predicates below look them up
    // for each pupil.
    for (const auto& r : tavtest::rowsOf(QDir(datos).filePath("ALUMASG")))
      asignaturasDemo()[r["EXPED"].toString()] << r["ASIG"].toString();
    for (const auto& r : tavtest::rowsOf(QDir(datos).filePath("ALUMASGP")))
      pendientesDemo()[r["EXPED"].toString()] << r["CURSO"].toString();
  }
  // Deleting a QTemporaryDir also removes its folder and everything in it, so the installation
  // goes with the last test of the suite.
  static void TearDownTestSuite() { delete dir_; }

  // Each test gets its own context, so a right or a group list set by one test does not reach the
  // next. What is on disk is shared; what is in memory is new.
  void SetUp() override {
    p = std::make_unique<ContextoPrincipal>(tav::core::InstallRoot(dir_->path()));
    // PathPrograma ends in a slash and the tests append template names straight to it. PathDatos
    // and PathTerminal get none here, which is why Fotos below brings its own and the table
    // readers go through QDir::filePath.
    p->PathPrograma = p->Raiz.programFolder() + QLatin1Char('/');
    p->PathDatos = p->Raiz.hostPath(tav::demo::kRutaDatos);
    p->PathTerminal = p->Raiz.hostPath(tav::demo::kRutaTerminal);
    p->PathFotos = p->PathDatos + QStringLiteral("/Fotos");
    p->PathRegistro = p->PathPrograma + QStringLiteral("Registro");
    p->ApuntarBases();
    p->IdCentro = QStringLiteral("A");
    // The same year as the demonstration's data; the school insurance case builds its limit of 1
    // July from this constant too.
    p->Ano = tav::demo::kAno;
    // A borrowed pointer, not owned by the fixture. Its list informes receives the names of the
    // templates the forms ask to print, and the tests compare that list as a whole.
    servicios = &tavtest::ServiciosGrabados::en(*p);
    tav::listings::registrarFormularios(p->Formularios);
    // From here on the texts of message boxes are collected in the sink, where a test can read or
    // clear them.
    sink = std::make_unique<tav::ui::MessageSink>();
  }

  // Reads the table file directly and not through any form, which is what makes the expected
  // values independent of the code under test. Each call reads the file again.
  Filas datos(const char* tabla) const {
    return tavtest::rowsOf(QDir(p->PathDatos).filePath(QLatin1String(tabla)));
  }
  // Gives the table as it is on disk at the moment of the call. The result is a snapshot: after
  // another count, print or post it has to be read again.
  Filas temporal(const QString& tabla) const {
    return tavtest::rowsOf(QDir(p->PathTerminal).filePath(tabla));
  }
  // The registry hands out a factory for the class name, called here with the context and no
  // parent, so the returned pointer is the form's only owner. It may be empty: the factories of
  // the sensitive listings give null to a user without the right.
  std::unique_ptr<QDialog> abrir(const QString& clase) const {
    EXPECT_TRUE(p->Formularios.hayFormulario(clase)) << clase.toStdString();
    return std::unique_ptr<QDialog>(p->Formularios.fabrica(clase)(*p, nullptr));
  }
  // The texts in the order they were shown. Tests compare the whole list, so one message too many
  // fails as much as one too few.
  QStringList mensajes() const {
    QStringList out;
    for (const auto& m : sink->messages) out << m.text;
    return out;
  }

  static QTemporaryDir* dir_;
  std::unique_ptr<ContextoPrincipal> p;
  tavtest::ServiciosGrabados* servicios = nullptr;
  std::unique_ptr<tav::ui::MessageSink> sink;
};
QTemporaryDir* ListadosDemo::dir_ = nullptr;

// Chooses in the form's controls, by their names, in the order given (a level before its course).
void elegir(QDialog& form, const QList<QPair<QString, QString>>& elecciones) {
  // The pairs are applied one after the other because a choice can decide what a later box offers:
  // the course has to follow its level, and the group its course.
  for (const auto& [control, valor] : elecciones) {
    // An editable box takes the text as typed, whether or not its list contains it. A box with a
    // fixed list must contain the value.
    if (auto* box = form.findChild<QComboBox*>(control); box && box->isEditable()) {
      box->setEditText(valor);
    } else if (box) {
      // findText compares the whole text, case included, and gives -1 when nothing matches.
      // Setting index -1 would just clear the choice and the test would go on with another
      // selection, hence the assertion. A fatal assertion here leaves this function only, not the
      // test that called it.
      const int i = box->findText(valor);
      ASSERT_GE(i, 0) << control.toStdString() << " " << valor.toStdString();
      box->setCurrentIndex(i);
    } else if (auto* edit = form.findChild<QLineEdit*>(control)) {
      edit->setText(valor);
    } else if (auto* check = form.findChild<QCheckBox*>(control)) {
      // "S" ticks the box; any other text unticks it.
      check->setChecked(valor == QLatin1String("S"));
    } else {
      FAIL() << "no control " << control.toStdString();
    }
  }
}

// click() on a disabled button does nothing, so a stale scratch table could be read as if it were
// new; the check for enabled turns that into a failure. The tests read the tables right after this
// call and so rely on the form finishing its work within the click. Only QToolButtons are found
// here.
void pulsar(QDialog& form, const char* boton) {
  auto* b = form.findChild<QToolButton*>(QLatin1String(boton));
  ASSERT_NE(b, nullptr) << boton;
  ASSERT_TRUE(b->isEnabled()) << boton;
  b->click();
}

// Builds "surname1 surname2, name" as the listings write it. With an empty second surname the
// blank stays, as in "A , B". Callers cut the result to the width of the column they compare with:
// 35 characters in most listings, 45 in the activity one, uncut for the photo sheet.
QString nombre(const QVariantMap& a) {
  return a["APELLIDO1"].toString() + " " + a["APELLIDO2"].toString() + ", " +
         a["NOMBRE"].toString();
}

// One listing to run: the form, what is chosen in it, the scratch table it fills, who should be
// there and what it prints. The predicate must decide from the pupil's record and the two subject
// maps alone; taking anything from the form would make the comparison prove nothing.
struct CasoListado {
  const char* clase;
  QList<QPair<QString, QString>> elecciones;
  const char* tabla;
  std::function<bool(const QVariantMap& alumno)> entra;  // read straight from ALUMNOS
  const char* plantilla;
  QStringList cabecera;  // what the printed page shows above the pupils
};

// Makes a predicate for the day shift. An empty course, group or option sets no limit: en("BACH",
// "1", "", false, "B") takes option B of all groups of first year. Withdrawn pupils, those with a
// non-empty BAJA, enter only when bajas is true. The closure copies the pointers and not the
// texts, so callers must pass string literals or others that outlive it.
std::function<bool(const QVariantMap&)> en(const char* n, const char* c, const char* g,
                                          bool bajas = false, const char* opcion = "") {
  return [=](const QVariantMap& a) {
    return a["TURNO"] == "D" && a["NIVEL"] == n && (!*c || a["CURSO"] == c) &&
           (!*g || a["GRUPO"] == g) && (!*opcion || a["OPCION"] == opcion) &&
           (bajas || a["BAJA"].toString().isEmpty());
  };
}

// The pupils of ESO whose record carries the mark; withdrawn ones only when `bajas`.
std::function<bool(const QVariantMap&)> marcados(const char* marca, bool bajas) {
  // Looks at neither shift nor course, so it fits forms where only the level is chosen. The mark
  // is the name of a logical field of ALUMNOS.
  return [=](const QVariantMap& a) {
    return a["NIVEL"] == "ESO" && a[marca].toBool() && (bajas || a["BAJA"].toString().isEmpty());
  };
}

QMap<QString, QStringList>& pendientesDemo() {
  static QMap<QString, QStringList> mapa;
  return mapa;
}

// The pupils' subject codes, read once from ALUMASG of the demonstration.
QMap<QString, QStringList>& asignaturasDemo() {
  static QMap<QString, QStringList> mapa;
  return mapa;
}

// Narrows a predicate to pupils who take all the given codes: with FIL and LAT, a pupil who takes
// only FIL is left out. The comparison is exact, so codes go in capitals here even where the form
// is given "lat". An empty code list leaves the predicate as it was.
std::function<bool(const QVariantMap&)> conAsignaturas(std::function<bool(const QVariantMap&)> f,
                                                       QStringList codigos) {
  return [=](const QVariantMap& a) {
    if (!f(a)) return false;
    // value() returns an empty list for a pupil without subject rows and adds nothing to the map,
    // so he simply fails on the first code.
    for (const QString& c : codigos)
      if (!asignaturasDemo().value(a["EXPED"].toString()).contains(c)) return false;
    return true;
  };
}

// Built at the first call and shared afterwards. A class or template may appear twice, as
// TInfGruposForm does; the test then takes its picture at the first appearance only. Each entry
// needs at least one pupil in the demonstration, because the test stops on an empty selection.
const QList<CasoListado>& casos() {
  static const QList<CasoListado> lista = {
      {"TInfGruposForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "1"}, {"GrupoBoxEdit", "A"}},
       "TempIGru",
       en("ESO", "1", "A"),
       "Inf_Grup.TLA",
       {"Alumnos por Grupos", "Nivel: ESO", "Curso: 1", "Grupo: A"}},
      {"TInfGruposForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "BACH"}, {"CursoBoxEdit", "2"}, {"GrupoBoxEdit", "C"}},
       "TempIGru",
       en("BACH", "2", "C"),
       "Inf_Grup.TLA",
       {"Alumnos por Grupos", "Nivel: BACH", "Grupo: C"}},
      {"TInfAlumNivelesForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "BACH"}},
       "TempINiv",
       en("BACH", "", ""),
       "Inf_Niv.TLA",
       {"Alumnos por Niveles", "Nivel: BACH", "Curso: 1", "Grupo: A"}},
      {"TInfCursosForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "3"}},
       "TempICur",
       en("ESO", "3", ""),
       "Inf_Curs.TLA",
       {"Alumnos por Niveles y Cursos", "Nivel: ESO", "Curso: 3", "Grupo: A"}},
      {"TInfGruposTutoresForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "2"}, {"GrupoBoxEdit", "A"}},
       "TempIGTu",
       en("ESO", "2", "A", true),
       "Inf_GTut.TLA",
       {"Alumnos por Grupos (Información para Tutores)", "Grupo: A"}},
      {"TInfGruposModalidadForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "BACH"}, {"CursoBoxEdit", "1"},
        {"ModalidadComboBox", "BHCS"}},
       "TempIGrM",
       en("BACH", "1", "", false, "B"),
       "Inf_GrMo.TLA",
       {"Alumnos y Modalidades", "Nivel: BACH", "Modalidad: BHCS"}},
      {"TInfAsigForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "BACH"}, {"CursoBoxEdit", "1"},
        {"ComboBox2", "FIL"}, {"ComboBox4", "lat"}},
       "TempIAsi",
       conAsignaturas(en("BACH", "1", ""), {"FIL", "LAT"}),
       "Inf_Asig.TLA",
       {"Alumnos y materias", "Nivel: BACH", "Matriculados en: FIL, lat"}},
      {"TInfAlumConPtesForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "3"},
        {"CursoAnteriorBoxEdit", "2"}},
       "TempIwPt",
       [](const QVariantMap& a) {
         // pendientesDemo keeps the course of origin only, so one pending row from course 2 is
         // enough, whatever its subject. en() builds a predicate that is applied at once to this
         // pupil.
         return en("ESO", "3", "")(a) && pendientesDemo().value(a["EXPED"].toString()).contains("2");
       },
       "Inf_wPte.TLA",
       {"Alumnos con Asignaturas Pendientes", "Curso: 3", "Pendientes del curso: 2"}},
      {"TInfAlumPorMateriasForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "4"},
        {"AsignaturaBoxEdit", "LATÍN"}},
       "TempIMat",
       conAsignaturas(en("ESO", "4", ""), {"LAT"}),
       "Inf_Mate.TLA",
       {"Alumnos matriculados en...", "Curso: 4", "Asignatura: LATÍN"}},
      {"TInfAlumAsigDivisionForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "3"},
        {"AsignaturaBoxEdit", "FRB"}},
       "TempIDiv",
       [](const QVariantMap& a) {
         // Withdrawn pupils of the division are listed too.
         return en("ESO", "3", "", true)(a) && a["EXPED"].toInt() % 2 == 0 &&
                asignaturasDemo().value(a["EXPED"].toString()).contains("FR");
       },
       "Inf_ADiv.TLA",
       {"Alumnos por Asignatura-División", "Curso: 3", "Asignatura-División: FRB"}},
      {"TLibroMatriculaForm",
       {{"NivelBoxEdit", "BACH"}},
       "TemILMat",
       [](const QVariantMap& a) { return a["NIVEL"] == "BACH"; },  // withdrawn pupils too
       "Inf_LMat.TLA",
       {"Libro de Matrícula", "BACH - "}},
      {"TInfAlumDiversificacionForm",
       {{"NivelBoxEdit", "ESO"}},
       "TemIDive",
       marcados("DIVERSIFIC", false),
       "Inf_Dive.TLA",
       {"Alumnos en Programas de Diversificación", "Nivel: ESO"}},
      {"TInfAlumRepetidoresForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "2"}},
       "TemIRepe",
       [](const QVariantMap& a) { return en("ESO", "2", "")(a) && a["REPITE"].toBool(); },
       "Inf_Repe.TLA",
       {"Alumnos Repetidores", "Nivel: ESO", "Curso: 2"}},
      {"TBajasForm",
       {},
       "TemIBaja",
       [](const QVariantMap& a) { return !a["BAJA"].toString().isEmpty(); },
       "Inf_Baja.TLA",
       {"Alumnos que han causado baja", "Todos los niveles"}},
      {"TAbonanSeguroEscolarForm",
       {{"NivelBoxEdit", "BACH"}},
       "TemI_SE",
       [](const QVariantMap& a) {
         // Enrolled after 1 July; those who have left too.
         return a["NIVEL"] == "BACH" && a["ABONA_SE"].toBool() &&
                a["F_MATRICUL"].toDate() > QDate(tav::demo::kAno, 7, 1);
       },
       "Inf_SE.TLA",
       {"Alumnos que abonan el Seguro Escolar", "BACH - ", "Matriculados después del 01/07/2026"}},
      {"TSolicitudesBecasForm",
       {},
       "TemIBeca",
       [](const QVariantMap& a) { return a["BECA"].toBool(); },
       "Inf_Beca.TLA",
       {"Solicitantes de Becas y/o Ayudas al Estudio", "Tipo de Ayuda o Beca"}},
      {"TInfAlumUsuariosForm",
       {{"NivelBoxEdit", "ESO"}, {"ServicioComboBox", "Transporte Escolar"}},
       "TemIUsu1",
       [](const QVariantMap& a) { return en("ESO", "", "")(a) && a["TRANSPORTE"].toBool(); },
       "Inf_Usu1.TLA",
       {"Alumnos Usuarios de Servicios", "Transporte Escolar", "Parada mañana"}},
      {"TInfAlumUsuariosForm",
       {{"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "2"}, {"ServicioComboBox", "Comedor Escolar"}},
       "TemIUsu2",
       [](const QVariantMap& a) { return en("ESO", "2", "")(a) && a["COMEDOR"].toBool(); },
       "Inf_Usu2.TLA",
       {"Alumnos Usuarios de Servicios", "Comedor Escolar", "Curso: 2"}},
      {"TInfAlumACNEEForm",
       {{"NivelBoxEdit", "ESO"}},
       "TemIAcne",
       marcados("ACNEE", false),
       "Inf_Acne.TLA",
       {"Alumnos con Necesidades Educativas Especiales (ACNEE)", "Nivel: ESO", "Discapacidad"}},
      {"TInfAlumANCEForm",
       {{"NivelBoxEdit", "ESO"}},
       "TemIAnce",
       marcados("ANCE", true),
       "Inf_Ance.TLA",
       {"Alumnos con Necesidades de Compensación Educativa (ANCE)", "Nivel: ESO"}},
      {"TInfAlumLogopediaForm",
       {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}},
       "TemILogo",
       marcados("LOGOPEDIA", false),
       "Inf_Logo.TLA",
       {"Alumnos con ayuda Logopédica", "Turno: D", "Nivel: ESO", "DISLALIA"}},
      {"TInfAlumDesfaseForm",
       {{"NivelBoxEdit", "ESO"}},
       "TemIDesf",
       marcados("DESFASE", false),
       "Inf_Desf.TLA",
       {"Alumnos con Desfase Escolar", "Nivel: ESO", "Causa estimada"}},
  };
  return lista;
}

// ---- The rows of each form's scratch table, against the pupil table read directly; each
// template printed over them ----

TEST_F(ListadosDemo, EachListingWritesOneRowPerPupilOfItsSelectionAndPrintsThem) {
  const Filas alumnos = datos("ALUMNOS");
  // Holds form classes and template names together, which cannot clash because the templates have
  // a file extension.
  QSet<QString> vistas;
  for (const CasoListado& c : casos()) {
    SCOPED_TRACE(c.clase);
    // A new form for each case, so nothing chosen in the case before is left in its controls.
    auto form = abrir(c.clase);
    elegir(*form, c.elecciones);
    pulsar(*form, "BotonContar");
    QStringList esperados;
    for (const auto& a : alumnos)
      if (c.entra(a)) esperados << nombre(a).left(35);
    // The names as the form wrote them, to be compared with the names cut to 35 characters above.
    QStringList escritos;
    const Filas filas = temporal(c.tabla);
    for (const auto& r : filas) escritos << r["NOMBRE"].toString();
    // Both lists are sorted, so the comparison ignores the order of the rows but not their number:
    // a pupil written twice fails. The order itself is checked in the level list test.
    esperados.sort();
    escritos.sort();
    EXPECT_EQ(escritos, esperados);
    // Without this, a selection nobody meets would pass with an empty table.
    ASSERT_FALSE(esperados.isEmpty());
    // The same number has to reach three places: the table, the label on the form and the grid.
    EXPECT_EQ(form->findChild<QLabel*>("Label2")->text(),
              QString::number(esperados.size()) + " alumnos");
    EXPECT_EQ(form->findChild<tav::ui::DbGrid*>("RecuentosDBGrid")->model()->rowCount(),
              esperados.size());

    const QString clase = QString::fromLatin1(c.clase);
    if (!vistas.contains(clase)) {
      form->show();
      uitest::saveScreenshot(form.get(), "listados_" + clase);
    }
    // Noted before the template's name is added to vistas further down; asked later it would be
    // true in each case and no page would be saved.
    const bool paginaVista = vistas.contains(c.plantilla);
    // Emptied for each case, so that the comparison after the click sees the templates of this
    // print alone.
    servicios->informes.clear();
    pulsar(*form, "BotonImprimir");
    ASSERT_EQ(servicios->informes, QStringList{c.plantilla});
    // The click is checked by the template's name; the document itself is built here from that
    // template over the tables the form has just left.
    const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + c.plantilla);
    ASSERT_GT(doc.pageCount(), 0);
    if (!paginaVista)
      tav::report::renderPageImage(doc, 0, 90)
          .save(tavtest::binaryDir() +
                QStringLiteral("/screenshots/listados_%1.png").arg(c.plantilla));
    vistas << clase << c.plantilla;
    const QString texto = informetest::textoPdf(doc);
    // The texts must appear in this order: the school, the titles with the selection, then the
    // pupil of the first row. A page with the right rows under the wrong heading fails.
    EXPECT_TRUE(informetest::enOrden(texto, QStringList{"IES Miguel de Cervantes"} + c.cabecera +
                                                QStringList{filas[0]["NOMBRE"].toString()}));
    EXPECT_TRUE(texto.contains(QString("Total: %1 alumnos").arg(esperados.size())));
  }
  // No case should have shown a message. If one did, its text is printed with the failure.
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
}

// The group listing's row of a pupil carries his record: address, telephone, repeating, birth
// date, subjects with their divisions and the modality of his option.
TEST_F(ListadosDemo, TheGroupListingCopiesThePupilsRecord) {
  const Filas alumnos = datos("ALUMNOS");
  QVariantMap alumno;
  // Takes the first current pupil of this group with option B. The option is fixed because the
  // modality expected at the end, BHCS with its full name, belongs to it.
  for (const auto& a : alumnos)
    if (a["NIVEL"] == "BACH" && a["CURSO"] == "1" && a["GRUPO"] == "B" &&
        a["BAJA"].toString().isEmpty() && a["OPCION"] == "B") {
      alumno = a;
      break;
    }
  // If the demonstration had no such pupil, the checks below would compare empty values with each
  // other.
  ASSERT_FALSE(alumno.isEmpty());
  QStringList asignaturas;
  for (const auto& s : datos("ALUMASG"))
    if (s["EXPED"] == alumno["EXPED"]) {
      // A division is added with a hyphen, except when it is empty or "#": FR with division B
      // gives "FR-B", FR with "#" gives plain "FR".
      const QString div = s["DIV"].toString();
      asignaturas << s["ASIG"].toString() + (div.isEmpty() || div == "#" ? "" : "-" + div);
    }

  auto form = abrir("TInfGruposForm");
  // The divisions are ticked here because the expected subject text above carries them.
  elegir(*form, {{"TurnoEdit", "D"},
                 {"NivelBoxEdit", "BACH"},
                 {"CursoBoxEdit", "1"},
                 {"GrupoBoxEdit", "B"},
                 {"DivisionesCheckBox", "S"}});
  pulsar(*form, "BotonContar");
  QVariantMap fila;
  // The row is looked up by the name cut as the table holds it.
  for (const auto& r : temporal("TempIGru"))
    if (r["NOMBRE"] == nombre(alumno).left(35)) fila = r;
  ASSERT_FALSE(fila.isEmpty());
  // The address is joined first and cut to 50 characters afterwards, so a long street can push out
  // part of the town. Cutting the pieces one by one would give another text.
  EXPECT_EQ(fila["DIRECCION"], (alumno["DIRECCION"].toString() + ". " + alumno["CP"].toString() +
                                ". " + alumno["LOCALIDAD"].toString())
                                   .left(50));
  EXPECT_EQ(fila["TELEFONO"], alumno["TELEFONO"]);
  // The listing shows the logical field as a word, so the record's value is translated before
  // comparing.
  EXPECT_EQ(fila["REPITE"], alumno["REPITE"].toBool() ? "Sí" : "No");
  EXPECT_EQ(fila["AGOTACONV"], "No");
  EXPECT_EQ(fila["FENAC"], alumno["FENAC"]);
  EXPECT_EQ(fila["OPCION"], "B");
  // As with the address, the cut to 75 comes after joining and may fall inside a code.
  EXPECT_EQ(fila["ASIGNATUR"], asignaturas.join(", ").left(75));
  EXPECT_EQ(fila["CODIGO_MOD"], "BHCS");
  EXPECT_EQ(fila["MODALIDAD"].toString(), "HUMANIDADES Y CIENCIAS SOCIALES.");  // ". " read trimmed
  EXPECT_EQ(fila["PENDIENTES"].toString(), "");
}

// The disability of each listed pupil in words; a withdrawn pupil stays on the compensatory
// education list only.
TEST_F(ListadosDemo, TheConditionListingsDescribeTheirPupils) {
  const Filas alumnos = datos("ALUMNOS");
  const QStringList textos = {"???", "Discapacidad Auditiva", "Discapacidad Motora",
                              "Discapacidad Visual", "Discapacidad Psíquica",
                              "Trastornos graves de la personalidad / Autismo", "Plurideficiencia",
                              "Sobredotación intelectual"};
  auto form = abrir("TInfAlumACNEEForm");
  elegir(*form, {{"NivelBoxEdit", "ESO"}});
  pulsar(*form, "BotonContar");
  // Name to description, so that each expected pupil can be looked up whatever the order of the
  // rows.
  QMap<QString, QString> descripcion;
  for (const auto& r : temporal("TemIAcne")) descripcion[r["NOMBRE"].toString()] = r["DESCRIP"].toString();
  int vistos = 0;
  for (const auto& a : alumnos)
    if (marcados("ACNEE", false)(a)) {
      EXPECT_EQ(descripcion.value(nombre(a).left(35)), textos.value(a["DISCAPACID"].toInt(), "???"));
      ++vistos;
    }
  // Makes sure the comparison above ran for at least one pupil.
  EXPECT_GT(vistos, 0);

  QVariantMap baja;
  // Any withdrawn pupil with the mark will do; the last one found is kept. The form is then set to
  // the level of his record, so the test does not depend on where the demonstration put him.
  for (const auto& a : alumnos)
    if (a["ANCE"].toBool() && !a["BAJA"].toString().isEmpty()) baja = a;
  ASSERT_FALSE(baja.isEmpty());
  auto ance = abrir("TInfAlumANCEForm");
  elegir(*ance, {{"NivelBoxEdit", baja["NIVEL"].toString()}});
  pulsar(*ance, "BotonContar");
  // The checks on his row run only if the row is met, so whether it was met is noted and checked
  // after the loop.
  bool listado = false;
  for (const auto& r : temporal("TemIAnce"))
    if (r["NOMBRE"] == nombre(baja).left(35)) {
      listado = true;
      EXPECT_EQ(r["DESCRIP"], baja["CAUSA_ANCE"]);
      EXPECT_EQ(r["M_ETNICA"], baja["M_ETNICA"].toBool());
    }
  EXPECT_TRUE(listado);
}

// The listing by pending subject offers each subject pending from each course once, and lists
// the pupils who have that one pending, with all their pending subjects.
TEST_F(ListadosDemo, ThePendingSubjectListingFindsThePupilsOfTheChosenEntry) {
  auto form = abrir("TInfAlumPorPtesForm");
  elegir(*form, {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "3"}});
  // Looked at after level and course are chosen, since the entries offered belong to that
  // selection.
  auto* box = form->findChild<QComboBox*>("AsignaturaBoxEdit");
  ASSERT_GT(box->count(), 0);
  const QString entrada = box->itemText(0);
  box->setCurrentIndex(0);
  // An entry reads "name (code) de course": "LATÍN (LAT) de 2" gives LAT and 2. The first group
  // takes as much as it can, so a name with brackets of its own still leaves the last pair for the
  // code.
  const QRegularExpressionMatch m =
      QRegularExpression("^(.*) \\((\\w+)\\) de (\\w+)$").match(entrada);
  ASSERT_TRUE(m.hasMatch()) << entrada.toStdString();
  const QString codigo = m.captured(2), curso = m.captured(3);
  QMap<QString, QStringList> pendientes;
  // Subject and course are joined, as in "LAT-2", because the same subject may be pending from two
  // courses and only the chosen pair counts.
  for (const auto& r : datos("ALUMASGP"))
    pendientes[r["EXPED"].toString()] << r["ASIG"].toString() + "-" + r["CURSO"].toString();
  // The chosen entry decides who is listed, but the text holds all the pupil's pending subjects in
  // table order, joined and then cut to 50 characters.
  QMap<QString, QString> esperado;
  for (const auto& a : datos("ALUMNOS"))
    if (en("ESO", "3", "")(a) && pendientes.value(a["EXPED"].toString()).contains(codigo + "-" + curso))
      esperado[nombre(a).left(35)] = pendientes.value(a["EXPED"].toString()).join(", ").left(50);
  ASSERT_FALSE(esperado.isEmpty());
  pulsar(*form, "BotonContar");
  QMap<QString, QString> escrito;
  for (const auto& r : temporal("TempIPte")) escrito[r["NOMBRE"].toString()] = r["ASIGNATUR"].toString();
  // Comparing the two maps checks at once who is listed and what is written for each.
  EXPECT_EQ(escrito, esperado);
  pulsar(*form, "BotonImprimir");
  // TempIPt0 carries the title of the print, here the chosen entry cut to 30 characters. value(0)
  // on an empty table gives an empty row, so the check fails instead of reading past the end.
  EXPECT_EQ(temporal("TempIPt0").value(0)["ASIG_PTE"], entrada.left(30));

  // A shift typed after the course counts too, as the printed title says it: nobody of the demo
  // studies in shift N, so there is nothing to print.
  elegir(*form, {{"TurnoEdit", "N"}});
  // Cleared so that the next comparison sees the message of this count alone.
  sink->messages.clear();
  pulsar(*form, "BotonContar");
  EXPECT_EQ(mensajes(), QStringList{"No existen alumnos con tales condiciones"});
  // The same form printed before, so the button has to be switched off again by a count that finds
  // nobody.
  EXPECT_FALSE(form->findChild<QToolButton*>("BotonImprimir")->isEnabled());
}

// The services listing prints what it counted: a service chosen after the count changes neither
// the template nor the title that go with the table.
TEST_F(ListadosDemo, TheServicesListingPrintsTheServiceItCounted) {
  auto form = abrir("TInfAlumUsuariosForm");
  elegir(*form, {{"NivelBoxEdit", "ESO"}, {"ServicioComboBox", "Comedor Escolar"}});
  // The order matters: count the dining room, change the service, then print. Transport has a
  // table and a template of its own, TemIUsu1 and Inf_Usu1, so a print that read the box again
  // would show under another name.
  pulsar(*form, "BotonContar");
  ASSERT_FALSE(temporal("TemIUsu2").isEmpty());
  elegir(*form, {{"ServicioComboBox", "Transporte Escolar"}});
  pulsar(*form, "BotonImprimir");
  EXPECT_EQ(servicios->informes, QStringList{"Inf_Usu2.TLA"});
  // The title table must agree with the counted rows and not with what the box shows now.
  EXPECT_EQ(temporal("TemIUsu0").value(0)["TITULO"], "Comedor Escolar");
}

// The activity listing: the pupils with a billing line of the activity who are still at the
// school and in the chosen level; the title carries the activity's data.
TEST_F(ListadosDemo, TheActivityListingShowsItsEnrolledPupils) {
  // A set, because a pupil can have several billing lines for the same activity and must still be
  // listed once.
  QSet<QString> inscritos;
  // This code stands for the activity that is chosen below by its name, TEATRO; the two have to
  // change together.
  for (const auto& r : datos("FACTURAC"))
    if (r["CC"] == "6TEA") inscritos << r["EXPED"].toString();
  QStringList esperados;
  for (const auto& a : datos("ALUMNOS"))
    if (inscritos.contains(a["EXPED"].toString()) && a["NIVEL"] == "ESO" &&
        a["BAJA"].toString().isEmpty())
      esperados << nombre(a).left(45);
  ASSERT_FALSE(esperados.isEmpty());
  auto form = abrir("TAlumnosPorActividadForm");
  // Counting before an activity is chosen must be refused with this message. The choice is made
  // afterwards on the same form, which has to recover from the refusal.
  pulsar(*form, "BotonContar");
  EXPECT_EQ(mensajes(), QStringList{"DATOS INCOMPLETOS.\nIndique una ACTIVIDAD EXTAESCOLAR"});
  elegir(*form, {{"NivelBoxEdit", "ESO"}, {"ActividadesComboBox", "TEATRO"}});
  pulsar(*form, "BotonContar");
  QStringList escritos;
  for (const auto& r : temporal("TempAA")) escritos << r["NOMBRE"].toString();
  esperados.sort();
  escritos.sort();
  EXPECT_EQ(escritos, esperados);
  form->show();
  uitest::saveScreenshot(form.get(), "listados_TAlumnosPorActividadForm");
  // This form prints with a button of another name than the other listings.
  pulsar(*form, "BotonImprimirGrupo");
  ASSERT_EQ(servicios->informes, QStringList{"InfAlxAc.TLA"});
  const auto titulo = temporal("TempAA0").value(0);
  EXPECT_EQ(titulo["TITULO"], "TEATRO");
  EXPECT_EQ(titulo["DHORA"].toInt(), 1600);
  EXPECT_FALSE(titulo["PROF"].toString().isEmpty());
  const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + "InfAlxAc.TLA");
  tav::report::renderPageImage(doc, 0, 90)
      .save(tavtest::binaryDir() + "/screenshots/listados_InfAlxAc.TLA.png");
  // After the sorting above, first() is the lowest name in the order of the list; one known pupil
  // below the titles is enough here, as the table has already been compared in full.
  EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc),
                                   {"Alumnos por Actividades", "TEATRO", "Del 01/10/2026",
                                    "Nivel: ESO", esperados.first()}));
}

// The photo sheets: every pupil of the selection ticked; the unticked ones are left out of the
// table the template prints, and the group listings' title table is not left behind.
TEST_F(ListadosDemo, ThePhotoSheetPrintsOnlyTheTickedPupils) {
  // A group listing is printed first so that its title table TempIGr0 really exists; the check at
  // the end that the photo sheet removes it would otherwise prove nothing.
  auto grupo = abrir("TInfGruposForm");
  elegir(*grupo, {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "1"}, {"GrupoBoxEdit", "B"}});
  pulsar(*grupo, "BotonContar");
  pulsar(*grupo, "BotonImprimir");
  ASSERT_EQ(temporal("TempIGr0").size(), 1);

  auto form = abrir("TSelFotosForm");
  elegir(*form, {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "1"}, {"GrupoBoxEdit", "B"}});
  pulsar(*form, "BotonContar");
  QStringList esperados;
  for (const auto& a : datos("ALUMNOS"))
    if (en("ESO", "1", "B")(a)) esperados << nombre(a);
  // Read before anything is unticked: one row per pupil of the group, each marked to be printed.
  Filas filas = temporal("TempFotos");
  ASSERT_EQ(filas.size(), esperados.size());
  for (const auto& r : filas) EXPECT_TRUE(r["IMPSN"].toBool());
  // Untick the first two rows of the grid, as the user does.
  auto* grid = form->findChild<tav::ui::DbGrid*>("RecuentosDBGrid");
  tav::data::TableDataset* tabla = grid->dataset();
  // The cursor is put on the first record, since counting and showing may have left it elsewhere.
  tabla->first();
  QStringList quitados;
  // Each turn notes the name, opens the record for editing, clears the mark and posts it; without
  // post() the change would stay in the edit buffer. next() then moves on, so two different pupils
  // are unticked.
  for (int i = 0; i < 2; ++i) {
    quitados << tabla->field("NOMBRE")->asString().trimmed();
    tabla->edit();
    tabla->field("IMPSN")->setValue(false);
    tabla->post();
    tabla->next();
  }
  form->show();
  uitest::saveScreenshot(form.get(), "listados_TSelFotosForm");
  pulsar(*form, "BotonImprimir");
  // last() and not the whole list, because the group listing printed above is already in it.
  EXPECT_EQ(servicios->informes.last(), "Inf_Fot.TLA");
  // Read again because the print has changed the table: the two unticked rows must be gone from
  // it, not merely hidden on the page.
  filas = temporal("TempFotos");
  EXPECT_EQ(filas.size(), esperados.size() - 2);
  for (const auto& r : filas) EXPECT_FALSE(quitados.contains(r["NOMBRE"].toString()));
  EXPECT_FALSE(QFile::exists(QDir(p->PathTerminal).filePath("TempIGr0.DBF")));
  const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + "Inf_Fot.TLA");
  ASSERT_GT(doc.pageCount(), 0);
  tav::report::renderPageImage(doc, 0, 90)
      .save(tavtest::binaryDir() + "/screenshots/listados_Inf_Fot.TLA.png");
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(texto, {"Hoja de Fotografías", "ESO 1 - B"}));
}

// The tutors' list keeps the pupils who have left and shows everybody's pending subjects of
// earlier courses and the parents' names.
TEST_F(ListadosDemo, TheTutorsListKeepsWithdrawnPupilsWithTheirPendingSubjects) {
  const Filas alumnos = datos("ALUMNOS");
  QVariantMap baja;
  // A withdrawn pupil beyond the first course, since the pending subjects shown come from earlier
  // courses.
  for (const auto& a : alumnos)
    if (!a["BAJA"].toString().isEmpty() && a["NIVEL"] == "ESO" && a["CURSO"] != "1") {
      baja = a;
      break;
    }
  ASSERT_FALSE(baja.isEmpty());
  QMap<QString, QStringList> pendientes;
  // Here the course follows the code directly, "LAT2", while the listing by pending subject writes
  // "LAT-2".
  for (const auto& r : datos("ALUMASGP"))
    pendientes[r["EXPED"].toString()] << r["ASIG"].toString() + r["CURSO"].toString();

  auto form = abrir("TInfGruposTutoresForm");
  elegir(*form, {{"TurnoEdit", "D"},
                 {"NivelBoxEdit", "ESO"},
                 {"CursoBoxEdit", baja["CURSO"].toString()},
                 {"GrupoBoxEdit", baja["GRUPO"].toString()}});
  pulsar(*form, "BotonContar");
  // Keyed by the cut name, the only thing both sides have to match on here.
  QMap<QString, QVariantMap> filas;
  for (const auto& r : temporal("TempIGTu")) filas[r["NOMBRE"].toString()] = r;
  ASSERT_TRUE(filas.contains(nombre(baja).left(35)));
  int conPendientes = 0;
  // Goes through the whole group, current and withdrawn pupils alike, and not just the one found
  // above.
  for (const auto& a : alumnos) {
    if (a["NIVEL"] != "ESO" || a["CURSO"] != baja["CURSO"] || a["GRUPO"] != baja["GRUPO"]) continue;
    const QVariantMap f = filas.value(nombre(a).left(35));
    SCOPED_TRACE(a["EXPED"].toString().toStdString());
    EXPECT_EQ(f["PENDIENTES"].toString(), pendientes.value(a["EXPED"].toString()).join(", ").left(35));
    EXPECT_EQ(f["NOMPADRE"].toString(), a["NOMPADRE"].toString());
    EXPECT_EQ(f["NOMMADRE"].toString(), a["NOMMADRE"].toString());
    if (!f["PENDIENTES"].toString().isEmpty()) ++conPendientes;
  }
  // Two empty texts are equal as well, so at least one pupil of the group must have something
  // pending for the comparison to mean anything.
  EXPECT_GT(conPendientes, 0);
}

// The class lists keep their class order in a key of their own: course, group and name.
TEST_F(ListadosDemo, TheLevelListOrdersByCourseGroupAndName) {
  auto form = abrir("TInfAlumNivelesForm");
  elegir(*form, {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}});
  pulsar(*form, "BotonContar");
  auto* grid = form->findChild<tav::ui::DbGrid*>("RecuentosDBGrid");
  auto* modelo = grid->model();
  QStringList claves;
  // The first three columns of the grid joined give a text such as "D1A", read in the order the
  // user sees the rows.
  for (int r = 0; r < modelo->rowCount(); ++r)
    claves << modelo->index(r, 0).data().toString() + modelo->index(r, 1).data().toString() +
                  modelo->index(r, 2).data().toString();
  // Enough rows for the first and last key to say something about the order of the whole level.
  ASSERT_GT(claves.size(), 50);
  EXPECT_TRUE(claves.first().startsWith("D1A"));
  EXPECT_TRUE(claves.last().startsWith("D4C"));
  for (const auto& r : temporal("TempINiv")) {
    // The key must start with course, group and a blank, "1A " for instance, so that ordering by
    // it keeps each group together and sorts the names inside it.
    const QString t = r["TCGNOM"].toString();
    EXPECT_TRUE(t.startsWith(r["CURSO"].toString() + r["GRUPO"].toString() + " ")) << t.toStdString();
    EXPECT_FALSE(r["ASIGNATUR"].toString().contains(",")) << "codes are blank-separated";
  }
}

// ---- The counts ----

// The subject counts by group, against a count of the pupil and subject tables done here: each
// subject of the study plan by its name, each group's cell and the total; a cell of a group
// where nobody takes the subject stays empty.
TEST_F(ListadosDemo, TheSubjectCountAgreesWithACountDoneHere) {
  QMap<QString, QString> nombres;
  for (const auto& r : datos("ASIGNOM")) nombres[r["COD"].toString()] = r["ASIGNATURA"].toString();
  // The codes of the study plan of first year of BACH; level and course are joined in NIV_CUR.
  // Subjects outside the plan are not counted, even if a pupil has them.
  QSet<QString> plan;
  for (const auto& r : datos("ASIGCUR"))
    if (r["NIV_CUR"] == "BACH1") plan << r["CODASIG"].toString();
  const Filas alumnos = datos("ALUMNOS");

  struct Caso {
    QList<QPair<QString, QString>> elecciones;
    std::function<bool(const QVariantMap&)> entra;
  };
  // The second case narrows the pupils to girls who take Latin, but still counts all the subjects
  // of those girls. The subject is typed in small letters and must be understood as LAT.
  const QList<Caso> casos = {
      {{{"TurnoEdit", "D"}, {"NivelBoxEdit", "BACH"}, {"CursoBoxEdit", "1"}},
       en("BACH", "1", "")},
      {{{"TurnoEdit", "D"}, {"NivelBoxEdit", "BACH"}, {"CursoBoxEdit", "1"},
        {"SexoComboBox", "Mujeres"}, {"ComboBox3", "lat"}},
       conAsignaturas([](const QVariantMap& a) { return en("BACH", "1", "")(a) && a["SEXO"] == "M"; },
                      {"LAT"})},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.elecciones.size());
    // name -> group -> pupils, and the groups met.
    QMap<QString, QMap<QString, int>> esperado;
    // The groups are taken from the selected pupils before looking at their subjects, so a group
    // keeps its column even if none of its pupils has a subject of the plan.
    QSet<QString> grupos;
    for (const auto& a : alumnos) {
      if (!c.entra(a)) continue;
      grupos << a["GRUPO"].toString();
      // A pupil adds one for each of his codes that is in the plan. The count goes by the name cut
      // to 30 characters, so codes that share a name add up in one row.
      for (const QString& cod : asignaturasDemo().value(a["EXPED"].toString()))
        if (plan.contains(cod)) ++esperado[nombres.value(cod).left(30)][a["GRUPO"].toString()];
    }
    // A set has no order of its own. Sorted, the position of a group gives its column: with A, B
    // and C, group B is at 1 and is read from G2.
    QStringList ordenGrupos = grupos.values();
    ordenGrupos.sort();

    auto form = abrir("TRecuentosForm");
    elegir(*form, c.elecciones);
    pulsar(*form, "BotonContar");
    const Filas filas = temporal("TempEAsi");
    ASSERT_EQ(filas.size(), esperado.size());
    for (const auto& r : filas) {
      const QString nombre = r["ASIGNATURA"].toString();
      SCOPED_TRACE(nombre.toStdString());
      int total = 0;
      for (int g = 0; g < ordenGrupos.size(); ++g) {
        const int n = esperado[nombre].value(ordenGrupos[g]);
        const QVariant celda = r[QString("G%1").arg(g + 1)];
        // An empty cell and a cell with 0 are told apart: toInt() would read 0 for both, so null
        // is asked for expressly.
        if (n == 0) {
          EXPECT_TRUE(celda.isNull());
        } else {
          EXPECT_EQ(celda.toInt(), n);
        }
        total += n;
      }
      // The total is the sum of the expected cells, so a pupil of a group without a column would
      // show up here.
      EXPECT_EQ(r["TOTAL"].toInt(), total);
    }
    EXPECT_TRUE(form->findChild<QToolButton*>("BotonImprimir")->isEnabled());
    // Only the case with five choices is printed, because its title shows sex and subject as well.
    if (c.elecciones.size() > 3) {
      form->show();
      uitest::saveScreenshot(form.get(), "listados_TRecuentosForm");
      servicios->informes.clear();
      pulsar(*form, "BotonImprimir");
      ASSERT_EQ(servicios->informes, QStringList{"CONTASIG.TSM"});
      const Filas titulo = temporal("TempEAs0");
      ASSERT_EQ(titulo.size(), 1);
      EXPECT_EQ(titulo[0]["TITULO"], "lat");  // "  lat   " read without its blanks
      EXPECT_EQ(titulo[0]["SEXO"], "Mujeres");
      EXPECT_EQ(titulo[0]["C1"], ordenGrupos[0]);
      const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + "CONTASIG.TSM");
      ASSERT_GT(doc.pageCount(), 0);
      tav::report::renderPageImage(doc, 0, 90)
          .save(tavtest::binaryDir() + "/screenshots/listados_CONTASIG.TSM.png");
      const QString texto = informetest::textoPdf(doc);
      EXPECT_TRUE(informetest::enOrden(
          texto, {"Nº de alumnos por Asignaturas", "Nivel: BACH", "Sexo: Mujeres", "Total",
                  nombres.value("LAT")}));
    }
  }
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
}

// The level counts against a count done here: every row's counters, the totals row, the
// printed title and a known row.
TEST_F(ListadosDemo, TheLevelCountsAgreeWithACountDoneHere) {
  const Filas alumnos = datos("ALUMNOS");
  // The six counters for one pupil, each 0 or 1. A boy who repeats adds 1 to TOTALES, REPITEN,
  // H_TOTALES and H_REPITEN and 0 to the two for girls. The keys are the field names of the
  // scratch tables, so they can be looked up in the row directly.
  auto seis = [](const QVariantMap& a) {
    const bool h = a["SEXO"] == "H", r = a["REPITE"].toBool();
    return QMap<QString, int>{{"TOTALES", 1},       {"REPITEN", r},        {"H_TOTALES", h},
                              {"H_REPITEN", h && r}, {"M_TOTALES", !h},     {"M_REPITEN", !h && r}};
  };
  struct Caso {
    const char* clase;
    const char* tabla;
    const char* plantilla;
    const char* titulo;
    // The row a pupil counts in, as its CURSO (and SEXO) read, and what it adds.
    std::function<QString(const QVariantMap&)> fila;
    std::function<QMap<QString, int>(const QVariantMap&)> suma;
  };
  const QList<Caso> casos = {
      {"TRecuentosForm3", "TempENiv", "ContNiv.TSM", "Alumnos por Niveles",
       [](const QVariantMap& a) { return "ESO-" + a["CURSO"].toString(); }, seis},
      {"TRecuentosForm4", "TempEGru", "ContCGru.TSM", "Recuentos por Niveles/Cursos/Grupos",
       [](const QVariantMap& a) { return "ESO-" + a["CURSO"].toString() + "-" + a["GRUPO"].toString(); },
       seis},
      {"TRecuentosForm2", "TempECur", "CONTCURS.TSM", "Nº de alumnos por Cursos y Edades",
       [](const QVariantMap& a) {
         return "ESO-" + a["CURSO"].toString() + (a["SEXO"] == "H" ? " Hombres" : " Mujeres");
       },
       [](const QVariantMap& a) {
         // The year of birth becomes a key such as Y2012. It is no field name: the table numbers
         // its year columns, and the key is turned into a column once all the years are known.
         return QMap<QString, int>{{"TOTAL", 1},
                                   {"REPITEN", a["REPITE"].toBool()},
                                   {"Y" + QString::number(a["FENAC"].toDate().year()), 1}};
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clase);
    QMap<QString, QMap<QString, int>> esperado;
    QMap<QString, int> total;
    QStringList anos;
    for (const auto& a : alumnos) {
      // Level and withdrawal are filtered here for all three forms; no shift is chosen in them, so
      // none is filtered.
      if (a["NIVEL"] != "ESO" || !a["BAJA"].toString().isEmpty()) continue;
      const auto s = c.suma(a);
      for (auto it = s.begin(); it != s.end(); ++it) {
        esperado[c.fila(a)][it.key()] += it.value();
        total[it.key()] += it.value();
        if (it.key().startsWith("Y") && !anos.contains(it.key().mid(1))) anos << it.key().mid(1);
      }
    }
    // Four-digit years sort as text in the same order as numbers, and their position gives the
    // column: with 2010, 2011 and 2012, Y2011 is read from ANNO2.
    anos.sort();
    auto form = abrir(c.clase);
    elegir(*form, {{"NivelBoxEdit", "ESO"}});
    pulsar(*form, "BotonContar");
    int vistas = 0;
    for (const auto& r : temporal(c.tabla)) {
      const QString codigo = r["CODIGO"].toString();
      if (codigo == "zz1" || codigo == "zz2") continue;  // the subtotals by sex
      QString fila = r["CURSO"].toString();
      // Only the table by ages splits its rows by sex, so there the sex is added to the label. The
      // totals row stays out, as it belongs to both.
      if (r.contains("SEXO") && codigo != "zz") fila += " " + r["SEXO"].toString();
      SCOPED_TRACE(fila.toStdString());
      // The totals row, code "zz", is compared with the sum of all pupils, any other with its own
      // label. A label nobody expects yields an empty map and no checks here, but it still counts
      // in vistas and breaks the comparison of the number of rows below.
      const QMap<QString, int> e = codigo == "zz" ? total : esperado.value(fila);
      if (codigo != "zz") ++vistas;
      for (auto it = e.begin(); it != e.end(); ++it) {
        QString campo = it.key();
        if (campo.startsWith("Y")) campo = QString("ANNO%1").arg(anos.indexOf(campo.mid(1)) + 1);
        EXPECT_EQ(r[campo].toInt(), it.value()) << campo.toStdString();
      }
      if (codigo == "zz") {
        EXPECT_EQ(r["CURSO"], "TOTALES");
      }
    }
    EXPECT_EQ(vistas, esperado.size());

    form->show();
    uitest::saveScreenshot(form.get(), "listados_" + QString(c.clase));
    servicios->informes.clear();
    pulsar(*form, "BotonImprimir");
    ASSERT_EQ(servicios->informes, QStringList{c.plantilla});
    const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + c.plantilla);
    ASSERT_GT(doc.pageCount(), 0);
    tav::report::renderPageImage(doc, 0, 90)
        .save(tavtest::binaryDir() +
              QStringLiteral("/screenshots/listados_%1.png").arg(c.plantilla));
    EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc),
                                     {"IES Miguel de Cervantes", c.titulo, "Nivel: ESO", "ESO-1",
                                      "TOTALES"}));
  }
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
}

// The first year of Bachillerato has a day and an evening group, both "A": the level counts take
// the pupils of the chosen shift only, and of both when none is chosen.
TEST_F(ListadosDemo, TheLevelCountsKeepToTheChosenShift) {
  const Filas alumnos = datos("ALUMNOS");
  const struct {
    const char* clase;
    const char* tabla;
    const char* total;  // the counter of the totals row that holds every pupil
  } formularios[] = {{"TRecuentosForm3", "TempENiv", "TOTALES"},
                     {"TRecuentosForm4", "TempEGru", "TOTALES"},
                     {"TRecuentosForm2", "TempECur", "TOTAL"}};
  for (const auto& f : formularios)
    for (const char* turno : {"D", "N", ""}) {
      SCOPED_TRACE(std::string(f.clase) + " turno '" + turno + "'");
      int esperado = 0;
      // The condition is added as 0 or 1. An empty shift sets no limit, so the third turn expects
      // day and evening pupils together.
      for (const auto& a : alumnos)
        esperado += a["NIVEL"] == "BACH" && (!*turno || a["TURNO"] == turno) &&
                    a["BAJA"].toString().isEmpty();
      ASSERT_GT(esperado, 0);
      auto form = abrir(f.clase);
      // The shift is set even when empty, so the result does not hang on what the form proposes
      // when it opens.
      elegir(*form, {{"TurnoEdit", turno}, {"NivelBoxEdit", "BACH"}});
      pulsar(*form, "BotonContar");
      // Stays at -1 if the table has no totals row, which no expected count can equal.
      int totales = -1;
      for (const auto& r : temporal(f.tabla))
        if (r["CODIGO"] == "zz") totales = r[f.total].toInt();
      EXPECT_EQ(totales, esperado);
    }
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
}

// A count corrected by hand before printing: the totals row follows the corrected cell once the
// row is saved, the corrected cell is drawn marked and no other is; a new count starts unmarked.
TEST_F(ListadosDemo, ACorrectedCountKeepsItsTotalsAndShowsTheCorrection) {
  auto form = abrir("TRecuentosUsuariosServiciosForm");
  elegir(*form, {{"NivelBoxEdit", "ESO"}});
  pulsar(*form, "BotonContar");
  auto* grid = form->findChild<tav::ui::DbGrid*>("RecuentosDBGrid");
  ASSERT_NE(grid, nullptr);
  auto* tabla = grid->dataset();
  auto* modelo = grid->model();  // each count gives the grid a new one
  // Finds a column by its field, so the test does not depend on the order of the columns; -1 if
  // the grid does not show the field.
  auto columna = [&](const char* campo) {
    for (int c = 0; c < modelo->columnCount(); ++c)
      if (grid->columns().at(c).field == QLatin1String(campo)) return c;
    return -1;
  };
  // Reads the totals row from the file and not from the grid, so it sees a change only after it
  // has been posted.
  auto totalDe = [&](const char* campo) {
    for (const auto& r : temporal("TempEUsu"))
      if (r["CURSO"] == "TOTALES") return r[campo].toInt();
    return -1;
  };
  const int cTotales = columna("TOTALES"), cComedor = columna("COMEDOR");
  ASSERT_GE(cTotales, 0);
  ASSERT_GE(cComedor, 0);
  const int antes = totalDe("TOTALES"), comedorAntes = totalDe("COMEDOR");
  const int celda = modelo->index(0, cTotales).data().toInt();
  // Asks the grid for its model each time, because after a new count the pointer kept above is no
  // longer the grid's. A cell without a background gives an invalid colour, which differs from the
  // mark.
  auto marcada = [&](int fila, int col) {
    return grid->model()->index(fila, col).data(Qt::BackgroundRole).value<QColor>() ==
           QColor(tav::common::kColorCorregida);
  };
  EXPECT_FALSE(marcada(0, cTotales));

  // The cell goes up by 5 through the model, as when the user types it, and post() saves the row.
  // The total of that column must rise by the same 5, while the other columns and the neighbouring
  // cells stay as they were.
  ASSERT_TRUE(modelo->setData(modelo->index(0, cTotales), celda + 5, Qt::EditRole));
  tabla->post();
  EXPECT_EQ(totalDe("TOTALES"), antes + 5);
  EXPECT_EQ(totalDe("COMEDOR"), comedorAntes);
  EXPECT_TRUE(marcada(0, cTotales));
  EXPECT_FALSE(marcada(0, cComedor));
  EXPECT_FALSE(marcada(1, cTotales));

  // A change thrown away marks nothing.
  ASSERT_TRUE(modelo->setData(modelo->index(1, cComedor), 99, Qt::EditRole));
  // The edit is dropped before it is saved, so neither the mark nor the total may follow it.
  tabla->cancel();
  EXPECT_FALSE(marcada(1, cComedor));
  EXPECT_EQ(totalDe("COMEDOR"), comedorAntes);

  // The new count works from the pupils again: the correction is gone from the total and the mark
  // from the cell.
  pulsar(*form, "BotonContar");
  EXPECT_EQ(totalDe("TOTALES"), antes);
  EXPECT_FALSE(marcada(0, cTotales));
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
}

// The birth-year count shows the girls or the boys apart, with their subtotal.
TEST_F(ListadosDemo, TheBirthYearCountShowsGirlsAndBoysApart) {
  auto form = abrir("TRecuentosForm2");
  elegir(*form, {{"NivelBoxEdit", "BACH"}});
  pulsar(*form, "BotonContar");
  auto* grid = form->findChild<tav::ui::DbGrid*>("RecuentosDBGrid");
  // Collects the different texts of the third column, the sex, asking for the model again at each
  // call as the buttons may change what the grid shows.
  auto sexos = [&] {
    QSet<QString> v;
    for (int r = 0; r < grid->model()->rowCount(); ++r) v << grid->model()->index(r, 2).data().toString();
    return v;
  };
  // The empty text comes from a row for both sexes together, so it must go when only the girls are
  // shown and come back with the third button.
  EXPECT_EQ(sexos(), (QSet<QString>{"Hombres", "Mujeres", ""}));
  pulsar(*form, "BotonMujeres");
  EXPECT_EQ(sexos(), QSet<QString>{"Mujeres"});
  EXPECT_EQ(form->findChild<QLabel*>("LabelTitulo")->text(), "Datos del colectivo femenino");
  // The button of the view being shown is switched off.
  EXPECT_FALSE(form->findChild<QToolButton*>("BotonMujeres")->isEnabled());
  pulsar(*form, "BotonAmbos");
  EXPECT_EQ(sexos().size(), 3);
}

// The condition counts against a count done here: each row's counters by its key, boys and
// girls apart; printed with their title.
TEST_F(ListadosDemo, TheConditionCountsAgreeWithACountDoneHere) {
  const Filas alumnos = datos("ALUMNOS");
  auto chico = [](const QVariantMap& a) { return a["SEXO"] == "H"; };
  using Suma = std::function<QMap<QString, int>(const QVariantMap&)>;
  struct Caso {
    const char* clase;
    QList<QPair<QString, QString>> elecciones;
    const char* tabla;
    // The field that names a row in the scratch table. The function clave below has to produce the
    // same text from a pupil's record.
    const char* campoClave;
    const char* plantilla;
    const char* titulo;
    std::function<bool(const QVariantMap&)> entra;
    std::function<QString(const QVariantMap&)> clave;
    Suma suma;
  };
  // Each pupil adds to the total and to one of the two sexes; whoever is not marked "H" counts as
  // a girl.
  const Suma porSexo = [chico](const QVariantMap& a) {
    return QMap<QString, int>{{"TOTALES", 1}, {chico(a) ? "HOMBRES" : "MUJERES", 1}};
  };
  // The scratch fields are shorter than those of the record, RESIDEN for RESIDENCIA, so they go in
  // pairs. A boy who uses the dining room adds 1 to TOTALES, H_TOTALES, COMEDOR and H_COMEDOR. The
  // local name hides the fixture's member, which is why the code below writes this->servicios.
  const Suma servicios = [chico](const QVariantMap& a) {
    const QString s = chico(a) ? "H_" : "M_";
    QMap<QString, int> m{{"TOTALES", 1}, {s + "TOTALES", 1}};
    for (auto [c, f] : {std::pair{"COMEDOR", "COMEDOR"}, {"RESIDEN", "RESIDENCIA"}, {"TRANSP", "TRANSPORTE"}})
      if (a[f].toBool()) {
        m[c] = 1;
        m[s + c] = 1;
      }
    return m;
  };
  const QList<Caso> casos = {
      {"TRecuentosUsuariosServiciosForm", {{"NivelBoxEdit", "ESO"}}, "TempEUsu", "CURSO",
       "ContUsua.TSM", "Recuento Usuarios de Servicios",
       [](const QVariantMap& a) { return a["NIVEL"] == "ESO"; },
       [](const QVariantMap& a) { return "ESO-" + a["CURSO"].toString() + "-" + a["GRUPO"].toString(); },
       servicios},
      {"TRecuentoACNEEForm", {{"NivelBoxEdit", "ESO"}}, "TempAcne", "TIPO", "ContAcne.TSM",
       "Alumnos con necesidades educativas especiales (ACNEE)",
       [](const QVariantMap& a) { return a["NIVEL"] == "ESO" && a["ACNEE"].toBool(); },
       [](const QVariantMap& a) {
         // An empty or zero disability is counted under type 9, the other codes under their own
         // number.
         const int n = a["DISCAPACID"].toString().toInt();
         return QString::number(n == 0 ? 9 : n);
       },
       porSexo},
      {"TRecuentoANCEForm", {{"NivelBoxEdit", "ESO"}}, "TempAnce", "TIPO", "ContAnce.TSM",
       "Alumnos con Necesidades de Compensación Educativa (ANCE)",
       [](const QVariantMap& a) { return a["NIVEL"] == "ESO" && a["ANCE"].toBool(); },
       [](const QVariantMap& a) {
         // Two rows only: type 1 for a pupil marked as ethnic minority or immigrant, or both, and
         // type 2 for the rest. A pupil with both marks is counted once.
         return QString(a["M_ETNICA"].toBool() || a["INMIGRANTE"].toBool() ? "1" : "2");
       },
       porSexo},
      {"TRecuentoExtranjerosForm", {}, "TempExtr", "NACION", "ContExtr.TSM",
       "Alumnos según nacionalidad", [](const QVariantMap&) { return true; },
       [](const QVariantMap& a) {
         return a["NACION"].toString().isEmpty() ? QString("???") : a["NACION"].toString();
       },
       porSexo},
      {"TRecuentoDiversificacionForm", {{"NivelBoxEdit", "ESO"}}, "TempDive", "CURSO",
       "ContDive.TSM", "Alumnos en Programas de Diversificación",
       [](const QVariantMap& a) { return a["NIVEL"] == "ESO" && a["DIVERSIFIC"].toBool(); },
       [](const QVariantMap& a) { return a["CURSO"].toString() + "-ESO-" + a["GRUPO"].toString(); },
       porSexo},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clase);
    QMap<QString, QMap<QString, int>> esperado;
    for (const auto& a : alumnos) {
      // Withdrawn pupils are left out here for all the counts, so the predicates of the cases need
      // not say it.
      if (!a["BAJA"].toString().isEmpty() || !c.entra(a)) continue;
      const auto s = c.suma(a);
      for (auto it = s.begin(); it != s.end(); ++it) esperado[c.clave(a)][it.key()] += it.value();
    }
    ASSERT_FALSE(esperado.isEmpty());
    auto form = abrir(c.clase);
    elegir(*form, c.elecciones);
    pulsar(*form, "BotonContar");
    int filas = 0;
    for (const auto& r : temporal(c.tabla)) {
      QString clave = r[c.campoClave].toString();
      // Passed through a number so that the type compares the same whether the table holds it as
      // text or as a figure.
      if (QString(c.campoClave) == "TIPO") clave = QString::number(r["TIPO"].toInt());
      if (clave == "TOTALES") continue;  // the totals row of the service users
      SCOPED_TRACE(clave.toStdString());
      ++filas;
      // Checked before operator[] is used below, which would add an empty entry for an unknown key
      // and so spoil the comparison of sizes after the loop.
      ASSERT_TRUE(esperado.contains(clave));
      for (auto it = esperado[clave].begin(); it != esperado[clave].end(); ++it)
        EXPECT_EQ(r[it.key()].toInt(), it.value()) << it.key().toStdString();
    }
    // The loop proves that each row written was expected; the equal number proves that none of the
    // expected ones was left out.
    EXPECT_EQ(filas, esperado.size());
    form->show();
    uitest::saveScreenshot(form.get(), "listados_" + QString(c.clase));
    this->servicios->informes.clear();
    pulsar(*form, "BotonImprimir");
    ASSERT_EQ(this->servicios->informes, QStringList{c.plantilla});
    const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + c.plantilla);
    ASSERT_GT(doc.pageCount(), 0);
    tav::report::renderPageImage(doc, 0, 90)
        .save(tavtest::binaryDir() +
              QStringLiteral("/screenshots/listados_%1.png").arg(c.plantilla));
    EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc),
                                     {"IES Miguel de Cervantes", c.titulo, "Total"}));
  }
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
}

// The register book over the demonstration school: it offers to start after the previous year's
// highest record number; started from 0 it lists every pupil, in number order, printed with the
// book's title.
TEST_F(ListadosDemo, TheRegisterBookStartsAfterLastYearOrListsEveryRecordFromZero) {
  auto form = abrir("TLibroExpedientesForm");
  auto* spin = form->findChild<QSpinBox*>("SpinEdit1");
  ASSERT_NE(spin, nullptr);
  const QString anterior = tav::common::CarpetaAnoAnterior(*p);
  ASSERT_FALSE(anterior.isEmpty()) << "the demonstration has earlier years";
  // A std::set is ordered, so its last element is the highest record number of the earlier year.
  const std::set<qint64> previos =
      tav::common::ExpedientesDeAlumnos(QDir(anterior).filePath("ALUMNOS"));
  ASSERT_FALSE(previos.empty());
  // The form must offer this number on opening, before anything is typed.
  EXPECT_EQ(spin->value(), *previos.rbegin());
  form->show();
  uitest::saveScreenshot(form.get(), "listados_TLibroExpedientesForm");
  spin->setValue(0);
  // A QPushButton, which pulsar() does not look for, so it is clicked directly.
  form->findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(servicios->informes, QStringList{"Gral_Exp.TLA"});
  // Started from 0 the book leaves nobody out, withdrawn pupils included, so the number of rows
  // equals that of the pupil table.
  EXPECT_EQ(temporal("Temp_Exp").size(), datos("ALUMNOS").size());
  const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + "Gral_Exp.TLA");
  ASSERT_GT(doc.pageCount(), 0);
  tav::report::renderPageImage(doc, 0, 90)
      .save(tavtest::binaryDir() + "/screenshots/listados_Gral_Exp.TLA.png");
  EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc),
                                   {"Libro de Registro de Expedientes", "1001", "1002", "1003"}));
}

// ---- Rights and privacy ----

// The special-needs, compensation and nationality listings and counts show what otherwise only
// the pupil record shows: a user denied the record is told so and none of them opens; a user
// denied something else opens them all.
TEST_F(ListadosDemo, TheSensitiveListingsAreRefusedToAUserDeniedThePupilRecord) {
  const QStringList sensibles = {"TInfAlumACNEEForm", "TInfAlumANCEForm", "TRecuentoACNEEForm",
                                 "TRecuentoANCEForm", "TRecuentoExtranjerosForm"};
  // Accesos lists what the user is denied, and MD is the pupil record. The second text has it in
  // small letters, after a blank and without a closing comma: it must be recognised all the same.
  for (const char* accesos : {"MD,", "FA, md"}) {
    p->Accesos = QString::fromLatin1(accesos);
    for (const QString& clase : sensibles) {
      sink->messages.clear();
      // A refusal is a null form together with one message; each form is asked separately, with
      // the sink emptied before it.
      EXPECT_EQ(abrir(clase), nullptr) << clase.toStdString() << " " << accesos;
      EXPECT_EQ(mensajes(), QStringList{tav::listings::kSinAccesoDatosSensibles});
    }
  }
  // Other codes, MI among them, must not be taken for MD.
  p->Accesos = QStringLiteral("FA,MI,");
  sink->messages.clear();
  for (const QString& clase : sensibles) EXPECT_NE(abrir(clase), nullptr) << clase.toStdString();
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
}

// A user with a group list is offered only his groups, and the listings and counts over a level
// take only his groups' pupils; without a list every group is there.
TEST_F(ListadosDemo, AUserWithAGroupListListsAndCountsOnlyHisGroups) {
  const Filas alumnos = datos("ALUMNOS");
  // The day pupils of ESO whose course and group, joined as in "3B", are in the list. Names are
  // cut and sorted as in the listing; for the count only the number of names is used.
  auto deSusGrupos = [&](const QStringList& grupos) {
    QStringList nombres;
    for (const auto& a : alumnos)
      if (a["TURNO"] == "D" && a["NIVEL"] == "ESO" && a["BAJA"].toString().isEmpty() &&
          grupos.contains(a["CURSO"].toString() + a["GRUPO"].toString()))
        nombres << nombre(a).left(35);
    nombres.sort();
    return nombres;
  };
  struct Caso {
    // Each G(...) names shift, level, course and group, and several follow one another without a
    // separator. An empty text means no restriction.
    QString lista;
    QStringList gruposDe1;  // offered for ESO 1
    QStringList grupos;     // course and group of the pupils listed
  };
  const QList<Caso> casos = {
      {"G(D,ESO,1,A)G(D,ESO,3,B)", {"", "A"}, {"1A", "3B"}},
      {"", {"", "A", "B", "C"}, {"1A", "1B", "1C", "2A", "2B", "2C", "3A", "3B", "3C", "4A", "4B", "4C"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lista.toStdString());
    // Set before the forms are opened, so they find it already in the context. The second case
    // empties it again to show that all the groups come back.
    p->Grupos = c.lista;
    auto grupo = abrir("TInfGruposForm");
    elegir(*grupo, {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}, {"CursoBoxEdit", "1"}});
    auto* caja = grupo->findChild<QComboBox*>("GrupoBoxEdit");
    QStringList ofrecidos;
    for (int i = 0; i < caja->count(); ++i) ofrecidos << caja->itemText(i);
    // The first entry is the empty one, for no group chosen; it stays even for a user limited to
    // certain groups.
    EXPECT_EQ(ofrecidos, c.gruposDe1);

    auto nivel = abrir("TInfAlumNivelesForm");
    elegir(*nivel, {{"TurnoEdit", "D"}, {"NivelBoxEdit", "ESO"}});
    pulsar(*nivel, "BotonContar");
    QStringList listados;
    for (const auto& r : temporal("TempINiv")) listados << r["NOMBRE"].toString();
    listados.sort();
    EXPECT_EQ(listados, deSusGrupos(c.grupos));

    auto cuenta = abrir("TRecuentosForm4");
    elegir(*cuenta, {{"NivelBoxEdit", "ESO"}});
    pulsar(*cuenta, "BotonContar");
    for (const auto& r : temporal("TempEGru"))
      if (r["CODIGO"] == "zz") {
        // The total itself must be that of his groups: a total over the whole level would tell him
        // about pupils he may not list.
        EXPECT_EQ(r["TOTALES"].toInt(), deSusGrupos(c.grupos).size());
      }
  }
}

// The scratch tables hold names, identity numbers and needs: their files (the journal the
// engine adds as rows are written too) are their owner's alone, even in a workstation folder
// other users share.
TEST_F(ListadosDemo, ScratchTablesAreReadableByTheirOwnerOnly) {
  auto form = abrir("TInfAlumANCEForm");
  elegir(*form, {{"NivelBoxEdit", "ESO"}});
  pulsar(*form, "BotonContar");
  // The pattern takes all the files with the table's name, whatever their extension, and not just
  // the table itself.
  const QStringList ficheros = QDir(p->PathTerminal).entryList({"TemIAnce.*"}, QDir::Files);
  ASSERT_FALSE(ficheros.isEmpty());
  // The six rights of group and others together; a single one of them left in a file's permissions
  // makes the check fail.
  const auto ajenos = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  for (const QString& f : ficheros) {
    const auto permisos = QFile::permissions(QDir(p->PathTerminal).filePath(f));
    EXPECT_TRUE(permisos & QFileDevice::ReadOwner) << f.toStdString();
    EXPECT_FALSE(permisos & ajenos) << f.toStdString() << " " << int(permisos);
  }
}

}  // namespace
