// The checks of absences, observations and discipline.
#include <QHash>
#include <QSet>
#include <memory>

#include "common/CalendarioLectivo.h"
#include "data/Condition.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "exchange/Chequeos.h"
#include "exchange/TablasError.h"

namespace tav::exchange {

namespace {

const QString kExped = QStringLiteral("EXPED");
const QString kExpedDia = QStringLiteral("EXPEDDIA");
const QString kExpedEval = QStringLiteral("EXPEDEVAL");
const QString kDia = QStringLiteral("DIA");
const QString kAsig = QStringLiteral("ASIG");

QString TextoAsig(const dbf::Record& f) {
  const QString asig = Texto(f, kAsig);
  return asig.isEmpty() ? QStringLiteral("?") : asig;
}

// The day a key EXPEDDIA holds in its characters 7 to 14 (yyyymmdd); invalid when they are not
// a date.
QDate DiaDeClave(const QString& clave) {
  bool a = false, m = false, d = false;
  const int ano = clave.mid(6, 4).toInt(&a);
  const int mes = clave.mid(10, 2).toInt(&m);
  const int dia = clave.mid(12, 2).toInt(&d);
  if (!a || !m || !d) return {};
  return QDate(ano, mes, dia);
}

// The absence's own fields on a new error row of its pupil.
QVariantMap CamposFalta(const dbf::Record& f, const QString& exped) {
  return {{kExped, exped}, {kExpedDia, Texto(f, kExpedDia)}, {kDia, f.value(kDia)}};
}

}  // namespace

ResultadoChequeo ArreglaError9(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 9);
  TablaCurso faltas(r, QStringLiteral("FALTASA"));
  const int n = ArreglaFilas(faltas, [&](const dbf::Record& f) {
    const QString clave = f.value(kExpedDia).toString();
    const QString p = AlumnoDeClave(clave);
    const QString e = Texto(f, kExped);
    // A key whose date part is no date disagrees with any day: the row is as faulty as one
    // whose day differs.
    const QDate diaClave = DiaDeClave(clave);
    if (p == e && diaClave.isValid() && diaClave == f.value(kDia).toDate()) return false;
    Agrupar(error, clave.trimmed(), p, alumnos, CamposFalta(f, e), TextoAsig(f), kAccionBorrada);
    faltas.borrar(f);
    return true;
  });
  return Resultado(error, n, n);
}

ResultadoChequeo ArreglaError10(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 10);
  TablaCurso faltas(r, QStringLiteral("FALTASA"));
  const int n = ArreglaFilas(faltas, [&](const dbf::Record& f) {
    const QString p = AlumnoDeClave(f.value(kExpedDia).toString());
    if (alumnos.existe(p)) return false;
    Agrupar(error, p, p, alumnos, CamposFalta(f, p), TextoAsig(f), kAccionBorrada);
    faltas.borrar(f);
    return true;
  });
  return Resultado(error, n, n);
}

ResultadoChequeo ArreglaError11(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 11);
  QHash<QString, QSet<QString>> cursadas;
  const TablaCurso alumasg(r, QStringLiteral("ALUMASG"));
  for (const dbf::Record& f : alumasg.filas())
    cursadas[Texto(f, kExped)].insert(Texto(f, kAsig));
  TablaCurso faltas(r, QStringLiteral("FALTASA"));
  int corregidas = 0, conservadas = 0;
  const int n = ArreglaFilas(faltas, [&](const dbf::Record& f) {
    const QString p = AlumnoDeClave(f.value(kExpedDia).toString());
    const auto suyas = cursadas.constFind(p);
    if (suyas != cursadas.cend() && suyas->contains(Texto(f, kAsig))) return false;
    // A pupil with no subject rows at all has not had them entered yet: his absences are listed
    // and left for the office to decide on.
    if (suyas == cursadas.cend()) {
      ++conservadas;
      Agrupar(error, p + QStringLiteral("|L"), p, alumnos, CamposFalta(f, p), TextoAsig(f),
              kAccionListada);
      return true;
    }
    ++corregidas;
    Agrupar(error, p, p, alumnos, CamposFalta(f, p), TextoAsig(f), kAccionBorrada);
    faltas.borrar(f);
    return true;
  });
  return Resultado(error, n, corregidas, conservadas);
}

ResultadoChequeo ArreglaError12(const Revision& r) {
  // Whether Saturdays and Sundays are school days is the year's own setting: without it the
  // check cannot tell a weekend absence from a fault, and does not guess.
  bool sabado = false, domingo = false, hay = false;
  {
    std::unique_ptr<data::TableDataset> configur(data::TableDataset::openOn(
        r.Bases, nullptr, data::kTavTerminal, QStringLiteral("CONFIGUR"), QStringLiteral("ANO"),
        {.readOnly = true}));
    const data::Condition delCurso = data::Condition::equal(QStringLiteral("ID_CENTRO"), r.IdCentro) &&
                                     data::Condition::equal(QStringLiteral("ANO"), r.Ano);
    configur->forEachRow([&] {
      if (!configur->test(delCurso)) return true;
      hay = true;
      sabado = configur->field(QStringLiteral("SABADOLECT"))->asBoolean();
      domingo = configur->field(QStringLiteral("DOMINGOLEC"))->asBoolean();
      return false;
    });
  }
  if (!hay) {
    ResultadoChequeo res;
    res.Aviso = QStringLiteral(
                    "No se ha revisado \"Faltas en festivos\": no se encuentra la configuración del "
                    "curso %1 del centro %2, que dice si los sábados y domingos son lectivos. "
                    "Revise los Cursos Escolares y repita la revisión.")
                    .arg(r.Ano)
                    .arg(r.IdCentro);
    return res;
  }
  const common::CalendarioLectivo calendario(sabado, domingo, r.Bases->folderFor(data::kTavDatos));
  const Alumnos alumnos(r);
  TablaError error(r, 12);
  TablaCurso faltas(r, QStringLiteral("FALTASA"));
  const int n = ArreglaFilas(faltas, [&](const dbf::Record& f) {
    const QDate dia = f.value(kDia).toDate();
    // A row without a day is no absence on a holiday (the integrity check deals with it).
    if (!dia.isValid() || calendario.esDiaLectivo(dia)) return false;
    const QString p = AlumnoDeClave(f.value(kExpedDia).toString());
    Agrupar(error, p, p, alumnos, CamposFalta(f, p), TextoAsig(f), kAccionBorrada);
    faltas.borrar(f);
    return true;
  });
  return Resultado(error, n, n);
}

ResultadoChequeo ArreglaError13(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 13);
  TablaCurso obs(r, QStringLiteral("ALUMOBS"));
  const int n = ArreglaFilas(obs, [&](const dbf::Record& f) {
    const QString clave = f.value(kExpedEval).toString();
    const QString p = AlumnoDeClave(clave);
    const QString e = Texto(f, kExped);
    const bool existe = alumnos.existe(p);
    if (p == e && existe) return false;
    QVariantMap campos{{kExped, e},
                       {kExpedEval, clave.trimmed()},
                       {QStringLiteral("EVAL"), clave.mid(6, 3).trimmed()}};
    const QVariant fecha = f.value(QStringLiteral("FECHA"));
    if (fecha.toDate().isValid()) campos.insert(QStringLiteral("FECHA"), fecha);
    error.nueva(p, alumnos, campos, existe ? kAccionCorregida : kAccionBorrada);
    if (existe)
      obs.corregir(f, kExped, p);
    else
      obs.borrar(f);
    return true;
  });
  return Resultado(error, n, n);
}

ResultadoChequeo ArreglaError14(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 14);
  TablaCurso incidencias(r, QStringLiteral("DISCIPLI"));
  int n = ArreglaFilas(incidencias, [&](const dbf::Record& f) {
    const QString e = Texto(f, kExped);
    if (alumnos.existe(e)) return false;
    const QString asig = Texto(f, QStringLiteral("ASIGNATUR"));
    error.nueva(e, alumnos,
                {{QStringLiteral("PROFESOR"), Texto(f, QStringLiteral("PROFESOR"))},
                 {QStringLiteral("FECHA"), f.value(QStringLiteral("FECHA"))},
                 {QStringLiteral("TIPO"), QStringLiteral("AMONESTACIÓN")},
                 {QStringLiteral("ASIGNATUR"), asig.isEmpty() ? QStringLiteral("?") : asig}},
                kAccionBorrada);
    incidencias.borrar(f);
    return true;
  });
  TablaCurso expedientes(r, QStringLiteral("EXPEDIEN"));
  n += ArreglaFilas(expedientes, [&](const dbf::Record& f) {
    const QString e = Texto(f, kExped);
    if (alumnos.existe(e)) return false;
    error.nueva(e, alumnos,
                {{QStringLiteral("PROFESOR"), Texto(f, QStringLiteral("INSTRUCTOR"))},
                 {QStringLiteral("FECHA"), f.value(QStringLiteral("FECHA_INI"))},
                 {QStringLiteral("TIPO"), QStringLiteral("EXP.DISCIPL.")}},
                kAccionBorrada);
    expedientes.borrar(f);
    return true;
  });
  return Resultado(error, n, n);
}

}  // namespace tav::exchange
