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
  int n = 0;
  for (const dbf::Record& f : faltas.filas()) {
    const QString clave = f.value(kExpedDia).toString();
    const QString p = AlumnoDeClave(clave);
    const QString e = Texto(f, kExped);
    // A key whose date part is no date disagrees with any day: the row is as faulty as one
    // whose day differs.
    const QDate diaClave = DiaDeClave(clave);
    if (p == e && diaClave.isValid() && diaClave == f.value(kDia).toDate()) continue;
    ++n;
    Agrupar(error, clave.trimmed(), p, alumnos, CamposFalta(f, e), TextoAsig(f), kAccionBorrada);
    faltas.borrar(f);
  }
  return Resultado(error, n, n);
}

ResultadoChequeo ArreglaError10(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 10);
  TablaCurso faltas(r, QStringLiteral("FALTASA"));
  int n = 0;
  for (const dbf::Record& f : faltas.filas()) {
    const QString p = AlumnoDeClave(f.value(kExpedDia).toString());
    if (alumnos.existe(p)) continue;
    ++n;
    Agrupar(error, p, p, alumnos, CamposFalta(f, p), TextoAsig(f), kAccionBorrada);
    faltas.borrar(f);
  }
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
  int n = 0, corregidas = 0, conservadas = 0;
  for (const dbf::Record& f : faltas.filas()) {
    const QString p = AlumnoDeClave(f.value(kExpedDia).toString());
    const auto suyas = cursadas.constFind(p);
    if (suyas != cursadas.cend() && suyas->contains(Texto(f, kAsig))) continue;
    ++n;
    // A pupil with no subject rows at all has not had them entered yet: his absences are listed
    // and left for the office to decide on.
    if (suyas == cursadas.cend()) {
      ++conservadas;
      Agrupar(error, p + QStringLiteral("|L"), p, alumnos, CamposFalta(f, p), TextoAsig(f),
              kAccionListada);
      continue;
    }
    ++corregidas;
    Agrupar(error, p, p, alumnos, CamposFalta(f, p), TextoAsig(f), kAccionBorrada);
    faltas.borrar(f);
  }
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
  int n = 0;
  for (const dbf::Record& f : faltas.filas()) {
    const QDate dia = f.value(kDia).toDate();
    // A row without a day is no absence on a holiday (the integrity check deals with it).
    if (!dia.isValid() || calendario.esDiaLectivo(dia)) continue;
    ++n;
    const QString p = AlumnoDeClave(f.value(kExpedDia).toString());
    Agrupar(error, p, p, alumnos, CamposFalta(f, p), TextoAsig(f), kAccionBorrada);
    faltas.borrar(f);
  }
  return Resultado(error, n, n);
}

ResultadoChequeo ArreglaError13(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 13);
  TablaCurso obs(r, QStringLiteral("ALUMOBS"));
  int n = 0;
  for (const dbf::Record& f : obs.filas()) {
    const QString clave = f.value(kExpedEval).toString();
    const QString p = AlumnoDeClave(clave);
    const QString e = Texto(f, kExped);
    const bool existe = alumnos.existe(p);
    if (p == e && existe) continue;
    ++n;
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
  }
  return Resultado(error, n, n);
}

ResultadoChequeo ArreglaError14(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 14);
  int n = 0;
  TablaCurso incidencias(r, QStringLiteral("DISCIPLI"));
  for (const dbf::Record& f : incidencias.filas()) {
    const QString e = Texto(f, kExped);
    if (alumnos.existe(e)) continue;
    ++n;
    const QString asig = Texto(f, QStringLiteral("ASIGNATUR"));
    error.nueva(e, alumnos,
                {{QStringLiteral("PROFESOR"), Texto(f, QStringLiteral("PROFESOR"))},
                 {QStringLiteral("FECHA"), f.value(QStringLiteral("FECHA"))},
                 {QStringLiteral("TIPO"), QStringLiteral("AMONESTACIÓN")},
                 {QStringLiteral("ASIGNATUR"), asig.isEmpty() ? QStringLiteral("?") : asig}},
                kAccionBorrada);
    incidencias.borrar(f);
  }
  TablaCurso expedientes(r, QStringLiteral("EXPEDIEN"));
  for (const dbf::Record& f : expedientes.filas()) {
    const QString e = Texto(f, kExped);
    if (alumnos.existe(e)) continue;
    ++n;
    error.nueva(e, alumnos,
                {{QStringLiteral("PROFESOR"), Texto(f, QStringLiteral("INSTRUCTOR"))},
                 {QStringLiteral("FECHA"), f.value(QStringLiteral("FECHA_INI"))},
                 {QStringLiteral("TIPO"), QStringLiteral("EXP.DISCIPL.")}},
                kAccionBorrada);
    expedientes.borrar(f);
  }
  return Resultado(error, n, n);
}

}  // namespace tav::exchange
