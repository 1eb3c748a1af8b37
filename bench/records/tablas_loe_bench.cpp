// The work tables of the designed newer-law records of the four ESO 3 groups of 30 pupils of a
// generated school (kind 104: TEMPACTA in layout D, its header and its counts), beside the work
// table of the printed ESO record of the same groups (kind 4, layout G) built in the same rounds:
// both read the same pupils, enrolments and grades.
//
//   QT_QPA_PLATFORM=offscreen ./tablas_loe_bench [rounds]
#include <QApplication>
#include <algorithm>
#include <cstdio>

#include "BenchFigures.h"
#include "EscuelaGenerada.h"
#include "records/PreparacionActa.h"
#include "ui/MessageBox.h"

using namespace tav::records;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
  new tav::ui::MessageSink(&app);
  tav::bench::Instalacion inst;
  tav::bench::OpcionesEscuela opciones;
  opciones.gruposPorCurso = 4;
  opciones.alumnosPorGrupo = 30;
  tav::bench::escribirEscuela(inst.p.PathDatos, opciones);
  std::printf("Work tables of ESO 3, 4 groups x 30 pupils; %u cores\n", tav::bench::cores());

  const auto prepara = [&](int tipo) {
    return tav::bench::timeMs([&] {
      for (const char* grupo : {"A", "B", "C", "D"}) {
        EleccionActa e;
        e.TipoActa = tipo;
        e.Turno = "D";
        e.Nivel = "ESO";
        e.Curso = "3";
        e.Grupo = grupo;
        e.EvalJunio = "FINAL ORDINARIA";
        e.EvalSeptiembre = "FINAL EXTRAORDINARIA";
        e.Ano = 2026;
        DatosActa d;
        const ResultadoPreparacion r = PrepararDatosActa(inst.p.Bases, e, d);
        if (!r.mensaje.isEmpty()) std::printf("kind %d group %s: %s\n", tipo, grupo, qPrintable(r.mensaje));
      }
    });
  };
  const auto figuras =
      tav::bench::interleaved(rounds, {[&] { return prepara(4); }, [&] { return prepara(104); }});
  tav::bench::printLine("peer: 4 printed-record tables (layout G)", figuras[0]);
  tav::bench::printLine("4 designed-record tables (D, header, counts)", figuras[1]);
  std::vector<double> ratios;
  for (size_t i = 0; i < figuras[0].size(); ++i) ratios.push_back(figuras[1][i] / figuras[0][i]);
  std::printf("ratio designed / printed, per round: ");
  tav::bench::printSpread(tav::bench::spread(ratios));
  std::printf("\n");
  return 0;
}
