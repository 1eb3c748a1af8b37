/*
 * Grades one evaluation for each attending pupil in the order a grade screen would: prepare the
 * scales, subjects and rows, write the missing grades, then store the average. The order matters,
 * since the rules are built from the lists that the preparation fills, and the average comes after
 * the grades are posted. Nothing is random: a hash of the pupil's key and the subject decides who
 * fails and with which code, so the same data give the same grades. Grades already present are
 * kept.
 */
#include "DemoNotas.h"

#include <memory>

#include "common/Clipper.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/TableDataset.h"

namespace tav::demo {

using data::TableDataset;
using evaluation::ListasNotas;

namespace {

QString texto(const TableDataset& ds, const char* campo) {
  return core::trimRight(ds.field(QString::fromLatin1(campo))->asString());
}

std::unique_ptr<TableDataset> abre(const data::Databases& bases, const QString& tabla,
                                   const QString& tag = {}) {
  return std::unique_ptr<TableDataset>(
      TableDataset::openOn(&bases, nullptr, data::kTavDatos, tabla, tag));
}

// A code of the scale: a failing one when `suspenso`, else a passing one; empty when the scale
// has none of that kind.
QString codigo(const evaluation::EscalaNotas& escala, bool suspenso, int tirada) {
  // `tirada` must not be negative, which `Azar` ensures with its 0 to 99: with three codes of the
  // wanted kind, 47 % 3 = 2 takes the third.
  QStringList elegibles;
  for (const QString& c : escala.codigos)
    if (escala.suspende(c) == suspenso) elegibles << c;
  return elegibles.isEmpty() ? QString() : elegibles.at(tirada % elegibles.size());
}

// English of the course before, pending for one pupil in eleven of the courses above the first.
void pendientesSiNoHay(const data::Databases& bases, const QList<notas::Alumno>& alumnos) {
  auto pendientes = abre(bases, QStringLiteral("ALUMASGP"));
  if (!pendientes->isEmpty()) return;
  for (const notas::Alumno& a : alumnos) {
    const int curso = a.curso.toInt();
    // A course that is not a number reads as 0 and is left out. Pupil 22 in course 3, for
    // instance, gets ING of course 2.
    if (curso < 2 || a.exped.toInt() % 11 != 0) continue;
    pendientes->append();
    pendientes->field(QStringLiteral("EXPED"))->setValue(a.exped);
    pendientes->field(QStringLiteral("ASIG"))->setValue(QStringLiteral("ING"));
    pendientes->field(QStringLiteral("CURSO"))->setValue(QString::number(curso - 1));
    pendientes->post();
  }
}

// About `porcentaje` in a hundred subjects failed, fixed by the pupil's key and the subject.
std::function<notas::Resultado(const QString&)> alAzar(const QString& clave, int porcentaje) {
  // The key is captured by value because the function outlives this call. With a percentage of 15,
  // the numbers 0 to 14 fail and 15 to 99 pass.
  return [clave, porcentaje](const QString& asig) {
    return notas::Azar(clave + asig) < porcentaje ? notas::Resultado::Suspenso
                                                  : notas::Resultado::Aprobado;
  };
}

}  // namespace

namespace notas {

QList<Alumno> AlumnosEnCurso(const data::Databases& bases) {
  QList<Alumno> alumnos;
  auto ds = abre(bases, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  ds->forEachRow([&] {
    if (texto(*ds, "BAJA").isEmpty())
      alumnos.append({texto(*ds, "EXPED"), texto(*ds, "NIVEL"), texto(*ds, "CURSO")});
    return true;
  });
  return alumnos;
}

// FNV-1a of the text.
int Azar(const QString& s) {
  // The 32-bit wraparound is part of the hash, so the type must stay unsigned and of that width.
  // The text "a" hashes to 3826002220 and gives 20. A change here alters which subjects fail and
  // which codes they get.
  quint32 h = 2166136261u;
  for (QChar c : s) h = (h ^ c.unicode()) * 16777619u;
  return int(h % 100u);
}

bool PreparaEvaluacion(const data::Databases& bases, const Alumno& a, const QString& claveEval,
                       const QDate& fecha, QHash<QString, ListasNotas>& escalas,
                       ListasNotas& listas) {
  if (!escalas.contains(a.nivel))
    evaluation::CreaListasCodigosNotas(bases, a.nivel, escalas[a.nivel]);
  // A copy, so that the pupil's subjects added next do not end up in the level's cached scales.
  listas = escalas.value(a.nivel);
  evaluation::CreaListaAsigMatricula(bases, a.exped, a.nivel, a.curso, listas);
  if (listas.ListaAsigMatricula.isEmpty() && listas.ListaAsigPendientes.isEmpty()) return false;
  evaluation::CreaFilasEvaluacion(bases, a.exped, claveEval, fecha, listas);
  return true;
}

int Califica(const data::Databases& bases, const QString& tabla, const QString& expedEval,
             const evaluation::ReglasNotas& reglas,
             const std::function<Resultado(const QString&)>& decide) {
  auto ds = abre(bases, tabla, QStringLiteral("EXPEDEVAL"));
  const bool pendiente = tabla == QLatin1String("ALUMNOTP");
  // The checks are connected before the first edit, so that each NOT1 written below passes through
  // them.
  if (pendiente)
    evaluation::ConectaValidacionAlumnotp(*ds, reglas);
  else
    evaluation::ConectaValidacionAlumnot(*ds, reglas);
  int escritas = 0;
  const QString buscada = core::trimRight(expedEval);
  for (ds->findNearest(buscada); !ds->eof() && !ds->isEmpty(); ds->next()) {
    // The tag keeps the rows of one evaluation together, so the first different key ends the walk;
    // this also covers a key that `findNearest` did not find exactly.
    if (texto(*ds, "EXPEDEVAL") != buscada) break;
    const QString asig = texto(*ds, "ASIG");
    if (!texto(*ds, "NOT1").isEmpty() ||
        (!pendiente && (reglas.listas.exenta(asig) || reglas.listas.convalidada(asig))))
      continue;
    const Resultado r = decide(asig);
    if (r == Resultado::SinNota) continue;
    // Subject and key are joined in the opposite order to `alAzar`, so the code chosen does not
    // hang on the same number that decided between pass and fail.
    const QString nota =
        codigo(reglas.listas.escala(1), r == Resultado::Suspenso, Azar(asig + expedEval));
    if (nota.isEmpty()) continue;
    ds->edit();
    ds->field(QStringLiteral("NOT1"))->setValue(nota);
    ds->post();
    ++escritas;
  }
  return escritas;
}

void PoneMedia(const data::Databases& bases, const QString& expedEval, const ListasNotas& listas,
               const QString& promo) {
  auto ficha = abre(bases, QStringLiteral("ALUMOBS"), QStringLiteral("EXPEDEVAL"));
  // Without a card there is nowhere to store the average, and the call ends quietly.
  if (!ficha->findKey(common::Clipper::PadR(expedEval, 9))) return;
  evaluation::PonNotaMedia(*ficha, evaluation::CalculaNota(bases, expedEval, listas));
  if (!promo.isEmpty()) ficha->field(QStringLiteral("PROMO"))->setValue(promo);
  ficha->post();
}

}  // namespace notas

int EscribirNotasDemo(const QString& carpeta) {
  data::Databases bases;
  bases.setPath(data::kTavDatos, carpeta);
  const QList<notas::Alumno> alumnos = notas::AlumnosEnCurso(bases);
  // Done before the loop, so that the preparation of each pupil can find the pending subjects
  // written here.
  pendientesSiNoHay(bases, alumnos);

  QHash<QString, ListasNotas> escalas;  // per level
  int escritas = 0;
  for (const notas::Alumno& a : alumnos) {
    const QString clave = common::Clipper::EvalKeyByTypeForCourse(bases, data::kTavDatos, a.nivel,
                                                                  QString(), a.curso);
    if (clave.isEmpty()) continue;
    const evaluation::EstadoEvaluacion estado =
        evaluation::LeeEstadoEvaluacion(bases, a.nivel, clave, a.curso);
    if (!estado.tablasEscribibles(false)) continue;
    ListasNotas listas;
    if (!notas::PreparaEvaluacion(bases, a, clave, estado.fecha, escalas, listas)) continue;
    const QString expedEval = evaluation::ClaveExpedEval(a.exped, clave);
    const evaluation::ReglasNotas reglas(listas);
    escritas +=
        notas::Califica(bases, QStringLiteral("ALUMNOT"), expedEval, reglas, alAzar(expedEval, 15));
    escritas += notas::Califica(bases, QStringLiteral("ALUMNOTP"), expedEval, reglas,
                                alAzar(expedEval, 40));
    notas::PoneMedia(bases, expedEval, listas);
  }
  return escritas;
}

}  // namespace tav::demo
