// The June records of the four ESO 3 groups of 30 pupils of a generated school, each prepared
// (work table), built (TActaEso on A4) and written to PDF, as "Imprimir" to a file does them.
// Measured against the floor of the same run: the report engine writing the very same pages
// (every text, line and frame of the four records, already laid out) to PDF. What the ratio
// shows is what the record adds to the engine: reading the grades into the work table, building
// the record's bands and laying its rows out.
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
  std::vector<double> actas, preparacion, suelo;
  std::vector<rp::Document> documentos;
  for (int i = 0; i < runs; ++i) {
    double preparar = 0;
    documentos.clear();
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
        ResultadoPreparacion r;
        preparar += tav::bench::mide([&] { r = PrepararDatosActa(inst.p.Bases, e, d); });
        if (!r.mensaje.isEmpty()) std::printf("group %s: %s\n", grupo, qPrintable(r.mensaje));
        auto acta = ConstruirActaImpresa(inst.p.Bases, d, 2026, r.avisos, 0);
        documentos.push_back(acta->Paginas());
        paginas += documentos.back().pageCount();
        rp::exportPdf(documentos.back(), salida.filePath(QStringLiteral("acta%1.pdf").arg(grupo)));
      }
    }));
    preparacion.push_back(preparar);
    // The floor: the same pages, laid out already, written to PDF.
    suelo.push_back(tav::bench::mide([&] {
      for (std::size_t g = 0; g < documentos.size(); ++g)
        rp::exportPdf(documentos[g], salida.filePath(QStringLiteral("suelo%1.pdf").arg(g)));
    }));
  }
  std::printf("%d pages in all\n", paginas);
  tav::bench::informa(QStringLiteral("floor: the same pages, laid out, to PDF"), suelo);
  tav::bench::informa(QStringLiteral("4 records prepared, built and to PDF"), actas);
  tav::bench::informa(QStringLiteral("  of which the work tables prepared"), preparacion);
  std::printf("ratio to the floor (medians): %.2f\n",
              tav::bench::cifras(actas).mediana / tav::bench::cifras(suelo).mediana);
  return 0;
}
