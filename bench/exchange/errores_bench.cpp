// The whole error search (all fifteen checks, one after the other, as "Marcar todos" and
// "Revisar" run them) over generated schools of 750, 1,500 and 3,000 pupils
// (../EscuelaGenerada.h), each with a term of absences, some discipline and a few faults of
// every kind sown in. Each run starts from a fresh copy of the year and an empty workstation
// folder (the copy is not timed), so that every run finds and moves the same rows. The floor is reading every row of the same tables once; the
// ratio of the two is taken round by round, and the cost per pupil shows whether the search
// grows with the school as the floor does.
//
//   ./errores_bench [runs] [pupils]     (pupils: 750, 1500 or 3000 alone, for a profile)
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "../BenchFigures.h"
#include "EscuelaGenerada.h"
#include "common/TableSchema.h"
#include "dbf/Table.h"
#include "exchange/Chequeos.h"

namespace {

const QStringList kTablas = {"ALUMNOS", "ALUMASG", "ALUMASGP", "ASIGNOM", "ALUMNOT", "ALUMNOTP",
                             "ALUMOBS", "FALTASA", "DISCIPLI", "EXPEDIEN", "NOLECT"};

void copiar(const QString& de, const QString& a) {
  QDir().mkpath(a);
  for (const QString& f : QDir(a).entryList(QDir::Files)) QFile::remove(QDir(a).filePath(f));
  for (const QString& f : QDir(de).entryList(QDir::Files))
    QFile::copy(QDir(de).filePath(f), QDir(a).filePath(f));
}

// Rows appended to the tables of a folder the school was written into (made from their
// definitions when missing), each held open until the writer goes.
class Anadir {
 public:
  explicit Anadir(QString carpeta) : carpeta_(std::move(carpeta)) {}
  void fila(const char* nombre, std::initializer_list<std::pair<const char*, QVariant>> valores) {
    auto& t = abiertas_[QString::fromLatin1(nombre)];
    if (!t) {
      const QString ruta = QDir(carpeta_).filePath(QString::fromLatin1(nombre) + ".DBF");
      if (!tav::dbf::Table::exists(ruta))
        tav::dbf::Table::create(
            ruta, tav::common::loadTableSchema(nombre, tav::common::FolderKind::Data).def);
      t = tav::dbf::Table::open(ruta, {tav::dbf::OpenMode::Exclusive});
    }
    auto r = t->blank();
    for (const auto& [campo, valor] : valores) r.setValue(QString::fromLatin1(campo), valor);
    t->append(r);
  }

 private:
  QString carpeta_;
  std::map<QString, std::unique_ptr<tav::dbf::Table>> abiertas_;
};

// A term of absences (four a week per pupil, in the subjects he takes) and the school-day
// settings, with faults of the absence checks sown in: keys of another pupil, absences of a
// missing pupil, in a subject not taken and on Saturdays and holidays; a few orphan subject,
// grade, observation and discipline rows for the other checks.
int sembrar(const tav::common::ContextoPrincipal& p) {
  int faltas = 0;
  {
    tav::bench::Carpeta puesto(p.PathTerminal, true);
    puesto.fila("CONFIGUR", {{"ANO", 2026}, {"ID_CENTRO", "A"}, {"ANO_CENTRO", "2026A"},
                             {"PATHDATOS", "C:\\TAV\\C2026"}, {"ACTUAL", true}});
  }
  QVector<QPair<QString, QString>> asignaturas;  // pupil, subject
  {
    auto t = tav::dbf::Table::open(QDir(p.PathDatos).filePath("ALUMASG.DBF"),
                                   {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      const auto r = t->read(n);
      asignaturas.push_back({r.value("EXPED").toString().trimmed(), r.value("ASIG").toString().trimmed()});
    }
  }
  Anadir c(p.PathDatos);
  c.fila("NOLECT", {{"DESDENL", QDate(2026, 10, 12)}, {"HASTANL", QDate(2026, 10, 12)}});
  c.fila("NOLECT", {{"DESDENL", QDate(2026, 11, 2)}, {"HASTANL", QDate(2026, 11, 2)}});
  const auto falta = [&](const QString& exped, const QDate& dia, const QString& asig,
                         const QString& clave) {
    c.fila("FALTASA", {{"EXPED", exped}, {"DIA", dia}, {"ASIG", asig}, {"EXPEDDIA", clave}, {"FALTA", 1}});
    ++faltas;
  };
  const QDate inicio(2026, 9, 14);  // a Monday
  c.fila("EXPEDIEN", {{"EXPED", asignaturas.value(0).first}, {"INSTRUCTOR", "JEFATURA"}, {"FECHA_INI", inicio}});
  for (int i = 0; i < asignaturas.size(); i += 9) {
    const QString exped = asignaturas[i].first;
    for (int semana = 0; semana < 12; ++semana)
      for (int d = 0; d < 4; ++d) {
        const QDate dia = inicio.addDays(semana * 7 + d);
        const QString asig = asignaturas[i + (semana + d) % 8].second;
        const QString clave = exped.leftJustified(6) + dia.toString("yyyyMMdd");
        falta(exped, dia, asig, clave);
      }
    // One pupil in twenty: an absence on a Saturday and another under the key of someone else.
    if ((i / 9) % 20 == 0) {
      falta(exped, QDate(2026, 10, 17), asignaturas[i].second,
            exped.leftJustified(6) + "20261017");
      falta(exped, inicio, asignaturas[i].second, QStringLiteral("999999") + "20260914");
      falta(exped, inicio, QStringLiteral("ZZZ"), exped.leftJustified(6) + "20260914");
      c.fila("ALUMASG", {{"EXPED", "99" + exped}, {"ASIG", asignaturas[i].second}});
      c.fila("ALUMNOT", {{"EXPED", exped}, {"EXPEDEVAL", QStringLiteral("98").leftJustified(6) + "1"},
                         {"ASIG", "MAT"}, {"NOT1", "5"}});
      c.fila("ALUMOBS", {{"EXPED", "97"}, {"EXPEDEVAL", exped.leftJustified(6) + "1"}});
      c.fila("DISCIPLI", {{"EXPED", "96" + exped}, {"PROFESOR", "P1"}, {"FECHA", inicio}});
      c.fila("EXPEDIEN", {{"EXPED", "95" + exped}, {"INSTRUCTOR", "JEFATURA"}, {"FECHA_INI", inicio}});
    }
  }
  return faltas;
}

// Every live row of the tables read once, as the checks read them.
long leer(const QString& carpeta) {
  long filas = 0;
  for (const QString& nombre : kTablas) {
    auto t = tav::dbf::Table::open(QDir(carpeta).filePath(nombre + ".DBF"), {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
      if (!t->read(n).isDeleted()) ++filas;
  }
  return filas;
}

// A digest of what the search left: every row of the year's tables it reads (deleted or not) and
// of the fifteen error tables, all fields but the run's stamp. Equal digests before and after a
// change of the checks show that they found and moved the same rows. The pupils' first names are
// left out too: the generated school does not give every pupil the same one from run to run.
QByteArray huella(const tav::common::ContextoPrincipal& p) {
  const QStringList kFuera = {"FECHAREV", "HORAREV", "NOMBRE", "TNCGAAN", "AAN"};
  QCryptographicHash h(QCryptographicHash::Sha1);
  const auto tabla = [&](const QString& ruta) {
    if (!tav::dbf::Table::exists(ruta)) return;
    auto t = tav::dbf::Table::open(ruta, {tav::dbf::OpenMode::ReadOnly});
    h.addData(QDir(ruta).dirName().toUtf8());
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      const auto r = t->read(n);
      h.addData(r.isDeleted() ? QByteArrayView("*") : QByteArrayView(" "));
      for (int i = 0; i < t->fields().size(); ++i) {
        const QString& campo = t->fields()[i].name;
        if (kFuera.contains(campo)) continue;
        h.addData(r.value(i).toString().toUtf8());
        h.addData(QByteArrayView("|"));
      }
    }
  };
  for (const QString& nombre : kTablas) tabla(QDir(p.PathDatos).filePath(nombre + ".DBF"));
  for (int n = 1; n <= 15; ++n)
    tabla(p.Bases.tablePath(tav::data::kTavTerminal, tav::exchange::NombreTablaError(n) + ".DBF"));
  return h.result().toHex().left(16);
}

}  // namespace

int main(int argc, char** argv) {
  // The allocator keeps what is freed and hands out large blocks from it, whatever was allocated
  // before: left to itself, it maps large blocks afresh (and takes page faults on them) until
  // some earlier block was as large, so that the floor's speed would hang on how much the search
  // before it happened to allocate.
  ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 5;
  const int soloAlumnos = argc > 2 ? atoi(argv[2]) : 0;
  // Schools of 750, 1,500 and 3,000 pupils: 5, 10 and 20 groups of 25 in each of six courses.
  struct Escuela {
    std::unique_ptr<tav::bench::Instalacion> instalacion;
    tav::bench::EscuelaGenerada generada;
    int faltas = 0;
    QString limpia;
    tav::exchange::Revision r;
    int movidas = 0;
    long filas = 0;
    QByteArray huella;
    std::vector<double> busqueda, suelo;
    std::vector<std::vector<double>> porChequeo = std::vector<std::vector<double>>(16);
    std::vector<int> escritas = std::vector<int>(16);
  };
  std::vector<Escuela> escuelas;
  for (const int grupos : {5, 10, 20}) {
    if (soloAlumnos > 0 && soloAlumnos != grupos * 150) continue;
    Escuela e;
    e.instalacion = std::make_unique<tav::bench::Instalacion>();
    tav::common::ContextoPrincipal& p = e.instalacion->p;
    p.IdCentro = QStringLiteral("A");
    p.Ano = 2026;
    tav::bench::OpcionesEscuela opciones;
    opciones.gruposPorCurso = grupos;
    e.generada = tav::bench::escribirEscuela(p.PathDatos, opciones);
    e.faltas = sembrar(p);
    e.limpia = e.instalacion->dir.filePath("limpia");
    copiar(p.PathDatos, e.limpia);
    e.r.Bases = &p.Bases;
    e.r.IdCentro = p.IdCentro;
    e.r.Ano = p.Ano;
    e.r.AnoSoloParaEstePuesto = true;  // the correcting run holds the year alone
    escuelas.push_back(std::move(e));
  }

  // Round after round, every school in turn: its search from a fresh copy, then its floor.
  for (int i = 0; i < runs; ++i)
    for (Escuela& e : escuelas) {
      tav::common::ContextoPrincipal& p = e.instalacion->p;
      copiar(e.limpia, p.PathDatos);
      for (int n = 1; n <= 15; ++n) {
        const QString error =
            p.Bases.tablePath(tav::data::kTavTerminal, tav::exchange::NombreTablaError(n) + ".DBF");
        if (tav::dbf::Table::exists(error)) tav::dbf::Table::remove(error);
      }
      // What the copy and the search wrote goes to disk before the next timed step, untimed:
      // otherwise its write-back falls on whatever is timed next (mostly on the short floor).
      ::sync();
      double total = 0;
      e.movidas = 0;
      e.r.Lecturas = std::make_shared<tav::exchange::LecturasRevision>();  // one per run
      for (int n = 1; n <= 15; ++n) {
        int escritas = 0;
        const double ms =
            tav::bench::mide([&] { escritas = tav::exchange::EjecutarChequeo(e.r, n).Escritas; });
        e.escritas[size_t(n)] = escritas;
        e.movidas += escritas;
        e.porChequeo[size_t(n)].push_back(ms);
        total += ms;
      }
      e.busqueda.push_back(total);
      if (i == 0) e.huella = huella(p);
      ::sync();
      e.suelo.push_back(tav::bench::mide([&] { e.filas = leer(e.limpia); }));
    }

  std::printf("Error search, all fifteen checks, beside the floor of reading every row of the %lld "
              "tables once; %u cores (nproc), %d runs, schools interleaved\n",
              (long long)kTablas.size(), tav::bench::cores(), runs);
  for (Escuela& e : escuelas) {
    const auto b = tav::bench::spread(e.busqueda);
    const auto s = tav::bench::spread(e.suelo);
    std::vector<double> ratio;
    for (size_t i = 0; i < e.busqueda.size(); ++i) ratio.push_back(e.busqueda[i] / e.suelo[i]);
    std::printf("\n%d pupils: %d grade rows, %d absence rows; %ld rows read; %d error rows "
                "written per run; digest of the rows left %s\n",
                e.generada.alumnos, e.generada.notas, e.faltas, e.filas, e.movidas,
                e.huella.constData());
    tav::bench::printLine("  error search", e.busqueda, 0, 40);
    tav::bench::printLine("  floor: every row read once", e.suelo, 0, 40);
    std::printf("  ratio search / floor (per round): ");
    tav::bench::printSpread(tav::bench::spread(ratio));
    std::printf("; search per pupil %.1f us, floor per pupil %.1f us\n",
                b.median * 1e3 / e.generada.alumnos, s.median * 1e3 / e.generada.alumnos);
  }
  std::printf("\nper check, median ms, share of the sum of the medians and error rows written, at");
  for (const Escuela& e : escuelas) std::printf(" %d", e.generada.alumnos);
  std::printf(" pupils\n");
  for (int n = 1; n <= 15; ++n) {
    std::printf("  check %2d          ", n);
    for (const Escuela& e : escuelas) {
      double suma = 0;
      for (int m = 1; m <= 15; ++m) suma += tav::bench::spread(e.porChequeo[size_t(m)]).median;
      const double ms = tav::bench::spread(e.porChequeo[size_t(n)]).median;
      std::printf("  %7.1f %4.1f%% (%5d)", ms, suma > 0 ? 100 * ms / suma : 0, e.escritas[size_t(n)]);
    }
    std::printf("\n");
  }
  return 0;
}
