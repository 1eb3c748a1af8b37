// Report cards of a whole generated school at 750, 1,500, 3,000 and about 5,000 pupils, to PDF:
// the demo's report card (four grade grids and the chart) run through the runner for every pupil
// with the first evaluation's grades, then written to a PDF file. Each run is a process of its
// own, so that its peak memory (ru_maxrss) is its alone; the CPU time is the run's own (Qt's
// start and the model's reading left out). Two ways are compared round by round: the pages held
// in memory until they are written, and the pages written to the temporary page file as they are
// laid out (what the preview and the printer take); and the page file alone, without the PDF,
// to tell the layout's memory from the PDF writer's. The floor is a process that does everything
// but the run: its peak memory is what the program holds before any page is made. Peak memory is
// the process's (ru_maxrss, the table files mapped in memory included) and, apart, the largest
// anonymous memory seen during the run, which is what holding the pages costs.
//
//   QT_QPA_PLATFORM=offscreen ./boletines_escala_bench [rounds] [largest]
//
// `largest`: only the sizes up to it (750, 1500, 3000 or 5000).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "DemoInformes.h"
#include "EscuelaGenerada.h"
#include "designer/AbrirInforme.h"
#include "designer/CamposAlumno.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/Renderer.h"
#include "report/TemplateXml.h"
#include "ui/MessageBox.h"

using namespace tav::designer;

namespace {

const QString kModelo = QStringLiteral("INF1001.TBN");

double cpuSegundos() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The largest RssAnon of this process (kB), sampled every few milliseconds while it lives: the
// memory the run holds, without the table files mapped in memory (RssFile), which grow with the
// school's data whatever is done with the pages.
class PicoAnonimo {
 public:
  PicoAnonimo()
      : hilo_([this] {
          while (!parar_) {
            muestra();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~PicoAnonimo() { detener(); }
  long detener() {
    if (!parar_.exchange(true)) hilo_.join();
    muestra();
    return pico_;
  }

 private:
  void muestra() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return;
    char linea[256];
    while (std::fgets(linea, sizeof linea, f))
      if (std::strncmp(linea, "RssAnon:", 8) == 0) pico_ = std::max(pico_, std::atol(linea + 8));
    std::fclose(f);
  }
  std::atomic<bool> parar_{false};
  long pico_ = 0;
  std::thread hilo_;
};

// The child: the report cards of the school installed under `raiz`, in memory, to the page file
// or not at all; prints "<cpu ms> <wall ms> <pages> <peak anonymous kB>".
int Hijo(const QString& raiz, const QString& modo) {
  const tav::core::InstallRoot root(raiz);
  tav::common::ContextoPrincipal p(root);
  p.PathPrograma = root.programFolder() + QLatin1Char('/');
  p.PathTerminal = root.hostPath(QStringLiteral("C:\\TAV32P"));
  p.PathDatos = root.hostPath(QStringLiteral("C:\\TAV\\C2026"));
  p.Ano = 2026;
  p.IdCentro = QStringLiteral("C");
  p.ApuntarBases();
  SeleccionInforme s;
  s.Evaluaciones[0] = QStringLiteral("1");
  s.Notas[0] = true;
  s.Recuperacion = true;
  s.Pendientes = true;
  BuscarUltimaEvaluacion(p, s);
  QString error;
  const auto r = tav::report::readTemplate(p.PathPrograma + kModelo, &error, FabricaElementos);
  if (!r) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  EjecucionInforme e(p, kBoletin);
  ConectarContenidoBoletin(e, p);
  e.Seleccion = s;
  const QString pdf = QDir(raiz).filePath(QStringLiteral("boletines-%1.pdf").arg(modo));
  int paginas = 0;
  PicoAnonimo anonimo;
  const double cpu = cpuSegundos();
  const double ms = tav::bench::timeMs([&] {
    auto escribir = [&](const tav::report::Pages& hojas) {
      paginas = hojas.pageCount();
      if (!tav::report::exportPdf(hojas, pdf, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
      }
    };
    if (modo == QLatin1String("memoria"))
      escribir(e.Preparar(*r));
    else if (modo == QLatin1String("fichero"))
      escribir(e.PrepararEnFichero(*r));
    else if (modo == QLatin1String("maqueta"))  // laid out to the page file, no PDF
      paginas = e.PrepararEnFichero(*r).pageCount();
  });
  const double cpuMs = (cpuSegundos() - cpu) * 1e3;
  std::printf("%.1f %.1f %d %ld\n", cpuMs, ms, paginas, anonimo.detener());
  QFile::remove(pdf);
  return 0;
}

struct Medida {
  double cpuMs = 0, wallMs = 0, maxRssMb = 0, anonMb = 0;
  int paginas = 0;
};

// Runs this program as a child on one school and way.
Medida Medir(const char* programa, const QString& raiz, const char* modo) {
  int tubo[2];
  if (::pipe(tubo) != 0) std::exit(1);
  const std::string r = raiz.toStdString();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(tubo[1], STDOUT_FILENO);
    ::close(tubo[0]);
    ::close(tubo[1]);
    ::execl(programa, programa, "--hijo", r.c_str(), modo, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(tubo[1]);
  std::string salida;
  char buf[256];
  for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) > 0;) salida.append(buf, size_t(n));
  ::close(tubo[0]);
  int estado = 0;
  rusage u{};
  ::wait4(pid, &estado, 0, &u);
  Medida m;
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0 ||
      std::sscanf(salida.c_str(), "%lf %lf %d %lf", &m.cpuMs, &m.wallMs, &m.paginas, &m.anonMb) !=
          4) {
    std::fprintf(stderr, "child %s on %s failed\n", modo, r.c_str());
    std::exit(1);
  }
  m.maxRssMb = double(u.ru_maxrss) / 1024.0;
  m.anonMb /= 1024.0;
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--hijo") == 0) {
    QApplication app(argc, argv);
    new tav::ui::MessageSink(&app);
    return Hijo(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]));
  }
  QApplication app(argc, argv);
  new tav::ui::MessageSink(&app);
  const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int mayor = argc > 2 ? std::atoi(argv[2]) : 5000;

  struct Tamano {
    int grupos, alumnosPorGrupo;
  };
  // Six courses of as many groups: 750, 1,500, 3,000 and 4,950 pupils.
  std::vector<Tamano> tamanos;
  for (Tamano t : {Tamano{5, 25}, Tamano{10, 25}, Tamano{20, 25}, Tamano{25, 33}})
    if (6 * t.grupos * t.alumnosPorGrupo <= std::max(mayor, 750) * 1.01) tamanos.push_back(t);
  std::vector<std::unique_ptr<tav::bench::Instalacion>> escuelas;
  std::vector<int> alumnos;
  for (const Tamano& t : tamanos) {
    escuelas.push_back(std::make_unique<tav::bench::Instalacion>());
    tav::bench::OpcionesEscuela o;
    o.gruposPorCurso = t.grupos;
    o.alumnosPorGrupo = t.alumnosPorGrupo;
    alumnos.push_back(tav::bench::escribirEscuela(escuelas.back()->p.PathDatos, o).alumnos);
    {  // the demo's models, listed in INFORMES as the demo lists them
      tav::bench::Carpeta c(escuelas.back()->p.PathDatos);
      c.tabla("INFORMES");
    }
    tav::demo::EscribirInformesDemo(escuelas.back()->p.PathPrograma, escuelas.back()->p.PathDatos);
  }
  char carga[64] = "?";
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (!std::fgets(carga, sizeof carga, f)) carga[0] = 0;
    std::fclose(f);
  }
  std::printf("Report cards of a whole school to PDF, one process per run; %u cores, load %s",
              tav::bench::cores(), carga);

  const char* modos[] = {"memoria", "fichero", "maqueta", "nada"};
  // [size][way] -> the rounds' measures
  std::vector<std::vector<std::vector<Medida>>> medidas(
      tamanos.size(), std::vector<std::vector<Medida>>(std::size(modos)));
  for (int r = 0; r < rondas; ++r)
    for (size_t t = 0; t < tamanos.size(); ++t)
      for (size_t m = 0; m < std::size(modos); ++m)
        medidas[t][m].push_back(Medir(argv[0], escuelas[t]->dir.path(), modos[m]));

  auto figura = [](const std::vector<Medida>& v, double Medida::*campo) {
    std::vector<double> x;
    for (const Medida& m : v) x.push_back(m.*campo);
    return tav::bench::spread(x);
  };
  std::printf("%zu rounds; medians (min-max)\n", size_t(rondas));
  for (size_t t = 0; t < tamanos.size(); ++t) {
    const double n = alumnos[t];
    std::printf("%d pupils (%d pages):\n", alumnos[t], medidas[t][0].front().paginas);
    for (size_t m = 0; m < 2; ++m) {
      std::printf("  %-8s CPU ", modos[m]);
      tav::bench::printSpread(figura(medidas[t][m], &Medida::cpuMs), 1e-3, "%.1f");
      std::printf(" s, per pupil ");
      tav::bench::printSpread(figura(medidas[t][m], &Medida::cpuMs), 1 / n, "%.2f");
      std::printf(" ms, wall ");
      tav::bench::printSpread(figura(medidas[t][m], &Medida::wallMs), 1e-3, "%.1f");
      std::printf(" s, peak memory ");
      tav::bench::printSpread(figura(medidas[t][m], &Medida::maxRssMb), 1, "%.0f");
      std::printf(" MiB, anonymous ");
      tav::bench::printSpread(figura(medidas[t][m], &Medida::anonMb), 1, "%.0f");
      std::printf(" MiB\n");
    }
    std::printf("  page file without the PDF: CPU ");
    tav::bench::printSpread(figura(medidas[t][2], &Medida::cpuMs), 1e-3, "%.1f");
    std::printf(" s, peak memory ");
    tav::bench::printSpread(figura(medidas[t][2], &Medida::maxRssMb), 1, "%.0f");
    std::printf(" MiB, anonymous ");
    tav::bench::printSpread(figura(medidas[t][2], &Medida::anonMb), 1, "%.0f");
    std::printf(" MiB\n  floor    peak memory ");
    tav::bench::printSpread(figura(medidas[t][3], &Medida::maxRssMb), 1, "%.0f");
    std::printf(" MiB, anonymous ");
    tav::bench::printSpread(figura(medidas[t][3], &Medida::anonMb), 1, "%.0f");
    std::printf(" MiB\n");
  }
  return 0;
}
