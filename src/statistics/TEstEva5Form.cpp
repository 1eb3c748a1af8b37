#include "statistics/TEstEva5Form.h"

#include <QComboBox>
#include <algorithm>
#include <vector>

#include "common/ContextoPrincipal.h"

namespace tav::statistics {

namespace {

DescripcionMarco descripcion() {
  DescripcionMarco d;
  d.clase = QStringLiteral("EstEva5Form");
  d.titulo = QStringLiteral("Nº de asignaturas suspensas por grupos");
  d.conPasos = false;
  d.filtraGrupo = false;
  d.plantillaNumeros = QStringLiteral("ESTEVA5.TSE");
  d.plantillaPorcentajes = QStringLiteral("ESTEVA5P.TSE");
  return d;
}

// A selected pupil's row and, when it has grade rows in the evaluation, its failed subjects.
struct SuspensasAlumno {
  QString clave, grupo, caption;
  std::optional<int> suspensas;
};

}  // namespace

TEstEva5Form::TEstEva5Form(common::ContextoPrincipal& principal, QWidget* parent)
    : MarcoSuspensos(principal, descripcion(), parent) {}

std::optional<ResultadoRecuento> TEstEva5Form::Recuento(const common::Avance& avance) {
  const std::optional<QString> claveEval = BuscaClaveEval();
  const Seleccion s = SeleccionActual();
  if (s.nivel.isEmpty() || s.curso.isEmpty() || ComboBoxEvaluaciones->currentText().isEmpty()) {
    Aviso(kDatosIncompletos);
    return std::nullopt;
  }
  OcultaResultado();
  if (!claveEval) return std::nullopt;
  CrearTabla1(Principal);
  CrearTabla2(Principal);
  const std::optional<ReglaSuspensos> regla = CreaListas(s);
  if (!regla) return std::nullopt;

  // One walk of the pupils, the failed subjects of each kept in memory in the order met.
  LectorNotas notas(Principal.Bases);
  ListaGrupos grupos;
  std::vector<SuspensasAlumno> alumnos;
  int maxSuspensas = 0;
  const int seleccionados = RecorreAlumnos(Principal.Bases, s, [&](const AlumnoSeleccionado& a) {
    grupos.Anade(a.grupo);
    SuspensasAlumno r{a.claveGrupo(), a.grupo,
                      a.nivel + QLatin1Char(' ') + a.curso + QLatin1Char('-') + a.grupo,
                      regla->Suspensas(notas, a.exped, *claveEval)};
    if (r.suspensas) maxSuspensas = std::max(maxSuspensas, *r.suspensas);
    alumnos.push_back(std::move(r));
  });
  if (seleccionados == 0) {
    Aviso(kSinAlumnos);
    return std::nullopt;
  }

  TablaRecuento tabla;
  const int total = int(alumnos.size());
  for (int n = 0; n < total; ++n) {
    const SuspensasAlumno& a = alumnos[size_t(n)];
    if (a.suspensas) AnotaAlumno(tabla.Fila(a.clave, a.grupo, a.caption), *a.suspensas);
    if (avance) avance(QString(), n + 1, total);
  }
  // A group without graded pupils keeps its row, with empty counts: not dropped, not a failure.
  for (const SuspensasAlumno& a : alumnos) tabla.Fila(a.clave, a.grupo, a.caption);
  Escribe(tabla);

  return ResultadoSuspensos(grupos.Ordenados(), QStringLiteral("Grupos"), 15, maxSuspensas);
}

}  // namespace tav::statistics
