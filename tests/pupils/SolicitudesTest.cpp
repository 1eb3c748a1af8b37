// The requests of grade books and the notices of titles: stage membership, the wordings, the
// pupils each request takes and the letters as printed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "pupils/oficina/Solicitudes.h"
#include "pupils/expediente/TLibroEscolarForm.h"
#include "pupils/oficina/TTitulosForm.h"
#include "report/Renderer.h"
#include "ui/DbDateEdit.h"

namespace {

using namespace tav::pupils;
using FolderKind = tav::common::FolderKind;

// PerteneceAEstudio reads the second text as a list of codes parted by commas, semicolons or
// blanks, and the level must equal one whole item. The table tries partial matches from both
// sides: "E" and "SO" are pieces of "ESO", while "ESO" is a piece of "ESOA". An empty level
// matches nothing, not even an empty list.
TEST(SolicitudesReglas, StageMembershipIsExactMembershipOfTheList) {
  struct Caso {
    const char *nivel, *valor;
    bool miembro;
  };
  // The "ESO, BACH" case has two separators in a row, so the empty item between them must neither
  // match nor hide the code after it.
  const Caso casos[] = {
      {"ESO", "ESO", true},
      {"E", "ESO", false},  // a piece of a code is not a code
      {"SO", "ESO", false},
      {"ESO", "ESOA", false},
      {"BACH", "ESO,BACH", true},
      {"BACH", "ESO, BACH", true},
      {"CFM2", "CFM1 CFM2", true},
      {"CFM", "CFM1;CFM2", false},
      {" ESO ", "ESO", true},  // as stored, with its blanks
      {"", "ESO", false},
      {"ESO", "", false},
      {"", "", false},
  };
  // The quotes in the failure message make the stored blanks visible, as in ' ESO '.
  for (const Caso& c : casos)
    EXPECT_EQ(PerteneceAEstudio(c.nivel, c.valor), c.miembro)
        << "'" << c.nivel << "' in '" << c.valor << "'";
}

// For vocational titles the wording hangs on two things: which of the two cycle lists holds the
// level, and whether the lookup knows its description. If either fails the text is empty, with no
// half-built sentence.
TEST(SolicitudesReglas, TitleWordings) {
  // The third list gives "Técnico" and the fourth "Técnico Superior". CFM2 stands in both on
  // purpose: its expected wording shows that the higher grade wins.
  const ClavesEstudios claves{"ESO", "BACH", "CFM1,CFM2", "CFS1,CFM2"};
  // This lookup takes the place of the NIVELES table, and nullopt means that the level has no row
  // there. ESO has a description here, yet as a vocational title it gives "", because it is in
  // neither cycle list.
  const auto descripcion = [](const QString& n) -> std::optional<QString> {
    if (n == "CFM1") return "Gestión Administrativa";
    if (n == "CFM2") return "Cocina";
    if (n == "CFS1") return "Administración y Finanzas";
    if (n == "ESO") return "Secundaria";
    return std::nullopt;
  };
  using T = TituloDe;
  // "CF" is the start of CFM1 and CFS1, so its empty result shows that the wordings also compare
  // whole codes.
  const std::tuple<T, const char*, QString> casos[] = {
      {T::ESO, "ESO", "Título de Graduado en Educación Secundaria"},
      {T::Bachillerato, "ESO", "Título de Bachillerato LOGSE"},  // the stage is not looked at
      {T::FormacionProfesional, "CFM1", "Título de Técnico en Gestión Administrativa"},
      {T::FormacionProfesional, "CFS1", "Título de Técnico Superior en Administración y Finanzas"},
      {T::FormacionProfesional, "CFM2", "Título de Técnico Superior en Cocina"},  // in both
      {T::FormacionProfesional, "ESO", ""},
      {T::FormacionProfesional, "CFM9", ""},  // not a level of NIVELES
      {T::FormacionProfesional, "CF", ""},
  };
  for (const auto& [titulo, nivel, esperado] : casos)
    EXPECT_EQ(TextoTitulo(titulo, nivel, claves, descripcion), esperado) << nivel;
  // With default keys both cycle lists are empty, so CFM1 gets no wording although the lookup
  // still knows its description.
  const ClavesEstudios sinClaves;
  EXPECT_EQ(TextoTitulo(T::FormacionProfesional, "CFM1", sinClaves, descripcion), "");
}

// Shared installation for the three printing tests. The pupils are added by each test, while the
// school, the level names and the stage keys are the same for all of them.
class SolicitudesTest : public tavtest::Instalacion {
 protected:
  // COLEGIOS gets one school only, so that a pupil can come from a listed school or from one that
  // is not there. CENTRO supplies the name printed at the head of the request.
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "COLEGIOS", "NIVELES", "CENTRO"}) create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"},
                   {"SECRETARIO", "Elena Prado"}});
    row("COLEGIOS", {{"NOMBRE", "IES TOLETUM"}, {"DIRECTOR", "Ramón Gil"},
                     {"DIRECCION", "C/ Real 5"}, {"LOCALIDAD", "TOLEDO"}, {"PROVINCIA", "TOLEDO"},
                     {"CP", "45004"}});
    row("NIVELES", {{"NIVELES", "CFM"}, {"DESCRIPCIO", "Gestión Administrativa"}});
    row("NIVELES", {{"NIVELES", "CFS"}, {"DESCRIPCIO", "Administración y Finanzas"}});
    // ClavesEstudios::Lee finds the stage keys in this file. It is closed when SetUp returns,
    // which puts the text on disk before a test reads it.
    QFile ini(p.PathDatos + "/DOC.INI");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Estudios]\r\nESO=ESO\r\nBachCN=BACH\r\nCFMED=CFM\r\nCFSUP=CFS\r\n");
  }
  // Adds one pupil, with the fields special to a test in mas. The common fields are inserted last
  // and QMap::insert replaces a key that is already there, so a SEXO or FENAC passed in mas would
  // be lost.
  void alumno(const QString& exped, const QString& ap1, const QString& nombre,
              const QString& nivel, QVariantMap mas = {}) {
    // AAN is stored here run together, as "VidalSanzAna", while the lists are expected to hold
    // "Vidal Sanz, Ana". The expected names therefore can't come from a plain copy of this column.
    mas.insert({{"EXPED", exped}, {"APELLIDO1", ap1}, {"APELLIDO2", "Sanz"}, {"NOMBRE", nombre},
                {"NIVEL", nivel}, {"CURSO", "1"}, {"GRUPO", "A"}, {"SEXO", "H"},
                {"AAN", ap1 + "Sanz" + nombre}, {"FENAC", QDate(2008, 3, 14)},
                {"NATDE", "TOLEDO"}, {"PROVNATDE", "TOLEDO"}});
    row("ALUMNOS", mas);
  }
  // Names in a scratch table of the workstation folder. The tests compare whole lists, so both the
  // pupils taken and their order count.
  QStringList listados(const QString& tabla) {
    return column(tabla, "AAN", FolderKind::Workstation);
  }
  // Needed only by the tests that render a report. PathPrograma is joined to the name without a
  // slash, so it has to end in one already.
  void copiarPlantillas() {
    for (const char* t : {"SolLibro.TLA", "CarLibro.TLA", "Titulos.TLA"})
      QFile::copy(tavtest::kProgramaConstruido + "/" + t, p.PathPrograma + t);
  }
};

// A pupil is taken when the level belongs to the stage and the flag of the action is set for that
// stage. The pupils are chosen so that one of the two conditions alone is not enough.
TEST_F(SolicitudesTest, GradeBookRequestsTakeThePupilsOfTheStageWithTheActionsFlag) {
  // Ana carries both flags of her stage and so is expected under both actions.
  alumno("1", "Vidal", "Ana", "BACH", {{"NLBAC", true}, {"PLBAC", true}, {"CENTROPROC", "IES TOLETUM"}});
  alumno("2", "Abad", "Luis", "ESO", {{"NLESO", true}, {"BAJA", "X"}});  // left: listed too
  alumno("3", "Cano", "Eva", "E", {{"NLESO", true}});  // E is not ESO
  alumno("4", "Díaz", "Hugo", "CFM", {{"NLFP", true}});
  alumno("5", "Soto", "Noa", "CFS", {{"PLFP", true}, {"CENTROPROC", "COLEGIO DESCONOCIDO"}});
  // Leo's NLBAC flag must not bring him into the Bachillerato list, because his level is ESO. He
  // is expected only in the ESO request that reads PLESO.
  alumno("6", "Ruiz", "Leo", "ESO", {{"PLESO", true}, {"NLBAC", true}});
  const ClavesEstudios claves = ClavesEstudios::Lee(p.PathDatos);
  struct Caso {
    EtapaLibro etapa;
    AccionLibro accion;
    QStringList alumnos;
  };
  using E = EtapaLibro;
  using A = AccionLibro;
  // Hugo and Noa show the split of the vocational pupils. Hugo has NLFP with level CFM, so he
  // appears for the middle grade but not for the higher one; Noa has PLFP with CFS and appears the
  // other way round.
  const Caso casos[] = {
      {E::ESO, A::NuevoLibro, {"Abad Sanz, Luis"}},
      {E::ESO, A::PeticionCentro, {"Ruiz Sanz, Leo"}},
      {E::Bachillerato, A::NuevoLibro, {"Vidal Sanz, Ana"}},
      {E::Bachillerato, A::PeticionCentro, {"Vidal Sanz, Ana"}},
      // Both vocational choices read NLFP and PLFP; only the stage key differs.
      {E::GradoMedio, A::NuevoLibro, {"Díaz Sanz, Hugo"}},
      {E::GradoMedio, A::PeticionCentro, {}},
      {E::GradoSuperior, A::NuevoLibro, {}},
      {E::GradoSuperior, A::PeticionCentro, {"Soto Sanz, Noa"}},
  };
  // The cases run one after another on the same scratch tables without clearing them. Each call
  // must therefore replace the rows of the one before, or the exact lists would not match.
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.etapa) * 10 + int(c.accion));
    EXPECT_EQ(SolicitudLibros(p, c.etapa, c.accion, claves), c.alumnos.size());
    EXPECT_EQ(listados(kTempLESC), c.alumnos);
    // The header table has exactly one row, even when no pupil is found: the middle grade petition
    // expects a row whose NUMERO is 0.
    const auto cabecera = rows(kTempLES_, FolderKind::Workstation);
    ASSERT_EQ(cabecera.size(), 1);
    EXPECT_EQ(cabecera[0]["NUMERO"].toInt(), c.alumnos.size());
    // The title is defined with a leading blank, as the GradoMedio check further down shows, so it
    // is trimmed before it is compared with the stored one.
    EXPECT_EQ(cabecera[0]["TITULO"], TitulosSolicitud(c.etapa).Titulo.trimmed());
  }
  // The school of origin's data when it is in COLEGIOS, empty when it is not.
  SolicitudLibros(p, E::Bachillerato, A::PeticionCentro, claves);
  // value(0) gives an empty map when there is no row, so an empty table fails the comparisons
  // instead of reading past the end.
  const auto ana = rows(kTempLESC, FolderKind::Workstation).value(0);
  EXPECT_EQ(ana["DIRECTOR"], "Ramón Gil");
  EXPECT_EQ(ana["CP"], "45004");
  EXPECT_EQ(ana["FENAC"], QDate(2008, 3, 14));
  SolicitudLibros(p, E::GradoSuperior, A::PeticionCentro, claves);
  // Noa's school has no row in COLEGIOS. Its name is kept as stored on the pupil, and only the
  // data that would come from the school's row stay empty.
  const auto noa = rows(kTempLESC, FolderKind::Workstation).value(0);
  EXPECT_EQ(noa["CENTROPROC"], "COLEGIO DESCONOCIDO");
  EXPECT_EQ(noa["DIRECTOR"].toString(), "");

  const TitulosLibro medio = TitulosSolicitud(E::GradoMedio);
  EXPECT_EQ(medio.Titulo, " SOLICITUD DE LIBROS DE CALIFICACIONES DE FORMACIÓN PROFESIONAL");
  EXPECT_EQ(medio.Subtitulo, "(CICLO FORMATIVO DE GRADO MEDIO)");
  EXPECT_EQ(TitulosSolicitud(E::ESO).Texto, "Libro de Escolaridad de la Enseñanza Básica");
}

// First the buttons are checked through messages and template names, then both letters are
// rendered and their text read.
TEST_F(SolicitudesTest, GradeBookFormRefusesAnIncompleteChoiceAndPrintsBothLetters) {
  copiarPlantillas();
  alumno("1", "Vidal", "Ana", "BACH", {{"NLBAC", true}, {"PLBAC", true}, {"CENTROPROC", "IES TOLETUM"}});
  TLibroEscolarForm f(p);
  EXPECT_EQ(f.windowTitle(), "Libro Escolar de Calificaciones");
  // -1 means that no choice is made yet. The form starts without a default, which is why the first
  // print can be refused.
  EXPECT_EQ(f.LibroGroup.Elegida(), -1);
  f.show();
  uitest::saveScreenshot(&f, "pupils_TLibroEscolarForm");
  // Choice 1 is Bachillerato. With the action still open the print is refused before the pupils'
  // scratch table is created.
  f.LibroGroup.Elige(1);
  f.BotonImprimirClick();
  EXPECT_EQ(messages().last(), "Datos incompletos");
  EXPECT_FALSE(QFile::exists(p.PathTerminal + "/TempLESC.DBF"));
  // Action 0 runs the request and action 1 the letter to the former school. Ana has both flags, so
  // neither print comes out empty.
  f.AccionGroup.Elige(0);
  f.BotonImprimirClick();
  f.AccionGroup.Elige(1);
  f.BotonImprimirClick();
  EXPECT_EQ(servicios.informes, (QStringList{"SolLibro.TLA", "CarLibro.TLA"}));
  // The action stays at 1 from before. Ana is not in ESO, so this choice is complete but finds
  // nobody, which has its own message.
  f.LibroGroup.Elige(0);
  f.BotonImprimirClick();
  EXPECT_EQ(messages().last(), "No hay Alumnos con tales condiciones");

  // The last click searched in ESO and found nobody, so the scratch tables are filled again for
  // Bachillerato before the template is rendered from them.
  SolicitudLibros(p, EtapaLibro::Bachillerato, AccionLibro::NuevoLibro, f.Claves);
  const QString solicitud =
      informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + "SolLibro.TLA"));
  EXPECT_TRUE(informetest::enOrden(
      solicitud, {"IES RIBERA DEL TAJO", "SOLICITUD DE LIBROS DE CALIFICACIONES DE BACHILLERATO",
                  "Se solicitan 1 ejemplares del Libro de Calificaciones de Bachillerato",
                  "Vidal Sanz, Ana", "14/03/2008", "Total de libros solicitados: 1"}))
      << solicitud.toStdString();
  // The letter prints the data of the school of origin, so the tables are filled for the petition
  // before this template runs.
  SolicitudLibros(p, EtapaLibro::Bachillerato, AccionLibro::PeticionCentro, f.Claves);
  const auto carta = tav::common::GeneraInforme(p, p.PathPrograma + "CarLibro.TLA");
  tav::report::renderPageImage(carta, 0, 60)
      .save(tavtest::binaryDir() + "/screenshots/pupils_CarLibro.TLA.png");
  const QString texto = informetest::textoPdf(carta);
  EXPECT_TRUE(informetest::enOrden(texto, {"Ramón Gil", "IES TOLETUM", "45004 TOLEDO (TOLEDO)",
                                           "Petición del Libro de Calificaciones de Bachillerato",
                                           "Vidal Sanz, Ana"}))
      << texto.toStdString();
}

// The pupils' dates lie on both sides of each limit: 1 and 31 March fall inside the range, 28
// February and 1 April just outside it.
TEST_F(SolicitudesTest, TitleNoticesTakeTheRequestsBetweenTheTwoDatesBothIncluded) {
  copiarPlantillas();
  alumno("1", "Vidal", "Ana", "CFM", {{"FECSOLICI3", QDate(2026, 3, 1)}, {"CORREONOM", "Familia Vidal"},
                                      {"CORREOSEXO", "H"}, {"CORREODOM", "C/ Real 1"},
                                      {"CORREOCP", "45001"}, {"CORREOLOC", "TOLEDO"}});
  alumno("2", "Abad", "Luis", "CFS", {{"FECSOLICI3", QDate(2026, 3, 31)}});
  // Eva has two request dates. FECSOLICI3 (1 April) counts for the vocational title and FECSOLICIT
  // (10 March) for the ESO one, so she tells which column a choice reads.
  alumno("3", "Cano", "Eva", "CFS", {{"FECSOLICI3", QDate(2026, 4, 1)}, {"FECSOLICIT", QDate(2026, 3, 10)}});
  alumno("4", "Díaz", "Hugo", "ESO", {{"FECSOLICI3", QDate(2026, 2, 28)}});
  alumno("5", "Ruiz", "Leo", "ESO", {});  // no request

  TTitulosForm f(p);
  EXPECT_EQ(f.windowTitle(), "Aviso de recogida de Títulos");
  // The range offered at the start runs from 1 January of the current year to today. The test sets
  // its own dates before each print that should find pupils, so its lists don't depend on the day
  // it runs.
  EXPECT_EQ(f.DesdeEdit->date(), QDate(QDate::currentDate().year(), 1, 1));
  EXPECT_EQ(f.HastaEdit->date(), QDate::currentDate());
  f.show();
  uitest::saveScreenshot(&f, "pupils_TTitulosForm");
  // The dates are filled in, but no title is chosen yet.
  f.BotonImprimirClick();
  EXPECT_EQ(messages().last(), "Datos incompletos o erróneos");
  f.TituloGroup.Elige(2);
  // Ana's request is dated 1 March, yet a range from that day to the same day is refused. The
  // first date must be earlier than the last one.
  f.DesdeEdit->setDate(QDate(2026, 3, 1));
  f.HastaEdit->setDate(QDate(2026, 3, 1));
  f.BotonImprimirClick();
  EXPECT_EQ(messages().last(), "Datos incompletos o erróneos");
  EXPECT_FALSE(QFile::exists(p.PathTerminal + "/TempTIT.DBF"));

  f.HastaEdit->setDate(QDate(2026, 3, 31));
  f.BotonImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"Titulos.TLA"});
  EXPECT_EQ(listados(kTempTIT), (QStringList{"Abad Sanz, Luis", "Vidal Sanz, Ana"}));
  // Ana was added first but comes second: the rows are in name order, so row 0 is Luis with the
  // higher grade and row 1 Ana with the middle one.
  const auto filas = rows(kTempTIT, FolderKind::Workstation);
  EXPECT_EQ(filas[0]["TITULO"], "Título de Técnico Superior en Administración y Finanzas");
  EXPECT_EQ(filas[1]["TITULO"], "Título de Técnico en Gestión Administrativa");
  // The form feed between the two pupils stands for a page break: each notice has its own page.
  // Ana's postal data must come after it, on the second page.
  const QString texto =
      informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + "Titulos.TLA"));
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Abad Sanz, Luis", "Título de Técnico Superior en Administración y Finanzas", "\f",
              "Sr. D. Familia Vidal", "C/ Real 1", "45001 TOLEDO", "Vidal Sanz, Ana",
              "Título de Técnico en Gestión Administrativa"}))
      << texto.toStdString();

  // A second print with other dates starts again from the first pupil.
  f.DesdeEdit->setDate(QDate(2026, 2, 1));
  // Now 28 February is inside and 1 March is the last day, so Hugo and Ana are expected. Hugo is
  // listed by his date alone, and his ESO level only leaves the title empty.
  f.HastaEdit->setDate(QDate(2026, 3, 1));
  f.BotonImprimirClick();
  EXPECT_EQ(listados(kTempTIT), (QStringList{"Díaz Sanz, Hugo", "Vidal Sanz, Ana"}));
  EXPECT_EQ(rows(kTempTIT, FolderKind::Workstation)[0]["TITULO"].toString(), "");  // ESO is no cycle
  // Title 0 is the ESO one. Its dates come from FECSOLICIT, which only Eva has, and 10 March is
  // again the last day of the range. Her level is CFS, but the wording for ESO doesn't depend on
  // it.
  f.TituloGroup.Elige(0);
  f.HastaEdit->setDate(QDate(2026, 3, 10));
  f.BotonImprimirClick();
  EXPECT_EQ(listados(kTempTIT), QStringList{"Cano Sanz, Eva"});
  EXPECT_EQ(rows(kTempTIT, FolderKind::Workstation)[0]["TITULO"],
            "Título de Graduado en Educación Secundaria");
  // No request is dated in 2025, so the range is valid but finds nobody.
  f.DesdeEdit->setDate(QDate(2025, 1, 1));
  f.HastaEdit->setDate(QDate(2025, 12, 31));
  f.BotonImprimirClick();
  EXPECT_EQ(messages().last(), "No hay Alumnos con tales condiciones");
}

}  // namespace
