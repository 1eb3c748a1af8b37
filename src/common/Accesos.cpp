/*
 * Decides what the signed-in user may open, from the text lists of rights kept in the shared
 * context. Lists of codes and of groups are first parsed into whole, upper-cased entries, and the
 * checks then look for an exact entry. The context's lists are parsed again at each question, so a
 * change to them counts from the next one. Teaching assignments work differently: one function
 * reads them from PROFASIG, and the caller hands the result to AsignacionPermitida.
 */
#include "common/Accesos.h"

#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "ui/Forms.h"

namespace tav::common {

QStringList CodigosDeLista(const QString& lista) {
  static const QRegularExpression separadores(QStringLiteral("[,\\s]+"));
  QStringList codigos;
  for (const QString& c : lista.split(separadores, Qt::SkipEmptyParts)) {
    const QString codigo = c.trimmed().toUpper();
    if (!codigo.isEmpty() && !codigos.contains(codigo)) codigos << codigo;
  }
  return codigos;
}

QString NormalizaListaCodigos(const QString& lista) {
  QString normalizada;
  // Each code gets its comma, the last one too, so "f, el f" becomes "F,EL,", an empty list stays
  // empty and a second pass changes nothing.
  for (const QString& c : CodigosDeLista(lista)) normalizada += c + QLatin1Char(',');
  return normalizada;
}

int NivelAcceso(const ContextoPrincipal& p, const QString& Codigo) {
  // Whole codes only, whatever the spacing, line breaks, case or trailing comma of the stored
  // lists: a denial written "F, EL" must deny EL, and a code never matches inside another.
  const QString codigo = Codigo.trimmed().toUpper();
  // CodigosDeLista drops empty pieces, so a blank code could be in neither list; the answer is
  // given without parsing them.
  if (codigo.isEmpty()) return AccesoTotal;
  // Must be tested before AccesLect: with "F,EL" denied and "EL,P" read-only, EL gives 1 and P
  // gives 2.
  if (CodigosDeLista(p.Accesos).contains(codigo)) return SinAcceso;
  if (CodigosDeLista(p.AccesLect).contains(codigo)) return AccesoLectura;
  return AccesoTotal;
}

void SoloLectura(int Nivel, QObject* Form) {
  // SinAcceso also returns here and leaves the form as it is, so refusing to open it is up to the
  // caller.
  if (Nivel != AccesoLectura || !Form) return;
  tav::ui::makeReadOnly(Form);
}

namespace {

// Drops inner blanks as well as outer ones, so "1 a" equals "1A". Stored lists and the values
// asked about must both pass through here, or they would not compare equal.
QString SinBlancos(const QString& texto) {
  QString limpio;
  for (const QChar c : texto)
    if (!c.isSpace()) limpio += c.toUpper();
  return limpio;
}

}  // namespace

std::optional<QStringList> GruposDeLista(const QString& lista) {
  // Anchored at the start, so each group must begin where the last one ended, after optional
  // commas. A field may be empty but cannot hold a comma or parenthesis, which keeps one group
  // from running into the next.
  static const QRegularExpression grupo(
      QStringLiteral("^,*G\\(([^(),]*),([^(),]*),([^(),]*),([^(),]*)\\)"));
  QString resto = SinBlancos(lista);
  QStringList grupos;
  while (!resto.isEmpty()) {
    const QRegularExpressionMatch m = grupo.match(resto);
    if (!m.hasMatch()) {
      if (resto.count(QLatin1Char(',')) == resto.size()) break;  // commas after the last group
      // One bad piece voids the groups already read: "G(M,ESO,1,A)X" gives nothing, not one group.
      return std::nullopt;
    }
    const QString g = QStringLiteral("G(%1,%2,%3,%4)")
                          .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
    if (!grupos.contains(g)) grupos << g;
    resto = resto.mid(m.capturedLength());
  }
  return grupos;
}

QString NormalizaListaGrupos(const QString& lista) {
  const auto grupos = GruposDeLista(lista);
  // An invalid text must stay invalid: if it became empty, GrupoPermitido would take it as no
  // restriction.
  return grupos ? grupos->join(QString()) : lista;
}

bool GrupoPermitido(const ContextoPrincipal& p, const QString& Turno, const QString& Nivel,
                    const QString& Curso, const QString& Grupo) {
  const auto grupos = GruposDeLista(p.Grupos);
  // No value and an empty list mean opposite things: the first is a text that could not be read,
  // the second a user without limits.
  if (!grupos) return false;
  if (grupos->isEmpty()) return true;
  // Whole groups compared: one group never matches inside another.
  const QString grupo =
      QStringLiteral("G(%1,%2,%3,%4)")
          .arg(SinBlancos(Turno), SinBlancos(Nivel), SinBlancos(Curso), SinBlancos(Grupo));
  return grupos->contains(grupo);
}

bool AsignacionPermitida(const QStringList& asignaciones, const QString& Turno,
                         const QString& Nivel, const QString& Curso, const QString& Grupo,
                         const QString& Asignatura) {
  if (asignaciones.isEmpty()) return true;
  // The parts must be joined in the order AsignacionesDeProfesores uses: M, ESO, 1, A and MAT give
  // "MESO1AMAT".
  const QString clave = Turno.trimmed() + Nivel.trimmed() + Curso.trimmed() + Grupo.trimmed() +
                        Asignatura.trimmed();
  return asignaciones.contains(clave, Qt::CaseInsensitive);
}

QStringList AsignacionesDeProfesores(const data::Databases& bases, const QString& baseDatos,
                                     const QString& Profes) {
  QSet<QString> codigos;
  for (const QString& c : Profes.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) codigos.insert(c.trimmed());
  // Opened before the test for no teachers, so an unreadable PROFASIG throws even when Profes is
  // empty.
  auto profasig =
      data::openTable(bases, baseDatos, QStringLiteral("PROFASIG"), QStringLiteral("CLAVE"));
  QStringList lista;
  if (codigos.isEmpty()) return lista;
  const int iClave = profasig->field(QStringLiteral("CLAVE"))->index();
  const int iTurno = profasig->field(QStringLiteral("TURNO"))->index();
  const int iNivel = profasig->field(QStringLiteral("NIVEL"))->index();
  const int iCurso = profasig->field(QStringLiteral("CURSO"))->index();
  const int iGrupo = profasig->field(QStringLiteral("GRUPO"))->index();
  const int iAsig = profasig->field(QStringLiteral("ASIGNATURA"))->index();
  for (int fila = 0; fila < profasig->rowCount(); ++fila) {
    auto valor = [&](int campo) {
      return tav::core::trimRight(profasig->valueAt(fila, campo).toString());
    };
    if (!codigos.contains(valor(iClave).trimmed())) continue;
    const QString nivel = valor(iNivel), curso = valor(iCurso), grupo = valor(iGrupo);
    // A row without level, course or group names no class. A blank shift or subject does not drop
    // the row.
    if (nivel.trimmed().isEmpty() || curso.trimmed().isEmpty() || grupo.trimmed().isEmpty())
      continue;
    lista << valor(iTurno) + nivel + curso + grupo + valor(iAsig);
  }
  return lista;
}

bool DepartamentoPermitido(const ContextoPrincipal& p, const QString& Codigo) {
  // Only a text with no characters lifts the limit. A lone "," splits into no codes, so the loop
  // finds nothing and the answer is false.
  if (p.Departs.isEmpty()) return true;
  // Whole codes of the comma list: department "IN" must not pass because "ING" is allowed.
  const auto codigos = p.Departs.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& c : codigos)
    if (c.trimmed() == Codigo.trimmed()) return true;
  return false;
}

}  // namespace tav::common
