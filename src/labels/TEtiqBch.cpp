/*
 * Lays out and fills a label whose grade table comes from the two-sitting base class.
 * ColocaElementos places the texts and keeps the index of the three lines that change with the
 * pupil; RellenaEtiqueta rewrites those lines through the indices and then fills the table rows.
 * Placement has to come first, because the indices start at -1 and the base's row lists are filled
 * by ColocaTabla.
 */
#include "labels/TEtiqBch.h"

#include "common/ContextoPrincipal.h"

namespace tav::labels {

TEtiqBch::TEtiqBch(const ContextoEtiquetas& contexto)
    : TEtiqDosConvocatorias(contexto, QStringLiteral("ETIQBCH")) {}

void TEtiqBch::ColocaElementos() {
  const int ano = Principal.Ano;
  Lineas("");
  TamanoLetra = 11;
  PonEtiqueta(TextoEtiqueta(QStringLiteral("T1")), kCentro, 1, 1, 118, 5);
  TamanoLetra = 9;
  PonEtiqueta(QStringLiteral("%1 %2/%3").arg(TextoEtiqueta(QStringLiteral("T2"))).arg(ano).arg(ano + 1),
              kIzquierda, 1, 10, 58, 5);
  libro_ = PonEtiqueta(QLatin1Char(' ') + TextoEtiqueta(QStringLiteral("T3")), kIzquierda, 60, 10,
                       58, 5);
  frase_ = PonEtiqueta(TextoEtiqueta(QStringLiteral("T4")), kIzquierda, 1, 15, 118, 5);
  PonEtiqueta(TextoEtiqueta(Seleccion.Tipo == 7 ? QStringLiteral("T6") : QStringLiteral("T5")),
              kIzquierda, 1, 20, 118, 5);
  modalidad_ = PonEtiqueta(QString(39, QLatin1Char('_')) + TextoEtiqueta(QStringLiteral("T7")),
                           kIzquierda, 1, 25, 118, 5);
  // The table takes eight consecutive texts from this key on, T8 to T15, so the heading of the
  // pending subjects is T16.
  ColocaTabla(8);
}

void TEtiqBch::RellenaEtiqueta(const Alumno& a) {
  VaciaFilas();
  const QString exped = a.value(QStringLiteral("EXPED"));
  if (const QString libro = a.value(QStringLiteral("OFLIB")); !libro.isEmpty())
    Rellena(libro_, TextoEtiqueta(QStringLiteral("T3")) + QLatin1Char(' ') + libro);
  Rellena(frase_, QStringList{TextoEtiqueta(QStringLiteral("T4")), a.value(QStringLiteral("NOMBRE")),
                              a.value(QStringLiteral("TTO")), a.value(QStringLiteral("APELLIDO1")),
                              a.value(QStringLiteral("APELLIDO2"))}
                      .join(QLatin1Char(' ')));
  // The lookup key is level plus course, cut to 8 characters, followed by the pupil's own option.
  const QString modalidad = Modalidad((Seleccion.Nivel + Seleccion.Curso).left(8) +
                                      a.value(QStringLiteral("OPCION")));
  if (!modalidad.isEmpty())
    Rellena(modalidad_, modalidad + QLatin1Char(' ') + TextoEtiqueta(QStringLiteral("T7")));

  const QVector<Matricula> matricula = Asignaturas(exped);
  int r = 1;
  for (const AsignaturaPlan& p :
       Plan(a.value(QStringLiteral("NIVEL")) + a.value(QStringLiteral("CURSO")))) {
    // r moves on only when a subject is printed, so skipped ones leave no gap. The loop stops
    // after row 12 because PonPendientes starts writing at row 13.
    if (r > kFilasAsignaturas) break;
    if (!p.verActas) continue;
    const Matricula* m = MatriculaDe(matricula, p.codigo);
    if (!m || m->anulada) continue;
    PonAsignatura(r++, exped, *m);
  }
  if (Seleccion.Tipo == 7) PonPendientes(a, TextoEtiqueta(QStringLiteral("T16")));
}

}  // namespace tav::labels
