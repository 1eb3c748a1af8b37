#include "labels/FilasAlumno.h"

#include <algorithm>

#include "common/Clipper.h"
#include "data/Rows.h"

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
    if (!plan.VerActas) continue;
    for (const Matricula& m : a.Asignaturas) {
      if (m.Asig != plan.Codigo) continue;
      if (m.Anulada || lleno()) break;
      if (fila(plan, m) == Paso::Termina) break;
    }
  }
}

// The text of an exempt or validated subject; empty for any other.
QString Exencion(const Matricula& m) {
  if (m.Exenta == QLatin1String("E")) return QStringLiteral("Exento/a");
  if (m.Exenta == QLatin1String("C")) return QStringLiteral("Convalidada");
  return {};
}

// NOT1 of the first row of the subject under the pupil's key of the evaluation; null when none.
QString Nota(data::TableDataset* notas, const QString& exped, const QString& eval,
             const QString& asig) {
  if (!notas) return {};
  using common::Clipper::PadR;
  const QString clave = common::Clipper::RTrim(PadR(exped, 6) + PadR(eval, 3));
  for (data::TableDataset& n : data::walk(*notas, QStringLiteral("EXPEDEVAL"), clave))
    if (data::text(n, QStringLiteral("ASIG")) == asig) {
      const QString nota = data::text(n, QStringLiteral("NOT1"));
      return nota.isNull() ? QStringLiteral("") : nota;
    }
  return {};
}

QVector<Matricula> Matriculas(data::TableDataset* t, const QString& exped) {
  QVector<Matricula> out;
  if (!t) return out;
  for (data::TableDataset& m : data::walk(*t, QStringLiteral("EXPED"), exped)) {
    Matricula x;
    x.Asig = data::text(m, QStringLiteral("ASIG"));
    x.Exenta = data::text(m, QStringLiteral("EXENTA"));
    x.Anulada = m.field(QStringLiteral("ANULADA"))->asBoolean();
    if (m.findField(QStringLiteral("CURSO"))) x.Curso = data::text(m, QStringLiteral("CURSO"));
    out << x;
  }
  return out;
}

}  // namespace

DatosAlumno LeeAlumno(data::TableDataset& plan, data::TableDataset& asignaturas,
                      data::TableDataset* pendientes, data::TableDataset* notas,
                      data::TableDataset* notasPendientes, const QString& nivel,
                      const QString& curso, const QString& exped) {
  DatosAlumno a;
  a.Nivel = nivel;
  a.Curso = curso;
  QVector<QPair<int, AsignaturaPlan>> filas;
  for (data::TableDataset& r : data::walk(plan, QStringLiteral("NIV_CUR"), nivel + curso)) {
    AsignaturaPlan x;
    x.Codigo = data::text(r, QStringLiteral("CODASIG"));
    x.IdCurso = data::text(r, QStringLiteral("ID_CURSO"));
    x.VerActas = r.field(QStringLiteral("VER_ACTAS"))->asBoolean();
    x.Puntua = r.field(QStringLiteral("PUNTUA"))->asBoolean();
    filas.push_back({r.field(QStringLiteral("ORDEN"))->asInteger(), x});
  }
  std::stable_sort(filas.begin(), filas.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& f : filas) a.Plan << f.second;
  a.Asignaturas = Matriculas(&asignaturas, exped);
  a.Pendientes = Matriculas(pendientes, exped);
  a.Nota = [notas, exped](const QString& e, const QString& asig) {
    return Nota(notas, exped, e, asig);
  };
  a.NotaPendiente = [notasPendientes, exped](const QString& e, const QString& asig) {
    return Nota(notasPendientes, exped, e, asig);
  };
  return a;
}

FilasCF RellenaCF(const DatosAlumno& a, const Consultas& c, const QString& evalJunio,
                  const QString& evalSept) {
  FilasCF f;
  int j = 0;
  RecorrePlan(
      a,
      [&](const AsignaturaPlan& plan, const Matricula& m) {
        auto& fila = f.Celdas[j++];
        fila[0] = u' ' + c.NombreAsignatura(plan.Codigo);
        if (!plan.Puntua) return Paso::Sigue;
        if (const QString e = Exencion(m); !e.isEmpty()) {
          fila[1] = e;
          return Paso::Sigue;
        }
        double mejor = 0;
        if (const QString n = a.Nota(evalJunio, plan.Codigo); !n.isNull()) {
          fila[1] = c.DescripcionNota(n);
          mejor = c.ValorNota(n);
        }
        if (const QString n = a.Nota(evalSept, plan.Codigo); !n.isNull()) {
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

std::optional<double> MediaCF(int modo, const FilasCF& f, double num6, double num7) {
  const int anteriores = int(num7);
  if (modo == 1 && f.Cuenta > 0) return f.Suma / f.Cuenta;
  if (modo == 2 && anteriores + f.Cuenta > 0)
    return (anteriores * num6 + f.Suma) / (anteriores + f.Cuenta);
  return std::nullopt;
}

Tabla<10, 3> RellenaCFMatricula(const DatosAlumno& a, const Consultas& c) {
  Tabla<10, 3> t;
  int j = 0;
  const QString nivCur = a.Nivel + a.Curso;
  RecorrePlan(
      a,
      [&](const AsignaturaPlan& plan, const Matricula&) {
        t[j++] = {u' ' + c.CodigoActa(nivCur, plan.Codigo),
                  QStringLiteral("  ") + c.NombreAsignatura(plan.Codigo), plan.IdCurso};
        return Paso::Termina;
      },
      [&] { return j >= 10; });
  for (const Matricula& p : a.Pendientes) {
    if (j >= 10) break;
    if (p.Anulada) continue;
    t[j++] = {u' ' + c.CodigoActa(a.Nivel + p.Curso, p.Asig),
              QStringLiteral("  ") + c.NombreAsignatura(p.Asig), p.Curso};
  }
  return t;
}

Tabla<10, 4> RellenaCFCalif(const DatosAlumno& a, const Consultas& c, const QString& evalJunio,
                            const QString& evalSept) {
  Tabla<10, 4> t;
  int j = 0;
  const QString nivCur = a.Nivel + a.Curso;
  RecorrePlan(
      a,
      [&](const AsignaturaPlan& plan, const Matricula& m) {
        auto& fila = t[j++];
        fila[0] = u' ' + c.CodigoActa(nivCur, plan.Codigo);
        fila[1] = plan.IdCurso;
        if (!plan.Puntua) return Paso::Sigue;
        if (const QString e = Exencion(m); !e.isEmpty()) {
          fila[2] = e;
          return Paso::Sigue;
        }
        if (const QString n = a.Nota(evalJunio, plan.Codigo); !n.isNull())
          fila[2] = c.DescripcionNota(n);
        if (const QString n = a.Nota(evalSept, plan.Codigo); !n.isNull())
          fila[3] = c.DescripcionNota(n);
        return Paso::Termina;
      },
      [&] { return j >= 10; });
  for (const Matricula& p : a.Pendientes) {
    if (j >= 10) break;
    const QString nivCurP = a.Nivel + p.Curso;
    if (p.Anulada || !c.VerEnActas(nivCurP, p.Asig)) continue;
    auto& fila = t[j++];
    fila[0] = u' ' + c.CodigoActa(nivCurP, p.Asig);
    fila[1] = p.Curso;
    if (const QString n = a.NotaPendiente(evalJunio, p.Asig); !n.isNull())
      fila[2] = c.DescripcionNota(n);
    if (const QString n = a.NotaPendiente(evalSept, p.Asig); !n.isNull())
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
        fila[0] = u' ' + c.NombreAsignatura(plan.Codigo);
        if (const QString e = Exencion(m); !e.isEmpty()) {
          fila[1] = e;
          return Paso::Sigue;
        }
        if (const QString n = a.Nota(evalJunio, plan.Codigo); !n.isNull())
          fila[1] = (loce ? QString() : QStringLiteral(" ")) + c.DescripcionNota(n);
        return Paso::Termina;
      },
      [&] { return r >= 10; });
  return t;
}

}  // namespace tav::labels
