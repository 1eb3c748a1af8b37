#include "statistics/TEstEva4Form.h"

#include <algorithm>
#include <vector>

#include "common/ContextoPrincipal.h"

namespace tav::statistics {

namespace {

DescripcionMarco descripcion() {
  DescripcionMarco d;
  d.clase = QStringLiteral("EstEva4Form");
  d.titulo = QStringLiteral("Nº de asignaturas suspensas por evaluaciones");
  d.conEvaluacion = false;
  d.plantillaNumeros = QStringLiteral("ESTEVA4.TSE");
  d.plantillaPorcentajes = QStringLiteral("ESTEVA4P.TSE");
  return d;
}

// A selected pupil's failed subjects in one evaluation where it has grade rows.
struct SuspensasAlumno {
  QString grupo;
  int evaluacion;  // in the evaluation list
  int suspensas;
};

}  // namespace

TEstEva4Form::TEstEva4Form(common::ContextoPrincipal& principal, QWidget* parent)
    : MarcoSuspensos(principal, descripcion(), parent) {}

void TEstEva4Form::CreaListaEvaluaciones(const QString& nivel, QStringList& mensajes) {
  Evaluaciones_.clear();
  for (const Evaluacion& e : EvaluacionesDeNivel(Principal.Bases, nivel)) Evaluaciones_.append({e, 0});
  if (Evaluaciones_.isEmpty()) mensajes << kSinEvaluaciones;
}

std::optional<ResultadoRecuento> TEstEva4Form::Recuento(const common::Avance& avance) {
  const Seleccion s = SeleccionActual();
  if (s.nivel.isEmpty() || s.curso.isEmpty()) {
    Aviso(kDatosIncompletos);
    return std::nullopt;
  }
  OcultaResultado();
  CrearTabla1(Principal);
  CrearTabla2(Principal);

  QStringList mensajes;
  CreaListaEvaluaciones(s.nivel, mensajes);
  const std::optional<ReglaSuspensos> regla = CreaListas(s, mensajes, Evaluaciones_.isEmpty());
  if (!regla) return std::nullopt;

  // One walk of the pupils: each pupil's failed subjects in every evaluation, kept in memory in
  // the order met, so the rows come out as a second walk would have written them.
  LectorNotas notas(Principal.Bases);
  ListaGrupos grupos;
  std::vector<SuspensasAlumno> resultados;
  int maxSuspensas = 0;
  const int seleccionados = RecorreAlumnos(Principal.Bases, s, [&](const AlumnoSeleccionado& a) {
    grupos.Anade(a.grupo);
    for (int i = 0; i < Evaluaciones_.size(); ++i) {
      const std::optional<int> f = regla->Suspensas(notas, a.exped, Evaluaciones_[i].evaluacion.clave);
      if (!f) continue;
      ++Evaluaciones_[i].alumnos;
      maxSuspensas = std::max(maxSuspensas, *f);
      resultados.push_back({a.grupo, i, *f});
    }
  });
  if (seleccionados == 0) {
    Aviso(kSinAlumnos);
    return std::nullopt;
  }

  // The evaluations with data, numbered from 0 in list order.
  QList<int> numero(Evaluaciones_.size(), -1);
  QList<int> conDatos;
  for (int i = 0; i < Evaluaciones_.size(); ++i)
    if (Evaluaciones_[i].alumnos > 0) {
      numero[i] = int(conDatos.size());
      conDatos << i;
    }
  const auto fila = [&](TablaRecuento& tabla, const QString& grupo, int i) -> FilaRecuento& {
    const QString clave = (grupo + QString::number(numero[i])).left(11);
    return tabla.Fila(clave, grupo, Evaluaciones_[i].evaluacion.descripcion);
  };

  TablaRecuento tabla;
  const int total = int(resultados.size());
  for (int n = 0; n < total; ++n) {
    const SuspensasAlumno& r = resultados[size_t(n)];
    AnotaAlumno(fila(tabla, r.grupo, r.evaluacion), r.suspensas);
    if (avance) avance(QString(), n + 1, total);
  }
  // A group without graded pupils in an evaluation with data shows it with empty counts, rather
  // than vanishing from the table or looking like a group where everybody failed.
  const QStringList ordenados = grupos.Ordenados();
  for (const QString& g : ordenados)
    for (int i : conDatos) fila(tabla, g, i);
  Escribe(tabla);

  return ResultadoSuspensos(ordenados, QStringLiteral("Evaluación"), 25, maxSuspensas);
}

Cabecera TEstEva4Form::CabeceraImpresion() const {
  Cabecera c = MarcoSuspensos::CabeceraImpresion();
  c.titulo = QStringLiteral("Notas de asignaturas por cursos");
  return c;
}

}  // namespace tav::statistics
