/*
 * Places the fixed texts of the BUP label once and then writes the pupil's own texts over some of
 * them. ColocaElementos keeps the handles of the book and sentence lines, and RellenaEtiqueta uses
 * them, so the layout has to run first. The subject rows come from the parent class.
 */
#include "labels/TEtiqBUP.h"

#include "common/ContextoPrincipal.h"

namespace tav::labels {

TEtiqBUP::TEtiqBUP(const ContextoEtiquetas& contexto)
    : TEtiqDosConvocatorias(contexto, QStringLiteral("ETIQBUP")) {}

void TEtiqBUP::ColocaElementos() {
  const int ano = Principal.Ano;
  const auto texto = [&](const char* clave) { return TextoEtiqueta(QString::fromLatin1(clave)); };
  Lineas("");
  TamanoLetra = 11;
  PonEtiqueta(texto("T1") + QLatin1Char(' ') + Seleccion.Nivel, kIzquierda, 1, 5, 59, 5);
  PonEtiqueta(texto("T2") + QLatin1Char(' ') + Seleccion.Curso, kIzquierda, 1, 10, 59, 5);
  PonEtiqueta(QStringLiteral("%1 %2/%3").arg(texto("T3")).arg(ano).arg(ano + 1), kIzquierda, 1, 20,
              59, 5);
  Lineas("TBLR");
  // The empty framed box spans 30 to 119 mm across; the two texts after it, from 32 to 116 mm, sit
  // inside it without frames of their own.
  PonEtiqueta({}, kIzquierda, 30, 3, 89, 14);
  Lineas("");
  PonEtiqueta(Centro(QStringLiteral("NOMBRE")), kIzquierda, 32, 5, 84, 5);
  libro_ = PonEtiqueta(texto("T4"), kIzquierda, 32, 10, 84, 5);
  frase_ = PonEtiqueta(texto("T5"), kIzquierda, 1, 25, 118, 5);
  ColocaTabla(6);
}

void TEtiqBUP::RellenaEtiqueta(const Alumno& a) {
  VaciaFilas();
  const QString exped = a.value(QStringLiteral("EXPED"));
  Rellena(libro_, TextoEtiqueta(QStringLiteral("T4")) + QLatin1Char(' ') +
                      a.value(QStringLiteral("OFLIB")));
  Rellena(frase_, QStringList{TextoEtiqueta(QStringLiteral("T5")), a.value(QStringLiteral("NOMBRE")),
                              a.value(QStringLiteral("TTO")), a.value(QStringLiteral("APELLIDO1")),
                              a.value(QStringLiteral("APELLIDO2"))}
                      .join(QLatin1Char(' ')));
  // The subjects in the order of the pupil's enrolment.
  const QString nivelCurso = a.value(QStringLiteral("NIVEL")) + a.value(QStringLiteral("CURSO"));
  // Counts rows printed, not enrolments: if the first subject is annulled, the second takes row 1.
  // Subjects beyond kFilasAsignaturas are left out.
  int r = 1;
  for (const Matricula& m : Asignaturas(exped)) {
    if (r > kFilasAsignaturas) break;
    if (m.anulada || !VerEnActas(nivelCurso, m.asig)) continue;
    PonAsignatura(r++, exped, m);
  }
  PonPendientes(a, TextoEtiqueta(QStringLiteral("T14")));
}

}  // namespace tav::labels
