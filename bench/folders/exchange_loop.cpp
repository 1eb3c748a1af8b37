// A loop of exchanges beside the real jobs: each job of the program that works in a folder of the
// year runs round after round while another process exchanges that folder's name with a link to a
// folder outside the installation, in a tight loop (renameat2 RENAME_EXCHANGE), as anybody who can
// write the data folder could. Per job it counts the rounds in which the folder outside changed
// (its files and their bytes), and those in which the job said it had done its work but what it
// said it wrote is not in the year's folder. A job that refuses, saying a folder is in the way,
// did right: that round counts as refused.
//
// Not a test: how often a race is won depends on the machine and its load. A job that checks a
// folder and then uses it by its path again shows up here in some rounds; one that works through
// the folder it opened shows none, whatever the count of rounds.
//
//   exchange_loop [rounds] [--pausa MICROSEGUNDOS] [--otra-cuenta] [--sin-intercambios]
//     rounds              per job, 200 by default
//     --pausa             a pause between two exchanges (none by default): a name that stays put
//                         longer lets a job get further before it changes again
//     --otra-cuenta       the exchanger runs as the account "nobody" (the tool run as root), which
//                         may write the data folder and nothing else of the installation nor
//                         outside it
//     --sin-intercambios  the control: the same rounds with nothing exchanged, where every job
//                         must do its work and nothing outside change
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "../BenchFigures.h"
#include "EscuelaGenerada.h"
#include "common/TableSchema.h"
#include "core/UserError.h"
#include "dbf/Table.h"
#include "exchange/CopiaSeguridad.h"
#include "staff/ImportacionHorario.h"

namespace {

using Contenido = QMap<QString, QByteArray>;

QByteArray nativo(const QString& ruta) { return QFile::encodeName(ruta); }

bool esEnlace(const QString& ruta) {
  struct stat st {};
  return ::lstat(nativo(ruta).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool esCarpeta(const QString& ruta) {
  struct stat st {};
  return ::lstat(nativo(ruta).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hayAlgo(const QString& ruta) {
  struct stat st {};
  return ::lstat(nativo(ruta).constData(), &st) == 0;
}

// Every file below `carpeta` (links not followed) with its bytes; a link by where it leads.
Contenido contenido(const QString& carpeta) {
  Contenido c;
  QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString nombre = QDir(carpeta).relativeFilePath(f);
    if (esEnlace(f)) {
      c[nombre] = "-> " + nativo(QFile::symLinkTarget(f));
    } else if (esCarpeta(f)) {
      c[nombre + "/"] = {};
    } else {
      QFile fichero(f);
      c[nombre] = fichero.open(QIODevice::ReadOnly) ? fichero.readAll() : QByteArray("(no se lee)");
    }
  }
  return c;
}

// Removes what is at `ruta`: a link or a file by its name, a real folder with all below it (a
// link inside removed, never followed).
void quitar(const QString& ruta) {
  if (esCarpeta(ruta)) {
    for (const QFileInfo& f : QDir(ruta).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System))
      quitar(f.filePath());
    ::rmdir(nativo(ruta).constData());
  } else {
    ::unlink(nativo(ruta).constData());
  }
}

void escribir(const QString& fichero, const QByteArray& bytes) {
  QFile f(fichero);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "no se puede escribir %s\n", qPrintable(fichero));
    std::exit(2);
  }
}

// Another process that exchanges the name of a folder with a link beside it as fast as it can,
// from start() to stop(); with `otraCuenta`, as the account nobody. What was done is counted in
// memory shared with it.
class Intercambiador {
 public:
  Intercambiador(bool otraCuenta, bool quieto, useconds_t pausa)
      : otraCuenta_(otraCuenta), quieto_(quieto), pausa_(pausa) {
    void* m = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
                     MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::exit(2);
    hechos_ = new (m) std::atomic<long>(0);
  }

  // `nombre`'s name exchanged with the link `enlace`, which leads to `fuera`.
  void start(const QString& nombre, const QString& enlace, const QString& fuera) {
    nombre_ = nombre;
    enlace_ = enlace;
    quitar(enlace_);
    if (!QFile::link(fuera, enlace_)) std::exit(2);
    const QByteArray a = nativo(nombre_), b = nativo(enlace_);
    hijo_ = ::fork();
    if (hijo_ < 0) std::exit(2);
    if (hijo_ == 0) {
      // Nothing of this process's: the holds of the year and the tables' locks stay the job's.
      ::close_range(3, ~0U, 0);
      if (otraCuenta_ &&
          (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(3);
      while (quieto_) ::pause();
      for (;;) {
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
          hechos_->fetch_add(1, std::memory_order_relaxed);
        if (pausa_) ::usleep(pausa_);
      }
    }
    // The job starts only once the exchanges are under way: a job quicker than a fork (the start
    // that takes an empty staging folder away) would otherwise run before the first exchange,
    // and its round would say nothing.
    const long antes = hechos_->load();
    for (int i = 0; !quieto_ && hechos_->load() == antes && i < 100000; ++i) ::sched_yield();
  }

  // Stops it, and puts the real folder back at its name (wherever the last exchange left it),
  // the link gone.
  void stop() {
    ::kill(hijo_, SIGKILL);
    int estado = 0;
    ::waitpid(hijo_, &estado, 0);
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == 3) {
      std::fprintf(stderr, "the exchanger cannot become nobody (run as root)\n");
      std::exit(2);
    }
    const QByteArray a = nativo(nombre_), b = nativo(enlace_);
    if (esEnlace(nombre_) && esCarpeta(enlace_))
      ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
    else if (!hayAlgo(nombre_) && esCarpeta(enlace_))
      ::rename(b.constData(), a.constData());
    if (esEnlace(nombre_)) ::unlink(a.constData());
    quitar(enlace_);
  }

  long hechos() const { return hechos_->load(); }

 private:
  bool otraCuenta_, quieto_;
  useconds_t pausa_;
  std::atomic<long>* hechos_;
  QString nombre_, enlace_;
  pid_t hijo_ = -1;
};

// One job of the program: what is made ready before each round (no exchange running yet), and
// the job itself, which returns, when the job said it did its work, how to tell whether what it
// said it wrote is in the year's folder (looked at once the real folder is back at its name);
// nothing when it refused.
struct Trabajo {
  const char* nombre;
  QString carpeta;  // the folder whose name is exchanged
  std::function<void()> preparar;
  std::function<std::function<bool()>()> hacer;
};

struct Cuenta {
  int rondas = 0, rechazadas = 0, fueraCambiada = 0, sinFicheros = 0;
  long intercambios = 0;
  QString porQue;  // what the job said the last time it refused
};

// Whether what a job said it wrote is there: a table it said it replaced that cannot be opened
// is not.
bool estaHecho(const std::function<bool()>& hecho) {
  try {
    return hecho();
  } catch (const tav::core::UserError&) {
    return false;
  }
}

Cuenta correr(const Trabajo& t, int rondas, const QString& fuera, Intercambiador& intercambiador) {
  Cuenta c;
  const long antes = intercambiador.hechos();
  for (int r = 0; r < rondas; ++r) {
    quitar(fuera);
    QDir().mkpath(fuera);
    escribir(QDir(fuera).filePath("AJENO.TXT"), "de otro");
    QDir().mkpath(QDir(fuera).filePath("sub"));
    escribir(QDir(fuera).filePath("sub/AJENO2.TXT"), "tambien de otro");
    t.preparar();
    const Contenido fueraAntes = contenido(fuera);

    intercambiador.start(t.carpeta, t.carpeta + ".enlace", fuera);
    std::function<bool()> hecho;
    try {
      hecho = t.hacer();
    } catch (const tav::core::UserError& e) {
      c.porQue = e.message();
    } catch (const std::exception& e) {
      c.porQue = QString::fromLocal8Bit(e.what());
    }
    intercambiador.stop();

    ++c.rondas;
    if (!hecho) ++c.rechazadas;
    if (contenido(fuera) != fueraAntes) ++c.fueraCambiada;
    if (hecho && !estaHecho(hecho)) ++c.sinFicheros;
  }
  c.intercambios = intercambiador.hechos() - antes;
  return c;
}

const tav::dbf::TableDef& definicion(const char* tabla) {
  static const auto esquemas = tav::common::loadTableSchemas();
  return tav::common::findTable(esquemas, QString::fromLatin1(tabla), tav::common::FolderKind::Data)
      ->def;
}

void fila(const QString& carpeta, const char* tabla,
          std::initializer_list<std::pair<const char*, QVariant>> valores) {
  auto t = tav::dbf::Table::open(QDir(carpeta).filePath(QString::fromLatin1(tabla)));
  auto r = t->blank();
  for (const auto& [campo, valor] : valores) r.setValue(QString::fromLatin1(campo), valor);
  t->append(r);
}

// The live rows of the three tables a timetable import replaces, as stored.
QList<QByteArray> tablasDelHorario(const QString& datos) {
  QList<QByteArray> filas;
  for (const char* tabla : {"CLASPROF", "PROFASIG", "PROFESOR"}) {
    auto t = tav::dbf::Table::open(QDir(datos).filePath(QString::fromLatin1(tabla)),
                                   {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
      if (!t->isDeleted(n)) filas << t->read(n).raw();
  }
  return filas;
}

tav::staff::ClaseHorvanta clase(const char* prof, int dia, int hora, const char* asig) {
  tav::staff::ClaseHorvanta c;
  c.PROF = prof;
  c.DIA = dia;
  c.HORA = hora;
  c.SESIONES = 1;
  c.ASIG = asig;
  c.NIVEL = "ESO";
  c.CURSO = "1";
  c.GRUPO = "A";
  c.AULA = "A1";
  return c;
}

tav::exchange::PreguntasRecuperacion siATodo() {
  tav::exchange::PreguntasRecuperacion r;
  r.sustituir = [](const QString&) { return true; };
  r.otraCarpeta = [](const QString&) { return true; };
  r.accesos = [](const QString&) { return true; };
  r.registro = [] { return true; };
  return r;
}

// Every folder from the installation's root down to the data folder passable by others, and the
// data folder writable by them: what the account of the exchanger may do, and no more.
void abrirCaminoADatos(const QString& raiz, const QString& datos) {
  for (QString c = datos; c.startsWith(raiz) && c.size() >= raiz.size(); c = QFileInfo(c).path())
    ::chmod(nativo(c).constData(), c == datos ? 0777 : 0755);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int rondas = 200;
  bool otraCuenta = false, quieto = false;
  useconds_t pausa = 0;
  for (int i = 1; i < argc; ++i) {
    if (QByteArrayView(argv[i]) == "--pausa" && i + 1 < argc)
      pausa = useconds_t(std::max(0, std::atoi(argv[++i])));
    else if (QByteArrayView(argv[i]) == "--otra-cuenta")
      otraCuenta = true;
    else if (QByteArrayView(argv[i]) == "--sin-intercambios")
      quieto = true;
    else
      rondas = std::max(1, std::atoi(argv[i]));
  }
  if (otraCuenta && ::geteuid() != 0) {
    std::fprintf(stderr, "--otra-cuenta needs the tool run as root\n");
    return 2;
  }

  tav::bench::Instalacion inst(QStringLiteral("C:\\TAVDATOS\\C2025"));
  auto& p = inst.p;
  const QString datos = p.PathDatos;
  p.PathFotos = QDir(datos).filePath(QStringLiteral("Fotos"));
  p.PathRegistro = p.PathPrograma + QStringLiteral("Registro");
  QDir().mkpath(p.PathFotos);
  QDir().mkpath(p.PathRegistro);
  p.ApuntarBases();
  if (otraCuenta) abrirCaminoADatos(inst.dir.path(), datos);
  QTemporaryDir fueraDir;  // outside the installation: nobody else may write it
  const QString fuera = QDir(fueraDir.path()).filePath(QStringLiteral("fuera"));

  // The year: the tables a timetable import replaces and those it reads, with three teachers.
  for (const char* t : {"CLASPROF", "PROFASIG", "PROFESOR", "ASIGNOM", "GR_HORAS"})
    tav::dbf::Table::create(QDir(datos).filePath(QString::fromLatin1(t)), definicion(t));
  for (const char* c : {"P1", "P2", "P3"})
    fila(datos, "PROFESOR", {{"CLAVE", c}, {"NOMBRE", QString("PROF ") + c}});
  fila(datos, "ASIGNOM", {{"COD", "MAT"}, {"TIPO", "L"}, {"GRUPO", "DD"}});
  tav::staff::DatosHorvanta horario;
  horario.Profesores = {{"P1", "PROF P1"}, {"P2", "PROF P2"}, {"N1", "NUEVO, ANA"}};
  horario.Asignaturas = {"MAT", "LEN"};
  for (int dia = 1; dia <= 5; ++dia)
    for (int hora = 1; hora <= 6; ++hora)
      horario.Clases << clase(dia % 2 ? "P1" : "P2", dia, hora, hora % 2 ? "MAT" : "LEN");
  const tav::staff::Recreos recreos{4, 0, 0, 0, 0};
  QMap<QString, QByteArray> anteDelHorario;  // the year's files before any import
  for (const QFileInfo& f : QDir(datos).entryInfoList(QDir::Files)) {
    QFile fichero(f.filePath());
    fichero.open(QIODevice::ReadOnly);
    anteDelHorario[f.fileName()] = fichero.readAll();
  }
  const auto volverAntesDelHorario = [&] {
    for (auto it = anteDelHorario.begin(); it != anteDelHorario.end(); ++it)
      escribir(QDir(datos).filePath(it.key()), it.value());
  };
  tav::staff::ImportaHorario(p, horario, recreos);
  const QList<QByteArray> horarioImportado = tablasDelHorario(datos);
  volverAntesDelHorario();

  // The photographs and their backup, the origin of every photographs restore.
  Contenido fotos;
  for (int i = 1; i <= 12; ++i) {
    const QString nombre = QStringLiteral("%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
    fotos[nombre] = QByteArray("foto ") + QByteArray::number(i) + QByteArray(4000, char('a' + i));
    escribir(QDir(p.PathFotos).filePath(nombre), fotos[nombre]);
  }
  QTemporaryDir origen;
  tav::exchange::CopiarFotos(p, origen.path(), {});
  const auto fotosViejas = [&] {
    for (const QString& f : QDir(p.PathFotos).entryList(QDir::Files | QDir::Hidden))
      quitar(QDir(p.PathFotos).filePath(f));
    for (auto it = fotos.begin(); it != fotos.end(); ++it)
      escribir(QDir(p.PathFotos).filePath(it.key()), "vieja " + it.key().toLatin1());
  };
  const auto fotosRecuperadas = [&](const tav::exchange::ResultadoRecuperacion& r) {
    std::function<bool()> hecho;
    if (!r.escritos.isEmpty()) hecho = [&] { return contenido(p.PathFotos) == fotos; };
    return hecho;
  };
  const QString bak = tav::exchange::CarpetaBak(p);
  const QString recupera = p.PathFotos + QStringLiteral(".RECUPERA");
  const auto recuperarFotos = [&] {
    return fotosRecuperadas(tav::exchange::Recuperar(p, origen.path(), true, {}, siATodo()));
  };
  const auto prepararFotos = [&] {
    quitar(recupera);
    fotosViejas();
  };

  const std::vector<Trabajo> trabajos = {
      {"backup to BAK (BAK exchanged)", bak,
       [&] {
         for (const QString& f : QDir(bak).entryList(QDir::Files | QDir::Hidden))
           quitar(QDir(bak).filePath(f));
       },
       [&]() -> std::function<bool()> {
         const auto r = tav::exchange::CopiarDatos(
             p, tav::exchange::CarpetaBak(p), tav::exchange::kUnidadBak, {}, QDate::currentDate());
         return [&, r] {
           for (const tav::exchange::ArchivoEscrito& a : r.archivos)
             if (QFileInfo(QDir(bak).filePath(a.archivo)).size() != qint64(a.bytes)) return false;
           return !r.archivos.isEmpty();
         };
       }},
      {"photographs restore (Fotos.RECUPERA exchanged)", recupera, prepararFotos, recuperarFotos},
      {"photographs restore (Fotos exchanged)", p.PathFotos, prepararFotos, recuperarFotos},
      {"timetable import (HORARIO.IMP exchanged)",
       QDir(datos).filePath(QStringLiteral("HORARIO.IMP")),
       [&] {
         quitar(QDir(datos).filePath(QStringLiteral("HORARIO.IMP")));
         volverAntesDelHorario();
       },
       [&]() -> std::function<bool()> {
         tav::staff::ImportaHorario(p, horario, recreos);
         return [&] { return tablasDelHorario(datos) == horarioImportado; };
       }},
      {"start after a restore cut short (empty Fotos.RECUPERA exchanged)", recupera,
       [&] {
         quitar(recupera);
         QDir().mkdir(recupera);
       },
       [&]() -> std::function<bool()> {
         for (const QString& linea : tav::exchange::CompletaRecuperacionInterrumpida(p))
           if (linea.contains(QStringLiteral("No se usa la carpeta"))) return {};
         // Its work: no staging folder left with anything in it, nor a link at its name. When
         // the name was exchanged, the start takes the link away and empties the folder it opened,
         // which the exchanger left under the link's name and the loop puts back, empty.
         return [&] {
           return !esEnlace(recupera) && (!esCarpeta(recupera) || QDir(recupera).isEmpty());
         };
       }},
  };

  std::printf("exchange_loop: %d rounds per job, exchanger %s%s, pause %u us, %u cores\n", rondas,
              otraCuenta ? "as nobody" : "as this account", quieto ? ", idle (control)" : "",
              unsigned(pausa), tav::bench::cores());
  Intercambiador intercambiador(otraCuenta, quieto, pausa);
  for (const Trabajo& t : trabajos) {
    const Cuenta c = correr(t, rondas, fuera, intercambiador);
    std::printf(
        "%-66s rounds %d, refused %d, outside changed %d, success claimed without its "
        "files %d, exchanges %ld, cores %u\n",
        t.nombre, c.rondas, c.rechazadas, c.fueraCambiada, c.sinFicheros, c.intercambios,
        tav::bench::cores());
    if (!c.porQue.isEmpty()) std::printf("  last refusal: %s\n", qPrintable(c.porQue.simplified()));
    std::fflush(stdout);
  }
  return 0;
}
