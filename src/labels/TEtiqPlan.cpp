/*
 * Loads two lookup tables, the official-record data of the subjects and the numeric values of the
 * grades, and offers them to the row routines as a set of callbacks. The constructor binds the
 * callbacks and PreparaEtiquetas fills the maps behind them, so until it has run they answer with
 * their fallbacks. DatosDe then packs one pupil's plan, subjects and grades in the form those
 * routines take.
 */
#include "labels/TEtiqPlan.h"

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"

namespace tav::labels {

TEtiqPlan::TEtiqPlan(const ContextoEtiquetas& contexto, const QString& seccion)
    : TEtiqBase(contexto, seccion) {
  consultas_.NombreAsignatura = [this](const QString& a) { return NombreAsignatura(a); };
  consultas_.DescripcionNota = [this](const QString& n) { return DescripcionNota(n); };
  // A grade code with no row in the level's scale counts as 0.
  consultas_.ValorNota = [this](const QString& n) { return valores_.value(n, 0); };
  consultas_.CodigoActa = [this](const QString& nivCur, const QString& a) {
    // A subject without an ASIGCUR row, or with a blank COD_ACTA, goes under its own code.
    const QString c = actas_.value(nivCur + a).codigo;
    return c.isEmpty() ? a : c;
  };
  consultas_.IdCurso = [this](const QString& nivCur, const QString& a) {
    return actas_.value(nivCur + a).curso;
  };
  consultas_.VerEnActas = [this](const QString& nivCur, const QString& a) {
    return VerEnActas(nivCur, a);
  };
}

void TEtiqPlan::PreparaEtiquetas() {
  const auto& bases = Principal.Bases;
  {
    auto t = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                             QStringLiteral("NIVCURASIG"));
    // The empty prefix walks the whole table, since the key already carries level and course.
    for (data::TableDataset& r : data::walkPrefix(*t, QStringLiteral("NIVCURASIG"), {}))
      actas_.insert(data::text(r, QStringLiteral("NIVCURASIG")),
                    {data::text(r, QStringLiteral("COD_ACTA")).trimmed(),
                     data::text(r, QStringLiteral("ID_CURSO")).trimmed()});
  }
  {
    // The prefix is cut off the stored key: for level "ESO", the row "ESO1NT" is kept under "NT".
    const QString prefijo = Seleccion.Nivel + QLatin1Char('1');
    auto t = data::openTable(bases, data::kTavDatos, QStringLiteral("NOTAS"),
                             QStringLiteral("NIVTIPCLAV"));
    for (data::TableDataset& r : data::walkPrefix(*t, QStringLiteral("NIVTIPCLAV"), prefijo))
      valores_.insert(data::text(r, QStringLiteral("NIVTIPCLAV")).mid(prefijo.size()),
                      r.field(QStringLiteral("VALOR"))->asFloat());
  }
  TEtiqBase::PreparaEtiquetas();
}

DatosAlumno TEtiqPlan::DatosDe(const Alumno& a) const {
  DatosAlumno d;
  const QString exped = a.value(QStringLiteral("EXPED"));
  d.Nivel = a.value(QStringLiteral("NIVEL"));
  d.Curso = a.value(QStringLiteral("CURSO"));
  d.Plan = Plan(d.Nivel + d.Curso);
  d.Asignaturas = Asignaturas(exped);
  d.Pendientes = Pendientes(exped);
  // The lambda copies exped but points to this form, so the data must not outlive it.
  d.Nota = [this, exped](const QString& e, const QString& asig) { return Nota(exped, e, asig); };
  d.NotaPendiente = [this, exped](const QString& e, const QString& asig) {
    return Nota(exped, e, asig, true);
  };
  return d;
}

QStringList TEtiqPlan::Nombre(const Alumno& a) {
  return {a.value(QStringLiteral("NOMBRE")), a.value(QStringLiteral("TTO")),
          a.value(QStringLiteral("APELLIDO1")), a.value(QStringLiteral("APELLIDO2"))};
}

}  // namespace tav::labels
