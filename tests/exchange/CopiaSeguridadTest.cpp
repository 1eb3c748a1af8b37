// The backup of a school year and its restore: what is written, what a restore puts back, and
// what it refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "common/DocIni.h"
#include "common/TrabajoPendiente.h"
#include "exchange/CopiaSeguridad.h"
#include "zip/ZipArchive.h"

namespace {

using tav::exchange::Avance;
using tav::exchange::PreguntasRecuperacion;

// An archive as a plain zip program of earlier versions left it: stored entries, flat names,
// the data folder's Windows path as its comment.
QByteArray zipAntiguo(const QList<QPair<QByteArray, QByteArray>>& entradas,
                      const QByteArray& comentario) {
  QByteArray locales, central;
  auto le = [](QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  for (const auto& [nombre, datos] : entradas) {
    const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(datos.constData()), datos.size());
    const quint32 desplazamiento = locales.size();
    le(locales, 0x04034b50, 4);
    le(locales, 10, 2), le(locales, 0, 2), le(locales, 0, 2);  // version, flags, stored
    le(locales, 0, 2), le(locales, 0x21, 2);                   // 1 Jan 1980
    le(locales, crc, 4), le(locales, datos.size(), 4), le(locales, datos.size(), 4);
    le(locales, nombre.size(), 2), le(locales, 0, 2);
    locales += nombre + datos;
    le(central, 0x02014b50, 4);
    le(central, 20, 2), le(central, 10, 2), le(central, 0, 2), le(central, 0, 2);
    le(central, 0, 2), le(central, 0x21, 2);
    le(central, crc, 4), le(central, datos.size(), 4), le(central, datos.size(), 4);
    le(central, nombre.size(), 2), le(central, 0, 2), le(central, 0, 2);
    le(central, 0, 2), le(central, 0, 2), le(central, 0, 4), le(central, desplazamiento, 4);
    central += nombre;
  }
  QByteArray zip = locales + central;
  le(zip, 0x06054b50, 4);
  le(zip, 0, 2), le(zip, 0, 2), le(zip, entradas.size(), 2), le(zip, entradas.size(), 2);
  le(zip, central.size(), 4), le(zip, locales.size(), 4), le(zip, comentario.size(), 2);
  return zip + comentario;
}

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
  r.otraCarpeta = [preguntas](const QString& p) {
    if (preguntas) *preguntas << p;
    return true;
  };
  r.registro = [] { return true; };
  return r;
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
  for (const QByteArray malo :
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
  for (const QString clave : {QString(), QStringLiteral("contraseña 1")}) {
    EXPECT_THROW(tav::exchange::Recuperar(vacia.p, origen, false, clave, siATodo()),
                 tav::zip::ZipPasswordError);
    EXPECT_EQ(contenido(vacia.p.PathDatos), antes);
  }
  tav::exchange::Recuperar(vacia.p, origen, false, "Contraseña 1", siATodo());
  EXPECT_EQ(tavtest::rowsOf(QDir(vacia.p.PathDatos).filePath("ALUMNOS.DBF")), tabla("ALUMNOS"));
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
  const auto r = tav::exchange::Recuperar(vacia.p, destino.path(), false, {}, respuestas);
  EXPECT_TRUE(preguntas.isEmpty());
  EXPECT_EQ(r.recuperadas, QStringList{"Tav32Dat.zip"});
  EXPECT_EQ(r.omitidas, QStringList{"Tav32Reg.zip"});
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
      EXPECT_EQ(tav::common::TrabajosAbandonados(datos.path()).size(), 1);
      EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(vacia.p).isEmpty());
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

}  // namespace
