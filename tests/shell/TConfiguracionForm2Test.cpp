// School years: the school-years form, choosing a year, new years' folders and their rows, on a
// temporary installation made from the built templates.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "BuildFolders.h"
#include "ClaveTestSupport.h"
#include "Instalacion.h"
#include "ServiciosGrabados.h"
#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "core/Files.h"
#include "core/IniFile.h"
#include "core/PlainFolder.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "shell/Clave.h"
#include "shell/CursosEscolares.h"
#include "shell/SelectorCarpetas.h"
#include "shell/TConfiguracionForm2.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

using tav::data::TableDataset;

// The built templates themselves. The form works from the copy that SetUp puts under the program
// folder, so a test that spoils a template must do it there and leave this folder alone.
const QString kDbrefer = tavtest::binaryDir() + "/programa/dbrefer";

// Every production index of a folder agrees with its table.
QStringList indicesRotos(const QString& carpeta) {
  // Returns one line for each index that disagrees with its table, and an empty list when all
  // agree, so a failing test can print the list. Tables without an MDX file are not looked at.
  QStringList rotos;
  for (const QFileInfo& mdx : QDir(carpeta).entryInfoList({QStringLiteral("*.MDX")}, QDir::Files)) {
    auto t = tav::dbf::Table::open(
        mdx.path() + QLatin1Char('/') + mdx.completeBaseName() + QStringLiteral(".DBF"),
        {tav::dbf::OpenMode::ReadOnly});
    // An MDX file on disk whose table opens without an index counts as broken too.
    if (!t->index()) {
      rotos << mdx.fileName() + QStringLiteral(": sin índice");
      continue;
    }
    // The index compares its keys with the records themselves: the lambda gives it the raw bytes
    // of a record by its number.
    const QString p =
        t->index()->check(t->recordCount(), [&t](std::uint32_t r) { return t->read(r).raw(); });
    if (!p.isEmpty()) rotos << mdx.fileName() + QStringLiteral(": ") + p;
  }
  return rotos;
}

// Names in capitals and sorted, so two folders with the same tables give equal lists whatever
// order the disk returns them in.
QStringList tablas(const QString& carpeta) {
  QStringList r;
  for (const QFileInfo& f : QDir(carpeta).entryInfoList({QStringLiteral("*.DBF")}, QDir::Files))
    r << f.completeBaseName().toUpper();
  r.sort();
  return r;
}

// A context that counts how often the main window would apply the rights again.
struct Contexto : ContextoPrincipal {
  using ContextoPrincipal::ContextoPrincipal;
  // Only counts. A test can then tell a year that was selected (1) from a refused one (0).
  void AplicarDerechosYTitulo() override { ++derechosAplicados; }
  int derechosAplicados = 0;
};

// The installation before any year is chosen: the program folder with the templates and the
// centres A and B, the workstation folder with an empty CONFIGUR; the main window's context on it.
class CursosEscolares : public tavtest::Instalacion {
 protected:
  // The order matters: the paths are set first, then CENTROS and CONFIGUR are copied with their
  // indexes, then the databases are pointed at the paths, and only then are rows added.
  void SetUp() override {
    ASSERT_TRUE(QFileInfo(kDbrefer).isDir()) << "build the dbrefer target first";
    ctx.emplace(tav::core::InstallRoot(raiz.path()));
    servicios = &tavtest::ServiciosGrabados::en(*ctx);
    ctx->PathPrograma = p.PathPrograma;
    ctx->PathTerminal = p.PathTerminal;
    const QString dbrefer = copiarDbrefer();
    // CopiaFichero takes the destination first. PathPrograma already ends in a separator; after
    // PathTerminal, below, one is added.
    for (const char* f : {"CENTROS.DBF", "CENTROS.MDX"})
      tav::core::CopiaFichero(ctx->PathPrograma + QString::fromLatin1(f),
                              dbrefer + QStringLiteral("/programa/") + QString::fromLatin1(f));
    for (const char* f : {"CONFIGUR.DBF", "CONFIGUR.MDX"})
      tav::core::CopiaFichero(ctx->PathTerminal + QLatin1Char('/') + QString::fromLatin1(f),
                              dbrefer + QLatin1Char('/') + QString::fromLatin1(f));
    ctx->ApuntarBases();
    fila(ctx->PathPrograma, "CENTROS", {{"ID_CENTRO", "A"}, {"NOMBRE", "IES UNO"}});
    fila(ctx->PathPrograma, "CENTROS",
         {{"ID_CENTRO", "B"}, {"NOMBRE", QString::fromUtf8("IES DOS ÑANDÚ")}});
  }

  using Valores = std::initializer_list<std::pair<const char*, QVariant>>;
  // Appends one row through a dataset of its own, which is gone when the function returns. The
  // folder is given as the database name, so this works for any year, not just the one the context
  // points at.
  static void fila(const QString& carpeta, const char* tabla, Valores valores) {
    TableDataset ds;
    ds.setDatabaseName(carpeta);
    ds.setTableName(QString::fromLatin1(tabla));
    ds.open();
    ds.append();
    for (const auto& [campo, valor] : valores)
      ds.field(QString::fromLatin1(campo))->setValue(valor);
    ds.post();
  }

  // Turns a path as CONFIGUR stores it, such as C:\TAV\A2025, into the cleaned path on this
  // machine, without a closing separator, so that it can be compared as text.
  QString host(const QString& guardada) const {
    return QDir::cleanPath(ctx->Raiz.hostPath(guardada));
  }

  // A year's folder made from the templates, with its CONFIGUR row.
  QString curso(int ano, const char* centro, const QString& ruta, bool actual,
                const QString& distrito = {}) {
    // The folder is made at the host path, but the row keeps the path as written. For 2025 and
    // centre A the row's key ANO_CENTRO is "2025A". Nothing here stops two rows from being current
    // at once, and some tests use that.
    const QString carpeta = host(ruta);
    CrearCursoVacio(kDbrefer, carpeta);
    fila(ctx->PathTerminal, "CONFIGUR",
         {{"ANO", ano},
          {"ID_CENTRO", centro},
          {"ANO_CENTRO", AnoCentro(ano, QString::fromLatin1(centro))},
          {"PATHDATOS", ruta},
          {"DISTRITO", distrito},
          {"ACTUAL", actual}});
    return carpeta;
  }

  // A pupil with everything a new year has to reset: group, option, marks in NUM6 and NUM7, and
  // both flags. TNCG joins shift, level, course and group ("DESO1A" for group A), and TNCGAAN adds
  // surnames and name to it. All pupils share one name and differ by EXPED.
  void alumno(const QString& carpeta, int exped, const char* grupo = "A") {
    fila(carpeta, "ALUMNOS",
         {{"EXPED", QString::number(exped)},
          {"APELLIDO1", QString::fromUtf8("PEÑA")},
          {"APELLIDO2", "RUIZ"},
          {"NOMBRE", "ANA"},
          {"TURNO", "D"},
          {"NIVEL", "ESO"},
          {"CURSO", "1"},
          {"GRUPO", grupo},
          {"OPCION", "A"},
          {"NUM6", 3},
          {"NUM7", 4},
          {"REPITE", true},
          {"AGOTACONV", true},
          {"TNCG", QString("DESO1") + grupo},
          {"TNCGAAN", QString("DESO1") + grupo + QString::fromUtf8("PEÑARUIZANA")}});
  }

  // CONFIGUR as stored: "2025A:1" for a current row, in record order.
  QStringList filasConfigur() const {
    // Reads the table file and not the form's dataset, so only what has been posted shows.
    QStringList r;
    auto t = tav::dbf::Table::open(RutaConfigur(*ctx), {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t i = 1; i <= t->recordCount(); ++i) {
      // A deleted record keeps its place in the file until the table is packed, so it has to be
      // skipped by hand.
      if (t->isDeleted(i)) continue;
      const auto rec = t->read(i);
      r << rec.value(QStringLiteral("ANO_CENTRO")).toString().trimmed() + QLatin1Char(':') +
               QString::number(rec.value(QStringLiteral("ACTUAL")).toBool());
    }
    return r;
  }

  // Optional because it needs the temporary root, which is at hand only in SetUp.
  std::optional<Contexto> ctx;
  tavtest::ServiciosGrabados* servicios = nullptr;
};

TEST_F(CursosEscolares, SeleccionarRepointsTheYearWithoutRestart) {
  curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  const QString b =
      curso(2026, "B", QStringLiteral("C:\\TAV\\B2026"), false, QStringLiteral("NORTE"));
  // Chosen to tell text from number: as text "999" is the highest and would give 1000, a number
  // already taken. As numbers the highest is 1000 and the next one 1001.
  for (int e : {998, 999, 1000}) alumno(b, e);
  // CURSOACAD starts with a wrong text, to show that selecting the year writes it again from ANO.
  fila(b, "CENTRO", {{"NOMBRE", "IES DOS"}, {"CURSOACAD", "otro texto"}});
  tav::dbf::Table::remove(b + QStringLiteral("/EXPED.DBF"));  // selecting seeds a missing store

  TConfiguracionForm2 f(*ctx);
  EXPECT_EQ(f.CentroElegido(), "A");
  // The form opens on the centre of the current year, A, and lists only that centre's years, so B
  // has to be chosen before its 2026 row can be selected.
  f.ElegirCentro(QStringLiteral("B"));
  ASSERT_EQ(f.Configur->field(QStringLiteral("ANO_CENTRO"))->asString().trimmed(), "2026B");
  f.ArchivarBotonClick();

  EXPECT_EQ(ctx->derechosAplicados, 1);
  EXPECT_EQ(ctx->PathDatos, b);
  EXPECT_EQ(QDir::cleanPath(ctx->PathFotos), b + QStringLiteral("/Fotos"));
  EXPECT_EQ(ctx->IdCentro, "B");
  EXPECT_EQ(ctx->Ano, 2026);
  EXPECT_EQ(ctx->Distrito, "NORTE");
  EXPECT_EQ(ctx->Bases.path(tav::data::kTavDatos), b);
  EXPECT_EQ(QDir::cleanPath(ctx->Bases.path(tav::data::kTavFotos)), b + QStringLiteral("/Fotos"));
  // The mark moves: the old year loses it in the same step, leaving one current row.
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:0", "2026B:1"}));
  EXPECT_EQ(CursoActual(*ctx)->IdCentro, "B");

  // Tables opened afterwards through TavDatos read the new year.
  TableDataset centro(&ctx->Bases);
  // Opened by the name TavDatos through the context's databases, where the other tables of this
  // test are opened by folder. This is what shows that the name now leads to the new year.
  centro.setDatabaseName(tav::data::kTavDatos);
  centro.setTableName(QStringLiteral("CENTRO"));
  centro.open();
  EXPECT_EQ(centro.field(QStringLiteral("CURSOACAD"))->asString().trimmed(), "2026-2027");

  // The record-number store is seeded with the highest number + 1, compared as numbers.
  TableDataset exped;
  exped.setDatabaseName(b);
  exped.setTableName(QStringLiteral("EXPED"));
  exped.open();
  ASSERT_EQ(exped.recordCount(), 1);
  EXPECT_EQ(exped.field(QStringLiteral("EXPED"))->asString().trimmed(), "1001");
  EXPECT_TRUE(exped.field(QStringLiteral("ULTIMO"))->asBoolean());
  EXPECT_TRUE(indicesRotos(b).isEmpty()) << indicesRotos(b).join('\n').toStdString();
}

TEST_F(CursosEscolares, SeleccionarRefusesAFolderThatIsNotAYearAndChangesNothing) {
  curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  // Written by hand because curso() would also make the folder, and this row must point to one
  // that does not exist.
  fila(ctx->PathTerminal, "CONFIGUR",
       {{"ANO", 2026},
        {"ID_CENTRO", "A"},
        {"ANO_CENTRO", "2026A"},
        {"PATHDATOS", "C:\\NO\\EXISTE"},
        {"ACTUAL", false}});
  TConfiguracionForm2 f(*ctx);
  ASSERT_TRUE(f.Configur->locate(QStringLiteral("ANO"), 2026));
  EXPECT_THROW(f.ArchivarBotonClick(), tav::data::ValidationError);
  EXPECT_EQ(ctx->derechosAplicados, 0);
  // No year had been chosen in the context before, so it must still be empty: the folder is
  // checked before anything is changed.
  EXPECT_TRUE(ctx->PathDatos.isEmpty());
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "2026A:0"}));
}

TEST_F(CursosEscolares, TheFirstCurrentRowInStoredOrderIsTheCurrentYear) {
  EXPECT_FALSE(CursoActual(*ctx));  // an empty table: the start-up shows the form
  // The later year is stored first and both are current, so neither the lowest year nor the last
  // row would give the expected answer.
  curso(2026, "B", QStringLiteral("C:\\TAV\\B2026"), true);
  curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  const auto actual = CursoActual(*ctx);
  ASSERT_TRUE(actual);
  EXPECT_EQ(actual->Ano, 2026);
  EXPECT_EQ(actual->IdCentro, "B");
  // The path comes back as stored, not as a path of this machine.
  EXPECT_EQ(actual->PathDatos, "C:\\TAV\\B2026");
}

TEST_F(CursosEscolares, ACurrentYearOfAnUnknownCentreIsReportedAndTheFormStaysUsable) {
  // CENTROS has only A and B.
  curso(2025, "Z", QStringLiteral("C:\\TAV\\Z2025"), true);
  TConfiguracionForm2 f(*ctx, nullptr, TConfiguracionForm2::Uso::Arranque);
  ASSERT_FALSE(sink->messages.isEmpty());
  EXPECT_EQ(sink->messages.last().text,
            QString::fromUtf8("Los Centros-filiales están mal definidos"));
  EXPECT_EQ(f.Configur->recordCount(), 1);  // every centre's rows until one is chosen
  EXPECT_FALSE(f.SalirDelPrograma());
  // isHidden() and not isVisible(): the form is never shown here, and a child of a window that is
  // not shown is not visible either way.
  EXPECT_FALSE(f.BotonSalirPrograma->isHidden());
  // The click only leaves the decision in SalirDelPrograma(); it is for the caller to read it and
  // end the program.
  f.BotonSalirPrograma->click();
  EXPECT_TRUE(f.SalirDelPrograma());
  EXPECT_TRUE(TConfiguracionForm2(*ctx).BotonSalirPrograma->isHidden());  // only at start-up
}

TEST_F(CursosEscolares, NewEmptyYearComesWholeFromTheTemplates) {
  curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  TConfiguracionForm2 f(*ctx);
  // One blank answer to the question about the origin year, which means an empty year.
  servicios->respuestas = {QString()};
  f.NuevoCurso(QStringLiteral("C:\\Cursos\\Nuevo\\C2027\\"));
  ASSERT_EQ(servicios->preguntas.size(), 1);
  EXPECT_EQ(servicios->preguntas[0].titulo, "Origen de los datos del nuevo curso");
  EXPECT_EQ(servicios->preguntas[0].texto, "AÑO de origen (en blanco, curso vacío):");
  // Made in the wait window, then said.
  EXPECT_EQ(sink->messages.last().text,
            "Se ha creado el curso nuevo en C:\\Cursos\\Nuevo\\C2027, con todas sus tablas "
            "vacías. Escriba su año en la lista.");

  const QString carpeta = host(QStringLiteral("C:\\Cursos\\Nuevo\\C2027"));
  ASSERT_TRUE(QFileInfo(carpeta).isDir());
  QStringList esperadas = tablas(kDbrefer);
  // The templates include the TEMP tables, which are not part of a year, so they are taken out of
  // the expected list.
  esperadas.erase(std::remove_if(esperadas.begin(), esperadas.end(),
                                 [](const QString& t) { return t.startsWith("TEMP"); }),
                  esperadas.end());
  EXPECT_EQ(tablas(carpeta), esperadas);
  EXPECT_TRUE(QDir(carpeta).entryList({QStringLiteral("TEMP*")}, QDir::Files).isEmpty());
  EXPECT_EQ(QDir(carpeta + QStringLiteral("/Fotos")).entryList(QDir::Files).size(), 9);
  EXPECT_TRUE(indicesRotos(carpeta).isEmpty()) << indicesRotos(carpeta).join('\n').toStdString();
  EXPECT_TRUE(indicesRotos(carpeta + QStringLiteral("/Fotos")).isEmpty());
  // The trailing separator is dropped; the year is typed afterwards; the old current year stays.
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "9999A:1"}));
  ASSERT_TRUE(f.Configur->locate(QStringLiteral("ANO"), 9999));
  EXPECT_EQ(f.Configur->field(QStringLiteral("PATHDATOS"))->asString().trimmed(),
            "C:\\Cursos\\Nuevo\\C2027");

  // Typing the year in the list gives the row its key.
  f.Configur->edit();
  // ANO_CENTRO follows ANO: "9999A" becomes "2027A" with no other field touched.
  f.Configur->field(QStringLiteral("ANO"))->setValue(2027);
  f.Configur->post();
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "2027A:1"}));
}

TEST_F(CursosEscolares, NewYearFromAnOriginYearStartsTheYearAfterIt) {
  const QString origen =
      curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true, QStringLiteral("SUR"));
  {
    // A dataset in a block of its own, so it is closed before the form opens the same table.
    // SABADOLECT is set to see it carried over to the new year's row.
    TableDataset c;
    c.setDatabaseName(ctx->PathTerminal);
    c.setTableName(QStringLiteral("CONFIGUR"));
    c.open();
    c.edit();
    c.field(QStringLiteral("SABADOLECT"))->setValue(true);
    c.post();
  }
  for (int e : {998, 999, 1000}) alumno(origen, e, "B");
  // ALUMNOT has to start empty in the new year; this row shows that it is emptied there and not in
  // the origin.
  fila(origen, "ALUMNOT", {{"EXPED", "998"}});
  // 500 is a number left free and 1001 the next one to give, marked by ULTIMO.
  fila(origen, "EXPED", {{"EXPED", "500"}, {"ULTIMO", false}});
  fila(origen, "EXPED", {{"EXPED", "1001"}, {"ULTIMO", true}});
  // A file that is no table, to show that the copy takes the rest of the folder too.
  tav::core::IniFile(origen + QStringLiteral("/DOC.INI")).writeString("Estudios", "ESO", "E.S.O.");

  TConfiguracionForm2 f(*ctx);
  servicios->respuestas = {QStringLiteral("2025")};
  // The wait window names each stage and counts its steps: the files, then the pupils.
  QMap<QString, int> totales;
  QTimer muestreo;
  QObject::connect(&muestreo, &QTimer::timeout, [&] {
    if (auto* espera = qobject_cast<tav::common::TWaitForm*>(QApplication::activeModalWidget()))
      totales[espera->findChild<QLabel*>()->text()] = espera->BarraProgreso->maximum();
  });
  // An interval of 0 fires whenever the event loop has nothing else to do, so the stages are
  // sampled while NuevoCurso, which does not return until the year is made, keeps the wait window
  // going.
  muestreo.start(0);
  f.NuevoCurso(QStringLiteral("C:\\TAV\\A2026"));
  muestreo.stop();
  EXPECT_EQ(sink->messages.last().text,
            "Se ha creado el curso 2026 en C:\\TAV\\A2026, con los datos del curso 2025.");
  // One step for each file directly in the origin folder, hidden ones included; the photographs'
  // folder is not counted.
  EXPECT_EQ(totales.value("Copiando las tablas..."),
            QDir(origen).entryList(QDir::Files | QDir::Hidden).size());
  EXPECT_EQ(totales.value("Preparando los alumnos..."), 3);

  const QString carpeta = host(QStringLiteral("C:\\TAV\\A2026"));
  EXPECT_EQ(tablas(carpeta), tablas(origen));
  EXPECT_TRUE(indicesRotos(carpeta).isEmpty()) << indicesRotos(carpeta).join('\n').toStdString();
  EXPECT_EQ(tav::core::IniFile(carpeta + QStringLiteral("/DOC.INI")).readString("Estudios", "ESO"),
            "E.S.O.");
  EXPECT_EQ(tav::data::countOf(tav::data::Databases(), carpeta, QStringLiteral("ALUMNOT")), 0);
  EXPECT_EQ(tav::data::countOf(tav::data::Databases(), origen, QStringLiteral("ALUMNOT")), 1);

  TableDataset alumnos;
  alumnos.setDatabaseName(carpeta);
  alumnos.setTableName(QStringLiteral("ALUMNOS"));
  alumnos.open();
  EXPECT_EQ(alumnos.recordCount(), 3);
  alumnos.forEachRow([&] {
    EXPECT_TRUE(alumnos.field(QStringLiteral("GRUPO"))->isNull());
    EXPECT_TRUE(alumnos.field(QStringLiteral("OPCION"))->isNull());
    EXPECT_TRUE(alumnos.field(QStringLiteral("NUM6"))->isNull());
    EXPECT_TRUE(alumnos.field(QStringLiteral("NUM7"))->isNull());
    EXPECT_FALSE(alumnos.field(QStringLiteral("REPITE"))->asBoolean());
    EXPECT_FALSE(alumnos.field(QStringLiteral("AGOTACONV"))->asBoolean());
    // The keys are made again without the group: "DESO1B" becomes "DESO1", and the longer key
    // loses the same letter in its middle.
    EXPECT_EQ(alumnos.field(QStringLiteral("TNCG"))->asString().trimmed(), "DESO1");
    EXPECT_EQ(alumnos.field(QStringLiteral("TNCGAAN"))->asString().trimmed(),
              QString::fromUtf8("DESO1PEÑARUIZANA"));
    return true;
  });

  // One next number, the highest + 1; the free number of the origin stays free.
  TableDataset exped;
  exped.setDatabaseName(carpeta);
  exped.setTableName(QStringLiteral("EXPED"));
  // With this tag the rows come in the order of EXPED as text, so "1001" stands before "500" in
  // the list expected below.
  exped.setTagName(QStringLiteral("EXPED"));
  exped.open();
  QStringList filas;
  exped.forEachRow([&] {
    filas << exped.field(QStringLiteral("EXPED"))->asString().trimmed() +
                 (exped.field(QStringLiteral("ULTIMO"))->asBoolean() ? QStringLiteral("*")
                                                                     : QString());
    return true;
  });
  EXPECT_EQ(filas, QStringList({"1001*", "500"}));

  // The year after the origin, 2025 + 1, with no provisional 9999 this time, as the origin year is
  // known.
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "2026A:1"}));
  ASSERT_TRUE(f.Configur->locate(QStringLiteral("ANO"), 2026));
  EXPECT_EQ(f.Configur->field(QStringLiteral("DISTRITO"))->asString().trimmed(), "SUR");
  EXPECT_TRUE(f.Configur->field(QStringLiteral("SABADOLECT"))->asBoolean());
  // Was not set in the origin row, so the copy does not simply turn every such mark on.
  EXPECT_FALSE(f.Configur->field(QStringLiteral("DOMINGOLEC"))->asBoolean());
}

TEST_F(CursosEscolares, AFailedNewYearLeavesNoHalfFolder) {
  const QString origen = curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  TConfiguracionForm2 f(*ctx);

  // The pupils of the origin cannot be read: the copy stops half-way.
  QFile roto(origen + QStringLiteral("/ALUMNOS.DBF"));
  // Overwritten with text, so the table cannot be read although the file is there.
  ASSERT_TRUE(roto.open(QIODevice::WriteOnly | QIODevice::Truncate));
  roto.write("esto no es una tabla");
  roto.close();
  servicios->respuestas = {QStringLiteral("2025")};
  EXPECT_ANY_THROW(f.NuevoCurso(QStringLiteral("C:\\Otros\\Anos\\A2026")));
  // Neither Otros nor Anos existed. Looking at the topmost one shows that every folder made on the
  // way is gone as well.
  EXPECT_FALSE(QFileInfo::exists(host(QStringLiteral("C:\\Otros"))));  // nor the parents it made

  // A row that cannot be posted takes its new empty folder with it.
  f.NuevoCurso(QStringLiteral("C:\\TAV\\A2025"));
  ASSERT_EQ(filasConfigur(), QStringList({"2025A:1", "9999A:0"}));
  servicios->respuestas = {QString()};
  // The new row would get the same key, "9999A", and cannot be posted. By then the folder has been
  // made, so it has to be removed again.
  EXPECT_THROW(f.NuevoCurso(QStringLiteral("C:\\TAV\\A2027")), tav::data::ValidationError);
  EXPECT_FALSE(QFileInfo::exists(host(QStringLiteral("C:\\TAV\\A2027"))));
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "9999A:0"}));
  // A year is first made under a name that starts with a dot, so hidden folders are listed too:
  // one left behind would show here.
  EXPECT_EQ(QDir(host(QStringLiteral("C:\\TAV")))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"A2025"}));
}

// A link planted among the origin year's files (to a file anywhere on the machine) is not
// followed into the new year, where every workstation would read what it points to: the new
// year is refused naming it, and nothing is made.
TEST_F(CursosEscolares, ALinkAmongTheOriginYearsFilesIsNotCopiedIntoTheNewYear) {
  const QString origen = curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  QTemporaryDir fuera;
  const QString secreto = fuera.filePath(QStringLiteral("secreto.txt"));
  QFile s(secreto);
  ASSERT_TRUE(s.open(QIODevice::WriteOnly));
  s.write("de otro usuario");
  s.close();
  ASSERT_TRUE(QFile::link(secreto, origen + QStringLiteral("/NOTAS.TXT")));
  TConfiguracionForm2 f(*ctx);
  servicios->respuestas = {QStringLiteral("2025")};
  try {
    f.NuevoCurso(QStringLiteral("C:\\TAV\\A2026"));
    ADD_FAILURE() << "the new year was made";
  } catch (const tav::core::IoError& e) {
    // The message has to name the link, so that the user knows which file to take out of the
    // origin year.
    EXPECT_TRUE(e.message().contains(QStringLiteral("NOTAS.TXT"))) << e.message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(host(QStringLiteral("C:\\TAV\\A2026"))));
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1"}));
}

// A file that cannot be opened gives an empty array, the same as an empty file. A caller that
// compares two contents first has to see that one is not empty.
QByteArray leido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The Fotos of the origin year, or the new year's own, exchanged for a link to a folder outside
// holding a photographs table of somebody else's, at the moment it has been checked: the new
// year takes the origin year's photographs from the folder that was checked and puts them into
// its own, and nothing outside is read into it or written.
TEST_F(CursosEscolares, ANewYearsPhotographsComeFromAndGoIntoTheFoldersThatWereChecked) {
  const QString origen = curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  const QByteArray suyas = leido(origen + QStringLiteral("/Fotos/FOTOS.DBF"));
  ASSERT_FALSE(suyas.isEmpty());
  const struct {
    const char* que;
    const char* nuevo;
    bool delOrigen;  // else the new year's
  } casos[] = {{"the origin year's Fotos", "A2026", true}, {"the new year's Fotos", "A2027", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    const QString destino = host(QStringLiteral("C:\\TAV\\") + QLatin1String(c.nuevo));
    QTemporaryDir fuera;
    QFile ajena(fuera.filePath(QStringLiteral("FOTOS.DBF")));
    ASSERT_TRUE(ajena.open(QIODevice::WriteOnly));
    ajena.write("de otro");
    ajena.close();
    QString movida;
    // The hook is called with the path of each folder at the moment it has been checked. Changing
    // the folder there puts the exchange between the check and the first use.
    tav::core::setFolderCheckedHook([&](const QString& ruta) {
      // The origin's folder is known by its full path. The new year's is still under its working
      // name, a dot, the name and ".nuevo-", so it is matched by its parts.
      const bool es = c.delOrigen ? ruta == origen + QStringLiteral("/Fotos")
                                  : ruta.endsWith(QStringLiteral("/Fotos")) &&
                                        ruta.contains(QStringLiteral("/.%1.nuevo-").arg(c.nuevo));
      // Once is enough: after the exchange the same path may be checked again, and moving the link
      // itself would spoil the case.
      if (!es || !movida.isEmpty()) return;
      movida = ruta + QStringLiteral(".movida");
      ASSERT_TRUE(QDir().rename(ruta, movida));
      ASSERT_TRUE(QFile::link(fuera.path(), ruta));
    });
    {
      // Takes the hook away even when making the year throws, before the variables it refers to go
      // out of scope.
      const auto sinGancho = qScopeGuard([] { tav::core::setFolderCheckedHook({}); });
      CrearCursoDesdeOrigen(kDbrefer, origen, destino);
    }
    ASSERT_FALSE(movida.isEmpty());
    EXPECT_EQ(QDir(fuera.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"FOTOS.DBF"});
    EXPECT_EQ(leido(fuera.filePath(QStringLiteral("FOTOS.DBF"))), "de otro");
    // In the second case the real folder was renamed during the work and the link stands under the
    // name Fotos, so the photographs have to be in Fotos.movida of the finished year.
    const QString fotosNuevas =
        destino + (c.delOrigen ? QStringLiteral("/Fotos") : QStringLiteral("/Fotos.movida"));
    EXPECT_EQ(leido(fotosNuevas + QStringLiteral("/FOTOS.DBF")), suyas);
    if (c.delOrigen) {
      // Removing the link leaves the folder it points to alone. The real Fotos goes back to its
      // place, as the next case copies from the same origin.
      ASSERT_TRUE(QFile::remove(origen + QStringLiteral("/Fotos")));
      ASSERT_TRUE(QDir().rename(movida, origen + QStringLiteral("/Fotos")));
    }
  }
}

// The year's own tables come from the templates: one missing there stops the new year with
// its name, and no folder is left.
TEST_F(CursosEscolares, ANewYearWithoutAYearlyTemplateIsRefusedNamingIt) {
  curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  TConfiguracionForm2 f(*ctx);
  // Taken from the copy under this test's program folder, not from the built templates, which the
  // other tests share.
  ASSERT_TRUE(QFile::remove(p.PathPrograma + QStringLiteral("dbrefer/ALUMNOT.DBF")));
  servicios->respuestas = {QStringLiteral("2025")};
  try {
    f.NuevoCurso(QStringLiteral("C:\\TAV\\A2026"));
    ADD_FAILURE() << "a year without ALUMNOT was made";
  } catch (const tav::core::IoError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("ALUMNOT.DBF"))) << e.message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(host(QStringLiteral("C:\\TAV\\A2026"))));
}

TEST_F(CursosEscolares, RefusedNewYearsCreateNothing) {
  curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  TConfiguracionForm2 f(*ctx);

  // No row of the list has the year 2019, so there is no origin to copy from.
  servicios->respuestas = {QStringLiteral("2019")};
  f.NuevoCurso(QStringLiteral("C:\\TAV\\A2020"));
  EXPECT_EQ(sink->messages.last().text, QString::fromUtf8("No se encuentra el año especificado."));

  servicios->respuestas.clear();  // the input box cancelled
  f.NuevoCurso(QStringLiteral("C:\\TAV\\A2020"));

  // "C:\TAV\" has 7 characters, and 94 more make 101, one over the limit. The 93 used below make
  // exactly 100, which is accepted.
  const QString larga = QStringLiteral("C:\\TAV\\") + QString(94, QLatin1Char('x'));
  servicios->respuestas = {QString()};
  try {
    f.NuevoCurso(larga);
    ADD_FAILURE() << "a folder of 101 characters was taken";
  } catch (const tav::data::ValidationError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("100 caracteres"))) << e.message().toStdString();
  }
  // Up to the 100 characters of PATHDATOS a folder fits.
  EXPECT_NO_THROW(tav::shell::ComprobarRutaDatos(QStringLiteral("C:\\TAV\\") + QString(93, 'x')));
  // One check for all the refusals above: the only folder and the only row are still those of
  // 2025.
  EXPECT_EQ(QDir(host(QStringLiteral("C:\\TAV"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList({"A2025"}));
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1"}));
}

TEST_F(CursosEscolares, RegisteringAnExistingFolderAndRemovingItsRow) {
  curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
  const QString existente = host(QStringLiteral("C:\\TAV\\A2025"));
  TConfiguracionForm2 f(*ctx);
  // The folder is already there, so there is no question about an origin and nothing is copied
  // into it. Its row is not marked current, unlike that of a new empty year.
  f.NuevoCurso(QStringLiteral("C:\\TAV\\A2025\\"));
  EXPECT_TRUE(servicios->preguntas.isEmpty());
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "9999A:0"}));
  ASSERT_TRUE(f.Configur->locate(QStringLiteral("ANO"), 9999));
  EXPECT_EQ(f.Configur->field(QStringLiteral("PATHDATOS"))->asString().trimmed(),
            "C:\\TAV\\A2025\\");  // as typed

  ASSERT_TRUE(f.Configur->locate(QStringLiteral("ANO"), 2025));
  f.BBorrarClick();  // asked first; "No", the default, keeps the row
  // Just the question so far: registering the folder said nothing.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0],
            "¿Desea quitar de la lista el año académico 2025? Su carpeta de datos no se borra.");
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "9999A:0"}));
  sink->answers = {tav::ui::Button::Yes};
  f.BBorrarClick();  // the current year's row: its folder stays
  // Removing the current row marks no other one in its place.
  EXPECT_EQ(filasConfigur(), QStringList({"9999A:0"}));
  EXPECT_TRUE(QFileInfo(existente + QStringLiteral("/ALUMNOS.DBF")).exists());
  EXPECT_FALSE(CursoActual(*ctx));  // the next start-up asks again
}

TEST_F(CursosEscolares, TheYearsOfTheChosenCentreAndTheFoldersAreShown) {
  curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), false, QStringLiteral("CENTRO"));
  curso(2026, "A", QStringLiteral("C:\\TAV\\A2026"), true, QStringLiteral("CENTRO"));
  curso(2026, "B", QStringLiteral("C:\\TAV\\B2026"), false);
  TConfiguracionForm2 f(*ctx, nullptr, TConfiguracionForm2::Uso::Arranque);
  f.show();
  f.Directorios->irA(QStringLiteral("C:\\TAV"));
  // The condition is never true, so this simply lets the window work and paint for 400 ms.
  uitest::waitFor([] { return false; }, 400);
  EXPECT_EQ(f.CentroElegido(), "A");                       // the current year's centre
  // Two of the three rows: the year of centre B is left out.
  EXPECT_EQ(f.RejillaCursos->gridModel()->rowCount(), 2);  // the years of centre A
  EXPECT_EQ(f.Directorios->carpetaActual(), "C:\\TAV");
  EXPECT_TRUE(f.BotonSalirPrograma->isVisible());  // at start-up
  uitest::saveScreenshot(&f, QStringLiteral("TConfiguracionForm2"));
}

// While someone is signed in, the years are the supervisor's business, and a year's users and
// rights are its own: switching years never carries the rights of one year into another.
class CursosConUsuario : public CursosEscolares {
 protected:
  // Puts the context in the state it has once ANA has signed in to 2025: the year's folder is set
  // and the databases point at it. She is not the supervisor, so changes to the years ask for his
  // password.
  void SetUp() override {
    CursosEscolares::SetUp();
    a = curso(2025, "A", QStringLiteral("C:\\TAV\\A2025"), true);
    usuario(a, "SUPERVISOR", "jefe");
    usuario(a, "ANA", "ana");  // no restriction in 2025
    ctx->PathDatos = a;
    ctx->ApuntarBases();
    ctx->Usuario = QStringLiteral("ANA");
    ctx->Departs = QStringLiteral(",");
  }
  // The password is stored as a hash, as a sign-in expects it. The rights and the list in PROFES
  // are empty unless given.
  void usuario(const QString& carpeta, const char* nombre, const char* clave,
               const char* accesos = "", const char* profes = "") {
    fila(carpeta, "ACCESOS",
         {{"NOMBRE", nombre},
          {"CLAVEHASH", CalculaHashClave(QString::fromLatin1(clave))},
          {"ACCESOS", accesos},
          {"PROFES", profes}});
  }
  // Chooses the row of the year in the form and selects it.
  void selecciona(TConfiguracionForm2& f, int ano) {
    // A failed assertion here leaves only this helper, not the test that called it, so the checks
    // after the call still run.
    ASSERT_TRUE(f.Configur->locate(QStringLiteral("ANO"), ano));
    f.ArchivarBotonClick();
  }
  QString a;
};

TEST_F(CursosConUsuario, SelectingAYearTakesTheRightsOfItsOwnUsers) {
  const QString b = curso(2026, "A", QStringLiteral("C:\\TAV\\A2026"), false);
  usuario(b, "SUPERVISOR", "jefe");
  // The same name with another password and other rights. PROFES "7" points to the PROFASIG row
  // with that CLAVE, whose shift, level, course, group and subject joined give "MESO1AMAT".
  usuario(b, "ANA", "otra", "F,EL,", "7");
  fila(b, "PROFASIG",
       {{"CLAVE", "7"}, {"TURNO", "M"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", "A"},
        {"ASIGNATURA", "MAT"}});
  TConfiguracionForm2 f(*ctx);
  {
    clavetest::Usuario u({clavetest::teclea("jefe")});  // the supervisor's check, once
    selecciona(f, 2026);
    EXPECT_EQ(u.vistos, QStringList({"TClaveDialog"}));
  }
  EXPECT_EQ(ctx->PathDatos, b);
  // ANA exists in 2026, so she stays signed in without being asked for the different password she
  // has there.
  EXPECT_EQ(ctx->Usuario, "ANA");
  EXPECT_EQ(ctx->Accesos, "F,EL,");  // 2026 restricts her: her 2025 rights do not come along
  EXPECT_EQ(ctx->ListaProfAsig, QStringList({"MESO1AMAT"}));
  EXPECT_EQ(ctx->derechosAplicados, 1);
  {
    // An empty script: a dialog opened now would show up in vistos.
    clavetest::Usuario u({});  // back to 2025: no second check in the same showing
    selecciona(f, 2025);
    EXPECT_TRUE(u.vistos.isEmpty());
  }
  // Both have to be emptied again, or the limits of 2026 would go on applying in 2025.
  EXPECT_EQ(ctx->Accesos, "");
  EXPECT_TRUE(ctx->ListaProfAsig.isEmpty());
}

TEST_F(CursosConUsuario, AUserMissingFromTheYearSignsInThereOrTheYearStays) {
  // A folder registered with users of its own and no supervisor: selecting it asks the user to
  // sign in there, never to set a supervisor's password.
  const QString c = curso(2027, "A", QStringLiteral("C:\\TAV\\A2027"), false);
  usuario(c, "LUIS", "luis", "M,");
  {
    TConfiguracionForm2 f(*ctx);
    // The supervisor's check passes, then three sign-ins fail: LUIS with a wrong password, ANA,
    // who is right for 2025 but does not exist in 2027, and LUIS again.
    clavetest::Usuario u({clavetest::teclea("jefe"), clavetest::entra("LUIS", "mal"),
                          clavetest::entra("ANA", "ana"), clavetest::entra("LUIS", "x")});
    selecciona(f, 2027);
    // Four times the same dialog, so the one for setting a new password never opened, although
    // this year has no supervisor.
    EXPECT_EQ(u.vistos, QStringList(4, "TClaveDialog"));
  }
  EXPECT_EQ(ctx->PathDatos, a);  // nothing changed
  EXPECT_EQ(ctx->Usuario, "ANA");
  EXPECT_EQ(ctx->Accesos, "");
  EXPECT_EQ(ctx->derechosAplicados, 0);
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "2027A:0"}));
  {
    // A new form, so the supervisor is asked for again: his check lasts only for one showing.
    TConfiguracionForm2 f(*ctx);
    clavetest::Usuario u({clavetest::teclea("jefe"), clavetest::entra("LUIS", "luis")});
    selecciona(f, 2027);
  }
  EXPECT_EQ(ctx->PathDatos, c);
  // The user changes along with the year: the rights now in force are those of whoever signed in
  // there.
  EXPECT_EQ(ctx->Usuario, "LUIS");
  EXPECT_EQ(ctx->Accesos, "M,");
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:0", "2027A:1"}));
}

TEST_F(CursosConUsuario, SelectingRegisteringAndCreatingNeedTheSupervisor) {
  const QString b = curso(2026, "A", QStringLiteral("C:\\TAV\\A2026"), false);
  usuario(b, "ANA", "ana");
  // Already on disk, so the first NuevoCurso below goes the way of registering and the second the
  // way of creating.
  QDir().mkpath(host(QStringLiteral("C:\\TAV\\OTRA")));
  TConfiguracionForm2 f(*ctx);
  // Nine wrong passwords: three tries for each of the three operations. A refusal is not
  // remembered, so every operation asks from the start.
  clavetest::Usuario u({clavetest::teclea("a"), clavetest::teclea("b"), clavetest::teclea("c"),
                        clavetest::teclea("d"), clavetest::teclea("e"), clavetest::teclea("f"),
                        clavetest::teclea("g"), clavetest::teclea("h"), clavetest::teclea("i")});
  selecciona(f, 2026);
  f.NuevoCurso(QStringLiteral("C:\\TAV\\OTRA"));     // an existing folder to register
  servicios->respuestas = {QString()};
  f.NuevoCurso(QStringLiteral("C:\\TAV\\NUEVA"));    // a new empty year
  EXPECT_EQ(u.vistos.size(), 9);
  EXPECT_EQ(ctx->PathDatos, a);
  EXPECT_EQ(filasConfigur(), QStringList({"2025A:1", "2026A:0"}));
  EXPECT_FALSE(QFileInfo::exists(host(QStringLiteral("C:\\TAV\\NUEVA"))));
  // One message for each operation, after its third try, and not one for each wrong password.
  EXPECT_EQ(messages().count(QStringLiteral("No es la clave del SUPERVISOR.")), 3);
}

TEST_F(CursosConUsuario, AnEmptyYearTakesTheUsersOfTheCurrentYear) {
  // A teacher's assignment in the current year, to see that it goes along with the users.
  fila(a, "PROFASIG",
       {{"CLAVE", "7"}, {"TURNO", "M"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", "A"},
        {"ASIGNATURA", "MAT"}});
  TConfiguracionForm2 f(*ctx);
  clavetest::Usuario u({clavetest::teclea("jefe")});
  servicios->respuestas = {QString()};
  f.NuevoCurso(QStringLiteral("C:\\TAV\\VACIO"));
  const QString nueva = host(QStringLiteral("C:\\TAV\\VACIO"));
  // Names in record order, with deleted records included, so a row left over from the template
  // would show as well.
  auto nombres = [](const QString& carpeta) {
    QStringList r;
    auto t = tav::dbf::Table::open(carpeta + "/ACCESOS.DBF", {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t i = 1; i <= t->recordCount(); ++i)
      r << t->read(i).value(QStringLiteral("NOMBRE")).toString().trimmed();
    return r;
  };
  EXPECT_EQ(nombres(nueva), nombres(a));
  // The names are also written out, as two empty tables would pass the comparison above.
  EXPECT_EQ(nombres(nueva), QStringList({"SUPERVISOR", "ANA"}));
  auto t = tav::dbf::Table::open(nueva + "/PROFASIG.DBF", {tav::dbf::OpenMode::ReadOnly});
  // PROFASIG is brought over with the users, whose PROFES refers to its rows.
  EXPECT_EQ(t->recordCount(), 1u);
  EXPECT_TRUE(indicesRotos(nueva).isEmpty()) << indicesRotos(nueva).join('\n').toStdString();
}

}  // namespace
