#pragma once
// The choices of the grade-label dialog for one print or preview, kept for the whole run of the
// program (ContextoPrincipal::Estado<SeleccionEtiquetas>()). The dialog TEtiqNotas is the only
// one that writes it, rewriting every field before each print; the label forms only read it.
#include <QDate>
#include <QString>

namespace tav::labels {

struct SeleccionEtiquetas {
  QString Turno;  // 1
  QString Nivel;  // 5
  QString Curso;  // 3
  QString Grupo;  // 2
  QString Curso2, Curso3;  // 3 each: the earlier courses the end-of-ESO labels read
  QString EvalJunio, EvalSept;  // EVALUACI.CLAVE of the evaluations chosen; empty when none
  QString Apellido1, Apellido2, Nombre;  // 50 each; empty: any
  // Record numbers separated by commas, each taken whole ("112" is pupil 112 and no other). It is
  // not cut: a cut list could end in a part of a number that names another pupil.
  QString Expedientes;
  QDate FechaJunio, FechaSept;  // null when the evaluation has no date for the level and course
  bool Cancelado = false;
  int Tipo = 0;  // 1-25, the kind of label
  int Imprimir = 0;  // 0 every pupil, 1 those who passed everything, 2 those who failed something
  int PaperSize = 27;  // item of the dialog's paper list; 27 the custom size
  int Orientacion = 0;  // 0 portrait, 1 landscape
  int Columnas = 1;
  double Alto = 170, Ancho = 120;  // mm, of the custom size
  double MargenSup = 0, MargenInf = 0, MargenIzq = 0, MargenDer = 0;  // mm
  // The place of the first label on a part-used sheet, counted from 1 across and then down:
  // the places before it are left blank.
  int Posicion = 1;
  int Media = 0;  // 0 none, 1 this course, 2 this course and the one before
  QString CicloF, De, Grado;  // the texts of the vocational-cycle labels
  bool IncluirPendientes = false;
  bool OcultarSuspJunio = false;
};

}  // namespace tav::labels
