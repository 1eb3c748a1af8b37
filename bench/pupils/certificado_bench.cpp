// The "Académico Oficial" certificate of a pupil with six school years: the demonstration
// installation with one more earlier year (2021-22 to 2026-27), a pupil of 2º Bachillerato who
// took 1º ESO in 2021. One run is what the office waits for: the form opened on the pupil (his
// grades of the six years gathered into TempCerN), the certificate chosen and printed (TempCerF and
// TempCerR with the averages), and the template laid out into pages.   target <= 300 ms
//
//   QT_QPA_PLATFORM=offscreen ./certificado_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "BuildFolders.h"
#include "DemoAnosAnteriores.h"
#include "DemoInstalacion.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/Servicios.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "pupils/expediente/NotasAnoAlumno.h"
#include "pupils/expediente/TCertificadosForm.h"
#include "ui/MessageBox.h"

namespace {

// Reports are laid out by the bench itself instead of being shown.
class Servicios : public tav::common::Servicios {
 public:
  void LanzarInforme(const QString& plantilla, const QString&) override { ultima = plantilla; }
  void ImprimirDocumento(const tav::report::Pages&, QWidget*) override {}
  void ImprimirImagen(const QPixmap&, QWidget*) override {}
  QString ElegirFichero(QWidget*, const QString&) override { return {}; }
  std::optional<QString> PreguntarTexto(QWidget*, const QString&, const QString&,
                                        const QString&) override {
    return std::nullopt;
  }
  bool AbrirUrl(const QUrl&) override { return false; }
  bool Esperar(QWidget*, const QString&, const std::function<bool()>& listo) override {
    return listo();
  }
  QString ultima;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;

  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  const QString terminal = raiz.hostPath(tav::demo::kRutaTerminal);
  tav::demo::EscribirAnosAnteriores(raiz, terminal, raiz.programFolder() + "/dbrefer",
                                    demo.carpetaDatos, tav::demo::kAno, "A", 2021);

  tav::common::ContextoPrincipal p(raiz);
  auto* servicios = new Servicios;
  p.PonerServicios(std::unique_ptr<tav::common::Servicios>(servicios));
  tav::ui::MessageSink sink;
  p.PathDatos = demo.carpetaDatos;
  p.PathTerminal = terminal;
  p.PathPrograma = raiz.programFolder() + QLatin1Char('/');
  p.IdCentro = "A";
  p.Ano = tav::demo::kAno;
  p.ApuntarBases();

  // A pupil of 2º Bachillerato enrolled in each of the six years.
  QString exped;
  {
    auto alumnos = tav::dbf::Table::open(demo.carpetaDatos + "/ALUMNOS.DBF",
                                         {tav::dbf::OpenMode::ReadOnly});
    tav::dbf::Cursor c(*alumnos, "EXPED");
    for (c.first(); !c.eof() && c.recno() != 0 && exped.isEmpty(); c.next()) {
      const auto r = c.record();
      if (r.value("NIVEL").toString().trimmed() != "BACH" || r.value("CURSO").toString().trimmed() != "2")
        continue;
      const QString e = r.value("EXPED").toString().trimmed();
      if (tav::pupils::AnosDelAlumnoEnCentro(p, e).Anos.size() == 6) exped = e;
    }
  }
  if (exped.isEmpty()) {
    std::fprintf(stderr, "no pupil with six years\n");
    return 1;
  }

  auto uno = [&](const QString& nivel) {
    p.ExpedActual = exped;
    tav::pupils::TCertificadosForm form(p);
    form.FormActivate();
    form.Certif[tav::pupils::TCertificadosForm::Academico]->click();
    form.NivelesComboBox->setCurrentIndex(form.NivelesComboBox->findText(nivel));
    servicios->ultima.clear();
    form.BitBtn3->click();
    if (servicios->ultima.isEmpty()) {
      for (const auto& m : sink.messages) std::fprintf(stderr, "%s\n", qPrintable(m.text));
      return -1;
    }
    const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + servicios->ultima);
    return doc.pageCount();
  };
  for (const char* nivel : {"ESO", "BACH"}) {
    std::vector<double> ms;
    int paginas = 0;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      paginas = uno(nivel);
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double mediana = ms[ms.size() / 2];
    std::printf("Académico Oficial %-4s pupil %s, 6 years, %d page(s): median %7.2f ms (best %.2f, "
                "worst %.2f, %zu runs, %u cores)  target <= 300 ms: %s\n",
                nivel, qPrintable(exped), paginas, mediana, ms.front(), ms.back(), ms.size(),
                std::thread::hardware_concurrency(), mediana <= 300 ? "met" : "MISSED");
  }
  return 0;
}
