/*
 * Exercises a pass kept as a file that is good for one use. EmitirTestigoLumio writes it into a
 * folder and returns its bare name; ConsumirTestigoLumio takes that folder and name with a verb
 * and a time, and answers with Valido, Usuario and Motivo. The tests follow one pass through
 * acceptance and a second read, compare two passes issued alike, then spoil a new pass in one way
 * per case. Time is always passed in, so expiry is tested without waiting.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "common/TestigoLumio.h"

using tav::common::ConsumirTestigoLumio;
using tav::common::EmitirTestigoLumio;

namespace {

const QDateTime kAhora = QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);

QString leer(const QString& ruta) {
  QFile f(ruta);
  // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that returns
  // void.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QString::fromUtf8(f.readAll());
}

void escribir(const QString& ruta, const QString& texto) {
  QFile f(ruta);
  // A failure here leaves only this helper; the test that called it goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(texto.toUtf8());
}

}  // namespace

TEST(TestigoLumio, SirveUnaSolaVezParaSuOrdenYSuUsuario) {
  QTemporaryDir dir;
  const QString carpeta = dir.filePath(QStringLiteral("TAV32P"));  // made by the issue
  const QString nombre =
      EmitirTestigoLumio(carpeta, QStringLiteral("NotasLeer"), QStringLiteral("PROFESOR"), kAhora);
  const QFileInfo info(QDir(carpeta).filePath(nombre));
  ASSERT_TRUE(info.isFile());
  // Masks out the owner's bits, so the check holds only when group and others can neither read nor
  // write.
  EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                  QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
  EXPECT_FALSE(nombre.contains(QLatin1Char('/')));

  // Verbs are matched as the companion matches them, without regard to case.
  const auto t =
      ConsumirTestigoLumio(carpeta, nombre, QStringLiteral("notasleer"), kAhora.addSecs(30));
  EXPECT_TRUE(t.Valido) << t.Motivo.toStdString();
  EXPECT_EQ(t.Usuario, QStringLiteral("PROFESOR"));
  EXPECT_FALSE(QFileInfo::exists(info.filePath()));

  const auto otraVez =
      ConsumirTestigoLumio(carpeta, nombre, QStringLiteral("NotasLeer"), kAhora.addSecs(31));
  EXPECT_FALSE(otraVez.Valido);
  EXPECT_FALSE(otraVez.Motivo.isEmpty());
}

TEST(TestigoLumio, CadaEmisionEsDistinta) {
  QTemporaryDir dir;
  const QString a = EmitirTestigoLumio(dir.path(), QStringLiteral("NotasLeer"), {}, kAhora);
  const QString b = EmitirTestigoLumio(dir.path(), QStringLiteral("NotasLeer"), {}, kAhora);
  EXPECT_NE(a, b);
  // Section 1 is the second line of the file. Both calls share verb, user and instant, so the
  // difference cannot come from the arguments.
  EXPECT_NE(leer(dir.filePath(a)).section(QLatin1Char('\n'), 1, 1),
            leer(dir.filePath(b)).section(QLatin1Char('\n'), 1, 1));
}

TEST(TestigoLumio, RechazaLoQueNoEsUnTestigoValido) {
  // The defaults describe a read that would be accepted, so each row departs from it in one
  // respect.
  struct Caso {
    const char* que;
    // Changes the folder or the pass before the companion reads it; returns the name to read.
    std::function<QString(const QString& carpeta, const QString& nombre)> preparar;
    QString verbo = QStringLiteral("NotasLeer");
    qint64 segundosDespues = 10;
    // False for the name with a folder: "../TAV32P/" leads back to the same pass, so the refusal
    // is due to the form of the name, not to a missing file.
    bool borrado = true;  // whether the pass is gone afterwards
  };
  const QList<Caso> casos{
      {"otra orden", [](const QString&, const QString& n) { return n; },
       QStringLiteral("FaltasLeer")},
      {"caducado", [](const QString&, const QString& n) { return n; }, QStringLiteral("NotasLeer"),
       tav::common::kVigenciaTestigoSegundos + 1},
      {"emitido en el futuro", [](const QString&, const QString& n) { return n; },
       QStringLiteral("NotasLeer"), -60},
      {"nombre con carpeta",
       [](const QString&, const QString& n) { return QStringLiteral("../TAV32P/") + n; },
       QStringLiteral("NotasLeer"), 10, false},
      {"token cambiado",
       [](const QString& c, const QString& n) {
         const QString ruta = QDir(c).filePath(n);
         QString texto = leer(ruta);
         // Start of the second line: in "ab\ncd" the break is at 2, so i is 3.
         const int i = texto.indexOf(QLatin1Char('\n')) + 1;
         // Turns 0 into 1 and anything else into 0, so the text always changes and its length
         // never does.
         texto[i] = texto[i] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
         escribir(ruta, texto);
         return n;
       }},
      {"renombrado",
       [](const QString& c, const QString& n) {
         const QString otro = QStringLiteral("LUMIO-%1.TST").arg(QString(32, QLatin1Char('a')));
         QFile::rename(QDir(c).filePath(n), QDir(c).filePath(otro));
         return otro;
       }},
      {"legible por otros",
       [](const QString& c, const QString& n) {
         // Replaces the whole set of permissions, so the owner's own must be named again.
         QFile::setPermissions(QDir(c).filePath(n), QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ReadOther);
         return n;
       }},
      {"enlace a otro fichero",
       [](const QString& c, const QString& n) {
         // The link bears the issued name and leads to the genuine contents, so only its being a
         // link is wrong.
         const QString guardado = QDir(c).filePath(QStringLiteral("guardado"));
         QFile::rename(QDir(c).filePath(n), guardado);
         QFile::link(guardado, QDir(c).filePath(n));
         return n;
       }},
      {"inexistente",
       [](const QString& c, const QString& n) {
         QFile::remove(QDir(c).filePath(n));
         return n;
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.que);
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("TAV32P"));
    const QString emitido =
        EmitirTestigoLumio(carpeta, QStringLiteral("NotasLeer"), QStringLiteral("ANA"), kAhora);
    const QString nombre = caso.preparar(carpeta, emitido);
    const auto t =
        ConsumirTestigoLumio(carpeta, nombre, caso.verbo, kAhora.addSecs(caso.segundosDespues));
    EXPECT_FALSE(t.Valido);
    EXPECT_FALSE(t.Motivo.isEmpty());
    if (caso.borrado) {
      const QFileInfo leido(QDir(carpeta).filePath(nombre));
      // exists() follows links and is false for a dangling one; isSymLink() catches a link left
      // behind.
      EXPECT_FALSE(leido.exists() || leido.isSymLink());
    }
  }
}
