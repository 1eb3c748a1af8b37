/*
 * Places and fills a grade table with one subject column and two mark columns. ColocaTabla creates
 * the cells and stores their indices in three parallel lists, and the other methods reach the
 * cells through PonFila, so ColocaTabla must run before them. A form clears the rows, puts its
 * current subjects one by one and may then add the pending ones.
 */
#include "labels/TEtiqDosConvocatorias.h"

namespace tav::labels {

void TEtiqDosConvocatorias::ColocaTabla(int primera) {
  // Text keys count from primera: with 8, texto(0) is T8 and the last one used, texto(7), is T15.
  // A form must keep these eight keys together and in order.
  const auto texto = [&](int desde) {
    return TextoEtiqueta(QStringLiteral("T%1").arg(primera + desde));
  };
  TamanoLetra = 8;
  Lineas("TBLR");
  PonEtiqueta(texto(0), kCentro, 60, 34, 59, 4);
  PonEtiqueta(texto(1), kCentro, 1, 38, 59, 8);
  Lineas("BR");
  PonEtiqueta(texto(2), kCentro, 60, 38, 29.5, 8);
  PonEtiqueta(texto(2), kCentro, 89.5, 38, 29.5, 8);
  Lineas("");
  PonEtiqueta(texto(3), kCentro, 60, 42, 29, 4);
  PonEtiqueta(texto(4), kCentro, 89, 42, 29, 4);
  // The lists are emptied first because the loop appends; a second layout would otherwise leave
  // the old indices in front.
  asignatura_.clear();
  junio_.clear();
  septiembre_.clear();
  // Row r sits at 42 + 4 * r, so the first is at 46 and the sixteenth at 106, ending at 110 where
  // the signature boxes begin.
  for (int r = 1; r <= kFilas; ++r) {
    Lineas("LBR");
    asignatura_ << PonEtiqueta({}, kIzquierda, 1, 42 + 4 * r, 59, 4);
    Lineas("BR");
    junio_ << PonEtiqueta({}, kCentro, 60, 42 + 4 * r, 29.5, 4);
    septiembre_ << PonEtiqueta({}, kCentro, 89.5, 42 + 4 * r, 29.5, 4);
  }
  TamanoLetra = 7;
  Lineas("LBR");
  PonEtiqueta({}, kCentro, 60, 110, 29.5, 50);
  Lineas("BR");
  PonEtiqueta({}, kCentro, 89.5, 110, 29.5, 50);
  Lineas("");
  const double arriba[] = {112, 120, 145}, alto[] = {4, 5, 5};
  for (int i = 0; i < 3; ++i)
    for (double izquierda : {60.0, 89.5})
      PonEtiqueta(texto(5 + i), kCentro, izquierda, arriba[i], 29.5, alto[i]);
}

void TEtiqDosConvocatorias::VaciaFilas() {
  for (int r = 1; r <= kFilas; ++r) PonFila(r, {});
}

// Rows count from 1 and the lists from 0. There is no range check, so the caller must keep r
// between 1 and 16; omitted marks blank their cells.
void TEtiqDosConvocatorias::PonFila(int r, const QString& asignatura, const QString& junio,
                                    const QString& septiembre) {
  Rellena(asignatura_[r - 1], asignatura);
  Rellena(junio_[r - 1], junio);
  Rellena(septiembre_[r - 1], septiembre);
}

void TEtiqDosConvocatorias::PonAsignatura(int r, const QString& exped, const Matricula& m) {
  const QString nombre = QLatin1Char(' ') + NombreAsignatura(m.asig);
  // An exemption or validation takes the place of the ordinary mark and leaves the extraordinary
  // cell empty; no mark is looked up in either case.
  if (m.exenta == QLatin1String("E"))
    PonFila(r, nombre, QStringLiteral("Exento/a"));
  else if (m.exenta == QLatin1String("C"))
    PonFila(r, nombre, QStringLiteral("Convalidada"));
  else
    PonFila(r, nombre, TextoNota(exped, Seleccion.EvalJunio, m.asig),
            TextoNota(exped, Seleccion.EvalSept, m.asig));
}

void TEtiqDosConvocatorias::PonPendientes(const Alumno& a, const QString& cabecera) {
  const QString exped = a.value(QStringLiteral("EXPED"));
  const QString nivel = a.value(QStringLiteral("NIVEL"));
  int r = kFilasAsignaturas + 1;
  // The heading is written even when no pending subject follows it.
  PonFila(r++, cabecera);
  for (const Matricula& m : Pendientes(exped)) {
    if (r > kFilas) break;
    // The course is that of the pending subject, not the pupil's present one, because the subject
    // belongs to the earlier study plan.
    if (m.anulada || !VerEnActas(nivel + m.curso, m.asig)) continue;
    // Both values go into one arg call, so a percent sign in a name is not taken for a
    // placeholder.
    PonFila(r++,
            QStringLiteral(" (%1) %2").arg(m.curso, NombreAsignatura(m.asig)),
            TextoNota(exped, Seleccion.EvalJunio, m.asig, true),
            TextoNota(exped, Seleccion.EvalSept, m.asig, true));
  }
}

}  // namespace tav::labels
