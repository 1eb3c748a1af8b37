// The June records of the four ESO 3 groups of 30 pupils of a generated school, each prepared
// (work table), built (TActaEso on A4) and written to PDF, as "Imprimir" to a file does them.
// Measured against the floor of the same run: a code-built report of as many pages, one short
// text on each, written to PDF.
//
//   QT_QPA_PLATFORM=offscreen ./actas_eso_bench [runs]
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "EscuelaGenerada.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

using namespace tav::records;
namespace rp = tav::report;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
  new tav::ui::MessageSink(&app);
  tav::bench::Instalacion inst;
  tav::bench::OpcionesEscuela opciones;
  opciones.gruposPorCurso = 4;
  opciones.alumnosPorGrupo = 30;
  tav::bench::escribirEscuela(inst.p.PathDatos, opciones);
  QTemporaryDir salida;
  std::printf("June records of ESO 3, 4 groups x 30 pupils, A4 to PDF; %u hardware threads\n",
              std::thread::hardware_concurrency());

  int paginas = 0;
  std::vector<double> actas, suelo;
  for (int i = 0; i < runs; ++i) {
    actas.push_back(tav::bench::mide([&] {
      paginas = 0;
      for (const char* grupo : {"A", "B", "C", "D"}) {
        EleccionActa e;
        e.TipoActa = 4;
        e.Turno = "D";
        e.Nivel = "ESO";
        e.Curso = "3";
        e.Grupo = grupo;
        e.EvalJunio = "FINAL ORDINARIA";
        DatosActa d;
        const ResultadoPreparacion r = PrepararDatosActa(inst.p.Bases, e, d);
        if (!r.mensaje.isEmpty()) std::printf("group %s: %s\n", grupo, qPrintable(r.mensaje));
        auto acta = ConstruirActaImpresa(inst.p.Bases, d, 2026, r.avisos, 0);
        const rp::Document doc = acta->Paginas();
        paginas += doc.pageCount();
        rp::exportPdf(doc, salida.filePath(QStringLiteral("acta%1.pdf").arg(grupo)));
      }
    }));
    // The floor: as many pages, one text each.
    suelo.push_back(tav::bench::mide([&] {
      rp::Report r;
      r.page.orientation = rp::Orientation::Landscape;
      r.source = QStringLiteral("filas");
      r.detail.emplace(rp::BandKind::Detail, 190);
      r.detail->add(rp::Element::field(QStringLiteral("N"), QRectF(0, 0, 50, 5)));
      rp::MemoryDataSource filas({QStringLiteral("N")});
      for (int n = 0; n < paginas; ++n) filas.addRow({n});
      rp::exportPdf(rp::layoutReport(r, {{QStringLiteral("filas"), &filas}}),
                    salida.filePath(QStringLiteral("suelo.pdf")));
    }));
  }
  std::printf("%d pages in all\n", paginas);
  tav::bench::informa(QStringLiteral("floor: as many one-text pages to PDF"), suelo);
  tav::bench::informa(QStringLiteral("4 records prepared, built and to PDF"), actas);
  std::printf("ratio to the floor (medians): %.1f\n",
              tav::bench::cifras(actas).mediana / tav::bench::cifras(suelo).mediana);
  return 0;
}
