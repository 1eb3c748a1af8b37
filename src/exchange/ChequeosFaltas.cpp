// The checks of absences, observations and discipline.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "common/CalendarioLectivo.h"
#include "data/Condition.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "dbf/DbfRecordCodec.h"
#include "exchange/Chequeos.h"
#include "exchange/TablasError.h"

namespace tav::exchange {

namespace {

const QString kExped = QStringLiteral("EXPED");
const QString kExpedDia = QStringLiteral("EXPEDDIA");
const QString kExpedEval = QStringLiteral("EXPEDEVAL");
const QString kDia = QStringLiteral("DIA");
const QString kAsig = QStringLiteral("ASIG");

// The fields of FALTASA the checks read, found once for the table.
struct CamposFalta {
  explicit CamposFalta(const TablaCurso& t)
      : exped(t.campo(kExped)), expedDia(t.campo(kExpedDia)), dia(t.campo(kDia)), asig(t.campo(kAsig)) {}
  int exped, expedDia, dia, asig;
};

QString TextoAsig(const dbf::Record& f, const CamposFalta& c) {
  const QString asig = Texto(f, c.asig);
  return asig.isEmpty() ? QStringLiteral("?") : asig;
}

// The day a key EXPEDDIA holds in its characters 7 to 14 (yyyymmdd); invalid when they are not
// a date.
QDate DiaDeClave(const QString& clave) {
  bool a = false, m = false, d = false;
  const int ano = QStringView(clave).mid(6, 4).toInt(&a);
  const int mes = QStringView(clave).mid(10, 2).toInt(&m);
  const int dia = QStringView(clave).mid(12, 2).toInt(&d);
  if (!a || !m || !d) return {};
  return QDate(ano, mes, dia);
}

// Field `campo` of a row as a date (invalid when blank or no date), read straight from its
// stored bytes when it is a D field: every row of a term of absences asks for its day.
QDate Dia(const dbf::Record& f, int campo) {
  const dbf::FieldDef& d = f.field(campo);
  if (d.type == dbf::FieldType::Date)
    return dbf::codec::decodeDate(f.raw().constData() + d.offset, d.length);
  return f.value(campo).toDate();
}

// Whether the day of a row (field `campo`, as Dia reads it) is one a check looks for, judged once
// for each day as stored: a term's absences fall on a few hundred days, and a year's calendar
// may hold dozens of holidays to look through for each.
class PorDia {
 public:
  PorDia(int campo, std::function<bool(const QDate&)> juicio)
      : campo_(campo), juicio_(std::move(juicio)) {}
  bool operator()(const dbf::Record& f) {
    const dbf::FieldDef& d = f.field(campo_);
    // Dia reads the first eight bytes of a D field alone.
    if (d.type != dbf::FieldType::Date || d.length < 8) return juicio_(Dia(f, campo_));
    quint64 bytes;
    std::memcpy(&bytes, f.raw().constData() + d.offset, sizeof bytes);
    auto it = vistos_.find(bytes);
    if (it == vistos_.end()) it = vistos_.insert(bytes, juicio_(Dia(f, campo_)));
    return *it;
  }

 private:
  int campo_;
  std::function<bool(const QDate&)> juicio_;
  QHash<quint64, bool> vistos_;
};

// Whether the day a row's key holds (DiaDeClave) is its DIA, as far as the stored bytes tell:
// the very digits of a valid day. Otherwise the dates themselves are compared.
bool MismoDia(const dbf::Record& f, const CamposFalta& c) {
  const dbf::FieldDef& clave = f.field(c.expedDia);
  const dbf::FieldDef& dia = f.field(c.dia);
  if (clave.type == dbf::FieldType::Character && clave.length >= 14 &&
      dia.type == dbf::FieldType::Date) {
    const QByteArrayView digitos(f.raw().constData() + clave.offset + 6, 8);
    const bool cifras = std::all_of(digitos.begin(), digitos.end(),
                                    [](char b) { return b >= '0' && b <= '9'; });
    if (cifras && digitos == QByteArrayView(f.raw().constData() + dia.offset, 8))
      return Dia(f, c.dia).isValid();
  }
  const QDate diaClave = DiaDeClave(f.text(c.expedDia));
  return diaClave.isValid() && diaClave == Dia(f, c.dia);
}

// The absence's own fields on a new error row of its pupil.
QVariantMap DatosFalta(const dbf::Record& f, const CamposFalta& c, const QString& exped) {
  return {{kExped, exped}, {kExpedDia, Texto(f, c.expedDia)}, {kDia, f.value(c.dia)}};
}

}  // namespace

ResultadoChequeo ArreglaError9(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 9);
  TablaCurso faltas(r, QStringLiteral("FALTASA"));
  const CamposFalta c(faltas);
  const int n = ArreglaFilas(faltas, [&](const dbf::Record& f) {
    // A key whose date part is no date disagrees with any day: the row is as faulty as one
    // whose day differs.
    if (MismoAlumno(f, c.expedDia, c.exped) && MismoDia(f, c)) return false;
    const QString clave = f.text(c.expedDia);
    const QString p = AlumnoDeClave(clave);
    const QString e = Texto(f, c.exped);
    Agrupar(error, clave.trimmed(), p, alumnos, DatosFalta(f, c, e), TextoAsig(f, c), kAccionBorrada);
    faltas.borrar(f);
    return true;
  });
  return Terminar(error, {&faltas}, n, n);
}

ResultadoChequeo ArreglaError10(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 10);
  TablaCurso faltas(r, QStringLiteral("FALTASA"));
  const CamposFalta c(faltas);
  const int n = ArreglaFilas(faltas, [&](const dbf::Record& f) {
    if (ExisteAlumno(alumnos, f, c.expedDia)) return false;
    const QString p = AlumnoDeClave(f.text(c.expedDia));
    Agrupar(error, p, p, alumnos, DatosFalta(f, c, p), TextoAsig(f, c), kAccionBorrada);
    faltas.borrar(f);
    return true;
  });
  return Terminar(error, {&faltas}, n, n);
}

ResultadoChequeo ArreglaError11(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 11);
  const AsignaturasPorAlumno cursadas(TablaCurso(r, QStringLiteral("ALUMASG")), false);
  TablaCurso faltas(r, QStringLiteral("FALTASA"));
  const CamposFalta c(faltas);
  int corregidas = 0, conservadas = 0;
  QByteArray alumno, asig;
  const int n = ArreglaFilas(faltas, [&](const dbf::Record& f) {
    alumno.resize(0);
    AnadirTexto(alumno, f, c.expedDia, 0, 6);
    asig.resize(0);
    AnadirTexto(asig, f, c.asig);
    if (cursadas.tiene(alumno, asig)) return false;
    const QString p = AlumnoDeClave(f.text(c.expedDia));
    // A pupil with no subject rows at all has not had them entered yet: his absences are listed
    // and left for the office to decide on.
    if (!cursadas.tiene(alumno)) {
      ++conservadas;
      Agrupar(error, p + QStringLiteral("|L"), p, alumnos, DatosFalta(f, c, p), TextoAsig(f, c),
              kAccionListada);
      return true;
    }
    ++corregidas;
    Agrupar(error, p, p, alumnos, DatosFalta(f, c, p), TextoAsig(f, c), kAccionBorrada);
    faltas.borrar(f);
    return true;
  });
  return Terminar(error, {&faltas}, n, corregidas, conservadas);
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
  const CamposFalta c(faltas);
  // A row without a day is no absence on a holiday (the integrity check deals with it).
  PorDia festivo(c.dia,
                 [&](const QDate& dia) { return dia.isValid() && !calendario.esDiaLectivo(dia); });
  const int n = ArreglaFilas(faltas, [&](const dbf::Record& f) {
    if (!festivo(f)) return false;
    const QString p = AlumnoDeClave(f.text(c.expedDia));
    Agrupar(error, p, p, alumnos, DatosFalta(f, c, p), TextoAsig(f, c), kAccionBorrada);
    faltas.borrar(f);
    return true;
  });
  return Terminar(error, {&faltas}, n, n);
}

ResultadoChequeo ArreglaError13(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 13);
  TablaCurso obs(r, QStringLiteral("ALUMOBS"));
  const int expedEval = obs.campo(kExpedEval), exped = obs.campo(kExped),
            fechaObs = obs.campo(QStringLiteral("FECHA"));
  const int n = ArreglaFilas(obs, [&](const dbf::Record& f) {
    const QString clave = f.text(expedEval);
    const QString p = AlumnoDeClave(clave);
    const QString e = Texto(f, exped);
    const bool existe = alumnos.existe(p);
    if (p == e && existe) return false;
    QVariantMap campos{{kExped, e},
                       {kExpedEval, clave.trimmed()},
                       {QStringLiteral("EVAL"), clave.mid(6, 3).trimmed()}};
    const QVariant fecha = f.value(fechaObs);
    if (fecha.toDate().isValid()) campos.insert(QStringLiteral("FECHA"), fecha);
    error.nueva(p, alumnos, campos, existe ? kAccionCorregida : kAccionBorrada);
    if (existe)
      obs.corregir(f, exped, p);
    else
      obs.borrar(f);
    return true;
  });
  return Terminar(error, {&obs}, n, n);
}

ResultadoChequeo ArreglaError14(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 14);
  TablaCurso incidencias(r, QStringLiteral("DISCIPLI"));
  const int expedIncidencia = incidencias.campo(kExped);
  int n = ArreglaFilas(incidencias, [&](const dbf::Record& f) {
    const QString e = Texto(f, expedIncidencia);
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
  const int expedExpediente = expedientes.campo(kExped);
  n += ArreglaFilas(expedientes, [&](const dbf::Record& f) {
    const QString e = Texto(f, expedExpediente);
    if (alumnos.existe(e)) return false;
    error.nueva(e, alumnos,
                {{QStringLiteral("PROFESOR"), Texto(f, QStringLiteral("INSTRUCTOR"))},
                 {QStringLiteral("FECHA"), f.value(QStringLiteral("FECHA_INI"))},
                 {QStringLiteral("TIPO"), QStringLiteral("EXP.DISCIPL.")}},
                kAccionBorrada);
    expedientes.borrar(f);
    return true;
  });
  return Terminar(error, {&incidencias, &expedientes}, n, n);
}

}  // namespace tav::exchange
