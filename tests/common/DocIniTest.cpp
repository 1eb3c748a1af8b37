// DOC.INI: the readers' defaults and the whole-file round trip.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "BytesLeidos.h"
#include "EnProcesoConPlazo.h"
#include "UiTestSupport.h"
#include "common/DocIni.h"
#include "core/IniFile.h"
#include "core/PlainFile.h"

using namespace tav::common;

namespace {

QByteArray contenido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DocIni, EachReaderHasItsOwnDefaults) {
  QTemporaryDir dir;
  const DocIni doc(dir.path());
  struct Caso {
    Estudio e;
    LectorEstudios lector;
    const char* esperado;
  } casos[] = {
      {Estudio::Infantil, LectorEstudios::Editor, "INFA"},
      {Estudio::Infantil, LectorEstudios::LibroEscolaridad, "INF"},
      {Estudio::BachCN, LectorEstudios::Editor, "BAC"},
      {Estudio::BachCN, LectorEstudios::Certificados, "BCNS"},
      {Estudio::BachAR, LectorEstudios::LibroEscolaridad, "BARTE"},
      {Estudio::ESO, LectorEstudios::PeticionTitulos, ""},
      {Estudio::Primaria, LectorEstudios::PeticionTitulos, "PRIM"},
      {Estudio::GarantiaSocial, LectorEstudios::Certificados, "GS"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(doc.estudios(c.e, c.lector), QString::fromUtf8(c.esperado))
        << int(c.e) << "/" << int(c.lector);
  EXPECT_EQ(doc.opcionBach(OpcionBach::CS2), "E,F,G");
  EXPECT_EQ(doc.subOpcionBach(SubOpcionBach::Sociales), "G,H");
  EXPECT_EQ(doc.turno(Turno::Distancia), "D");
  EXPECT_EQ(doc.modeloCartaFaltas(6), "Tipo 6");
  EXPECT_EQ(doc.modeloDisciplina(2), "Definido por el Usuario (2)");
  EXPECT_EQ(doc.matricula().nacion, QString::fromUtf8("ESPAÑA"));
  EXPECT_TRUE(doc.matricula().usar);
  EXPECT_TRUE(doc.mostrarFotos());
  EXPECT_TRUE(doc.fechaBackup().isEmpty());
  EXPECT_TRUE(doc.periodosConPrincipio().isEmpty());
  EXPECT_FALSE(QFile::exists(doc.path()));  // reading never creates the file
}

TEST(DocIni, KeysAreReadWhateverTheirCaseAndTypedAccessorsReadThem) {
  QTemporaryDir dir;
  QFile f(dir.filePath("DOC.INI"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "[Opcionesbach]\r\nopccs=X\r\n[CONFIGURACION]\r\nMostrar Fotos=s\r\n"
      "[Horas]\r\nPrincipio 1=08:30\r\nPrincipio 2=09:25\r\nPrincipio 4=11:45\r\n"
      "[Backup]\r\nFecha=07/03/2026\r\nUnidad=C:\r\n");
  f.close();
  const DocIni doc(dir.path());
  EXPECT_EQ(doc.opcionBach(OpcionBach::CS), "X");
  EXPECT_FALSE(doc.mostrarFotos());  // only an upper-case S shows photographs
  EXPECT_EQ(doc.periodosConPrincipio(), QList<int>({1, 2, 4}));
  EXPECT_EQ(doc.fechaUltimoBackup(), QDate(2026, 3, 7));
}

TEST(DocIni, WritingEveryKeyAndReadingItBackGivesTheSameValues) {
  QTemporaryDir dir;
  DocIni doc(dir.path());
  DocIniValores v = doc.leer();
  v.estudios[std::size_t(Estudio::ESO)] = "ESO,ESOD";
  v.opcionesBach[std::size_t(OpcionBach::TE2)] = "Z";
  v.turnos[1] = "T";
  v.religion = "REL";
  v.ambitos[2] = "AT";
  v.familiaProfesional = "FAM";
  v.principio[0] = "08:30";
  v.final[19] = "21:00";
  v.cartasFaltas[5] = QString::fromUtf8("Carta a la familia (ñ)");
  v.matricula.usar = false;
  v.matricula.cp = "28009";
  v.mostrarFotos = false;
  v.fechaBackup = "01/02/2026";
  v.unidadBackup = "A:";
  doc.escribir(v);

  const DocIniValores w = DocIni(dir.path()).leer();
  EXPECT_EQ(w.estudios, v.estudios);
  EXPECT_EQ(w.opcionesBach, v.opcionesBach);
  EXPECT_EQ(w.subOpcionesBach, v.subOpcionesBach);
  EXPECT_EQ(w.turnos, v.turnos);
  EXPECT_EQ(w.religion, v.religion);
  EXPECT_EQ(w.idiomas, v.idiomas);
  EXPECT_EQ(w.ambitos, v.ambitos);
  EXPECT_EQ(w.orientacion, v.orientacion);
  EXPECT_EQ(w.familiaProfesional, v.familiaProfesional);
  EXPECT_EQ(w.principio, v.principio);
  EXPECT_EQ(w.final, v.final);
  EXPECT_EQ(w.cartasFaltas, v.cartasFaltas);
  EXPECT_EQ(w.expedientes, v.expedientes);
  EXPECT_EQ(w.disciplina, v.disciplina);
  EXPECT_EQ(w.matricula.usar, false);
  EXPECT_EQ(w.matricula.cp, "28009");
  EXPECT_EQ(w.matricula.provDom, v.matricula.provDom);
  EXPECT_FALSE(w.mostrarFotos);
  EXPECT_EQ(w.fechaBackup, "01/02/2026");
  EXPECT_EQ(w.unidadBackup, "A:");
  // Written once the editor has run, a key no longer takes another reader's default.
  EXPECT_EQ(DocIni(dir.path()).estudios(Estudio::BachCN, LectorEstudios::LibroEscolaridad), "BAC");
  const tav::core::IniFile ini(doc.path());
  EXPECT_EQ(ini.keys("Horas").size(), 40);
  EXPECT_EQ(ini.readString("Horas", "Principio 3", "x"), "");  // empty periods are written too
}

// A large file (over 1 MB of comments, odd lines and keys of other programs among the editor's
// keys) is read and written in one pass: the editor's whole read and its whole write (over a
// hundred keys each) each read the file once, not once per key, as the bytes read show (what a pass
// costs as the file grows is bench/ini_bench's). Writing the values read changes no byte;
// changing one changes only its line.
TEST(DocIni, ALargeFileIsReadAndWrittenInOnePassAndKeepsItsBytes) {
  QTemporaryDir dir;
  DocIni doc(dir.path());
  doc.escribir(doc.leer());
  QByteArray pequeno = contenido(doc.path());
  QByteArray relleno;
  for (int i = 0; relleno.size() < (1 << 19); ++i)
    relleno += QByteArray("; comentario ") + QByteArray::number(i) + " de la secci\xF3n\r\n" +
               "Otro" + QByteArray::number(i) + " = valor \xE1\xE9\xED\n" + "l\xEDnea suelta\r\n";
  pequeno.replace("[Modelos]\r\n", "[Modelos]\r\n" + relleno);
  const QByteArray antes =
      "; DOC.INI del centro\r\n" + pequeno + "\r\n[Otro programa]\r\n" + relleno;
  {
    QFile f(doc.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(antes);
  }
  ASSERT_GT(antes.size(), 1 << 20);

  const qint64 alEmpezar = tavtest::BytesLeidos();
  DocIniValores v = doc.leer();
  const qint64 trasLeer = tavtest::BytesLeidos();
  doc.escribir(v);
  const qint64 lectura = trasLeer - alEmpezar, escritura = tavtest::BytesLeidos() - trasLeer;
  for (const qint64 leidos : {lectura, escritura}) {
    EXPECT_GE(leidos, antes.size());
    EXPECT_LT(leidos, 2 * antes.size()) << "the file was read more than once";
  }
  EXPECT_EQ(contenido(doc.path()), antes);

  v.cartasFaltas[5] = QString::fromUtf8("Aviso a la familia (ñ)");
  doc.escribir(v);
  QByteArray esperado = antes;
  esperado.replace("CarFal6=Tipo 6\r\n", "CarFal6=Aviso a la familia (\xF1)\r\n");
  EXPECT_EQ(contenido(doc.path()), esperado);
  EXPECT_EQ(DocIni(dir.path()).modeloCartaFaltas(6), QString::fromUtf8("Aviso a la familia (ñ)"));
}

// What any workstation can put at DOC.INI: a pipe is not waited on, and a file past the size of
// any settings file (a sparse one of a terabyte, made in an instant, took minutes to read and then
// more memory than there is) is not read at all, not one of its bytes. Every workstation that
// opens the year reads the defaults at once and is told why, naming the file; a write is refused
// and leaves what is there as it was.
TEST(DocIni, APipeOrAFileTooLargeAtItsNameGivesTheDefaultsAndIsReported) {
  const struct {
    const char* que;
    std::function<bool(const QString&)> pon;
    bool tuberia;
  } casos[] = {
      {"tubería",
       [](const QString& ruta) { return ::mkfifo(QFile::encodeName(ruta).constData(), 0666) == 0; },
       true},
      {"fichero disperso de 1 TB",
       [](const QString& ruta) {
         QFile f(ruta);
         return f.open(QIODevice::WriteOnly) &&
                f.write("[Configuracion]\r\nMostrar Fotos=N\r\n") > 0 && f.resize(qint64(1) << 40);
       },
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir carpeta;
    const QString ruta = DocIni::rutaEn(carpeta.path());
    ASSERT_TRUE(c.pon(ruta));
    struct stat antes = {};
    ASSERT_EQ(::lstat(QFile::encodeName(ruta).constData(), &antes), 0);
    const int estado = tavtest::EnProcesoConPlazo([&] {
      const qint64 leidos = tavtest::BytesLeidos();
      DocIni doc(carpeta.path());
      // The file says "N": the defaults show the photographs.
      bool ok = doc.leer().estudios[0] == clavesEstudios()[0].porDefecto && doc.mostrarFotos();
      try {
        doc.comprobar();
        ok = false;
      } catch (const tav::core::IoError& e) {
        const bool clase =
            c.tuberia ? dynamic_cast<const tav::core::NotAPlainFileError*>(&e) != nullptr
                      : dynamic_cast<const tav::core::IniFile::TooLargeError*>(&e) != nullptr;
        ok = ok && clase && e.message().contains(QDir::toNativeSeparators(ruta));
      }
      try {
        doc.registrarBackup(QDate(2026, 1, 2), "D:");
        ok = false;
      } catch (const tav::core::IoError& e) {
        ok = ok && e.message().contains("DOC.INI");
      }
      const qint64 bytes = tavtest::BytesLeidos() - leidos;
      if (bytes > 64 * 1024)
        std::fprintf(stderr, "%lld bytes read\n", static_cast<long long>(bytes));
      return ok && bytes <= 64 * 1024;
    });
    EXPECT_EQ(estado, 0) << (estado < 0 ? "it waited on what is at the name" : "");
    struct stat despues = {};
    ASSERT_EQ(::lstat(QFile::encodeName(ruta).constData(), &despues), 0);
    EXPECT_EQ(despues.st_ino, antes.st_ino);
    EXPECT_EQ(despues.st_size, antes.st_size);
    EXPECT_EQ(despues.st_mtim.tv_nsec, antes.st_mtim.tv_nsec);
    EXPECT_EQ(despues.st_mtim.tv_sec, antes.st_mtim.tv_sec);
  }
}

}  // namespace
