// The demonstration installation, opened as the program opens it.
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "DemoInstalacion.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "core/Files.h"
#include "data/TableDataset.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "shell/Clave.h"
#include "shell/CursosEscolares.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

using tav::data::TableDataset;

// Returns one line per faulty index, the file name and the problem, so an empty list means nothing
// was found. A folder without MDX files also gives an empty list.
QStringList indicesRotos(const QString& carpeta) {
  QStringList rotos;
  for (const QFileInfo& mdx : QDir(carpeta).entryInfoList({QStringLiteral("*.MDX")}, QDir::Files)) {
    // Each index is paired with the table of the same base name in the same folder: ALUMNOS.MDX
    // goes with ALUMNOS.DBF. The table is opened read-only, so checking leaves it as it was.
    auto t = tav::dbf::Table::open(
        mdx.path() + QLatin1Char('/') + mdx.completeBaseName() + QStringLiteral(".DBF"),
        {tav::dbf::OpenMode::ReadOnly});
    // The check compares the index with the rows themselves, which it asks for by number through
    // the lambda. An empty text means they agree; a table that opens without its index is reported
    // too.
    const QString p = t->index()
                          ? t->index()->check(t->recordCount(),
                                              [&t](std::uint32_t r) { return t->read(r).raw(); })
                          : QStringLiteral("sin índice");
    if (!p.isEmpty()) rotos << mdx.fileName() + QStringLiteral(": ") + p;
  }
  return rotos;
}

// Reads the field from the dataset's current row, so the result depends on where the dataset
// stands. Trimming removes the padding that would spoil the joins and comparisons below.
QString texto(const TableDataset& ds, const char* campo) {
  return ds.field(QString::fromLatin1(campo))->asString().trimmed();
}

// A single installation is followed through all the checks. The repeated runs stay at the end
// because the forced one writes the school again.
TEST(Demo, WritesASchoolTheProgramCanOpen) {
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const tav::demo::ResultadoDemo r = tav::demo::InstalarDemo(raiz, opciones);

  // The start-up finds the year as the main window does.
  ContextoPrincipal ctx(raiz);
  ctx.PathTerminal = raiz.hostPath(QStringLiteral("C:\\TAV32P"));
  const auto curso = CursoActual(ctx);
  // The test must stop here if no year is found, since the lines below dereference curso.
  ASSERT_TRUE(curso);
  EXPECT_EQ(curso->Ano, 2026);
  EXPECT_EQ(curso->IdCentro, "A");
  EXPECT_EQ(curso->PathDatos, "C:\\TAV\\C2026");
  // The stored path is in DOS form, and hostPath turns it into a folder under the temporary root.
  // cleanPath then normalises the separators, as the next comparison is made on plain text.
  const QString datos = QDir::cleanPath(raiz.hostPath(curso->PathDatos));
  EXPECT_EQ(datos, r.carpetaDatos);
  EXPECT_TRUE(CarpetaCursoUtilizable(datos));

  for (const QString& carpeta :
       {datos, datos + QStringLiteral("/Fotos"), ctx.PathTerminal, raiz.programFolder()})
    EXPECT_TRUE(indicesRotos(carpeta).isEmpty()) << indicesRotos(carpeta).join('\n').toStdString();

  // 400 day pupils and 6 of the evening group, with unique record numbers and keys that agree
  // with their fields.
  TableDataset alumnos;
  // Folder, table and index tag are all set before the dataset is opened.
  alumnos.setDatabaseName(datos);
  alumnos.setTableName(QStringLiteral("ALUMNOS"));
  alumnos.setTagName(QStringLiteral("EXPED"));
  alumnos.open();
  EXPECT_EQ(alumnos.recordCount(), 406);
  QSet<QString> expedientes, grupos;
  int mayor = 0;
  bool acentos = false;
  alumnos.forEachRow([&] {
    // Shift, level, course and group are joined without separators: "N", "BACH", "1" and "A" give
    // "NBACH1A".
    const QString tncg = texto(alumnos, "TURNO") + texto(alumnos, "NIVEL") +
                         texto(alumnos, "CURSO") + texto(alumnos, "GRUPO");
    const QString ap1 = texto(alumnos, "APELLIDO1"), ap2 = texto(alumnos, "APELLIDO2"),
                  nombre = texto(alumnos, "NOMBRE");
    EXPECT_EQ(texto(alumnos, "TNCG"), tncg);
    EXPECT_EQ(texto(alumnos, "TNCGAAN"), tncg + ap1 + ap2 + nombre);
    // Unlike TNCGAAN, this key puts a space between its parts. An empty second surname would leave
    // two spaces in the middle, since trimming touches only the ends.
    EXPECT_EQ(texto(alumnos, "AAN"), ap1 + QLatin1Char(' ') + ap2 + QLatin1Char(' ') + nombre);
    expedientes.insert(texto(alumnos, "EXPED"));
    grupos.insert(tncg);
    // Keeps the highest record number, which the EXPED table is compared with further down.
    mayor = std::max(mayor, texto(alumnos, "EXPED").toInt());
    acentos = acentos || (ap1 + ap2 + nombre).contains(QChar(0xD1));  // Ñ
    return true;
  });
  EXPECT_EQ(expedientes.size(), 406);
  // ESO 1-4 and BACH 1-2, groups A to C, in the day shift; BACH 1 A in the evening one.
  EXPECT_EQ(grupos.size(), 19);
  EXPECT_TRUE(grupos.contains(QStringLiteral("NBACH1A")));
  EXPECT_TRUE(acentos);

  // Every pupil's course is in the study plan, and every subject of the plan has a name.
  auto claves = [&](const char* tabla, const char* campo) {
    // Gathers the distinct values of one field over the whole table. Repeated values collapse, so
    // a set of one element means that every row holds the same value.
    QSet<QString> s;
    TableDataset ds;
    ds.setDatabaseName(datos);
    ds.setTableName(QString::fromLatin1(tabla));
    ds.open();
    ds.forEachRow([&] {
      s.insert(texto(ds, campo));
      return true;
    });
    return s;
  };
  const QSet<QString> nivCur = claves("NIVCUR", "NIVCURSO");
  EXPECT_EQ(nivCur, QSet<QString>({"ESO1", "ESO2", "ESO3", "ESO4", "BACH1", "BACH2"}));
  // Subtracting the known keys leaves those that refer to nothing, so an empty result means every
  // reference is met. The lines below use the same method for subjects, teachers and MODAL.
  EXPECT_TRUE(claves("ASIGCUR", "NIV_CUR").subtract(nivCur).isEmpty());
  EXPECT_TRUE(claves("ASIGCUR", "CODASIG").subtract(claves("ASIGNOM", "COD")).isEmpty());
  EXPECT_TRUE(claves("PROFASIG", "CLAVE").subtract(claves("PROFESOR", "CLAVE")).isEmpty());
  EXPECT_TRUE(claves("MODAL", "NIVCUR").subtract(nivCur).isEmpty());
  EXPECT_FALSE(claves("EVALUACI", "CLAVE").isEmpty());
  EXPECT_FALSE(claves("NOTAS", "CLAVE").isEmpty());

  // The next record number, the school, the settings and the users.
  TableDataset exped;
  exped.setDatabaseName(datos);
  exped.setTableName(QStringLiteral("EXPED"));
  exped.open();
  ASSERT_EQ(exped.recordCount(), 1);
  // The table holds the number for the next pupil, one above the highest in use: if that were 406,
  // it would hold 407.
  EXPECT_EQ(texto(exped, "EXPED").toInt(), mayor + 1);
  EXPECT_EQ(claves("CENTRO", "NOMBRE"), QSet<QString>({"IES Miguel de Cervantes"}));
  EXPECT_EQ(claves("CENTRO", "CURSOACAD"), QSet<QString>({"2026-2027"}));
  // The management team is named as the teacher list names them: "Equipo Directivo" offers the
  // teachers' names.
  const QSet<QString> profesores = claves("PROFESOR", "NOMBRE");
  for (const char* cargo : {"DIRECTOR", "JESTUDIOS", "SECRETARIO"}) {
    const QSet<QString> nombre = claves("CENTRO", cargo);
    // Must stop the test on failure, because the lines below dereference begin(), which is not
    // valid on an empty set.
    ASSERT_EQ(nombre.size(), 1) << cargo;
    EXPECT_FALSE(nombre.begin()->isEmpty()) << cargo;
    EXPECT_TRUE(profesores.contains(*nombre.begin())) << cargo;
  }
  const DocIni doc(datos);
  EXPECT_TRUE(doc.mostrarFotos());
  // A last backup of seven days ago still passes, and one of eight days ago does not.
  EXPECT_LE(doc.fechaUltimoBackup().daysTo(QDate::currentDate()), 7);

  ASSERT_EQ(r.usuarios.size(), 2);
  TableDataset accesos;
  accesos.setDatabaseName(datos);
  accesos.setTableName(QStringLiteral("ACCESOS"));
  accesos.open();
  for (const tav::demo::UsuarioDemo& u : r.usuarios) {
    // The search returns a record number, with 0 for a name that is not found. The row has to be
    // made current before texto can read its fields.
    const std::uint32_t recno = BuscarUsuarioPorNombre(accesos, u.nombre);
    ASSERT_NE(recno, 0u) << u.nombre.toStdString();
    ASSERT_TRUE(accesos.gotoBookmark(recno));
    EXPECT_TRUE(VerificaHashClave(texto(accesos, "CLAVEHASH"), u.clave));
    EXPECT_TRUE(texto(accesos, "CLAVE").isEmpty());  // only the hash is kept
  }
  EXPECT_EQ(r.usuarios.first().nombre, "SUPERVISOR");

  // A second run refuses to overwrite, unless told to.
  EXPECT_TRUE(tav::demo::HayInstalacion(raiz));
  // The same options are used for both runs, so forzar alone decides between the refusal and the
  // rewrite.
  EXPECT_THROW(tav::demo::InstalarDemo(raiz, opciones), tav::core::IoError);
  opciones.forzar = true;
  EXPECT_NO_THROW(tav::demo::InstalarDemo(raiz, opciones));
  // The path comes back without an extension, and still resolves to the same data folder after the
  // forced run.
  EXPECT_EQ(tav::data::Databases().tablePath(datos, "ALUMNOS"), datos + QStringLiteral("/ALUMNOS"));
}

}  // namespace
