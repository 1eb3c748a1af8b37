/*
 * Supplies the data work behind the visit forms: keys and checks for a visit row, the slots of a
 * teacher's agenda, and the scratch tables that listings and counts are read from. The functions
 * that read or write stored tables mostly open their own cursors from `bases` and drop them on
 * return, so they share only constant tables built on first use. An agenda is made by
 * CrearTablaAgenda and then marked by MarcarClases and MarcarVisitas, which both match slots by
 * the text of their hour. Listings and counts start from CrearTabla, which empties the earlier
 * result, and then add rows to it.
 */
#include "pupils/oficina/Visitas.h"

#include <QHash>
#include <algorithm>
#include <memory>

#include "common/ClaveHorario.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/NumeroAlPostear.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::pupils::visitas {

using data::TableDataset;
using dbf::FieldDef;

namespace {

using Tabla = std::unique_ptr<TableDataset>;

// The caller owns the dataset through the returned pointer, so the cursor goes away with the local
// variable that holds it. Cursors are read-only unless `lectura` is false, which the functions
// that append, edit or remove rows must pass. Without a `tag` no index order is asked for, and
// findKey needs the tag of the field it searches.
Tabla abre(const data::Databases& bases, const QString& base, const char* tabla,
           const char* tag = "", bool lectura = true) {
  return Tabla(TableDataset::openOn(&bases, nullptr, base, QLatin1String(tabla),
                                    QLatin1String(tag), {.readOnly = lectura}));
}

int entero(const TableDataset& ds, const char* campo) {
  return ds.field(QLatin1String(campo))->asInteger();
}

void pon(TableDataset& ds, const char* campo, const QVariant& v) {
  ds.field(QLatin1String(campo))->setValue(v);
}

// The visit's pupil, found by EXPED on a cursor of ALUMNOS on tag EXPED.
bool buscaAlumno(TableDataset& alumnos, const QString& exped) {
  // The blank test comes first so that a visit without EXPED is never matched to a pupil. On
  // success the cursor stays on the pupil's row, and the callers read name and group from it
  // straight away.
  return !exped.trimmed().isEmpty() && alumnos.findKey(exped);
}

}  // namespace

// ---- codes ----

QList<QPair<QString, QString>> Solicitantes() {
  return {{QStringLiteral("1"), QStringLiteral("Alumno")},
          {QStringLiteral("2"), QStringLiteral("Padre")},
          {QStringLiteral("3"), QStringLiteral("Madre")},
          {QStringLiteral("4"), QStringLiteral("Familiar")},
          {QStringLiteral("5"), QStringLiteral("Profesor")},
          {QStringLiteral("6"), QStringLiteral("Prof.Tutor")},
          {QStringLiteral("7"), QStringLiteral("J.Estudios")},
          {QStringLiteral("8"), QStringLiteral("Secretario")},
          {QStringLiteral("9"), QStringLiteral("Director")}};
}

QList<QPair<QString, QString>> SolicitantesAgenda() {
  // The positions are fixed: entry 5 is code "6" and entry 6 is code "7". Reordering Solicitantes
  // would put these two texts beside the wrong codes.
  auto lista = Solicitantes();
  lista[5].second = QStringLiteral("Prof. Tutor");
  lista[6].second = QStringLiteral("J. Estudios");
  return lista;
}

// The code picks a text by position and the paper then changes two of them. Code "6" gives i = 5,
// so the letter prints "Prof. Tutor" and the other two papers "prof. Tutor"; code "5" gives i = 4
// and changes only for Impreso::Alumno.
QString TextoSolicitante(const QString& codigo, Impreso impreso) {
  static const char* const carta[] = {"Alumno",      "Padre",      "Madre",
                                      "Familiar",    "Profesor",   "Prof. Tutor",
                                      "J. Estudios", "Secretario", "Director"};
  const QString c = codigo.trimmed();
  // The size is tested before at(0), which must not be called on an empty string. It also rejects
  // "10", whose first character alone would pass as code "1".
  if (c.size() != 1 || c.at(0) < QLatin1Char('1') || c.at(0) > QLatin1Char('9')) return {};
  const int i = c.at(0).unicode() - '1';
  QString texto = QString::fromUtf8(carta[i]);
  if (impreso == Impreso::Alumno && i == 4) texto = QStringLiteral("profesor");
  if (impreso != Impreso::Carta && i == 5) texto = QStringLiteral("prof. Tutor");
  return texto;
}

// ---- keys ----

QString ClaveExpedDia(const QString& exped, const QDate& dia) {
  // EXPED takes a fixed width so that the day starts at the same position in the key: "123"
  // becomes three digits, three blanks and the eight digits of the day. An invalid day adds
  // nothing, which leaves only the padded EXPED.
  return common::Clipper::PadR(exped, 6) + dia.toString(QStringLiteral("yyyyMMdd"));
}

QString ClaveDiaHora(const QDate& dia, const QString& hora) {
  // Eight digits of day plus an hour "hh:mm" make 13 characters, the width of DIAHORA in the
  // listing tables. With year, month and day in that order, sorting the text sorts by time.
  return dia.toString(QStringLiteral("yyyyMMdd")) + hora;
}

bool IrA(TableDataset& ds, const char* campo, const QString& valor) {
  const QString buscado = valor.trimmed();
  // Walks the rows one by one instead of using findKey, so it works for a field without a tag and
  // ignores padding on either side. The dataset is left on the row found. A blank `valor` matches
  // the first row whose field is blank.
  for (bool hay = ds.first() && !ds.isEmpty(); hay; hay = ds.next())
    if (data::text(ds, campo).trimmed() == buscado) return true;
  return false;
}

QString NombreAlumno(const TableDataset& alumnos) {
  if (alumnos.isEmpty()) return {};
  return data::text(alumnos, "APELLIDO1") + QLatin1Char(' ') + data::text(alumnos, "APELLIDO2") +
         QStringLiteral(", ") + data::text(alumnos, "NOMBRE");
}

// Reads HORA and DIA from the row itself, so the form must have set both before this runs.
// EXPEDDIA and DIAHORA are copies derived from them and go stale if the day or hour is changed
// without passing through here.
void CompletarVisita(TableDataset& visitas, const QString& exped, const QString& mensajeSinHora) {
  // The hour as stored, blanks included, goes into DIAHORA; only the check trims it.
  const QString hora = visitas.field(QStringLiteral("HORA"))->asString();
  const QString recortada = hora.trimmed();
  // The throw comes before the first write, so a refused visit keeps the keys it had. The lone ":"
  // is what remains of an hour whose digits were left blank.
  if (recortada.isEmpty() || recortada == QLatin1String(":"))
    throw data::ValidationError(mensajeSinHora);
  const QDate dia = visitas.field(QStringLiteral("DIA"))->asDate();
  pon(visitas, "EXPED", exped);
  pon(visitas, "EXPEDDIA", ClaveExpedDia(exped, dia));
  pon(visitas, "DIAHORA", ClaveDiaHora(dia, hora));
}

void NumerarAlPostear(TableDataset& visitas, std::function<void(TableDataset&)> antes) {
  // The assignment replaces whatever check the dataset had, so `antes` must carry all that the
  // form wants done before a post. It is set before NumeraAlPostear receives the dataset; a later
  // assignment to beforePost would replace what is there by then.
  visitas.beforePost = std::move(antes);
  common::NumeraAlPostear(visitas, QStringLiteral("NUM_VISITA"));
}

void BorrarAsistentes(const data::Databases& bases, int numero) {
  // Searches again from the key after each removal instead of stepping on from a row that is gone.
  // The loop ends when no row with this number is found, so a visit without attendees removes
  // nothing.
  Tabla asistentes = abre(bases, data::kTavDatos, "ASISTENT", "NUM_VISITA", false);
  while (asistentes->findKey(numero)) asistentes->remove();
}

QStringList NombresAsistentes(const data::Databases& bases, int numero) {
  // Opened without a tag to get the stored order, which is why the rows are compared one by one
  // instead of searched. The `true` returned for rows of other visits keeps the scan going.
  Tabla asistentes = abre(bases, data::kTavDatos, "ASISTENT");
  QStringList nombres;
  asistentes->forEachRow([&] {
    if (entero(*asistentes, "NUM_VISITA") == numero)
      nombres << data::text(*asistentes, "NOMBRE").trimmed();
    return true;
  });
  return nombres;
}

// ---- the agenda ----

const QStringList& HorasAgenda() {
  // Eleven hours, 8 to 18, by four quarters give 44 slots, built once and then shared by
  // reference. Both parts are padded to two digits so that comparing texts compares times: "08:45"
  // is less than "09:00", while "8:45" would not be.
  static const QStringList horas = [] {
    QStringList h;
    for (int hora = 8; hora <= 18; ++hora)
      for (int minuto = 0; minuto < 60; minuto += 15)
        h << common::Clipper::StrZero(QString::number(hora), 2) + QLatin1Char(':') +
                 common::Clipper::StrZero(QString::number(minuto), 2);
    return h;
  }();
  return horas;
}

Periodos Periodos::DeDocIni(const QString& pathDatos) {
  const common::DocIni ini(pathDatos);
  Periodos p;
  // Both lists grow in the same pass, so one position always means the same period in each.
  // ClasesDelDia relies on this when it reads period k at position k - 1 of both.
  for (int n : ini.periodosConPrincipio()) {
    p.Principios << ini.principioPeriodo(n);
    p.Finales << ini.finalPeriodo(n);
  }
  return p;
}

void CrearTablaAgenda(const data::Databases& bases) {
  CrearTabla(bases, QStringLiteral("TempViAP"));
  Tabla agenda = abre(bases, data::kTavTerminal, "TempViAP", "", false);
  // Rows are appended in time order, so a dataset opened without a tag shows the day from morning
  // to evening.
  for (const QString& hora : HorasAgenda()) {
    agenda->append();
    pon(*agenda, "HORA", hora);
    agenda->post();
  }
}

namespace {

// Runs `marca` on every slot of the agenda, each in edit, and posts it when it returns true.
void recorreAgenda(TableDataset& agenda, const std::function<bool(const QString& hora)>& marca) {
  // An empty agenda returns here, before anything is edited. Otherwise the cursor visits each slot
  // and ends back on the first.
  if (!agenda.first()) return;
  do {
    const QString hora = data::text(agenda, "HORA");
    // The row enters edit before `marca` runs because `marca` writes its fields directly. When it
    // returns false, cancel drops the edit and the slot stays as it was. The marks must not write
    // CLAVE_PROF, the table's tag, since that could move the row while the agenda is being walked.
    agenda.edit();
    if (marca(hora))
      agenda.post();
    else
      agenda.cancel();
  } while (agenda.next());
  agenda.first();
}

}  // namespace

QList<ClaseDelDia> ClasesDelDia(const data::Databases& bases, const QString& clave,
                                const QDate& dia, const Periodos& periodos) {
  QList<ClaseDelDia> delDia;
  const QString buscada = clave.trimmed();
  // A blank code would otherwise match lessons stored without a teacher, and an invalid day has no
  // weekday to compare with.
  if (buscada.isEmpty() || !dia.isValid()) return delDia;
  Tabla clases = abre(bases, data::kTavDatos, "CLASPROF", "CLAVE");
  clases->forEachRow([&] {
    const QString claveFila = data::text(*clases, "CLAVE");
    if (claveFila.trimmed() != buscada || data::text(*clases, "TIPO") != QLatin1String("L"))
      return true;
    // The row's own code is passed as stored, blanks included, and not the trimmed `buscada`. The
    // weekday found is compared with Qt's numbering, where Monday is 1 and Sunday 7. A period of 0
    // or less is dropped because it would index before the start of the lists below.
    const common::DiaPeriodo dp = common::LeeClaveDH(data::text(*clases, "CLAVEDH"), claveFila);
    if (dp.Dia != dia.dayOfWeek() || dp.Periodo <= 0) return true;
    // A row of SESIONES n (2 or more) is a lesson of n periods running from the one of its key,
    // as the teacher's timetable lays it out; anything less takes its one period.
    const int sesiones = std::max(1, int(clases->field(QStringLiteral("SESIONES"))->asFloat()));
    // Cut to 11 characters, the width of TNCG in the agenda table. As an example of the loop
    // below, a lesson at period 3 with SESIONES 2 adds periods 3 and 4, but only period 3 when the
    // settings define three.
    const QString grupo =
        (data::text(*clases, "CURSO") + QLatin1Char(' ') + data::text(*clases, "NIVEL") +
         QLatin1Char(' ') + data::text(*clases, "GRUPOS"))
            .left(11);
    // A period the settings do not define has no hours: the lesson is not shown there.
    for (int k = dp.Periodo; k < dp.Periodo + sesiones && k <= periodos.Principios.size(); ++k)
      delDia << ClaseDelDia{periodos.Principios[k - 1], periodos.Finales.value(k - 1),
                            data::text(*clases, "ASIGNATURA"), grupo};
    return true;
  });
  return delDia;
}

bool TieneClase(const data::Databases& bases, const QString& clave, const QDate& dia,
                const QString& hora, const Periodos& periodos) {
  // Both ends count as inside the lesson: one from 09:00 to 10:00 takes the slots 09:00, 09:15,
  // 09:30, 09:45 and also 10:00. This is the same test as in MarcarClases, and the two must change
  // together. A period with an empty end covers no slot, since no hour is less than or equal to an
  // empty text.
  for (const ClaseDelDia& c : ClasesDelDia(bases, clave, dia, periodos))
    if (hora >= c.Inicio && hora <= c.Fin) return true;
  return false;
}

void MarcarClases(TableDataset& agenda, const data::Databases& bases, const QString& clave,
                  const QDate& dia, const Periodos& periodos) {
  const QList<ClaseDelDia> delDia = ClasesDelDia(bases, clave, dia, periodos);
  // Without lessons the agenda is not touched, not even its cursor. Marks already on it are never
  // cleared here, so changing teacher or day calls for a new agenda first.
  if (delDia.isEmpty()) return;
  recorreAgenda(agenda, [&](const QString& hora) {
    bool marcada = false;
    // The loop does not stop at the first match, so where two lessons share a slot the later one
    // in the list is shown. With lessons 08:00 to 09:00 and 09:00 to 10:00, both cover 09:00.
    for (const ClaseDelDia& c : delDia) {
      if (hora < c.Inicio || hora > c.Fin) continue;
      pon(agenda, "CLASE", true);
      pon(agenda, "ASIGNATURA", c.Asignatura);
      pon(agenda, "TNCG", c.Grupo);
      marcada = true;
    }
    return marcada;
  });
}

// Works in two passes: first it collects the teacher's visits of the day by hour, then it walks
// the agenda once and writes them. It writes TNCG, as MarcarClases does, so it has to run second
// for the visiting pupil's group to show in a slot that is also a lesson; CLASE and ASIGNATURA
// stay as the lesson left them.
void MarcarVisitas(TableDataset& agenda, const data::Databases& bases, const QString& clave,
                   const QDate& dia) {
  const QString buscada = clave.trimmed();
  if (buscada.isEmpty() || !dia.isValid()) return;
  Tabla asistentes = abre(bases, data::kTavDatos, "ASISTENT", "CLAVE_PROF");
  Tabla visitas = abre(bases, data::kTavDatos, "VISITAS", "NUM_VISITA");
  Tabla alumnos = abre(bases, data::kTavDatos, "ALUMNOS", "EXPED");
  struct Cita {
    QString solicita, grupo;
    int despacho;
  };
  QHash<QString, Cita> porHora;  // the first visit of each slot
  asistentes->forEachRow([&] {
    if (data::text(*asistentes, "CLAVE_PROF").trimmed() != buscada) return true;
    // An attendee row whose visit is not found is skipped. When it is found, `visitas` stands on
    // that visit, and the reads below depend on that position.
    if (!visitas->findKey(entero(*asistentes, "NUM_VISITA"))) return true;
    if (visitas->field(QStringLiteral("DIA"))->asDate() != dia) return true;
    const QString hora = data::text(*visitas, "HORA");
    // Keeps the first visit met at an hour. It also absorbs a teacher entered twice as an attendee
    // of the same visit.
    if (porHora.contains(hora)) return true;
    Cita c{{}, {}, entero(*visitas, "ID_DESPACHO")};
    // If the pupil is not found, the visit is still kept with empty texts, so its slot is posted
    // and can still show the office.
    if (buscaAlumno(*alumnos, data::text(*visitas, "EXPED"))) {
      static const QHash<QString, QString> prefijos{{QStringLiteral("1"), QString()},
                                                    {QStringLiteral("2"), QStringLiteral("Padre de ")},
                                                    {QStringLiteral("3"), QStringLiteral("Madre de ")},
                                                    {QStringLiteral("4"), QStringLiteral("Familiar de ")}};
      // Code "1" is the pupil, so the surnames stand alone; "2", "3" and "4" name the relative,
      // and any other code falls back to "Familia de ".
      c.solicita =
          prefijos.value(data::text(*visitas, "SOLICITANTE"), QStringLiteral("Familia de ")) +
          data::text(*alumnos, "APELLIDO1") + QLatin1Char(' ') + data::text(*alumnos, "APELLIDO2");
      c.grupo = data::text(*alumnos, "CURSO") + QLatin1Char(' ') + data::text(*alumnos, "NIVEL") +
                QLatin1Char(' ') + data::text(*alumnos, "GRUPO");
    }
    porHora.insert(hora, c);
    return true;
  });
  if (porHora.isEmpty()) return;
  recorreAgenda(agenda, [&](const QString& hora) {
    // Needs the exact text of the slot: a visit stored at "09:10" lies between two quarters and is
    // not shown on the agenda.
    const auto it = porHora.constFind(hora);
    if (it == porHora.constEnd()) return false;
    // The cuts to 30 and 11 are the widths of SOLICITA and TNCG in TempViAP. The office is written
    // only above 0, so a visit without one leaves the field as it was.
    pon(agenda, "SOLICITA", it->solicita.left(30));
    pon(agenda, "TNCG", it->grupo.left(11));
    if (it->despacho > 0) pon(agenda, "ID_DESPACHO", it->despacho);
    porHora.erase(it);  // only the first slot of that hour
    return true;
  });
}

QString DespachosOcupados(const data::Databases& bases, const QDate& dia, const QString& hora) {
  Tabla visitas = abre(bases, data::kTavDatos, "VISITAS", "DIA");
  QStringList despachos;
  visitas->forEachRow([&] {
    // Only `hora` is trimmed here, and it must equal the stored text exactly. Offices are listed
    // once per visit, so a repeated number means two visits share it, and no match gives an empty
    // text.
    if (visitas->field(QStringLiteral("DIA"))->asDate() == dia &&
        data::text(*visitas, "HORA") == hora.trimmed())
      despachos << QString::number(entero(*visitas, "ID_DESPACHO"));
    return true;
  });
  return despachos.join(QStringLiteral(", "));
}

// ---- scratch tables ----

namespace {

// The layout of one scratch table. Each entry of `tags` must be the name of one of its `campos`,
// because CrearTabla uses it both as tag name and as index expression.
struct DefTabla {
  QVector<FieldDef> campos;
  QStringList tags;
};

// The common columns of the day, date range and teacher listings, which differ in the room for
// attendees: 35 or 225 characters. ID_DESPACHO is text here, though a number in the agenda table,
// so LlenarFilaListado converts it.
QVector<FieldDef> camposListado(int anchoAsistentes) {
  return {FieldDef::C(QStringLiteral("NOMBRE"), 50),      FieldDef::C(QStringLiteral("TURNO"), 1),
          FieldDef::C(QStringLiteral("NIVEL"), 5),        FieldDef::C(QStringLiteral("CURSO"), 3),
          FieldDef::C(QStringLiteral("GRUPO"), 2),        FieldDef::N(QStringLiteral("NUM_VISITA"), 6),
          FieldDef::C(QStringLiteral("EXPED"), 6),        FieldDef::D(QStringLiteral("DIA")),
          FieldDef::C(QStringLiteral("HORA"), 5),         FieldDef::C(QStringLiteral("DIAHORA"), 13),
          FieldDef::C(QStringLiteral("ID_DESPACHO"), 15), FieldDef::C(QStringLiteral("SOLICITANTE"), 15),
          FieldDef::C(QStringLiteral("ASISTENTES"), anchoAsistentes)};
}

QVector<FieldDef> meses() {
  QVector<FieldDef> m;
  // The number in the field name is the calendar month, so M1 is January whatever order the
  // columns are shown in. MT is one digit wider because it adds up the twelve.
  for (int i = 1; i <= 12; ++i) m << FieldDef::N(QStringLiteral("M%1").arg(i), 6);
  m << FieldDef::N(QStringLiteral("MT"), 7);
  return m;
}

// Layouts by table name, built at the first call. The widths here are repeated as left() cuts
// where rows are filled, so narrowing or widening a field means changing both places.
const QHash<QString, DefTabla>& definiciones() {
  static const QHash<QString, DefTabla> defs = [] {
    QHash<QString, DefTabla> d;
    const QVector<FieldDef> alumno{
        FieldDef::C(QStringLiteral("NOMBRE"), 50), FieldDef::C(QStringLiteral("TURNO"), 1),
        FieldDef::C(QStringLiteral("NIVEL"), 5),   FieldDef::C(QStringLiteral("CURSO"), 3),
        FieldDef::C(QStringLiteral("GRUPO"), 2),   FieldDef::C(QStringLiteral("EXPED"), 6)};
    d.insert(QStringLiteral("TempViA0"), {alumno, {}});
    d.insert(QStringLiteral("TempViA1"),
             {{FieldDef::N(QStringLiteral("NUM_VISITA"), 6), FieldDef::D(QStringLiteral("DIA")),
               FieldDef::C(QStringLiteral("HORA"), 5), FieldDef::C(QStringLiteral("ID_DESPACHO"), 15),
               FieldDef::C(QStringLiteral("SOLICITANTE"), 15),
               FieldDef::C(QStringLiteral("ASISTENTES"), 100), FieldDef::M(QStringLiteral("RESULTADO"))},
              {QStringLiteral("DIA")}});
    d.insert(QStringLiteral("TempViVa"),
             {{FieldDef::C(QStringLiteral("NOMBRE"), 50), FieldDef::C(QStringLiteral("TIPO"), 1),
               FieldDef::C(QStringLiteral("CLAVE_PROF"), 4)},
              {QStringLiteral("CLAVE_PROF")}});
    d.insert(QStringLiteral("TempViAP"),
             {{FieldDef::D(QStringLiteral("DIA")), FieldDef::C(QStringLiteral("HORA"), 5),
               FieldDef::N(QStringLiteral("ID_DESPACHO"), 4), FieldDef::C(QStringLiteral("SOLICITA"), 30),
               FieldDef::L(QStringLiteral("CLASE")), FieldDef::C(QStringLiteral("ASIGNATURA"), 4),
               FieldDef::C(QStringLiteral("TNCG"), 11), FieldDef::C(QStringLiteral("CLAVE_PROF"), 4)},
              {QStringLiteral("CLAVE_PROF")}});
    d.insert(QStringLiteral("TempViC0"),
             {{FieldDef::C(QStringLiteral("NOMBRE"), 50), FieldDef::C(QStringLiteral("SEXO"), 1),
               FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
               FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 2),
               FieldDef::C(QStringLiteral("EXPED"), 6), FieldDef::D(QStringLiteral("DIA")),
               FieldDef::C(QStringLiteral("HORA"), 5), FieldDef::C(QStringLiteral("ID_DESPACHO"), 15),
               FieldDef::C(QStringLiteral("SOLICITANTE"), 15),
               FieldDef::N(QStringLiteral("NUM_VISITA"), 6), FieldDef::C(QStringLiteral("PM"), 50),
               FieldDef::C(QStringLiteral("PM_SEXO"), 50), FieldDef::C(QStringLiteral("PM_DIREC"), 40),
               FieldDef::C(QStringLiteral("PM_LOCAL"), 30), FieldDef::C(QStringLiteral("PM_PROV"), 15),
               FieldDef::C(QStringLiteral("PM_CP"), 5)},
              {}});
    d.insert(QStringLiteral("TempViD0"), {{FieldDef::D(QStringLiteral("FECHA"))}, {}});
    d.insert(QStringLiteral("TempViD1"),
             {camposListado(35), {QStringLiteral("HORA"), QStringLiteral("DIAHORA")}});
    d.insert(QStringLiteral("TempViF0"),
             {{FieldDef::D(QStringLiteral("DESDE")), FieldDef::D(QStringLiteral("HASTA"))}, {}});
    d.insert(QStringLiteral("TempViF1"), {camposListado(225), {QStringLiteral("DIAHORA")}});
    d.insert(QStringLiteral("TempViP0"), {{FieldDef::C(QStringLiteral("PROFE"), 40)}, {}});
    d.insert(QStringLiteral("TempViP1"),
             {camposListado(35) << FieldDef::M(QStringLiteral("RESULTADO")),
              {QStringLiteral("DIA"), QStringLiteral("DIAHORA")}});
    d.insert(QStringLiteral("TempViM1"),
             {meses() << FieldDef::C(QStringLiteral("TNCG"), 11) << FieldDef::C(QStringLiteral("TURNO"), 1)
                      << FieldDef::C(QStringLiteral("NIVEL"), 5) << FieldDef::C(QStringLiteral("CURSO"), 3)
                      << FieldDef::C(QStringLiteral("GRUPO"), 2),
              {QStringLiteral("TNCG")}});
    d.insert(QStringLiteral("TempViPM"),
             {QVector<FieldDef>{FieldDef::C(QStringLiteral("PROFESOR"), 45),
                                FieldDef::C(QStringLiteral("CLAVE_PROF"), 4)}
                  << meses(),
              {QStringLiteral("PROFESOR"), QStringLiteral("CLAVE_PROF")}});
    return d;
  }();
  return defs;
}

}  // namespace

void CrearTabla(const data::Databases& bases, const QString& nombre) {
  // An unknown name yields an empty definition, which the assertion stops in debug builds. A new
  // scratch table therefore needs its entry in definiciones first.
  const DefTabla def = definiciones().value(nombre);
  Q_ASSERT(!def.campos.isEmpty());
  QVector<dbf::TagDef> tags;
  for (const QString& t : def.tags) {
    dbf::TagDef tag;
    tag.name = tag.expression = t;
    tags << tag;
  }
  data::createScratchTable(bases, data::kTavTerminal, nombre, def.campos, tags);
}

// Without a pupil, NOMBRE and the four group fields are left as the caller's new row has them, and
// the visit's own data is still written. ASISTENTES and, in TempViP1, RESULTADO are not filled
// here and remain for the caller.
void LlenarFilaListado(TableDataset& destino, const TableDataset& visita,
                       const TableDataset* alumno, Impreso impreso) {
  if (alumno) {
    for (const char* campo : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
      pon(destino, campo, data::text(*alumno, campo));
    pon(destino, "NOMBRE", NombreAlumno(*alumno).left(50));
  }
  for (const char* campo : {"EXPED", "HORA", "DIAHORA"})
    pon(destino, campo, data::text(visita, campo));
  pon(destino, "DIA", visita.field(QStringLiteral("DIA"))->value());
  pon(destino, "NUM_VISITA", entero(visita, "NUM_VISITA"));
  pon(destino, "ID_DESPACHO", QString::number(entero(visita, "ID_DESPACHO")));
  pon(destino, "SOLICITANTE", TextoSolicitante(data::text(visita, "SOLICITANTE"), impreso));
}

// ---- counts ----

const std::array<ColumnaMes, 12>& ColumnasMeses() {
  // `mes` is the calendar month, to be joined to "M" for the field or lowered by one for
  // Recuento::Meses: "Sep." reads M9 and Meses[8].
  static const std::array<ColumnaMes, 12> columnas{
      {{9, "Sep."}, {10, "Oct."}, {11, "Nov."}, {12, "Dic."}, {1, "Ene."}, {2, "Feb."},
       {3, "Mar."}, {4, "Abr."}, {5, "May."}, {6, "Jun."}, {7, "Jul."}, {8, "Ago."}}};
  return columnas;
}

namespace {

// Adds one to month `mes` of the scratch row the dataset stands on (in edit) and to its total.
void suma(TableDataset& t, int mes, Recuento& r) {
  // `mes` must be 1 to 12, since it names a field and indexes an array. Both callers discard
  // invalid days first; QDate gives month 0 for those, which would index before the array. The row
  // and `r` are raised together, so the overall totals need no second pass over the table.
  const QString campo = QStringLiteral("M%1").arg(mes);
  t.field(campo)->setValue(t.field(campo)->asInteger() + 1);
  t.field(QStringLiteral("MT"))->setValue(t.field(QStringLiteral("MT"))->asInteger() + 1);
  ++r.Meses[mes - 1];
  ++r.Total;
}

void ceros(TableDataset& t) {
  // Gives a new row explicit zeros, so months without visits hold 0 and suma starts from a known
  // value.
  for (int i = 1; i <= 12; ++i) t.field(QStringLiteral("M%1").arg(i))->setValue(0);
  t.field(QStringLiteral("MT"))->setValue(0);
}

}  // namespace

Recuento ContarPorGrupo(const data::Databases& bases, const std::function<void()>& avance) {
  Recuento r;
  CrearTabla(bases, QStringLiteral("TempViM1"));
  Tabla cuenta = abre(bases, data::kTavTerminal, "TempViM1", "TNCG", false);
  Tabla visitas = abre(bases, data::kTavDatos, "VISITAS", "NUM_VISITA");
  Tabla alumnos = abre(bases, data::kTavDatos, "ALUMNOS", "EXPED");
  visitas->forEachRow([&] {
    // Called before the filters, so progress also advances for visits that are then left out of
    // the count.
    if (avance) avance();
    const QDate dia = visitas->field(QStringLiteral("DIA"))->asDate();
    if (!dia.isValid() || !buscaAlumno(*alumnos, data::text(*visitas, "EXPED"))) return true;
    const QString tncg = data::text(*alumnos, "TNCG");
    // One row per group, found by the TNCG tag or created at zero. Two March visits by pupils of
    // one group first append a row with M3 = 1 and MT = 1, then edit it to 2 and 2, and leave
    // Meses[2] at 2.
    if (cuenta->findKey(tncg)) {
      cuenta->edit();
    } else {
      cuenta->append();
      ceros(*cuenta);
      pon(*cuenta, "TNCG", tncg);
    }
    // Written on each visit, not only on a new row, so the group's fields end up with those of the
    // last pupil counted.
    for (const char* campo : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
      pon(*cuenta, campo, data::text(*alumnos, campo));
    suma(*cuenta, dia.month(), r);
    // The row has to be posted before the next visit is handled, so that findKey can meet it again
    // instead of starting a second row for the group.
    cuenta->post();
    return true;
  });
  return r;
}

// Walks the attendees and not the visits, so a visit attended by two teachers adds one to each of
// them and two to Total. That total can therefore differ from the one of ContarPorGrupo.
Recuento ContarPorProfesor(const data::Databases& bases, const std::function<void()>& avance) {
  Recuento r;
  CrearTabla(bases, QStringLiteral("TempViPM"));
  Tabla cuenta = abre(bases, data::kTavTerminal, "TempViPM", "CLAVE_PROF", false);
  Tabla asistentes = abre(bases, data::kTavDatos, "ASISTENT", "NUM_VISITA");
  Tabla visitas = abre(bases, data::kTavDatos, "VISITAS", "NUM_VISITA");
  Tabla profesores = abre(bases, data::kTavDatos, "PROFESOR", "CLAVE");
  asistentes->forEachRow([&] {
    if (avance) avance();
    const QString clave = data::text(*asistentes, "CLAVE_PROF");
    // Attendees without a teacher code take part in the visit but belong to no row of this count.
    if (clave.trimmed().isEmpty()) return true;
    if (!visitas->findKey(entero(*asistentes, "NUM_VISITA")) || !profesores->findKey(clave))
      return true;
    const QDate dia = visitas->field(QStringLiteral("DIA"))->asDate();
    if (!dia.isValid()) return true;
    if (cuenta->findKey(clave)) {
      cuenta->edit();
    } else {
      cuenta->append();
      ceros(*cuenta);
      pon(*cuenta, "CLAVE_PROF", clave);
      // The name is copied only when the teacher's row is created, from the record that the search
      // above left `profesores` on, and cut to the 45 characters of the field.
      pon(*cuenta, "PROFESOR", data::text(*profesores, "NOMBRE").left(45));
    }
    suma(*cuenta, dia.month(), r);
    cuenta->post();
    return true;
  });
  return r;
}

}  // namespace tav::pupils::visitas
