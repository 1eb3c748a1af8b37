// The runner of designed models over the demonstration school: pupil labels of a group with the
// calculated fields, the groups a restricted user may print, teacher labels, the databases a
// model may name and the pupil filter.
#include <gtest/gtest.h>

#include <QSet>

#include "designer/EjecucionInforme.h"
#include "EjecucionTestSupport.h"
#include "designer/FiltroAlumnos.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "designer/Designer.h"
#include "report/Layout.h"
#include "report/TemplateXml.h"

namespace {

using namespace tav::designer;
using namespace ejecuciontest;
using tav::report::DatasetDef;

// p() is the demonstration school's context and tabla() reads one of its tables whole. The tests
// of printed labels compute what they expect from those tables and compare it with the texts the
// runner lays out.
class EjecucionInformeDemo : public tavtest::EscuelaDemoTest {
 protected:
  // The first group of the day shift with a withdrawn pupil.
  static QVariantMap GrupoConBaja() {
    for (const auto& a : tabla("ALUMNOS"))
      if (DeBaja(a) && a.value("TURNO").toString() == "D") return a;
    return {};
  }
};

TEST_F(EjecucionInformeDemo, LaEtiquetaDeUnGrupoLlevaASusAlumnosConLosCamposCalculadosYNuncaALosDeBaja) {
  const QVariantMap g = GrupoConBaja();
  ASSERT_FALSE(g.isEmpty()) << "the demo has withdrawn pupils";
  const QString turno = g["TURNO"].toString(), nivel = g["NIVEL"].toString(),
                curso = g["CURSO"].toString(), grupo = g["GRUPO"].toString();
  QString tutor;
  // TNCG joins shift, level, course and group with no separator: D, ESO, 1 and A give DESO1A.
  for (const auto& p : tabla("PROFESOR"))
    if (p["TNCG"].toString() == turno + nivel + curso + grupo) tutor = p["NOMBRE"].toString();
  ASSERT_FALSE(tutor.isEmpty());
  const QString centro = tabla("CENTRO").value(0).value("NOMBRE").toString();

  EjecucionInforme e(p(), kEtiquetaAlumnos);
  e.Seleccion.Turno = turno;
  e.Seleccion.Nivel = nivel;
  e.Seleccion.Curso = curso;
  e.Seleccion.Grupo = grupo;
  // One expression joins the four fields with bars, so each label yields a single text that can be
  // compared whole.
  const QStringList t = Textos(e.Preparar(ModeloDeUnaLinea(
      "TRIM(EXPED) + '|' + TRIM(NOMBRE_APELLIDOS_ALUMNO) + '|' + TRIM(TUTOR) + '|' + "
      "TRIM(NOMBRE_CENTRO)")));

  QStringList esperadas;
  for (const auto& a : AlumnosDe(tabla("ALUMNOS"), turno, nivel, curso, grupo)) {
    if (DeBaja(a)) continue;
    QStringList nombre;
    // Empty parts are skipped, so a pupil without TTO or second surname gets no double space.
    for (const char* f : {"NOMBRE", "TTO", "APELLIDO1", "APELLIDO2"})
      if (!a[f].toString().isEmpty()) nombre << a[f].toString();
    esperadas << a["EXPED"].toString() + "|" + nombre.join(' ') + "|" + tutor + "|" + centro;
  }
  ASSERT_FALSE(esperadas.isEmpty());
  // Every pupil still at school, once, and nobody else: the withdrawn pupil is left out.
  EXPECT_EQ(QSet<QString>(t.begin(), t.end()), QSet<QString>(esperadas.begin(), esperadas.end()));
  // The sets above ignore repeats, so the count is what shows that no pupil was printed twice.
  EXPECT_EQ(t.size(), esperadas.size());
  EXPECT_TRUE(e.Avisos().isEmpty()) << e.Avisos().join('\n').toStdString();
}

TEST_F(EjecucionInformeDemo, UnUsuarioLimitadoAUnosGruposSoloImprimeLosSuyos) {
  // The limit goes on a context of its own; p() stays without limits for the second runner below.
  auto c = contexto();
  c->Grupos = "G(D,ESO,1,A)";
  EjecucionInforme e(*c, kEtiquetaAlumnos);
  // Shift and group are left empty, which admits any, so the selection is wider than what this
  // user may print.
  e.Seleccion.Nivel = "ESO";
  e.Seleccion.Curso = "1";
  const QStringList t = Textos(e.Preparar(ModeloDeUnaLinea("TRIM(EXPED)")));

  QStringList permitidos;
  int otros = 0;
  for (const auto& a : tabla("ALUMNOS")) {
    if (a["NIVEL"].toString() != "ESO" || a["CURSO"].toString() != "1" || DeBaja(a)) continue;
    if (a["TURNO"].toString() == "D" && a["GRUPO"].toString() == "A")
      permitidos << a["EXPED"].toString();
    else
      ++otros;
  }
  // Without pupils outside the permitted group the restriction would not be put to the test.
  ASSERT_GT(otros, 0);
  EXPECT_EQ(QSet<QString>(t.begin(), t.end()),
            QSet<QString>(permitidos.begin(), permitidos.end()));
  // The pupils held back are reported in one notice that gives their number, not in one for each
  // pupil.
  ASSERT_EQ(e.Avisos().size(), 1);
  EXPECT_TRUE(e.Avisos()[0].contains(QString::number(otros))) << e.Avisos()[0].toStdString();

  // The same selection for a user without limits prints the whole course.
  EjecucionInforme todos(p(), kEtiquetaAlumnos);
  // Same selection, so any difference comes from the user's limits alone.
  todos.Seleccion = e.Seleccion;
  EXPECT_EQ(Textos(todos.Preparar(ModeloDeUnaLinea("TRIM(EXPED)"))).size(),
            permitidos.size() + otros);
}

TEST_F(EjecucionInformeDemo, LaEtiquetaDeProfesoresLlevaATodosEnOrdenDeNombre) {
  EjecucionInforme e(p(), kEtiquetaProfesores);
  EXPECT_TRUE(e.PedirSeleccion(nullptr));  // no dialog for teachers
  const QStringList t = Textos(e.Preparar(ModeloDeUnaLinea("TRIM(NOMBRE)")));
  // Every teacher once, in the order of the name index (which puts "Á" beside "A").
  QStringList esperados;
  auto profesor =
      tav::data::openTable(p().Bases, tav::data::kTavDatos, "PROFESOR", "NOMBRE");
  for (profesor->first(); !profesor->eof(); profesor->next())
    esperados << tav::data::text(*profesor, "NOMBRE");
  // Compares against the raw table, so a teacher missing from the name index would be noticed.
  ASSERT_EQ(t.size(), tabla("PROFESOR").size());
  EXPECT_EQ(t, esperados);
}

TEST(RedirigirBaseDatos, LosNombresGuardadosSonLosDelCursoYCualquierOtroSeRechaza) {
  struct Caso {
    const char* guardado;
    const char* abierto;  // null: refused
  };
  // A stored folder has to match whole: C:\TAV leads to the workstation's database, while its
  // subfolder C:\TAV\C2025 is refused. Case does not matter in tavterminal, and an empty name is
  // refused rather than given a default.
  for (const Caso& c : {Caso{"TAVAliasDB", "TavDatos"}, Caso{"C:\\TAV", "TavTerminal"},
                        Caso{"C:\\TAV32P", "TavTerminal"}, Caso{"TavDatos", "TavDatos"},
                        Caso{"tavterminal", "TavTerminal"}, Caso{"TavFotos", "TavFotos"},
                        Caso{"C:\\WINDOWS", nullptr}, Caso{"C:\\TAV\\C2025", nullptr},
                        Caso{"/etc", nullptr}, Caso{"TavServidor", nullptr},
                        Caso{"", nullptr}}) {
    SCOPED_TRACE(c.guardado);
    // Fresh for each case, because RedirigirBaseDatos rewrites database in place.
    DatasetDef d;
    d.table = "ALUMNOS";
    d.database = c.guardado;
    if (c.abierto) {
      RedirigirBaseDatos(d);
      EXPECT_EQ(d.database, c.abierto);
    } else {
      EXPECT_THROW(RedirigirBaseDatos(d), tav::report::ReportError);
    }
  }
}

TEST_F(EjecucionInformeDemo, UnInformeLibreLeeElCursoYElPuestoYNoOtraCarpeta) {
  tav::report::Report r;
  // The first three values are the name used in expressions, the stored database name and the
  // table.
  r.datasets.push_back({"Centro", "TAVAliasDB", "CENTRO", {}, {}, {}, {}, {}});
  r.datasets.push_back({"Puesto", "C:\\TAV", "CONFIGUR", {}, {}, {}, {}, {}});
  // Centro drives the printing, one label for its single row; Puesto is not the source and is read
  // at its first row.
  r.source = "Centro";
  tav::report::Band banda(tav::report::BandKind::Detail, 6);
  banda.add(tav::report::Element::expression("TRIM(Centro.NOMBRE) + '|' + STR(Puesto.ANO, 4)",
                                             QRectF(0, 0, 180, 5)));
  r.detail = banda;
  EjecucionInforme e(p(), kInformeLibre);
  const QStringList t = Textos(e.Preparar(r));
  ASSERT_EQ(t.size(), 1);
  EXPECT_TRUE(t[0].startsWith(tabla("CENTRO").value(0).value("NOMBRE").toString() + "|"));
  // The workstation's first school year, read from the workstation folder by its old name.
  const auto puesto = tavtest::rowsOf(QDir(p().PathTerminal).filePath("CONFIGUR.DBF"));
  ASSERT_FALSE(puesto.isEmpty());
  EXPECT_TRUE(t[0].endsWith("|" + QString::number(puesto[0]["ANO"].toInt())))
      << t[0].toStdString();

  r.datasets[1].database = "C:\\TAV\\OTRA";
  try {
    e.Preparar(r);
    ADD_FAILURE() << "a folder of no named database was opened";
  } catch (const tav::report::ReportError& error) {
    EXPECT_TRUE(error.message().contains("CONFIGUR")) << error.message().toStdString();
    EXPECT_TRUE(error.message().contains("C:\\TAV\\OTRA")) << error.message().toStdString();
  }
}

// A model file anyone may have written: the rights table, by any of its names, or a table
// reached through a path, refuses the model naming the table, whichever kind runs it.
TEST_F(EjecucionInformeDemo, UnModeloNuncaLeeLaTablaDeUsuariosNiUnaTablaFueraDeSusBases) {
  // Makes sure the demo has users to read, so that the refusal below means something.
  ASSERT_FALSE(tavtest::rowsOf(QDir(p().PathDatos).filePath("ACCESOS.DBF")).isEmpty());
  const QString fichero = QDir(p().PathPrograma).filePath("CLAVES.TEA");
  for (const char* tabla : {"ACCESOS", "accesos.dbf", "..\\ALUMNOS", "/etc/passwd"}) {
    for (int tipo : {int(kEtiquetaAlumnos), int(kInformeLibre)}) {
      SCOPED_TRACE(std::string(tabla) + " " + std::to_string(tipo));
      tav::report::Report r = ModeloDeUnaLinea("TRIM(Claves.NOMBRE) + Claves.CLAVEHASH");
      r.datasets.push_back({"Claves", "TAVAliasDB", tabla, {}, {}, {}, {}, {}});
      r.source = "Claves";
      // Written and read back so that the dataset takes the same way as in a model file on disk,
      // template reader included.
      ASSERT_TRUE(tav::report::writeTemplate(r, fichero));
      const auto modelo = tav::report::readTemplate(fichero, nullptr);
      ASSERT_TRUE(modelo);
      EjecucionInforme e(p(), tipo);
      try {
        e.Preparar(*modelo);
        ADD_FAILURE() << "ran";
      } catch (const tav::report::ReportError& error) {
        // The message quotes the table as the model wrote it, so accesos.dbf is not turned into
        // ACCESOS.
        EXPECT_TRUE(error.message().contains(QStringLiteral("«%1»").arg(tabla)))
            << error.message().toStdString();
      }
    }
  }
}

TEST_F(EjecucionInformeDemo, LosCamposDeCadaClaseDeModelo) {
  const QStringList alumnos = EjecucionInforme(p(), kBoletin).Campos();
  for (const char* c : {"EXPED", "APELLIDO1", "BAJA", "NOMBRE_APELLIDOS_ALUMNO", "TUTOR",
                        "FALTAS_TOT", "NOMBRE_CENTRO", "TEXTO_CONSEJO_ORIENTADOR"})
    EXPECT_TRUE(alumnos.contains(c)) << c;
  EXPECT_EQ(alumnos.count("FAX"), 1);  // a school field, not a pupil's
  EXPECT_EQ(EjecucionInforme(p(), 9).Campos(), alumnos);  // an unknown kind is a report card
  const QStringList profesores = EjecucionInforme(p(), kEtiquetaProfesores).Campos();
  EXPECT_TRUE(profesores.contains("NOMBRE"));
  EXPECT_TRUE(profesores.contains("TNCG"));
  // TUTOR is calculated for pupils and has no place among a teacher's fields.
  EXPECT_FALSE(profesores.contains("TUTOR"));
  // A free model names its own datasets, so there is no fixed list to offer.
  EXPECT_TRUE(EjecucionInforme(p(), kInformeLibre).Campos().isEmpty());
}

TEST(TablaAlumFilterRecord, CadaCriterioDadoEsIgualAlCampoYUnoVacioAdmiteCualquiera) {
  // Some values carry the trailing blanks of fixed-width fields, which must not count in the
  // comparison: a stored ESO followed by two spaces equals ESO.
  const QVariantMap alumno{{"TURNO", "D"},          {"NIVEL", "ESO  "},  {"CURSO", "1  "},
                           {"GRUPO", "A "},         {"EXPED", "112   "}, {"NOMBRE", "ANA"},
                           {"APELLIDO1", "GARCIA"}, {"APELLIDO2", "RUIZ"}};
  // Captures alumno by reference, and a field it does not have gives an empty value.
  const CampoAlumno campo = [&](const QString& n) { return alumno.value(n); };
  struct Caso {
    SeleccionInforme s;
    bool pasa;
  };
  // Starts from an empty selection and applies one adjustment, so each case shows just the
  // criteria it sets.
  auto sel = [](auto ajuste) {
    SeleccionInforme s;
    ajuste(s);
    return s;
  };
  // The whole value must match, case included: 12 lies inside 112 and 1120 begins with it, yet
  // both fail, as do GARC for GARCIA and ruiz for RUIZ. When several criteria are given they must
  // all hold.
  const std::vector<Caso> casos = {
      {sel([](SeleccionInforme&) {}), true},
      {sel([](SeleccionInforme& s) { s.Nivel = "ESO"; s.Curso = "1"; s.Grupo = "A"; }), true},
      {sel([](SeleccionInforme& s) { s.Expediente = "112"; }), true},
      {sel([](SeleccionInforme& s) { s.Expediente = "12"; }), false},
      {sel([](SeleccionInforme& s) { s.Expediente = "1120"; }), false},
      {sel([](SeleccionInforme& s) { s.Apellido1 = "GARC"; }), false},
      {sel([](SeleccionInforme& s) { s.Apellido1 = "GARCIA"; s.Nombre = "ANA"; }), true},
      {sel([](SeleccionInforme& s) { s.Apellido2 = "ruiz"; }), false},
      {sel([](SeleccionInforme& s) { s.Turno = "N"; }), false},
      {sel([](SeleccionInforme& s) { s.Grupo = "B"; }), false},
  };
  for (size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TablaAlumFilterRecord(casos[i].s, campo), casos[i].pasa);
  }
}

}  // namespace
