// The AES archive written here is read by libzip (the reader the program restores through):
// contents and names of every length the counter and the pieces make hard, in both forms of the
// sizes; a wrong password and a changed byte refused; the contents streamed, not held whole.
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "core/PlainFolder.h"
#include "core/PrivateFiles.h"
#include "zip/AesArchive.h"
#include "zip/ZipArchive.h"

namespace {

using tav::zip::AesEntry;
using tav::zip::ZipReader;

QByteArray azar(qsizetype n, quint32 semilla) {
  QByteArray b(n, Qt::Uninitialized);
  QRandomGenerator g(semilla);
  for (char& c : b) c = char(g.generate() & 0xff);
  return b;
}

std::uint32_t crcDe(const QByteArray& b) {
  return std::uint32_t(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
}

QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(datos), datos.size());
}

class AesArchive : public ::testing::Test {
 protected:
  QString ruta(const QString& nombre) const { return QDir(dir.path()).filePath(nombre); }
  QTemporaryDir dir;
};

// Lengths about the block (16 bytes), the keystream made at once (64 KB) and the piece read at
// once (1 MB): a counter that skips or repeats a block at any of those shows as other contents.
TEST_F(AesArchive, LibzipReadsBackTheContentsAndNames) {
  const qsizetype kb = 1024;
  for (const bool zip64 : {false, true}) {
    for (const qsizetype n :
         {qsizetype(0), qsizetype(1), qsizetype(15), qsizetype(16), qsizetype(17), 64 * kb - 1,
          64 * kb + 33, 1024 * kb + 5, 2 * 1024 * kb + 64 * kb + 7}) {
      SCOPED_TRACE(testing::Message() << n << (zip64 ? " zip64" : ""));
      const QByteArray datos = azar(n, quint32(n));
      escribir(ruta("dentro"), datos);
      const QString archivo = ruta("copia.zip");
      tav::zip::writeAesArchive(archivo, ruta("dentro"), "contraseña ñ",
                                {"DATOS.BIN", "de la entrada", "C:\\TAV\\C2026", zip64});
      const ZipReader r(archivo);
      EXPECT_EQ(r.comment(), "C:\\TAV\\C2026");
      ASSERT_EQ(r.entries().size(), 1);
      EXPECT_EQ(r.entries()[0].name, "DATOS.BIN");
      EXPECT_EQ(r.entries()[0].size, std::uint64_t(n));
      EXPECT_TRUE(r.entries()[0].encrypted);
      EXPECT_TRUE(r.entries()[0].regular);
      // libzip checks the authentication code and the CRC as it reads.
      EXPECT_EQ(r.readCrcs("contraseña ñ"), QList<std::uint32_t>{crcDe(datos)});
      QTemporaryDir fuera;
      r.extractAll(tav::core::HeldFolder::ensure(fuera.path(), fuera.path()), "contraseña ñ");
      EXPECT_EQ(leer(QDir(fuera.path()).filePath("DATOS.BIN")), datos);
    }
  }
}

TEST_F(AesArchive, WrittenOwnerOnlyWithAFreshSaltEachTime) {
  escribir(ruta("dentro"), azar(1000, 1));
  tav::zip::writeAesArchive(ruta("a.zip"), ruta("dentro"), "clave", {"X", {}, {}, false});
  tav::zip::writeAesArchive(ruta("b.zip"), ruta("dentro"), "clave", {"X", {}, {}, false});
  EXPECT_FALSE(tav::core::readableByOthers(ruta("a.zip")));
  // The same contents under the same password: the salt, and so the key and every byte of
  // ciphertext, differ.
  const QByteArray a = leer(ruta("a.zip")), b = leer(ruta("b.zip"));
  ASSERT_EQ(a.size(), b.size());
  const qsizetype datos = 30 + 1 + 11;  // local header, name, AES field
  EXPECT_NE(a.mid(datos, 16), b.mid(datos, 16));
  EXPECT_NE(a.mid(datos + 18, 1000), b.mid(datos + 18, 1000));
}

TEST_F(AesArchive, AWrongPasswordOrAChangedByteIsRefused) {
  const QByteArray contenido = azar(5000, 2);
  escribir(ruta("dentro"), contenido);
  const QString archivo = ruta("copia.zip");
  tav::zip::writeAesArchive(archivo, ruta("dentro"), "clave", {"DATOS.BIN", {}, {}, false});
  EXPECT_THROW(ZipReader(archivo).readCrcs("Clave"), tav::zip::ZipPasswordError);

  const QByteArray bueno = leer(archivo);
  const qsizetype datos = 30 + 9 + 11 + 18;  // local header, name, AES field, salt, verifier
  const struct {
    const char* que;
    qsizetype donde;
  } cambios[] = {{"first byte of the ciphertext", datos},
                 {"a byte in the middle", datos + 2500},
                 {"the authentication code", datos + contenido.size() + 9}};
  for (const auto& c : cambios) {
    SCOPED_TRACE(c.que);
    QByteArray malo = bueno;
    malo[c.donde] = char(malo[c.donde] ^ 0x01);
    escribir(archivo, malo);
    try {
      ZipReader(archivo).readCrcs("clave");
      ADD_FAILURE() << "a changed byte went unnoticed";
    } catch (const tav::zip::ZipPasswordError& e) {
      ADD_FAILURE() << "taken for a wrong password: " << e.what();
    } catch (const tav::zip::ZipError& e) {
      EXPECT_TRUE(e.message().contains("DATOS.BIN")) << e.what();
    }
  }
}

// A failed write (the contents cannot be read) leaves the archive that was there and nothing
// else.
TEST_F(AesArchive, AFailedWriteKeepsTheEarlierArchive) {
  escribir(ruta("dentro"), "uno");
  const QString archivo = ruta("copia.zip");
  tav::zip::writeAesArchive(archivo, ruta("dentro"), "clave", {"UNO", {}, {}, false});
  const QByteArray antes = leer(archivo);
  EXPECT_THROW(
      tav::zip::writeAesArchive(archivo, ruta("no existe"), "clave", {"UNO", {}, {}, false}),
      tav::zip::ZipError);
  EXPECT_EQ(leer(archivo), antes);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// The previous version wrote the encrypted archive whole through libzip: one AES entry of this
// name and comment, stored, holding the plain archive. It reads as it did.
TEST_F(AesArchive, AnEncryptedBackupOfThePreviousVersionIsRead) {
  escribir(ruta("A.DBF"), QByteArray(10000, 'a'));
  escribir(ruta("B.DBF"), azar(3000, 3));
  const QList<tav::zip::SourceFile> ficheros{{ruta("A.DBF"), "A.DBF"}, {ruta("B.DBF"), "B.DBF"}};
  const char carpeta[] = "C:\\TAV\\C2025";
  tav::zip::writeArchive(ruta("dentro.zip"), ficheros, {carpeta, {}, {}});
  const QString archivo = ruta("copia.zip");
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(archivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  zip_source_t* fuente =
      zip_source_file(za, QFile::encodeName(ruta("dentro.zip")).constData(), 0, -1);
  ASSERT_NE(fuente, nullptr);
  ASSERT_EQ(zip_file_add(za, "CONTENIDO.ZIP", fuente, 0), 0);
  const char comentario[] = "Copia cifrada: el archivo de la copia, entero";
  ASSERT_EQ(zip_set_file_compression(za, 0, ZIP_CM_STORE, 0), 0);
  ASSERT_EQ(zip_file_set_encryption(za, 0, ZIP_EM_AES_256, "clave"), 0);
  ASSERT_EQ(zip_file_set_comment(za, 0, comentario, sizeof comentario - 1, 0), 0);
  ASSERT_EQ(zip_set_archive_comment(za, carpeta, sizeof carpeta - 1), 0);
  ASSERT_EQ(zip_close(za), 0);

  EXPECT_THROW(ZipReader(archivo, "otra"), tav::zip::ZipPasswordError);
  const ZipReader r(archivo, "clave");
  ASSERT_EQ(r.entries().size(), 2);
  EXPECT_EQ(r.comment(), carpeta);
  EXPECT_NO_THROW(r.verifyAgainst(ficheros));
}

// The peak of the process's resident memory, reset first where the kernel allows it.
long picoKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& linea : status.readAll().split('\n'))
    if (linea.startsWith("VmHWM:")) return linea.mid(6).trimmed().split(' ')[0].toLong();
  return -1;
}
bool reiniciarPico() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

TEST_F(AesArchive, LargeContentsAreStreamedNotHeldWhole) {
  const qint64 tamano = qint64(96) << 20;
  {
    QFile grande(ruta("dentro"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grande.resize(tamano));  // sparse: no disk written for the contents
  }
  if (!reiniciarPico()) GTEST_SKIP() << "the peak of resident memory cannot be reset here";
  const long antes = picoKb();
  ASSERT_GT(antes, 0);
  tav::zip::writeAesArchive(ruta("copia.zip"), ruta("dentro"), "clave", {"GRANDE", {}, {}, false});
  EXPECT_LT(picoKb() - antes, 16 * 1024) << "KB over the peak before writing";
  EXPECT_EQ(QFileInfo(ruta("copia.zip")).size(), tamano + 30 + 6 + 11 + 28 + 46 + 6 + 11 + 22);
}

}  // namespace
