/*
 * Grades the defined evaluations after the first for the current pupils and, as a separate step,
 * works out and saves averages of the previous course. A pupil's evaluations are taken in turn,
 * extraordinary ones last, because they start from the key of the ordinary one. Failures depend on
 * numbers drawn from texts such as the pupil's number plus the subject. The grading routine asks
 * for each result through a callback, and the failures counted there decide promotion.
 */
#include "DemoEstadisticas.h"

#include <QSet>
#include <algorithm>
#include <memory>

#include "DemoAnosAnteriores.h"
#include "DemoNotas.h"
#include "common/Clipper.h"
#include "ContextoDemo.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "evaluation/MediasCursoAnterior.h"

namespace tav::demo {

using evaluation::ListasNotas;
using notas::Resultado;

namespace {

struct Evaluacion {
  QString clave, tipo;
};

QString texto(const data::TableDataset& ds, const char* campo) {
  return core::trimRight(ds.field(QString::fromLatin1(campo))->asString());
}

std::unique_ptr<data::TableDataset> abre(const data::Databases& bases, const QString& tabla) {
  return std::unique_ptr<data::TableDataset>(
      data::TableDataset::openOn(&bases, nullptr, data::kTavDatos, tabla));
}

// The evaluations of each level in stored order, the extraordinary ones last: they grade what
// the ordinary one left failed.
QHash<QString, QList<Evaluacion>> evaluacionesPorNivel(const data::Databases& bases) {
  QHash<QString, QList<Evaluacion>> porNivel;
  auto ds = abre(bases, QStringLiteral("EVALUACI"));
  ds->forEachRow([&] {
    porNivel[texto(*ds, "NIVEL")].append({texto(*ds, "CLAVE"), texto(*ds, "TIPO")});
    return true;
  });
  for (QList<Evaluacion>& l : porNivel)
    std::stable_partition(l.begin(), l.end(),
                          [](const Evaluacion& e) { return e.tipo != QLatin1String("E"); });
  return porNivel;
}

QSet<QString> repetidores(const data::Databases& bases) {
  QSet<QString> r;
  auto ds = abre(bases, QStringLiteral("ALUMNOS"));
  ds->forEachRow([&] {
    if (ds->field(QStringLiteral("REPITE"))->asBoolean()) r << texto(*ds, "EXPED");
    return true;
  });
  return r;
}

// How many subjects the pupil fails in the final evaluation: 0 for two in five, then fewer and
// fewer pupils with 1, 2, 3, 4, 5 and 7.
int suspensosFinales(const QString& exped) {
  // Counts the limits that r reaches: 75 has passed 40, 58 and 70, giving 3 failed subjects. From
  // 93 on all six are passed, and the return turns that 6 into 7.
  const int r = notas::Azar(exped + QStringLiteral("/perfil"));
  const int limites[] = {40, 58, 70, 80, 87, 93};
  int n = 0;
  while (n < int(std::size(limites)) && r >= limites[n]) ++n;
  return n == 6 ? 7 : n;
}

// The pupil's subjects from the weakest: the ones he fails come first.
QStringList porFlojas(const QString& exped, const ListasNotas& listas) {
  QStringList asigs = listas.ListaAsigMatricula;
  // The sort needs Azar to give the same number for the same text each time, or the comparison
  // would contradict itself. The key holds no evaluation, so the order of a pupil's subjects
  // doesn't change during the year.
  std::stable_sort(asigs.begin(), asigs.end(), [&](const QString& a, const QString& b) {
    return notas::Azar(exped + a) < notas::Azar(exped + b);
  });
  return asigs;
}

QString decisionPromocion(const notas::Alumno& a, int suspensos, bool repite) {
  if (notas::Azar(a.exped + QStringLiteral("/promo")) < 3) return {};
  // Only a pupil of course 4 with no failures gets G; with one or two he gets D or S like the
  // other courses. From three on the outcome depends on repeating: L for a repeater, N otherwise.
  if (suspensos == 0)
    return a.curso == QLatin1String("4") ? QStringLiteral("G") : QStringLiteral("S");
  if (suspensos <= 2)
    return notas::Azar(a.exped + QStringLiteral("/pend")) < 25 ? QStringLiteral("D")
                                                               : QStringLiteral("S");
  return repite ? QStringLiteral("L") : QStringLiteral("N");
}

}  // namespace

// Returns the sum of what the two Califica calls report; averages and decisions set through
// PoneMedia are not counted.
int EscribirAnoCompletoDemo(const QString& carpeta) {
  data::Databases bases;
  bases.setPath(data::kTavDatos, carpeta);
  const QHash<QString, QList<Evaluacion>> evaluaciones = evaluacionesPorNivel(bases);
  const QSet<QString> repiten = repetidores(bases);
  QHash<QString, QString> primeras;  // level + course: the evaluation graded already
  QHash<QString, ListasNotas> escalas;
  int escritas = 0;
  // The pupil whose years are told by hand keeps his current year as the first evaluation left
  // it: the multi-year tests work his certificate out from that story.
  const QString historial = AlumnoHistorial(carpeta);
  for (const notas::Alumno& a : notas::AlumnosEnCurso(bases)) {
    if (a.exped == historial) continue;
    // The first evaluation is looked up once per level and course. contains() tests the key, so an
    // empty answer is remembered too and not asked for again.
    const QString nivelCurso = a.nivel + QLatin1Char('/') + a.curso;
    if (!primeras.contains(nivelCurso))
      primeras[nivelCurso] = common::Clipper::EvalKeyByTypeForCourse(bases, data::kTavDatos,
                                                                     a.nivel, QString(), a.curso);
    const int finales = suspensosFinales(a.exped);
    QString ordinaria;
    for (const Evaluacion& e : evaluaciones.value(a.nivel)) {
      if (evaluation::MismaEvaluacion(e.clave, primeras.value(nivelCurso))) continue;
      const evaluation::EstadoEvaluacion estado =
          evaluation::LeeEstadoEvaluacion(bases, a.nivel, e.clave, a.curso);
      if (!estado.definida) continue;
      ListasNotas listas;
      if (!notas::PreparaEvaluacion(bases, a, e.clave, estado.fecha, escalas, listas)) continue;
      const QString expedEval = evaluation::ClaveExpedEval(a.exped, e.clave);
      const bool extra = e.tipo == QLatin1String("E");
      // Must come before any grading: the callbacks below give no grade to the subjects these
      // lists hold as already passed.
      if (extra)
        evaluation::CrearListasAsigAprobJunio(bases, evaluation::ClaveExpedEval(a.exped, ordinaria),
                                              listas);
      const evaluation::ReglasNotas reglas(listas, extra);

      // The weak subjects failed: all of them in the final evaluation, one more or one fewer
      // in the others; in the extraordinary one about half of what is left is passed.
      const bool final = e.tipo == QLatin1String("O");
      // The remainder less 1 is -1, 0 or 1, so finales 3 gives 2 to 4. With finales 0 it could be
      // -1, and mid(0, -1) returns the whole list: without max the best pupils would fail
      // everything.
      const int suspende =
          final ? finales
                : std::max(0, finales + notas::Azar(expedEval + QStringLiteral("/n")) % 3 - 1);
      const QStringList flojas = porFlojas(a.exped, listas).mid(0, suspende);
      // Counted from the results given and not taken from suspende, which can exceed the number of
      // subjects the pupil has.
      int suspensos = 0;
      escritas += notas::Califica(
          bases, QStringLiteral("ALUMNOT"), expedEval, reglas, [&](const QString& asig) {
            Resultado r;
            if (extra)
              r = listas.ListaAsigAprobJunio.contains(asig, Qt::CaseInsensitive)
                      ? Resultado::SinNota
                  : notas::Azar(expedEval + asig) < 45 ? Resultado::Suspenso
                                                       : Resultado::Aprobado;
            else
              r = flojas.contains(asig) ? Resultado::Suspenso : Resultado::Aprobado;
            if (r == Resultado::Suspenso) ++suspensos;
            return r;
          });
      // Pending subjects are drawn one by one, with no regard to the weak list, and don't add to
      // suspensos, so they leave the promotion decision unaffected.
      escritas += notas::Califica(
          bases, QStringLiteral("ALUMNOTP"), expedEval, reglas, [&](const QString& asig) {
            if (extra && listas.ListaAsigPtesAprobJunio.contains(asig, Qt::CaseInsensitive))
              return Resultado::SinNota;
            return notas::Azar(expedEval + asig) < (final ? 35 : 45) ? Resultado::Suspenso
                                                                     : Resultado::Aprobado;
          });
      const bool eso = a.nivel == QLatin1String("ESO");
      notas::PoneMedia(
          bases, expedEval, listas,
          final && eso ? decisionPromocion(a, suspensos, repiten.contains(a.exped)) : QString());
      // Set after the ordinary evaluation is graded, for the extraordinary one that follows in the
      // list to look up.
      if (final) ordinaria = e.clave;
    }
  }
  return escritas;
}

void EscribirMediasDemo(const core::InstallRoot& raiz, const QString& terminal,
                        const QString& carpeta, int ano, const QString& idCentro) {
  const auto contexto = ContextoDemo(raiz, terminal, carpeta, ano, idCentro);
  common::ContextoPrincipal& p = *contexto;
  const struct {
    const char* nivel;
    int curso;
  } cursos[] = {{"ESO", 2}, {"ESO", 3}, {"ESO", 4}, {"BACH", 2}};
  for (const auto& c : cursos) {
    evaluation::PeticionMedias peticion;
    peticion.Nivel = QString::fromLatin1(c.nivel);
    peticion.CursoActual = QString::number(c.curso);
    peticion.CursoAnterior = QString::number(c.curso - 1);
    // The routine's pupils include the lower courses; each course gets its own previous one.
    QStringList alumnos = evaluation::AlumnosDeMedia(p, peticion.Nivel, peticion.CursoActual);
    // For 3º ESO this takes the pupils listed for 2 out of those listed for 3, so they aren't
    // averaged again with course 2 as the previous one.
    for (const QString& e : evaluation::AlumnosDeMedia(p, peticion.Nivel, peticion.CursoAnterior))
      alumnos.removeAll(e);
    evaluation::GuardarMedias(
        p, evaluation::CalcularMediasCursoAnterior(p, peticion, alumnos).Alumnos);
  }
}

}  // namespace tav::demo
