/*
 * Fills three staff tables from constant lists. EscribirFaltasPersonalDemo runs one writer per
 * table, and each gives up with 0 when its table already holds rows, so a table filled earlier
 * does not stop the others. The absence lists hold date ranges, which are unrolled into one row
 * per day under a key of person and date. Only the teachers' rows depend on other data: their
 * missed lessons come from counting CLASPROF beforehand.
 */
#include "DemoFaltasPersonal.h"

#include <QDate>
#include <QHash>
#include <memory>

#include "common/Clipper.h"
#include "data/TableDataset.h"

namespace tav::demo {

using data::TableDataset;

namespace {

// For texts with accents, stored in this source as UTF-8; fromLatin1 would turn each accented
// letter into two wrong characters.
QString u(const char* s) { return QString::fromUtf8(s); }

std::unique_ptr<TableDataset> abre(const QString& carpeta, const char* tabla,
                                   const char* tag = "") {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(
      nullptr, nullptr, carpeta, QString::fromLatin1(tabla), QString::fromLatin1(tag)));
}

// The code is padded to four characters so that the date starts in the fifth whatever its length:
// "001" on 5 October 2026 gives "001 20261005".
QString claveFecha(const QString& clave, const QDate& d) {
  return common::Clipper::PadR(clave, 4) + d.toString(QStringLiteral("yyyyMMdd"));
}

// Both dates are included, so a single day has them equal. An empty text stands for no cause,
// substitute or remark; the pointers must not be null, as the writer reads the first character of
// `sustituto`.
struct Ausencia {
  const char* clave;
  QDate desde, hasta;
  bool justificada, documento, huelga;
  const char* causa;
  const char* sustituto;
  const char* observaciones;
};

// The lessons of each teacher on each weekday (1 Monday .. 5 Friday), from the timetable.
QHash<QString, int> leccionesPorDia(const QString& carpeta) {
  // Keyed by code and weekday: three rows of teacher 001 on a Tuesday give "001|2" = 3. Rows are
  // counted without looking at their subject, so the rows for free hours that EscribirHorariosDemo
  // writes would count as lessons too.
  QHash<QString, int> lecciones;
  auto clasprof = abre(carpeta, "CLASPROF");
  clasprof->forEachRow([&] {
    const QString clavedh = clasprof->field(QStringLiteral("CLAVEDH"))->asString();
    const QString clave = clasprof->field(QStringLiteral("CLAVE"))->asString().trimmed();
    // The day takes the fifth and sixth characters of the key, padded on the left: in "001  1 3"
    // they are " 1", trimmed and read as 1.
    ++lecciones[clave + QLatin1Char('|') + QString::number(clavedh.mid(4, 2).trimmed().toInt())];
    return true;
  });
  return lecciones;
}

int escribirFaltasProfesores(const QString& carpeta) {
  auto faltas = abre(carpeta, "FALTASP");
  if (!faltas->isEmpty()) return 0;
  const QHash<QString, int> lecciones = leccionesPorDia(carpeta);
  // The loop below does not skip weekends or holidays, so a range has to cover school days only.
  // These ten entries give 15 rows.
  const Ausencia ausencias[] = {
      {"001", QDate(2026, 10, 5), QDate(2026, 10, 7), true, true, false, "E", "", ""},
      {"020", QDate(2026, 9, 29), QDate(2026, 9, 29), true, true, false, "C", "",
       "CITACIÓN JUDICIAL"},
      {"004", QDate(2026, 10, 20), QDate(2026, 10, 20), true, false, false, "D", "", ""},
      {"007", QDate(2026, 11, 10), QDate(2026, 11, 13), true, true, false, "A", "MORENO GIL, LAURA",
       "LICENCIA POR MATRIMONIO"},
      {"002", QDate(2026, 11, 18), QDate(2026, 11, 18), false, false, true, "", "", "HUELGA GENERAL"},
      {"005", QDate(2026, 11, 18), QDate(2026, 11, 18), false, false, true, "", "", "HUELGA GENERAL"},
      {"010", QDate(2026, 11, 18), QDate(2026, 11, 18), false, false, true, "", "", "HUELGA GENERAL"},
      {"015", QDate(2026, 11, 18), QDate(2026, 11, 18), false, false, true, "", "", "HUELGA GENERAL"},
      {"012", QDate(2026, 12, 2), QDate(2026, 12, 2), false, false, false, "", "", ""},
      {"001", QDate(2026, 12, 14), QDate(2026, 12, 14), true, false, false, "B", "", ""},
  };
  int n = 0;
  for (const Ausencia& a : ausencias)
    for (QDate d = a.desde; d <= a.hasta; d = d.addDays(1)) {
      const QString clave = QString::fromLatin1(a.clave);
      // The key must be built as in leccionesPorDia; dayOfWeek also counts Monday as 1. A teacher
      // with no lessons that day gets 0 and still has his row. For a medical visit the lower of
      // this figure and 2 is stored: 5 lessons give 2, a single one gives 1.
      const double horas = lecciones.value(clave + QLatin1Char('|') + QString::number(d.dayOfWeek()));
      faltas->append();
      auto poner = [&](const char* campo, const QVariant& v) {
        faltas->field(QString::fromLatin1(campo))->setValue(v);
      };
      poner("CLAVE", clave);
      poner("FECHA", d);
      poner("CLAVEFECHA", claveFecha(clave, d));
      // A medical visit takes the first two hours of the day, the rest the whole day.
      poner("LECTIVAS", QString::fromLatin1(a.causa) == QLatin1String("D") ? std::min(horas, 2.0)
                                                                            : horas);
      poner("CARGOS", 0.0);
      poner("COMPLEMENT", QString::fromLatin1(a.causa) == QLatin1String("D") ? 0.0 : 1.0);
      poner("COMPUTO_M", 0.0);
      poner("OTRAS", 0.0);
      poner("HUELGA", a.huelga);
      poner("JUSTIFICAD", a.justificada);
      poner("DOCJUSTIF", a.documento);
      poner("CAUSA", u(a.causa));
      // An empty text has the terminating zero as its first character, so only an entry naming a
      // substitute sets the flag.
      poner("SUSTITUIDO", *a.sustituto != 0);
      poner("SUSTITUC", u(a.sustituto));
      poner("OBSERVAC", u(a.observaciones));
      faltas->post();
      ++n;
    }
  return n;
}

int escribirNoDocentes(const QString& carpeta) {
  auto personas = abre(carpeta, "NODOCENT");
  if (!personas->isEmpty()) return 0;
  const struct {
    const char *clave, *nombre, *sexo, *categoria, *tipo;
  } plantilla[] = {
      {"A01", "SERRANO PASCUAL, ROSA MARÍA", "M", "AUXILIAR ADMINISTRATIVO", "A"},
      {"A02", "LUQUE HERRERO, JAVIER", "H", "ADMINISTRATIVO", "A"},
      {"C01", "BLANCO IGLESIAS, MANUEL", "H", "CONSERJE", "C"},
      {"C02", "MÉNDEZ SOTO, PILAR", "M", "AUXILIAR DE CONTROL", "C"},
      {"L01", "VIDAL CANO, ENCARNACIÓN", "M", "PERSONAL DE LIMPIEZA", "L"},
      {"L02", "ORTEGA RUIZ, AURORA", "M", "PERSONAL DE LIMPIEZA", "L"},
  };
  // Besides counting the rows, `n` makes the personal data differ from one person to the next, so
  // it must advance once per row.
  int n = 0;
  for (const auto& p : plantilla) {
    personas->append();
    auto poner = [&](const char* campo, const QVariant& v) {
      personas->field(QString::fromLatin1(campo))->setValue(v);
    };
    poner("CLAVE", QString::fromLatin1(p.clave));
    poner("NOMBRE", u(p.nombre));
    poner("SEXO", QString::fromLatin1(p.sexo));
    poner("CATEGORIA", u(p.categoria));
    poner("TIPO", QString::fromLatin1(p.tipo));
    // For the second person n is 1, which gives "51007717A0002".
    poner("NRP1", QStringLiteral("5%1A%2").arg(1000000 + n * 7717).arg(n + 1, 4, 10, QLatin1Char('0')));
    poner("DIRECCIO1", QStringLiteral("CALLE ALCALÁ, %1").arg(20 + n * 13));
    poner("LOCALIDAD1", QStringLiteral("MADRID"));
    poner("PROVINCIA1", QStringLiteral("MADRID"));
    // 10 + n * 3 runs from 10 to 25 for these six people, hence "28010" to "28025"; from n = 30 on
    // it would have three digits and the code six.
    poner("DPOSTAL1", QStringLiteral("280%1").arg(10 + n * 3));
    poner("TLFNO1", QStringLiteral("91%1").arg(5550100 + n * 37));
    personas->post();
    ++n;
  }
  return n;
}

int escribirFaltasNoDocentes(const QString& carpeta) {
  auto faltas = abre(carpeta, "FALTASND");
  if (!faltas->isEmpty()) return 0;
  // `horas` is the figure for each day and not for the range: the first entry gives three rows of
  // 7 hours. Nothing is looked up in a timetable here.
  const struct {
    const char* clave;
    QDate desde, hasta;
    bool justificada, huelga, diaEntero;
    double horas;
    const char* causa;
    const char* observaciones;
  } ausencias[] = {
      {"A01", QDate(2026, 10, 14), QDate(2026, 10, 16), true, false, true, 7, "E", ""},
      {"A01", QDate(2026, 11, 27), QDate(2026, 11, 27), true, false, true, 7, "G", ""},
      {"A02", QDate(2026, 10, 19), QDate(2026, 10, 19), true, false, false, 3.5, "D", ""},
      {"C01", QDate(2026, 11, 18), QDate(2026, 11, 18), false, true, true, 7, "", "HUELGA GENERAL"},
      {"C02", QDate(2026, 9, 21), QDate(2026, 9, 21), false, false, false, 1, "", "RETRASO"},
      {"C02", QDate(2026, 12, 4), QDate(2026, 12, 4), false, false, true, 7, "G", ""},
      {"L01", QDate(2026, 11, 30), QDate(2026, 12, 4), true, false, true, 7, "B", ""},
  };
  int n = 0;
  for (const auto& a : ausencias)
    for (QDate d = a.desde; d <= a.hasta; d = d.addDays(1)) {
      const QString clave = QString::fromLatin1(a.clave);
      faltas->append();
      auto poner = [&](const char* campo, const QVariant& v) {
        faltas->field(QString::fromLatin1(campo))->setValue(v);
      };
      poner("CLAVE", clave);
      poner("FECHA", d);
      poner("CLAVEFECHA", claveFecha(clave, d));
      poner("JUSTIFICAD", a.justificada);
      // These entries have no flag of their own for the document, unlike the teachers' ones: a
      // justified absence counts as documented.
      poner("DOCJUSTIF", a.justificada);
      poner("HUELGA", a.huelga);
      poner("SUSTITUIDO", false);
      poner("DIA_ENTERO", a.diaEntero);
      poner("HORAS", a.horas);
      poner("CAUSA", QString::fromLatin1(a.causa));
      // Read as Latin-1, which is enough for the plain texts of this list; one with accents would
      // need u(), as in the teachers' rows.
      poner("OBSERVAC", QString::fromLatin1(a.observaciones));
      faltas->post();
      ++n;
    }
  return n;
}

}  // namespace

int EscribirFaltasPersonalDemo(const QString& carpeta) {
  const int profesores = escribirFaltasProfesores(carpeta);
  // The people added are left out of the total: with both absence tables empty at the start the
  // result is 15 + 13 = 28.
  escribirNoDocentes(carpeta);
  return profesores + escribirFaltasNoDocentes(carpeta);
}

}  // namespace tav::demo
