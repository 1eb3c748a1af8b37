// A folder of the year replaced by a link to a folder outside the installation (the photographs,
// the pending work): the start says which folder is in the way, opens the year all the same,
// and makes, writes or changes nothing where the link points; the work that would be recorded
// there is refused, naming the folder as the school knows it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>

#include "ClaveTestSupport.h"
#include "EscuelaDemo.h"
#include "common/NotasLeidas.h"
#include "common/TrabajoPendiente.h"
#include "core/PlainFolder.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "exchange/GeneradorGrupos.h"
#include "services/Remesas.h"
#include "shell/TPrincipal.h"
#include "staff/HorarioProfesor.h"
#include "ui/MessageBox.h"

using namespace tav::shell;

namespace {

// A folder's mode and the time its entries last changed: a name made in it, even one removed
// again (a lock file), changes that time.
QString huella(const QString& ruta) {
  struct stat st {};
  if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return {};
  return QStringLiteral("%1 %2.%3")
      .arg(st.st_mode, 0, 8)
      .arg(st.st_mtim.tv_sec)
      .arg(st.st_mtim.tv_nsec);
}

TEST(CarpetasPlantadas, TheStartSaysWhichFolderIsInTheWayAndOpensTheYear) {
  const struct {
    const char* carpeta;
    const char* dicho;  // what the user is told besides the folder's name
  } casos[] = {{"Fotos", "no se pueden usar las fotos"}, {"PENDIENTE", "ningún trabajo pendiente"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.carpeta);
    uitest::ensureApplication();
    tav::ui::MessageSink sink;
    QTemporaryDir vacia, fuera;
    ASSERT_TRUE(QFile::setPermissions(fuera.path(), QFileDevice::Permissions(0x7777)));
    const QString antes = huella(fuera.path());
    const tav::core::InstallRoot raiz(vacia.path());
    const auto demo = tavtest::instalarDemo(raiz);
    const QString enMedio = QDir(demo.carpetaDatos).filePath(caso.carpeta);
    QDir(enMedio).removeRecursively();
    ASSERT_TRUE(QFile::link(fuera.path(), enMedio));

    TPrincipal w{raiz};
    const auto& usuario = demo.usuarios.at(0);
    clavetest::Usuario entrada({clavetest::entra(usuario.nombre, usuario.clave)});
    ASSERT_TRUE(w.FormCreate(1024));
    EXPECT_EQ(w.Usuario, usuario.nombre);
    QStringList dichos;
    for (const auto& m : sink.messages) dichos << m.text;
    const QString nombre = QStringLiteral("No se usa la carpeta %1:").arg(raiz.shownPath(enMedio));
    EXPECT_EQ(dichos.filter(nombre).filter(caso.dicho).size(), 1)
        << dichos.join(" | ").toStdString();
    EXPECT_TRUE(QDir(fuera.path()).isEmpty());
    EXPECT_EQ(huella(fuera.path()), antes);
    // The photographs stay unavailable while the link is there.
    if (QString(caso.carpeta) == "Fotos") {
      EXPECT_THROW(tav::data::openTable(w.Bases, tav::data::kTavFotos, "FOTOS"),
                   tav::core::NotAPlainFolderError);
    }
  }
}

// Every file of the data folder but the lock files, by its name, with a digest of its bytes.
QMap<QString, QByteArray> ficheros(const QString& carpeta) {
  QMap<QString, QByteArray> out;
  QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (f.endsWith(QLatin1String(".LCK"), Qt::CaseInsensitive)) continue;
    QFile fichero(f);
    out[QDir(carpeta).relativeFilePath(f)] =
        fichero.open(QIODevice::ReadOnly)
            ? QCryptographicHash::hash(fichero.readAll(), QCryptographicHash::Sha256)
            : QByteArray("?");
  }
  return out;
}

class PendienteEnlazado : public tavtest::EscuelaDemoTest {};

// The pending work's folder a link to a folder outside: each piece of work that records itself
// there refuses before it writes anything, naming the folder as the school knows it ("C:\...") and
// never by the host path where the installation lies; nothing is made where the link points.
TEST_F(PendienteEnlazado, EveryRecordedWorkRefusesNamingTheFolderAsTheSchoolKnowsIt) {
  using namespace tav;
  common::ContextoPrincipal& c = p();
  const QString pendiente = common::CarpetaTrabajosPendientes(c.PathDatos);
  QDir(pendiente).removeRecursively();
  QTemporaryDir fuera;
  ASSERT_TRUE(QFile::link(fuera.path(), pendiente));
  const auto quita = qScopeGuard([&] { QFile::remove(pendiente); });
  const QString nombre = c.Raiz.shownPath(pendiente);
  ASSERT_TRUE(nombre.startsWith(QStringLiteral("C:\\"))) << nombre.toStdString();

  // What each piece of work is given: rows of the demonstration school.
  const QVariantMap nota = tabla("ALUMNOT").value(0);
  const QString alumno = tabla("ALUMNOS").value(0).value("EXPED").toString();
  QStringList profesores;
  for (const QVariantMap& r : tabla("PROFASIG")) {
    const QString clave = r.value("CLAVE").toString();
    if (!profesores.contains(clave)) profesores << clave;
  }
  ASSERT_FALSE(nota.isEmpty());
  ASSERT_FALSE(alumno.isEmpty());
  ASSERT_GE(profesores.size(), 2);

  const struct {
    const char* trabajo;
    std::function<QString()> haz;  // what was done, when it was not refused
  } casos[] = {
      {"a remittance",
       [&] {
         services::PeticionRemesa r;
         r.CarpetaDatos = c.PathDatos;
         r.CarpetaPuesto = c.PathTerminal;
         r.Mes = 12;  // the demonstration remits up to November
         r.Datos = {"Q2868001E", "000",  "IES MIGUEL DE CERVANTES",
                    "2038",      "1001", QDate(demo::kAno, 12, 1),
                    "Q2868001E", "000",  "IES MIGUEL DE CERVANTES",
                    "2038",      "1001", "61",
                    "6000123456"};
         r.Vencimiento = QDate(demo::kAno, 12, 5);
         r.Fichero = QDir(c.PathDatos).filePath("TAV32n19.TXT");
         r.Raiz = &c.Raiz;
         const services::ResultadoRemesa hecha = services::HazRemesa(r);
         return QStringLiteral("%1 charged; %2").arg(hecha.Cargos).arg(hecha.Error);
       }},
      {"cancelling remittances",
       [&] {
         return QString::number(services::AnulaRemesas(c.PathDatos, 11, 0, {}, nullptr, &c.Raiz));
       }},
      {"grades read from a sheet",
       [&] {
         auto notas = data::openTable(c.Bases, data::kTavDatos, "ALUMNOT", "EXPEDEVAL",
                                      data::Access::Writable);
         auto obs = data::openTable(c.Bases, data::kTavDatos, "ALUMOBS", "EXPEDEVAL",
                                    data::Access::Writable);
         common::HojaNotasGrabada hoja;
         hoja.Descripcion = "Hoja 1 de 1";
         hoja.Evaluacion = "1";
         hoja.Filas = {{false,
                        nota.value("EXPED").toString(),
                        nota.value("EXPEDEVAL").toString(),
                        nota.value("ASIG").toString(),
                        {{"NOT1", "9"}}}};
         common::GrabaNotasLeidas(*notas, *obs, hoja, {}, &c.Raiz);
         return QString();
       }},
      {"groups from the group generator",
       [&] {
         exchange::PlanDtg plan;
         plan.Cambios = {{alumno, "Z", {}, true}};
         exchange::AplicarDtg(c.Bases, c.PathDatos, plan, {}, &c.Raiz);
         return QString();
       }},
      {"a substitute's timetable",
       [&] {
         staff::CopiaHorarioSustituto(c.PathDatos, profesores[0], profesores[1], &c.Raiz);
         return QString();
       }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.trabajo);
    const auto antes = ficheros(c.PathDatos);
    try {
      const QString hecho = caso.haz();
      ADD_FAILURE() << "done " << hecho.toStdString();
    } catch (const core::NotAPlainFolderError& e) {
      EXPECT_TRUE(e.message().contains(nombre)) << e.message().toStdString();
      EXPECT_FALSE(e.message().contains(raiz().root())) << e.message().toStdString();
    }
    EXPECT_EQ(ficheros(c.PathDatos), antes);
    EXPECT_TRUE(QDir(fuera.path()).isEmpty());
  }
}

}  // namespace
