/*
 * Prints the subjects of a study plan with a single mark column, optionally split by a list of
 * areas. PreparaEtiquetas fixes the mode and the list before the base step, and these two values
 * then steer the rest: the headings in ColocaElementos, the choice of pupils in
 * FiltroDiversificacion and the choice of subjects in RellenaEtiqueta. The cells are reached
 * through the index lists filled during layout, so layout comes before filling.
 */
#include "labels/TEtiqEso.h"

namespace tav::labels {

TEtiqEso::TEtiqEso(const ContextoEtiquetas& contexto)
    : TEtiqBase(contexto, QStringLiteral("ETIQESO")) {}

// The form comes back already prepared, and the caller owns it.
std::unique_ptr<TEtiqBase> CrearEso(const ContextoEtiquetas& contexto) {
  auto form = std::make_unique<TEtiqEso>(contexto);
  form->PreparaEtiquetas(contexto.areasModo, contexto.areasTexto);
  return form;
}

void TEtiqEso::PreparaEtiquetas(int modo, const QString& areas) {
  // First year prints every subject, whatever the dialog holds.
  const bool conAreas = Seleccion.Tipo == 3 || Seleccion.Tipo == 4;
  // For kinds other than 3 and 4 the mode falls back to 0, which also turns off the pupil filter
  // and the subject filter below.
  modo_ = conAreas ? modo : 0;
  // The commas at both ends let EsArea search for whole codes: "A,B" becomes ",A,B,", where ",A,"
  // is found, while a code AB in the list would not match a search for A.
  areas_ = QLatin1Char(',') + (conAreas ? areas : QString()) + QLatin1Char(',');
  TEtiqBase::PreparaEtiquetas();
}

bool TEtiqEso::EsArea(const QString& asig) const {
  return areas_.contains(QLatin1Char(',') + asig + QLatin1Char(','));
}

bool TEtiqEso::FiltroDiversificacion(const Alumno& a) const {
  // Modes 0 and 1 let every pupil through; in mode 2 one enrolled area is enough, and the search
  // ends there.
  if (modo_ != 2) return true;
  for (const Matricula& m : Asignaturas(a.value(QStringLiteral("EXPED"))))
    if (EsArea(m.asig)) return true;
  return false;
}

void TEtiqEso::ColocaElementos() {
  const int tipo = Seleccion.Tipo;
  const bool complementaria = modo_ == 2 && (tipo == 3 || tipo == 4);
  // Picks the text by kind: 2 takes the first key, 3 the second, and any other kind the third.
  const auto porTipo = [&](const char* t2, const char* t3, const char* t4) {
    return TextoEtiqueta(QString::fromLatin1(tipo == 2 ? t2 : tipo == 3 ? t3 : t4));
  };
  Lineas("");
  TamanoLetra = 11;
  PonEtiqueta(TextoEtiqueta(QStringLiteral("T1")), kCentro, 0, 1, 120, 5);
  TamanoLetra = 10;
  PonEtiqueta(complementaria ? TextoEtiqueta(QStringLiteral("T5")) : porTipo("T2", "T3", "T4"),
              kCentro, 0, 7, 120, 5);
  TamanoLetra = 9;
  frase_ = PonEtiqueta(TextoEtiqueta(QStringLiteral("T6")), kIzquierda, 10, 15, 110, 5);
  PonEtiqueta(complementaria ? TextoEtiqueta(QStringLiteral("T10")) : porTipo("T7", "T8", "T9"),
              kIzquierda, 5, 20, 120, 5);
  PonEtiqueta(TextoEtiqueta(QStringLiteral("T11")), kIzquierda, 5, 25, 120, 5);
  Lineas("TBLR");
  PonEtiqueta(TextoEtiqueta(QStringLiteral("T12")), kCentro, 1, 30, 69, 5);
  Lineas("TBR");
  PonEtiqueta(TextoEtiqueta(QStringLiteral("T13")), kCentro, 70.2, 30, 49, 5);
  asignatura_.clear();
  nota_.clear();
  // Row r sits at 30 + 5 * r: the first at 35, under the heads, and the fifteenth at 105, ending
  // at 110, clear of the text at 120.
  for (int r = 1; r <= kFilas; ++r) {
    Lineas("LBR");
    asignatura_ << PonEtiqueta({}, kIzquierda, 1, 30 + 5 * r, 69, 5);
    Lineas("BR");
    nota_ << PonEtiqueta({}, kCentro, 70, 30 + 5 * r, 49, 5);
  }
  Lineas("");
  PonEtiqueta(TextoEtiqueta(QStringLiteral("T14")), kCentro, 1, 120, 119, 5);
  PonEtiqueta(TextoEtiqueta(QStringLiteral("T15")), kCentro, 1, 130, 59, 5);
  PonEtiqueta(TextoEtiqueta(QStringLiteral("T16")), kCentro, 60, 130, 59, 5);
  const QString fdo = TextoEtiqueta(QStringLiteral("T17")) + QLatin1Char(' ');
  PonEtiqueta(fdo + Centro(QStringLiteral("DIRECTOR")), kCentro, 1, 160, 59, 5);
  PonEtiqueta(fdo + Centro(QStringLiteral("SECRETARIO")), kCentro, 60, 160, 59, 5);
}

void TEtiqEso::RellenaEtiqueta(const Alumno& a) {
  const QString exped = a.value(QStringLiteral("EXPED"));
  Rellena(frase_, QStringList{TextoEtiqueta(QStringLiteral("T6")), a.value(QStringLiteral("NOMBRE")),
                              a.value(QStringLiteral("TTO")), a.value(QStringLiteral("APELLIDO1")),
                              a.value(QStringLiteral("APELLIDO2"))}
                      .join(QLatin1Char(' ')));
  // All rows are blanked first, because the loop below writes only as many as this pupil has
  // subjects to print.
  for (int r = 0; r < kFilas; ++r) {
    Rellena(asignatura_[r], {});
    Rellena(nota_[r], {});
  }
  const QVector<Matricula> matricula = Asignaturas(exped);
  int r = 0;
  for (const AsignaturaPlan& p :
       Plan(a.value(QStringLiteral("NIVEL")) + a.value(QStringLiteral("CURSO")))) {
    // Subjects past the fifteenth printed one are dropped without notice.
    if (r >= kFilas) break;
    if (!p.verActas) continue;
    // With area A and subjects A and C, mode 1 prints just C and mode 2 just A; mode 0 passes
    // both.
    if ((modo_ == 1 && EsArea(p.codigo)) || (modo_ == 2 && !EsArea(p.codigo))) continue;
    const Matricula* m = MatriculaDe(matricula, p.codigo);
    // The subject is skipped when the pupil is not enrolled in it or the enrolment is cancelled; m
    // must not be used before this check.
    if (!m || m->anulada) continue;
    Rellena(asignatura_[r], QLatin1Char(' ') + NombreAsignatura(p.codigo));
    if (m->exenta == QLatin1String("E"))
      Rellena(nota_[r], QStringLiteral("Exento/a"));
    else if (m->exenta == QLatin1String("C"))
      Rellena(nota_[r], QStringLiteral("Convalidada"));
    else if (const QString nota = TextoNota(exped, Seleccion.EvalJunio, p.codigo);
             !nota.isEmpty())
      Rellena(nota_[r], QLatin1Char(' ') + nota);
    // The row advances even when the mark is empty, so a subject without a mark still shows its
    // name.
    ++r;
  }
}

}  // namespace tav::labels
