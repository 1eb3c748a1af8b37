/*
 * Fills the agenda of family visits: offices with their opening hours, the visits and the people
 * attending each one. Pupils and teachers are first read into memory, and each visit is then
 * worked out from a running index k, which selects the pupil, office, applicant, result and
 * attendees by remainders. VISITAS decides whether anything is done: if it has rows, the other
 * tables are not touched either. Visits of the first term carry a result, and those booked for
 * January do not.
 */
#include "DemoVisitas.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <memory>

#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/oficina/Visitas.h"

namespace tav::demo {

namespace {

using Tabla = std::unique_ptr<data::TableDataset>;

Tabla abrir(const QString& carpeta, const char* tabla, const char* tag = "") {
  return Tabla(data::TableDataset::openOn(nullptr, nullptr, carpeta, QLatin1String(tabla),
                                          QLatin1String(tag)));
}

QString texto(const data::TableDataset& t, const char* campo) {
  return data::text(t, campo).trimmed();
}

void pon(data::TableDataset& t, const char* campo, const QVariant& v) {
  t.field(QLatin1String(campo))->setValue(v);
}

struct Alumno {
  QString exped, grupo, padre, madre, nombre;
};
struct Profe {
  QString clave, nombre;
};

// The n-th school day (Monday to Friday) from `desde`.
QDate diaLectivo(QDate desde, int n) {
  // With n = 0 this is `desde` itself, or the Monday after it when it falls on a weekend. Holidays
  // are not considered. From Tuesday 15 September 2026, n = 4 gives Monday the 21st.
  QDate d = desde;
  while (d.dayOfWeek() > 5) d = d.addDays(1);
  for (int i = 0; i < n; ++i) {
    d = d.addDays(1);
    while (d.dayOfWeek() > 5) d = d.addDays(1);
  }
  return d;
}

}  // namespace

void EscribirVisitasDemo(const QString& carpeta) {
  auto visitas = abrir(carpeta, "VISITAS");
  if (!visitas->isEmpty()) return;

  auto despachos = abrir(carpeta, "DESPACHO");
  auto horarios = abrir(carpeta, "HOR_DESP");
  const char* const nombres[] = {"Dirección", "Jefatura de Estudios", "Secretaría", "Orientación",
                                 "Sala de visitas"};
  for (int i = 0; i < 5; ++i) {
    despachos->append();
    pon(*despachos, "ID_DESPACHO", i + 1);
    pon(*despachos, "DESPACHO", QString::fromUtf8(nombres[i]));
    despachos->post();
    for (int dia = 1; dia <= 5; ++dia) {
      horarios->append();
      pon(*horarios, "ID_DESPACHO", i + 1);
      pon(*horarios, "DIASEMANA", dia);
      pon(*horarios, "DESDE", QStringLiteral("09:00"));
      pon(*horarios, "HASTA", QStringLiteral("14:00"));
      horarios->post();
    }
  }

  QVector<Alumno> alumnos;
  {
    auto a = abrir(carpeta, "ALUMNOS");
    for (bool hay = a->first() && !a->isEmpty(); hay; hay = a->next()) {
      // The first 400 pupils in table order are enough to choose from, so a larger school is not
      // read whole.
      if (alumnos.size() >= 400) break;
      Alumno x;
      x.exped = texto(*a, "EXPED");
      x.grupo = texto(*a, "TNCG");
      // A parent needs both surname and first name; otherwise the text stays empty, and an empty
      // name adds no attendee later.
      if (!texto(*a, "APELLPADRE").isEmpty() && !texto(*a, "NOMPADRE").isEmpty())
        x.padre = texto(*a, "APELLPADRE") + QStringLiteral(", ") + texto(*a, "NOMPADRE");
      if (!texto(*a, "APELLMADRE").isEmpty() && !texto(*a, "NOMMADRE").isEmpty())
        x.madre = texto(*a, "APELLMADRE") + QStringLiteral(", ") + texto(*a, "NOMMADRE");
      // Takes the open dataset, so it must be called while that is still on this pupil's row.
      x.nombre = pupils::visitas::NombreAlumno(*a);
      alumnos << x;
    }
  }
  QVector<Profe> profes;
  QHash<QString, Profe> tutores;
  {
    auto p = abrir(carpeta, "PROFESOR");
    for (bool hay = p->first() && !p->isEmpty(); hay; hay = p->next()) {
      // CLAVE is not trimmed here, unlike NOMBRE, so CLAVE_PROF receives it just as data::text
      // returns it.
      const Profe x{data::text(*p, "CLAVE"), texto(*p, "NOMBRE")};
      profes << x;
      // When two teachers have the same group, the last one read becomes its tutor.
      if (!texto(*p, "TNCG").isEmpty()) tutores.insert(texto(*p, "TNCG"), x);
    }
  }
  // The choices below take remainders by the size of these lists, and an empty one would mean a
  // division by zero.
  if (alumnos.isEmpty() || profes.isEmpty()) return;

  const char* const resultados[] = {
      "La familia se interesa por la marcha del curso. Se acuerda revisar la agenda a diario.",
      "Se informa de las faltas de asistencia de la primera quincena. La familia justificará las "
      "pendientes.",
      "Dificultades en Matemáticas: se propone asistir a las clases de refuerzo de los martes.",
      "Buena evolución. Se felicita al alumno/a por su esfuerzo.",
      "Se comunica un parte de disciplina; la familia se compromete a hablar con el alumno/a.",
      "Orientación sobre las optativas del curso próximo."};
  // One applicant code per visit, taken in turn; the remainder by 11 used below must match the
  // length of this string. Codes 1, 2 and 3 also bring in the pupil, the father or the mother as
  // attendee.
  const char* const solicitantes = "23324167359";
  auto asistentes = abrir(carpeta, "ASISTENT");
  int numero = 0;
  auto anade = [&](const QDate& dia, const QString& hora, int k, bool conResultado) {
    // Steps of 37 spread neighbouring visits over the list: with 400 pupils, visit 1 takes
    // position 37 and visit 11 position 7.
    const Alumno& a = alumnos[(k * 37) % alumnos.size()];
    const QString solicitante = QString(QLatin1Char(solicitantes[k % 11]));
    ++numero;
    visitas->append();
    pon(*visitas, "NUM_VISITA", numero);
    pon(*visitas, "EXPED", a.exped);
    pon(*visitas, "DIA", dia);
    pon(*visitas, "HORA", hora);
    // Every third visit is left without an office. The others get 1 to 5, the numbers given to the
    // offices above; k = 7 gives 3, "Secretaría".
    if (k % 3 != 0) pon(*visitas, "ID_DESPACHO", 1 + k % 5);
    pon(*visitas, "SOLICITANTE", solicitante);
    if (conResultado) pon(*visitas, "RESULTADO", QString::fromUtf8(resultados[k % 6]));
    // Both keys repeat data of this row, so a change of pupil, day or hour means building them
    // again.
    pon(*visitas, "EXPEDDIA", pupils::visitas::ClaveExpedDia(a.exped, dia));
    pon(*visitas, "DIAHORA", pupils::visitas::ClaveDiaHora(dia, hora));
    visitas->post();
    auto asiste = [&](const char* tipo, const QString& nombre, const QString& clave = {}) {
      if (nombre.isEmpty()) return;
      asistentes->append();
      pon(*asistentes, "NUM_VISITA", numero);
      pon(*asistentes, "EXPED", a.exped);
      pon(*asistentes, "TIPO", QLatin1String(tipo));
      pon(*asistentes, "NOMBRE", nombre.left(50));
      if (!clave.isEmpty()) pon(*asistentes, "CLAVE_PROF", clave);
      asistentes->post();
    };
    if (solicitante == QLatin1String("2")) asiste("2", a.padre);
    if (solicitante == QLatin1String("3")) asiste("3", a.madre);
    // For k = 0 the applicant is "2", so the father attends if his name is known, the pupil joins
    // because 0 is a multiple of 4, and the tutor comes if the group has one.
    if (solicitante == QLatin1String("1") || k % 4 == 0) asiste("1", a.nombre);
    const auto tutor = tutores.constFind(a.grupo);
    if (tutor != tutores.constEnd()) asiste("6", tutor->nombre, tutor->clave);
    if (k % 5 == 2) {
      const Profe& otro = profes[(k * 7) % profes.size()];
      // The extra teacher may turn out to be the tutor, who is already on the list and must not be
      // added twice.
      if (tutor == tutores.constEnd() || otro.clave != tutor->clave)
        asiste("5", otro.nombre, otro.clave);
    }
  };
  // Positions 4 to 27 are used, so the agenda must offer at least 28 hours. In the first loop k *
  // 68 / 60 stretches 60 visits over 67 school days, the last on 16 December 2026. The second puts
  // its eight visits two school days apart, from 11 to 29 January 2027.
  const QStringList horas = pupils::visitas::HorasAgenda();
  // The first term: from 15 September to the holidays, one visit a school day or so.
  for (int k = 0; k < 60; ++k)
    anade(diaLectivo(QDate(2026, 9, 15), k * 68 / 60), horas[4 + (k * 5) % 24], k, true);
  // Booked after the holidays.
  for (int k = 60; k < 68; ++k)
    anade(diaLectivo(QDate(2027, 1, 11), (k - 60) * 2), horas[4 + (k * 3) % 24], k, false);
}

}  // namespace tav::demo
