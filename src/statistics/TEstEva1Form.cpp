/*
 * Counts how often each grade occurs per group and subject, and describes the grid columns that
 * show it. Recuento checks the choices, loads the subjects and grade codes, and then works in two
 * passes. The first reads the grades into memory and marks which subjects and codes occur; the
 * second counts them into rows, once the columns are known. The rows are written as counts and as
 * percentages, and the same column list yields the captions returned to the frame.
 */
#include "statistics/TEstEva1Form.h"

#include <QComboBox>

#include "common/ContextoPrincipal.h"

namespace tav::statistics {

namespace {

DescripcionMarco descripcion() {
  DescripcionMarco d;
  d.clase = QStringLiteral("EstEva1Form");
  d.titulo = QStringLiteral("Notas en Asignaturas por Cursos");
  d.plantillaNumeros = QStringLiteral("ESTEVA1.TSE");
  d.plantillaPorcentajes = QStringLiteral("ESTEVA1P.TSE");
  return d;
}

}  // namespace

TEstEva1Form::TEstEva1Form(common::ContextoPrincipal& principal, QWidget* parent)
    : MarcoEstadistica(principal, descripcion(), parent) {}

std::optional<ResultadoRecuento> TEstEva1Form::Recuento(const common::Avance& avance) {
  OcultaResultado();
  CrearTabla1(Principal);
  CrearTabla2(Principal);
  const Seleccion s = SeleccionActual();
  if (s.nivel.isEmpty() || s.curso.isEmpty() || ComboBoxEvaluaciones->currentText().isEmpty()) {
    Aviso(kDatosIncompletos);
    return std::nullopt;
  }
  const std::optional<QString> clave = BuscaClaveEval();
  if (!clave) return std::nullopt;

  QStringList mensajes;
  Asignaturas_ = AsignaturasCurso::Crea(Principal.Bases, s.nivel, s.curso, mensajes);
  Avisos(mensajes);
  if (Asignaturas_.isEmpty()) return std::nullopt;
  // Emptied so that messages about the subjects are not shown again with those about the codes.
  mensajes.clear();
  Codigos_ = CreaListasCodNotas(Principal.Bases, s.nivel, mensajes);
  Avisos(mensajes);
  if (Codigos_.isEmpty()) return std::nullopt;

  // Pass 1 reads each selected pupil's grades once and keeps them, so that pass 2 counts them
  // from memory in the same order instead of reading them again.
  struct Nota {
    int alumno;  // index into `alumnos`
    QString asig, nota;
  };
  struct Alumno {
    QString grupo, claveGrupo;
  };
  QList<Alumno> alumnos;
  QList<Nota> leidas;
  LectorNotas notas(Principal.Bases);
  ListaGrupos grupos;
  RecorreAlumnos(Principal.Bases, s, [&](const AlumnoSeleccionado& a) {
    // Noted for every pupil visited, with or without grades, so the list of groups can include one
    // that has no counted row.
    grupos.Anade(a.grupo);
    alumnos << Alumno{a.grupo, a.claveGrupo()};
    notas.Recorre(a.exped, *clave, [&](const FilaNota& f) {
      // An unknown subject or code marks nothing, yet the grade is still stored below; pass 2
      // drops it for want of a column.
      if (const int i = Asignaturas_.Indice(f.asig); i >= 0) ++Asignaturas_.asignaturas[i].contador;
      if (const int j = Codigos_.Indice(f.nota); j >= 0) ++Codigos_.codigos[j].contador;
      // The pupil was appended just before this walk, so the last index is his: 0 for the first
      // pupil.
      leidas << Nota{int(alumnos.size()) - 1, f.asig, f.nota};
    });
  });
  if (alumnos.isEmpty()) {
    Aviso(kSinAlumnos);
    return std::nullopt;
  }

  // The subject and grade columns: what occurred in pass 1.
  const QList<AsignaturaCurso> asignaturas = Asignaturas_.ConContador();
  // Filled in the order of `asignaturas`, so an index found here is valid there too.
  ListaCodigos columnasAsig;
  for (const AsignaturaCurso& a : asignaturas) columnasAsig.Anade(a.codigo);
  QList<CodigoNota> columnasNota = Codigos_.ConContador();
  // The tables have kColumnasNota grade columns: the codes after them are left out, and said.
  const bool sobran = columnasNota.size() > kColumnasNota;
  columnasNota = columnasNota.mid(0, kColumnasNota);
  // Built after the cut, so a position found here stays below kColumnasNota and can index the
  // counters of a row.
  ListaCodigos posicion;
  for (const CodigoNota& c : columnasNota) posicion.Anade(c.codigo);

  // Pass 2: the grades of scored subjects whose code has a column, per group and subject.
  TablaRecuento tabla;
  for (int n = 0; n < leidas.size(); ++n) {
    if (avance) avance(QString(), n + 1, int(leidas.size()));
    const Nota& f = leidas[n];
    const QString codigo = f.asig.left(4);
    const int i = columnasAsig.Indice(codigo);
    // Leaves out subjects without a column, subjects that do not score and blank grades.
    if (i < 0 || !asignaturas[i].puntua || f.nota.isEmpty()) continue;
    const int p = posicion.Indice(f.nota.left(1));
    // Skipped before the total is raised, so the total of a row is the sum of its visible grade
    // columns, not of all the grades read.
    if (p < 0) continue;
    const Alumno& a = alumnos[f.alumno];
    FilaRecuento& fila = tabla.Fila(a.claveGrupo + codigo, a.grupo, asignaturas[i].nombre);
    ++fila.cuentas[size_t(p)];
    ++fila.total;
  }
  tabla.EscribeCuentas(Principal);
  tabla.EscribePorcentajes(Principal);
  if (sobran)
    Aviso(QStringLiteral("Hay más de %1 notas distintas en las asignaturas y solo caben %1 "
                         "columnas: las notas que no caben no se cuentan.")
              .arg(kColumnasNota));

  ResultadoRecuento r;
  r.grupos = grupos.Ordenados();
  r.columnas << Columna(QStringLiteral("ASIG"), QStringLiteral("Asignatura"), 30);
  // Copied while it holds only the subject column, because the grade columns that follow differ in
  // width: 4 for counts, 6 for percentages.
  r.columnasPct = r.columnas;
  for (int n = 0; n < columnasNota.size(); ++n) {
    // Field names count from 1 and the list from 0: the code at index 2 gets the field NOT3.
    const QString campo = QStringLiteral("NOT%1").arg(n + 1);
    r.columnas << Columna(campo, columnasNota[n].abreviatura, 4);
    r.columnasPct << Columna(campo, columnasNota[n].abreviatura, 6);
    r.cabeceras << columnasNota[n].abreviatura;
  }
  r.columnas << Columna(QStringLiteral("TOTAL"), QStringLiteral("Total"), 5);
  r.columnasPct << Columna(QStringLiteral("TOTAL"), QStringLiteral("Total"), 6);
  return r;
}

}  // namespace tav::statistics
