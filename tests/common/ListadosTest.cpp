// Report launching: the templates the program ships laid out over their tables, the redirection of
// their databases, the designer's settings file and the calculated fields of the listing forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/TListadosForm.h"
#include "common/TWaitForm.h"
#include "core/IniFile.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "report/Layout.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

using namespace tav::common;

using tav::dbf::FieldDef;
using tav::dbf::FieldType;
using tav::report::DatasetDef;
using tav::report::Document;

namespace {

// Lays out the shipped report templates over small tables and reads the text of the resulting
// pages back in order. Each test gets a temporary installation with the templates copied in and a
// CENTRO row whose school name heads the listings; it creates the tables a template reads, adds
// rows out of order where sorting matters, and passes the template to GeneraInforme or
// GeneraInformeEnFichero. Further tests cover the wait window shown meanwhile, the database names
// that are redirected, the designer's settings file and the calculated fields added to a dataset.
tav::dbf::TagDef etiqueta(const QString& campo) { return {campo, campo, {}, false, false, false}; }

using formtest::Fila;
using informetest::enOrden;
using informetest::textoPdf;

// An installation whose program folder holds the shipped templates, with the school's name.
class ListadosTest : public tavtest::Instalacion {
 protected:
  // The school's name is expected at the head of the listings, so CENTRO gets its row here, before
  // a test lays anything out.
  void SetUp() override {
    copiarPlantillas();
    crea("data", "CENTRO");
    anade(tav::data::kTavDatos, "CENTRO", {{"NOMBRE", "IES Castillo de Peñafiel"}});
  }

  // Only the exact word "data" selects the data folder. Other text, "workstation" included,
  // creates the table in the workstation's folder.
  void crea(const QString& carpeta, const QString& tabla) {
    create(tabla, carpeta == "data" ? FolderKind::Data : FolderKind::Workstation);
  }

  // The base has to match the folder given to crea: TavDatos for a table created in "data",
  // TavTerminal for one created in "workstation" or as a scratch table.
  void anade(const QString& base, const QString& tabla, Fila valores) {
    formtest::anadeFila(ctx.Bases, base, tabla, valores);
  }

  // The name is joined straight on to PathPrograma, which therefore has to end in a separator.
  QString plantilla(const QString& nombre) const { return ctx.PathPrograma + nombre; }

  // The template laid out, with a picture of its first page under the build's screenshots.
  Document informe(const QString& nombre) const {
    // The picture is there to be looked at: whether it can be saved has no effect on the test. A
    // document without pages is skipped, as it has no page 0 to draw.
    Document doc = GeneraInforme(ctx, plantilla(nombre));
    QDir().mkpath(tavtest::binaryDir() + "/screenshots");
    if (doc.pageCount() > 0)
      tav::report::renderPageImage(doc, 0, 90)
          .save(tavtest::binaryDir() + QStringLiteral("/screenshots/%1.png").arg(nombre));
    return doc;
  }

  // Another name for the installation's own context, not a copy: a path changed through one is
  // seen through the other.
  ContextoPrincipal& ctx = p;
};

// ---- the shipped templates ----

TEST_F(ListadosTest, CodeTableTemplatesListTheirTablesUnderTheSchoolsHeading) {
  crea("data", "PAISES");
  anade("TavDatos", "PAISES", {{"PAIS", "ESPAÑA"}, {"CODIGO", "724"}, {"NACIONALID", "ESPAÑOLA"}});
  // Added after ESPAÑA but expected before it, which shows that the listing sorts its rows and
  // does not print them in order of entry.
  anade("TavDatos", "PAISES", {{"PAIS", "ALEMANIA"}, {"CODIGO", "276"}, {"NACIONALID", "ALEMANA"}});
  anade("TavDatos", "PAISES", {{"PAIS", "PERÚ"}, {"CODIGO", "604"}, {"NACIONALID", "PERUANA"}});
  crea("data", "VIASTIPO");
  anade("TavDatos", "VIASTIPO", {{"CODIGO", "PZ"}, {"VIATIPO", "PLAZA"}});
  anade("TavDatos", "VIASTIPO", {{"CODIGO", "AV"}, {"VIATIPO", "AVENIDA"}});
  crea("data", "OBSERVAC");
  anade("TavDatos", "OBSERVAC", {{"ABREVOBS", "NTR"}, {"OBSERVAC", "No trae el material"}});
  anade("TavDatos", "OBSERVAC", {{"ABREVOBS", "AÑO"}, {"OBSERVAC", "Mejora a lo largo del año"}});
  crea("data", "COMENTAR");
  // The line break inside this memo has to survive the layout, and its two sentences are looked
  // for as separate texts.
  anade("TavDatos", "COMENTAR",
        {{"ABREVCOM", "C2"}, {"COMENTAR", "Debe repasar la ortografía.\nLee con atención."}});
  anade("TavDatos", "COMENTAR",
        {{"ABREVCOM", "C1"}, {"COMENTAR", "Participa con interés en clase."}});
  crea("data", "NOLECT");
  anade("TavDatos", "NOLECT",
        {{"DESDENL", QDate(2026, 12, 22)}, {"HASTANL", QDate(2027, 1, 7)}, {"TEXTONL", "Navidad"}});
  anade("TavDatos", "NOLECT",
        {{"DESDENL", QDate(2026, 10, 12)},
         {"HASTANL", QDate(2026, 10, 12)},
         {"TEXTONL", "Día de la Hispanidad"}});
  crea("workstation", "CONFIGUR");
  // Of the two CONFIGUR rows only the one with ACTUAL set may supply the dates: the listing of
  // holidays must show 09/09/2026 and must not contain 08/09/2025.
  anade("TavTerminal", "CONFIGUR",
        {{"ANO", 2025}, {"ACTUAL", false}, {"DIAINICIO", QDate(2025, 9, 8)}});
  anade("TavTerminal", "CONFIGUR",
        {{"ANO", 2026},
         {"ACTUAL", true},
         {"DIAINICIO", QDate(2026, 9, 9)},
         {"DIAFINAL", QDate(2027, 6, 22)},
         {"SABADOLECT", false}});
  // The scratch tables the forms fill before printing the marked rows.
  tav::data::createScratchTable(
      ctx.Bases, "TavTerminal", "TempObs0",
      {FieldDef::N("ABREVNUM", 4), FieldDef::C("ABREVOBS", 3), FieldDef::C("OBSERVAC", 70)},
      {etiqueta("ABREVOBS")});
  // The number printed for a marked row is its ABREVNUM. This one prints as 2 although it is the
  // only row of its table, whereas the full listing counts its rows from 1.
  anade("TavTerminal", "TempObs0",
        {{"ABREVNUM", 2}, {"ABREVOBS", "NTR"}, {"OBSERVAC", "No trae el material"}});
  tav::data::createScratchTable(
      ctx.Bases, "TavTerminal", "TempCom0",
      {FieldDef::N("ABREVNUM", 4), FieldDef::C("ABREVCOM", 3), FieldDef::M("COMENTAR")},
      {etiqueta("ABREVCOM")});
  // As with the observations, the stored 7 is what prints. C1 and C2 exist only in COMENTAR, so
  // finding either would mean that the template read the full table.
  anade("TavTerminal", "TempCom0",
        {{"ABREVNUM", 7}, {"ABREVCOM", "C7"}, {"COMENTAR", "Muestra interés por la lectura."}});

  struct Caso {
    const char* plantilla;
    const char* titulo;
    QStringList filas;     // in order
    QStringList ausentes;  // rows that must not print
  };
  const Caso casos[] = {
      {"PAISES.TLD",
       "Países y Nacionalidades",
       {"País", "Código", "Nacionalidad", "ALEMANIA", "276", "ALEMANA", "ESPAÑA", "724", "ESPAÑOLA",
        "PERÚ", "PERUANA", "Total de países: 3"},
       {}},
      {"VIASTIPO.TLD",
       "Tipos de Vía Pública",
       {"Código", "Tipo de vía pública", "AV", "AVENIDA", "PZ", "PLAZA"},
       {}},
      {"OBSERVAC.TLD",
       "Observaciones",
       {"Nº", "Abrev.", "Contenido de la Observación", "1", "AÑO", "Mejora a lo largo del año", "2",
        "NTR", "No trae el material"},
       {}},
      {"OBSERV_0.TLD",
       "Observaciones seleccionadas",
       {"Nº", "2", "NTR", "No trae el material"},
       {"AÑO"}},
      {"COMENTAR.TLD",
       "Comentarios",
       {"Código", "Contenido", "1", "C1", "Participa con interés en clase.", "2", "C2",
        "Debe repasar la ortografía.", "Lee con atención."},
       {}},
      {"COMENT_0.TLD",
       "Comentarios seleccionados",
       {"7", "C7", "Muestra interés por la lectura."},
       {"C1", "C2"}},
      {"NOLECTIV.TLD",
       "Días No Lectivos",
       {"Inicio de Curso: 09/09/2026", "Final de Curso: 22/06/2027", "Sábados lectivos: No",
        "Desde", "Hasta", "Descripción", "12/10/2026", "12/10/2026", "Día de la Hispanidad",
        "22/12/2026", "07/01/2027", "Navidad"},
       {"08/09/2025"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.plantilla);
    const QString texto = textoPdf(informe(QString::fromUtf8(c.plantilla)));
    // The rows are placed between the title and the page number, so the order check also proves
    // that they print below the heading and above the foot.
    QStringList esperado = {"IES Castillo de Peñafiel",
                            "Fecha: " + QDate::currentDate().toString("dd/MM/yyyy"),
                            QString::fromUtf8(c.titulo)};
    esperado << c.filas << "Página 1 de 1";
    EXPECT_TRUE(enOrden(texto, esperado));
    // Rows that must stay out need a check of their own, because the order check lets through text
    // that is not in its list.
    for (const QString& a : c.ausentes) EXPECT_FALSE(texto.contains(a)) << a.toStdString();
  }
}

TEST_F(ListadosTest, GradeCodesPrintEachLevelAndTypeListedInTheScratchTable) {
  crea("data", "NIVELES");
  anade("TavDatos", "NIVELES",
        {{"NIVELES", "ESO"}, {"DESCRIPCIO", "Educación Secundaria Obligatoria"}});
  crea("data", "NOTAS");
  auto nota = [&](const char* nivel, const char* tipo, const char* clave, const char* abrev,
                  const char* desc, bool aprobada, double valor, double min, double max) {
    // The joined keys are built here without padding: ESO and 1 give NIVTIP ESO1, and adding S
    // gives NIVTIPCLAV ESO1S. A grade is expected under the scratch row that holds the same
    // NIVTIP.
    const QString nt = QString::fromLatin1(nivel) + tipo;
    anade("TavDatos", "NOTAS",
          {{"NIVEL", nivel},
           {"TIPO", tipo},
           {"CLAVE", clave},
           {"ABREVNOTA", abrev},
           {"DESCRIPCIO", desc},
           {"APROBADA", aprobada},
           {"VALOR", valor},
           {"MINIMO", min},
           {"MAXIMO", max},
           {"NIVTIP", nt},
           {"NIVTIPCLAV", nt + clave}});
  };
  nota("ESO", "1", "S", "SOB", "SOBRESALIENTE", true, 9.5, 9, 10);
  nota("ESO", "1", "I", "INS", "INSUFICIENTE", false, 3, 0, 4.99);
  nota("ESO", "6", "A", "APTO", "APTO EN RECUPERACIÓN", true, 5, 5, 10);
  // No scratch row holds BACH1, so this grade has nothing to print under and NOTABLE must not
  // appear.
  nota("BACH", "1", "N", "NOT", "NOTABLE", true, 7.5, 7, 8.99);
  // The form lists each level and type once; here only ESO's.
  tav::data::createScratchTable(ctx.Bases, "TavTerminal", "TempDNot",
                                {FieldDef::C("NIVEL", 5), FieldDef::C("TIPO", 1),
                                 FieldDef::C("TIPO_DESC", 45), FieldDef::C("NIVTIP", 6)},
                                {etiqueta("NIVEL"), etiqueta("NIVTIP")});
  anade("TavTerminal", "TempDNot",
        {{"NIVEL", "ESO"}, {"TIPO", "6"}, {"TIPO_DESC", "Notas Tipo 6"}, {"NIVTIP", "ESO6"}});
  anade("TavTerminal", "TempDNot",
        {{"NIVEL", "ESO"}, {"TIPO", "1"}, {"TIPO_DESC", "Notas Tipo 1"}, {"NIVTIP", "ESO1"}});

  const QString texto = textoPdf(informe("NOTAS.TLD"));
  EXPECT_TRUE(enOrden(texto, {"IES Castillo de Peñafiel",
                              "Definición de Calificaciones",
                              "Nivel: ESO - Educación Secundaria Obligatoria",
                              "Notas Tipo 1",
                              "Clave",
                              "Abrev.",
                              "Descripción",
                              "Aprob.",
                              "Valor",
                              "Mín.",
                              "Máx.",
                              "I",
                              "INS",
                              "INSUFICIENTE",
                              "No",
                              "3,00",
                              "0,00",
                              "4,99",
                              "S",
                              "SOB",
                              "SOBRESALIENTE",
                              "Sí",
                              "9,50",
                              "9,00",
                              "10,00",
                              "Notas Tipo 6",
                              "APTO",
                              "APTO EN RECUPERACIÓN",
                              "Página 1 de 1"}));
  EXPECT_FALSE(texto.contains("NOTABLE"));
  // Types 1 and 6 belong to the same level, whose heading must print once for both and not once
  // for each.
  EXPECT_EQ(texto.count("Nivel: ESO"), 1);
}

TEST_F(ListadosTest, EvaluationsPrintByLevelWithTheirDatesPerCourse) {
  crea("data", "NIVELES");
  anade("TavDatos", "NIVELES",
        {{"NIVELES", "ESO"}, {"DESCRIPCIO", "Educación Secundaria Obligatoria"}});
  anade("TavDatos", "NIVELES", {{"NIVELES", "BACH"}, {"DESCRIPCIO", "Bachillerato"}});
  crea("data", "EVALUACI");
  crea("data", "EVALDATE");
  auto evaluacion = [&](const char* nivel, const char* clave, const char* desc, const char* tipo) {
    // NIVELCLAVE pads the level to five characters before the key, so ESO and 1 give "ESO", two
    // blanks and "1". The dates build NIVEVAL in the same way, and the two must agree for a date
    // to print under its evaluation.
    anade("TavDatos", "EVALUACI",
          {{"NIVEL", nivel},
           {"CLAVE", clave},
           {"DESCRIPCIO", desc},
           {"TIPO", tipo},
           {"NIVELCLAVE", QString::fromLatin1(nivel).leftJustified(5) + clave}});
  };
  // The three types print as words: an empty one as "normal", O as "Ordinaria Final" and E as
  // "Extraordinaria Final".
  evaluacion("ESO", "1", "PRIMERA EVALUACIÓN", "");
  evaluacion("ESO", "F", "FINAL ORDINARIA", "O");
  evaluacion("BACH", "EX", "EXTRAORDINARIA", "E");
  auto fecha = [&](const char* nivel, const char* clave, const char* curso, QDate dia, bool notas) {
    // For BACH and EX this gives "BACH EX", seven characters. NIVEVALCUR pads that to eight before
    // the course, giving "BACH EX 1"; without the padding, keys of one and of two characters would
    // put the course in different places.
    const QString nc = QString::fromLatin1(nivel).leftJustified(5) + clave;
    anade("TavDatos", "EVALDATE",
          {{"CURSO", curso},
           {"FECHA", dia},
           {"ABRENOTA", notas},
           {"ABRERECUP", false},
           {"NIVEVAL", nc},
           {"NIVEVALCUR", nc.leftJustified(8) + curso}});
  };
  // Course 2 is added before course 1, but its date is expected second, so the dates cannot simply
  // follow the order of entry.
  fecha("ESO", "1", "2", QDate(2026, 12, 18), true);
  fecha("ESO", "1", "1", QDate(2026, 12, 17), false);
  fecha("BACH", "EX", "1", QDate(2027, 6, 25), true);

  const QString texto = textoPdf(informe("EVALUAC.TLD"));
  EXPECT_TRUE(enOrden(texto, {"Definición de Evaluaciones",
                              "Nivel: BACH - Bachillerato",
                              "Clave",
                              "Descripción",
                              "Tipo",
                              "EX",
                              "EXTRAORDINARIA",
                              "Extraordinaria Final",
                              "Curso",
                              "Fecha",
                              "Abierto Notas",
                              "Abierto Not.Recup.",
                              "1",
                              "25/06/2027",
                              "Sí",
                              "No",
                              "Nivel: ESO - Educación Secundaria Obligatoria",
                              "1",
                              "PRIMERA EVALUACIÓN",
                              "normal",
                              "17/12/2026",
                              "No",
                              "18/12/2026",
                              "Sí",
                              "F",
                              "FINAL ORDINARIA",
                              "Ordinaria Final",
                              "Página 1 de 1"}));
  EXPECT_EQ(texto.count("25/06/2027"), 1);  // each date only under its own evaluation
}

TEST_F(ListadosTest, ATemplateOverAnEmptyTablePrintsItsHeadingsOnly) {
  crea("data", "PAISES");
  const Document doc = GeneraInforme(ctx, plantilla("PAISES.TLD"));
  // A table without rows still gives one page, with its headings and a total of 0, and not an
  // empty document.
  ASSERT_EQ(doc.pageCount(), 1);
  const QString texto = textoPdf(doc);
  EXPECT_TRUE(enOrden(texto, {"IES Castillo de Peñafiel", "Países y Nacionalidades", "País",
                              "Código", "Nacionalidad", "Total de países: 0", "Página 1 de 1"}));
}

TEST_F(ListadosTest, LongListsRepeatTheHeadingsOnEveryPage) {
  crea("data", "VIASTIPO");
  // The codes run from 10 to 89. With two digits in each, sorting as text is also sorting by
  // number, so VÍA 10 must open the first page and VÍA 89 close the second.
  for (int i = 0; i < 80; ++i)
    anade("TavDatos", "VIASTIPO",
          {{"CODIGO", QString::number(10 + i)}, {"VIATIPO", QString("VÍA %1").arg(10 + i)}});
  const Document doc = GeneraInforme(ctx, plantilla("VIASTIPO.TLD"));
  // An assertion and not an expectation, because both pages are indexed below and a shorter
  // document would be read past its end.
  ASSERT_EQ(doc.pageCount(), 2);
  // The extracted text has a form feed between pages, which lets each page be checked for its own
  // headings and its own number.
  const QStringList paginas = textoPdf(doc).split('\f');
  EXPECT_TRUE(enOrden(paginas[0], {"IES Castillo de Peñafiel", "Tipos de Vía Pública", "Código",
                                   "VÍA 10", "Página 1 de 2"}));
  EXPECT_TRUE(enOrden(paginas[1], {"IES Castillo de Peñafiel", "Tipos de Vía Pública", "Código",
                                   "VÍA 89", "Total de tipos de vía: 80", "Página 2 de 2"}));
  // The page file the listings window prints and previews holds the same pages, page counts
  // written in after the last page included.
  const tav::report::PageFile enFichero = GeneraInformeEnFichero(ctx, plantilla("VIASTIPO.TLD"));
  ASSERT_EQ(enFichero.pageCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(enFichero.page(i).texts(), doc.pages[size_t(i)].texts());
}

// A listing is laid out in the wait window, which names the report and counts its rows; a
// report that cannot be laid out reaches the caller as its Spanish error with no pages left
// behind.
TEST_F(ListadosTest, AListingIsLaidOutInTheWaitWindowAndAFailureLeavesNothing) {
  crea("data", "VIASTIPO");
  for (int i = 0; i < 300; ++i)
    anade("TavDatos", "VIASTIPO",
          {{"CODIGO", QString::number(100 + i)}, {"VIATIPO", QString("VÍA %1").arg(100 + i)}});
  QString texto;
  // The maximum starts at -1, a value the bar is not expected to have, so a wait window that was
  // never seen fails the checks below.
  int mayor = 0, maximo = -1;
  QTimer muestreo;
  // The layout call returns only when its work is done, so the window has to be watched from
  // inside it. A timer with an interval of 0 fires whenever events are processed during the
  // layout.
  QObject::connect(&muestreo, &QTimer::timeout, [&] {
    // With no modal window, or one of another class, the cast gives null and the tick changes
    // nothing.
    if (auto* espera = qobject_cast<TWaitForm*>(QApplication::activeModalWidget())) {
      texto = espera->findChild<QLabel*>()->text();
      // Keeps the highest value seen, so the final check does not depend on what the last sample
      // happened to read.
      mayor = std::max(mayor, espera->BarraProgreso->value());
      maximo = espera->BarraProgreso->maximum();
    }
  });
  muestreo.start(0);
  const tav::report::PageFile paginas = GeneraInformeEnFichero(ctx, plantilla("VIASTIPO.TLD"));
  EXPECT_GT(paginas.pageCount(), 1);
  EXPECT_EQ(texto, "Preparando VIASTIPO.TLD...");
  // One step for each of the 300 rows of VIASTIPO.
  EXPECT_EQ(maximo, 300);
  EXPECT_EQ(mayor, 300);  // the bar ends full

  // Its table gone: the error reaches the caller, the window is gone and no page file stays.
  const auto informes = [] {
    return QDir(QDir::tempPath()).entryList({"tav-informe-*"}, QDir::Files);
  };
  // The temporary folder may already hold files with such names, so the list is compared with the
  // one taken before the failure and is not expected to be empty.
  const QStringList antes = informes();
  QFile::remove(ctx.PathDatos + "/VIASTIPO.DBF");
  EXPECT_THROW(GeneraInformeEnFichero(ctx, plantilla("VIASTIPO.TLD")), tav::dbf::DbfError);
  // The exception has to close the wait window on its way out; a modal window left behind would go
  // on blocking the others.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(informes(), antes);
}

// ---- redirection of database names ----

TEST_F(ListadosTest, OnlyTheExactStoredNamesAreRedirected) {
  struct Caso {
    QString guardado, abierto;
  };
  // Two stored names lead to a database, and only when written exactly so: other case or a final
  // backslash is enough to miss. TavFotos and tavdatos already name databases and stay as written.
  // The rest are taken as paths and become folders under the installation's root, as C:\TAV\C2026
  // becomes c/TAV/C2026.
  const Caso casos[] = {
      {"TAVAliasDB", "TavDatos"},
      {"C:\\TAV32P", "TavTerminal"},
      {"tavaliasdb", ctx.Raiz.hostPath("tavaliasdb")},
      {"TAVALIASDB", ctx.Raiz.hostPath("TAVALIASDB")},
      {"c:\\tav32p", ctx.Raiz.hostPath("c:\\tav32p")},
      {"C:\\TAV32P\\", ctx.Raiz.hostPath("C:\\TAV32P\\")},
      {"TavFotos", "TavFotos"},
      {"tavdatos", "tavdatos"},  // a named database, whose names never mind case
      {"C:\\TAV\\C2026", raiz.filePath("c/TAV/C2026")},
  };
  for (const Caso& c : casos) {
    DatasetDef d;
    d.database = c.guardado;
    RedirigeBaseDatos(ctx, d);
    EXPECT_EQ(d.database, c.abierto) << c.guardado.toStdString();
  }
}

TEST_F(ListadosTest, ATemplateNamingTheAliasInLowerCaseFindsNoTable) {
  crea("data", "PAISES");
  anade("TavDatos", "PAISES", {{"PAIS", "ESPAÑA"}});
  QFile original(plantilla("PAISES.TLD"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(original.readAll());
  // Should the shipped template not hold this exact pair of attributes, nothing would be replaced,
  // the copy would open PAISES as usual and the test would end in FAIL.
  xml.replace("database=\"TAVAliasDB\" table=\"PAISES\"",
              "database=\"tavaliasdb\" table=\"PAISES\"");
  QFile copia(plantilla("PAISMIN.TLD"));
  ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
  copia.write(xml.toUtf8());
  // Closing writes out what is still buffered; the layout opens the same file by name just below.
  copia.close();
  try {
    GeneraInforme(ctx, plantilla("PAISMIN.TLD"));
    FAIL() << "opened a table through a name that is not redirected";
  } catch (const tav::report::ReportError& e) {
    // Taken as a folder, which no template may read: refused, naming what the template holds.
    EXPECT_TRUE(e.message().contains("«PAISES» en «tavaliasdb»")) << e.message().toStdString();
  }
}

// ---- the settings file and the routines of the main window ----

TEST_F(ListadosTest, PreparaQRDesignIniWritesTheReportExtensionInTheWorkstationFolder) {
  // The program folder's settings are the start of the workstation's; the folder is read-only.
  const QString comun = ctx.PathPrograma + "QRDESIGN.INI";
  {
    // The inner scope closes the file, and so writes it out, before its permissions are taken
    // away.
    QFile f(comun);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nReportFileExtension=.QR2\r\nIdioma=SPA\r\n");
  }
  const auto permisos = QFile(ctx.PathPrograma).permissions();
  QFile(comun).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  // Without the write permission no file can be created in the folder. The execute permission
  // stays, because without it the settings inside could not even be opened for reading.
  QFile(ctx.PathPrograma).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // The macro catches an exception as well as reporting it, so the next line runs in either case
  // and the folder gets its permissions back.
  EXPECT_NO_THROW(PreparaQRDesignIni(ctx));
  QFile(ctx.PathPrograma).setPermissions(permisos);
  EXPECT_EQ(QDir::cleanPath(QFileInfo(RutaQRDesignIni(ctx)).path()),
            QDir::cleanPath(ctx.PathTerminal));
  const tav::core::IniFile ini(RutaQRDesignIni(ctx));
  // The key has been replaced while Idioma has come across from the shared file, so the
  // workstation's file started as a copy and not as an empty one.
  EXPECT_EQ(ini.readString("General", "ReportFileExtension"), ".inf");
  EXPECT_EQ(ini.readString("General", "Idioma"), "SPA");
  // The shared file is left as it was.
  EXPECT_EQ(tav::core::IniFile(comun).readString("General", "ReportFileExtension"), ".QR2");
  // Run again over the workstation's own file: the key is written again, nothing else changes.
  tav::core::IniFile(RutaQRDesignIni(ctx)).writeString("General", "ReportFileExtension", ".x");
  PreparaQRDesignIni(ctx);
  EXPECT_EQ(tav::core::IniFile(RutaQRDesignIni(ctx)).readString("General", "ReportFileExtension"),
            ".inf");
}

// ---- calculated fields ----

TEST_F(ListadosTest, AsegurarCampoCalculadoKeepsAnyExistingFieldAndAddsMissingOnes) {
  crea("data", "PAISES");
  tav::data::TableDataset ds(&ctx.Bases);
  ds.setDatabaseName("TavDatos");
  ds.setTableName("PAISES");
  ds.open();
  QObject form;

  tav::data::Field* pais = ds.findField("PAIS");
  // The name is found whatever its case, and the existing field wins over the request: asked for a
  // number of size 3, PAIS remains a character field read from the table.
  EXPECT_EQ(AsegurarCampoCalculado(&form, &ds, "pais", FieldType::Numeric, 3), pais);
  EXPECT_EQ(pais->kind(), tav::data::Field::Kind::Data);
  EXPECT_EQ(pais->type(), FieldType::Character);

  // EDAD is not in the table, so this call adds it, to a dataset that is already open.
  tav::data::Field* edad = AsegurarCampoCalculado(&form, &ds, "EDAD", FieldType::Numeric, 3);
  ASSERT_NE(edad, nullptr);
  EXPECT_EQ(edad->kind(), tav::data::Field::Kind::Calculated);
  EXPECT_EQ(edad->type(), FieldType::Numeric);
  EXPECT_EQ(edad->size(), 3);
  // A second request returns the same field, and the type and size it asks for are ignored: EDAD
  // stays numeric.
  EXPECT_EQ(AsegurarCampoCalculado(&form, &ds, "EDAD", FieldType::Character, 20), edad);
  EXPECT_EQ(edad->type(), FieldType::Numeric);

  // Counted after EDAD was added. The three calls that follow lack a type, a name or a dataset;
  // each must return null and leave the count as it is.
  const int campos = ds.fieldCount();
  EXPECT_EQ(AsegurarCampoCalculado(&form, &ds, "OTRO", std::nullopt, 10), nullptr);
  EXPECT_EQ(AsegurarCampoCalculado(&form, &ds, "  ", FieldType::Character, 10), nullptr);
  EXPECT_EQ(AsegurarCampoCalculado(&form, nullptr, "EDAD", FieldType::Numeric, 3), nullptr);
  EXPECT_EQ(ds.fieldCount(), campos);
}

}  // namespace
