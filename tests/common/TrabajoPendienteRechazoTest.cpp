// A pending-work record is a file anybody who writes in the shared data folder can plant: it is
// done only when it reads as one this program writes and names nothing outside the folders its
// kind of work owns; anything else is set aside for a person, untouched, and reported.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "Instalacion.h"
#include "common/LecturaTrabajo.h"
#include "common/TrabajoPendiente.h"
#include "core/Files.h"

using namespace tav::common;

namespace {

TEST(LecturaTrabajo, OnlyPlainKindsAndArgumentsThatStayInTheirFolderAreRead) {
  struct Caso {
    QByteArray contenido;
    bool leido;
  };
  const QList<Caso> casos = {
      {"BorraAlumno\n1234\n", true},
      {"Inventario\nH|A1|20250101|2|0|caja 1/2\n\n", true},
      {"Traspaso\nc/TAVDATOS/C2026\n1|AP\n", true},
      {"BorraAlumno\n/home/otro/.bashrc\n", false},
      {"BorraAlumno\n../../../tmp/x\n", false},
      {"BorraAlumno\nFotos/../../x\n", false},
      {"BorraAlumno\nFotos\\..\\..\\x\n", false},
      {"BorraAlumno\n~/.bashrc\n", false},
      {"BorraAlumno\nC:\\Windows\n", false},
      {"BorraAlumno\n\\\\servidor\\x\n", false},
      {"BorraAlumno\nuno\x01dos\n", false},
      {QByteArray("BorraAlumno\nuno\0dos\n", 20), false},
      {"\xff\xfe\n", false},
      {"../Tipo\n1\n", false},
      {"", false},
      {QByteArray("T\n") + QByteArray(kMaxRegistroTrabajo, 'x'), false},
  };
  for (const Caso& c : casos) {
    QString motivo;
    EXPECT_EQ(LeeRegistroTrabajo(c.contenido, &motivo).has_value(), c.leido)
        << c.contenido.left(60).toStdString();
    EXPECT_EQ(motivo.isEmpty(), c.leido) << c.contenido.left(60).toStdString();
  }
  for (const char* nombre : {"ACCESOS.DBF", "a b.txt"}) EXPECT_TRUE(NombreSimple(nombre)) << nombre;
  for (const char* nombre : {"", ".", "..", "a/b", "a\\b", "C:x", "/x", "~"})
    EXPECT_FALSE(NombreSimple(nombre)) << nombre;
}

class RegistroPlantado : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    QFile f(casa.filePath(".bashrc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("original\n");
  }
  // A record as a kill would leave it, written by hand into the year's PENDIENTE folder.
  QString planta(const QString& nombre, const QByteArray& contenido) {
    QDir().mkpath(CarpetaTrabajosPendientes(p.PathDatos));
    const QString ruta = QDir(CarpetaTrabajosPendientes(p.PathDatos)).filePath(nombre);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    return ruta;
  }
  QStringList enCasa() const {
    return QDir(casa.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QStringList pendientes() const {
    return QDir(CarpetaTrabajosPendientes(p.PathDatos)).entryList(QDir::Files, QDir::Name);
  }
  QTemporaryDir casa;  // another user's home folder, outside the installation
};

// A routine as careless as the old ones: it writes, moves and deletes where its record says.
TEST_F(RegistroPlantado, ARecordNamingAPlaceOutsideTheInstallationIsSetAsideUndone) {
  int hechos = 0;
  p.Formularios.trabajo("Escribe", [&](ContextoPrincipal& c, const QStringList& a) {
    ++hechos;
    QFile f(QDir(c.PathDatos).filePath(a.value(0)));
    if (f.open(QIODevice::WriteOnly)) f.write("plantado\n");
    QFile::remove(QDir(c.PathDatos).filePath(a.value(1)));
  });
  const QString relativa = QDir(p.PathDatos).relativeFilePath(casa.filePath(".bashrc"));
  const QList<QByteArray> contenidos = {
      "Escribe\n" + casa.filePath(".bashrc").toUtf8() + "\nx\n",
      "Escribe\n" + relativa.toUtf8() + "\nx\n",
      "Escribe\nx\n" + relativa.toUtf8() + "\n",
      "Escribe\n~/.bashrc\nx\n",
  };
  for (int i = 0; i < contenidos.size(); ++i)
    planta(QStringLiteral("0000000000000000000%1-plantado.PND").arg(i), contenidos[i]);

  const QStringList informe = CompletaTrabajosPendientes(p);
  EXPECT_EQ(hechos, 0);
  ASSERT_EQ(informe.size(), contenidos.size());
  for (const QString& linea : informe) EXPECT_TRUE(linea.contains(".RECHAZADO")) << linea.toStdString();
  EXPECT_EQ(enCasa(), QStringList{".bashrc"});
  QFile bashrc(casa.filePath(".bashrc"));
  ASSERT_TRUE(bashrc.open(QIODevice::ReadOnly));
  EXPECT_EQ(bashrc.readAll(), "original\n");
  // Set aside, not deleted, and never tried again.
  for (const QString& f : pendientes()) EXPECT_TRUE(f.endsWith(".RECHAZADO")) << f.toStdString();
  EXPECT_EQ(pendientes().size(), contenidos.size());
  EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty());
}

// The lock file beside a record, and the folder of the records, are names anybody who writes the
// data folder can put a link at: the start-up makes nothing where such a link points, and does no
// work through them.
TEST_F(RegistroPlantado, LinksAtALockFileOrAtTheRecordsFolderMakeNothingOutside) {
  int hechos = 0;
  p.Formularios.trabajo("Cuenta", [&](ContextoPrincipal&, const QStringList&) { ++hechos; });
  planta("00000000000000000001-enlace.PND", "Cuenta\n");
  const QString fuera = casa.filePath("creado-por-el-bloqueo");
  ASSERT_TRUE(QFile::link(
      fuera,
      QDir(CarpetaTrabajosPendientes(p.PathDatos)).filePath("00000000000000000001-enlace.LCK")));
  CompletaTrabajosPendientes(p);
  EXPECT_FALSE(QFileInfo::exists(fuera));
  EXPECT_EQ(hechos, 0);

  // The whole folder a link out of the installation: no record is read there nor written.
  ASSERT_TRUE(QDir(CarpetaTrabajosPendientes(p.PathDatos)).removeRecursively());
  QDir(casa.path()).mkdir("pendiente");
  const QString otra = casa.filePath("pendiente");
  QFile registro(QDir(otra).filePath("00000000000000000002-fuera.PND"));
  ASSERT_TRUE(registro.open(QIODevice::WriteOnly));
  registro.write("Cuenta\n");
  registro.close();
  ASSERT_TRUE(QFile::link(otra, CarpetaTrabajosPendientes(p.PathDatos)));
  EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_EQ(hechos, 0);
  EXPECT_THROW(TrabajoPendiente(p.PathDatos, "Cuenta", {}), tav::core::IoError);
  EXPECT_EQ(QDir(otra).entryList(QDir::Files), QStringList{"00000000000000000002-fuera.PND"});
}

// A function that finishes its kind's abandoned work before it starts (BloqueoDeTrabajo) meets
// records that cannot be done: one its routine refuses, one whose lock file is a link. Each is
// set aside on the spot and named to the caller, the function goes on, and the next start tells
// it once; planted again and again, it never blocks the function.
TEST_F(RegistroPlantado, ARecordThatCannotBeDoneBlocksNoFunctionAndTheStartTellsIt) {
  int hechos = 0;
  const auto completa = [&](const QStringList& a) {
    if (a.value(0) == "mal") throw TrabajoRechazado(QStringLiteral("el alumno 999 no existe"));
    ++hechos;
  };
  const BloqueoDeTrabajo::Mensajes mensajes{"sin bloqueo %1", "ocupado"};
  const QString fuera = casa.filePath("creado-por-el-bloqueo");
  constexpr int kRondas = 3;
  for (int ronda = 0; ronda < kRondas; ++ronda) {
    SCOPED_TRACE(ronda);
    const QString n = QString::number(ronda);
    planta("0000000000000000001" + n + "-rehusado.PND", "Cuenta\nmal\n");
    planta("0000000000000000002" + n + "-enlace.PND", "Cuenta\nbien\n");
    ASSERT_TRUE(QFile::link(fuera, QDir(CarpetaTrabajosPendientes(p.PathDatos))
                                       .filePath("0000000000000000002" + n + "-enlace.LCK")));
    QElapsedTimer reloj;
    reloj.start();
    std::optional<BloqueoDeTrabajo> bloqueo;
    ASSERT_NO_THROW(bloqueo.emplace(p.PathDatos, "CUENTA.LCK", "Cuenta", completa, true, mensajes));
    EXPECT_LT(reloj.elapsed(), 5000);  // not the ten seconds of a lock that is waited for
    ASSERT_EQ(bloqueo->Apartados().size(), 2);
    EXPECT_TRUE(bloqueo->Apartados()[0].contains("el alumno 999 no existe"));
    EXPECT_TRUE(bloqueo->Apartados()[1].contains("no es un fichero corriente"));
    bloqueo.reset();
    EXPECT_EQ(hechos, 0);
    EXPECT_FALSE(QFileInfo::exists(fuera));

    // The start that follows (the way a start asks, then the work) tells both, once.
    EXPECT_TRUE(HayTrabajosPendientes(p.PathDatos));
    const QStringList informe = CompletaTrabajosPendientes(p);
    ASSERT_EQ(informe.size(), 2) << informe.join('\n').toStdString();
    EXPECT_TRUE(informe[0].contains("-rehusado.PND (Cuenta mal)"));
    EXPECT_TRUE(informe[1].contains("-enlace.PND (Cuenta bien)"));
    EXPECT_FALSE(HayTrabajosPendientes(p.PathDatos));
    EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty());
  }
  EXPECT_EQ(pendientes().filter(".RECHAZADO").size(), 2 * kRondas);
  EXPECT_EQ(pendientes().filter(".PND").size(), 0);
  EXPECT_EQ(enCasa(), QStringList{".bashrc"});

  // Met by the start itself, such a lock file is told and set aside there too: it was told before
  // only when some other record brought the start to look.
  planta("00000000000000000099-enlace.PND", "Cuenta\nbien\n");
  ASSERT_TRUE(QFile::link(
      fuera,
      QDir(CarpetaTrabajosPendientes(p.PathDatos)).filePath("00000000000000000099-enlace.LCK")));
  ASSERT_EQ(TrabajosAbandonados(p.PathDatos).size(), 1);
  EXPECT_FALSE(TrabajosAbandonados(p.PathDatos)[0].Rechazo.isEmpty());
  const QStringList informe = CompletaTrabajosPendientes(p);
  ASSERT_EQ(informe.size(), 1);
  EXPECT_TRUE(informe[0].contains(".RECHAZADO")) << informe[0].toStdString();
  EXPECT_TRUE(TrabajosAbandonados(p.PathDatos).isEmpty());
  EXPECT_EQ(hechos, 0);
  EXPECT_FALSE(QFileInfo::exists(fuera));
}

TEST_F(RegistroPlantado, ARoutineThatRefusesItsRecordHasItSetAside) {
  p.Formularios.trabajo("Carpeta", [](ContextoPrincipal& c, const QStringList& a) {
    (void)CarpetaDeRegistro(c, a.value(0));
  });
  planta("00000000000000000001-dentro.PND",
         "Carpeta\n" + QDir(p.Raiz.root()).relativeFilePath(p.PathDatos).toUtf8() + "\n");
  planta("00000000000000000002-fuera.PND", "Carpeta\nno/existe\n");
  // A link inside the installation that leads out of it.
  ASSERT_TRUE(QFile::link(casa.path(), QDir(p.Raiz.root()).filePath("enlace")));
  planta("00000000000000000003-enlace.PND", "Carpeta\nenlace\n");

  const QStringList informe = CompletaTrabajosPendientes(p);
  ASSERT_EQ(informe.size(), 2) << informe.join('\n').toStdString();
  EXPECT_EQ(pendientes(), (QStringList{"00000000000000000002-fuera.RECHAZADO",
                                       "00000000000000000003-enlace.RECHAZADO"}));
  EXPECT_EQ(CarpetaDeRegistro(p, CarpetaParaRegistro(p, p.PathDatos)),
            QDir(p.PathDatos).canonicalPath());
  EXPECT_THROW(CarpetaParaRegistro(p, casa.path()), tav::core::UserError);
}

}  // namespace
