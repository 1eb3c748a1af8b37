/*
 * Turns one pupil's plan, enrolment and grade rows into fixed-size tables of label texts. The
 * filling functions share the walk in RecorrePlan and differ in the lambda that writes a line and
 * in the limit that stops the walk. The lambda moves a line counter that the limit test reads,
 * which keeps the writing inside the array. MediaCF works afterwards on the sum and count
 * RellenaCF leaves. Names and marks come through std::function members, and calling an empty one
 * throws, so those a filler uses must be set.
 */
#include "labels/FilasAlumno.h"

#include <algorithm>

namespace tav::labels {

namespace {

// What a scanned enrolment row asks of the walk.
enum class Paso { Sigue, Termina };

// The study-plan walk shared by the labels: each plan row shown on records, the pupil's rows of
// its subject scanned from the first; `fila` is called for each row that takes a line while
// `lleno` is false and says whether the scan goes on.
template <class Fila, class Lleno>
void RecorrePlan(const DatosAlumno& a, Fila fila, Lleno lleno) {
  for (const AsignaturaPlan& plan : a.Plan) {
    if (lleno()) return;
    if (!plan.verActas) continue;
    for (const Matricula& m : a.Asignaturas) {
      if (m.asig != plan.codigo) continue;
      // The limit is tested again here because a row answered with Sigue may just have taken the
      // last line. The break leaves only the scan of this subject, so an annulled row hides any
      // later row of the same subject, but not the next subjects.
      if (m.anulada || lleno()) break;
      if (fila(plan, m) == Paso::Termina) break;
    }
  }
}

// The text of an exempt or validated subject; empty for any other.
QString Exencion(const Matricula& m) {
  if (m.exenta == QLatin1String("E")) return QStringLiteral("Exento/a");
  if (m.exenta == QLatin1String("C")) return QStringLiteral("Convalidada");
  return {};
}

}  // namespace

// A subject reaches Suma and Cuenta only if it is scored and neither exempt nor validated. With an
// ordinary mark worth 4 and an extraordinary one worth 6, both are printed, 6 is added to Suma and
// 1 to Cuenta.
FilasCF RellenaCF(const DatosAlumno& a, const Consultas& c, const QString& evalJunio,
                  const QString& evalSept) {
  FilasCF f;
  int j = 0;
  RecorrePlan(
      a,
      [&](const AsignaturaPlan& plan, const Matricula& m) {
        auto& fila = f.Celdas[j++];
        fila[0] = u' ' + c.NombreAsignatura(plan.codigo);
        if (!plan.puntua) return Paso::Sigue;
        if (const QString e = Exencion(m); !e.isEmpty()) {
          fila[1] = e;
          return Paso::Sigue;
        }
        double mejor = 0;
        // The test is for null, not for empty: null means no grade row, while a row with a blank
        // mark still gets its description looked up.
        if (const QString n = a.Nota(evalJunio, plan.codigo); !n.isNull()) {
          fila[1] = c.DescripcionNota(n);
          mejor = c.ValorNota(n);
        }
        if (const QString n = a.Nota(evalSept, plan.codigo); !n.isNull()) {
          fila[2] = c.DescripcionNota(n);
          mejor = std::max(mejor, c.ValorNota(n));
        }
        f.Suma += mejor;
        ++f.Cuenta;
        return Paso::Termina;
      },
      [&] { return j >= 15; });
  return f;
}

// With Suma 20 and Cuenta 4, mode 1 gives 5. In mode 2 with num6 = 6 and num7 = 6 the earlier
// subjects weigh 36, so the mean is (36 + 20) / 10 = 5.6.
std::optional<double> MediaCF(int modo, const FilasCF& f, double num6, double num7) {
  // The cast drops any fraction, so the weight and the divisor use the same whole number of
  // subjects.
  const int anteriores = int(num7);
  if (modo == 1 && f.Cuenta > 0) return f.Suma / f.Cuenta;
  if (modo == 2 && anteriores + f.Cuenta > 0)
    return (anteriores * num6 + f.Suma) / (anteriores + f.Cuenta);
  return std::nullopt;
}

// Every row that takes a line answers Termina, so here a subject held twice still gets one line,
// exempt or not.
Tabla<10, 3> RellenaCFMatricula(const DatosAlumno& a, const Consultas& c) {
  Tabla<10, 3> t;
  int j = 0;
  const QString nivCur = a.Nivel + a.Curso;
  RecorrePlan(
      a,
      [&](const AsignaturaPlan& plan, const Matricula&) {
        t[j++] = {u' ' + c.CodigoActa(nivCur, plan.codigo),
                  QStringLiteral("  ") + c.NombreAsignatura(plan.codigo),
                  c.IdCurso(nivCur, plan.codigo)};
        return Paso::Termina;
      },
      [&] { return j >= 10; });
  for (const Matricula& p : a.Pendientes) {
    if (j >= 10) break;
    if (p.anulada) continue;
    // The official code is looked up under the course the pending subject belongs to, not the
    // pupil's present one.
    t[j++] = {u' ' + c.CodigoActa(a.Nivel + p.curso, p.asig),
              QStringLiteral("  ") + c.NombreAsignatura(p.asig), p.curso};
  }
  return t;
}

// A line is claimed before the marks are read, so a subject without marks still shows its code and
// course. Only two marks columns exist, so an exemption text takes the ordinary one and the
// extraordinary one stays empty.
Tabla<10, 4> RellenaCFCalif(const DatosAlumno& a, const Consultas& c, const QString& evalJunio,
                            const QString& evalSept) {
  Tabla<10, 4> t;
  int j = 0;
  const QString nivCur = a.Nivel + a.Curso;
  RecorrePlan(
      a,
      [&](const AsignaturaPlan& plan, const Matricula& m) {
        auto& fila = t[j++];
        fila[0] = u' ' + c.CodigoActa(nivCur, plan.codigo);
        fila[1] = c.IdCurso(nivCur, plan.codigo);
        if (!plan.puntua) return Paso::Sigue;
        if (const QString e = Exencion(m); !e.isEmpty()) {
          fila[2] = e;
          return Paso::Sigue;
        }
        if (const QString n = a.Nota(evalJunio, plan.codigo); !n.isNull())
          fila[2] = c.DescripcionNota(n);
        if (const QString n = a.Nota(evalSept, plan.codigo); !n.isNull())
          fila[3] = c.DescripcionNota(n);
        return Paso::Termina;
      },
      [&] { return j >= 10; });
  for (const Matricula& p : a.Pendientes) {
    if (j >= 10) break;
    const QString nivCurP = a.Nivel + p.curso;
    // Both tests come before the counter moves, so a skipped pending subject leaves no blank line.
    if (p.anulada || !c.VerEnActas(nivCurP, p.asig)) continue;
    auto& fila = t[j++];
    fila[0] = u' ' + c.CodigoActa(nivCurP, p.asig);
    fila[1] = p.curso;
    if (const QString n = a.NotaPendiente(evalJunio, p.asig); !n.isNull())
      fila[2] = c.DescripcionNota(n);
    if (const QString n = a.NotaPendiente(evalSept, p.asig); !n.isNull())
      fila[3] = c.DescripcionNota(n);
  }
  return t;
}

Tabla<10, 2> RellenaPrimaria(const DatosAlumno& a, const Consultas& c, const QString& evalJunio,
                             bool loce) {
  Tabla<10, 2> t;
  int r = 0;
  RecorrePlan(
      a,
      [&](const AsignaturaPlan& plan, const Matricula& m) {
        auto& fila = t[r++];
        fila[0] = u' ' + c.NombreAsignatura(plan.codigo);
        if (const QString e = Exencion(m); !e.isEmpty()) {
          fila[1] = e;
          return Paso::Sigue;
        }
        // The leading blank goes only before a grade's description; the exemption text above is
        // written without it in both styles.
        if (const QString n = a.Nota(evalJunio, plan.codigo); !n.isNull())
          fila[1] = (loce ? QString() : QStringLiteral(" ")) + c.DescripcionNota(n);
        return Paso::Termina;
      },
      [&] { return r >= 10; });
  return t;
}

}  // namespace tav::labels
