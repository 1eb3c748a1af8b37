// The backup of a school year and its restore: what is written, what a restore puts back, and
// what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <string>

#include "DiarioAMano.h"
#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "ZipAMano.h"
#include "common/DocIni.h"
#include "common/TrabajoPendiente.h"
#include "dbf/Table.h"
#include "exchange/CopiaSeguridad.h"
#include "exchange/LecturaCopia.h"
#include "zip/ZipArchive.h"

namespace {

using tav::exchange::Avance;
using tav::exchange::PreguntasRecuperacion;

using tavtest::zipAntiguo;

void escribir(const QString& fichero, const QByteArray& datos) {
  QFile f(fichero);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
}

QByteArray leer(const QString& fichero) {
  QFile f(fichero);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file directly in `carpeta` with a digest of its contents.
std::map<std::string, std::string> contenido(const QString& carpeta) {
  std::map<std::string, std::string> m;
  for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files))
    m[f.fileName().toStdString()] = QCryptographicHash::hash(leer(f.filePath()), QCryptographicHash::Sha1).toHex().left(8).toStdString();
  return m;
}

PreguntasRecuperacion siATodo(QStringList* preguntas = nullptr) {
  PreguntasRecuperacion r;
  r.sustituir = [](const QString&) { return true; };
  r.otraCarpeta = [preguntas](const QString& p) {
    if (preguntas) *preguntas << p;
    return true;
  };
  r.accesos = [](const QString&) { return true; };
  r.registro = [] { return true; };
  return r;
}

// Copies the demo year's files `nombres` into `carpeta`, under the same names.
void copiarDeLaDemo(const QString& carpetaDemo, const QString& carpeta,
                    const QStringList& nombres) {
  for (const QString& n : nombres) {
    QFile::remove(QDir(carpeta).filePath(n));
    ASSERT_TRUE(QFile::copy(QDir(carpetaDemo).filePath(n), QDir(carpeta).filePath(n)))
        << qPrintable(n);
  }
}

class CopiaSeguridad : public tavtest::EscuelaDemoTest {
 protected:
  // The backup of the demonstration year, made once for the suite.
  static QString copiaDemo(const QString& clave = {}) {
    static QTemporaryDir* carpetas[2] = {nullptr, nullptr};
    QTemporaryDir*& dir = carpetas[clave.isEmpty() ? 0 : 1];
    if (!dir) {
      dir = new QTemporaryDir;
      auto c = contexto();
      tav::exchange::CopiarDatos(*c, dir->path(), QStringLiteral("X:"), clave, QDate(2026, 3, 2));
    }
    return dir->path();
  }
  QTemporaryDir destino;
};

// A backup of the demo year, restored into an empty installation, gives back every table row by
// row and the register file by file; the archive holds neither the BAK folder nor the photographs.
TEST_F(CopiaSeguridad, DemoYearRestoredIntoAnEmptyInstallation) {
  const QString origen = copiaDemo();
  const tav::common::DocIni doc(carpetaDatos());
  EXPECT_EQ(doc.fechaUltimoBackup(), QDate(2026, 3, 2));
  EXPECT_EQ(doc.unidadBackup(), "X:");

  tav::zip::ZipReader datos(QDir(origen).filePath("Tav32Dat.zip"));
  EXPECT_EQ(datos.comment(), carpetaDatos());
  EXPECT_FALSE(datos.encrypted());
  QStringList nombres;
  for (const auto& e : datos.entries()) nombres << e.name.toUpper();
  EXPECT_TRUE(nombres.contains("ALUMNOS.DBF"));
  EXPECT_FALSE(nombres.contains("BAK") || nombres.contains("FOTOS"));

  tavtest::InstalacionTemporal vacia;
  QStringList preguntas;
  const auto r = tav::exchange::Recuperar(vacia.p, origen, false, {}, siATodo(&preguntas));
  EXPECT_EQ(r.recuperadas, QStringList({"Tav32Dat.zip", "Tav32Reg.zip"}));
  // The archive comes from the demo's folder: asked with that folder as recorded.
  ASSERT_EQ(preguntas.size(), 1);
  EXPECT_EQ(preguntas[0], tav::exchange::PreguntaOtraCarpeta(carpetaDatos(), vacia.p.PathDatos));

  int tablas = 0;
  for (const QFileInfo& f : QDir(carpetaDatos()).entryInfoList({"*.DBF", "*.dbf"}, QDir::Files)) {
    ++tablas;
    SCOPED_TRACE(f.fileName().toStdString());
    EXPECT_EQ(tavtest::rowsOf(QDir(vacia.p.PathDatos).filePath(f.fileName())),
              tavtest::rowsOf(f.filePath()));
  }
  EXPECT_GT(tablas, 20);
  auto restaurado = contenido(vacia.p.PathDatos);
  auto original = contenido(carpetaDatos());
  original.erase("DOC.INI");  // stamped after the archive was made
  restaurado.erase("DOC.INI");
  EXPECT_EQ(restaurado, original);
  EXPECT_EQ(contenido(vacia.p.PathRegistro), contenido(p().PathRegistro));
  // Nothing of the work is left beside the folders.
  EXPECT_FALSE(QFileInfo::exists(vacia.p.PathDatos + ".RECUPERA"));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(vacia.p.PathDatos).isEmpty());
}

// The photographs go into an archive of their own; DOC.INI is left alone, and they come back
// into the photographs folder, replacing what is there.
TEST_F(CopiaSeguridad, PhotographsAloneLeaveTheStampAlone) {
  auto c = contexto();
  QDir().mkpath(c->PathFotos);
  escribir(QDir(c->PathFotos).filePath("0001.JPG"), QByteArray(5000, 'f'));
  escribir(QDir(c->PathFotos).filePath("0002.JPG"), "otra foto");
  tav::common::DocIni(carpetaDatos()).registrarBackup(QDate(2026, 1, 5), "C:");
  tav::exchange::CopiarFotos(*c, destino.path(), {});
  EXPECT_EQ(tav::common::DocIni(carpetaDatos()).fechaUltimoBackup(), QDate(2026, 1, 5));
  EXPECT_FALSE(QFileInfo::exists(QDir(destino.path()).filePath("Tav32Dat.zip")));

  tavtest::InstalacionTemporal vacia;
  escribir(QDir(vacia.p.PathFotos).filePath("0002.JPG"), "vieja");
  escribir(QDir(vacia.p.PathFotos).filePath("0003.JPG"), "ajena a la copia");
  const auto r = tav::exchange::Recuperar(vacia.p, destino.path(), true, {}, siATodo());
  EXPECT_EQ(r.recuperadas, QStringList{"Tav32Fot.zip"});
  EXPECT_EQ(leer(QDir(vacia.p.PathFotos).filePath("0001.JPG")), QByteArray(5000, 'f'));
  EXPECT_EQ(leer(QDir(vacia.p.PathFotos).filePath("0002.JPG")), "otra foto");
  EXPECT_EQ(leer(QDir(vacia.p.PathFotos).filePath("0003.JPG")), "ajena a la copia");
}

// While another workstation works on the year nothing is restored; once it has gone, it is.
TEST_F(CopiaSeguridad, RestoreRefusedWhileAnotherContextHoldsTheYear) {
  const QString origen = copiaDemo();
  tavtest::InstalacionTemporal vacia;
  auto otro = std::make_unique<tav::common::ContextoPrincipal>(vacia.p.Raiz);
  vacia.apuntar(*otro);
  const auto antes = contenido(vacia.p.PathDatos);
  try {
    tav::exchange::Recuperar(vacia.p, origen, false, {}, siATodo());
    ADD_FAILURE() << "restored while another context held the year";
  } catch (const tav::core::UserError& e) {
    EXPECT_TRUE(e.message().startsWith("Otro puesto está trabajando con este curso"))
        << e.what();
  }
  EXPECT_EQ(contenido(vacia.p.PathDatos), antes);
  EXPECT_FALSE(QFileInfo::exists(vacia.p.PathDatos + ".RECUPERA"));

  otro.reset();
  tav::exchange::Recuperar(vacia.p, origen, false, {}, siATodo());
  EXPECT_EQ(tavtest::rowsOf(QDir(vacia.p.PathDatos).filePath("ALUMNOS.DBF")), tabla("ALUMNOS"));
}

// An entry that is not a plain file name is refused before anything is written, wherever it
// stands in the archive.
TEST_F(CopiaSeguridad, EntryWithAFolderPartRefusedAndNothingWritten) {
  // An absolute name points into this test's own folder, where a fault would leave it.
  const QByteArray absoluto = QDir(destino.path()).filePath("FUERA.TXT").toUtf8();
  for (const QByteArray& malo :
       {QByteArray("../FUERA.TXT"), QByteArray("..\\FUERA.TXT"), absoluto,
        QByteArray("sub/ALUMNOS.DBF"), QByteArray("C:FUERA.TXT"), QByteArray("..")}) {
    SCOPED_TRACE(malo.toStdString());
    tavtest::InstalacionTemporal vacia;
    const QString comentario = vacia.p.PathDatos;
    escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
             zipAntiguo({{"DOC.INI", "[Backup]\r\n"}, {malo, "x"}}, comentario.toUtf8()));
    const auto antes = contenido(vacia.p.PathDatos);
    try {
      tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, siATodo());
      ADD_FAILURE() << "an archive with a bad name was restored";
    } catch (const tav::core::UserError& e) {
      EXPECT_TRUE(e.message().contains("nombre no permitido")) << e.what();
    }
    EXPECT_EQ(contenido(vacia.p.PathDatos), antes);
    EXPECT_FALSE(QFileInfo::exists(vacia.p.PathDatos + ".RECUPERA"));
    EXPECT_FALSE(QFileInfo::exists(QDir(vacia.p.PathDatos).filePath("../FUERA.TXT")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(absoluto)));
  }
}

// A backup that cannot be written (here its second archive) is an error and is not stamped.
TEST_F(CopiaSeguridad, FailedBackupIsNotStamped) {
  auto c = contexto();
  tav::common::DocIni(carpetaDatos()).registrarBackup(QDate(2026, 1, 5), "C:");
  ASSERT_TRUE(QDir(destino.path()).mkdir("Tav32Reg.zip"));  // a folder where the archive goes
  EXPECT_THROW(tav::exchange::CopiarDatos(*c, destino.path(), "C:", {}, QDate(2026, 3, 9)),
               tav::core::UserError);
  EXPECT_THROW(tav::exchange::CopiarDatos(*c, destino.path() + "/no-existe", "C:", {},
                                          QDate(2026, 3, 9)),
               tav::core::UserError);
  EXPECT_EQ(tav::common::DocIni(carpetaDatos()).fechaUltimoBackup(), QDate(2026, 1, 5));
}

// An encrypted backup restores with its password only; a missing or wrong one changes nothing.
TEST_F(CopiaSeguridad, EncryptedBackupRestoresOnlyWithItsPassword) {
  if (!tav::zip::aesSupported()) GTEST_SKIP() << "libzip without AES";
  const QString origen = copiaDemo("Contraseña 1");
  tav::zip::ZipReader datos(QDir(origen).filePath("Tav32Dat.zip"));
  EXPECT_TRUE(datos.encrypted());
  for (const auto& e : datos.entries()) EXPECT_TRUE(e.encrypted) << e.name.toStdString();

  tavtest::InstalacionTemporal vacia;
  const auto antes = contenido(vacia.p.PathDatos);
  for (const QString& clave : {QString(), QStringLiteral("contraseña 1")}) {
    QStringList preguntas;
    EXPECT_THROW(tav::exchange::Recuperar(vacia.p, origen, false, clave, siATodo(&preguntas)),
                 tav::zip::ZipPasswordError);
    EXPECT_EQ(contenido(vacia.p.PathDatos), antes);
    // Refused before the user is asked anything about the archive.
    EXPECT_TRUE(preguntas.isEmpty());
  }
  tav::exchange::Recuperar(vacia.p, origen, false, "Contraseña 1", siATodo());
  EXPECT_EQ(tavtest::rowsOf(QDir(vacia.p.PathDatos).filePath("ALUMNOS.DBF")), tabla("ALUMNOS"));
}

// An encrypted archive of an earlier version, each entry encrypted on its own (a table of two
// rows and DOC.INI, made from C:\TAVDATOS\C2025 under "Clave antigua"), restores with its
// password and only with it.
TEST_F(CopiaSeguridad, EarlierEncryptedArchiveRestoresWithItsPassword) {
  if (!tav::zip::aesSupported()) GTEST_SKIP() << "libzip without AES";
  const QByteArray antigua = QByteArray::fromBase64(
      "UEsDBDMAAQBjALhLkF0pptnrWgAAAJgAAAALAAsAQUxVTU5PUy5EQkYBmQcAAgBBRQMIAFsuCXgOB/GDw/Sbq25tgV"
      "kd2DBv63+Vl6fJuICKUGxboMic6Ziqp2d5GhWwv4VAumSFel2JMMzqi5MMk9kU24/SaQToi7DKlZQ7uQhVcrSeBhAa"
      "cTu7VX1RPlBLAwQzAAEAYwC4S5BdO9bh6zoAAAAcAAAABwALAERPQy5JTkkBmQcAAgBBRQMIAFHsDgSaIYbfGHl8sz"
      "YH0ok0ixlfg2JeGDtiPWF9l1G2xCzTUgs+oCk4GIRFKWnQhQxBGVwLJmDGs6xQSwECPwMzAAEAYwC4S5BdKabZ61oA"
      "AACYAAAACwALAAAAAAAAAAAApIEAAAAAQUxVTU5PUy5EQkYBmQcAAgBBRQMIAFBLAQI/AzMAAQBjALhLkF071uHrOg"
      "AAABwAAAAHAAsAAAAAAAAAAACkgY4AAABET0MuSU5JAZkHAAIAQUUDCABQSwUGAAAAAAIAAgCEAAAA+AAAABEAQzpc"
      "VEFWREFUT1NcQzIwMjU=");
  escribir(QDir(destino.path()).filePath("Tav32Dat.zip"), antigua);
  {
    const tav::zip::ZipReader r(QDir(destino.path()).filePath("Tav32Dat.zip"));
    ASSERT_EQ(r.entries().size(), 2);
    EXPECT_TRUE(r.entries()[0].encrypted && r.entries()[1].encrypted);
  }
  tavtest::InstalacionTemporal vacia;
  const auto antes = contenido(vacia.p.PathDatos);
  for (const QString clave : {QString(), QStringLiteral("Clave nueva")}) {
    EXPECT_THROW(tav::exchange::Recuperar(vacia.p, destino.path(), false, clave, siATodo()),
                 tav::zip::ZipPasswordError);
    EXPECT_EQ(contenido(vacia.p.PathDatos), antes);
  }
  const auto r =
      tav::exchange::Recuperar(vacia.p, destino.path(), false, "Clave antigua", siATodo());
  EXPECT_EQ(r.recuperadas, QStringList{"Tav32Dat.zip"});
  const auto filas = tavtest::rowsOf(QDir(vacia.p.PathDatos).filePath("ALUMNOS.DBF"));
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[0].value("NOMBRE").toString().trimmed(), "ANA");
  EXPECT_EQ(filas[1].value("NOMBRE").toString().trimmed(), "LUIS");
  EXPECT_EQ(tav::common::DocIni(vacia.p.PathDatos).fechaBackup(), "01/02/2003");
}

// An archive of an earlier version (plain zip, the folder's Windows path as comment) restores
// without the question when that path is this year's folder, and declining the register keeps
// the register as it was.
TEST_F(CopiaSeguridad, EarlierVersionArchiveRestores) {
  tavtest::InstalacionTemporal vacia;
  const QByteArray alumnos = leer(QDir(carpetaDatos()).filePath("ALUMNOS.DBF"));
  const QByteArray indice = leer(QDir(carpetaDatos()).filePath("ALUMNOS.MDX"));
  ASSERT_FALSE(indice.isEmpty());
  escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
           zipAntiguo({{"ALUMNOS.DBF", alumnos},
                       {"ALUMNOS.MDX", indice},
                       {"DOC.INI", "[Backup]\r\nFecha=01/02/2003\r\n"}},
                      tavtest::InstalacionTemporal::kRutaDatos.toLatin1()));
  escribir(QDir(destino.path()).filePath("Tav32Reg.zip"), zipAntiguo({{"REG.DBF", "r"}}, {}));
  escribir(QDir(vacia.p.PathRegistro).filePath("REG.DBF"), "actual");

  QStringList preguntas;
  PreguntasRecuperacion respuestas = siATodo(&preguntas);
  respuestas.registro = [] { return false; };
  respuestas.accesos = [](const QString&) {  // no users table in the archive
    ADD_FAILURE() << "asked about the users";
    return false;
  };
  const auto r = tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, respuestas);
  EXPECT_TRUE(preguntas.isEmpty());
  EXPECT_EQ(r.recuperadas, QStringList{"Tav32Dat.zip"});
  EXPECT_EQ(r.omitidas, QStringList{"Tav32Reg.zip"});
  // The closing message says what went where, as the program names the folder, and what the
  // user chose not to restore in plain words.
  const QString resumen = tav::exchange::Resumen(r);
  EXPECT_TRUE(resumen.contains("Tav32Dat.zip en C:\\TAVDATOS\\C2025: 3 ficheros")) << resumen.toStdString();
  EXPECT_TRUE(resumen.contains("No se ha recuperado el registro de documentos (Tav32Reg.zip): así "
                               "lo ha elegido."))
      << resumen.toStdString();
  EXPECT_FALSE(resumen.contains(vacia.raiz.path())) << resumen.toStdString();
  EXPECT_EQ(leer(QDir(vacia.p.PathDatos).filePath("ALUMNOS.DBF")), alumnos);
  EXPECT_EQ(tav::common::DocIni(vacia.p.PathDatos).fechaBackup(), "01/02/2003");
  EXPECT_EQ(leer(QDir(vacia.p.PathRegistro).filePath("REG.DBF")), "actual");
}

// A damaged table in an archive is found before anything is swapped in.
TEST_F(CopiaSeguridad, DamagedTableRefusedBeforeTheSwap) {
  tavtest::InstalacionTemporal vacia;
  QByteArray alumnos = leer(QDir(carpetaDatos()).filePath("ALUMNOS.DBF"));
  alumnos.truncate(alumnos.size() / 2);
  escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
           zipAntiguo({{"DOC.INI", "[Backup]\r\n"}, {"ALUMNOS.DBF", alumnos}},
                      vacia.p.PathDatos.toUtf8()));
  const auto antes = contenido(vacia.p.PathDatos);
  EXPECT_THROW(tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, siATodo()),
               tav::core::UserError);
  EXPECT_EQ(contenido(vacia.p.PathDatos), antes);
}

// A restore stopped at any step of its swap is finished at the next start: the folder then
// holds the old files or the restored ones, never some of each (an old index or memo beside a
// restored table included).
TEST_F(CopiaSeguridad, RestoreStoppedAtAnyStepLeavesTheOldYearOrTheRestoredOne) {
  QList<QPair<QByteArray, QByteArray>> nuevos;
  for (const QFileInfo& f : QDir(carpetaDatos()).entryInfoList({"ALUMNOS.DBF", "ALUMNOS.MDX", "DOC.INI"}, QDir::Files))
    nuevos.append({f.fileName().toLatin1(), leer(f.filePath())});
  ASSERT_EQ(nuevos.size(), 3);
  struct Parada {};
  for (int parada = 0;; ++parada) {
    SCOPED_TRACE(parada);
    tavtest::InstalacionTemporal vacia;
    tav::exchange::registrarTrabajos(vacia.p.Formularios);
    const QDir datos(vacia.p.PathDatos);
    for (const char* viejo :
         {"ALUMNOS.DBF", "alumnos.mdx", "ALUMNOS.DBT", "alumnos.jnl", "doc.ini", "OTRA.DBF"})
      escribir(datos.filePath(viejo), QByteArray("viejo ") + viejo);
    const auto antiguo = contenido(datos.path());
    escribir(QDir(destino.path()).filePath("Tav32Dat.zip"), zipAntiguo(nuevos, datos.path().toUtf8()));
    bool parado = false;
    try {
      tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, siATodo(), {}, [&](int paso) {
        if (paso == parada) throw Parada{};
      });
    } catch (const Parada&) {
      parado = true;
      // What the next start does before the login, with the routine the subsystem registered.
      ASSERT_EQ(vacia.p.Formularios.preparacionesAno().size(), 1);
      const QStringList hecho = vacia.p.Formularios.preparacionesAno()[0](vacia.p);
      if (parada == 0) {
        EXPECT_EQ(hecho, QStringList{"Se ha descartado una recuperación interrumpida de los "
                                     "datos; los datos siguen como estaban."});
      } else if (!hecho.isEmpty()) {  // nothing when only the empty staging folder was left
        EXPECT_EQ(hecho, QStringList{"Se ha terminado de recuperar la copia de seguridad de los "
                                     "datos interrumpida."});
      }
    }
    auto restaurado = antiguo;
    for (const char* apartado : {"ALUMNOS.DBF", "alumnos.mdx", "ALUMNOS.DBT", "alumnos.jnl", "doc.ini"})
      restaurado.erase(apartado);
    for (const auto& [nombre, bytes] : nuevos)
      restaurado[nombre.toStdString()] = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(8).toStdString();
    EXPECT_EQ(contenido(datos.path()), parada == 0 ? antiguo : restaurado);
    EXPECT_FALSE(QFileInfo::exists(datos.path() + ".RECUPERA"));
    EXPECT_TRUE(tav::common::TrabajosAbandonados(datos.path()).isEmpty());
    if (!parado) break;  // the run went past its last step
  }
}

// Every name and kind of file in `carpeta`, folders and links included, with the contents of
// the files: what "nothing changed" means for a folder.
std::map<std::string, std::string> todo(const QString& carpeta) {
  std::map<std::string, std::string> m = contenido(carpeta);
  for (const QFileInfo& f :
       QDir(carpeta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    m["[" + f.fileName().toStdString() + "]"] =
        f.isSymLink() ? "enlace" : f.isDir() ? "carpeta" : "fichero";
  return m;
}

// An archive whose names would put a file where the year keeps a folder (BAK, Fotos, the
// pending-work records, a staging folder), leave the folder, be a folder or a link, or that
// would fill the disk, is refused before anything is extracted: the year is as it was and no
// staging folder is left.
TEST_F(CopiaSeguridad, HostileArchivesRefusedAndTheYearUntouched) {
  using tavtest::EntradaZip;
  const struct {
    const char* caso;
    EntradaZip entrada;
    const char* motivo;
  } casos[] = {
      {"carpeta BAK", {"BAK", "x"}, "es una carpeta del curso"},
      {"carpeta de fotos", {"fotos/", ""}, "nombre no permitido"},
      {"fotos en mayúsculas", {"FOTOS", "x"}, "es una carpeta del curso"},
      {"trabajos pendientes", {"PENDIENTE", "x"}, "es una carpeta del curso"},
      {"preparación de las fotos", {"Fotos.RECUPERA", "x"}, "es una carpeta del curso"},
      {"carpeta ajena", {"Informes", "x"}, "no es un fichero"},
      {"enlace del curso", {"enlace.ini", "x"}, "no es un fichero"},
      {"fuera", {"../x", "x"}, "nombre no permitido"},
      {"con carpeta", {"a/b.DBF", "x"}, "nombre no permitido"},
      {"enlace en la copia", {"ENLACE.DBF", "/etc/passwd", false, {}, 0120777}, "no es un fichero normal"},
      {"bomba", {"GRANDE.DBF", QByteArray(32 << 20, '\0'), true, 1000}, "ocupa más de los 1000 bytes"},
      {"tamaño declarado", {"ENORME.DBF", "x", true, 0xFFFFFFF0u}, "más de los 4 GB"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tavtest::InstalacionTemporal vacia;
    const QDir datos(vacia.p.PathDatos);
    escribir(datos.filePath("ALUMNOS.DBF"), "viejo");
    escribir(datos.filePath("DOC.INI"), "[Backup]\r\n");
    ASSERT_TRUE(datos.mkdir("Informes"));
    ASSERT_TRUE(QFile::link(datos.filePath("DOC.INI"), datos.filePath("ENLACE.INI")));
    QList<EntradaZip> entradas{{"DOC.INI", "[Backup]\r\nFecha=01/02/2003\r\n"}, c.entrada};
    // The cap is on the whole archive: two entries of a little under 4 GB each.
    if (c.entrada.tamanoDeclarado == 0xFFFFFFF0u) entradas.append({"OTRA.DBF", "y", true, 0xFFFFFFF0u});
    escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
             tavtest::zipAMano(entradas, vacia.p.PathDatos.toUtf8()));
    const auto antes = todo(vacia.p.PathDatos);
    try {
      tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, siATodo());
      ADD_FAILURE() << "a hostile archive was restored";
    } catch (const tav::core::UserError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.motivo))) << e.what();
      EXPECT_TRUE(e.message().contains("No se ha recuperado nada")) << e.what();
    }
    EXPECT_EQ(todo(vacia.p.PathDatos), antes);
    EXPECT_FALSE(QFileInfo::exists(vacia.p.PathDatos + ".RECUPERA"));
    EXPECT_FALSE(QFileInfo::exists(QDir(vacia.p.PathDatos).filePath("../x")));
  }
}

// A swap one of whose moves cannot be done (a folder of the year where a new file goes) is
// found before the first move: the destination keeps every old file, and the year is not
// opened on a half swap.
TEST_F(CopiaSeguridad, ASwapThatCannotBeFinishedMovesNothing) {
  tavtest::InstalacionTemporal vacia;
  const QDir datos(vacia.p.PathDatos);
  escribir(datos.filePath("ALUMNOS.DBF"), "viejo");
  ASSERT_TRUE(datos.mkpath("BAK"));
  escribir(datos.filePath("BAK/Tav32Dat.zip"), "copia");
  const QDir preparada(vacia.p.PathDatos + ".RECUPERA");
  ASSERT_TRUE(preparada.mkpath("nuevos"));
  escribir(preparada.filePath("nuevos/ALUMNOS.DBF"), "nuevo");
  escribir(preparada.filePath("nuevos/BAK"), "un fichero donde está la carpeta");
  escribir(preparada.filePath("LISTO"), "ALUMNOS.DBF\n");
  const auto antes = todo(datos.path());
  EXPECT_THROW(tav::exchange::CompletaRecuperacionInterrumpida(vacia.p), tav::core::UserError);
  EXPECT_EQ(todo(datos.path()), antes);
  EXPECT_EQ(leer(datos.filePath("BAK/Tav32Dat.zip")), "copia");
}

// A kill inside the clean-up of an earlier version could leave the mark of a complete staging
// folder without the mark that the old files were set aside, once the new ones were in place.
// Finishing it must not take the restored files for old ones: the year keeps them all.
TEST_F(CopiaSeguridad, AStagingFolderWithNothingWaitingNeverEmptiesTheYear) {
  tavtest::InstalacionTemporal vacia;
  const QDir datos(vacia.p.PathDatos);
  escribir(datos.filePath("ALUMNOS.DBF"), "restaurado");
  escribir(datos.filePath("ACCESOS.DBF"), "restaurado");
  escribir(datos.filePath("DOC.INI"), "restaurado");
  const QDir preparada(vacia.p.PathDatos + ".RECUPERA");
  ASSERT_TRUE(preparada.mkpath("nuevos"));
  ASSERT_TRUE(preparada.mkpath("antiguos"));
  escribir(preparada.filePath("antiguos/ALUMNOS.DBF"), "viejo");
  escribir(preparada.filePath("LISTO"), "ALUMNOS.DBF\nACCESOS.DBF\nDOC.INI\n");
  const auto antes = contenido(datos.path());
  EXPECT_EQ(tav::exchange::CompletaRecuperacionInterrumpida(vacia.p),
            QStringList{"Se ha terminado de recuperar la copia de seguridad de los datos interrumpida."});
  EXPECT_EQ(contenido(datos.path()), antes);
  EXPECT_FALSE(QFileInfo::exists(preparada.path()));
}

// A pending-work record of an earlier version names the folders of its swap: they are not
// trusted. The year's own swap is finished from the context's folders when the year is opened;
// the record, naming folders outside the year, is set aside with a word and moves nothing.
TEST_F(CopiaSeguridad, AnEarlierRecordNeverMovesFilesOfTheFoldersItNames) {
  tavtest::InstalacionTemporal vacia;
  tav::exchange::registrarTrabajos(vacia.p.Formularios);
  QTemporaryDir ajena;
  const QString otra = QDir(ajena.path()).filePath("OTRA");
  ASSERT_TRUE(QDir().mkpath(otra + ".RECUPERA/nuevos"));
  ASSERT_TRUE(QDir().mkpath(otra));
  escribir(otra + "/X.DBF", "suyo");
  escribir(otra + ".RECUPERA/nuevos/X.DBF", "intruso");
  escribir(otra + ".RECUPERA/LISTO", "X.DBF\n");
  // The year's own swap, cut short after its mark.
  const QDir preparada(vacia.p.PathDatos + ".RECUPERA");
  ASSERT_TRUE(preparada.mkpath("nuevos"));
  escribir(preparada.filePath("nuevos/ALUMNOS.DBF"), "nuevo");
  escribir(preparada.filePath("LISTO"), "");
  {
    tav::common::TrabajoPendiente registro(vacia.p.PathDatos, "RecuperaCopia",
                                           {otra + ".RECUPERA", otra});
  }  // not finished: left for the next start
  EXPECT_EQ(tav::exchange::CompletaRecuperacionInterrumpida(vacia.p).size(), 1);
  const QStringList problemas = tav::common::CompletaTrabajosPendientes(vacia.p);
  ASSERT_EQ(problemas.size(), 1);
  EXPECT_TRUE(problemas[0].contains("Se ha apartado")) << qPrintable(problemas[0]);
  EXPECT_EQ(leer(otra + "/X.DBF"), "suyo");
  EXPECT_EQ(leer(otra + ".RECUPERA/nuevos/X.DBF"), "intruso");
  EXPECT_EQ(leer(QDir(vacia.p.PathDatos).filePath("ALUMNOS.DBF")), "nuevo");
  EXPECT_FALSE(QFileInfo::exists(preparada.path()));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(vacia.p.PathDatos).isEmpty());
}

// An archive with the users table replaces this year's users, passwords and rights: only a
// user with full access to the rights editor may restore it, and he is asked first; No
// restores nothing at all.
TEST_F(CopiaSeguridad, UsersTableReplacedOnlyByAFullRightsUserWhoSaysYes) {
  const QString origen = copiaDemo();
  const struct {
    const char* caso;
    const char* accesos;
    const char* lectura;
    bool respuesta;
    bool permitido;
  } casos[] = {{"sí", "", "", true, true},
               {"no", "", "", false, true},
               {"otros derechos negados", "M,FP,", "EL,", true, true},
               {"claves de acceso negadas", "UA,", "", true, false},
               {"utilidades negadas", "U,", "", true, false},
               {"claves de acceso de sólo lectura", "", "UA,", true, false},
               {"utilidades de sólo lectura", "", "U,", true, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tavtest::InstalacionTemporal vacia;
    vacia.p.Accesos = c.accesos;
    vacia.p.AccesLect = c.lectura;
    escribir(QDir(vacia.p.PathRegistro).filePath("REG.DBF"), "actual");
    const auto datos = contenido(vacia.p.PathDatos);
    const auto registro = contenido(vacia.p.PathRegistro);
    QStringList preguntado;
    PreguntasRecuperacion preguntas = siATodo();
    preguntas.accesos = [&](const QString& pregunta) {
      preguntado << pregunta;
      return c.respuesta;
    };
    if (!c.permitido) {
      try {
        tav::exchange::Recuperar(vacia.p, origen, false, {}, preguntas);
        ADD_FAILURE() << "restored without the rights";
      } catch (const tav::core::UserError& e) {
        EXPECT_TRUE(e.message().contains("«Claves de acceso»")) << e.what();
      }
      EXPECT_TRUE(preguntado.isEmpty());
    } else {
      const auto r = tav::exchange::Recuperar(vacia.p, origen, false, {}, preguntas);
      EXPECT_EQ(preguntado, QStringList{tav::exchange::kPreguntaAccesos});
      if (c.respuesta) {
        EXPECT_EQ(r.recuperadas, QStringList({"Tav32Dat.zip", "Tav32Reg.zip"}));
        EXPECT_EQ(tavtest::rowsOf(QDir(vacia.p.PathDatos).filePath("ACCESOS.DBF")), tabla("ACCESOS"));
        continue;
      }
      EXPECT_TRUE(r.recuperadas.isEmpty());
      EXPECT_EQ(r.omitidas, QStringList({"Tav32Dat.zip", "Tav32Reg.zip"}));
    }
    EXPECT_EQ(contenido(vacia.p.PathDatos), datos);
    EXPECT_EQ(contenido(vacia.p.PathRegistro), registro);
  }
}

// A backup whose check fails (a file changed while it was read back) leaves the archives of the
// previous backup byte for byte, the date of that backup, and no archive half made.
TEST_F(CopiaSeguridad, FailedCheckKeepsThePreviousBackup) {
  tavtest::InstalacionTemporal vacia;
  escribir(QDir(vacia.p.PathDatos).filePath("ALUMNOS.DBF"), "alumnos");
  escribir(QDir(vacia.p.PathDatos).filePath("DOC.INI"), "[Backup]\r\n");
  escribir(QDir(vacia.p.PathRegistro).filePath("REG.DBF"), "registro");
  const auto primera = tav::exchange::CopiarDatos(vacia.p, destino.path(), "C:", {}, QDate(2026, 1, 5));
  ASSERT_EQ(primera.archivos.size(), 2);
  EXPECT_EQ(primera.archivos[0].ficheros, 2);
  const auto previa = contenido(destino.path());
  const struct {
    const char* caso;
    double desde;  // the share of the gauge where the archive's check begins
    QString cambiado;
  } casos[] = {{"datos", 0.4, QDir(vacia.p.PathDatos).filePath("ALUMNOS.DBF")},
               {"registro", 0.9, QDir(vacia.p.PathRegistro).filePath("REG.DBF")}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    bool cambiado = false;
    Avance avance{[&](double total, double, const QString& fichero) {
      // The check names the entry it reads; the writing does not.
      if (!cambiado && !fichero.isEmpty() && total >= c.desde - 1e-9) {
        escribir(c.cambiado, "cambiado durante la copia");
        cambiado = true;
      }
    }};
    EXPECT_THROW(tav::exchange::CopiarDatos(vacia.p, destino.path(), "X:", {}, QDate(2026, 3, 9), avance),
                 tav::core::UserError);
    EXPECT_TRUE(cambiado);
    EXPECT_EQ(contenido(destino.path()), previa);
    EXPECT_EQ(tav::common::DocIni(vacia.p.PathDatos).fechaUltimoBackup(), QDate(2026, 1, 5));
  }
}

}  // namespace

namespace {

// A restore takes the files a school year holds and nothing else: an archive holding a
// remittance plan, a pending-work record, a lock file, a key or a program, or two names that are
// one name to the program, is refused whole before anything is asked or extracted, and the year,
// the register and the photographs are as they were.
TEST_F(CopiaSeguridad, ArchivesHoldingAnythingButTheYearsFilesAreRefused) {
  using tavtest::EntradaZip;
  const struct {
    const char* caso;
    const char* archivo;  // the archive the entries go into, the others being sound
    QList<EntradaZip> entradas;
  } casos[] = {
      {"sólo un plan de remesa",
       "Tav32Dat.zip",
       {{"REMESA000001.PLN", "{\"numero\":1,\"fichero\":\"/tmp/x\",\"bytes\":\"eA==\"}"}}},
      {"registro de un trabajo",
       "Tav32Dat.zip",
       {{"DOC.INI", "[Backup]"}, {"0001-x.PND", "Remesa\n1\n"}}},
      {"fichero de bloqueo", "Tav32Dat.zip", {{"DOC.INI", "[Backup]"}, {"REMESAS.LCK", ""}}},
      {"llave de un puesto", "Tav32Dat.zip", {{"TAVCORREO.KEY", "00"}}},
      {"programa", "Tav32Dat.zip", {{"DOC.INI", "[Backup]"}, {"TAV32.EXE", "MZ"}}},
      {"mayúsculas y minúsculas", "Tav32Dat.zip", {{"ALUMNOS.DBF", "a"}, {"alumnos.dbf", "b"}}},
      {"signo de kelvin por K", "Tav32Dat.zip", {{"K.DBF", "a"}, {"\xE2\x84\xAA.DBF", "b"}}},
      {"acento en dos piezas", "Tav32Dat.zip", {{"A\xC3\x91O.TXT", "a"}, {"AN\xCC\x83O.TXT", "b"}}},
      {"plan en el registro", "Tav32Reg.zip", {{"REG.DBF", "r"}, {"REMESA000002.PLN", "{}"}}},
      {"guion entre las fotos", "Tav32Fot.zip", {{"FOTO.JPG", "f"}, {"FOTO.SH", "rm -rf /"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tavtest::InstalacionTemporal vacia;
    QTemporaryDir origen;
    const QDir datos(vacia.p.PathDatos);
    escribir(datos.filePath("DOC.INI"), "[Backup]\r\n");
    escribir(QDir(vacia.p.PathRegistro).filePath("REG.DBF"), "actual");
    const QString comentario = vacia.p.PathDatos;
    const bool fotos = QString::fromLatin1(c.archivo) == "Tav32Fot.zip";
    escribir(QDir(origen.path()).filePath(fotos ? "Tav32Fot.zip" : "Tav32Dat.zip"),
             tavtest::zipAMano(QString::fromLatin1(c.archivo) == "Tav32Reg.zip"
                                   ? QList<EntradaZip>{{"DOC.INI", "[Backup]"}}
                                   : c.entradas,
                               comentario.toUtf8()));
    if (QString::fromLatin1(c.archivo) == "Tav32Reg.zip")
      escribir(QDir(origen.path()).filePath("Tav32Reg.zip"), tavtest::zipAMano(c.entradas));
    const auto antes = todo(vacia.p.PathDatos), registro = todo(vacia.p.PathRegistro),
               fotosAntes = todo(vacia.p.PathFotos);
    QStringList preguntado;
    PreguntasRecuperacion preguntas = siATodo(&preguntado);
    preguntas.sustituir = [&](const QString& p) {
      preguntado << p;
      return true;
    };
    try {
      tav::exchange::Recuperar(vacia.p, origen.path(), fotos, {}, preguntas);
      ADD_FAILURE() << "an archive holding what is not the year's was restored";
    } catch (const tav::core::UserError& e) {
      EXPECT_TRUE(e.message().contains("No se ha recuperado nada")) << e.what();
    }
    EXPECT_TRUE(preguntado.isEmpty()) << preguntado.join('\n').toStdString();
    EXPECT_EQ(todo(vacia.p.PathDatos), antes);
    EXPECT_EQ(todo(vacia.p.PathRegistro), registro);
    EXPECT_EQ(todo(vacia.p.PathFotos), fotosAntes);
    EXPECT_FALSE(QFileInfo::exists(vacia.p.PathDatos + ".RECUPERA"));
  }
}

// A backup takes the year's files and nothing the program keeps for its own work, nor an index,
// memo or journal whose table is not there; what it takes restores. A register folder with
// nothing in it gives an archive that brings nothing: the restore does not ask about it.
TEST_F(CopiaSeguridad, ABackupTakesOnlyTheYearsFilesAndRestores) {
  tavtest::InstalacionTemporal vacia;
  const QDir datos(vacia.p.PathDatos);
  copiarDeLaDemo(carpetaDatos(), datos.path(), {"ALUMNOS.DBF", "ALUMNOS.MDX"});
  escribir(datos.filePath("DOC.INI"), "[Backup]\r\n");
  escribir(datos.filePath("TAV32n19.TXT"), "5180");
  for (const char* propio : {"REMESA000001.PLN", "REMESAS.LCK", "ABRIR.LCK", "CENTRO.CLV.tmp"})
    escribir(datos.filePath(propio), "del programa");
  for (const char* suelto : {"HUERFANO.MDX", "HUERFANO.DBT", "huerfano.jnl"})
    escribir(datos.filePath(suelto), "de una tabla que no está");
  tav::exchange::CopiarDatos(vacia.p, destino.path(), "C:", {}, QDate(2026, 3, 2));
  QStringList nombres;
  const tav::zip::ZipReader copia(QDir(destino.path()).filePath("Tav32Dat.zip"));
  for (const auto& e : copia.entries()) nombres << e.name;
  EXPECT_EQ(nombres, QStringList({"ALUMNOS.DBF", "ALUMNOS.MDX", "DOC.INI", "TAV32n19.TXT"}));

  tavtest::InstalacionTemporal otra;
  bool preguntadoRegistro = false;
  PreguntasRecuperacion preguntas = siATodo();
  preguntas.registro = [&] { return preguntadoRegistro = true; };
  const auto r = tav::exchange::Recuperar(otra.p, destino.path(), false, {}, preguntas);
  EXPECT_EQ(r.recuperadas, QStringList({"Tav32Dat.zip"}));
  EXPECT_FALSE(preguntadoRegistro);
  EXPECT_TRUE(tav::exchange::Resumen(r).contains(
      "No se ha recuperado el registro de documentos (Tav32Reg.zip): no trae ningún fichero que "
      "recuperar."))
      << qPrintable(tav::exchange::Resumen(r));
  EXPECT_EQ(leer(QDir(otra.p.PathDatos).filePath("TAV32n19.TXT")), "5180");
  EXPECT_EQ(tavtest::rowsOf(QDir(otra.p.PathDatos).filePath("ALUMNOS.DBF")), tabla("ALUMNOS"));
}

// Before anything is replaced the user is told when the copy was made, what it holds and that
// everything saved since is lost, and asked; No changes nothing and asks nothing more.
TEST_F(CopiaSeguridad, TheRestoreSaysWhenWhatAndWhatIsLostAndNoChangesNothing) {
  using tavtest::EntradaZip;
  const struct {
    bool fotos;
    const char* archivo;
    QList<EntradaZip> entradas;
    const char* pregunta;
  } casos[] = {
      {false,
       "Tav32Dat.zip",
       {{"ALUMNOS.DBF", "xx"}, {"ALUMNOS.MDX", "y"}, {"DOC.INI", "[Backup]"}, {"SOLIC.DAT", "1"}},
       "La copia de seguridad de los datos (Tav32Dat.zip) se hizo el 02/03/2026 a las 10:15 y "
       "contiene 4 ficheros, 12 bytes en total: 1 tabla (ALUMNOS) con 1 índice y 2 ficheros más "
       "(DOC.INI, SOLIC.DAT).\n\nSi la "
       "recupera, los datos de este curso volverán a ser los de la copia: se perderá todo lo que "
       "se haya guardado en este curso desde el 02/03/2026 a las 10:15.\n\n¿Recuperar la copia?"},
      // Journals counted and named too: those of a table the archive holds, and one that is
      // not, which stays behind.
      {false,
       "Tav32Dat.zip",
       {{"ALUMNOS.DBF", "xx"},
        {"alumnos.jnl", "j"},
        {"ALUMNOS.DBT", "m"},
        {"NOTAS.JNL", "n"},
        {"DOC.INI", "[Backup]"}},
       "La copia de seguridad de los datos (Tav32Dat.zip) se hizo el 02/03/2026 a las 10:15 y "
       "contiene 5 ficheros, 13 bytes en total: 1 tabla (ALUMNOS) con 1 fichero de memos y 1 "
       "diario de cambios, 1 fichero más (DOC.INI) y 1 fichero de una tabla que la copia no trae "
       "(NOTAS.JNL), que no se recuperará.\n\nSi la "
       "recupera, los datos de este curso volverán a ser los de la copia: se perderá todo lo que "
       "se haya guardado en este curso desde el 02/03/2026 a las 10:15.\n\n¿Recuperar la copia?"},
      {true,
       "Tav32Fot.zip",
       {{"FOTOS.DBF", "xx"}, {"A.JPG", "y"}, {"B.JPG", "z"}},
       "La copia de seguridad de las fotos (Tav32Fot.zip) se hizo el 02/03/2026 a las 10:15 y "
       "contiene 3 ficheros, 4 bytes en total: 1 tabla (FOTOS) y 2 ficheros más (A.JPG, B.JPG)."
       "\n\nSi la recupera, "
       "las fotos de este curso volverán a ser las de la copia: se perderá todo lo que se haya "
       "guardado en las fotos desde el 02/03/2026 a las 10:15.\n\n¿Recuperar la copia?"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.archivo);
    tavtest::InstalacionTemporal vacia;
    QTemporaryDir origen;
    escribir(QDir(vacia.p.PathDatos).filePath("DOC.INI"), "[Backup]\r\nFecha=05/03/2026\r\n");
    escribir(QDir(vacia.p.PathFotos).filePath("A.JPG"), "nueva");
    escribir(QDir(vacia.p.PathRegistro).filePath("REG.DBF"), "actual");
    const QString archivo = QDir(origen.path()).filePath(c.archivo);
    escribir(archivo, tavtest::zipAMano(c.entradas, vacia.p.PathDatos.toUtf8()));
    escribir(QDir(origen.path()).filePath("Tav32Reg.zip"),
             tavtest::zipAMano({{"REG.DBF", "viejo"}}));
    {
      QFile f(archivo);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30)),
                                QFileDevice::FileModificationTime));
    }
    const auto datos = todo(vacia.p.PathDatos), registro = todo(vacia.p.PathRegistro),
               fotos = todo(vacia.p.PathFotos);
    QStringList preguntado;
    PreguntasRecuperacion preguntas;
    preguntas.sustituir = [&](const QString& p) {
      preguntado << p;
      return false;
    };
    int otras = 0;
    preguntas.otraCarpeta = preguntas.accesos = [&](const QString&) { return ++otras, true; };
    preguntas.registro = [&] { return ++otras, true; };
    const auto r = tav::exchange::Recuperar(vacia.p, origen.path(), c.fotos, {}, preguntas);
    EXPECT_EQ(preguntado, QStringList{QString::fromUtf8(c.pregunta)});
    EXPECT_EQ(otras, 0);
    EXPECT_TRUE(r.recuperadas.isEmpty());
    EXPECT_EQ(todo(vacia.p.PathDatos), datos);
    EXPECT_EQ(todo(vacia.p.PathRegistro), registro);
    EXPECT_EQ(todo(vacia.p.PathFotos), fotos);
    EXPECT_TRUE(tav::exchange::Resumen(r).contains("No se ha recuperado ninguna copia."));
  }
}

}  // namespace

namespace {

// Opens the table for writing, as the next workstation to use it would, and writes nothing.
void abrirParaEscribir(const QString& tabla) {
  auto t = tav::dbf::Table::open(tabla, {tav::dbf::OpenMode::Shared});
  (void)t->recordCount();
}

// An index, memo or journal comes back only with its table: in an archive without it, it is
// named in the question as left out and never reaches the year, so that no journal's image is
// written over a table the archive did not bring (over its header, or over the rights of a
// user), and no index or memo replaces the one of the year's table. The archive's DOC.INI, the
// year's own, is what the restore brings.
TEST_F(CopiaSeguridad, AnIndexMemoOrJournalComesBackOnlyWithItsTable) {
  const QDir demo(carpetaDatos());
  const int rlAccesos = tav::dbf::Table::open(demo.filePath("ACCESOS.DBF"), {tav::dbf::OpenMode::ReadOnly})->recordLength();
  const int rlAlumnos = tav::dbf::Table::open(demo.filePath("ALUMNOS.DBF"), {tav::dbf::OpenMode::ReadOnly})->recordLength();
  const QByteArray accesos = leer(demo.filePath("ACCESOS.DBF"));
  const qint64 cabeceraAccesos = quint8(accesos[8]) | quint8(accesos[9]) << 8;
  // The supervisor's row with the supervisor's password, over the second row (PROFESOR): at a
  // record's place, it would pass any check of where it lies.
  const QByteArray supervisor = accesos.mid(int(cabeceraAccesos), rlAccesos);
  ASSERT_TRUE(supervisor.contains("SUPERVISOR"));
  const struct {
    const char* caso;
    tavtest::EntradaZip entrada;
  } casos[] = {
      {"diario de los usuarios",
       {"ACCESOS.JNL", tavtest::diarioAMano(cabeceraAccesos + rlAccesos, supervisor)}},
      {"diario sobre la cabecera de los alumnos",
       {"ALUMNOS.JNL", tavtest::diarioAMano(0, QByteArray(rlAlumnos, 'X'))}},
      {"diario en minúsculas", {"alumnos.jnl", tavtest::diarioAMano(0, QByteArray(rlAlumnos, 'X'))}},
      {"índice suelto", {"ALUMNOS.MDX", QByteArray(4096, 'I')}},
      {"memo suelto", {"ACCESOS.DBT", QByteArray(512, 'M')}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tavtest::InstalacionTemporal vacia;
    const QDir datos(vacia.p.PathDatos);
    copiarDeLaDemo(demo.path(), datos.path(),
                   {"ACCESOS.DBF", "ACCESOS.MDX", "ALUMNOS.DBF", "ALUMNOS.MDX", "DOC.INI"});
    const QByteArray doc = leer(datos.filePath("DOC.INI"));
    escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
             tavtest::zipAMano({{"DOC.INI", doc}, c.entrada}, vacia.p.PathDatos.toUtf8()));
    QFile::remove(QDir(destino.path()).filePath("Tav32Reg.zip"));
    const auto antes = todo(datos.path());
    QStringList preguntado;
    PreguntasRecuperacion preguntas = siATodo();
    preguntas.sustituir = [&](const QString& p) {
      preguntado << p;
      return true;
    };
    const auto r = tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, preguntas);
    ASSERT_EQ(preguntado.size(), 1);
    const QString nombre = QString::fromUtf8(c.entrada.nombre);
    EXPECT_TRUE(preguntado[0].contains(
        QStringLiteral("contiene 2 ficheros, %1 en total: 1 fichero (DOC.INI) y 1 fichero de una "
                       "tabla que la copia no trae (%2), que no se recuperará.")
            .arg(tav::exchange::TextoBytes(std::uint64_t(doc.size() + c.entrada.datos.size())),
                 nombre)))
        << qPrintable(preguntado[0]);
    EXPECT_TRUE(tav::exchange::Resumen(r).contains(
        QStringLiteral("Tav32Dat.zip en C:\\TAVDATOS\\C2025: 1 fichero, %1.")
            .arg(tav::exchange::TextoBytes(std::uint64_t(doc.size())))))
        << qPrintable(tav::exchange::Resumen(r));
    EXPECT_EQ(todo(datos.path()), antes);
    // The next workstation to write the tables finds nothing to put back.
    abrirParaEscribir(datos.filePath("ACCESOS.DBF"));
    abrirParaEscribir(datos.filePath("ALUMNOS.DBF"));
    EXPECT_EQ(todo(datos.path()), antes);
    EXPECT_EQ(tavtest::rowsOf(datos.filePath("ACCESOS.DBF")), tabla("ACCESOS"));
  }
}

// A table comes back with its journal, and the old journal of a table the archive replaces
// does not stay beside it.
TEST_F(CopiaSeguridad, ATableComesBackWithItsOwnJournal) {
  const QDir demo(carpetaDatos());
  tavtest::InstalacionTemporal vacia;
  const QDir datos(vacia.p.PathDatos);
  copiarDeLaDemo(demo.path(), datos.path(), {"ALUMNOS.DBF", "ALUMNOS.MDX"});
  escribir(datos.filePath("ALUMNOS.JNL"), "viejo");
  const QByteArray diario(4096, '\0');  // nothing pending
  escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
           tavtest::zipAMano({{"ALUMNOS.DBF", leer(demo.filePath("ALUMNOS.DBF"))},
                              {"ALUMNOS.MDX", leer(demo.filePath("ALUMNOS.MDX"))},
                              {"alumnos.jnl", diario}},
                             vacia.p.PathDatos.toUtf8()));
  const auto r = tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, siATodo());
  EXPECT_EQ(r.recuperadas, QStringList{"Tav32Dat.zip"});
  EXPECT_EQ(datos.entryList({"*.jnl", "*.JNL"}, QDir::Files), QStringList{"alumnos.jnl"});
  EXPECT_EQ(leer(datos.filePath("alumnos.jnl")), diario);
  EXPECT_EQ(tavtest::rowsOf(datos.filePath("ALUMNOS.DBF")), tabla("ALUMNOS"));
}

// Any file of the users table would change its users, passwords or rights: a user without the
// right to replace them restores none of them, whatever file of the table it is.
TEST_F(CopiaSeguridad, EveryFileOfTheUsersTableNeedsTheRightToReplaceIt) {
  for (const char* nombre : {"ACCESOS.DBF", "ACCESOS.JNL", "ACCESOS.MDX", "accesos.dbt", "Accesos.jnl"}) {
    SCOPED_TRACE(nombre);
    tavtest::InstalacionTemporal vacia;
    vacia.p.Accesos = "UA,";
    copiarDeLaDemo(carpetaDatos(), vacia.p.PathDatos, {"ACCESOS.DBF", "ACCESOS.MDX"});
    escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
             tavtest::zipAMano({{"DOC.INI", "[Backup]"}, {nombre, QByteArray(4096, 'x')}},
                               vacia.p.PathDatos.toUtf8()));
    const auto antes = todo(vacia.p.PathDatos);
    QStringList preguntado;
    try {
      tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, siATodo(&preguntado));
      ADD_FAILURE() << "restored without the rights";
    } catch (const tav::core::UserError& e) {
      EXPECT_TRUE(e.message().contains("«Claves de acceso»")) << e.what();
    }
    EXPECT_TRUE(preguntado.isEmpty());
    EXPECT_EQ(todo(vacia.p.PathDatos), antes);
  }
}

// A name the program never writes (a dotless i, a sharp s) is refused with the archive: taken
// for the table's own file by the restore's comparison of names, it would set the real index
// aside and put itself where the table never looks for it.
TEST_F(CopiaSeguridad, ANameWithADotlessINeverTakesTheIndexsPlace) {
  const QDir demo(carpetaDatos());
  const QByteArray indice = leer(demo.filePath("LIBROS.MDX"));
  for (const QList<tavtest::EntradaZip>& entradas :
       {QList<tavtest::EntradaZip>{{"DOC.INI", "[Backup]"}, {"L\xC4\xB1" "BROS.MDX", "falso"}},
        QList<tavtest::EntradaZip>{{"LIBROS.DBF", leer(demo.filePath("LIBROS.DBF"))},
                                   {"L\xC4\xB1" "BROS.MDX", indice}},
        QList<tavtest::EntradaZip>{{"DOC.INI", "[Backup]"}, {"LIBRO\xE1\xBA\x9E.MDX", "falso"}}}) {
    SCOPED_TRACE(entradas.last().nombre.toStdString());
    tavtest::InstalacionTemporal vacia;
    const QDir datos(vacia.p.PathDatos);
    copiarDeLaDemo(demo.path(), datos.path(), {"LIBROS.DBF", "LIBROS.MDX", "DOC.INI"});
    escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
             tavtest::zipAMano(entradas, vacia.p.PathDatos.toUtf8()));
    const auto antes = todo(datos.path());
    try {
      tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, siATodo());
      ADD_FAILURE() << "restored";
    } catch (const tav::core::UserError& e) {
      EXPECT_TRUE(e.message().contains("no es un fichero del curso")) << e.what();
    }
    EXPECT_EQ(todo(datos.path()), antes);
    EXPECT_EQ(leer(datos.filePath("LIBROS.MDX")), indice);
  }
}

// The names as a backup and a restore compare them: one form for all, and the spellings the
// program writes (case alone changed by it).
TEST(NombresDeCopia, OneFormForEveryComparisonAndOnlyPlainSpellings) {
  using tav::exchange::NombreDeCopiaComparable;
  using tav::exchange::NombreSencillo;
  const struct {
    const char* nombre;
    const char* comparable;
    bool sencillo;
  } casos[] = {{"ALUMNOS.DBF", "ALUMNOS.DBF", true}, {"alumnos.dbf", "ALUMNOS.DBF", true},
               {"Peña.jpg", "PEÑA.JPG", true},       {"L\xC4\xB1" "BROS.MDX", "LIBROS.MDX", false},
               {"\xE1\xBA\x9E.DBF", "SS.DBF", false}, {"Stra\xC3\x9F" "e.jpg", "STRASSE.JPG", false},
               {"\xE2\x84\xAA.DBF", "K.DBF", false}};  // the Kelvin sign
  for (const auto& c : casos) {
    const QString nombre = QString::fromUtf8(c.nombre);
    EXPECT_EQ(NombreDeCopiaComparable(nombre), QString::fromUtf8(c.comparable)) << c.nombre;
    EXPECT_EQ(NombreSencillo(nombre), c.sencillo) << c.nombre;
    EXPECT_EQ(tav::exchange::FicheroDelAno(nombre, tav::exchange::ClaseCopia::Fotos), c.sencillo)
        << c.nombre;
  }
}

// The restore's own check of names that are one name to it, on names the archive reader lets
// through (it refuses only names equal in capitals): nothing behind it would stop the pair.
TEST_F(CopiaSeguridad, TheRestoreFindsNamesThatAreOneWhereTheReaderDoesNot) {
  const struct {
    const char* primero;
    const char* segundo;
  } casos[] = {{"SS.DBF", "\xE1\xBA\x9E.DBF"},      // capital sharp s
               {"K.DBF", "\xE2\x84\xAA.DBF"},       // Kelvin sign
               {"A\xC3\x91O.TXT", "AN\xCC\x83O.TXT"}};  // an accent in two pieces
  for (const auto& c : casos) {
    const QString primero = QString::fromUtf8(c.primero), segundo = QString::fromUtf8(c.segundo);
    SCOPED_TRACE(segundo.toStdString());
    escribir(QDir(destino.path()).filePath("par.zip"),
             tavtest::zipAMano({{c.primero, "a"}, {c.segundo, "b"}}));
    EXPECT_NO_THROW(tav::zip::ZipReader(QDir(destino.path()).filePath("par.zip")).checkFlat());
    EXPECT_EQ(tav::exchange::NombreRepetido({primero, segundo}), segundo);
    EXPECT_EQ(tav::exchange::NombreRepetido({"DOC.INI", primero, "ALUMNOS.DBF", segundo}), segundo);
  }
  EXPECT_EQ(tav::exchange::NombreRepetido({"A.DBF", "B.DBF", "AB.DBF"}), QString());
}

// Names in small letters are as much the year's as any: a backup takes them and a restore
// brings them back, in their own spelling, over the same names in capitals.
TEST_F(CopiaSeguridad, NamesInSmallLettersAreBackedUpAndRestored) {
  const QDir demo(carpetaDatos());
  tavtest::InstalacionTemporal origen;
  const QDir datos(origen.p.PathDatos);
  ASSERT_TRUE(QFile::copy(demo.filePath("ALUMNOS.DBF"), datos.filePath("alumnos.dbf")));
  ASSERT_TRUE(QFile::copy(demo.filePath("ALUMNOS.MDX"), datos.filePath("alumnos.mdx")));
  escribir(datos.filePath("remesa.txt"), "5180");
  escribir(QDir(origen.p.PathFotos).filePath("foto1.jpg"), "una foto");
  escribir(QDir(origen.p.PathFotos).filePath("Foto2.Jpeg"), "otra foto");
  escribir(QDir(origen.p.PathRegistro).filePath("reg.dbf"), "registro");
  tav::exchange::CopiarDatos(origen.p, destino.path(), "C:", {}, QDate(2026, 3, 2));
  tav::exchange::CopiarFotos(origen.p, destino.path(), {});
  const auto nombres = [&](const char* archivo) {
    QStringList n;
    for (const auto& e : tav::zip::ZipReader(QDir(destino.path()).filePath(archivo)).entries()) n << e.name;
    n.sort();
    return n;
  };
  EXPECT_EQ(nombres("Tav32Dat.zip"), QStringList({"alumnos.dbf", "alumnos.mdx", "remesa.txt"}));
  EXPECT_EQ(nombres("Tav32Fot.zip"), QStringList({"Foto2.Jpeg", "foto1.jpg"}));
  EXPECT_EQ(nombres("Tav32Reg.zip"), QStringList{"reg.dbf"});

  tavtest::InstalacionTemporal otra;
  const QDir suyos(otra.p.PathDatos);
  escribir(suyos.filePath("ALUMNOS.DBF"), "viejo");
  escribir(suyos.filePath("ALUMNOS.MDX"), "viejo");
  escribir(QDir(otra.p.PathFotos).filePath("FOTO1.JPG"), "vieja");
  tav::exchange::Recuperar(otra.p, destino.path(), false, {}, siATodo());
  tav::exchange::Recuperar(otra.p, destino.path(), true, {}, siATodo());
  auto esperado = contenido(datos.path());
  esperado.erase("DOC.INI");  // stamped after the archive was made
  const auto restaurado = contenido(suyos.path());
  EXPECT_EQ(restaurado, esperado);
  EXPECT_EQ(contenido(otra.p.PathFotos), contenido(origen.p.PathFotos));
  EXPECT_EQ(contenido(otra.p.PathRegistro), contenido(origen.p.PathRegistro));
  EXPECT_EQ(tavtest::rowsOf(suyos.filePath("alumnos.dbf")), tabla("ALUMNOS"));
}

// Two files whose names a restore takes for one would make an archive no restore accepts: the
// backup says so and is not made, rather than leaving a copy that cannot be restored.
TEST_F(CopiaSeguridad, ABackupOfTwoNamesThatAreOneIsRefused) {
  tavtest::InstalacionTemporal vacia;
  escribir(QDir(vacia.p.PathDatos).filePath("NOTAS.TXT"), "a");
  escribir(QDir(vacia.p.PathDatos).filePath("notas.txt"), "b");
  tav::common::DocIni(vacia.p.PathDatos).registrarBackup(QDate(2026, 1, 5), "C:");
  try {
    tav::exchange::CopiarDatos(vacia.p, destino.path(), "C:", {}, QDate(2026, 3, 2));
    ADD_FAILURE() << "a backup no restore would accept was made";
  } catch (const tav::core::UserError& e) {
    EXPECT_TRUE(e.message().contains("NOTAS.TXT y notas.txt")) << e.what();
  }
  EXPECT_TRUE(QDir(destino.path()).isEmpty());
  EXPECT_EQ(tav::common::DocIni(vacia.p.PathDatos).fechaUltimoBackup(), QDate(2026, 1, 5));
}

// The names of the entries of the archive `archivo`.
QStringList entradas(const QString& archivo) {
  QStringList n;
  for (const auto& e : tav::zip::ZipReader(archivo).entries()) n << e.name;
  return n;
}

// A name of the year's at which there is a link, a pipe or a folder (any workstation may put one
// there) is left out of the backup, neither followed nor waited on, and named in its closing
// message with the folder; the rest of the year is backed up and restores. A link planted in the
// data folder to a file of the owner's alone outside the installation brings that file's bytes
// neither into the archive nor into the year a restore writes.
TEST_F(CopiaSeguridad, ALinkPipeOrFolderAmongTheYearsFilesIsLeftOutAndNamed) {
  tavtest::InstalacionTemporal origen;
  const QDir datos(origen.p.PathDatos);
  copiarDeLaDemo(carpetaDatos(), datos.path(), {"ALUMNOS.DBF", "ALUMNOS.MDX", "DOC.INI"});
  escribir(datos.filePath("REMESA.TXT"), "5180");
  QTemporaryDir fuera;
  const QByteArray secreto = "lo que sólo puede leer su propietario";
  const QString privado = QDir(fuera.path()).filePath("privado");
  escribir(privado, secreto);
  ASSERT_TRUE(QFile::setPermissions(privado, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  ASSERT_TRUE(QFile::link(privado, datos.filePath("NOTAS.TXT")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(datos.filePath("CANAL.TXT")).constData(), 0600), 0);
  ASSERT_TRUE(datos.mkdir("VIEJA.DBF"));
  ASSERT_TRUE(QFile::link(privado, QDir(origen.p.PathRegistro).filePath("REG.DBF")));

  const auto r = tav::exchange::CopiarDatos(origen.p, destino.path(), "C:", {}, QDate(2026, 3, 2));
  const QString dicho = tav::exchange::Resumen(r);
  EXPECT_TRUE(
      dicho.contains("No están en la copia 3 ficheros de C:\\TAVDATOS\\C2025 (CANAL.TXT, "
                     "NOTAS.TXT, VIEJA.DBF): en su lugar hay enlaces, tuberías o carpetas"))
      << qPrintable(dicho);
  EXPECT_TRUE(
      dicho.contains("No está en la copia 1 fichero de Registro, en la carpeta del "
                     "programa (REG.DBF): en su lugar hay un enlace"))
      << qPrintable(dicho);
  const QDir copia(destino.path());
  EXPECT_EQ(entradas(copia.filePath("Tav32Dat.zip")),
            QStringList({"ALUMNOS.DBF", "ALUMNOS.MDX", "DOC.INI", "REMESA.TXT"}));
  EXPECT_TRUE(entradas(copia.filePath("Tav32Reg.zip")).isEmpty());
  QTemporaryDir sacado;
  tav::zip::ZipReader(copia.filePath("Tav32Dat.zip"))
      .extractAll(tav::core::HeldFolder::ensure(sacado.path(), sacado.path()));
  for (const QFileInfo& f : QDir(sacado.path()).entryInfoList(QDir::Files))
    EXPECT_FALSE(leer(f.filePath()).contains(secreto)) << qPrintable(f.fileName());

  tavtest::InstalacionTemporal otra;
  const auto recuperado = tav::exchange::Recuperar(otra.p, destino.path(), false, {}, siATodo());
  EXPECT_EQ(recuperado.recuperadas, QStringList{"Tav32Dat.zip"});
  auto esperado = contenido(datos.path());
  esperado.erase("NOTAS.TXT");  // the link, as the listing sees it
  esperado.erase("DOC.INI");    // stamped after the archive was made
  auto restaurado = contenido(otra.p.PathDatos);
  restaurado.erase("DOC.INI");
  EXPECT_EQ(restaurado, esperado);
  for (const QFileInfo& f : QDir(otra.p.PathDatos).entryInfoList(QDir::Files))
    EXPECT_FALSE(leer(f.filePath()).contains(secreto)) << qPrintable(f.fileName());
  EXPECT_EQ(tavtest::rowsOf(QDir(otra.p.PathDatos).filePath("ALUMNOS.DBF")), tabla("ALUMNOS"));
}

// A DOC.INI that is not a plain file (a pipe, a link, a folder) is left out like any such name;
// the archives are written and checked, and the backup says that the date of the copy was not
// stamped rather than failing once they are written. What is at the name stays as it was.
TEST_F(CopiaSeguridad, ADocIniThatIsNotAFileIsLeftOutAndTheBackupStillMade) {
  const QByteArray ajeno = "[Backup]\r\nFecha=05/01/2026\r\n";
  for (const char* caso : {"tubería", "enlace", "carpeta"}) {
    SCOPED_TRACE(caso);
    const std::string tipo = caso;
    tavtest::InstalacionTemporal origen;
    QTemporaryDir copia, fuera;
    const QDir datos(origen.p.PathDatos);
    copiarDeLaDemo(carpetaDatos(), datos.path(), {"ALUMNOS.DBF", "ALUMNOS.MDX"});
    const QString otro = QDir(fuera.path()).filePath("DOC.INI");
    escribir(otro, ajeno);
    const QString doc = datos.filePath("DOC.INI");
    if (tipo == "tubería") {
      ASSERT_EQ(::mkfifo(QFile::encodeName(doc).constData(), 0600), 0);
    } else if (tipo == "enlace") {
      ASSERT_TRUE(QFile::link(otro, doc));
    } else {
      ASSERT_TRUE(datos.mkdir("DOC.INI"));
    }
    const auto antes = todo(datos.path());

    tav::exchange::ResultadoCopia r;
    try {
      r = tav::exchange::CopiarDatos(origen.p, copia.path(), "C:", {}, QDate(2026, 3, 2));
    } catch (const tav::core::UserError& e) {
      ADD_FAILURE() << "the backup was reported failed: " << e.what();
      continue;
    }
    const QString dicho = tav::exchange::Resumen(r);
    EXPECT_TRUE(dicho.startsWith("La copia de seguridad se ha hecho y comprobado"))
        << qPrintable(dicho);
    EXPECT_TRUE(dicho.contains("No está en la copia 1 fichero de C:\\TAVDATOS\\C2025 (DOC.INI)"))
        << qPrintable(dicho);
    EXPECT_TRUE(
        dicho.contains("No se ha anotado la fecha de esta copia, porque DOC.INI no es un "
                       "fichero corriente"))
        << qPrintable(dicho);
    EXPECT_EQ(entradas(QDir(copia.path()).filePath("Tav32Dat.zip")),
              QStringList({"ALUMNOS.DBF", "ALUMNOS.MDX"}));
    EXPECT_EQ(todo(datos.path()), antes);
    EXPECT_EQ(leer(otro), ajeno);
  }
}

// An archive that brings no file to restore (none at all, or only files of a table it does not
// hold) is not offered: the user is told so before any warning of what would be lost, and
// nothing changes.
TEST_F(CopiaSeguridad, AnArchiveThatBringsNothingIsSaidSoBeforeAnyQuestion) {
  using tavtest::EntradaZip;
  const struct {
    bool fotos;
    QList<EntradaZip> entradas;
    const char* dicho;
    bool enBak = false;  // the archive in the year's BAK folder, named as the school knows it
  } casos[] = {
      {false,
       {},
       "La copia de los datos (%1) no trae nada que recuperar: no contiene ningún fichero."},
      {false,
       {{"ALUMNOS.JNL", QByteArray(512, 'j')}},
       "La copia de los datos (%1) no trae nada que recuperar: sólo contiene 1 fichero de una "
       "tabla que la copia no trae (ALUMNOS.JNL), que no se recupera."},
      {true,
       {},
       "La copia de las fotos (%1) no trae nada que recuperar: no contiene ningún fichero."},
      {false,
       {},
       "La copia de los datos (C:\\TAVDATOS\\C2025\\BAK\\Tav32Dat.zip) no trae nada que "
       "recuperar: no contiene ningún fichero.",
       true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dicho);
    tavtest::InstalacionTemporal vacia;
    QTemporaryDir origen;
    escribir(QDir(vacia.p.PathDatos).filePath("DOC.INI"), "[Backup]\r\nFecha=05/03/2026\r\n");
    escribir(QDir(vacia.p.PathDatos).filePath("ALUMNOS.JNL"), "del curso");
    escribir(QDir(vacia.p.PathFotos).filePath("A.JPG"), "del curso");
    escribir(QDir(vacia.p.PathRegistro).filePath("REG.DBF"), "del curso");
    const QDir desde(c.enBak ? QDir(vacia.p.PathDatos).filePath("BAK") : origen.path());
    ASSERT_TRUE(desde.mkpath("."));
    const QString archivo = desde.filePath(c.fotos ? "Tav32Fot.zip" : "Tav32Dat.zip");
    escribir(archivo, tavtest::zipAMano(c.entradas, vacia.p.PathDatos.toUtf8()));
    escribir(desde.filePath("Tav32Reg.zip"), tavtest::zipAMano({{"REG.DBF", "copia"}}));
    const auto datos = todo(vacia.p.PathDatos), registro = todo(vacia.p.PathRegistro),
               fotos = todo(vacia.p.PathFotos);
    QStringList preguntado;
    PreguntasRecuperacion preguntas = siATodo(&preguntado);
    preguntas.sustituir = [&](const QString& p) {
      preguntado << p;
      return true;
    };
    preguntas.registro = [&] {
      preguntado << "registro";
      return true;
    };
    try {
      tav::exchange::Recuperar(vacia.p, desde.path(), c.fotos, {}, preguntas);
      ADD_FAILURE() << "an archive with nothing to restore was restored";
    } catch (const tav::core::UserError& e) {
      const QString dicho = QString::fromUtf8(c.dicho);
      EXPECT_EQ(e.message(), (c.enBak ? dicho : dicho.arg(QDir::toNativeSeparators(archivo))) +
                                 " No se ha recuperado nada.");
    }
    EXPECT_TRUE(preguntado.isEmpty()) << qPrintable(preguntado.join('\n'));
    EXPECT_EQ(todo(vacia.p.PathDatos), datos);
    EXPECT_EQ(todo(vacia.p.PathRegistro), registro);
    EXPECT_EQ(todo(vacia.p.PathFotos), fotos);
    EXPECT_FALSE(QFileInfo::exists(vacia.p.PathDatos + ".RECUPERA"));
  }
}

// A restore replaces the year's file of each name it brings and nothing else: a file beside it
// whose name only folds to the same one (a dotless i, a capital sharp s, the Kelvin sign: names
// the program never writes) is no file of the year, and stays as it is.
TEST_F(CopiaSeguridad, ARestoreReplacesOnlyTheFileOfTheNameItBrings) {
  const struct {
    const char* nombre;
    const char* parecido;
  } casos[] = {
      {"DOC.INI", "DOC.\xC4\xB1NI"}, {"SS.TXT", "\xE1\xBA\x9E.TXT"}, {"K.TXT", "\xE2\x84\xAA.TXT"}};
  for (const auto& c : casos) {
    const QString parecido = QString::fromUtf8(c.parecido);
    SCOPED_TRACE(parecido.toStdString());
    tavtest::InstalacionTemporal vacia;
    const QDir datos(vacia.p.PathDatos);
    escribir(datos.filePath(c.nombre), "del curso");
    escribir(datos.filePath(parecido), "ajeno");
    escribir(QDir(destino.path()).filePath("Tav32Dat.zip"),
             tavtest::zipAMano({{c.nombre, "de la copia"}}, vacia.p.PathDatos.toUtf8()));
    const auto r = tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, siATodo());
    EXPECT_EQ(r.recuperadas, QStringList{"Tav32Dat.zip"});
    EXPECT_EQ(leer(datos.filePath(c.nombre)), "de la copia");
    EXPECT_EQ(leer(datos.filePath(parecido)), "ajeno");
  }
}

}  // namespace

namespace {

// A file of the owner's alone outside the installation, holding `secreto`.
QString ficheroPrivado(const QTemporaryDir& fuera, const QByteArray& secreto) {
  const QString privado = QDir(fuera.path()).filePath("privado");
  escribir(privado, secreto);
  EXPECT_TRUE(QFile::setPermissions(privado, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  return privado;
}

// A file that says it holds `tamano` bytes of which the disk holds none (a truncation costs no
// disk).
void conHuecos(const QString& fichero, qint64 tamano) {
  QFile f(fichero);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_TRUE(f.resize(tamano));
}

// A file among the year's that is not what its name shows, as the file opened there tells it: one
// with another name too (a hard link, here to a file of the owner's alone outside the
// installation), one past what a restore takes, one far larger than what the disk holds of it.
// It is left out of the backup and named with the reason, its bytes are in no archive, and the
// restore of the backup takes it.
TEST_F(CopiaSeguridad, AFileThatIsNotWhatItShowsIsLeftOutAndNamedAndTheBackupRestores) {
  QTemporaryDir fuera;
  const QByteArray secreto = "lo que sólo puede leer su propietario";
  const QString privado = ficheroPrivado(fuera, secreto);
  const struct {
    const char* nombre;
    std::function<void(const QString& fichero)> plantar;
    const char* dicho;
  } casos[] = {
      {"NOTAS.TXT",
       [&](const QString& f) {
         ASSERT_EQ(::link(QFile::encodeName(privado).constData(), QFile::encodeName(f).constData()),
                   0);
       },
       "tiene también otro nombre (es un enlace duro)"},
      {"GRANDE.TXT", [](const QString& f) { conHuecos(f, qint64(9) << 29); },
       "ocupa más de los 4 GB que admite una recuperación"},
      {"HUECOS.TXT", [](const QString& f) { conHuecos(f, qint64(1) << 30); },
       "dice ocupar mucho más de lo que tiene en el disco"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    tavtest::InstalacionTemporal origen;
    const QDir datos(origen.p.PathDatos);
    copiarDeLaDemo(carpetaDatos(), datos.path(), {"ALUMNOS.DBF", "ALUMNOS.MDX"});
    c.plantar(datos.filePath(c.nombre));
    QTemporaryDir copia;
    tavtest::InstalacionTemporal otra;
    try {
      const auto r =
          tav::exchange::CopiarDatos(origen.p, copia.path(), "C:", {}, QDate(2026, 3, 2));
      const QString dicho = tav::exchange::Resumen(r);
      EXPECT_TRUE(dicho.contains(QStringLiteral("No está en la copia 1 fichero de "
                                                "C:\\TAVDATOS\\C2025 (%1): %2")
                                     .arg(c.nombre, c.dicho)))
          << qPrintable(dicho);
      EXPECT_EQ(entradas(QDir(copia.path()).filePath("Tav32Dat.zip")),
                QStringList({"ALUMNOS.DBF", "ALUMNOS.MDX"}));
      const auto recuperado = tav::exchange::Recuperar(otra.p, copia.path(), false, {}, siATodo());
      EXPECT_EQ(recuperado.recuperadas, QStringList{"Tav32Dat.zip"});
      EXPECT_EQ(tavtest::rowsOf(QDir(otra.p.PathDatos).filePath("ALUMNOS.DBF")), tabla("ALUMNOS"));
    } catch (const tav::core::UserError& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(otra.p.PathDatos).filePath(c.nombre)));
  }
}

// What the backup says of a folder names it as the school knows it, never by the machine's path:
// a destination missing, two names that are one, something else than a file where an archive
// goes.
TEST_F(CopiaSeguridad, TheBackupNamesFoldersAsTheSchoolKnowsThem) {
  const struct {
    const char* caso;
    std::function<QString(const tavtest::InstalacionTemporal&)> preparar;  // the destination
    const char* dicho;
  } casos[] = {
      {"un destino que no existe",
       [](const tavtest::InstalacionTemporal& i) { return QDir(i.p.PathDatos).filePath("NADA"); },
       "No existe la carpeta de destino C:\\TAVDATOS\\C2025\\NADA"},
      {"dos nombres que son uno",
       [&](const tavtest::InstalacionTemporal& i) {
         escribir(QDir(i.p.PathDatos).filePath("NOTAS.TXT"), "a");
         escribir(QDir(i.p.PathDatos).filePath("notas.txt"), "b");
         return destino.path();
       },
       "En C:\\TAVDATOS\\C2025 hay dos ficheros"},
      {"una carpeta donde va la copia",
       [](const tavtest::InstalacionTemporal& i) {
         const QString bak = QDir(i.p.PathDatos).filePath("BAK");
         EXPECT_TRUE(QDir().mkpath(bak + "/Tav32Dat.zip"));
         return bak;
       },
       "No se puede escribir la copia C:\\TAVDATOS\\C2025\\BAK\\Tav32Dat.zip"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tavtest::InstalacionTemporal origen;
    const QString adonde = c.preparar(origen);
    try {
      tav::exchange::CopiarDatos(origen.p, adonde, "C:", {}, QDate(2026, 3, 2));
      ADD_FAILURE() << "no refusal";
    } catch (const tav::core::UserError& e) {
      EXPECT_TRUE(e.message().contains(c.dicho)) << e.what();
      EXPECT_FALSE(e.message().contains(origen.p.Raiz.root())) << e.what();
    }
  }
}

}  // namespace
