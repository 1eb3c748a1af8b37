#include "DemoFaltas.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "absences/NucleoFaltas.h"
#include "common/Clipper.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/TableDataset.h"

namespace tav::demo {

using data::TableDataset;

namespace {

constexpr int kAno = 2026;
constexpr int kDias = 5;   // Monday to Friday
constexpr int kHoras = 6;  // the school's six class hours

QString texto(const TableDataset& ds, const char* campo) {
  return core::trimRight(ds.field(QString::fromLatin1(campo))->asString());
}

std::unique_ptr<TableDataset> abre(const data::Databases& bases, const char* tabla,
                                   const char* tag = "") {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(
      &bases, nullptr, data::kTavDatos, QString::fromLatin1(tabla), QString::fromLatin1(tag)));
}

// A fixed number from 0 to 99 for a text (FNV-1a), the same on every machine.
int azar(const QString& s) {
  quint32 h = 2166136261u;
  for (QChar c : s) h = (h ^ c.unicode()) * 16777619u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return int(h % 100u);
}

// The holidays of Madrid in the school year, when the table has none yet.
void escribirNoLectivos(const data::Databases& bases) {
  auto nolect = abre(bases, "NOLECT");
  if (!nolect->isEmpty()) return;
  const struct {
    QDate desde, hasta;
    const char* texto;
  } periodos[] = {
      {QDate(kAno, 10, 12), QDate(kAno, 10, 12), "Fiesta Nacional de España"},
      {QDate(kAno, 11, 2), QDate(kAno, 11, 2), "Todos los Santos (trasladado)"},
      {QDate(kAno, 12, 7), QDate(kAno, 12, 8), "Constitución e Inmaculada"},
      {QDate(kAno, 12, 23), QDate(kAno + 1, 1, 7), "Vacaciones de Navidad"},
      {QDate(kAno + 1, 2, 26), QDate(kAno + 1, 3, 1), "Días no lectivos de febrero"},
      {QDate(kAno + 1, 3, 19), QDate(kAno + 1, 3, 19), "San José"},
      {QDate(kAno + 1, 3, 25), QDate(kAno + 1, 4, 4), "Semana Santa"},
      {QDate(kAno + 1, 5, 1), QDate(kAno + 1, 5, 3), "Fiesta del Trabajo y Comunidad de Madrid"},
  };
  for (const auto& p : periodos) {
    nolect->append();
    nolect->field(QStringLiteral("DESDENL"))->setValue(p.desde);
    nolect->field(QStringLiteral("HASTANL"))->setValue(p.hasta);
    nolect->field(QStringLiteral("TEXTONL"))->setValue(QString::fromUtf8(p.texto));
    nolect->post();
  }
}

struct Asignacion {
  QString asig, turno, nivel, curso, grupo, clave;
  int horas;
};

// A weekly timetable from the teachers' subjects, when the table has none yet: each group's
// lessons spread over the week, a teacher never in two places at once; subjects taken as
// alternatives may share an hour of the group.
void escribirHorario(const data::Databases& bases) {
  auto clasprof = abre(bases, "CLASPROF");
  if (!clasprof->isEmpty()) return;
  std::vector<Asignacion> asignaciones;
  {
    auto profasig = abre(bases, "PROFASIG");
    profasig->forEachRow([&] {
      const double horas = profasig->field(QStringLiteral("HORAS"))->asFloat();
      asignaciones.push_back({texto(*profasig, "ASIGNATURA"), texto(*profasig, "TURNO"),
                              texto(*profasig, "NIVEL"), texto(*profasig, "CURSO"),
                              texto(*profasig, "GRUPO"), texto(*profasig, "CLAVE"),
                              std::max(1, int(horas + 0.5))});
      return true;
    });
  }
  QSet<QString> profesorOcupado;          // clave + slot
  QHash<QString, std::array<int, kDias * kHoras>> grupoOcupado;  // lessons per slot of a group
  for (const Asignacion& a : asignaciones) {
    const QString grupo = a.turno + a.nivel + a.curso + a.grupo;
    auto& ocupado = grupoOcupado[grupo];  // a new group starts with every hour free
    QSet<int> diasUsados;
    for (int h = 0; h < a.horas; ++h) {
      // The least used hour of the group on a day not used yet by the subject, if any.
      int mejor = -1;
      for (int pasada = 0; pasada < 2 && mejor < 0; ++pasada)
        for (int s = 0; s < kDias * kHoras; ++s) {
          const int dia = s % kDias;
          if (pasada == 0 && diasUsados.contains(dia)) continue;
          if (profesorOcupado.contains(a.clave + QString::number(s))) continue;
          if (mejor < 0 || ocupado[std::size_t(s)] < ocupado[std::size_t(mejor)]) mejor = s;
        }
      if (mejor < 0) break;
      ++ocupado[std::size_t(mejor)];
      profesorOcupado.insert(a.clave + QString::number(mejor));
      diasUsados.insert(mejor % kDias);
      const int dia = mejor % kDias + 1, hora = mejor / kDias + 1;
      using common::Clipper::PadL;
      using common::Clipper::PadR;
      clasprof->append();
      clasprof->field(QStringLiteral("CLAVE"))->setValue(a.clave);
      clasprof->field(QStringLiteral("CLAVEDH"))
          ->setValue(PadR(a.clave, 4) + PadL(QString::number(dia), 2) +
                     PadL(QString::number(hora), 2));
      clasprof->field(QStringLiteral("ASIGNATURA"))->setValue(a.asig);
      clasprof->field(QStringLiteral("TURNO"))->setValue(a.turno);
      clasprof->field(QStringLiteral("NIVEL"))->setValue(a.nivel);
      clasprof->field(QStringLiteral("CURSO"))->setValue(a.curso);
      clasprof->field(QStringLiteral("GRUPOS"))->setValue(a.grupo);
      clasprof->field(QStringLiteral("GRUPODOC"))->setValue(QStringLiteral("DD"));
      clasprof->field(QStringLiteral("SESIONES"))->setValue(1.0);
      clasprof->post();
    }
  }
}

bool enPeriodos(const QList<std::pair<QDate, QDate>>& periodos, const QDate& d) {
  for (const auto& [desde, hasta] : periodos)
    if (desde <= d && d <= hasta) return true;
  return false;
}

struct Alumno {
  QString exped;
  QStringList asignaturas;
  bool nocturno = false;  // an adult of the evening shift
};

}  // namespace

int EscribirFaltasDemo(const QString& carpeta) {
  data::Databases bases;
  bases.setPath(data::kTavDatos, carpeta);
  escribirNoLectivos(bases);
  escribirHorario(bases);

  // The term's school days: Monday to Friday (the demo's year teaches on neither Saturday nor
  // Sunday) outside the holidays.
  QList<std::pair<QDate, QDate>> periodos;
  {
    auto nolect = abre(bases, "NOLECT");
    nolect->forEachRow([&] {
      periodos.append({nolect->field(QStringLiteral("DESDENL"))->asDate(),
                       nolect->field(QStringLiteral("HASTANL"))->asDate()});
      return true;
    });
  }
  QList<QDate> dias;
  for (QDate d(kAno, 9, 8); d < QDate(kAno, 12, 23); d = d.addDays(1))
    if (d.dayOfWeek() <= 5 && !enPeriodos(periodos, d)) dias << d;

  QList<Alumno> alumnos;
  {
    auto ds = abre(bases, "ALUMNOS", "EXPED");
    auto asg = abre(bases, "ALUMASG", "EXPED");
    ds->forEachRow([&] {
      if (!texto(*ds, "BAJA").isEmpty()) return true;
      Alumno a{texto(*ds, "EXPED"), {}, texto(*ds, "TURNO") == QLatin1String("N")};
      asg->findNearest(a.exped);
      for (; !asg->eof() && !asg->isEmpty() && texto(*asg, "EXPED") == a.exped; asg->next())
        a.asignaturas << texto(*asg, "ASIG");
      if (!a.asignaturas.isEmpty()) alumnos << a;
      return true;
    });
  }

  auto faltasa = absences::AbreFaltasa(bases, false);
  int filas = 0;
  auto pon = [&](const QString& exped, const QDate& dia, const QString& asig, const QString& c) {
    if (absences::GuardaCodigo(*faltasa, exped, dia, asig, c) == absences::CambioFalta::Anadida)
      ++filas;
  };
  for (const Alumno& a : alumnos) {
    // Adults who work miss more lessons: none of the evening shift is in the steadiest profile.
    const int perfil = azar(a.exped + QStringLiteral("perfil")) / (a.nocturno ? 4 : 1);
    // Chances per school day, in tenths of a percent: a lesson missed, a whole day missed.
    const int leccion = perfil < 5 ? 250 : perfil < 25 ? 40 : 8;
    const int diaEntero = perfil < 5 ? 25 : perfil < 25 ? 8 : 2;
    for (const QDate& dia : dias) {
      const QString semilla = a.exped + dia.toString(QStringLiteral("yyyyMMdd"));
      const int tirada = azar(semilla) * 10 + azar(semilla + QStringLiteral("b")) / 10;
      const int eleccion = azar(semilla + QStringLiteral("c"));
      const QString asig = a.asignaturas.at(eleccion % a.asignaturas.size());
      if (tirada < diaEntero) {
        // A whole day: six lessons of his subjects, justified three times in four.
        const QString codigo = eleccion % 4 == 0 && perfil < 25 ? QStringLiteral("1")
                                                                 : QStringLiteral("J");
        for (int i = 0; i < std::min<int>(kHoras, int(a.asignaturas.size())); ++i)
          pon(a.exped, dia, a.asignaturas.at((eleccion + i) % a.asignaturas.size()), codigo);
      } else if (tirada < diaEntero + leccion) {
        // One lesson: mostly unjustified, sometimes late, now and then sent out of class.
        const QString codigo = eleccion < 55   ? QStringLiteral("1")
                               : eleccion < 80 ? QStringLiteral("R")
                               : eleccion < 92 ? QStringLiteral("J")
                               : eleccion < 97 ? QStringLiteral("2")
                                               : QStringLiteral("E");
        pon(a.exped, dia, asig, codigo);
      }
    }
  }
  return filas;
}

}  // namespace tav::demo
