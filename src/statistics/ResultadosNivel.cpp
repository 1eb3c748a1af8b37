#include "statistics/ResultadosNivel.h"

#include <memory>
#include <optional>
#include <utility>

#include "common/Clipper.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::statistics {

namespace {

// How one grade counts among the pupil's subjects.
enum class Resultado { Aprobada, Suspensa, Ignorada };

Resultado porFlag(std::optional<bool> aprobada, Resultado siFalta) {
  if (!aprobada) return siFalta;
  return *aprobada ? Resultado::Aprobada : Resultado::Suspensa;
}

// How a grade counts in a level of kind `tipo`.
Resultado Clasifica(TipoNivel tipo, const CodigosNota& escala, const QString& nota) {
  switch (tipo) {
    case TipoNivel::ESO:
      // The code looked up among the scale's NIVTIPCLAV values (NIVTIP + CLAVE as the set-up
      // stores them), which is the code among the level's own: unknown codes and blanks are
      // ignored.
      if (nota.isEmpty()) return Resultado::Ignorada;
      return porFlag(Aprueba(escala, nota), Resultado::Ignorada);
    case TipoNivel::Bachillerato:
      // A code the scale does not hold is no pass: it counts as failed, as outside
      // Bachillerato, so that the pupil's September grades decide.
      if (nota.isEmpty()) return Resultado::Ignorada;
      return porFlag(Aprueba(escala, nota), Resultado::Suspensa);
    case TipoNivel::Resto: break;
  }
  return porFlag(Aprueba(escala, nota), Resultado::Suspensa);
}

Balance balance(const QList<FilaNota>& notas, TipoNivel tipo, const CodigosNota& escala) {
  Balance b;
  for (const FilaNota& n : notas) {
    const Resultado r = Clasifica(tipo, escala, n.nota);
    if (r == Resultado::Suspensa) ++b.suspensas;
    if (r == Resultado::Aprobada) ++b.aprobadas;
  }
  return b;
}

// The caption of a Bachillerato row: CODIGO: SUBMODAL of its MODAL row, or MODALIDAD when it has
// no sub-modality; the key itself when MODAL has no row for it.
QString NombreModalidad(data::TableDataset& modal, const QString& nivCurOpc) {
  if (!modal.findKey(nivCurOpc)) return nivCurOpc;
  const QString sub = data::text(modal, "SUBMODAL");
  return sub.isEmpty() ? data::text(modal, "MODALIDAD")
                       : data::text(modal, "CODIGO") + QStringLiteral(": ") + sub;
}

// The fixed fields of a new row of the kind's work table: `base` the course key (level, course
// and, outside ESO, option), `clave` it with the sex's code.
void CamposFila(FilaContadores& nueva, TipoNivel tipo, const AlumnoSeleccionado& a,
                const QString& nivel, const QString& base, const QString& clave,
                const QString& rotulo, data::TableDataset* modal) {
  nueva.campos = {{QStringLiteral("NIVEL"), nivel},
                  {QStringLiteral("CURSO"), a.curso},
                  {QStringLiteral("SEXO"), rotulo}};
  switch (tipo) {
    case TipoNivel::ESO:
      nueva.campos.insert({{QStringLiteral("VIRTUAL"), QStringLiteral("LOGSE")},
                           {QStringLiteral("NIVCUR"), base},
                           {QStringLiteral("NIVCURSEX"), clave}});
      break;
    case TipoNivel::Bachillerato:
      nueva.campos.insert({{QStringLiteral("DESCRIPC"), NombreModalidad(*modal, base)},
                           {QStringLiteral("NIVOPCCUR"), base},
                           {QStringLiteral("NIVOPCCURX"), clave},
                           {QStringLiteral("TURNO"), a.turno}});
      break;
    case TipoNivel::Resto:
      nueva.campos.insert({{QStringLiteral("OPCION"), a.opcion},
                           {QStringLiteral("NIVCUROPC"), base},
                           {QStringLiteral("NIVCUROPCX"), clave},
                           {QStringLiteral("TURNO"), a.turno}});
      break;
  }
}

}  // namespace

QStringList ColumnasAlumno(TipoNivel tipo, const Balance& j, const Balance& s,
                           const QString& promo, bool esCOU) {
  QStringList suma;
  if (tipo == TipoNivel::ESO) {
    if (promo == QLatin1String("S") || promo == QLatin1String("L")) {
      suma << QStringLiteral("PROMOCIO");
      if (j.suspensas == 0 && j.aprobadas > 0) suma << QStringLiteral("SUSP_0");
      if (j.suspensas >= 1 && j.suspensas <= 3) suma << QStringLiteral("SUSP_%1").arg(j.suspensas);
      if (j.suspensas >= 4) suma << QStringLiteral("SUSP_4MAS");
    } else {
      suma << QStringLiteral("TOTAL");
      if (promo == QLatin1String("N")) suma << QStringLiteral("REP_SIN_D");
      if (promo == QLatin1String("D")) suma << QStringLiteral("DIVERSIF");
      if (promo == QLatin1String("G")) suma << QStringLiteral("GSOCIAL");
    }
    return suma;
  }
  const bool bach = tipo == TipoNivel::Bachillerato;
  if (j.suspensas == 0 && j.aprobadas > 0) {
    suma << QStringLiteral("APROB_JUN") << QStringLiteral("APROB_TOT") << QStringLiteral("PROMOCIO");
  } else if (s.suspensas == 0 && s.aprobadas > 0) {
    suma << QStringLiteral("APROB_SEP") << QStringLiteral("APROB_TOT") << QStringLiteral("PROMOCIO");
  } else if (s.suspensas == 1 || s.suspensas == 2) {
    suma << QStringLiteral("SUSP_%1").arg(s.suspensas) << QStringLiteral("SUSP_TOT");
    if (bach || !esCOU) suma << QStringLiteral("PROMOCIO");
  } else if (s.suspensas == 3) {
    suma << (bach ? QStringLiteral("SUSP_3") : QStringLiteral("SUSP_3MAS"))
         << QStringLiteral("SUSP_TOT");
  } else if (s.suspensas >= 4) {
    suma << (bach ? QStringLiteral("SUSP_4MAS") : QStringLiteral("SUSP_3MAS"))
         << QStringLiteral("SUSP_TOT");
  }
  return suma;
}

TablaContadores CuentaResultadosNivel(const data::Databases& bases, const QString& nivel,
                                      TipoNivel tipo, bool esCOU, const EvaluacionesFinales& eval,
                                      const common::Avance& avance) {
  const CodigosNota escala = CodigosNota::Lee(bases, nivel);
  LectorNotas notas(bases);
  // ESO reads the promotion decisions, Bachillerato the names of the modalities.
  std::unique_ptr<data::TableDataset> alumobs, modal;
  if (tipo == TipoNivel::ESO)
    alumobs = data::openTable(bases, data::kTavDatos, "ALUMOBS", "EXPEDEVAL");
  if (tipo == TipoNivel::Bachillerato)
    modal = data::openTable(bases, data::kTavDatos, "MODAL", "NIVCUROPC");

  TablaContadores filas;
  RecorreAlumnosNivel(bases, nivel, avance, [&](const AlumnoSeleccionado& a) {
    const QList<FilaNota> junio = NotasFinales(notas, a.exped, eval.ordinaria);
    if (junio.isEmpty()) return;
    const Balance j = balance(junio, tipo, escala);
    Balance s;
    QString promo;
    if (tipo == TipoNivel::ESO) {
      if (alumobs->findKey(common::Clipper::PadR(a.exped, 6) + eval.ordinaria))
        promo = data::text(*alumobs, "PROMO").trimmed();
    } else if (j.suspensas > 0) {
      s = balance(NotasFinales(notas, a.exped, eval.extraordinaria), tipo, escala);
    }
    const QStringList suma = ColumnasAlumno(tipo, j, s, promo, esCOU);

    // The row of the pupil's sex, then the row of both, each made when first reached.
    const QString base = tipo == TipoNivel::ESO ? nivel + a.curso : nivel + a.curso + a.opcion;
    const QString rotuloSexo =
        a.sexo == QLatin1String("H") ? QStringLiteral("hombres") : QStringLiteral("mujeres");
    const std::pair<QString, QString> destinos[] = {{a.sexo, rotuloSexo},
                                                    {QStringLiteral("A"), QStringLiteral("ambos")}};
    for (const auto& [codigo, rotulo] : destinos) {
      FilaContadores& f = filas.Fila(base + codigo, [&](FilaContadores& nueva) {
        CamposFila(nueva, tipo, a, nivel, base, base + codigo, rotulo, modal.get());
      });
      f.suma(QStringLiteral("MATRICUL"));
      for (const QString& c : suma) f.suma(c);
    }
  });
  return filas;
}

}  // namespace tav::statistics
