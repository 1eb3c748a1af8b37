#include "statistics/TEstEva2Form.h"

#include <vector>

#include "common/ContextoPrincipal.h"

namespace tav::statistics {

namespace {

DescripcionMarco descripcion() {
  DescripcionMarco d;
  d.clase = QStringLiteral("EstEva2Form");
  d.titulo = QStringLiteral("Suspensos por asignaturas y evaluaciones");
  d.conEvaluacion = false;
  d.textoPorcentajes = QStringLiteral("Porcentaje");
  d.plantillaNumeros = QStringLiteral("ESTEVA2.TSE");
  d.plantillaPorcentajes = QStringLiteral("ESTEVA2P.TSE");
  d.textoImprimir = QStringLiteral("&Imprimir");
  d.pistaImprimir = QStringLiteral("Imprimir estadísticas");
  return d;
}

const QString kSinEvaluaciones = QStringLiteral("No se han definido Evaluaciones para el Nivel");

// A graded mark met in the first pass, kept for the second.
struct NotaContada {
  QString clave;  // TNCGASIG: the group key and the subject code
  QString grupo;
  int asignatura;  // in the course subject list
  int evaluacion;  // in the evaluation list
  bool suspende;
};

}  // namespace

TEstEva2Form::TEstEva2Form(common::ContextoPrincipal& principal, QWidget* parent)
    : MarcoEstadistica(principal, descripcion(), parent) {}

QStringList TEstEva2Form::CreaListaEvaluaciones(const QString& nivel,
                                                QStringList& mensajes) const {
  QStringList claves;
  for (const Evaluacion& e : EvaluacionesDeNivel(Principal.Bases, nivel)) claves << e.clave;
  if (claves.isEmpty()) mensajes << kSinEvaluaciones;
  return claves;
}

std::optional<ResultadoRecuento> TEstEva2Form::Recuento(const common::Avance& avance) {
  const Seleccion s = SeleccionActual();
  // The result of the count before stays on show.
  if (s.nivel.isEmpty() || s.curso.isEmpty()) {
    Aviso(kDatosIncompletos);
    return std::nullopt;
  }
  OcultaResultado();
  CrearTabla1(Principal);
  CrearTabla2(Principal);
  Columnas_.clear();

  // The three lists are built before the count stops, each saying why it is empty.
  QStringList mensajes;
  AsignaturasCurso asignaturas = AsignaturasCurso::Crea(Principal.Bases, s.nivel, s.curso, mensajes);
  const ListaCodigos suspensas =
      CreaListNotSusp(Principal.Bases, s.nivel, mensajes, kSinNotasSuspensas + QLatin1Char(' '));
  Evaluaciones_ = CreaListaEvaluaciones(s.nivel, mensajes);
  Avisos(mensajes);
  if (asignaturas.isEmpty() || suspensas.isEmpty() || Evaluaciones_.isEmpty()) return std::nullopt;

  // Pass 1 reads every grade once: the groups, the evaluations with grades, the subjects met,
  // and the graded marks in the order the second pass meets them.
  LectorNotas lector(Principal.Bases);
  ListaGrupos grupos;
  std::vector<int> conNotas(size_t(Evaluaciones_.size()), 0);
  std::vector<NotaContada> contadas;
  std::vector<size_t> finAlumno;  // where each pupil's marks end in `contadas`
  const int seleccionados = RecorreAlumnos(Principal.Bases, s, [&](const AlumnoSeleccionado& a) {
    grupos.Anade(a.grupo);
    const QString claveGrupo = a.claveGrupo();
    for (int e = 0; e < Evaluaciones_.size(); ++e) {
      const int filas = lector.Recorre(a.exped, Evaluaciones_[e], [&](const FilaNota& f) {
        const int i = asignaturas.Indice(f.asig);
        if (i < 0) return;
        AsignaturaCurso& asignatura = asignaturas.asignaturas[i];
        ++asignatura.contador;
        if (!asignatura.puntua || f.nota.isEmpty()) return;
        contadas.push_back({claveGrupo + f.asig.left(4), a.grupo, i, e,
                            suspensas.Contiene(f.nota.left(1))});
      });
      if (filas > 0) ++conNotas[size_t(e)];
    }
    finAlumno.push_back(contadas.size());
  });
  if (seleccionados == 0) {
    Aviso(kSinAlumnos);
    return std::nullopt;
  }

  // The evaluation columns: those with grades, in the level's order.
  std::vector<int> columna(size_t(Evaluaciones_.size()), -1);
  bool sobran = false;  // the tables have room for kMaxEvaluaciones evaluations
  for (int e = 0; e < Evaluaciones_.size(); ++e)
    if (conNotas[size_t(e)] > 0) {
      if (Columnas_.size() == kMaxEvaluaciones) {
        sobran = true;
        continue;
      }
      columna[size_t(e)] = int(Columnas_.size());
      Columnas_ << Evaluaciones_[e];
    }
  const int k = int(Columnas_.size());

  // Pass 2: each mark adds to its column's denominator, and to its failures when it fails.
  TablaRecuento tabla;
  size_t n = 0;
  for (size_t alumno = 0; alumno < finAlumno.size(); ++alumno) {
    if (avance) avance(QString(), int(alumno + 1), int(finAlumno.size()));
    for (; n < finAlumno[alumno]; ++n) {
      const NotaContada& c = contadas[n];
      const int r = columna[size_t(c.evaluacion)];
      if (r < 0) continue;
      FilaRecuento& fila =
          tabla.Fila(c.clave, c.grupo, asignaturas.asignaturas[c.asignatura].nombre);
      ++fila.cuentas[size_t(kColumnasNota - k + r)];
      if (c.suspende) ++fila.cuentas[size_t(r)];
    }
  }
  tabla.EscribeCuentas(Principal);
  tabla.EscribePorcentajes(Principal, [k](const FilaRecuento& f) {
    FilaPorcentajes p;
    for (int r = 0; r < k; ++r)
      p.valores[size_t(r)] = Porcentaje(f.cuentas[size_t(r)], f.cuentas[size_t(kColumnasNota - k + r)]);
    return p;
  });
  if (sobran)
    Aviso(QStringLiteral("Hay más de %1 evaluaciones con notas y solo caben %1: las "
                         "siguientes no se muestran.")
              .arg(kMaxEvaluaciones));

  ResultadoRecuento r;
  r.grupos = grupos.Ordenados();
  r.columnas << Columna(QStringLiteral("ASIG"), QStringLiteral("Asignatura"), 30);
  r.columnasPct = r.columnas;
  for (int c = 0; c < k; ++c) {
    const QString campo = QStringLiteral("NOT%1").arg(c + 1);
    const QString titulo = QStringLiteral("Ev.") + Columnas_[c];
    r.columnas << Columna(campo, titulo, 4);
    r.columnasPct << Columna(campo, titulo, 6);
    r.cabeceras << Columnas_[c];
  }
  return r;
}

}  // namespace tav::statistics
