#include "FiltroAlumnos.h"

#include <QHash>
#include <optional>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "report/Layout.h"
#include "report/Report.h"

namespace tav::designer {

namespace {

QString SinBlancosFinales(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  s.truncate(n);
  return s;
}

// A criterion left empty takes any value; a given one must equal the field.
bool Cumple(const QString& criterio, const CampoAlumno& campo, const QString& nombre) {
  const QString c = SinBlancosFinales(criterio);
  return c.isEmpty() || c == TextoCampo(campo, nombre);
}

}  // namespace

QString TextoCampo(const CampoAlumno& campo, const QString& nombre) {
  return SinBlancosFinales(campo(nombre).toString());
}

bool CoincideGrupoYExpediente(const SeleccionInforme& s, const CampoAlumno& campo) {
  return Cumple(s.Turno, campo, QStringLiteral("TURNO")) &&
         Cumple(s.Nivel, campo, QStringLiteral("NIVEL")) &&
         Cumple(s.Curso, campo, QStringLiteral("CURSO")) &&
         Cumple(s.Grupo, campo, QStringLiteral("GRUPO")) &&
         Cumple(s.Expediente, campo, QStringLiteral("EXPED"));
}

bool TablaAlumFilterRecord(const SeleccionInforme& s, const CampoAlumno& campo) {
  return CoincideGrupoYExpediente(s, campo) &&
         Cumple(s.Apellido1, campo, QStringLiteral("APELLIDO1")) &&
         Cumple(s.Apellido2, campo, QStringLiteral("APELLIDO2")) &&
         Cumple(s.Nombre, campo, QStringLiteral("NOMBRE"));
}

QStringList BasesDelCurso() {
  // The photographs belong to the year as well: the pupil cards show them.
  return {data::kTavDatos, data::kTavTerminal, data::kTavFotos};
}

void RedirigirBaseDatos(report::DatasetDef& d) {
  // Stored names are compared exactly, as models have always stored them.
  if (d.database == QLatin1String("TAVAliasDB")) {
    d.database = data::kTavDatos;
    return;
  }
  if (d.database == QLatin1String("C:\\TAV") || d.database == QLatin1String("C:\\TAV32P")) {
    d.database = data::kTavTerminal;
    return;
  }
  for (const QString& propia : BasesDelCurso())
    if (d.database.compare(propia, Qt::CaseInsensitive) == 0) {
      d.database = propia;
      return;
    }
  throw report::ReportError(
      QStringLiteral("El modelo abre la tabla %1 en «%2», que no es una base de datos del curso "
                     "(TAVAliasDB, TavDatos o la carpeta del puesto): no se ejecuta.")
          .arg(d.table, d.database));
}

struct ComprobacionBanda::Tablas {
  std::unique_ptr<data::TableDataset> notas, alumnot, asigcur;
  // The study plan of each level and course read so far: subject → PUNTUA.
  QHash<QString, QHash<QString, bool>> planes;
  // The pass flag of each grade code of the scales read so far; none when the scale lacks it.
  QHash<QString, std::optional<bool>> codigos;

  const QHash<QString, bool>& Plan(const QString& nivCur) {
    auto it = planes.find(nivCur);
    if (it != planes.end()) return *it;
    QHash<QString, bool> plan;
    for (data::TableDataset& r : data::walk(*asigcur, QStringLiteral("NIV_CUR"), nivCur))
      plan.insert(data::text(r, QStringLiteral("CODASIG")).trimmed(),
                  r.field(QStringLiteral("PUNTUA"))->asBoolean());
    return *planes.insert(nivCur, plan);
  }

  std::optional<bool> CodigoAprobado(const QString& clave) {
    auto it = codigos.find(clave);
    if (it != codigos.end()) return *it;
    std::optional<bool> aprobada;
    for (data::TableDataset& r : data::walk(*notas, QStringLiteral("NIVTIPCLAV"), clave)) {
      aprobada = r.field(QStringLiteral("APROBADA"))->asBoolean();
      break;
    }
    codigos.insert(clave, aprobada);
    return aprobada;
  }
};

ComprobacionBanda::ComprobacionBanda(const common::ContextoPrincipal& principal,
                                     const SeleccionInforme& s)
    : principal_(principal), s_(s) {
  if ((s.Imprimir == 1 || s.Imprimir == 2) && s.HayEvaluacion()) {
    t_ = std::make_unique<Tablas>();
    t_->notas = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("NOTAS"),
                                QStringLiteral("NIVTIPCLAV"));
    t_->alumnot = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOT"),
                                  QStringLiteral("EXPEDEVAL"));
    t_->asigcur = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                  QStringLiteral("NIV_CUR"));
  }
}

ComprobacionBanda::~ComprobacionBanda() = default;

bool ComprobacionBanda::Aprobado(const CampoAlumno& campo) {
  if (!t_) return true;
  const QString clave = TextoCampo(campo, QStringLiteral("EXPED")).trimmed().leftJustified(6, u' ') +
                        s_.UltimaEvaluacion();
  // The pupil's own level: it is the selection's when the selection names one, and the scale of
  // a pupil printed from a selection without a level is still found.
  const QString nivel = TextoCampo(campo, QStringLiteral("NIVEL")).trimmed();
  const QHash<QString, bool>& plan =
      t_->Plan(nivel + TextoCampo(campo, QStringLiteral("CURSO")).trimmed());
  bool aprobado = true;
  for (data::TableDataset& r : data::walk(*t_->alumnot, QStringLiteral("EXPEDEVAL"), clave)) {
    // A subject the plan lacks counts as scoring, whatever the row before it was.
    const bool puntua = plan.value(data::text(r, QStringLiteral("ASIG")).trimmed(), true);
    if (!puntua) continue;
    const QString nota = data::text(r, QStringLiteral("NOT1")).trimmed().left(1);
    if (nota.isEmpty()) {
      aprobado = false;
      continue;
    }
    const std::optional<bool> a = t_->CodigoAprobado(nivel + QStringLiteral("1") + nota);
    if (a.has_value() && !*a) aprobado = false;
  }
  return aprobado;
}

bool ComprobacionBanda::BandaBeforePrint(const CampoAlumno& campo) {
  if (!CoincideGrupoYExpediente(s_, campo)) return false;
  if (!TextoCampo(campo, QStringLiteral("BAJA")).trimmed().isEmpty()) return false;
  if (!common::GrupoPermitido(principal_, TextoCampo(campo, QStringLiteral("TURNO")),
                              TextoCampo(campo, QStringLiteral("NIVEL")),
                              TextoCampo(campo, QStringLiteral("CURSO")),
                              TextoCampo(campo, QStringLiteral("GRUPO")))) {
    ++omitidos_;
    return false;
  }
  if ((s_.Imprimir == 1 || s_.Imprimir == 2) && s_.HayEvaluacion())
    return Aprobado(campo) == (s_.Imprimir == 1);
  return true;
}

}  // namespace tav::designer
