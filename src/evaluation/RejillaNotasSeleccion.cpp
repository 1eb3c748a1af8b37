// What a grid is chosen from: the contents, the code lists, the subject strings and the levels
// and courses of the year.
#include <algorithm>
#include <map>

#include "RejillaNotas.h"
#include "RejillaNotasCampos.h"
#include "common/Clipper.h"
#include "data/Rows.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::TableDataset;

// The order follows the content numbers counted from 1: the eighth text is the general comments,
// content 8. Moving an entry would break that match.
QStringList ContenidosEvaluacion() {
  return {QStringLiteral("Nota Actas"),
          QStringLiteral("Nota II"),
          QStringLiteral("Nota III"),
          QStringLiteral("Nota IV"),
          QStringLiteral("Nota V"),
          QStringLiteral("Nota Recuper."),
          QStringLiteral("Obs. por Asignat."),
          QStringLiteral("Obs.Coment.Grales.")};
}

// The two kinds of observations have fixed headings, returned without the prefix. A grade's
// heading is looked up in TEXTOS by key: content 2 asks for "NOTA2", and content kTiposNota for
// "RECUPERACIÓN". When the text is missing or blank, the key itself serves as the heading, after
// the prefix.
QString EncabezadoContenido(const data::Databases& bases, int tipoContenido,
                            const QString& prefijo) {
  if (tipoContenido == kContenidoObs) return QStringLiteral("OBSERVACIONES POR ASIGNATURA");
  if (tipoContenido == kContenidoGeneral)
    return QStringLiteral("OBSERVACIONES Y COMENTARIOS GENERALES");
  const QString clave = tipoContenido == kTiposNota ? QStringLiteral("RECUPERACIÓN")
                                                    : QStringLiteral("NOTA%1").arg(tipoContenido);
  auto textos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("TEXTOS"), QStringLiteral("TEXTODEF"));
  const QString propio = AllTrim(
      textos->lookup(QStringLiteral("TEXTODEF"), clave, QStringLiteral("TEXTO")).toString());
  return prefijo + (propio.isEmpty() ? clave : propio);
}

// ---- code lists ----

void CreaListasCodNotas(const data::Databases& bases, const QString& nivel,
                        CodigosRejilla& codigos) {
  CreaListasCodigosNotas(bases, nivel, codigos.listas);
  auto lista = [&](const char* tabla, const char* campo, QStringList& destino, bool blanco) {
    // Cleared first, so calling again for another level replaces the codes instead of adding to
    // them.
    destino.clear();
    // A single blank comes first in the lists of promotions and councils, so that "no code" can be
    // picked there; the comments go without it.
    if (blanco) destino << QStringLiteral(" ");
    auto ds = data::openTable(bases, data::kTavDatos, QString::fromLatin1(tabla), {});
    ds->forEachRow([&] {
      destino << data::text(*ds, QString::fromLatin1(campo));
      return true;
    });
  };
  lista("COMENTAR", "ABREVCOM", codigos.comentarios, false);
  lista("PROMO", "CODIGO", codigos.promociones, true);
  lista("CONSEJO", "CODIGO", codigos.consejos, true);
}

// ---- subject strings ----

bool AsigEnCadena(const QString& codigo, const QString& cadena) {
  // Subject strings are codes of four characters set end to end. Trimming can shorten the last
  // code, so its blanks are put back before the search: "MAT LEN" has 7 characters, gets 4 - 7 + 4
  // = 1 blank, and "LEN " is found. With 8 characters the sum gives 4 blanks, which do no harm. An
  // empty string becomes four blanks, where no real code is found.
  const QString l = AllTrim(cadena);
  const int n = int(l.size());
  // Int(n / 4) * 4 - n + 4 blanks: the last code's trailing blanks, 4 after a whole code.
  const QString completa = l + QString(n / 4 * 4 - n + 4, QLatin1Char(' '));
  return completa.contains(PadR(codigo, 4));
}

QString NombreRejilla(const QString& apellido1, const QString& apellido2, const QString& nombre) {
  return AllTrim(apellido1) + QStringLiteral(" ") + AllTrim(apellido2) + QStringLiteral(", ") +
         AllTrim(nombre);
}

// ---- selection ----

QStringList NivelesDe(const data::Databases& bases) {
  QStringList niveles;
  auto ds =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVELES"), QStringLiteral("NIVELES"));
  ds->forEachRow([&] {
    niveles << data::text(*ds, QStringLiteral("NIVELES"));
    return true;
  });
  return niveles;
}

QStringList CursosDe(const data::Databases& bases, const QString& nivel) {
  QStringList cursos;
  auto ds =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  // The level is trimmed once here, as it may come padded from a box or a field.
  const QString buscado = AllTrim(nivel);
  ds->forEachRow([&] {
    if (data::text(*ds, QStringLiteral("NIVEL")) == buscado) cursos << data::text(*ds, kCurso);
    return true;
  });
  // Sorted as text, not as numbers: "10" would come before "2".
  cursos.sort();
  return cursos;
}

// Without a course, the level's evaluations come in the order of the table walk. With one, only
// those that have an entry for that course in EVALDATE are kept, and they are sorted by key.
QStringList EvaluacionesDe(const data::Databases& bases, const QString& nivel,
                           const QString& curso) {
  auto ds =
      data::openTable(bases, data::kTavDatos, QStringLiteral("EVALUACI"), QStringLiteral("NIVEL"));
  std::unique_ptr<TableDataset> fechas;
  if (!curso.isEmpty())
    fechas = data::openTable(bases, data::kTavDatos, QStringLiteral("EVALDATE"),
                             QStringLiteral("NIVEVALCUR"));
  const QString buscado = AllTrim(nivel);
  QList<std::pair<QString, QString>> evaluaciones;  // order, description
  ds->forEachRow([&] {
    if (data::text(*ds, QStringLiteral("NIVEL")) != buscado) return true;
    // The EVALDATE key is NIVELCLAVE padded to 8 characters followed by the course, so the course
    // must start at the ninth. A null answer means no entry, and the evaluation is passed over.
    if (fechas &&
        fechas
            ->lookup(QStringLiteral("NIVEVALCUR"),
                     PadR(data::text(*ds, QStringLiteral("NIVELCLAVE")), 8) + AllTrim(curso),
                     QStringLiteral("NIVEVALCUR"))
            .isNull())
      return true;
    // Zeros in front make the text order agree with the numeric one: "2" becomes "002" and "10"
    // becomes "010", where the bare texts would sort the other way round.
    evaluaciones.append({common::Clipper::Right(
                             QStringLiteral("000") + data::text(*ds, QStringLiteral("CLAVE")), 3),
                         data::text(*ds, QStringLiteral("DESCRIPCIO"))});
    return true;
  });
  // The sort is stable, so evaluations with equal keys keep their table order.
  if (fechas)
    std::stable_sort(evaluaciones.begin(), evaluaciones.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList out;
  for (const auto& e : evaluaciones) out << e.second;
  return out;
}

// Builds the string of subjects passed in the ordinary evaluation, in the form that AsigEnCadena
// reads: each code is padded to four characters, so "MAT" and "LEN" give "MAT LEN ". A null curso
// takes the rows of every course.
QString CadenaAprobadasJunio(TableDataset& notas, const QString& exped, const QString& ordinaria,
                             int n, const EscalaNotas& escala, const QString* curso) {
  // Only NOT1 to NOT followed by kTiposNota are grade fields; any other number gives an empty
  // string, that is, nothing passed.
  if (n < 1 || n > kTiposNota) return {};
  QString cadena;
  const QString campo = QStringLiteral("NOT%1").arg(n);
  for (TableDataset& registro :
       data::walk(notas, kExpedEval, PadR(exped, 6) + PadR(ordinaria, 3))) {
    if (curso && data::text(registro, kCurso) != AllTrim(*curso)) continue;
    if (escala.aprueba(data::text(registro, campo))) cadena += PadR(data::text(registro, kAsig), 4);
  }
  return cadena;
}

// Gathers everything in one pass over the level's rows. nivelDefinido turns true with the first
// row of the level, even if no description matches; claveEval then stays empty, so callers must
// look at both.
EvaluacionElegida EligeEvaluacion(const data::Databases& bases, const QString& nivel,
                                  const QString& curso, const QString& descripcion) {
  EvaluacionElegida e;
  auto ds =
      data::openTable(bases, data::kTavDatos, QStringLiteral("EVALUACI"), QStringLiteral("NIVEL"));
  const QString buscado = AllTrim(nivel);
  ds->forEachRow([&] {
    if (data::text(*ds, QStringLiteral("NIVEL")) != buscado) return true;
    e.nivelDefinido = true;
    const QString clave = data::text(*ds, QStringLiteral("CLAVE"));
    if (AllTrim(data::text(*ds, QStringLiteral("DESCRIPCIO"))) == AllTrim(descripcion)) {
      // Padded to three characters because the grade tables are searched by the pupil's number in
      // six characters followed by this key.
      e.claveEval = PadR(clave, 3);
      e.estado = LeeEstadoEvaluacion(bases, nivel, clave, curso);
    }
    const QString tipo = data::text(*ds, QStringLiteral("TIPO"));
    // The ordinary and extraordinary keys are taken from any row of the level, whichever
    // evaluation was chosen, so this must stay outside the description test.
    if (tipo == QLatin1String("O")) e.claves.ClaveEvalOrdinaria = PadR(clave, 3);
    if (tipo == QLatin1String("E")) e.claves.ClaveEvalExtraordinaria = PadR(clave, 3);
    return true;
  });
  return e;
}

}  // namespace tav::evaluation
